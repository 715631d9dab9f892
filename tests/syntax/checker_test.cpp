// The syntax check over a whole list (where it stops, the tone, the status
// row) and the warning with its error prompt on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/presentation.h"
#include "console/scripted_host.h"
#include "editor/line_list.h"
#include "program_state.h"
#include "support/line_building.h"
#include "support/screen_reading.h"
#include "syntax/checker.h"

namespace {

const std::string MARK(1, static_cast<char>(NEW_LINE_MARK));
using plain_key::ESC;

// A scripted host that keeps what every show of the screen had on the status
// row, when, and how many keys were still unread.
class StatusLogHost : public ScriptedHost {
 public:
  struct Shot {
    int64_t at_ms;
    std::string row;           // status row, columns 1..80
    std::vector<Attribute> attrs;
    size_t keys_left;
  };
  void show(const Screen& screen) override {
    ScriptedHost::show(screen);
    Shot shot{clock(), "", {}, keys_left()};
    for (int x = 1; x <= SCREEN_COLS; ++x) {
      const Cell& cell = screen.cells[(STATUS_ROW - 1) * SCREEN_COLS + x - 1];
      shot.row += static_cast<char>(cell.ch);
      shot.attrs.push_back(cell.attr);
    }
    shots.push_back(shot);
  }
  // The first shot whose status row holds text from col; null when none did.
  const Shot* first_showing(const std::string& text, int col) const {
    for (const Shot& s : shots)
      if (s.row.compare(col - 1, text.size(), text) == 0) return &s;
    return nullptr;
  }
  std::vector<Shot> shots;
};

std::vector<int> tone_hz(const ScriptedHost& host) {
  std::vector<int> out;
  for (const ToneEvent& t : host.tones()) out.push_back(t.hz);
  return out;
}

const std::vector<int> RISING = {300, 600, 900, 0};
const std::vector<int> FALLING = {900, 600, 300, 0};

class CheckSyntax : public ::testing::Test {
 protected:
  void SetUp() override {
    attach_scripted(state, host);
    // Marks on the status row show which columns the check clears.
    set_full_screen(state.console);
    go_to(state.console, 1, STATUS_ROW);
    write_repeat(state.console, 'X', SCREEN_COLS);
    set_edit_window(state.console);
  }
  void TearDown() override { release_lines(state); }

  // Runs the check on lines with current_line on line `current` beforehand.
  void check(FileKind kind, const std::vector<std::string>& lines, int current = 1) {
    build_lines(state, lines);
    state.view.current_line = nth_line(state, current);
    state.check.leave_with_error = true;  // left over from an earlier check
    check_syntax(state, kind);
  }

  ProgramState state;
  StatusLogHost host;
};

// Fills count lines with the valid "1 BEEP" and puts bad_text on line bad_line, counted from 1.
// For example, (100, 45, "1 BEPE") replaces index 44.
std::vector<std::string> macro_lines(int count, int bad_line, const std::string& bad_text) {
  std::vector<std::string> lines(count, "1 BEEP");
  lines[bad_line - 1] = bad_text;
  return lines;
}

// One file for the whole-list check: a label for the trace, the kind, the lines, and the line
// expected to end up current.
struct FileCase {
  const char* name;
  FileKind kind;
  std::vector<std::string> lines;
  int bad_line;  // 0: valid
};

// The check stops at the first invalid line, makes it current and sounds the falling tones. The
// cases put the bad line at the start, the middle and the end, and use every kind.
TEST_F(CheckSyntax, StopsAtTheFirstInvalidLine) {
  std::vector<std::string> after_45 = macro_lines(100, 45, "1 BEPE");
  after_45[60] = "junk after the error";
  const FileCase cases[] = {
      {"macro line 45 of 100", FileKind::Macro, after_45, 45},
      {"macro last of 100", FileKind::Macro, macro_lines(100, 100, "1 BEPE"), 100},
      {"macro line 2 of 100", FileKind::Macro, macro_lines(100, 2, "1 BEPE"), 2},
      {"macro line 3 of 3", FileKind::Macro, {"1 BEEP", "1 WAIT", "1 BEPE"}, 3},
      {"import 5;x on line 3", FileKind::Import, {"5", "-5", "5;x", "6"}, 3},
      {"puzzle bad parameter", FileKind::Puzzle, {"LINE", "#5", "#100"}, 3},
      {"created macro", FileKind::Macro, {MARK}, 1},
      {"created import", FileKind::Import, {MARK}, 1},
      {"created puzzle", FileKind::Puzzle, {MARK}, 1},
      {"message after message", FileKind::Macro, {"1 MESSAGE", "1 MESSAGE", "Hello"}, 3},
      {"message text is only one line", FileKind::Macro, {"1 MESSAGE", "", "", "1 BEEP"}, 3},
  };
  // All cases share one fixture and host, so the tone log grows from case to case. tones_before
  // marks where this case's tones begin.
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t tones_before = host.tones().size();
    check(c.kind, c.lines);
    EXPECT_FALSE(state.check.syntax_ok);
    EXPECT_EQ(line_number(state, state.view.current_line), c.bad_line);
    EXPECT_FALSE(state.check.leave_with_error);
    const std::vector<int> all = tone_hz(host);
    // Only the tones from this case are compared. The cast turns the size into the iterator's
    // signed difference type.
    EXPECT_EQ(std::vector<int>(all.begin() + static_cast<long>(tones_before), all.end()), FALLING);
  }
}

TEST_F(CheckSyntax, ValidFilesLeaveTheCurrentLine) {
  // Nothing after STOP is examined: not junk, not an empty line, not a lone mark line. Each of
  // these is invalid elsewhere.
  std::vector<std::string> stop_first = {"1 STOP", "junk", "", MARK};
  const FileCase cases[] = {
      {"macro", FileKind::Macro, {"1 BEEP", "0 #-5", "9 ON-KEY,x", "1 MESSAGE", MARK, "2 WAIT"}, 0},
      {"macro STOP first", FileKind::Macro, stop_first, 0},
      {"macro MESSAGE last", FileKind::Macro, {"1 BEEP", "1 MESSAGE"}, 0},
      {"macro message text last", FileKind::Macro, {"1 BEEP", "1 MESSAGE", "?;<>"}, 0},
      {"macro empty message text", FileKind::Macro, {"1 MESSAGE", "", "1 BEEP"}, 0},
      {"import", FileKind::Import, {"5", " -5 x", "1.2.3", "--"}, 0},
      {"puzzle value first", FileKind::Puzzle, {"#5", "LINE"}, 0},
      {"puzzle type first", FileKind::Puzzle, {"LINE", "#5"}, 0},
      {"puzzle only values", FileKind::Puzzle, {"#5", "# 5", "#"}, 0},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t tones_before = host.tones().size();
    check(c.kind, c.lines, 2);
    EXPECT_TRUE(state.check.syntax_ok);
    EXPECT_FALSE(state.check.leave_with_error);
    EXPECT_EQ(line_number(state, state.view.current_line), 2);
    const std::vector<int> all = tone_hz(host);
    EXPECT_EQ(std::vector<int>(all.begin() + static_cast<long>(tones_before), all.end()), RISING);
  }
}

// While it works, the check shows its message from column 4. Afterwards it blanks columns 2 to 50
// of the status row and leaves the fixture's 'X' marks elsewhere.
TEST_F(CheckSyntax, ShowsItsMessageThenClearsColumns2To50) {
  check(FileKind::Macro, {"1 BEEP", "1 BEPE"});
  const StatusLogHost::Shot* busy = host.first_showing("Checking SYNTAX, one moment please...", 4);
  ASSERT_NE(busy, nullptr);
  // Index 3 is column 4, the first character of the busy message.
  EXPECT_EQ(busy->attrs[3], pc_attr(WHITE, CYAN));  // emphasised
  EXPECT_EQ(screen_text(state, STATUS_ROW, 1, 1), "X");
  // Columns 2 through 50 span 49 cells.
  EXPECT_EQ(screen_text(state, STATUS_ROW, 2, 50), std::string(49, ' '));
  EXPECT_EQ(screen_text(state, STATUS_ROW, 51, 80), std::string(30, 'X'));
  // Left in the edit window, cursor at its top-left.
  const Console& con = state.console;
  EXPECT_EQ(con.win_x1, EDIT_X1);
  EXPECT_EQ(con.win_y1, EDIT_Y1);
  EXPECT_EQ(con.win_x2, EDIT_X2);
  EXPECT_EQ(con.win_y2, EDIT_Y2);
  EXPECT_EQ(where_x(con), 1);
  EXPECT_EQ(where_y(con), 1);
}

// The lower-case "beep" is upper-cased only for matching. The list texts must come back exactly as
// built, mark line included.
TEST_F(CheckSyntax, ChangesNoText) {
  const std::vector<std::string> lines = {"1 beep", "1 MESSAGE", MARK, "x"};
  check(FileKind::Macro, lines);
  EXPECT_EQ(list_texts(state), lines);
}

TEST_F(CheckSyntax, AnEmptyListPasses) {
  // With the list released there are no lines. current_line is set to 7 as a marker, and the check
  // must leave it alone because there is no line to make current.
  release_lines(state);
  state.view.current_line = 7;
  check_syntax(state, FileKind::Import);
  EXPECT_TRUE(state.check.syntax_ok);
  EXPECT_EQ(state.view.current_line, 7u) << "no line to make current";
  EXPECT_EQ(tone_hz(host), RISING);
}

// -------------------------------------------------------------- warning ----

const std::string WARNING = "WARNING! The Syntax Check has Found an Error.";
// Both texts are 45 characters long, the width the tests check from column 4 to column 48.
const std::string PROMPT = "Press Key...<ESCape>=Exit, Other=Show Error.";

class WarnSyntaxError : public ::testing::Test {
 protected:
  // Emphasis is switched on, as it is around the warning in colour.
  void SetUp() override {
    attach_scripted(state, host);
    set_full_screen(state.console);
    set_emphasis(state.console, state.scheme, true);
  }
  ProgramState state;
  StatusLogHost host;
};

// The warning stands 1.5 s, is gone 0.5 s, three times; keys wait meanwhile.
TEST_F(WarnSyntaxError, BlinksThreeTimesWithoutReadingKeys) {
  // The key is queued at 1000 ms, inside the blinking. The warning must leave it unread until the
  // prompt comes.
  host.press('x', 1000);
  warn_syntax_error(state);
  std::vector<int64_t> shown, cleared;
  for (const StatusLogHost::Shot& s : host.shots) {
    // Shots from 6000 ms onward belong to the prompt, not to the blinking.
    if (s.at_ms >= 6000) continue;
    EXPECT_EQ(s.keys_left, 1u) << "a key was read at " << s.at_ms;
    // Index 3 is column 4, where the warning starts. Index 3 through 47 spans the warning's 45
    // columns.
    if (s.row.compare(3, WARNING.size(), WARNING) == 0) shown.push_back(s.at_ms);
    if (s.row.substr(3, 45) == std::string(45, ' ')) cleared.push_back(s.at_ms);
  }
  // Shown at 0, 2000 and 4000 ms and cleared 1500 ms after each. After the last 500 ms gap the
  // clock reads 6000.
  EXPECT_EQ(shown, (std::vector<int64_t>{0, 2000, 4000}));
  EXPECT_EQ(cleared, (std::vector<int64_t>{1500, 3500, 5500}));
  // The key typed during the blinking answers the prompt at once.
  EXPECT_EQ(host.clock(), 6000);
  EXPECT_EQ(host.keys_left(), 0u);
  // 'x' is not ESC, so the answer is to show the error rather than to leave.
  EXPECT_FALSE(state.check.leave_with_error);
  EXPECT_EQ(screen_text(state, STATUS_ROW, 4, 48), std::string(45, ' '));
}

struct AnswerCase {
  const char* name;
  int key;  // a character, or extended_key(scan)
  bool leave;
};

TEST_F(WarnSyntaxError, EscLeavesAnyOtherKeyShowsTheError) {
  const AnswerCase cases[] = {
      {"ESC", ESC, true},          {"x", 'x', false},
      {"RET", 13, false},          {"blank", ' ', false},
      {"Up arrow", extended_key(72), false},  // both codes taken: none reaches the editor
      {"F1", extended_key(scan::F1), false},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag is preset to the opposite of the expected answer, so each case proves that the
    // warning sets it both ways.
    state.check.leave_with_error = !c.leave;
    // The key arrives 7000 ms after the current clock, past the 6000 ms of blinking, so the prompt
    // is flashing when it comes.
    host.press(c.key, host.clock() + 7000);  // after the blinking: the prompt is flashing
    const int64_t start = host.clock();
    warn_syntax_error(state);
    EXPECT_EQ(state.check.leave_with_error, c.leave);
    EXPECT_GE(host.clock(), start + 7000);
    // No key remains pending: an extended key is taken whole, both codes.
    EXPECT_FALSE(key_pressed(state.console));
    EXPECT_EQ(host.keys_left(), 0u);
    EXPECT_EQ(screen_text(state, STATUS_ROW, 4, 48), std::string(45, ' '));
  }
}

TEST_F(WarnSyntaxError, ThePromptFlashesUntilAKey) {
  // ESC arrives at 20000 ms, long after the blinking. The prompt must keep flashing until then.
  host.press(ESC, 20000);
  warn_syntax_error(state);
  const StatusLogHost::Shot* prompt = host.first_showing(PROMPT, 5);
  ASSERT_NE(prompt, nullptr);
  // The prompt from column 5 first appears once the three blinks are over, not before 6000 ms.
  EXPECT_GE(prompt->at_ms, 6000);
  // The warning returns on the key itself; the clock stands exactly at the key's time.
  EXPECT_EQ(host.clock(), 20000);
  EXPECT_TRUE(state.check.leave_with_error);
}

// With the console attribute set to 15 and emphasis off, the warning's first column, index 3,
// keeps attribute 15.
TEST(WarnSyntaxErrorMonochrome, TheWarningIsBright) {
  ProgramState state;
  StatusLogHost host;
  attach_scripted(state, host, true);
  state.console.attr = 15;
  set_full_screen(state.console);
  set_emphasis(state.console, state.scheme, false);
  host.press('x');
  warn_syntax_error(state);
  const StatusLogHost::Shot* warning = host.first_showing(WARNING, 4);
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->attrs[3], 15);
}

}  // namespace
