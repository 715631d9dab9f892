// The editor's key table. The main flow reads one key at a time: code 0
// goes to handle_extended_key (which reads the scan code itself), every other
// code but ESC to handle_plain_key. Editing is in overwrite mode.
#pragma once

#include "program_state.h"

void handle_extended_key(ProgramState& state);
void handle_plain_key(ProgramState& state, int key);
