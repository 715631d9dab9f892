// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "app/program_flow.h"

void run_program(ProgramState&) {}
bool run_edit_cycle(ProgramState&) { return false; }
