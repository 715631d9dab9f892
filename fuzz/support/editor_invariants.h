// The invariants that hold between two editor keys, as one check that names
// the first broken one (an empty string when all hold): the list links, the
// view's lines being lines of the list, every node of the pool in use being
// in the list, the edit window in force with the console cursor on the
// cursor cell, and the window rows showing the lines from top_line, plain but
// for the emphasised cursor cell.
//
// The check runs after every key, so it is written to be cheap: the walk
// over the window's 1,520 cells is a plain loop, and the walk that names
// the first wrong cell runs only once a row is found wrong. The check is
// left out of the coverage and sanitizer instrumentation: its branches say
// nothing about the editor, it reads only the cell model and the lines of
// the list, and its hooks cost more than the editor's own work for a key.
// The editor's code stays instrumented in full.
#pragma once

#include <string>

#include "console/console.h"
#include "console/presentation.h"
#include "editor/line_list.h"
#include "editor/view.h"
#include "program_state.h"

// Not instrumented: the oracle, not the code under test.
#if defined(__clang__)
#define INVARIANT_CHECK __attribute__((no_sanitize("coverage", "address", "undefined")))
#else
#define INVARIANT_CHECK
#endif

// The attribute bits that tell plain from emphasised in the scheme, and
// their values in each.
struct AttrTest {
  Attribute mask;
  Attribute plain;
  Attribute emphasised;
};

INVARIANT_CHECK inline AttrTest attr_test(const ProgramState& state) {
  if (state.scheme.monochrome) return {0x08, 0x00, 0x08};
  return {0xFF, (CYAN << 4) | RED, (CYAN << 4) | WHITE};
}

// The presentations of the two schemes as the editor uses them.
INVARIANT_CHECK inline bool shows_emphasised(const ProgramState& state, Attribute attr) {
  const AttrTest test = attr_test(state);
  return (attr & test.mask) == test.emphasised;
}

INVARIANT_CHECK inline bool shows_plain(const ProgramState& state, Attribute attr) {
  const AttrTest test = attr_test(state);
  return (attr & test.mask) == test.plain;
}

INVARIANT_CHECK inline bool in_list(const LineList& list, const LineNode* node) {
  for (const LineNode* line = list.head; line != nullptr; line = line->next)
    if (line == node) return true;
  return false;
}

// One window row: the line's characters (blanks below the last line) up to
// last_col, plain but for the emphasised cursor cell (cursor_col, 0: none).
INVARIANT_CHECK inline bool window_row_holds(const AttrTest& test, const Cell* cells, const LineNode* line,
                                             int last_col, int cursor_col) {
  bool holds = true;
  for (int col = 1; col <= last_col; ++col) {
    const Cell& cell = cells[col - 1];
    const uint8_t want = line == nullptr ? ' ' : line->text[col - 1];
    const Attribute attr = col == cursor_col ? test.emphasised : test.plain;
    holds &= cell.ch == want && (cell.attr & test.mask) == attr;
  }
  return holds;
}

INVARIANT_CHECK inline bool window_holds(const ProgramState& state) {
  const AttrTest test = attr_test(state);
  const EditView& view = state.view;
  const LineNode* line = view.top_line;
  for (int row = 1; row <= VIEW_ROWS; ++row) {
    const Cell* cells = &cell_at(state.console, EDIT_X1, EDIT_Y1 + row - 1);
    const int last_col = line == nullptr ? LINE_WIDTH + 1 : LINE_WIDTH;
    const int cursor_col = line != nullptr && line == view.current_line ? view.cursor_col : 0;
    if (!window_row_holds(test, cells, line, last_col, cursor_col)) return false;
    if (line != nullptr) line = line == view.bottom_line ? nullptr : line->next;
  }
  return true;
}

// The first wrong cell of the window, named; empty when window_holds.
INVARIANT_CHECK inline std::string window_fault(const ProgramState& state) {
  if (window_holds(state)) return "";
  const Console& con = state.console;
  const EditView& view = state.view;
  const LineNode* line = view.top_line;
  for (int row = 1; row <= VIEW_ROWS; ++row) {
    const int screen_row = EDIT_Y1 + row - 1;
    // Below the last line the window is blank up to its last column.
    const int last_col = line == nullptr ? LINE_WIDTH + 1 : LINE_WIDTH;
    for (int col = 1; col <= last_col; ++col) {
      const Cell& cell = cell_at(con, EDIT_X1 + col - 1, screen_row);
      const uint8_t want = line == nullptr ? ' ' : line->text[col - 1];
      auto where = [&] { return "window row " + std::to_string(row) + " column " + std::to_string(col); };
      if (cell.ch != want)
        return where() + " shows " + std::to_string(cell.ch) + ", the line holds " + std::to_string(want);
      const bool cursor_cell = line != nullptr && line == view.current_line && col == view.cursor_col;
      if (cursor_cell ? !shows_emphasised(state, cell.attr) : !shows_plain(state, cell.attr))
        return where() + " has attribute " + std::to_string(cell.attr) + (cursor_cell ? " on" : " off") +
               " the cursor cell";
    }
    if (line != nullptr) line = line == view.bottom_line ? nullptr : line->next;
  }
  return "the window differs from its lines";
}

INVARIANT_CHECK inline std::string editor_fault(const ProgramState& state) {
  if (!line_list_consistent(state.lines)) return "line list links broken";
  if (state.lines.head == nullptr) return "the list has no line";
  if (state.lines.pool.live != line_count(state.lines))
    return "the pool counts " + std::to_string(state.lines.pool.live) + " lines in use, the list holds " +
           std::to_string(line_count(state.lines));
  const EditView& view = state.view;
  if (!in_list(state.lines, view.top_line) || !in_list(state.lines, view.bottom_line) ||
      !in_list(state.lines, view.current_line))
    return "a line of the view is not in the list";
  if (!view_consistent(state)) return "view inconsistent with the list";
  const Console& con = state.console;
  if (con.win_x1 != EDIT_X1 || con.win_y1 != EDIT_Y1 || con.win_x2 != EDIT_X2 || con.win_y2 != EDIT_Y2)
    return "the edit window is not in force";
  if (where_x(con) != view.cursor_col || where_y(con) != view.cursor_row)
    return "console cursor at " + std::to_string(where_x(con)) + "," + std::to_string(where_y(con)) +
           ", cursor cell at " + std::to_string(view.cursor_col) + "," + std::to_string(view.cursor_row);
  return window_fault(state);
}
