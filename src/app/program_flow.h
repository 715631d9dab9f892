// The program's run from start to end: start-up, edit cycles until the user
// declines another file, the exit screen.
#pragma once

#include "program_state.h"

// Start-up steps 2 to 11 (the caller has installed the exit handler and
// attached the host and services). Returns when the exit screen is done.
void run_program(ProgramState& state);
// One edit cycle; returns the answer to the new-file question (true = Y).
bool run_edit_cycle(ProgramState& state);
