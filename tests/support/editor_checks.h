// Checking the editor after every key: the list and view invariants, the
// window rows against the lines from top_line, the one emphasised cursor
// cell; opening a list in the edit window; feeding keys the way the main
// loop hands them over; a host that remembers every status row it showed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/presentation.h"
#include "console/scripted_host.h"
#include "editor/editor_invariants.h"
#include "editor/editor_keys.h"
#include "editor/line_list.h"
#include "editor/view.h"
#include "program_state.h"
#include "support/line_building.h"
#include "support/screen_reading.h"

// A scripted host that keeps each distinct status row it was asked to show,
// so a message that is gone again by the end of a step can still be seen.
class RecordingHost : public ScriptedHost {
 public:
  void show(const Screen& screen) override {
    ScriptedHost::show(screen);
    std::string row;
    for (int x = 1; x <= SCREEN_COLS; ++x) row += static_cast<char>(screen.cells[(STATUS_ROW - 1) * SCREEN_COLS + x - 1].ch);
    if (status_rows_.empty() || status_rows_.back() != row) status_rows_.push_back(row);
  }
  // Whether the status row ever showed text from column `col`.
  bool status_showed(const std::string& text, int col = 5) const {
    for (const std::string& row : status_rows_)
      if (row.compare(col - 1, text.size(), text) == 0) return true;
    return false;
  }
  void forget_status_rows() { status_rows_.clear(); }

 private:
  std::vector<std::string> status_rows_;
};

// Every invariant that holds between two keys (editor/editor_invariants.h).
// Returns the first broken one.
inline ::testing::AssertionResult editor_consistent(const ProgramState& state) {
  const std::string fault = editor_fault(state);
  if (fault.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fault;
}

// The cells of the whole screen, to find what a step changed.
inline std::vector<Cell> screen_cells(const ProgramState& state) {
  return {state.console.screen.cells.begin(), state.console.screen.cells.end()};
}

struct ChangedCell {
  int col;  // screen column
  int row;  // screen row
};

inline std::vector<ChangedCell> changed_cells(const ProgramState& state, const std::vector<Cell>& before) {
  std::vector<ChangedCell> out;
  for (int i = 0; i < SCREEN_COLS * SCREEN_ROWS; ++i) {
    const Cell& now = state.console.screen.cells[i];
    if (now.ch != before[i].ch || now.attr != before[i].attr) out.push_back({i % SCREEN_COLS + 1, i / SCREEN_COLS + 1});
  }
  return out;
}

// The window as the user sees it: top_line..bottom_line as line numbers.
struct WindowSpan {
  int top;
  int bottom;
};
inline WindowSpan window_span(const ProgramState& state) {
  return {line_number(state, state.view.top_line), line_number(state, state.view.bottom_line)};
}

// Shows the window from line `top` (numbers from 1) with the cursor on line
// `current` at column `col`, the way the editor leaves it between keys.
inline void show_window(ProgramState& state, int top, int current, int col = 1) {
  const int count = static_cast<int>(line_count(state.lines));
  set_edit_window(state.console);
  state.view.top_line = nth_line(state, top);
  state.view.bottom_line = nth_line(state, std::min(top + VIEW_ROWS - 1, count));
  state.view.current_line = nth_line(state, current);
  state.view.cursor_col = col;
  redraw(state);
}

// Opens the editor on the list as the main flow does: head current, column 1,
// the window aligned downward and drawn.
inline void open_editor(ProgramState& state) {
  set_edit_window(state.console);
  state.view.current_line = 0;
  state.view.cursor_row = 1;
  state.view.cursor_col = 1;
  align_view(state, ViewDirection::Down);
  redraw(state);
}

// A key of the editor: extended keys give 0 and a scan code.
struct Key {
  bool extended;  // a function, cursor or editing key
  int code;       // its scan code, or the plain key's code
};
inline constexpr Key ext(int scan_code) { return {true, scan_code}; }
inline constexpr Key plain(int code) { return {false, code}; }

// Hands one key to the editor as the main loop does: the key is read from the
// host, a 0 goes to handle_extended_key (which reads the scan code), any
// other code is stored as the last key and goes to handle_plain_key. Keys
// the operation itself reads (answers to prompts) are queued behind it,
// arriving answer_after_ms of virtual time later (a prompt that finds its
// answer already waiting does not show itself).
inline void press_key(ProgramState& state, ScriptedHost& host, Key key, const std::string& answers = "",
                      int64_t answer_after_ms = 0) {
  if (key.extended) {
    host.press_extended(key.code);
  } else {
    host.press(key.code);
  }
  host.type(answers, host.clock() + answer_after_ms);
  const int first = read_key(state.console);
  if (first == 0) return handle_extended_key(state);
  state.last_key = first;
  handle_plain_key(state, first);
}

// The text of a line given as characters of columns 1 onward.
inline std::string padded(const std::string& text) {
  std::string out = text;
  out.resize(LINE_WIDTH, ' ');
  return out;
}
