// The kinds of edit file and every table of their language: extensions,
// character sets, command words, function types, the fixed-width field
// reading rules and the two value tests.
#pragma once

#include "program_state.h"

// kind_letter is M, I or P (upper case); level_letter, for M, is M, G, Q, T or S.
void select_file_kind(ProgramState& state, char kind_letter, char level_letter);
// Whether a typed character passes the kind's filter (tested upper-cased).
bool typing_allowed(FileKind kind, int ch);
