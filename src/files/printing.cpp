// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "files/printing.h"

void print_edit_file(ProgramState&) {}
void print_listing(ProgramState&) {}
