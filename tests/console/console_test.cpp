// The cell model at its edges, on the scripted host: windows, the cursor,
// wrapping and scrolling inside a window, the control codes, attributes,
// two-code keys, and the ways out through Ctrl-C and lost terminals.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/keys.h"
#include "host/fatal.h"
#include "support/screen_reading.h"

namespace {

// Checks the console cell model on a scripted host by driving windows, cursor moves, writes and
// attribute changes through the Console that is part of the fixture's ProgramState. All positions
// given to go_to, where_x and where_y are relative to the current window, while screen_char,
// screen_text and screen_attr read absolute screen cells, so most tests set a window and then
// check the cells around it. fill_screen marks every cell first, so a cell left alone can be told
// from one that was blanked. Keys are scripted with due times on the host's virtual clock. The
// Ctrl-C and stop cases run in a child process, where the installed exit handler reports the
// screen and cursor on stderr for the death-test regex.
struct ConsoleTest : ::testing::Test {
  ProgramState state;
  ScriptedHost host;
  Console& con = state.console;

  void SetUp() override { attach_scripted(state, host); }

  // Marks every cell, so that untouched cells can be told from blanked ones.
  void fill_screen(uint8_t c) {
    set_window(con, 1, 1, SCREEN_COLS, SCREEN_ROWS);
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
      go_to(con, 1, row);
      for (int col = 1; col <= SCREEN_COLS; ++col) {
        // The bottom-right cell would scroll the screen; place it last by hand.
        if (row == SCREEN_ROWS && col == SCREEN_COLS) break;
        write_char(con, c);
      }
    }
  }
};

struct Rect {
  int x1, y1, x2, y2;
};

class InvalidWindow : public ConsoleTest, public ::testing::WithParamInterface<Rect> {};

TEST_P(InvalidWindow, IsIgnoredAndLeavesWindowAndCursor) {
  set_window(con, 10, 5, 20, 8);
  go_to(con, 3, 2);
  const Rect r = GetParam();
  // A rejected window must leave both the old window and the cursor in it.
  set_window(con, r.x1, r.y1, r.x2, r.y2);
  EXPECT_EQ(where_x(con), 3);
  EXPECT_EQ(where_y(con), 2);
  write_char(con, 'Q');
  // The old window starts at screen column 10, row 5, so window cell (3,2) is screen cell (12,6).
  EXPECT_EQ(screen_char(state, 12, 6), 'Q');
}

// Each rectangle breaks one rule: column 0, row 0, column 81, row 26, x1 after x2, y1 after y2, or
// all negative.
INSTANTIATE_TEST_SUITE_P(Console, InvalidWindow,
                         ::testing::Values(Rect{0, 1, 10, 10}, Rect{1, 0, 10, 10}, Rect{1, 1, 81, 10},
                                           Rect{1, 1, 10, 26}, Rect{11, 1, 10, 10}, Rect{1, 11, 10, 10},
                                           Rect{-5, -5, -1, -1}));

TEST_F(ConsoleTest, ValidWindowPutsCursorAtItsOrigin) {
  go_to(con, 30, 12);
  set_window(con, 10, 5, 20, 8);
  EXPECT_EQ(where_x(con), 1);
  EXPECT_EQ(where_y(con), 1);
  write_char(con, 'A');
  EXPECT_EQ(screen_char(state, 10, 5), 'A');
  // A one-cell window is a valid rectangle too.
  set_window(con, 80, 25, 80, 25);
  EXPECT_EQ(where_x(con), 1);
  EXPECT_EQ(screen_char(state, 10, 5), 'A');
}

struct Position {
  int col, row;
};

class GoToOutside : public ConsoleTest, public ::testing::WithParamInterface<Position> {};

TEST_P(GoToOutside, IsIgnored) {
  set_window(con, 10, 5, 20, 8);  // 11 columns, 4 rows
  go_to(con, 4, 3);
  go_to(con, GetParam().col, GetParam().row);
  EXPECT_EQ(where_x(con), 4);
  EXPECT_EQ(where_y(con), 3);
  // The absolute cursor is the window origin plus the relative position minus 1: 10 + 4 − 1 = 13
  // and 5 + 3 − 1 = 7.
  EXPECT_EQ(con.screen.cursor_x, 13);
  EXPECT_EQ(con.screen.cursor_y, 7);
}

INSTANTIATE_TEST_SUITE_P(Console, GoToOutside,
                         ::testing::Values(Position{0, 1}, Position{1, 0}, Position{12, 1}, Position{1, 5},
                                           Position{12, 5}, Position{-1, 2}, Position{80, 25}));

TEST_F(ConsoleTest, GoToInsideIsRelativeToTheWindow) {
  set_window(con, 10, 5, 20, 8);
  go_to(con, 11, 3);
  write_char(con, 'Z');
  // Window cell (11,3) is screen cell (20,7), the window's last column.
  EXPECT_EQ(screen_char(state, 20, 7), 'Z');
  EXPECT_EQ(where_x(con), 1);  // past the right edge: column 1 of the next row
  EXPECT_EQ(where_y(con), 4);
}

TEST_F(ConsoleTest, WritingWrapsAtTheWindowsRightEdge) {
  fill_screen('.');
  set_window(con, 10, 5, 14, 7);  // 5 columns, 3 rows
  clear_window(con);
  go_to(con, 4, 1);
  // Starting at window column 4 (screen 13), "AB" fills the first row, the rest wraps to row 2,
  // and the wrap after G leaves the cursor at column 1 of row 3.
  write_text(con, "ABCDEFG");
  EXPECT_EQ(screen_text(state, 5, 9, 15), ".   AB.");
  EXPECT_EQ(screen_text(state, 6, 9, 15), ".CDEFG.");
  EXPECT_EQ(screen_text(state, 7, 9, 15), ".     .");
  EXPECT_EQ(where_x(con), 1);
  EXPECT_EQ(where_y(con), 3);
}

TEST_F(ConsoleTest, WritingBelowTheLastRowScrollsOnlyTheWindow) {
  fill_screen('.');
  set_window(con, 10, 5, 14, 7);
  set_foreground(con, 2);
  set_background(con, 1);
  clear_window(con);
  // Fifteen characters fill the three 5-column rows, and the wrap after the last C scrolls the
  // window by one row. The A row is lost, and screen rows 4 and 8 outside the window keep their
  // dots.
  write_text(con, "AAAAABBBBBCCCCC");  // the last C wraps below the last row
  EXPECT_EQ(screen_text(state, 4, 9, 15), ".......");
  EXPECT_EQ(screen_text(state, 5, 9, 15), ".BBBBB.");
  EXPECT_EQ(screen_text(state, 6, 9, 15), ".CCCCC.");
  EXPECT_EQ(screen_text(state, 7, 9, 15), ".     .");
  EXPECT_EQ(screen_text(state, 8, 9, 15), ".......");
  EXPECT_EQ(screen_attr(state, 12, 7), pc_attr(2, 1));  // the new row takes the current attribute
  EXPECT_EQ(where_x(con), 1);
  EXPECT_EQ(where_y(con), 3);
}

struct ControlCase {
  const char* name;
  Position from;
  uint8_t code;
  Position to;
  std::string row2;  // window row 2 after the code, then "x" written
};

class ControlCode : public ConsoleTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlCode, MovesTheCursorWithoutWriting) {
  const ControlCase& c = GetParam();
  set_window(con, 10, 5, 14, 7);  // 5 columns, 3 rows
  go_to(con, 1, 2);
  // "abcde" exactly fills window row 2 and wraps the cursor to (1,3), so row 2 shows whether a
  // code wrote anything.
  write_text(con, "abcde");  // wraps to (1, 3)
  go_to(con, c.from.col, c.from.row);
  write_char(con, c.code);
  EXPECT_EQ(where_x(con), c.to.col);
  EXPECT_EQ(where_y(con), c.to.row);
  EXPECT_EQ(screen_text(state, 6, 10, 14), c.row2);
  // None of these codes makes a tone.
  EXPECT_TRUE(host.tones().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Console, ControlCode,
    ::testing::Values(ControlCase{"backspace", {3, 2}, 8, {2, 2}, "abcde"},
                      ControlCase{"backspace_at_column_1", {1, 2}, 8, {1, 2}, "abcde"},
                      ControlCase{"line_feed_keeps_column", {3, 1}, 10, {3, 2}, "abcde"},
                      ControlCase{"carriage_return", {4, 2}, 13, {1, 2}, "abcde"},
                      ControlCase{"line_feed_on_last_row_scrolls", {2, 3}, 10, {2, 3}, "     "}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

TEST_F(ConsoleTest, BellIsRecordedAndWritesNothing) {
  go_to(con, 7, 3);
  // The bell is recorded as one tone of -1 Hz and takes no cell, so 'b' follows 'a' directly and
  // the speaker is left off.
  write_text(con, "a\ab");
  EXPECT_EQ(screen_text(state, 3, 7, 9), "ab ");
  ASSERT_EQ(host.tones().size(), 1u);
  EXPECT_EQ(host.tones()[0].hz, -1);
  EXPECT_FALSE(host.speaker_on());
}

TEST_F(ConsoleTest, OtherControlCharactersShowTheirGlyph) {
  go_to(con, 1, 1);
  write_text(con, std::string("\x01\x10\x1b\x7f", 4));
  // These codes are stored as written, one cell each, so the cursor moves from 1 to 5.
  EXPECT_EQ(screen_text(state, 1, 1, 4), std::string("\x01\x10\x1b\x7f", 4));
  EXPECT_EQ(where_x(con), 5);
}

TEST_F(ConsoleTest, ClearToLineEndStopsAtTheWindowsRightEdge) {
  fill_screen('#');
  set_window(con, 10, 5, 14, 7);
  set_foreground(con, 14);
  set_background(con, 1);
  go_to(con, 3, 2);
  // The clear runs from window column 3 to the window's edge, screen columns 12..14 of row 6, in
  // the current attribute; column 11 keeps its default attribute 7.
  clear_to_line_end(con);
  EXPECT_EQ(screen_text(state, 6, 9, 15), "###   #");
  EXPECT_EQ(screen_text(state, 5, 9, 15), "#######");
  EXPECT_EQ(screen_attr(state, 12, 6), pc_attr(14, 1));
  EXPECT_EQ(screen_attr(state, 11, 6), 7);
  EXPECT_EQ(where_x(con), 3);
  EXPECT_EQ(where_y(con), 2);
}

TEST_F(ConsoleTest, ClearWindowBlanksOnlyTheWindowInTheCurrentAttribute) {
  fill_screen('#');
  set_window(con, 10, 5, 14, 7);
  go_to(con, 4, 3);
  set_background(con, 4);
  // clear_window blanks in the current attribute, here background 4 over the default foreground 7,
  // and homes the cursor.
  clear_window(con);
  EXPECT_EQ(screen_text(state, 5, 9, 15), "#     #");
  EXPECT_EQ(screen_text(state, 7, 9, 15), "#     #");
  EXPECT_EQ(screen_text(state, 8, 9, 15), "#######");
  EXPECT_EQ(screen_attr(state, 14, 7), pc_attr(7, 4));
  EXPECT_EQ(where_x(con), 1);
  EXPECT_EQ(where_y(con), 1);
}

struct AttrCase {
  Attribute before;
  int color;
  Attribute after;
};

class Foreground : public ConsoleTest, public ::testing::WithParamInterface<AttrCase> {};

// The values show the encoding: 0..15 set the low nibble and clear the blink bit, 16..31 give
// 0..15 with blink, and 132 gives 4 with blink. For example, 0x30 with 132 keeps background 3 and
// becomes 0xB4.
TEST_P(Foreground, SetsColourAndBlinkKeepingBackground) {
  con.attr = GetParam().before;
  set_foreground(con, GetParam().color);
  EXPECT_EQ(con.attr, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Console, Foreground,
                         ::testing::Values(AttrCase{0x07, 15, 0x0F}, AttrCase{0x3F, 4, 0x34},
                                           AttrCase{0x30, 132, 0xB4},  // blinking red on cyan
                                           AttrCase{0xB4, 15, 0x3F},   // 0..15 switches blinking off
                                           AttrCase{0x10, 16, 0x90},   // 16 is blinking black
                                           AttrCase{0x27, 31, 0xAF},   // 31 is blinking white
                                           AttrCase{0x70, 8, 0x78}));

class Background : public ConsoleTest, public ::testing::WithParamInterface<AttrCase> {};

// The colour is taken modulo 8 into bits 4..6, so 11 gives 3. For example, 0x8E with 15 keeps
// blink and foreground E and becomes 0xFE.
TEST_P(Background, SetsColourModuloEightKeepingForegroundAndBlink) {
  con.attr = GetParam().before;
  set_background(con, GetParam().color);
  EXPECT_EQ(con.attr, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Console, Background,
                         ::testing::Values(AttrCase{0x07, 3, 0x37}, AttrCase{0xB4, 1, 0x94},
                                           AttrCase{0x3F, 0, 0x0F}, AttrCase{0x0F, 11, 0x3F},
                                           AttrCase{0x8E, 15, 0xFE}));

TEST_F(ConsoleTest, IntensityChangesOnlyTheIntensityBit) {
  // Only bit 0x08 changes; setting it twice or clearing it twice leaves the attribute as it was.
  con.attr = 0xB4;
  high_intensity(con);
  EXPECT_EQ(con.attr, 0xBC);
  high_intensity(con);
  EXPECT_EQ(con.attr, 0xBC);
  low_intensity(con);
  EXPECT_EQ(con.attr, 0xB4);
  low_intensity(con);
  EXPECT_EQ(con.attr, 0xB4);
}

TEST_F(ConsoleTest, WritingUsesTheCurrentAttribute) {
  set_foreground(con, 132);
  set_background(con, 3);
  go_to(con, 2, 2);
  write_char(con, 'x');
  // pc_attr accepts the same blink-coded foreground 132, and the next cell keeps the default 7.
  EXPECT_EQ(screen_attr(state, 2, 2), pc_attr(132, 3));
  EXPECT_EQ(screen_attr(state, 3, 2), 7);
}

TEST_F(ConsoleTest, ExtendedKeyIsReadAsZeroThenScanCode) {
  host.press_extended(scan::UP);
  host.type("a");
  EXPECT_TRUE(key_pressed(con));
  // A two-code key is read as 0 and then its scan code, here 72 for scan::UP, with key_pressed
  // still true between the two reads.
  EXPECT_EQ(read_key(con), 0);
  EXPECT_TRUE(key_pressed(con));  // the second half is waiting
  EXPECT_EQ(read_key(con), 72);
  EXPECT_EQ(read_key(con), 'a');
  EXPECT_FALSE(key_pressed(con));
}

TEST_F(ConsoleTest, KeyPressedKeepsTheKeyForReadKey) {
  host.press('q', 500);
  // The key is due at 500 on the virtual clock, which is still at 0.
  EXPECT_FALSE(key_pressed(con));  // not due yet on the virtual clock
  delay(con, 500);
  EXPECT_TRUE(key_pressed(con));
  EXPECT_TRUE(key_pressed(con));
  // key_pressed has taken the key from the host but keeps it for read_key, so asking twice does
  // not lose it.
  EXPECT_EQ(host.keys_left(), 0u);
  EXPECT_EQ(read_key(con), 'q');
  // The read after the delay spends no more time.
  EXPECT_EQ(host.clock(), 500);
}

TEST_F(ConsoleTest, ReadKeyWaitsForAKeyDueLater) {
  host.press(13, 1200);
  // read_key waits by moving the virtual clock forward to the key's due time.
  EXPECT_EQ(read_key(con), 13);
  EXPECT_EQ(host.clock(), 1200);
}

TEST_F(ConsoleTest, DelayAdvancesTheClockAndShowsTheModel) {
  write_char(con, 'x');
  delay(con, 250);
  EXPECT_EQ(host.clock(), 250);
  // delay shows the model to the host once.
  EXPECT_EQ(host.shows(), 1);
}

TEST_F(ConsoleTest, RestoreStartModeClearsInTheStartAttributeAndGivesTheDeviceBack) {
  // The second set_window brings back the window that fill_screen replaced, so the restore starts
  // from a small window and a non-start attribute.
  con.start_attr = 7;
  set_window(con, 10, 5, 14, 7);
  con.attr = 0x3F;
  fill_screen('#');
  set_window(con, 10, 5, 14, 7);
  restore_start_mode(con);
  // The whole screen is cleared, not only the window, in the start attribute 7, and the device is
  // handed back to the host.
  EXPECT_EQ(screen_text(state, 1), std::string(80, ' '));
  EXPECT_EQ(screen_text(state, 25), std::string(80, ' '));
  EXPECT_EQ(screen_attr(state, 40, 12), 7);
  EXPECT_EQ(con.attr, 7);
  EXPECT_TRUE(host.restored());
  go_to(con, 80, 25);  // the full screen is the window again
  EXPECT_EQ(where_x(con), 80);
}

// Ctrl-C and stops, in a child process: the exit handler reports what the
// model shows where the cursor was, so the parent can check the "^C".
ProgramState* dying_state = nullptr;

// Prints window-relative screen cells 5..6 of row 3, where "^C" should appear, and the cursor, for
// the death-test regex to match on stderr.
void report_on_exit(void*) {
  const Console& c = dying_state->console;
  std::fprintf(stderr, "[%s] cursor %d,%d\n", screen_text(*dying_state, 3, 5, 6).c_str(), where_x(c), where_y(c));
}

TEST_F(ConsoleTest, CtrlCAtAKeyReadWritesCaretCAndExits255) {
  dying_state = &state;
  host.type("a");
  host.press(3);
  // The block runs in a child process, so its exit does not end the test binary. The regex wants
  // "^C" at (5,3) and the cursor at (1,4), the start of the next row.
  EXPECT_EXIT(
      {
        install_exit_handler(report_on_exit, nullptr);
        go_to(con, 5, 3);
        if (read_key(con) != 'a') std::exit(1);
        read_key(con);
        std::exit(2);  // not reached when Ctrl-C ends the program
      },
      ::testing::ExitedWithCode(255), "\\[\\^C\\] cursor 1,4");
}

TEST_F(ConsoleTest, CtrlCTypedWhileWaitingForAKeyExits255) {
  dying_state = &state;
  // Ctrl-C is due at 800, so it arrives while read_key is already waiting.
  host.press(3, 800);
  EXPECT_EXIT(
      {
        install_exit_handler(report_on_exit, nullptr);
        go_to(con, 5, 3);
        read_key(con);
        std::exit(2);
      },
      ::testing::ExitedWithCode(255), "\\[\\^C\\] cursor 1,4");
}

TEST_F(ConsoleTest, CtrlCSeenByAPollEndsTheProgramAtTheNextWrite) {
  dying_state = &state;
  host.press(3);
  // Here the regex checks only the "^C", not the cursor.
  EXPECT_EXIT(
      {
        install_exit_handler(report_on_exit, nullptr);
        go_to(con, 5, 3);
        if (key_pressed(con)) std::exit(1);  // Ctrl-C is not a key
        write_char(con, 'x');
        std::exit(2);
      },
      ::testing::ExitedWithCode(255), "\\[\\^C\\]");
}

struct StopCase {
  HostStop stop;
  int status;
};

class StopRequest : public ConsoleTest, public ::testing::WithParamInterface<StopCase> {};

// The stop takes effect at the next console operation, here the write. 129 and 143 follow the
// shell convention of 128 plus the signal number (1 for hang-up, 15 for terminate), and Break ends
// with 255 like Ctrl-C.
TEST_P(StopRequest, EndsWithItsStatusAtTheNextOperation) {
  dying_state = &state;
  EXPECT_EXIT(
      {
        install_exit_handler(report_on_exit, nullptr);
        host.request_stop(GetParam().stop);
        write_char(con, 'x');
        std::exit(2);
      },
      ::testing::ExitedWithCode(GetParam().status), "cursor");
}

INSTANTIATE_TEST_SUITE_P(Console, StopRequest,
                         ::testing::Values(StopCase{HostStop::HangUp, 129}, StopCase{HostStop::Terminate, 143},
                                           StopCase{HostStop::Break, 255}));

}  // namespace
