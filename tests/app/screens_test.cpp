// The fixed screens on the scripted host: where the title's lines unfold to,
// the logo's stroke style, the border and the EDIT word; the procedures
// screen's Num Lock request and SPACE-only exit; the editor frame's cells;
// the closing screen.
#include "app/screens.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "console/presentation.h"
#include "support/screen_reading.h"

namespace {

// Draws the fixed screens on a scripted host and checks the characters and attributes cell by cell
// with screen_char, screen_text and screen_attr, all in 1-based screen columns and rows. Keys, Num
// Lock state and idle limits are set on the host before the screen function is called. Every wait
// that has no key to end it leaves through ScriptExhausted, so the test can inspect what was on
// screen at that moment. Monochrome runs set the scheme flag and a starting attribute of 15
// through use_monochrome, and extent finds the first and last non-blank columns of a row, or 0,0
// for a blank row.
class Screens : public ::testing::Test {
 protected:
  void SetUp() override { attach_scripted(state, host); }
  void use_monochrome() {
    state.scheme.monochrome = true;
    state.console.attr = 15;
  }
  // The non-blank extent of a row, as "first..last" columns.
  std::pair<int, int> extent(int row) const {
    int first = 0;
    int last = 0;
    for (int col = 1; col <= SCREEN_COLS; ++col) {
      if (screen_char(state, col, row) == ' ') continue;
      if (first == 0) first = col;
      last = col;
    }
    return {first, last};
  }

  ScriptedHost host;
  ProgramState state;
};

constexpr uint8_t BLOCK = 223;

TEST_F(Screens, TitleLinesUnfoldToTheirColumns) {
  show_title_screen(state);
  const struct {
    int row;
    int first, last;
    const char* text;
    int colour;
  } lines[] = {
      {15, 23, 58, "If you Changed Disks to run Ru-Duro,", RED},
      {17, 19, 62, "INSERT Main Program Diskette in Disk Drive. ", YELLOW},
      {21, 26, 55, "Strike a key when ready . . . ", BLUE},
  };
  for (const auto& line : lines) {
    EXPECT_EQ(screen_text(state, line.row, line.first, line.last), line.text) << line.row;
    // The blanks run from column 2 to the text, and again from the text to column 78. For row 15
    // (text in 23..58, 36 characters) that is 21 blanks on the left and 20 on the right.
    EXPECT_EQ(screen_text(state, line.row, 2, line.first - 1), std::string(line.first - 2, ' ')) << line.row;
    EXPECT_EQ(screen_text(state, line.row, line.last + 1, 78), std::string(78 - line.last, ' ')) << line.row;
    // pc_attr takes the foreground first and the background second; both ends of each line are
    // checked so the whole line carries one colour.
    EXPECT_EQ(screen_attr(state, line.first, line.row), pc_attr(line.colour, CYAN)) << line.row;
    EXPECT_EQ(screen_attr(state, line.last, line.row), pc_attr(line.colour, CYAN)) << line.row;
  }
  // After the title, the current attribute is left at white on cyan.
  EXPECT_EQ(state.console.attr, pc_attr(WHITE, CYAN));
}

TEST_F(Screens, TitleBorderAndNotice) {
  show_title_screen(state);
  EXPECT_EQ(screen_char(state, 1, 1), 201);
  EXPECT_EQ(screen_text(state, 1, 2, 78), std::string(77, '\xCD'));
  EXPECT_EQ(screen_char(state, 79, 1), 187);
  // Rows 2..24 hold the side border in columns 1 and 79, and column 80 stays blank.
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(screen_char(state, 1, row), 186) << row;
    EXPECT_EQ(screen_char(state, 79, row), 186) << row;
    EXPECT_EQ(screen_char(state, 80, row), ' ') << row;
  }
  EXPECT_EQ(screen_char(state, 1, 25), 200);
  EXPECT_EQ(screen_text(state, 25, 2, 35), std::string(34, '\xCD'));
  EXPECT_EQ(screen_text(state, 25, 36, 38), "\xC4\xC4 ");
  EXPECT_EQ(screen_text(state, 25, 78, 80), "\xC4\xBD ");
  // The notice line: from column 39, at most 37 characters.
  EXPECT_NE(screen_char(state, 39, 25), ' ');
  // Columns 76 and 77 stay blank, so the notice ends by column 75 (39 + 37 − 1).
  EXPECT_EQ(screen_text(state, 25, 76, 77), "  ");
  EXPECT_EQ(screen_attr(state, 39, 25), pc_attr(RED, CYAN));
  EXPECT_EQ(screen_attr(state, 1, 1), pc_attr(RED, CYAN));
}

TEST_F(Screens, TitleEditWordAndByline) {
  show_title_screen(state);
  EXPECT_EQ(screen_text(state, 5, 44, 66),
            "\xC9\xCD\xCD\xBB  \xC9\xCD\xBB   \xCD\xCB\xCD \xC9\xCD\xCD\xCB\xCD\xCD\xBB");
  EXPECT_EQ(screen_text(state, 7, 44, 66), "\xCC\xB9    \xBA  \xBA   \xBA     \xBA   ");
  EXPECT_EQ(screen_text(state, 9, 44, 64), "\xC8\xCD\xCD\xBC  \xC8\xCD\xBC   \xCD\xCA\xCD   \xCD\xCA\xCD");
  EXPECT_EQ(screen_attr(state, 44, 5), pc_attr(RED, CYAN));
  // Byline: two rules, a blank, the text, a blank, two rules.
  EXPECT_EQ(screen_text(state, 11, 42, 44), "\xC4\xC4 ");
  int last = 78;
  while (last > 44 && screen_char(state, last, 11) == ' ') --last;
  EXPECT_EQ(screen_text(state, 11, last - 2, last), " \xC4\xC4");
  // The closing rules must begin past column 45, right of the opening ones in 42..44, so some
  // byline text stands between them.
  EXPECT_GT(last - 2, 45) << "a byline stands between the rules";
}

// Every stroke is two blue cells and a grey one to their right; nothing of
// the logo lies outside rows 3..11 and columns 8..37 but the hyphen.
TEST_F(Screens, TitleLogoStrokes) {
  show_title_screen(state);
  int strokes = 0;
  // First, each BLOCK in the left 40 columns must lie in the logo box or the hyphen. Then, on logo
  // rows, each BLOCK found is taken as the start of a stroke and the scan jumps three columns past
  // it, so no cell is counted in two strokes.
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 40; ++col) {
      if (screen_char(state, col, row) != BLOCK) continue;
      const bool in_logo = row >= 3 && row <= 11 && col >= 8 && col <= 37;
      const bool in_hyphen = row == 7 && col >= 37 && col <= 39;
      EXPECT_TRUE(in_logo || in_hyphen) << col << "," << row;
    }
    int col = 8;
    while (row >= 3 && row <= 11 && col <= 39) {
      if (screen_char(state, col, row) != BLOCK) {
        ++col;
        continue;
      }
      EXPECT_EQ(screen_attr(state, col, row), pc_attr(BLUE, CYAN)) << col << "," << row;
      EXPECT_EQ(screen_char(state, col + 1, row), BLOCK) << col << "," << row;
      EXPECT_EQ(screen_attr(state, col + 1, row), pc_attr(BLUE, CYAN)) << col << "," << row;
      EXPECT_EQ(screen_char(state, col + 2, row), BLOCK) << col << "," << row;
      EXPECT_EQ(screen_attr(state, col + 2, row), pc_attr(DARK_GREY, CYAN)) << col << "," << row;
      ++strokes;
      col += 3;
    }
  }
  // Only a lower bound is checked, so the exact stroke count may change.
  EXPECT_GE(strokes, 30) << "two letters need many strokes";
  // The hyphen and the blanks before it.
  EXPECT_EQ(screen_text(state, 7, 35, 39), "  \xDF\xDF\xDF");
  // The hyphen's last cell is grey, which matches the stroke pattern when the scan takes columns
  // 37..39 of row 7 as one stroke.
  EXPECT_EQ(screen_attr(state, 39, 7), pc_attr(DARK_GREY, CYAN));
}

TEST_F(Screens, MonochromeTitleUsesOneAttribute) {
  use_monochrome();
  show_title_screen(state);
  // In monochrome every cell of all 25 rows carries attribute 15, and the logo is still drawn.
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(screen_attr(state, col, row), 15) << col << "," << row;
  EXPECT_EQ(screen_char(state, 39, 7), BLOCK);
}

TEST_F(Screens, ProceduresScreenTextFrameAndDiagram) {
  // Without this SPACE the procedures screen would wait until the script ran out.
  host.press(' ');
  show_procedures_screen(state);
  // Row 1 stays blank; the frame starts on row 2.
  EXPECT_EQ(screen_text(state, 1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(screen_text(state, 2, 1, 3), "\xD5\xCD\xCD");
  EXPECT_EQ(screen_char(state, 79, 2), 184);
  EXPECT_EQ(screen_char(state, 1, 23), 198);
  EXPECT_EQ(screen_char(state, 79, 23), 181);
  EXPECT_EQ(screen_char(state, 1, 25), 212);
  EXPECT_EQ(screen_char(state, 79, 25), 190);
  EXPECT_EQ(screen_attr(state, 1, 2), pc_attr(RED, CYAN));
  EXPECT_EQ(screen_text(state, 3, 25, 27), "\xC9\xCD\xCD");
  EXPECT_EQ(screen_text(state, 4, 25, 54), "\xBA  ** Ru-Duro Procedures **  \xBA");
  EXPECT_EQ(screen_attr(state, 28, 4), pc_attr(WHITE, CYAN));
  EXPECT_EQ(screen_text(state, 6, 3, 48), "USE:  Ru-Duro is a combination Full Screen and");
  EXPECT_EQ(screen_text(state, 21, 9, 38), "Application-Specific Commands.");
  EXPECT_EQ(screen_text(state, 7, 64, 72), "\xCD Start \xCD");
  EXPECT_EQ(screen_text(state, 13, 54, 74), "\xB3\xB3   \xC0\xC4\xC4 Check Syntax");
  EXPECT_EQ(screen_text(state, 19, 54, 75), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Edit New File");
  EXPECT_EQ(screen_text(state, 21, 65, 71), "\xCD End \xCD");
  // The notice at (51,24) fits before the frame.
  EXPECT_NE(screen_char(state, 51, 24), ' ');
  EXPECT_EQ(screen_char(state, 78, 24), ' ');
  EXPECT_EQ(screen_char(state, 79, 24), 179);
}

TEST_F(Screens, ProceduresScreenLeavesOnlyOnSpace) {
  host.type("x\r");
  host.press(27);
  host.press_extended(57);
  host.type(" ");
  host.type("after");
  show_procedures_screen(state);
  // The script is two typed keys, Escape, one two-code key, a SPACE and the five keys of "after";
  // the screen reads up to the SPACE and leaves exactly the five.
  EXPECT_EQ(host.keys_left(), 5u) << "nothing after the SPACE is read";

  ScriptedHost other;
  ProgramState s;
  attach_scripted(s, other);
  other.type("yn\r");
  // "yn\r" holds no SPACE, so the screen reads all three keys and then runs out of script.
  EXPECT_THROW(show_procedures_screen(s), ScriptExhausted);
  EXPECT_EQ(other.keys_left(), 0u);
}

TEST_F(Screens, ProceduresScreenSpacePromptFlashes) {
  host.set_idle_limit(2900);
  // No key is scripted, so the call ends only when the idle limit runs out.
  EXPECT_THROW(show_procedures_screen(state), ScriptExhausted);
  // The prompt carries a blank before it and two after it, all inside columns 4..34.
  EXPECT_EQ(screen_text(state, 24, 4, 34), " Press <SPACE> to continue...  ");
}

TEST_F(Screens, NumLockRequestStaysWhileNumLockIsOn) {
  // While Num Lock stays on, the request replaces the SPACE prompt on row 24 in yellow on cyan.
  host.set_num_lock(true);
  host.set_idle_limit(1000);
  EXPECT_THROW(show_procedures_screen(state), ScriptExhausted);
  EXPECT_EQ(screen_text(state, 24, 4, 39), "Please press your Number Lock key...");
  EXPECT_EQ(screen_attr(state, 4, 24), pc_attr(YELLOW, CYAN));
}

TEST_F(Screens, NumLockRequestInMonochromeIsLowIntensity) {
  use_monochrome();
  host.set_num_lock(true);
  host.set_idle_limit(1000);
  EXPECT_THROW(show_procedures_screen(state), ScriptExhausted);
  // In monochrome the request drops to attribute 7, where the rest of the screen uses 15.
  EXPECT_EQ(screen_attr(state, 4, 24), 7);
}

TEST_F(Screens, NumLockOffThanksThenAsksForSpace) {
  host.set_num_lock(true);
  host.num_lock_off_after(4);
  // The SPACE is due at time 0, so it is already waiting once the thanks have been shown.
  host.press(' ', 0);
  show_procedures_screen(state);
  EXPECT_EQ(host.keys_left(), 0u);
  // The thanks stood for base_delay before the prompt.
  EXPECT_GE(host.clock(), 500);
  // The screen leaves the attribute at white on cyan.
  EXPECT_EQ(state.console.attr, pc_attr(WHITE, CYAN));

  // Num Lock already off: the prompt follows at once.
  ScriptedHost other;
  ProgramState s;
  attach_scripted(s, other);
  other.press(' ');
  show_procedures_screen(s);
  // With Num Lock off from the start, no time passes on the virtual clock before the prompt reads
  // the SPACE.
  EXPECT_EQ(other.clock(), 0);
}

TEST_F(Screens, NumLockThanksCoversTheRequest) {
  host.set_num_lock(true);
  host.num_lock_off_after(2);
  // Out of keys in the pause after the thanks.
  host.set_idle_limit(0);
  EXPECT_THROW(show_procedures_screen(state), ScriptExhausted);
  // The thanks take 12 characters plus 25 blanks, 37 columns from 4 to 40, and so cover every cell
  // of the 36-character request in 4..39.
  EXPECT_EQ(screen_text(state, 24, 4, 40), "Thank you..." + std::string(25, ' '));
}

TEST_F(Screens, EditorFrameCells) {
  // Sets up the name and the attribute that the frame's title row shows.
  state.naming.file_name = "Undefined";
  state.console.attr = pc_attr(WHITE, CYAN);
  draw_editor_frame(state);
  // The title row is 4 + 19 + 26 + 24 + 7 = 80 columns, with "Edit Filename= " filling 50..64 and
  // the file name starting at column 65.
  EXPECT_EQ(screen_text(state, 1, 1, 80), std::string(4, ' ') + "Do-Vuzuve Ver 1.4.0" + std::string(26, ' ') +
                                              "Edit Filename= Undefined" + std::string(7, ' '));
  EXPECT_EQ(screen_attr(state, 5, 1), pc_attr(WHITE, CYAN));
  EXPECT_EQ(screen_attr(state, 50, 1), pc_attr(WHITE, CYAN));
  // Only the file name is red; the label before it keeps the current white on cyan.
  EXPECT_EQ(screen_attr(state, 65, 1), pc_attr(RED, CYAN));
  const struct {
    int row;
    uint8_t left, fill, right;
  } rules[] = {{2, 213, 205, 184}, {23, 198, 205, 181}, {25, 212, 205, 190}};
  for (const auto& r : rules) {
    EXPECT_EQ(screen_char(state, 1, r.row), r.left) << r.row;
    EXPECT_EQ(screen_text(state, r.row, 2, 78), std::string(77, static_cast<char>(r.fill))) << r.row;
    EXPECT_EQ(screen_char(state, 79, r.row), r.right) << r.row;
    // Each rule is checked at column 40 for black on cyan, apart from the red used on the
    // procedures frame.
    EXPECT_EQ(screen_attr(state, 40, r.row), pc_attr(BLACK, CYAN)) << r.row;
  }
  // Sample rows from the frame's sides, between the rules on rows 2, 23 and 25.
  for (int row : {3, 12, 22, 24}) {
    EXPECT_EQ(screen_char(state, 1, row), 179) << row;
    EXPECT_EQ(screen_char(state, 79, row), 179) << row;
  }
  for (int row = 3; row <= 22; ++row) EXPECT_EQ(screen_text(state, row, 2, 78), std::string(77, ' ')) << row;
  // The notice at (51,24), emphasised, inside the frame.
  EXPECT_NE(screen_char(state, 51, 24), ' ');
  EXPECT_EQ(screen_attr(state, 51, 24), pc_attr(WHITE, CYAN));
  EXPECT_EQ(screen_char(state, 78, 24), ' ');
  // The notice takes the row from column 51, so row 24 is blank in columns 2..50.
  EXPECT_EQ(screen_text(state, 24, 2, 50), std::string(49, ' '));
  // The edit window is left in force, cursor at its top-left.
  EXPECT_EQ(state.console.win_x1, 2);
  EXPECT_EQ(state.console.win_y1, 3);
  EXPECT_EQ(state.console.win_x2, 78);
  EXPECT_EQ(state.console.win_y2, 22);
  EXPECT_EQ(where_x(state.console), 1);
  EXPECT_EQ(where_y(state.console), 1);
}

TEST_F(Screens, MonochromeEditorFrame) {
  use_monochrome();
  state.naming.file_name = "ABCDEFGH.MAM";
  draw_editor_frame(state);
  // The 12-character name fills columns 65..76.
  EXPECT_EQ(screen_text(state, 1, 65, 76), "ABCDEFGH.MAM");
  EXPECT_EQ(screen_attr(state, 5, 1), 15);
  // Monochrome shows the label at 50 in 7 and the file name and program name in 15.
  EXPECT_EQ(screen_attr(state, 50, 1), 7);
  EXPECT_EQ(screen_attr(state, 65, 1), 15);
  EXPECT_EQ(screen_attr(state, 1, 2), 7);
  EXPECT_EQ(screen_attr(state, 51, 24), 15);
}

TEST_F(Screens, ExitScreen) {
  state.console.attr = pc_attr(WHITE, CYAN);
  show_exit_screen(state);
  EXPECT_EQ(screen_text(state, 10, 18, 63), "Ru-Duro Language Sensitive Editor; Ver. 1.4.0 ");
  // Row 10's text ends with a blank, so its last non-blank cell is column 62, not 63.
  EXPECT_EQ(extent(10), std::make_pair(18, 62));
  EXPECT_EQ(screen_attr(state, 18, 10), pc_attr(CYAN, BLACK));
  EXPECT_EQ(screen_attr(state, 1, 1), pc_attr(CYAN, BLACK));
  for (int row : {12, 14}) {
    const auto [first, last] = extent(row);
    EXPECT_GT(first, 0) << row;
    // A row is centred on the 80 columns when first + last is within 1 of 81.
    EXPECT_LE(std::abs((first + last) - 81), 1) << "centred: " << row;
  }
  EXPECT_EQ(screen_text(state, 24, 1, 80), std::string(80, ' '));
  // The exit screen's wait is 2500 on the virtual clock, and row 24 is left blank.
  EXPECT_EQ(host.clock(), 2500);
}

TEST_F(Screens, MonochromeExitScreenIsWhiteOnBlack) {
  use_monochrome();
  show_exit_screen(state);
  // In monochrome the exit screen uses 15 everywhere, where colour uses cyan on black.
  EXPECT_EQ(screen_attr(state, 30, 10), 15);
  EXPECT_EQ(screen_attr(state, 1, 1), 15);
}

}  // namespace
