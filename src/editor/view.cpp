// The 20-row view onto the line list. Positions are edit-window positions:
// column 1, row 1 is screen column 2, row 3. A window placed by align_view
// keeps 4 lines visible beyond the current line in the direction of travel,
// unless it is pinned to the head or the tail of the list; it always shows
// 20 lines when the file has that many. Line characters go to the console
// unchanged, so control codes act there as the console makes them act.
#include "editor/view.h"

#include "console/console.h"
#include "console/presentation.h"

namespace {

constexpr int LINES_KEPT_IN_SIGHT = 4;
constexpr int LAST_ROW_STEPS = VIEW_ROWS - 1;

// The line up to `steps` lines below, stopping early at the tail.
LineNode* lines_below(LineNode* line, int steps) {
  for (int i = 0; i < steps && line->next != nullptr; ++i) line = line->next;
  return line;
}

// The line up to `steps` lines above, stopping early at the head.
LineNode* lines_above(LineNode* line, int steps) {
  for (int i = 0; i < steps && line->prev != nullptr; ++i) line = line->prev;
  return line;
}

void align_down(LineList& list, EditView& view) {
  if (view.current_line == list.tail) {
    view.bottom_line = list.tail;
    view.top_line = lines_above(list.tail, LAST_ROW_STEPS);
    return;
  }
  view.top_line = lines_above(view.current_line, LINES_KEPT_IN_SIGHT);
  view.bottom_line = lines_below(view.top_line, LAST_ROW_STEPS);
  if (view.bottom_line == list.tail) view.top_line = lines_above(list.tail, LAST_ROW_STEPS);
}

void align_up(LineList& list, EditView& view) {
  if (view.current_line == list.head) {
    view.top_line = list.head;
    view.bottom_line = lines_below(list.head, LAST_ROW_STEPS);
    return;
  }
  view.bottom_line = lines_below(view.current_line, LINES_KEPT_IN_SIGHT);
  view.top_line = lines_above(view.bottom_line, LAST_ROW_STEPS);
  if (view.top_line == list.head) view.bottom_line = lines_below(list.head, LAST_ROW_STEPS);
}

void write_line(Console& con, const LineNode* line) {
  write_text(con, std::string_view(reinterpret_cast<const char*>(line->text), LINE_WIDTH));
}

// Rows 1..through hold top_line onward; sets cursor_row on the way.
int draw_lines(ProgramState& state) {
  EditView& view = state.view;
  int row = 0;
  for (LineNode* line = view.top_line;; line = line->next) {
    ++row;
    if (line == view.current_line) view.cursor_row = row;
    go_to(state.console, 1, row);
    write_line(state.console, line);
    if (line == view.bottom_line) return row;
  }
}

void clear_rows_below(ProgramState& state, int last_drawn_row) {
  for (int row = last_drawn_row + 1; row <= VIEW_ROWS; ++row) {
    go_to(state.console, 1, row);
    clear_to_line_end(state.console);
  }
}

uint8_t cursor_character(const EditView& view) { return view.current_line->text[view.cursor_col - 1]; }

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
  write_char(state.console, cursor_character(state.view));
}

void highlight_cell(ProgramState& state) {
  const EditView& view = state.view;
  go_to(state.console, view.cursor_col, view.cursor_row);
  set_emphasis(state.console, state.scheme, true);
  write_char(state.console, cursor_character(view));
  go_to(state.console, view.cursor_col, view.cursor_row);
}

void draw_current_line(ProgramState& state) {
  go_to(state.console, 1, state.view.cursor_row);
  set_emphasis(state.console, state.scheme, false);
  write_line(state.console, state.view.current_line);
  highlight_cell(state);
}

bool view_consistent(const ProgramState& state) {
  const LineList& list = state.lines;
  const EditView& view = state.view;
  if (list.head == nullptr || view.top_line == nullptr || view.bottom_line == nullptr ||
      view.current_line == nullptr)
    return false;
  if (view.cursor_col < 1 || view.cursor_col > LINE_WIDTH) return false;
  if ((view.top_line->prev == nullptr) != (view.top_line == list.head)) return false;
  int current_row = 0;
  int rows = 0;
  for (const LineNode* line = view.top_line; line != nullptr && rows < VIEW_ROWS; line = line->next) {
    ++rows;
    if (line == view.current_line) current_row = rows;
    if (line == view.bottom_line) {
      const bool full_or_at_tail = rows == VIEW_ROWS || line == list.tail;
      return full_or_at_tail && current_row != 0 && current_row == view.cursor_row;
    }
  }
  return false;
}
