// The editor's key table. The main flow reads one key at a time: code 0
// goes to handle_extended_key (which reads the scan code itself), every other
// code but ESC to handle_plain_key. Editing is in overwrite mode.
#pragma once

#include "program_state.h"

// Reads the scan code of an extended key and runs its operation; an unknown
// one gives the error buzz. The editor's invariants hold afterwards.
void handle_extended_key(ProgramState& state);
// Runs a plain key: Backspace, TAB, ENTER, or a typed character. The
// editor's invariants hold afterwards.
void handle_plain_key(ProgramState& state, int key);
