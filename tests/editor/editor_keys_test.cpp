// The editor's keys, one key at a time on a small list: where the cursor and
// the window end up, what the line holds, which cells were drawn, and that
// refused keys buzz while refused moves stay silent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/editor_checks.h"
#include "support/fake_printer.h"

namespace {

// Each test gets a fresh RecordingHost and ProgramState, joined by attach_scripted before the body
// runs. Tests that loop over cases rebuild the lines in this same state, so the host's record of
// tones grows across cases and is never cleared.
class EditorKeys : public ::testing::Test {
 protected:
  void SetUp() override { attach_scripted(state, host); }

  // The host keeps every tone of the whole test, so a case compares against the count it took
  // before its key; comparing with zero would see buzzes left by earlier cases.
  bool buzzed_since(size_t tones_before) const { return host.tones().size() > tones_before; }

  // Declared before state, so state is destroyed first and never outlives the host it was attached
  // to.
  RecordingHost host;
  ProgramState state;
};

// ---- moving the cursor --------------------------------------------------------

struct MoveCase {
  const char* name;
  int lines;        // a file of lines "1", "2", ...
  int top;          // window from this line
  int current;      // cursor on this line
  int col;          // and this column
  Key key;
  int want_line;    // line of the cursor afterwards
  int want_top;     // first line of the window afterwards
  int want_row;     // cursor row afterwards
  int want_col;     // cursor column afterwards
  int want_cells;   // cells changed on the screen; -1: the window was redrawn
};

const MoveCase MOVE_CASES[] = {
    {"left", 100, 1, 5, 10, ext(scan::LEFT), 5, 1, 5, 9, 2},
    {"left at column 1", 100, 1, 5, 1, ext(scan::LEFT), 5, 1, 5, 1, 0},
    {"right", 100, 1, 5, 10, ext(scan::RIGHT), 5, 1, 5, 11, 2},
    {"right at column 76", 100, 1, 5, 76, ext(scan::RIGHT), 5, 1, 5, 76, 0},
    {"tab from column 1", 100, 1, 5, 1, plain(plain_key::TAB), 5, 1, 5, 11, 2},
    {"tab from column 66", 100, 1, 5, 66, plain(plain_key::TAB), 5, 1, 5, 76, 2},
    {"tab from column 67", 100, 1, 5, 67, plain(plain_key::TAB), 5, 1, 5, 67, 0},
    {"up inside the window", 100, 1, 5, 10, ext(scan::UP), 4, 1, 4, 10, 2},
    {"down inside the window", 100, 1, 5, 10, ext(scan::DOWN), 6, 1, 6, 10, 2},
    {"up on the first line", 100, 1, 1, 10, ext(scan::UP), 1, 1, 1, 10, 0},
    {"down on the last line", 100, 81, 100, 10, ext(scan::DOWN), 100, 81, 20, 10, 0},
    {"down on the only line", 1, 1, 1, 10, ext(scan::DOWN), 1, 1, 1, 10, 0},
    {"up on row 1", 100, 41, 41, 7, ext(scan::UP), 40, 25, 16, 7, -1},
    {"down on row 20", 100, 41, 60, 7, ext(scan::DOWN), 61, 57, 5, 7, -1},
    {"down near the end pins the window", 100, 70, 89, 7, ext(scan::DOWN), 90, 81, 10, 7, -1},
    {"up near the start pins the window", 100, 10, 10, 7, ext(scan::UP), 9, 1, 9, 7, -1},
    {"home", 100, 41, 50, 7, ext(scan::HOME), 41, 41, 1, 7, 2},
    {"home on row 1", 100, 41, 41, 7, ext(scan::HOME), 41, 41, 1, 7, 0},
    {"end", 100, 41, 45, 7, ext(scan::END), 60, 41, 20, 7, 2},
    {"end in a file of five lines", 5, 1, 2, 3, ext(scan::END), 5, 1, 5, 3, 2},
    {"end in a file of five lines, from the first", 5, 1, 1, 3, ext(scan::END), 5, 1, 5, 3, 2},
    {"next screen", 100, 1, 3, 7, ext(scan::PGDN), 20, 16, 5, 7, -1},
    {"previous screen", 100, 16, 30, 7, ext(scan::PGUP), 16, 1, 16, 7, -1},
    {"previous screen mid-file", 100, 50, 55, 7, ext(scan::PGUP), 50, 35, 16, 7, -1},
    {"next screen at the end", 100, 81, 85, 7, ext(scan::PGDN), 100, 81, 20, 7, -1},
    {"previous screen at the start", 100, 1, 5, 7, ext(scan::PGUP), 1, 1, 1, 7, -1},
    {"next screen in a short file", 5, 1, 2, 7, ext(scan::PGDN), 5, 1, 5, 7, -1},
    {"top of file", 100, 41, 50, 30, ext(scan::F3), 1, 1, 1, 1, -1},
    {"bottom of file", 100, 1, 3, 30, ext(scan::F4), 100, 81, 20, 1, -1},
    {"bottom of a short file", 5, 1, 2, 30, ext(scan::F4), 5, 1, 5, 1, -1},
    {"top of a one-line file", 1, 1, 1, 30, ext(scan::F3), 1, 1, 1, 1, -1},
};

// The cases share one state; only the lines and the window are rebuilt for each one.
TEST_F(EditorKeys, MovesTheCursorAndTheWindow) {
  for (const MoveCase& c : MOVE_CASES) {
    SCOPED_TRACE(c.name);
    build_numbered_lines(state, c.lines);
    show_window(state, c.top, c.current, c.col);
    // An ASSERT ends the whole test, not just this case, so a broken setup stops every later row
    // from running on bad ground.
    ASSERT_TRUE(editor_consistent(state));
    const std::vector<std::string> texts = list_texts(state);
    const std::vector<Cell> before = screen_cells(state);
    // The screen's version counter is kept so that the zero-cell cases can still prove that
    // something was written.
    const uint64_t version_before = state.console.screen.version;
    // The old cursor position is needed to recognise the old cursor cell among the changed cells.
    const int old_row = state.view.cursor_row;
    const int old_col = state.view.cursor_col;
    const size_t tones = host.tones().size();

    press_key(state, host, c.key);

    EXPECT_TRUE(editor_consistent(state));
    EXPECT_EQ(line_number(state, state.view.current_line), c.want_line);
    EXPECT_EQ(window_span(state).top, c.want_top);
    EXPECT_EQ(state.view.cursor_row, c.want_row);
    EXPECT_EQ(state.view.cursor_col, c.want_col);
    // No move may alter the text of any line.
    EXPECT_EQ(list_texts(state), texts);
    EXPECT_FALSE(buzzed_since(tones)) << "a move never sounds";
    // Only rows with want_cells of 2 or 0 are checked here; rows with -1 redraw the window, and
    // their cell count is not checked.
    const std::vector<ChangedCell> changed = changed_cells(state, before);
    if (c.want_cells == 2) {
      // Exactly the old cursor cell and the new one.
      ASSERT_EQ(changed.size(), 2u);
      const auto is_cell = [](const ChangedCell& cell, int col, int row) {
        // Window positions are 1-based, so column 9, row 5 maps to screen cell EDIT_X1 + 8,
        // EDIT_Y1 + 4.
        return cell.col == EDIT_X1 + col - 1 && cell.row == EDIT_Y1 + row - 1;
      };
      // changed_cells gives no order, so either cell may come first.
      const bool old_and_new = (is_cell(changed[0], old_col, old_row) && is_cell(changed[1], c.want_col, c.want_row)) ||
                               (is_cell(changed[1], old_col, old_row) && is_cell(changed[0], c.want_col, c.want_row));
      EXPECT_TRUE(old_and_new);
    }
    // A refused move such as left at column 1 leaves every cell looking the same, yet it still
    // counts as a screen write. Compare this with the backspace case further down, where the
    // version must not move.
    if (c.want_cells == 0) {
      EXPECT_TRUE(changed.empty());
      EXPECT_NE(state.console.screen.version, version_before) << "the cursor cell is drawn again in place";
    }
  }
}

// ---- changing characters -----------------------------------------------------

// Columns 1.. hold prefix; column 75 and 76 hold the given characters.
std::string with_end(const std::string& prefix, char col75, char col76) {
  // Index 74 is column 75 and index 75 is column 76, because the string is 0-based. The result
  // relies on padded giving the full 76 columns.
  std::string text = padded(prefix);
  text[74] = col75;
  text[75] = col76;
  return text;
}

// One key pressed on the middle line of three, with the file kind set first, because which
// characters are accepted depends on the kind.
struct EditCase {
  const char* name;
  FileKind kind;
  std::string line;  // all 76 columns of the current line
  int col;
  Key key;
  std::string want_line;  // all 76 columns afterwards
  int want_col;
  // Whether the key must sound a tone.
  bool buzz;
  int want_cells;  // cells changed; -1: any, but only on the cursor's row
};

// A line of twelve letters, so that keys at column 10 have characters on both sides.
const std::string A_TO_L = padded("ABCDEFGHIJKL");
// A line whose first character is the new-line mark, followed by XY; backspace at column 2 must
// turn that mark into a blank.
const std::string MARKED = padded(std::string(1, static_cast<char>(NEW_LINE_MARK)) + "XY");

// Ins opens a blank at the cursor and pushes the rest right, so the character in column 76 is
// lost: "ABC" with Z in column 76 becomes " ABC". Del closes the gap, so column 76 becomes blank.
// At column 76 both only blank that column. Typing moves right, but typing at column 76 stores
// nothing and stays silent. Plus buzzes only in an Import file. The asterisk, the quote, code 200
// and code 7 buzz in every kind tested.
const EditCase EDIT_CASES[] = {
    {"ins at column 1 loses column 76", FileKind::Macro, with_end("ABC", ' ', 'Z'), 1, ext(scan::INS),
     padded(" ABC"), 1, false, -1},
    {"ins at column 10", FileKind::Macro, A_TO_L, 10, ext(scan::INS), padded("ABCDEFGHI JKL"), 10, false, -1},
    {"ins at column 76", FileKind::Macro, with_end("ABC", 'Y', 'Z'), 76, ext(scan::INS), with_end("ABC", 'Y', ' '),
     76, false, -1},
    {"del at column 10", FileKind::Macro, A_TO_L, 10, ext(scan::DEL), padded("ABCDEFGHIKL"), 10, false, -1},
    {"del at column 1", FileKind::Macro, with_end("ABC", ' ', 'Z'), 1, ext(scan::DEL),
     with_end("BC", 'Z', ' '), 1, false, -1},
    {"del at column 76", FileKind::Macro, with_end("ABC", 'Y', 'Z'), 76, ext(scan::DEL), with_end("ABC", 'Y', ' '),
     76, false, -1},
    {"backspace at column 2 removes the mark", FileKind::Macro, MARKED, 2, plain(plain_key::BACKSPACE), padded(" XY"), 1, false, 2},
    {"backspace blanks without shifting", FileKind::Macro, padded("ABCDEFG"), 5, plain(plain_key::BACKSPACE), padded("ABC EFG"), 4,
     false, 2},
    {"typing at column 75", FileKind::Macro, padded(""), 75, plain('x'), with_end("", 'x', ' '), 76, false, 2},
    {"typing at column 76 is ignored", FileKind::Macro, with_end("", 'x', ' '), 76, plain('y'),
     with_end("", 'x', ' '), 76, false, 0},
    {"typing overwrites", FileKind::Macro, padded("ABC"), 2, plain('Q'), padded("AQC"), 3, false, 2},
    {"plus refused in an import file", FileKind::Import, padded("1"), 2, plain('+'), padded("1"), 2, true, 0},
    {"plus stored in a macro file", FileKind::Macro, padded("1"), 2, plain('+'), padded("1+"), 3, false, 2},
    {"plus stored in a puzzle file", FileKind::Puzzle, padded("1"), 2, plain('+'), padded("1+"), 3, false, 2},
    {"lower case kept in an import file", FileKind::Import, padded(""), 1, plain('a'), padded("a"), 2, false, 2},
    {"lower case kept in a macro file", FileKind::Macro, padded(""), 1, plain('z'), padded("z"), 2, false, 2},
    {"lower case kept in a puzzle file", FileKind::Puzzle, padded(""), 1, plain('m'), padded("m"), 2, false, 2},
    {"blank typed over a letter", FileKind::Import, padded("X"), 1, plain(' '), padded(""), 2, false, 2},
    {"asterisk refused", FileKind::Macro, padded("1"), 1, plain('*'), padded("1"), 1, true, 0},
    {"quote refused", FileKind::Puzzle, padded("1"), 1, plain('"'), padded("1"), 1, true, 0},
    {"code page character refused", FileKind::Macro, padded("1"), 1, plain(200), padded("1"), 1, true, 0},
    {"control code refused", FileKind::Import, padded("1"), 1, plain(7), padded("1"), 1, true, 0},
};

// Only the current line, index 1, may change, and only its screen row may be redrawn.
TEST_F(EditorKeys, ChangesCharactersOfTheCurrentLineOnly) {
  for (const EditCase& c : EDIT_CASES) {
    SCOPED_TRACE(c.name);
    state.kind.file_kind = c.kind;
    // The middle line starts empty and is then overwritten with all 76 columns, so characters as
    // far out as column 76 are really present.
    build_lines(state, {"above", "", "below"});
    write_line(state.lines, 1, chars_of(c.line));
    show_window(state, 1, 2, c.col);
    ASSERT_TRUE(editor_consistent(state));
    const std::vector<Cell> before = screen_cells(state);
    const size_t tones = host.tones().size();

    press_key(state, host, c.key);

    EXPECT_TRUE(editor_consistent(state));
    // full_text compares all 76 columns, so a character lost or kept at column 76 shows up.
    EXPECT_EQ(full_text(state, 1), c.want_line);
    EXPECT_EQ(state.view.current_line, 1u);
    EXPECT_EQ(line_text(state, 0), "above");
    EXPECT_EQ(line_text(state, 2), "below");
    EXPECT_EQ(state.view.cursor_col, c.want_col);
    EXPECT_EQ(buzzed_since(tones), c.buzz);
    const std::vector<ChangedCell> changed = changed_cells(state, before);
    // EDIT_Y1 + 1 is the second window row, where the current line is shown.
    for (const ChangedCell& cell : changed) {
      EXPECT_EQ(cell.row, EDIT_Y1 + 1) << "column " << cell.col;
    }
    // For rows with -1, only the row is checked and not how many cells changed.
    if (c.want_cells >= 0) {
      EXPECT_EQ(changed.size(), static_cast<size_t>(c.want_cells));
    }
  }
}

// Unlike a refused move, these keys must not write to the screen at all: the version stays the
// same and no tone sounds.
TEST_F(EditorKeys, BackspaceAtColumnOneAndTypingAtColumn76DrawNothing) {
  const struct {
    const char* name;
    int col;
    Key key;
  } cases[] = {{"backspace at column 1", 1, plain(plain_key::BACKSPACE)}, {"letter at column 76", 76, plain('A')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    build_lines(state, {"one", "two"});
    show_window(state, 1, 2, c.col);
    const uint64_t version = state.console.screen.version;
    const size_t tones = host.tones().size();
    press_key(state, host, c.key);
    EXPECT_EQ(state.console.screen.version, version);
    EXPECT_EQ(host.tones().size(), tones);
    // Neither key may touch the text; backspace at column 1 has no character to its left to blank.
    EXPECT_EQ(list_texts(state), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(state.view.cursor_col, c.col);
    EXPECT_TRUE(editor_consistent(state));
  }
}

// ---- append line -----------------------------------------------------------------

struct ReturnCase {
  const char* name;
  int lines;
  int top;
  int current;
  int col;
  int want_count;     // lines in the file afterwards
  int want_line;
  int want_top;
  int want_row;
  // When true, the list gains one line holding only NEW_LINE_MARK, and the line number wanted is
  // the new last one.
  bool appended;      // a marked line was added at the end
  int want_cells;     // -1: the window was redrawn
};

const ReturnCase RETURN_CASES[] = {
    {"last line of three", 3, 1, 3, 5, 4, 4, 1, 4, true, -1},
    {"only line", 1, 1, 1, 3, 2, 2, 1, 2, true, -1},
    {"row 20 with lines below", 100, 1, 20, 7, 100, 21, 17, 5, false, -1},
    {"middle row", 100, 1, 5, 9, 100, 6, 1, 6, false, 2},
    {"last line of a long file", 100, 81, 100, 9, 101, 101, 82, 20, true, -1},
    {"row 19 of a window ending at the tail", 100, 81, 99, 9, 100, 100, 81, 20, false, 2},
};

TEST_F(EditorKeys, ReturnGoesToColumnOneOfTheNextLine) {
  for (const ReturnCase& c : RETURN_CASES) {
    SCOPED_TRACE(c.name);
    build_numbered_lines(state, c.lines);
    show_window(state, c.top, c.current, c.col);
    std::vector<std::string> want_texts = list_texts(state);
    // The expected texts are built before the key, so they also prove that no existing line is
    // altered.
    if (c.appended) want_texts.emplace_back(1, static_cast<char>(NEW_LINE_MARK));
    const std::vector<Cell> before = screen_cells(state);

    press_key(state, host, plain(plain_key::ENTER));

    EXPECT_TRUE(editor_consistent(state));
    EXPECT_EQ(static_cast<int>(line_count(state.lines)), c.want_count);
    EXPECT_EQ(list_texts(state), want_texts) << "an existing line reached is not changed";
    EXPECT_EQ(line_number(state, state.view.current_line), c.want_line);
    EXPECT_EQ(window_span(state).top, c.want_top);
    EXPECT_EQ(state.view.cursor_row, c.want_row);
    // Enter always ends in column 1, whatever the starting column was.
    EXPECT_EQ(state.view.cursor_col, 1);
    if (c.want_cells >= 0) {
      EXPECT_EQ(changed_cells(state, before).size(), static_cast<size_t>(c.want_cells));
    }
  }
}

// ---- F2 ------------------------------------------------------------------------------

TEST_F(EditorKeys, LeftRightOnLineAlternatesAcrossLinesAndEditCycles) {
  // The toggle is true after open_editor. A true toggle sends F2 to column 1, a false one to
  // column 76, and each press flips it.
  build_numbered_lines(state, 10);
  open_editor(state);
  ASSERT_TRUE(state.slots.home_end_toggle);

  press_key(state, host, ext(scan::F2));  // already at column 1: goes there anyway
  EXPECT_EQ(state.view.cursor_col, 1);
  EXPECT_FALSE(state.slots.home_end_toggle);
  EXPECT_TRUE(editor_consistent(state));

  // Moving down does not reset the toggle, so this F2 goes to column 76.
  press_key(state, host, ext(scan::DOWN));
  press_key(state, host, ext(scan::F2));
  EXPECT_EQ(state.view.cursor_col, 76);
  EXPECT_EQ(state.view.cursor_row, 2);
  EXPECT_TRUE(editor_consistent(state));

  press_key(state, host, ext(scan::F2));
  EXPECT_EQ(state.view.cursor_col, 1);
  // Right-arrow moves do not reset the toggle either.
  press_key(state, host, ext(scan::RIGHT));
  press_key(state, host, ext(scan::RIGHT));

  // The next edit cycle: a new list, the same state; the toggle carries over.
  release_lines(state);
  // The toggle lives in state.slots and not in the list, so it survives release_lines and
  // open_editor: it is false here, and F2 goes to column 76.
  build_numbered_lines(state, 3);
  open_editor(state);
  press_key(state, host, ext(scan::F2));
  EXPECT_EQ(state.view.cursor_col, 76);
  EXPECT_TRUE(editor_consistent(state));
  press_key(state, host, ext(scan::F2));
  EXPECT_EQ(state.view.cursor_col, 1);
}

// ---- keys outside the table -----------------------------------------------------

TEST_F(EditorKeys, ExtendedKeysOutsideTheTableOnlyBuzz) {
  // Extended codes with no binding; each must buzz and leave the text, the window, the cursor and
  // every screen cell as they were.
  const int unknown[] = {1, 15, 58, 69, 70, 74, 76, 78, 84, 94, 133, 134};
  for (const int code : unknown) {
    SCOPED_TRACE(code);
    build_numbered_lines(state, 30);
    show_window(state, 5, 9, 12);
    const std::vector<Cell> before = screen_cells(state);
    const size_t tones = host.tones().size();
    press_key(state, host, ext(code));
    EXPECT_TRUE(buzzed_since(tones));
    EXPECT_TRUE(changed_cells(state, before).empty());
    EXPECT_EQ(line_number(state, state.view.current_line), 9);
    EXPECT_EQ(window_span(state).top, 5);
    EXPECT_EQ(state.view.cursor_col, 12);
    EXPECT_EQ(line_count(state.lines), 30u);
    EXPECT_TRUE(editor_consistent(state));
    // No scripted key may be read by an unbound key.
    EXPECT_EQ(host.keys_left(), 0u);
  }
}

// ---- the keys that reach other parts of the program ---------------------------

TEST_F(EditorKeys, FunctionKeysReachTheirOperations) {
  // The printer lives on the stack for the whole test and is reached only through state.services.
  FakePrinter printer;
  state.services.printer = &printer;
  build_lines(state, {"A", "B", "C"});
  show_window(state, 1, 2, 4);

  press_key(state, host, ext(scan::F5));  // copy B
  // After F7 the cursor sits on the new blank line, so F6 pastes above it, and F8 then removes the
  // pasted copy, which is current by then.
  press_key(state, host, ext(scan::F7));  // blank line above B
  EXPECT_EQ(list_texts(state), (std::vector<std::string>{"A", "\x10", "B", "C"}));
  EXPECT_TRUE(editor_consistent(state));
  press_key(state, host, ext(scan::F6));  // B copied above the blank line
  EXPECT_EQ(list_texts(state), (std::vector<std::string>{"A", "B", "\x10", "B", "C"}));
  EXPECT_TRUE(editor_consistent(state));
  press_key(state, host, ext(scan::F8));  // the copy goes
  EXPECT_EQ(list_texts(state), (std::vector<std::string>{"A", "\x10", "B", "C"}));
  press_key(state, host, ext(scan::F10));  // and comes back
  EXPECT_EQ(list_texts(state), (std::vector<std::string>{"A", "B", "\x10", "B", "C"}));
  // The cursor column stays at 4 through copy, insert, paste, delete and restore.
  EXPECT_EQ(state.view.cursor_col, 4);
  EXPECT_TRUE(editor_consistent(state));

  // "y" is queued as the scripted answer to the print prompt, and the listing must reach the fake
  // printer.
  press_key(state, host, ext(scan::F9), "y");
  EXPECT_NE(printer.printed().find("End of listing..."), std::string::npos);
  EXPECT_TRUE(editor_consistent(state));

  // The cursor is saved so that the help's return can be compared with it exactly.
  const LineIndex current = state.view.current_line;
  const int row = state.view.cursor_row;
  // The Escape key is queued for the help to read, so press_key returns only after the help has
  // closed.
  press_key(state, host, ext(scan::F1), "\x1b");  // help, closed again
  EXPECT_EQ(host.keys_left(), 0u) << "the help reads its own keys";
  EXPECT_EQ(state.view.current_line, current);
  EXPECT_EQ(state.view.cursor_row, row);
  EXPECT_EQ(state.view.cursor_col, 4);
  EXPECT_TRUE(editor_consistent(state)) << "the help gives the window back as it was";
}

}  // namespace
