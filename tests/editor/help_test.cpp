// The help over the edit window: its three levels, the labels on row 23,
// which keys close it, that it consumes every key it reads, and that the
// window comes back exactly as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/presentation.h"
#include "console/scripted_host.h"
#include "editor/help.h"
#include "editor/line_list.h"
#include "editor/view.h"
#include "program_state.h"
#include "support/line_building.h"
#include "support/screen_reading.h"

namespace {

using scan::DOWN, scan::F1, scan::F2, scan::UP;
using plain_key::ESC;
constexpr int RET = plain_key::ENTER;

// A scripted host that keeps a copy of the screen each time the program
// shows it; the help shows it once per level, when it waits for a key.
class ScreenLogHost : public ScriptedHost {
 public:
  // Saves a copy after the base host has handled the screen, so a shot holds exactly what was
  // shown. Tests count shots to learn how many help levels were drawn: one per level.
  void show(const Screen& screen) override {
    ScriptedHost::show(screen);
    shots.push_back(screen);
  }
  std::vector<Screen> shots;
};

// Cells are stored row by row with 1-based column and row. For example, column 36 of row 23 is
// index 22 * SCREEN_COLS + 35.
const Cell& cell(const Screen& s, int col, int row) { return s.cells[(row - 1) * SCREEN_COLS + col - 1]; }

// Reads length cells rightward along one row and keeps only the characters. Because storage is
// row-major, cells past the row's end would come from the start of the next row, so callers keep
// col + length - 1 within SCREEN_COLS.
std::string text(const Screen& s, int col, int row, size_t length) {
  std::string out;
  for (size_t i = 0; i < length; ++i) out += static_cast<char>(cell(s, col + static_cast<int>(i), row).ch);
  return out;
}

// Window position (col, row) of the edit window on the screen.
int sx(int col) { return EDIT_X1 + col - 1; }
// Window row 1 maps to EDIT_Y1, so sy(3) is EDIT_Y1 + 2. sx does the same for columns from
// EDIT_X1.
int sy(int row) { return EDIT_Y1 + row - 1; }

// Reads the nine cells where open writes " F1=Help ". The help puts " F1=More " or " Any Key " in
// the same nine cells.
std::string label(const Screen& s) { return text(s, 36, 23, 9); }

// The cells of the edit window, characters and attributes.
std::vector<Cell> window_cells(const ProgramState& state) {
  // Reads the program's console rather than a host shot. It therefore reflects whatever is on
  // screen after show_help returns, row by row from EDIT_Y1.
  std::vector<Cell> out;
  for (int row = EDIT_Y1; row <= EDIT_Y2; ++row)
    for (int col = EDIT_X1; col <= EDIT_X2; ++col) out.push_back(cell_at(state.console, col, row));
  return out;
}

// Compares only character and attribute, the two parts of a cell the tests care about.
bool same_cells(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].ch != b[i].ch || a[i].attr != b[i].attr) return false;
  return true;
}

// The extended flag decides in run whether the code is queued with press_extended or with press.
struct Key {
  bool extended;
  int code;
};
constexpr Key ext(int scan) { return {true, scan}; }
constexpr Key plain(int code) { return {false, code}; }

class Help : public ::testing::Test {
 protected:
  // An editor on 30 lines, window from line 3, cursor on line 7 column 12,
  // the " F1=Help " tab drawn as the frame has it.
  void open(bool monochrome) {
    // Colour tests expect pc_attr values. The monochrome tests check only the bright bit.
    attach_scripted(state, host, monochrome);
    if (monochrome) state.console.attr = 15;
    std::vector<std::string> lines;
    // Each line gets a different number of trailing tildes, so every row of the window differs and
    // a misplaced redraw shows up in the cell comparison.
    for (int i = 1; i <= 30; ++i) lines.push_back(std::to_string(i) + " BEEP line text " + std::string(i, '~'));
    // The ninth line becomes a lone new-line mark, so the restored window must also redraw that
    // kind of line.
    lines[8] = std::string(1, static_cast<char>(NEW_LINE_MARK));
    build_lines(state, lines);
    set_full_screen(state.console);
    // The tab is written in full screen at column 36, row 23, in the Field presentation.
    // expect_closed_as_before can then check that the help puts it back.
    go_to(state.console, 36, 23);
    set_presentation(state.console, state.scheme, Presentation::Field);
    write_text(state.console, " F1=Help ");
    set_edit_window(state.console);
    // The view is set only after the edit window is in force. Then align_view and redraw fix the
    // view and cells that are snapshotted below as the state to return to.
    state.view.current_line = nth_line(state, 7);
    state.view.cursor_col = 12;
    align_view(state, ViewDirection::Down);
    redraw(state);
    before_cells = window_cells(state);
    before_view = state.view;
    before_texts = list_texts(state);
  }
  void TearDown() override { release_lines(state); }

  void run(const std::vector<Key>& keys) {
    // Keys are queued before show_help because the help reads them from the script. Shots are
    // cleared afterwards so they hold only what the help shows.
    for (const Key& k : keys) k.extended ? host.press_extended(k.code) : host.press(k.code);
    host.shots.clear();
    show_help(state);
  }

  // Closed: every key consumed, the file and its view as before, the window
  // drawn as before, the tab restored, the edit window in force.
  void expect_closed_as_before() {
    // No key may be left in the script or still pending, so the help read exactly the keys it was
    // given.
    EXPECT_EQ(host.keys_left(), 0u);
    EXPECT_FALSE(key_pressed(state.console));
    EXPECT_EQ(state.view.current_line, before_view.current_line);
    EXPECT_EQ(state.view.top_line, before_view.top_line);
    EXPECT_EQ(state.view.bottom_line, before_view.bottom_line);
    EXPECT_EQ(state.view.cursor_row, before_view.cursor_row);
    EXPECT_EQ(state.view.cursor_col, before_view.cursor_col);
    EXPECT_EQ(list_texts(state), before_texts);
    EXPECT_TRUE(same_cells(window_cells(state), before_cells));
    // These are the same nine cells that label reads in a shot.
    EXPECT_EQ(screen_text(state, 23, 36, 44), " F1=Help ");
    const Console& con = state.console;
    // The window bounds must be the edit window again, so later editing writes land inside it.
    EXPECT_EQ(con.win_x1, EDIT_X1);
    EXPECT_EQ(con.win_y1, EDIT_Y1);
    EXPECT_EQ(con.win_x2, EDIT_X2);
    EXPECT_EQ(con.win_y2, EDIT_Y2);
    EXPECT_EQ(where_x(con), before_view.cursor_col);
    EXPECT_EQ(where_y(con), before_view.cursor_row);
  }

  ProgramState state;
  ScreenLogHost host;
  std::vector<Cell> before_cells;
  EditView before_view;
  std::vector<std::string> before_texts;
};

TEST_F(Help, F1LeadsThroughTheThreeLevels) {
  open(false);
  // The two F1 presses move to levels two and three, and 'x' closes the help. That gives three
  // shots.
  run({ext(F1), ext(F1), plain('x')});
  ASSERT_EQ(host.shots.size(), 3u);
  const Screen& one = host.shots[0];
  const Screen& two = host.shots[1];
  const Screen& three = host.shots[2];
  EXPECT_EQ(label(one), " F1=More ");
  EXPECT_EQ(label(two), " F1=More ");
  EXPECT_EQ(label(three), " Any Key ");

  // Frame and title, standing through every level.
  for (const Screen* s : {&one, &two, &three}) {
    // The frame spans window columns 2 to 76. Each horizontal run between the corners is 76 - 2 -
    // 1 = 73 cells, on rows 1, 3 and 20.
    EXPECT_EQ(cell(*s, sx(2), sy(1)).ch, 213);
    EXPECT_EQ(text(*s, sx(3), sy(1), 73), std::string(73, '\xCD'));
    EXPECT_EQ(cell(*s, sx(76), sy(1)).ch, 184);
    EXPECT_EQ(cell(*s, sx(2), sy(3)).ch, 198);
    EXPECT_EQ(text(*s, sx(3), sy(3), 73), std::string(73, '\xCD'));
    EXPECT_EQ(cell(*s, sx(76), sy(3)).ch, 181);
    EXPECT_EQ(cell(*s, sx(2), sy(20)).ch, 212);
    EXPECT_EQ(text(*s, sx(3), sy(20), 73), std::string(73, '\xCD'));
    EXPECT_EQ(cell(*s, sx(76), sy(20)).ch, 190);
    for (int row : {2, 4, 12, 19}) {
      EXPECT_EQ(cell(*s, sx(2), sy(row)).ch, 179) << row;
      EXPECT_EQ(cell(*s, sx(76), sy(row)).ch, 179) << row;
      // A blank column 1 shows that the help covers the whole window width, not just its frame.
      EXPECT_EQ(cell(*s, sx(1), sy(row)).ch, ' ') << row;  // the file's text is gone
    }
    EXPECT_EQ(text(*s, sx(32), sy(2), 13), "Ru-Duro Help!");
  }

  EXPECT_EQ(text(one, sx(29), sy(5), 17), "CURSOR  FUNCTIONS");
  EXPECT_EQ(text(one, sx(11), sy(6), 22), "Left/Right on line .F2");
  EXPECT_EQ(text(one, sx(42), sy(12), 27), "Backspace/Delete .Backspace");
  EXPECT_EQ(text(one, sx(6), sy(18), 18), "Append line ...RET");
  EXPECT_EQ(text(one, sx(49), sy(18), 25), "Exit/Syntax check .ESCape");

  EXPECT_EQ(text(two, sx(4), sy(4), 12), "FILE SYNTAX:");
  EXPECT_EQ(text(two, sx(6), sy(7), 50), "(Line 1) <Delay><Space><\"Message\"><Space>{Comment}");
  EXPECT_EQ(text(two, sx(4), sy(18), 67), "Notation convention: <Required>, {Optional}, \"Literal\", (Note only)");
  // Blank cells where level 1 had text show that level 2 clears the previous level rather than
  // drawing over it.
  EXPECT_EQ(text(two, sx(53), sy(15), 17), std::string(17, ' '));  // level 1's title is cleared
  EXPECT_EQ(text(two, sx(11), sy(6), 22).find("F2"), std::string::npos);

  EXPECT_EQ(text(three, sx(9), sy(4), 24), "DeZav AUTOMATIC COMMANDS");
  EXPECT_EQ(text(three, sx(5), sy(18), 33), "WAIT ........Pause till SPACE key");
  EXPECT_EQ(text(three, sx(46), sy(12), 25), "DiReruv FUNCTION COMMANDS");
  EXPECT_EQ(text(three, sx(48), sy(18), 21), "Comp#1         Comp#2");
  // The missing notation line shows that level 3 likewise clears level 2.
  EXPECT_EQ(text(three, sx(4), sy(18), 67).find("Literal"), std::string::npos);  // level 2 cleared

  expect_closed_as_before();
}

TEST_F(Help, TitlesAndLabelsInTheFieldBodyLinesWhiteInColour) {
  open(false);
  run({ext(F1), ext(F1), plain('x')});
  ASSERT_EQ(host.shots.size(), 3u);
  // In colour, titles and labels use red on cyan and body lines use white on cyan. The frame uses
  // the field attribute too.
  const Attribute field = pc_attr(RED, CYAN);
  const Attribute body = pc_attr(WHITE, CYAN);
  const Screen& one = host.shots[0];
  EXPECT_EQ(cell(one, sx(32), sy(2)).attr, field);  // title
  EXPECT_EQ(cell(one, 36, 23).attr, field);         // label
  EXPECT_EQ(cell(one, sx(29), sy(5)).attr, field);
  EXPECT_EQ(cell(one, sx(11), sy(6)).attr, body);
  EXPECT_EQ(cell(one, sx(2), sy(1)).attr, pc_attr(RED, CYAN));  // the frame is plain
  EXPECT_EQ(cell(host.shots[1], sx(4), sy(5)).attr, field);
  EXPECT_EQ(cell(host.shots[1], sx(6), sy(6)).attr, body);
  EXPECT_EQ(cell(host.shots[2], 36, 23).attr, field);
  EXPECT_EQ(cell(host.shots[2], sx(48), sy(13)).attr, body);
  // After closing, the tab is back in the Field attribute, not just its characters.
  EXPECT_EQ(screen_attr(state, 36, 23), field);
}

TEST_F(Help, TitlesAndLabelsBrightBodyLinesNormalInMonochrome) {
  open(true);
  run({ext(F1), ext(F1), plain('x')});
  ASSERT_EQ(host.shots.size(), 3u);
  // Only bit 0x08 of the attribute is tested, so the check holds whatever the other bits are.
  auto bright = [](Attribute a) { return (a & 0x08) != 0; };
  const Screen& one = host.shots[0];
  EXPECT_TRUE(bright(cell(one, sx(32), sy(2)).attr));
  EXPECT_TRUE(bright(cell(one, 36, 23).attr));
  EXPECT_TRUE(bright(cell(one, sx(19), sy(15)).attr));
  EXPECT_FALSE(bright(cell(one, sx(6), sy(16)).attr));
  EXPECT_FALSE(bright(cell(one, sx(2), sy(1)).attr));
  EXPECT_TRUE(bright(cell(host.shots[1], sx(4), sy(13)).attr));
  EXPECT_FALSE(bright(cell(host.shots[1], sx(4), sy(18)).attr));
  EXPECT_TRUE(bright(cell(host.shots[2], sx(48), sy(4)).attr));
  EXPECT_FALSE(bright(cell(host.shots[2], sx(43), sy(5)).attr));
  expect_closed_as_before();
}

struct CloseCase {
  const char* name;
  Key key;
};

// The arrows and F2 are here so that extended keys other than F1 are shown to close the help too.
const CloseCase CLOSING_KEYS[] = {
    {"letter", plain('x')}, {"ESC", plain(ESC)}, {"RET", plain(RET)}, {"blank", plain(' ')},
    {"Up", ext(UP)},        {"Down", ext(DOWN)}, {"F2", ext(F2)},
};

TEST_F(Help, AnyKeyButF1ClosesLevelOne) {
  for (const CloseCase& c : CLOSING_KEYS) {
    SCOPED_TRACE(c.name);
    open(false);
    run({c.key});
    // One shot means level 1 was drawn and the key closed it without drawing level 2.
    EXPECT_EQ(host.shots.size(), 1u);
    expect_closed_as_before();
  }
}

TEST_F(Help, AnyKeyButF1ClosesLevelTwo) {
  for (const CloseCase& c : CLOSING_KEYS) {
    SCOPED_TRACE(c.name);
    open(false);
    run({ext(F1), c.key});
    EXPECT_EQ(host.shots.size(), 2u);
    expect_closed_as_before();
  }
}

TEST_F(Help, EveryKeyClosesLevelThreeF1Included) {
  const CloseCase cases[] = {{"F1", ext(F1)}, {"Up", ext(UP)}, {"ESC", plain(ESC)}, {"letter", plain('q')}};
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    open(false);
    run({ext(F1), ext(F1), c.key});
    // Three shots and no fourth: at level 3 a second F1 closes instead of advancing.
    EXPECT_EQ(host.shots.size(), 3u);
    expect_closed_as_before();
  }
}

// The scan code of F1 typed as a plain ';' is no F1.
TEST_F(Help, APlainSemicolonIsNotF1) {
  open(false);
  // Queued with the extended flag off, the help must treat it as an ordinary key and close after
  // one shot.
  run({plain(';')});
  EXPECT_EQ(host.shots.size(), 1u);
  expect_closed_as_before();
}

}  // namespace
