// The 20-row view onto the line list. Positions are edit-window positions:
// column 1, row 1 is screen column 2, row 3. A window placed by align_view
// keeps 4 lines visible beyond the current line in the direction of travel,
// unless it is pinned to the head or the tail of the list; it always shows
// 20 lines when the file has that many. Line characters go to the console
// unchanged, so control codes act there as the console makes them act.
#include "editor/view.h"

#include <algorithm>

#include "console/console.h"
#include "console/presentation.h"
#include "editor/line_list.h"

namespace {

constexpr int LINES_KEPT_IN_SIGHT = 4;
constexpr int LAST_ROW_STEPS = VIEW_ROWS - 1;

// The line up to `steps` lines below, stopping early at the tail.
LineIndex lines_below(const LineList& list, LineIndex line, int steps) {
  return std::min(line + static_cast<LineIndex>(steps), last_line(list));
}

// The line up to `steps` lines above, stopping early at the head.
LineIndex lines_above(LineIndex line, int steps) {
  return line > static_cast<LineIndex>(steps) ? line - static_cast<LineIndex>(steps) : 0;
}

void align_down(const LineList& list, EditView& view) {
  const LineIndex tail = last_line(list);
  if (view.current_line == tail) {
    view.bottom_line = tail;
    view.top_line = lines_above(tail, LAST_ROW_STEPS);
    return;
  }
  view.top_line = lines_above(view.current_line, LINES_KEPT_IN_SIGHT);
  view.bottom_line = lines_below(list, view.top_line, LAST_ROW_STEPS);
  if (view.bottom_line == tail) view.top_line = lines_above(tail, LAST_ROW_STEPS);
}

void align_up(const LineList& list, EditView& view) {
  if (view.current_line == 0) {
    view.top_line = 0;
    view.bottom_line = lines_below(list, 0, LAST_ROW_STEPS);
    return;
  }
  view.bottom_line = lines_below(list, view.current_line, LINES_KEPT_IN_SIGHT);
  view.top_line = lines_above(view.bottom_line, LAST_ROW_STEPS);
  if (view.top_line == 0) view.bottom_line = lines_below(list, 0, LAST_ROW_STEPS);
}

void draw_line(ProgramState& state, LineIndex line) {
  const LineChars chars = line_chars(state.lines, line);
  write_text(state.console, std::string_view(reinterpret_cast<const char*>(chars.data()), LINE_WIDTH));
}

// Rows 1..through hold top_line onward; sets cursor_row on the way.
int draw_lines(ProgramState& state) {
  EditView& view = state.view;
  int row = 0;
  for (LineIndex line = view.top_line;; ++line) {
    ++row;
    if (line == view.current_line) view.cursor_row = row;
    go_to(state.console, 1, row);
    draw_line(state, line);
    if (line == view.bottom_line) return row;
  }
}

void clear_rows_below(ProgramState& state, int last_drawn_row) {
  for (int row = last_drawn_row + 1; row <= VIEW_ROWS; ++row) {
    go_to(state.console, 1, row);
    clear_to_line_end(state.console);
  }
}

uint8_t cursor_character(const ProgramState& state) {
  return char_at(state.lines, state.view.current_line, state.view.cursor_col);
}

}  // namespace

void align_view(ProgramState& state, ViewDirection direction) {
  switch (direction) {
    case ViewDirection::Down:
      return align_down(state.lines, state.view);
    case ViewDirection::Up:
      return align_up(state.lines, state.view);
  }
}

void redraw(ProgramState& state) {
  set_edit_window(state.console);
  set_emphasis(state.console, state.scheme, false);
  const int last_row = draw_lines(state);
  clear_rows_below(state, last_row);
  highlight_cell(state);
  if (state.scheme.monochrome) set_emphasis(state.console, state.scheme, false);
}

void unhighlight_cell(ProgramState& state) {
  set_emphasis(state.console, state.scheme, false);
  go_to(state.console, state.view.cursor_col, state.view.cursor_row);
  write_char(state.console, cursor_character(state));
}

void highlight_cell(ProgramState& state) {
  const EditView& view = state.view;
  go_to(state.console, view.cursor_col, view.cursor_row);
  set_emphasis(state.console, state.scheme, true);
  write_char(state.console, cursor_character(state));
  go_to(state.console, view.cursor_col, view.cursor_row);
}

void draw_current_line(ProgramState& state) {
  go_to(state.console, 1, state.view.cursor_row);
  set_emphasis(state.console, state.scheme, false);
  draw_line(state, state.view.current_line);
  highlight_cell(state);
}

bool view_consistent(const ProgramState& state) {
  const LineList& list = state.lines;
  const EditView& view = state.view;
  if (list.count == 0) return false;
  if (view.cursor_col < 1 || view.cursor_col > LINE_WIDTH) return false;
  if (view.top_line > view.bottom_line || view.bottom_line > last_line(list)) return false;
  const LineIndex rows = view.bottom_line - view.top_line + 1;
  const bool full_or_at_tail = rows == VIEW_ROWS || (rows < VIEW_ROWS && view.bottom_line == last_line(list));
  if (!full_or_at_tail) return false;
  if (view.current_line < view.top_line || view.current_line > view.bottom_line) return false;
  return static_cast<LineIndex>(view.cursor_row) == view.current_line - view.top_line + 1;
}
