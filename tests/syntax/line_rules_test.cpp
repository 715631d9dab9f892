// One line of each kind judged by its grammar: valid or not, the column where
// the fault starts and the reason; then the Macro walk over several lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "syntax/line_rules.h"

namespace {

// A line holding only the new-line mark, so the rules can be checked on an empty line that still
// carries it.
const std::string MARK(1, static_cast<char>(NEW_LINE_MARK));

// The same blank-filled, fixed-width line that examine_line reads, cut off at LINE_WIDTH.
struct Line {
  unsigned char text[LINE_WIDTH];
  explicit Line(const std::string& s) {
    std::memset(text, ' ', LINE_WIDTH);
    std::memcpy(text, s.data(), std::min<size_t>(s.size(), LINE_WIDTH));
  }
};

struct RuleCase {
  std::string line;
  bool valid;
  int column;          // 0 when valid
  std::string reason;  // empty when valid
};

// Quotes a line for failure messages. Printable ASCII stays as it is, and any other byte becomes a
// backslash and its decimal code; byte 0xB0, for example, shows as \176.
std::string shown(const std::string& line) {
  std::string out;
  for (unsigned char c : line) out += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : "\\" + std::to_string(c);
  return "'" + out + "'";
}

// Each case gets a fresh LineWalk, so every line is judged alone, with no MESSAGE or STOP carried
// over from the line before.
void expect_cases(FileKind kind, const std::vector<RuleCase>& cases) {
  for (const RuleCase& c : cases) {
    LineWalk walk;
    const LineVerdict v = examine_line(kind, Line(c.line).text, walk);
    EXPECT_EQ(v.valid, c.valid) << shown(c.line) << " reason " << v.reason();
    EXPECT_EQ(v.column, c.column) << shown(c.line);
    EXPECT_EQ(std::string(v.reason()), c.reason) << shown(c.line);
  }
}

RuleCase ok(const std::string& line) { return {line, true, 0, ""}; }
RuleCase bad(const std::string& line, int column, const std::string& reason) { return {line, false, column, reason}; }

// --------------------------------------------------------------- Macro ----

TEST(MacroLine, CommandWords) {
  // A Macro line is a delay digit in column 1, a blank in column 2, then a command word or '#'
  // from column 3. Letters are matched in upper case. Characters after the word, such as ',' or a
  // digit, are allowed when the letters before them form a word. An unknown word is quoted
  // upper-cased up to the next blank; past nine characters it is cut and "..." is added.
  std::vector<RuleCase> cases = {
      ok("1 BEEP"), ok("1 beep"), ok("0 WAIT"), ok("9 ON-KEY"), ok("1 BEEP,x"), ok("1 BEEP2"),
      ok("5 Off-Key comment"), ok("1 FORMULA"), ok("1 FORMULA,"), ok("1 MESSAGE2"), ok("1 up"),
      bad("1 BEEPS", 3, "unknown command word 'BEEPS'"),
      bad("1 BEPE", 3, "unknown command word 'BEPE'"),
      bad("1 bepe", 3, "unknown command word 'BEPE'"),
      bad("1 ON_KEY", 3, "unknown command word 'ON_KEY'"),  // quoted as typed, up to the blank
      bad("1 on_key x", 3, "unknown command word 'ON_KEY'"),
      bad("1 ON_KEY_ABCDEF", 3, "unknown command word 'ON_KEY_AB...'"),
      bad("1 BEPE,", 3, "unknown command word 'BEPE,'"),
      bad("1 -", 3, "unknown command word '-'"),
      bad("1  BEEP", 3, "command word or '#' expected in column 3"),
      bad("1 ", 3, "command word or '#' expected in column 3"),
      bad("1 ,BEEP", 3, "command word or '#' expected in column 3"),
      bad("1 5", 3, "command word or '#' expected in column 3"),
      bad("1BEEP", 2, "blank expected in column 2"),
      bad("12 BEEP", 2, "blank expected in column 2"),
      bad(" 1 BEEP", 1, "delay digit expected in column 1"),
      bad("x BEEP", 1, "delay digit expected in column 1"),
      bad("#5", 1, "delay digit expected in column 1"),
      // longer than the seven-character field: no command, even when its first seven are one
      bad("1 MESSAGES", 3, "command word longer than 7 characters"),
      bad("1 OFF-KEYS", 3, "command word longer than 7 characters"),
      bad("1 FORMULAE x", 3, "command word longer than 7 characters"),
      bad("1 " + std::string(74, 'W'), 3, "command word longer than 7 characters"),
  };
  // Every word in the table, at delay 3, must also be accepted.
  for (const CommandWord& w : COMMAND_WORDS) cases.push_back(ok("3 " + std::string(w.word)));
  expect_cases(FileKind::Macro, cases);
}

TEST(MacroLine, NumericValues) {
  // The value after '#' is read from column 4 into a four-character field, and only those four are
  // judged. That is why "1 #12.55" and "1 #-99.5" pass, while a run of 73 fives is out of range.
  // Every value fault is reported at column 4.
  expect_cases(FileKind::Macro, {
      ok("1 #5"), ok("1 #-99"), ok("1 #99"), ok("1 #+5"), ok("1 #++5"), ok("1 #.5"), ok("1 #5."), ok("1 #-"),
      ok("1 #"), ok("1 # 5"), ok("1 #12.55"), ok("1 #5x"), ok("1 #5 comment"),
      ok("1 #-99.5"),  // only "-99." is examined
      ok("1 #99.0"),
      bad("1 #99.5", 4, "value out of range -99 to 99"),
      bad("1 #100", 4, "value out of range -99 to 99"),
      bad("1 #-100", 4, "value out of range -99 to 99"),
      bad("1 #" + std::string(73, '5'), 4, "value out of range -99 to 99"),
      bad("1 #-+5", 4, "not a number"),
      bad("1 #5-", 4, "not a number"),
      bad("1 #1.5.", 4, "not a number"),
      bad("1 #x", 4, "not a number"),
      bad("1 #+++5", 4, "not a number"),
  });
}

TEST(MacroLine, EmptyLinesAndTheNewLineMark) {
  // A lone mark and a mark that begins a line get different reasons. A mark in column 3 is neither
  // a word nor '#', but a mark right after a word only ends the word.
  expect_cases(FileKind::Macro, {
      bad("", 1, "empty line"),
      bad(MARK, 1, "new-line mark left in an empty line"),
      bad(MARK + "1 BEEP", 1, "new-line mark left in column 1"),
      bad("1 " + MARK, 3, "command word or '#' expected in column 3"),
      ok("1 BEEP" + MARK),  // the word ends at the mark
  });
}

// ------------------------------------------------------------- Import ----

TEST(ImportLine, ValuesFollowedByABlank) {
  // An Import value starts in column 1, or in column 2 after one blank, and must be followed by a
  // blank. Faults are reported at the column where the check finds them. A byte outside printable
  // ASCII is quoted in hex.
  expect_cases(FileKind::Import, {
      ok("5"), ok("-5"), ok("5-"), ok("-"), ok("--"), ok(".5"), ok("1.2.3"), ok("5 comment"), ok(" 5"),
      ok("12345678"), ok(" 12345678"), ok(" 123456789 "), ok("-.5"),
      bad("5.", 2, "digit expected after '.'"),
      bad(".", 1, "digit expected after '.'"),
      bad("5. x", 2, "digit expected after '.'"),
      bad(" 1234567.x", 10, "digit expected after '.'"),
      bad("1..2", 3, "digit expected after '.'"),
      bad(" 1234567.", 9, "digit expected after '.'"),
      bad(" 1234567. x", 9, "digit expected after '.'"),
      bad(" 1234567.8", 2, "value longer than 8 characters"),
      bad("+5", 1, "'+' not allowed in column 1"),
      bad("+", 1, "'+' not allowed in column 1"),
      bad(" +5", 2, "'+' not allowed in a value"),
      bad("5;comment", 2, "a blank must follow the value"),
      bad("5;x", 2, "a blank must follow the value"),
      bad("5a", 2, "a blank must follow the value"),
      bad("5\t", 2, "a blank must follow the value"),
      bad("a5", 1, "'a' not allowed in a value"),
      bad(";", 1, "';' not allowed in a value"),
      bad(std::string(1, '\xB0') + "5", 1, "'\\xB0' not allowed in a value"),
      bad("  5", 2, "value expected in column 1 or 2"),
      bad(" a", 2, "value expected in column 1 or 2"),
      bad("123456789", 1, "value longer than 8 characters"),
      bad("", 1, "empty line"),
      bad(MARK, 1, "new-line mark left in an empty line"),
      bad(MARK + "5", 1, "new-line mark left in column 1"),
  });
}

// A value run that reaches column 76 has the end of the line after it, which
// stands for the blank; a character in column 76 after a run still counts.
TEST(ImportLine, RunToColumn76) {
  // Seventy-five fives from column 2 reach column 76 and pass. Seventy-four fives followed by 'x'
  // in column 76 fail at that column. Seventy-six fives from column 1 are far too long.
  expect_cases(FileKind::Import, {
      ok(" " + std::string(75, '5')),
      ok(" " + std::string(74, '5') + " "),
      bad(" " + std::string(74, '5') + "x", 76, "a blank must follow the value"),
      bad(std::string(76, '5'), 1, "value longer than 8 characters"),
  });
}

// ------------------------------------------------------------- Puzzle ----

TEST(PuzzleLine, FunctionTypesAndParameters) {
  // Column 1 holds a function type or '#'. A type that is read whole but followed by a character
  // other than a blank fails at the column after it, such as the 5 in "LINE,x". A run that is no
  // known type fails at column 1, and the quote drops a trailing ';' and adds "..." past nine
  // characters. A value after '#' is judged from column 2.
  std::vector<RuleCase> cases = {
      ok("LINE"), ok("line"), ok("PARA#1"), ok("2D-POINT"), ok("2d-point x"), ok("Tangent comment"),
      ok("#5"), ok("#"), ok("# 5"), ok("#-99"), ok("#+5"), ok("#5x"), ok("#12.55"),
      bad("LINE,x", 5, "a blank must follow the function type"),
      bad("sine;", 5, "a blank must follow the function type"),
      bad("LINEx", 1, "unknown function type 'LINEX'"),
      bad("PARA#3", 1, "unknown function type 'PARA#3'"),
      bad("LINE2", 1, "unknown function type 'LINE2'"),
      bad("comp#9;", 1, "unknown function type 'COMP#9'"),
      bad("LINEX;", 1, "unknown function type 'LINEX'"),
      bad("PARABOLAS", 1, "unknown function type 'PARABOLAS'"),  // nothing follows
      bad("2D-POINT1", 1, "unknown function type '2D-POINT1'"),
      bad("2D-POINT1 x", 1, "unknown function type '2D-POINT1'"),
      bad("2D-POINT1;", 1, "unknown function type '2D-POINT1'"),
      bad("PARABOLASINE", 1, "unknown function type 'PARABOLAS...'"),
      bad(" LINE", 1, "function type or '#' expected in column 1"),
      bad(",LINE", 1, "function type or '#' expected in column 1"),
      bad("#100", 2, "value out of range -99 to 99"),
      bad("#99.5", 2, "value out of range -99 to 99"),
      bad("#LINE", 2, "not a number"),
      bad("#5-", 2, "not a number"),
      bad("", 1, "empty line"),
      bad(MARK, 1, "new-line mark left in an empty line"),
      bad(MARK + "LINE", 1, "new-line mark left in column 1"),
  };
  // Every known type followed by a blank and a comment must pass.
  for (std::string_view name : FUNCTION_TYPES) cases.push_back(ok(std::string(name) + " comment"));
  expect_cases(FileKind::Puzzle, cases);
}

// ---------------------------------------------------------- Macro walk ----

// The numbers (from 1) of every invalid line, walking on after an error as a
// validator does; the first of them is where the syntax check stops.
std::vector<int> invalid_lines(FileKind kind, const std::vector<std::string>& lines) {
  // One walk is shared by all the lines, so MESSAGE and STOP carry over as they would in the file.
  LineWalk walk;
  std::vector<int> out;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!examine_line(kind, Line(lines[i]).text, walk).valid) out.push_back(static_cast<int>(i) + 1);
  return out;
}

struct WalkCase {
  std::vector<std::string> lines;
  std::vector<int> invalid;
};

// The one line after a valid MESSAGE is text and passes whatever it holds, even an empty line or a
// lone mark. It neither starts a new MESSAGE nor counts as a STOP. A valid STOP, in any case, ends
// all checking. Invalid lines start neither.
TEST(MacroWalk, MessageTextAndStop) {
  const WalkCase cases[] = {
      {{"1 MESSAGE", "anything at all", "2 BEEP"}, {}},
      {{"1 MESSAGE", "", "2 BEEP"}, {}},
      {{"1 MESSAGE", MARK, "2 BEEP"}, {}},
      {{"1 message", "lower case counts", "2 BEEP"}, {}},
      {{"1 BEEP", "1 MESSAGE"}, {}},                // MESSAGE as the last line
      {{"1 MESSAGE", "1 BEEP", "text"}, {3}},       // only the one line after it is text
      {{"1 MESSAGE", "1 MESSAGE", "Hello"}, {3}},   // the second MESSAGE is text, has no effect
      {{"1 MESSAGE", "1 STOP", "junk"}, {3}},       // nor has a STOP inside message text
      {{"1 MESSAGE", "1 MESSAGE", "1 STOP", "x"}, {}},
      {{"1 STOP", "junk", "", MARK}, {}},
      {{"1 BEEP", "1 #5", "1 stop", "1 BEPE"}, {}},
      {{"junk", "1 STOP", "junk"}, {1}},
      {{"1 MESSAGES", "junk"}, {1, 2}},             // too long: not a MESSAGE, the next line is examined
      {{"1 #5", "x", "1 MESSAGE", "x", "y", "1 STOP", "z"}, {2, 5}},
      {{"1 BEPE", "1 MESSAGE", "text", "bad", "1 STOP", "bad"}, {1, 4}},
  };
  // The first line of each case labels a failure.
  for (const WalkCase& c : cases) EXPECT_EQ(invalid_lines(FileKind::Macro, c.lines), c.invalid) << c.lines.front();
}

TEST(MacroWalk, AnInvalidLineLeavesTheWalkAsItWas) {
  LineWalk walk;
  examine_line(FileKind::Macro, Line("1 MESSAGE").text, walk);
  EXPECT_TRUE(walk.message_pending);
  // An empty line is accepted as the message text and uses up the pending message.
  EXPECT_TRUE(examine_line(FileKind::Macro, Line("").text, walk).valid);
  EXPECT_FALSE(walk.message_pending);
  // "1 STOPS" is an unknown word, so it sets neither flag.
  EXPECT_FALSE(examine_line(FileKind::Macro, Line("1 STOPS").text, walk).valid);
  EXPECT_FALSE(walk.stop_seen);
  EXPECT_FALSE(walk.message_pending);
}

TEST(MacroWalk, OtherKindsIgnoreTheWalk) {
  LineWalk walk;
  walk.stop_seen = true;
  // A stop_seen left over from Macro does not excuse lines of the other kinds; both are still
  // judged invalid.
  EXPECT_FALSE(examine_line(FileKind::Import, Line("x").text, walk).valid);
  EXPECT_FALSE(examine_line(FileKind::Puzzle, Line("x").text, walk).valid);
  walk = {};
  // In a Puzzle file, "1 MESSAGE" sets nothing in the walk.
  examine_line(FileKind::Puzzle, Line("1 MESSAGE").text, walk);
  EXPECT_FALSE(walk.message_pending);
}

}  // namespace
