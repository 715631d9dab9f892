// The three-level help over the edit window (F1): the editor keys, the file
// syntax of the three kinds, the commands and function types. Changes neither
// the text nor the view; every key it reads is consumed, both codes of an
// extended key included.
#pragma once

#include "program_state.h"

// The whole help: frame, level 1, F1 to the next level, any other key (any
// key on level 3) closes it and redraws the view. Edit window on entry and exit.
void show_help(ProgramState& state);
