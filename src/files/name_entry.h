// The file name entry in the box at the bottom of the directory screen.
// Ends with exactly one of found_existing, created_new, name_escaped.
#pragma once

#include "program_state.h"

void enter_file_name(ProgramState& state);
