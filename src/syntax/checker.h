// The syntax check run when the editor is left: walks the list from head,
// stops at the first invalid line and makes it current.
#pragma once

#include "program_state.h"

// Sets syntax_ok (and current_line on an error), clears leave_with_error,
// sounds the result tone. Entered in the edit window, left in it.
void check_syntax(ProgramState& state, FileKind kind);
// Blinks the warning three times and asks; sets leave_with_error (ESC).
void warn_syntax_error(ProgramState& state);
