// The syntax check run when the editor is left: walks the list from head,
// stops at the first invalid line and makes it current; the warning and the
// error prompt that follow an invalid line.
#pragma once

#include <optional>

#include "program_state.h"

// Sets syntax_ok (and current_line on an error), clears leave_with_error,
// sounds the result tone. Entered in the edit window, left in it.
void check_syntax(ProgramState& state, FileKind kind);
// Blinks the warning three times and asks; sets leave_with_error (ESC).
// Entered and left with the full screen and the emphasised presentation.
void warn_syntax_error(ProgramState& state);

// The first line of the list, from head, that the rules of kind reject;
// none when every line passes (or the list is empty). Draws nothing.
std::optional<LineIndex> first_invalid_line(const LineList& lines, FileKind kind);
