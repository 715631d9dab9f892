// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "editor/line_functions.h"

void insert_line(ProgramState&) {}
void delete_line(ProgramState&) {}
void copy_line_from(ProgramState&) {}
void copy_line_to(ProgramState&) {}
void restore_line(ProgramState&) {}
