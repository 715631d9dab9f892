// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "editor/line_list.h"

LineNode* new_blank_line(ProgramState&) { return nullptr; }
void insert_before(LineList&, LineNode*, LineNode*) {}
void append_after_tail(LineList&, LineNode*) {}
void unlink(LineList&, LineNode*) {}
void release_lines(ProgramState&) {}
size_t line_count(const LineList&) { return 0; }
bool line_list_consistent(const LineList&) { return false; }
