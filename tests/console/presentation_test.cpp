// The presentation kit on the scripted host: the flashing prompt's timing on
// the virtual clock, the choice loop, the centred reveal, the two signal
// sounds and the presentations of both schemes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "console/presentation.h"
#include "support/screen_reading.h"

namespace {

// state is declared before con, so con binds to the console of a ProgramState that is already
// constructed. SetUp then attaches that state to the scripted host before each test body runs.
struct PresentationTest : ::testing::Test {
  ProgramState state;
  ScriptedHost host;
  Console& con = state.console;

  void SetUp() override { attach_scripted(state, host); }

  // Fills a whole row of SCREEN_COLS cells, starting at column 1, because go_to takes the column
  // first. Tests use this to see exactly which cells a call blanks.
  void fill_row(int row, char c) {
    go_to(con, 1, row);
    write_text(con, std::string(SCREEN_COLS, c));
  }
};

// A key that is already waiting is returned at once. The virtual clock stays at 0 and the status
// row stays blank.
TEST_F(PresentationTest, FlashPromptWithAKeyWaitingWritesNothingAndDoesNotWait) {
  host.type("y");
  EXPECT_EQ(flash_prompt(state.console, state.scheme, "SAVE changes?..(Y/N)", 20), 'y');
  EXPECT_EQ(host.clock(), 0);
  EXPECT_EQ(screen_text(state, STATUS_ROW), std::string(80, ' '));
}

// Reading an extended key gives 0 first. flash_prompt then returns the pending scan code, 77,
// without drawing anything and without waiting.
TEST_F(PresentationTest, FlashPromptDeliversTheSecondHalfOfAnExtendedKey) {
  host.press_extended(scan::RIGHT);
  EXPECT_EQ(read_key(con), 0);
  EXPECT_EQ(flash_prompt(state.console, state.scheme, "Enter edit file TYPE (Macro/Import/Puzzle)", 42), 77);
  EXPECT_EQ(host.clock(), 0);
  EXPECT_EQ(screen_text(state, STATUS_ROW), std::string(80, ' '));
}

// One timing case. The key is put in place at key_at, and the test checks what is shown and when
// flash_prompt returns.
struct FlashCase {
  const char* name;
  int base_delay;
  int64_t key_at;     // virtual time the key becomes available
  std::string shown;  // columns 5..7 of the status row when the key is read
  int64_t read_at;    // virtual time flash_prompt returns
};

class FlashTiming : public PresentationTest, public ::testing::WithParamInterface<FlashCase> {};

// "ABC": a character per base_delay / 5, then up to ten waits of
// base_delay / 2.5, then blanked and typed again.
TEST_P(FlashTiming, TypesHoldsBlanksAndTypesAgain) {
  const FlashCase& c = GetParam();
  state.scheme.base_delay = static_cast<int16_t>(c.base_delay);
  // The key only becomes readable once the virtual clock reaches key_at.
  host.press('k', c.key_at);
  EXPECT_EQ(flash_prompt(state.console, state.scheme, "ABC", 3), 'k');
  EXPECT_EQ(host.clock(), c.read_at);
  // Columns 4 and 8 must stay blank around the three message cells, so the prompt starts at column
  // 5.
  EXPECT_EQ(screen_text(state, STATUS_ROW, 4, 8), " " + c.shown + " ");
}

// With base 500, each character takes 100 ms, so "ABC" is fully typed at 300. A key at 50 is
// therefore read at 100 with only "A" shown. Ten waits of 200 ms follow, ending at 2300. A key at
// 301 is read when the first wait ends, at 500. At 2301 the prompt is blanked and typed again, so
// "A" is shown at 2400. With base 250, steps are 50 ms, typing ends at 150 and the waits end at
// 1150.
INSTANTIATE_TEST_SUITE_P(
    Presentation, FlashTiming,
    ::testing::Values(
        FlashCase{"during_first_character", 500, 50, "A  ", 100},
        FlashCase{"during_second_character", 500, 150, "AB ", 200},
        FlashCase{"after_typing", 500, 300, "ABC", 300},
        FlashCase{"first_wait_step", 500, 301, "ABC", 500},
        FlashCase{"last_wait_step", 500, 2300, "ABC", 2300},
        FlashCase{"after_blank_out", 500, 2301, "A  ", 2400},
        FlashCase{"second_round_typed", 500, 2550, "ABC", 2600},
        FlashCase{"second_round_held", 500, 4500, "ABC", 4600},
        FlashCase{"third_round", 500, 4601, "A  ", 4700},
        FlashCase{"shorter_unit", 250, 120, "ABC", 150},
        FlashCase{"shorter_unit_blank_out", 250, 1151, "A  ", 1200}),
    [](const ::testing::TestParamInfo<FlashCase>& info) { return std::string(info.param.name); });

TEST_F(PresentationTest, FlashPromptWritesInWhiteOnCyanInTheColourScheme) {
  host.press('k', 1000);
  flash_prompt(state.console, state.scheme, "Hello", 5);
  EXPECT_EQ(screen_text(state, STATUS_ROW, 5, 9), "Hello");
  for (int col = 5; col <= 9; ++col) EXPECT_EQ(screen_attr(state, col, STATUS_ROW), pc_attr(WHITE, CYAN));
}

// In monochrome the attribute in force, 0x0F after high_intensity, is used for the text and is
// still in force after the call returns.
TEST_F(PresentationTest, FlashPromptKeepsTheAttributeInForceInMonochrome) {
  state.scheme.monochrome = true;
  high_intensity(con);
  host.press('k', 1000);
  flash_prompt(state.console, state.scheme, "Hello", 5);
  EXPECT_EQ(screen_attr(state, 5, STATUS_ROW), 0x0F);
  EXPECT_EQ(con.attr, 0x0F);
}

// The length argument, 34, fills columns 5 to 38, and column 39 stays blank.
TEST_F(PresentationTest, FlashPromptShowsTheWholeMessageOfItsLength) {
  const std::string message = "CONTINUE editing this file?..(Y/N)";
  host.press('n', 3400);
  flash_prompt(state.console, state.scheme, message, 34);
  EXPECT_EQ(screen_text(state, STATUS_ROW, 5, 38), message);
  EXPECT_EQ(screen_char(state, 39, STATUS_ROW), ' ');
}

// 'x' and Esc are refused, and each refusal asks again. On the third asking no key is waiting, so
// the prompt is typed out until 'n' arrives at 700. Afterwards, columns 4 to 48 (45 cells) are
// blanked, the '#' on either side remains, and the cursor is left at column 49.
TEST_F(PresentationTest, AskChoiceAsksAgainAfterOtherKeysAndClears45Cells) {
  fill_row(STATUS_ROW, '#');
  host.type("x");
  host.press(27);
  host.press('n', 700);  // the third asking types the prompt out
  EXPECT_EQ(ask_choice(state.console, state.scheme, "SAVE changes?..(Y/N)", 20, "YN"), 'n');
  EXPECT_EQ(host.keys_left(), 0u);
  EXPECT_EQ(host.clock(), 700);
  EXPECT_EQ(screen_text(state, STATUS_ROW, 1, 3), "###");
  EXPECT_EQ(screen_text(state, STATUS_ROW, 4, 48), std::string(45, ' '));
  EXPECT_EQ(screen_text(state, STATUS_ROW, 49, 80), std::string(32, '#'));
  EXPECT_EQ(where_x(con), 49);
}

TEST_F(PresentationTest, AskChoiceClosingClearOf46) {
  fill_row(STATUS_ROW, '#');
  host.type("p");
  // The last argument widens the closing clear to 46 cells, columns 4 to 49.
  EXPECT_EQ(ask_choice(state.console, state.scheme, "Enter edit file TYPE (Macro/Import/Puzzle)", 42, "MIP", 46), 'p');
  EXPECT_EQ(screen_text(state, STATUS_ROW, 4, 49), std::string(46, ' '));
  EXPECT_EQ(screen_char(state, 50, STATUS_ROW), '#');
}

// keys holds the host keys in the order pressed. answer is the key returned exactly as read, so
// its case is kept.
struct ChoiceCase {
  const char* name;
  std::vector<int> keys;  // host keys in order
  std::string accepted;
  int answer;             // the key ask_choice returns
};

class AskChoice : public PresentationTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(AskChoice, ReturnsTheFirstAcceptedKeyAsRead) {
  for (int key : GetParam().keys) host.press(key);
  EXPECT_EQ(ask_choice(state.console, state.scheme, "Prompt", 6, GetParam().accepted), GetParam().answer);
  // keys_left of 0 shows that every refused key was read before the accepted one.
  EXPECT_EQ(host.keys_left(), 0u);
}

// An extended key arrives as 0 followed by its scan code. The 0 is refused, and the scan code is
// then judged as if it were a character: 77 matches 'M' and 80 matches 'P'. F1's scan code matches
// none of "MGQTS", so the later 'g' is the answer.
INSTANTIATE_TEST_SUITE_P(
    Presentation, AskChoice,
    ::testing::Values(ChoiceCase{"lower_case_counts", {'y'}, "YN", 'y'},
                      ChoiceCase{"upper_case", {'N'}, "YN", 'N'},
                      ChoiceCase{"others_refused", {'a', '1', 13, 27, ' ', 'Y'}, "YN", 'Y'},
                      // The 0 of an extended key is refused; its scan code is judged alone.
                      ChoiceCase{"right_arrow_is_M", {extended_key(77)}, "MIP", 77},
                      ChoiceCase{"down_arrow_is_P", {extended_key(80)}, "MIP", 80},
                      ChoiceCase{"f1_refused", {extended_key(scan::F1), 'g'}, "MGQTS", 'g'}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

struct RevealCase {
  int length;
  int first_col;
  int last_col;
};

class Reveal : public PresentationTest, public ::testing::WithParamInterface<RevealCase> {};

// An odd-length text gets a trailing blank, making its width even, and is then centred on 80
// columns. For length 45, the width is 46, (80 − 46) / 2 is 17, so it spans columns 18 to 63. For
// length 1, the width is 2, so it spans columns 40 to 41. The '#' on each side shows that nothing
// else is drawn.
TEST_P(Reveal, StandsCentredWithAnOddTextPaddedByABlank) {
  const RevealCase& c = GetParam();
  std::string text;
  for (int i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
  fill_row(10, '#');
  reveal_centered(state.console, text, 10);
  EXPECT_EQ(screen_char(state, c.first_col - 1, 10), '#');
  EXPECT_EQ(screen_char(state, c.last_col + 1, 10), '#');
  std::string expected = text;
  if (c.length % 2 == 1) expected += ' ';
  EXPECT_EQ(screen_text(state, 10, c.first_col, c.last_col), expected);
}

INSTANTIATE_TEST_SUITE_P(Presentation, Reveal,
                         ::testing::Values(RevealCase{45, 18, 63}, RevealCase{36, 23, 58}, RevealCase{1, 40, 41},
                                           RevealCase{2, 40, 41}, RevealCase{43, 19, 62}));

// An empty text draws nothing at all, not even the padding blank.
TEST_F(PresentationTest, RevealOfAnEmptyTextDrawsNothing) {
  fill_row(10, '#');
  reveal_centered(state.console, "", 10);
  EXPECT_EQ(screen_text(state, 10), std::string(80, '#'));
}

// "Bye" is padded to "Bye " at columns 39 to 42 and drawn in the colours set just before. Row 6
// staying blank shows that only the given row is written.
TEST_F(PresentationTest, RevealUsesTheAttributeInForceAndTheGivenRow) {
  set_colors(state.console, state.scheme, CYAN, BLACK);
  reveal_centered(state.console, "Bye", 7);
  EXPECT_EQ(screen_text(state, 7, 39, 42), "Bye ");
  EXPECT_EQ(screen_attr(state, 39, 7), pc_attr(CYAN, BLACK));
  EXPECT_EQ(screen_text(state, 6, 39, 42), "    ");
}

std::vector<ToneEvent> tones_of(const ScriptedHost& host) { return host.tones(); }

// Compares only at_ms and hz, in order, and a list of a different length never matches.
bool same_tones(const std::vector<ToneEvent>& got, const std::vector<ToneEvent>& want) {
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i].at_ms != want[i].at_ms || got[i].hz != want[i].hz) return false;
  return true;
}

// Builds a readable list of the tones, shown only when the comparison fails.
std::string describe(const std::vector<ToneEvent>& tones) {
  std::string out;
  for (const ToneEvent& t : tones) out += "(" + std::to_string(t.at_ms) + "," + std::to_string(t.hz) + ")";
  return out;
}

// Three rising steps of 70 ms, 300, 600 and 900 Hz, then 0 at 210. The speaker must be off when
// the call returns.
TEST_F(PresentationTest, RisingResultTone) {
  result_tone(state.console, true);
  const std::vector<ToneEvent> want = {{0, 300}, {70, 600}, {140, 900}, {210, 0}};
  EXPECT_TRUE(same_tones(tones_of(host), want)) << describe(tones_of(host));
  EXPECT_FALSE(host.speaker_on());
}

TEST_F(PresentationTest, FallingResultTone) {
  result_tone(state.console, false);
  const std::vector<ToneEvent> want = {{0, 900}, {70, 600}, {140, 300}, {210, 0}};
  EXPECT_TRUE(same_tones(tones_of(host), want)) << describe(tones_of(host));
  EXPECT_FALSE(host.speaker_on());
}

// The entry with hz −1 at time 0 is the single bell. It is followed by 440 Hz for 100 ms and 300
// Hz for 200 ms, then silence at 300.
TEST_F(PresentationTest, ErrorBuzzRingsTheBellOnceThenSoundsItsTwoTones) {
  error_buzz(state.console);
  const std::vector<ToneEvent> want = {{0, -1}, {0, 440}, {100, 300}, {300, 0}};
  EXPECT_TRUE(same_tones(tones_of(host), want)) << describe(tones_of(host));
  EXPECT_FALSE(host.speaker_on());
}

// In monochrome, set_colors leaves the attribute unchanged for every pair of colours, blinking
// ones included.
TEST_F(PresentationTest, SetColorsDoesNothingInMonochrome) {
  state.scheme.monochrome = true;
  con.attr = 0x0F;
  set_colors(state.console, state.scheme, RED, CYAN);
  EXPECT_EQ(con.attr, 0x0F);
  set_colors(state.console, state.scheme, BLINKING_RED, BLUE);
  EXPECT_EQ(con.attr, 0x0F);
}

TEST_F(PresentationTest, SetColorsSetsForegroundThenBackground) {
  set_colors(state.console, state.scheme, BLINKING_RED, CYAN);
  EXPECT_EQ(con.attr, pc_attr(BLINKING_RED, CYAN));
  set_colors(state.console, state.scheme, YELLOW, BLUE);
  EXPECT_EQ(con.attr, pc_attr(YELLOW, BLUE));
}

// colour is the attribute expected from any starting attribute in the colour scheme. monochrome is
// the attribute expected when starting from white on black, 0x0F.
struct LookCase {
  Presentation p;
  Attribute colour;      // from any start, in the colour scheme
  Attribute monochrome;  // from white on black (15)
};

class Presentations : public PresentationTest, public ::testing::WithParamInterface<LookCase> {};

// Starting the colour check from yellow on blue shows that the result does not depend on the
// previous attribute. The 0x07 results in monochrome show that a presentation can lower the
// intensity.
TEST_P(Presentations, GiveTheirAttributeInBothSchemes) {
  con.attr = pc_attr(YELLOW, BLUE);
  set_presentation(state.console, state.scheme, GetParam().p);
  EXPECT_EQ(con.attr, GetParam().colour);
  state.scheme.monochrome = true;
  con.attr = 0x0F;
  set_presentation(state.console, state.scheme, GetParam().p);
  EXPECT_EQ(con.attr, GetParam().monochrome);
}

INSTANTIATE_TEST_SUITE_P(Presentation, Presentations,
                         ::testing::Values(LookCase{Presentation::Emphasised, pc_attr(WHITE, CYAN), 0x0F},
                                           LookCase{Presentation::Plain, pc_attr(RED, CYAN), 0x07},
                                           LookCase{Presentation::Frame, pc_attr(BLACK, CYAN), 0x07},
                                           LookCase{Presentation::Field, pc_attr(RED, CYAN), 0x0F},
                                           LookCase{Presentation::Body, pc_attr(WHITE, CYAN), 0x07}));

// true gives the Emphasised look and false the Plain look, in both schemes, matching the
// Presentations table.
TEST_F(PresentationTest, SetEmphasisSwitchesBetweenEmphasisedAndPlain) {
  set_emphasis(state.console, state.scheme, true);
  EXPECT_EQ(con.attr, pc_attr(WHITE, CYAN));
  set_emphasis(state.console, state.scheme, false);
  EXPECT_EQ(con.attr, pc_attr(RED, CYAN));
  state.scheme.monochrome = true;
  con.attr = 0x07;
  set_emphasis(state.console, state.scheme, true);
  EXPECT_EQ(con.attr, 0x0F);
  set_emphasis(state.console, state.scheme, false);
  EXPECT_EQ(con.attr, 0x07);
}

// This is the same 45-cell span, columns 4 to 48, that ask_choice clears by default. The cells at
// columns 3 and 49 keep their '#'.
TEST_F(PresentationTest, ClearStatusRowBlanksColumns4To48) {
  fill_row(STATUS_ROW, '#');
  clear_status_row(state.console);
  EXPECT_EQ(screen_text(state, STATUS_ROW, 3, 49), "#" + std::string(45, ' ') + "#");
}

// '`' and '{' are the ASCII neighbours of 'a' and 'z', so these cases check both ends of the
// lowercase range. 130 and 0 also come back unchanged.
TEST(UpperKey, ChangesOnlyLowerCaseLetters) {
  EXPECT_EQ(upper_key('a'), 'A');
  EXPECT_EQ(upper_key('z'), 'Z');
  EXPECT_EQ(upper_key('A'), 'A');
  EXPECT_EQ(upper_key('`'), '`');
  EXPECT_EQ(upper_key('{'), '{');
  EXPECT_EQ(upper_key(130), 130);
  EXPECT_EQ(upper_key(0), 0);
}

}  // namespace
