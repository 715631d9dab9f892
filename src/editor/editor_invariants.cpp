// The editor's invariant checker. Each step looks at one invariant and names
// the first fault it finds, so a broken state reads as one sentence.
//
// The check runs after every key, so it is written to be cheap: the walk
// over the window's 1,520 cells is a plain loop per row, and the walk that
// names the first wrong cell runs only once a row is found wrong. Under
// clang it is left out of the coverage and sanitizer instrumentation: its
// branches say nothing about the editor, it only reads the cell model and
// the list, and its hooks would cost more than the editor's own work for a
// key. The editor's code stays instrumented in full.
#include "editor/editor_invariants.h"

#include <cassert>
#include <cstdio>

#include "console/console.h"
#include "console/presentation.h"
#include "editor/line_list.h"
#include "editor/view.h"

// Not instrumented: the oracle, not the code under test.
#if defined(__clang__)
#define INVARIANT_CHECK __attribute__((no_sanitize("coverage", "address", "undefined")))
#else
#define INVARIANT_CHECK
#endif

namespace {

// The attribute bits that tell plain from emphasised in the scheme, and
// their values in each.
struct AttrTest {
  Attribute mask;
  Attribute plain;
  Attribute emphasised;
};

INVARIANT_CHECK AttrTest attr_test(const ProgramState& state) {
  if (state.scheme.monochrome) return {0x08, 0x00, 0x08};
  return {0xFF, (CYAN << 4) | RED, (CYAN << 4) | WHITE};
}

// The presentations of the two schemes as the editor uses them.
INVARIANT_CHECK bool shows_emphasised(const ProgramState& state, Attribute attr) {
  const AttrTest test = attr_test(state);
  return (attr & test.mask) == test.emphasised;
}

INVARIANT_CHECK bool shows_plain(const ProgramState& state, Attribute attr) {
  const AttrTest test = attr_test(state);
  return (attr & test.mask) == test.plain;
}

// One window row: the line's characters (blanks below the last line, chars
// null) up to last_col, plain but for the emphasised cursor cell
// (cursor_col, 0: none).
INVARIANT_CHECK bool window_row_holds(const AttrTest& test, const Cell* cells, const LineChars* chars, int last_col,
                                      int cursor_col) {
  // Through a plain pointer: the checked index operator of the fuzz and
  // sanitizer builds would be instrumented code inside the oracle.
  const uint8_t* const text = chars == nullptr ? nullptr : chars->data();
  bool holds = true;
  for (int col = 1; col <= last_col; ++col) {
    const Cell& cell = cells[col - 1];
    const uint8_t want = text == nullptr ? ' ' : text[col - 1];
    const Attribute attr = col == cursor_col ? test.emphasised : test.plain;
    holds &= cell.ch == want && (cell.attr & test.mask) == attr;
  }
  return holds;
}

// The line shown on window row `row`; past bottom_line the row is blank.
INVARIANT_CHECK bool row_shows_a_line(const EditView& view, int row) {
  return view.top_line + static_cast<LineIndex>(row - 1) <= view.bottom_line;
}

INVARIANT_CHECK bool window_holds(const ProgramState& state) {
  const AttrTest test = attr_test(state);
  const EditView& view = state.view;
  for (int row = 1; row <= VIEW_ROWS; ++row) {
    const Cell* cells = &cell_at(state.console, EDIT_X1, EDIT_Y1 + row - 1);
    const LineIndex line = view.top_line + static_cast<LineIndex>(row - 1);
    const bool shown = row_shows_a_line(view, row);
    const LineChars chars = shown ? line_chars(state.lines, line) : LineChars{};
    const int last_col = shown ? LINE_WIDTH : LINE_WIDTH + 1;
    const int cursor_col = shown && line == view.current_line ? view.cursor_col : 0;
    if (!window_row_holds(test, cells, shown ? &chars : nullptr, last_col, cursor_col)) return false;
  }
  return true;
}

INVARIANT_CHECK bool in_list(const LineList& list, LineIndex line) { return line < line_count(list); }

INVARIANT_CHECK std::string cell_place(int row, int col) {
  return "window row " + std::to_string(row) + " column " + std::to_string(col);
}

// The text is composed only for a fault; chars is null below the last line.
INVARIANT_CHECK std::string cell_fault(const ProgramState& state, const LineChars* chars, LineIndex line, int row,
                                       int col) {
  const EditView& view = state.view;
  const Cell& cell = cell_at(state.console, EDIT_X1 + col - 1, EDIT_Y1 + row - 1);
  const uint8_t want = chars == nullptr ? ' ' : (*chars)[static_cast<size_t>(col - 1)];
  if (cell.ch != want)
    return cell_place(row, col) + " shows " + std::to_string(cell.ch) + ", the line holds " + std::to_string(want);
  const bool cursor_cell = chars != nullptr && line == view.current_line && col == view.cursor_col;
  if (cursor_cell ? shows_emphasised(state, cell.attr) : shows_plain(state, cell.attr)) return {};
  return cell_place(row, col) + " has attribute " + std::to_string(cell.attr) + (cursor_cell ? " on" : " off") +
         " the cursor cell";
}

// The window rows against the lines from top_line, the first wrong cell
// named; below the last line the window is blank up to its last column.
INVARIANT_CHECK std::string window_fault(const ProgramState& state) {
  if (window_holds(state)) return "";
  for (int row = 1; row <= VIEW_ROWS; ++row) {
    const LineIndex line = state.view.top_line + static_cast<LineIndex>(row - 1);
    const bool shown = row_shows_a_line(state.view, row);
    const LineChars chars = shown ? line_chars(state.lines, line) : LineChars{};
    const int last_col = shown ? LINE_WIDTH : LINE_WIDTH + 1;
    for (int col = 1; col <= last_col; ++col) {
      std::string fault = cell_fault(state, shown ? &chars : nullptr, line, row, col);
      if (!fault.empty()) return fault;
    }
  }
  return "the window differs from its lines";
}

INVARIANT_CHECK std::string list_fault(const LineList& lines) {
  if (!line_list_consistent(lines)) return "line list blocks inconsistent";
  if (line_count(lines) == 0) return "the list has no line";
  return "";
}

INVARIANT_CHECK std::string console_fault(const ProgramState& state) {
  const Console& con = state.console;
  const EditView& view = state.view;
  if (con.win_x1 != EDIT_X1 || con.win_y1 != EDIT_Y1 || con.win_x2 != EDIT_X2 || con.win_y2 != EDIT_Y2)
    return "the edit window is not in force";
  if (where_x(con) != view.cursor_col || where_y(con) != view.cursor_row)
    return "console cursor at " + std::to_string(where_x(con)) + "," + std::to_string(where_y(con)) +
           ", cursor cell at " + std::to_string(view.cursor_col) + "," + std::to_string(view.cursor_row);
  return "";
}

}  // namespace

INVARIANT_CHECK std::string editor_fault(const ProgramState& state) {
  std::string fault = list_fault(state.lines);
  if (!fault.empty()) return fault;
  const EditView& view = state.view;
  if (!in_list(state.lines, view.top_line) || !in_list(state.lines, view.bottom_line) ||
      !in_list(state.lines, view.current_line))
    return "a line of the view is not in the list";
  if (!view_consistent(state)) return "view inconsistent with the list";
  fault = console_fault(state);
  if (!fault.empty()) return fault;
  return window_fault(state);
}

void assert_editor_invariants([[maybe_unused]] const ProgramState& state) {
#ifndef NDEBUG
  const std::string fault = editor_fault(state);
  if (!fault.empty()) {
    std::fputs("editor invariant broken: ", stderr);
    std::fputs(fault.c_str(), stderr);
    std::fputs("\n", stderr);
  }
  assert(fault.empty());
#endif
}
