// The 20-row view onto the line list. Positions are edit-window positions:
// column 1, row 1 is screen column 2, row 3. Line text is drawn plain, the
// one cell under the cursor emphasised.
//
// Invariants between keys: top_line..bottom_line are consecutive lines, at
// most 20; current_line lies between them on cursor_row; the console cursor
// stands on the cursor cell. editor/editor_invariants.h checks them, and the
// editor asserts them after every key in debug and sanitizer builds.
#pragma once

#include "program_state.h"

// Recomputes top_line and bottom_line around current_line; draws nothing.
void align_view(ProgramState& state, ViewDirection direction);
// Draws rows 1..20 from top_line, sets cursor_row, draws the cursor cell.
void redraw(ProgramState& state);
// The cursor cell in the plain presentation, at the console cursor.
void unhighlight_cell(ProgramState& state);
// The cursor cell in the emphasised presentation, console cursor left on it.
void highlight_cell(ProgramState& state);
// The current line's 76 characters in plain, then highlight_cell.
void draw_current_line(ProgramState& state);

// The view's consistency with the list (part of editor_fault).
bool view_consistent(const ProgramState& state);
