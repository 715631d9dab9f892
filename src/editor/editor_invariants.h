// The invariants that hold between two editor keys, written once: the list's
// blocks (editor/line_list.h), at least one line; the view's lines being lines of the list with
// current_line between top_line and bottom_line on cursor_row; the edit
// window in force with the console cursor on the cursor cell; and the window
// rows showing the lines from top_line, plain but for the emphasised cursor
// cell. The editor asserts them after every key in debug and sanitizer
// builds; the tests and the fuzzers check them with the same procedure.
#pragma once

#include <string>

#include "program_state.h"

// The first broken invariant, described; empty when all hold.
std::string editor_fault(const ProgramState& state);

// In a build with assertions, reports the first broken invariant on standard
// error and stops the program; does nothing in a release build.
void assert_editor_invariants(const ProgramState& state);
