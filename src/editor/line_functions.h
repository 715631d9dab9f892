// Whole-line operations and their two slots: F7 insert, F8 delete, F5 copy
// from, F6 copy to, F10 restore. Every insertion puts the new line above the
// current line and makes it current.
#pragma once

#include "program_state.h"

void insert_line(ProgramState& state);
void delete_line(ProgramState& state);
void copy_line_from(ProgramState& state);
void copy_line_to(ProgramState& state);
void restore_line(ProgramState& state);
