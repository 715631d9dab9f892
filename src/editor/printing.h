// The printed listing (F9) on the printer stream.
#pragma once

#include "program_state.h"

void print_edit_file(ProgramState& state);
void print_listing(ProgramState& state);
