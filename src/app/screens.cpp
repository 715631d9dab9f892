// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "app/screens.h"

void show_title_screen(ProgramState&) {}
void show_procedures_screen(ProgramState&) {}
void draw_editor_frame(ProgramState&) {}
void show_exit_screen(ProgramState&) {}
