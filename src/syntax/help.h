// The three-level help over the edit window (F1). Changes neither the text
// nor the view; every key it reads is consumed.
#pragma once

#include "program_state.h"

void show_help(ProgramState& state);
