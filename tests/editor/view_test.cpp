// The editor view: where align_view puts the window, what redraw leaves in
// the cells (text plain, cursor cell emphasised, empty rows cleared) in both
// schemes, the cursor-cell operations, and the view checker.
#include "editor/view.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/presentation.h"
#include "support/line_building.h"
#include "support/screen_reading.h"

namespace {

// Screen position of an edit-window cell.
int screen_col(int window_col) { return EDIT_X1 + window_col - 1; }
// Checks where align_view puts the window, what redraw writes, the cursor-cell functions and the
// view checker. screen_col and screen_row turn a 1-based edit-window column or row into a screen
// position from EDIT_X1 and EDIT_Y1. Each test builds numbered lines, sets current_line with
// nth_line and the cursor column, and calls align_view before redraw, since align_view alone
// writes no cell. Redraw and cursor-cell tests run once per scheme in scheme_cases and fill the
// screen with '#' first to see which cells were written. Window checks use the 1-based numbers
// from line_number.
int screen_row(int window_row) { return EDIT_Y1 + window_row - 1; }

struct AlignCase {
  const char* name;
  int lines;        // numbered lines in the file
  int current;      // number of the current line when align_view is called
  ViewDirection direction;
  int top;          // expected window, by line numbers
  int bottom;
  int row;          // expected cursor_row after redraw
};

constexpr ViewDirection Down = ViewDirection::Down;
constexpr ViewDirection Up = ViewDirection::Up;

const AlignCase align_cases[] = {
    {"cursor up from the top of 41..60", 100, 40, Up, 25, 44, 16},
    {"cursor down from the bottom of 41..60", 100, 61, Down, 57, 76, 5},
    {"cursor down from 70..89 pins to the tail", 100, 90, Down, 81, 100, 10},
    {"cursor up from 10..29 pins to the head", 100, 9, Up, 1, 20, 9},
    {"next screen from 1..20", 100, 20, Down, 16, 35, 5},
    {"previous screen from 16..35", 100, 16, Up, 1, 20, 16},
    {"open on head", 100, 1, Down, 1, 20, 1},
    {"head going up", 100, 1, Up, 1, 20, 1},
    {"bottom of file", 100, 100, Up, 81, 100, 20},
    {"tail going down", 100, 100, Down, 81, 100, 20},
    {"down near the head walks up to it", 100, 3, Down, 1, 20, 3},
    {"up near the tail walks down to it", 100, 98, Up, 81, 100, 18},
    {"down in the middle keeps 4 above", 100, 50, Down, 46, 65, 5},
    {"up in the middle keeps 4 below", 100, 50, Up, 35, 54, 16},
    {"down just before the pin", 100, 85, Down, 81, 100, 5},
    {"up just after the pin", 100, 16, Up, 1, 20, 16},
    {"up one past the pin", 100, 17, Up, 2, 21, 16},
    {"5 lines, head down", 5, 1, Down, 1, 5, 1},
    {"5 lines, middle down", 5, 3, Down, 1, 5, 3},
    {"5 lines, middle up", 5, 3, Up, 1, 5, 3},
    {"5 lines, tail up", 5, 5, Up, 1, 5, 5},
    {"5 lines, tail down", 5, 5, Down, 1, 5, 5},
    {"20 lines, head down", 20, 1, Down, 1, 20, 1},
    {"20 lines, line 10 down", 20, 10, Down, 1, 20, 10},
    {"20 lines, line 10 up", 20, 10, Up, 1, 20, 10},
    {"20 lines, tail up", 20, 20, Up, 1, 20, 20},
    {"20 lines, tail down", 20, 20, Down, 1, 20, 20},
    {"21 lines, line 6 down", 21, 6, Down, 2, 21, 5},
    {"1 line down", 1, 1, Down, 1, 1, 1},
    {"1 line up", 1, 1, Up, 1, 1, 1},
};

TEST(AlignView, PlacesTheWindowAsTheRulesSay) {
  for (const AlignCase& c : align_cases) {
    SCOPED_TRACE(c.name);
    ScriptedHost host;
    ProgramState state;
    attach_scripted(state, host);
    build_numbered_lines(state, c.lines);
    state.view.current_line = nth_line(state, c.current);
    state.view.cursor_col = 1;
    align_view(state, c.direction);
    redraw(state);
    EXPECT_EQ(line_number(state, state.view.top_line), c.top);
    EXPECT_EQ(line_number(state, state.view.bottom_line), c.bottom);
    EXPECT_EQ(state.view.cursor_row, c.row);
    EXPECT_EQ(line_number(state, state.view.current_line), c.current);
    EXPECT_TRUE(view_consistent(state));
  }
}

TEST(AlignView, DrawsNothing) {
  ScriptedHost host;
  ProgramState state;
  attach_scripted(state, host);
  build_numbered_lines(state, 30);
  state.view.current_line = nth_line(state, 12);
  const uint64_t version = state.console.screen.version;
  align_view(state, Down);
  EXPECT_EQ(state.console.screen.version, version);
  EXPECT_EQ(line_number(state, state.view.top_line), 8);
}

// Fills the whole screen with a character the view never writes.
void fill_screen(ProgramState& state, uint8_t c, Attribute attr) {
  // Covers cells outside the edit window too, so the checks can see that redraw left them alone.
  for (Cell& cell : state.console.screen.cells) cell = Cell{c, attr};
}

struct SchemeCase {
  const char* name;
  bool monochrome;
  Attribute plain;
  Attribute emphasised;
  Attribute left_in_force;  // the attribute redraw leaves for what follows
};

// Monochrome plain 0x07 and emphasised 0x0F differ only in bit 0x08; a colour redraw leaves the
// emphasised attribute in force, a monochrome one the plain one.
const SchemeCase scheme_cases[] = {
    {"colour", false, pc_attr(RED, CYAN), pc_attr(WHITE, CYAN), pc_attr(WHITE, CYAN)},
    {"monochrome", true, 0x07, 0x0F, 0x07},
};

TEST(Redraw, TextPlainCursorCellEmphasisedEmptyRowsCleared) {
  for (const SchemeCase& c : scheme_cases) {
    SCOPED_TRACE(c.name);
    ScriptedHost host;
    ProgramState state;
    attach_scripted(state, host, c.monochrome);
    build_lines(state, {"first line", std::string(76, 'w'), "  third", "", "fifth"});
    fill_screen(state, '#', 0x70);
    state.view.current_line = nth_line(state, 3);
    state.view.cursor_col = 4;
    align_view(state, Down);
    redraw(state);

    const std::string expected[] = {"first line", std::string(76, 'w'), "  third", "", "fifth"};
    for (int row = 1; row <= 5; ++row) {
      const std::string& text = expected[row - 1];
      // A line's row is its text padded with blanks to 76 cells, all plain except the cursor cell.
      EXPECT_EQ(screen_text(state, screen_row(row), screen_col(1), screen_col(76)),
                text + std::string(76 - text.size(), ' '))
          << "row " << row;
      for (int col = 1; col <= 76; ++col) {
        const bool cursor_cell = row == 3 && col == 4;
        ASSERT_EQ(screen_attr(state, screen_col(col), screen_row(row)), cursor_cell ? c.emphasised : c.plain)
            << "row " << row << " col " << col;
      }
      // Column 77 of a drawn row is not the line's.
      EXPECT_EQ(screen_char(state, screen_col(77), screen_row(row)), '#');
    }
    // Rows below the last line are cleared over 77 columns, one more than a drawn row covers.
    for (int row = 6; row <= VIEW_ROWS; ++row) {
      EXPECT_EQ(screen_text(state, screen_row(row), screen_col(1), screen_col(77)), std::string(77, ' '))
          << "row " << row;
      for (int col = 1; col <= 77; ++col)
        ASSERT_EQ(screen_attr(state, screen_col(col), screen_row(row)), c.plain) << "row " << row;
    }
    // Outside the edit window nothing changed.
    EXPECT_EQ(screen_text(state, 2), std::string(80, '#'));
    EXPECT_EQ(screen_text(state, 23), std::string(80, '#'));
    EXPECT_EQ(screen_char(state, 1, screen_row(3)), '#');
    EXPECT_EQ(screen_char(state, 79, screen_row(10)), '#');
    // The edit window is in force with the console cursor on the cursor cell.
    EXPECT_EQ(state.console.win_x1, EDIT_X1);
    EXPECT_EQ(state.console.win_y1, EDIT_Y1);
    EXPECT_EQ(state.console.win_x2, EDIT_X2);
    EXPECT_EQ(state.console.win_y2, EDIT_Y2);
    EXPECT_EQ(where_x(state.console), 4);
    EXPECT_EQ(where_y(state.console), 3);
    EXPECT_EQ(state.console.attr, c.left_in_force);
  }
}

TEST(Redraw, FullWindowOfTwentyRows) {
  ScriptedHost host;
  ProgramState state;
  attach_scripted(state, host);
  build_numbered_lines(state, 100);
  state.view.current_line = nth_line(state, 61);
  align_view(state, Down);
  redraw(state);
  for (int row = 1; row <= VIEW_ROWS; ++row)
    EXPECT_EQ(screen_text(state, screen_row(row), screen_col(1), screen_col(3)),
              (std::to_string(56 + row) + "   ").substr(0, 3));
}

TEST(Redraw, ControlCharactersReachTheConsoleUnchanged) {
  ScriptedHost host;
  ProgramState state;
  attach_scripted(state, host);
  std::string marked(1, static_cast<char>(NEW_LINE_MARK));
  // Backspace moves the console cursor back one cell, so "c" covers "b".
  build_lines(state, {marked, "ab\bc", std::string("\x07") + "bell"});
  state.view.current_line = 0;
  align_view(state, Down);
  redraw(state);
  // The new-line mark reaches its cell as its own byte.
  EXPECT_EQ(screen_char(state, screen_col(1), screen_row(1)), NEW_LINE_MARK);
  EXPECT_EQ(screen_text(state, screen_row(2), screen_col(1), screen_col(3)), "ac ");
  // The bell rings and takes no cell.
  EXPECT_EQ(screen_text(state, screen_row(3), screen_col(1), screen_col(4)), "bell");
  ASSERT_FALSE(host.tones().empty());
  // The host records the bell as a tone whose hz is −1.
  EXPECT_EQ(host.tones().front().hz, -1);
}

// The view after opening a 30-line file with the cursor on line 2, column 5.
struct OpenView {
  ScriptedHost host;
  ProgramState state;
  explicit OpenView(bool monochrome = false) {
    attach_scripted(state, host, monochrome);
    build_lines(state, {"alpha", "bravo charlie", "delta"});
    for (int i = 4; i <= 30; ++i)
      insert_line_at(state.lines, line_count(state.lines), chars_of("line " + std::to_string(i)));
    state.view.current_line = nth_line(state, 2);
    state.view.cursor_col = 5;
    align_view(state, Down);
    redraw(state);
  }
  Attribute attr(int col, int row) { return screen_attr(state, screen_col(col), screen_row(row)); }
};

TEST(CursorCell, MovingTheCursorRedrawsBothCells) {
  for (const SchemeCase& c : scheme_cases) {
    SCOPED_TRACE(c.name);
    OpenView v(c.monochrome);
    ASSERT_EQ(v.attr(5, 2), c.emphasised);
    // unhighlight_cell puts back the plain attribute and keeps the character.
    unhighlight_cell(v.state);
    EXPECT_EQ(v.attr(5, 2), c.plain);
    EXPECT_EQ(screen_char(v.state, screen_col(5), screen_row(2)), 'o');
    // highlight_cell works from the current line, cursor row and cursor column, so all three are
    // set first; column 2 of "delta" is 'e'.
    v.state.view.current_line = nth_line(v.state, 3);
    v.state.view.cursor_row = 3;
    v.state.view.cursor_col = 2;
    highlight_cell(v.state);
    EXPECT_EQ(v.attr(2, 3), c.emphasised);
    EXPECT_EQ(screen_char(v.state, screen_col(2), screen_row(3)), 'e');
    EXPECT_EQ(where_x(v.state.console), 2);
    EXPECT_EQ(where_y(v.state.console), 3);
    // No other cell of the window is emphasised.
    int emphasised = 0;
    for (int row = 1; row <= VIEW_ROWS; ++row)
      for (int col = 1; col <= 76; ++col) emphasised += v.attr(col, row) == c.emphasised;
    // Exactly one, because the old cell went back to plain before the new one was emphasised.
    EXPECT_EQ(emphasised, 1);
    EXPECT_TRUE(view_consistent(v.state));
  }
}

TEST(CursorCell, DrawCurrentLineRewritesTheRowAndTheCursorCell) {
  for (const SchemeCase& c : scheme_cases) {
    SCOPED_TRACE(c.name);
    OpenView v(c.monochrome);
    const std::string shifted = "bravvo charlie";
    // write_line changes only the stored line; draw_current_line must bring row 2 up to date.
    write_line(v.state.lines, v.state.view.current_line, chars_of(shifted));
    draw_current_line(v.state);
    // "bravvo charlie" has 14 characters, so columns 15 and 16 are blank.
    EXPECT_EQ(screen_text(v.state, screen_row(2), screen_col(1), screen_col(16)), "bravvo charlie  ");
    for (int col = 1; col <= 76; ++col)
      ASSERT_EQ(v.attr(col, 2), col == 5 ? c.emphasised : c.plain) << "col " << col;
    EXPECT_EQ(where_x(v.state.console), 5);
    EXPECT_EQ(where_y(v.state.console), 2);
    // The rows around it are untouched.
    EXPECT_EQ(screen_text(v.state, screen_row(1), screen_col(1), screen_col(5)), "alpha");
    EXPECT_EQ(screen_text(v.state, screen_row(3), screen_col(1), screen_col(5)), "delta");
  }
}

// Faults view_consistent must see, each made on a good view of 100 lines,
// window 41..60 with the cursor on line 45 (row 5), column 10.
struct ViewFault {
  const char* name;
  void (*break_it)(ProgramState& state);
};

const ViewFault view_faults[] = {
    {"cursor row off by one", [](ProgramState& s) { s.view.cursor_row = 6; }},
    {"cursor column 0", [](ProgramState& s) { s.view.cursor_col = 0; }},
    {"cursor column 77", [](ProgramState& s) { s.view.cursor_col = 77; }},
    {"current line above the window", [](ProgramState& s) { s.view.current_line = nth_line(s, 40); }},
    {"current line below the window", [](ProgramState& s) { s.view.current_line = nth_line(s, 61); }},
    {"window of 19 lines away from the tail", [](ProgramState& s) { s.view.bottom_line = nth_line(s, 59); }},
    {"window of 21 lines", [](ProgramState& s) { s.view.bottom_line = nth_line(s, 61); }},
    {"bottom above top", [](ProgramState& s) { s.view.bottom_line = nth_line(s, 40); }},
    {"current line past the tail", [](ProgramState& s) { s.view.current_line = 100; }},
    {"window past the tail", [](ProgramState& s) {
       s.view.top_line = 90;
       s.view.bottom_line = 109;
       s.view.current_line = 94;
     }},
    {"no lines", [](ProgramState& s) { release_lines(s); }},
};

TEST(ViewConsistent, SeesEveryBrokenView) {
  for (const ViewFault& f : view_faults) {
    SCOPED_TRACE(f.name);
    ProgramState state;
    // Every row starts from the same good view, so its fault is the only one.
    build_numbered_lines(state, 100);
    state.view.top_line = nth_line(state, 41);
    state.view.bottom_line = nth_line(state, 60);
    state.view.current_line = nth_line(state, 45);
    state.view.cursor_row = 5;
    state.view.cursor_col = 10;
    ASSERT_TRUE(view_consistent(state));
    f.break_it(state);
    EXPECT_FALSE(view_consistent(state));
  }
}

TEST(ViewConsistent, ShortWindowAtTheTailIsGood) {
  ProgramState state;
  build_numbered_lines(state, 100);
  state.view.top_line = nth_line(state, 90);
  // An 11-line window, 90..100, is good because its bottom is the last line; row 11 and column 76,
  // the last column, are in range.
  state.view.bottom_line = last_line(state.lines);
  state.view.current_line = last_line(state.lines);
  state.view.cursor_row = 11;
  state.view.cursor_col = 76;
  EXPECT_TRUE(view_consistent(state));
}

}  // namespace
