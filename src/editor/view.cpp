// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "editor/view.h"

void align_view(ProgramState&, ViewDirection) {}
void redraw(ProgramState&) {}
void unhighlight_cell(ProgramState&) {}
void highlight_cell(ProgramState&) {}
void draw_current_line(ProgramState&) {}
bool view_consistent(const ProgramState&) { return false; }
