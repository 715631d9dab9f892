// The line functions and their two slots: what the list reads afterwards,
// which line is current, where the window stands, and the two messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/line_functions.h"
#include "support/editor_checks.h"

namespace {

// Drives the editor's line functions by pressing F5, F6, F7, F8 and F10 through press_key, then
// checks the list texts, the current line, the window and cursor, and the copy and restore flags
// in state.slots. The fixture attaches a RecordingHost before each test. Tests build a list and
// place the window with show_window (top line, current line, cursor column, all 1-based), then
// press keys and check editor_consistent after each step. The slots sit apart from the list, so
// they outlast next_cycle; the empty-slot test builds a fresh state per row so that no earlier
// press has filled a slot.
const std::string MARK(1, static_cast<char>(NEW_LINE_MARK));
// Matched with status_showed: the first comes when F6 finds the copy slot empty, the second when
// F10 finds the restore slot empty.
constexpr const char* NO_FROM_LINE = "Select \"FROM\" line first!..Press key.";
constexpr const char* NO_DELETED_LINE = "No line to RESTORE!..Press key.";

class LineFunctions : public ::testing::Test {
 protected:
  void SetUp() override { attach_scripted(state, host); }

  // A later edit cycle: the list is released and a new one shown; the rest
  // of the state stays.
  void next_cycle(const std::vector<std::string>& texts) {
    // release_lines empties the list and sets the view's lines back to zero, build_lines makes the
    // new one, and open_editor shows it; state.slots is left as it was, which
    // SlotsLastAcrossEditCycles depends on.
    release_lines(state);
    build_lines(state, texts);
    open_editor(state);
  }

  RecordingHost host;
  ProgramState state;
};

TEST_F(LineFunctions, CopyFromThenCopyToTwice) {
  build_lines(state, {"A", "B", "C"});
  show_window(state, 1, 2, 9);

  press_key(state, host, ext(scan::F5));
  EXPECT_TRUE(state.slots.copy_slot_full);
  EXPECT_EQ(list_texts(state), (std::vector<std::string>{"A", "B", "C"}));
  // The slot holds the text, not the line: a later change of the line stays out.
  press_key(state, host, plain('x'));
  // The 'x' went in at column 9, so the line reads "B", seven blanks, "x"; after LEFT the cursor
  // is on column 9, where the checks below still find it.
  press_key(state, host, ext(scan::LEFT));
  press_key(state, host, ext(scan::F6));
  EXPECT_TRUE(editor_consistent(state));
  press_key(state, host, ext(scan::F6));
  EXPECT_TRUE(editor_consistent(state));

  EXPECT_EQ(list_texts(state), (std::vector<std::string>{"A", "B", "B", "B       x", "C"}));
  // The original, changed, stands below both copies.
  EXPECT_EQ(nth_line(state, 2), state.view.current_line) << "the cursor is on the second copy";
  EXPECT_EQ(state.view.cursor_col, 9);
  EXPECT_EQ(state.view.cursor_row, 2);
  EXPECT_TRUE(state.slots.copy_slot_full) << "a copy stays available";
}

struct DeleteCase {
  const char* name;
  std::vector<std::string> lines;
  int at;                                  // the line deleted
  std::vector<std::string> after_delete;   // the list after F8
  int current_after_delete;                // the line then current
  std::vector<std::string> after_restore;  // the list after F10
  int current_after_restore;
};

const DeleteCase DELETE_CASES[] = {
    {"first line", {"A", "B", "C"}, 1, {"B", "C"}, 1, {"A", "B", "C"}, 1},
    {"middle line", {"A", "B", "C"}, 2, {"A", "C"}, 2, {"A", "B", "C"}, 2},
    {"last line", {"A", "B", "C"}, 3, {"A", "B"}, 2, {"A", "C", "B"}, 2},
    {"only line", {"A"}, 1, {MARK}, 1, {"A", MARK}, 1},
};

TEST_F(LineFunctions, DeleteThenRestore) {
  for (const DeleteCase& c : DELETE_CASES) {
    SCOPED_TRACE(c.name);
    // The fixture's state serves every row, so the flag is cleared first; a row that failed before
    // its F10 would otherwise leave it set for the next.
    state.slots.restore_slot_full = false;
    build_lines(state, c.lines);
    // Cursor on the line to delete at column 5; both F8 and F10 must keep that column.
    show_window(state, 1, c.at, 5);

    press_key(state, host, ext(scan::F8));
    EXPECT_TRUE(editor_consistent(state));
    EXPECT_EQ(list_texts(state), c.after_delete);
    EXPECT_EQ(line_number(state, state.view.current_line), c.current_after_delete);
    EXPECT_TRUE(state.slots.restore_slot_full);
    EXPECT_EQ(state.view.cursor_col, 5);

    press_key(state, host, ext(scan::F10));
    EXPECT_TRUE(editor_consistent(state));
    EXPECT_EQ(list_texts(state), c.after_restore);
    EXPECT_EQ(line_number(state, state.view.current_line), c.current_after_restore);
    EXPECT_FALSE(state.slots.restore_slot_full);
    EXPECT_EQ(state.view.cursor_col, 5);
  }
}

TEST_F(LineFunctions, OnlyTheLineDeletedLastComesBackAndOnlyOnce) {
  build_lines(state, {"A", "B", "C", "D"});
  show_window(state, 1, 2, 1);
  press_key(state, host, ext(scan::F8));
  press_key(state, host, ext(scan::F8));
  EXPECT_EQ(list_texts(state), (std::vector<std::string>{"A", "D"}));
  press_key(state, host, ext(scan::F10));
  EXPECT_EQ(list_texts(state), (std::vector<std::string>{"A", "C", "D"}));
  EXPECT_TRUE(editor_consistent(state));

  // A second F10 finds the slot empty; the extra arguments script the key "k" that dismisses the
  // message, and the list must stay as it was.
  press_key(state, host, ext(scan::F10), "k", 10000);
  EXPECT_TRUE(host.status_showed(NO_DELETED_LINE));
  EXPECT_EQ(list_texts(state), (std::vector<std::string>{"A", "C", "D"}));
  EXPECT_TRUE(editor_consistent(state));
}

TEST_F(LineFunctions, InsertLineShowsTheNewLineOnRowFiveOrItsOwnRow) {
  const struct {
    const char* name;
    int lines, top, current, col;
    int want_top, want_row;
  } cases[] = {
      {"row 12 of a long file", 100, 31, 42, 17, 38, 5},
      {"first line of the file", 100, 1, 1, 17, 1, 1},
      {"third line of the file", 100, 1, 3, 17, 1, 3},
      {"last line of the file", 100, 81, 100, 17, 82, 19},
      {"only line", 1, 1, 1, 17, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    build_numbered_lines(state, c.lines);
    show_window(state, c.top, c.current, c.col);
    // F7 inserts at the current index, so afterwards that index names the new line and index + 1
    // the old one.
    const LineIndex old_current = state.view.current_line;
    press_key(state, host, ext(scan::F7));
    EXPECT_TRUE(editor_consistent(state));
    EXPECT_EQ(static_cast<int>(line_count(state.lines)), c.lines + 1);
    EXPECT_EQ(state.view.current_line, old_current) << "the new line takes the old one's place";
    // The new line holds only the new-line mark, which full_text fills out with blanks to the line
    // width.
    EXPECT_EQ(full_text(state, state.view.current_line), padded(MARK));
    EXPECT_EQ(line_text(state, state.view.current_line + 1), std::to_string(c.current))
        << "the old current line is right below";
    EXPECT_EQ(line_number(state, state.view.top_line), c.want_top);
    EXPECT_EQ(state.view.cursor_row, c.want_row);
    EXPECT_EQ(state.view.cursor_col, c.col);
  }
}

TEST_F(LineFunctions, SlotsLastAcrossEditCycles) {
  build_lines(state, {"first file", "copied line", "deleted line"});
  show_window(state, 1, 2, 1);
  press_key(state, host, ext(scan::F5));
  press_key(state, host, ext(scan::DOWN));
  press_key(state, host, ext(scan::F8));

  // A file created in the next cycle: both slots still serve.
  next_cycle({MARK});
  press_key(state, host, ext(scan::F6));
  EXPECT_EQ(list_texts(state), (std::vector<std::string>{"copied line", MARK}));
  // F10 in the new cycle lands at the current line, which is the copy just placed, so "deleted
  // line" goes in ahead of it.
  press_key(state, host, ext(scan::F10));
  EXPECT_EQ(list_texts(state), (std::vector<std::string>{"deleted line", "copied line", MARK}));
  EXPECT_TRUE(editor_consistent(state));

  // And the copy once more, a cycle later.
  next_cycle({"x", "y"});
  // DOWN moves to "y", so the copy goes in between "x" and "y"; the copy slot stays full after
  // use.
  press_key(state, host, ext(scan::DOWN));
  press_key(state, host, ext(scan::F6));
  EXPECT_EQ(list_texts(state), (std::vector<std::string>{"x", "copied line", "y"}));
  EXPECT_TRUE(editor_consistent(state));
}

TEST_F(LineFunctions, EmptySlotsShowTheirMessageAndChangeNothing) {
  // dismiss is a plain key code or, for a cursor key, extended_key of its scan code; values at or
  // above EXTENDED_KEY_BASE count as extended.
  const struct {
    const char* name;
    int scan_code;
    const char* message;
    bool monochrome;
    int dismiss;  // the key that dismisses the message
  } cases[] = {
      {"copy to before any copy from", scan::F6, NO_FROM_LINE, false, 'q'},
      {"restore before any delete", scan::F10, NO_DELETED_LINE, false, ' '},
      {"copy to, monochrome", scan::F6, NO_FROM_LINE, true, 'q'},
      {"restore dismissed by a cursor key", scan::F10, NO_DELETED_LINE, false, extended_key(scan::DOWN)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh state and host per row, so the slots start empty and the monochrome scheme can be
    // chosen when attaching.
    ProgramState fresh;
    RecordingHost fresh_host;
    attach_scripted(fresh, fresh_host, c.monochrome);
    build_numbered_lines(fresh, 30);
    show_window(fresh, 3, 7, 12);
    const std::vector<Cell> before = screen_cells(fresh);

    // read_key must give 0 for the extended key; handle_extended_key then acts on its scan code,
    // shows the message and waits for the dismissing key scripted at time 10000.
    fresh_host.press_extended(c.scan_code);
    fresh_host.press(c.dismiss, 10000);
    ASSERT_EQ(read_key(fresh.console), 0);
    handle_extended_key(fresh);

    EXPECT_TRUE(fresh_host.status_showed(c.message));
    EXPECT_EQ(fresh_host.keys_left(), 0u);
    EXPECT_FALSE(key_pressed(fresh.console)) << "the dismissing key has no further effect";
    // last_key keeps the dismissing key when it is plain, and 0 when it is extended.
    EXPECT_EQ(fresh.last_key, c.dismiss < EXTENDED_KEY_BASE ? c.dismiss : 0);
    // Columns 4 to 48 of the status row, 45 cells, are blank again once the message is dismissed.
    EXPECT_EQ(screen_text(fresh, STATUS_ROW, 4, 48), std::string(45, ' '));
    EXPECT_EQ(line_count(fresh.lines), 30u);
    EXPECT_EQ(line_number(fresh, fresh.view.current_line), 7);
    EXPECT_EQ(line_number(fresh, fresh.view.top_line), 3);
    EXPECT_EQ(fresh.view.cursor_col, 12);
    EXPECT_TRUE(editor_consistent(fresh));
    // Only status-row cells may differ from the screen before the key.
    for (const ChangedCell& cell : changed_cells(fresh, before)) {
      EXPECT_EQ(cell.row, STATUS_ROW) << "column " << cell.col;
    }
    if (c.monochrome) {
      // Bit 0x08 is the high-intensity bit of a PC text attribute.
      EXPECT_EQ(fresh.console.attr & 0x08, 0) << "monochrome goes back to low intensity";
    }
  }
}

}  // namespace
