// The editor's keys. Positions are edit-window positions: cursor_col is the
// column in the window and in the line alike (1..76), cursor_row the window
// row of current_line (1..20). Every move follows the cursor-cell rule: the
// cell loses its emphasis, the view changes, the new cell gains it; only a
// move that leaves the window realigns and redraws the whole window. Editing
// is in overwrite mode; only Ins and Del shift characters.
#include "editor/editor_keys.h"

#include <algorithm>

#include "console/console.h"
#include "console/keys.h"
#include "console/presentation.h"
#include "editor/editor_invariants.h"
#include "editor/help.h"
#include "editor/line_functions.h"
#include "editor/line_list.h"
#include "editor/printing.h"
#include "editor/view.h"
#include "syntax/file_kinds.h"

namespace {

using KeyOperation = void (*)(ProgramState&);

constexpr int TAB_STEP = 10;

// Stores c in the cursor's column of the current line.
void set_cell_under_cursor(ProgramState& state, unsigned char c) {
  LineChars chars = line_chars(state.lines, state.view.current_line);
  chars[static_cast<size_t>(state.view.cursor_col - 1)] = c;
  write_line(state.lines, state.view.current_line, chars);
}

// A move that may not happen: the cursor cell is drawn again where it is.
void stay(ProgramState& state) {
  unhighlight_cell(state);
  highlight_cell(state);
}

// Moves the cursor within the current line to column col.
void move_to_column(ProgramState& state, int col) {
  unhighlight_cell(state);
  state.view.cursor_col = col;
  highlight_cell(state);
}

// current_line left the window: place the window around it and draw it all.
void realign(ProgramState& state, LineIndex line, ViewDirection direction) {
  unhighlight_cell(state);
  state.view.current_line = line;
  align_view(state, direction);
  redraw(state);
}

void cursor_left(ProgramState& state) {
  if (state.view.cursor_col == 1) return stay(state);
  move_to_column(state, state.view.cursor_col - 1);
}

void cursor_right(ProgramState& state) {
  if (state.view.cursor_col == LINE_WIDTH) return stay(state);
  move_to_column(state, state.view.cursor_col + 1);
}

// TAB: ten columns right, or not at all when that would pass column 76.
void right_10_spaces(ProgramState& state) {
  if (state.view.cursor_col + TAB_STEP > LINE_WIDTH) return stay(state);
  move_to_column(state, state.view.cursor_col + TAB_STEP);
}

// F2: alternately the line's first and last column, whatever the line.
void left_right_on_line(ProgramState& state) {
  const bool to_start = state.slots.home_end_toggle;
  state.slots.home_end_toggle = !to_start;
  move_to_column(state, to_start ? 1 : LINE_WIDTH);
}

void cursor_up(ProgramState& state) {
  EditView& view = state.view;
  if (view.current_line == 0) return stay(state);
  if (view.current_line == view.top_line) return realign(state, view.current_line - 1, ViewDirection::Up);
  unhighlight_cell(state);
  --view.current_line;
  --view.cursor_row;
  highlight_cell(state);
}

void cursor_down(ProgramState& state) {
  EditView& view = state.view;
  if (view.current_line == last_line(state.lines)) return stay(state);
  if (view.current_line == view.bottom_line) return realign(state, view.current_line + 1, ViewDirection::Down);
  unhighlight_cell(state);
  ++view.current_line;
  ++view.cursor_row;
  highlight_cell(state);
}

// Home: the window's first row; the window stays.
void top_of_screen(ProgramState& state) {
  unhighlight_cell(state);
  state.view.current_line = state.view.top_line;
  state.view.cursor_row = 1;
  highlight_cell(state);
}

// End: the window's last line; the window stays.
void bottom_of_screen(ProgramState& state) {
  EditView& view = state.view;
  unhighlight_cell(state);
  view.current_line = view.bottom_line;
  view.cursor_row = static_cast<int>(view.bottom_line - view.top_line) + 1;
  highlight_cell(state);
}

// PgUp: the old top line becomes current, seen from below.
void previous_screen(ProgramState& state) { realign(state, state.view.top_line, ViewDirection::Up); }

// PgDn: the old bottom line becomes current, seen from above.
void next_screen(ProgramState& state) { realign(state, state.view.bottom_line, ViewDirection::Down); }

// A jump to one end of the file: column 1 of that line, the window realigned.
void jump_to_file_end(ProgramState& state, LineIndex line, ViewDirection direction) {
  unhighlight_cell(state);
  state.view.cursor_col = 1;
  state.view.current_line = line;
  align_view(state, direction);
  redraw(state);
}

// F3: the first line of the file, shown from the top.
void top_of_file(ProgramState& state) { jump_to_file_end(state, 0, ViewDirection::Down); }

// F4: the last line of the file, shown from the bottom.
void bottom_of_file(ProgramState& state) { jump_to_file_end(state, last_line(state.lines), ViewDirection::Up); }

// Ins: a blank opens at the cursor; the character of column 76 is lost.
void insert_character(ProgramState& state) {
  LineChars chars = line_chars(state.lines, state.view.current_line);
  const auto at = static_cast<std::ptrdiff_t>(state.view.cursor_col - 1);
  std::copy_backward(chars.begin() + at, chars.end() - 1, chars.end());
  chars[static_cast<size_t>(at)] = ' ';
  write_line(state.lines, state.view.current_line, chars);
  draw_current_line(state);
}

// Del: the characters right of the cursor close up; column 76 becomes blank.
void delete_character(ProgramState& state) {
  LineChars chars = line_chars(state.lines, state.view.current_line);
  const auto at = static_cast<std::ptrdiff_t>(state.view.cursor_col - 1);
  std::copy(chars.begin() + at + 1, chars.end(), chars.begin() + at);
  chars[LINE_WIDTH - 1] = ' ';
  write_line(state.lines, state.view.current_line, chars);
  draw_current_line(state);
}

// Backspace: blanks the character left of the cursor and moves onto it;
// nothing shifts. At column 1 nothing happens at all.
void backspace(ProgramState& state) {
  if (state.view.cursor_col == 1) return;
  unhighlight_cell(state);
  --state.view.cursor_col;
  set_cell_under_cursor(state, ' ');
  highlight_cell(state);
}

// RET: column 1 of the next line, which is made (marked) at the end of the file.
void append_line(ProgramState& state) {
  EditView& view = state.view;
  unhighlight_cell(state);
  view.cursor_col = 1;
  if (view.current_line == last_line(state.lines)) insert_marked_line(state.lines, line_count(state.lines));
  const bool was_bottom = view.current_line == view.bottom_line;
  ++view.current_line;
  if (was_bottom) {
    align_view(state, ViewDirection::Down);
    return redraw(state);
  }
  ++view.cursor_row;
  highlight_cell(state);
}

// A character key: stored as typed when the kind's filter lets it through,
// never into column 76; the cursor moves on by one.
void type_character(ProgramState& state, int key) {
  if (!typing_allowed(state.kind.file_kind, key)) return error_buzz(state.console);
  if (state.view.cursor_col == LINE_WIDTH) return;
  set_cell_under_cursor(state, static_cast<unsigned char>(key));
  unhighlight_cell(state);
  ++state.view.cursor_col;
  highlight_cell(state);
}

struct ExtendedKey {
  int scan_code;           // second code of the key, after the 0
  KeyOperation operation;  // what the key does
};

constexpr ExtendedKey EXTENDED_KEYS[] = {
    {scan::F1, show_help},
    {scan::F2, left_right_on_line},
    {scan::F3, top_of_file},
    {scan::F4, bottom_of_file},
    {scan::F5, copy_line_from},
    {scan::F6, copy_line_to},
    {scan::F7, insert_line},
    {scan::F8, delete_line},
    {scan::F9, print_edit_file},
    {scan::F10, restore_line},
    {scan::HOME, top_of_screen},
    {scan::UP, cursor_up},
    {scan::PGUP, previous_screen},
    {scan::LEFT, cursor_left},
    {scan::RIGHT, cursor_right},
    {scan::END, bottom_of_screen},
    {scan::DOWN, cursor_down},
    {scan::PGDN, next_screen},
    {scan::INS, insert_character},
    {scan::DEL, delete_character},
};

void run_extended_key(ProgramState& state) {
  const int scan_code = read_key(state.console);
  for (const ExtendedKey& key : EXTENDED_KEYS) {
    if (key.scan_code == scan_code) return key.operation(state);
  }
  error_buzz(state.console);
}

void run_plain_key(ProgramState& state, int key) {
  switch (key) {
    case plain_key::BACKSPACE:
      return backspace(state);
    case plain_key::TAB:
      return right_10_spaces(state);
    case plain_key::ENTER:
      return append_line(state);
    default:
      return type_character(state, key);
  }
}

}  // namespace

void handle_extended_key(ProgramState& state) {
  run_extended_key(state);
  assert_editor_invariants(state);
}

void handle_plain_key(ProgramState& state, int key) {
  run_plain_key(state, key);
  assert_editor_invariants(state);
}
