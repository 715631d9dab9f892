// The program flow on the scripted host with an in-memory file service: the
// colour question and monitor test, prompts read one code at a time, the
// escaped cycle, loading and creating, the help tab around the save question,
// saving, a failed save, the syntax-error round trip, a file named in
// advance (found, created, declined), and whole runs from the colour
// question, or the colour answer given in advance, to the exit screen.
#include "app/program_flow.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/screens.h"
#include "console/keys.h"
#include "console/presentation.h"
#include "editor/line_list.h"
#include "editor/view.h"
#include "host/memory_files.h"
#include "support/line_building.h"
#include "support/screen_reading.h"

namespace {

using plain_key::ESC;
// The byte that fills all eleven help-tab cells of row 23 whenever the tab is hidden; the tests
// compare the cells with eleven copies of it.
constexpr uint8_t DOUBLE_H = 205;

// Each test scripts keys on the host, then runs part of the flow until it returns or asks for a
// key the script does not have, which throws ScriptExhausted and leaves the screen as it stood at
// that wait.
class Flow : public ::testing::Test {
 protected:
  void SetUp() override {
    attach_scripted(state, host);
    // Set after attaching, so every load, create and save in these tests goes to the in-memory
    // files that the tests inspect.
    state.services.files = &files;
  }
  // The state start-up leaves: colour scheme, the empty frame, emphasised.
  void start_cycles(bool monochrome = false) {
    state.scheme.monochrome = monochrome;
    // The colour attribute here is the emphasised one that the tests later expect at the cursor
    // cell; monochrome uses 15 instead.
    state.console.attr = monochrome ? 15 : pc_attr(WHITE, CYAN);
    // The frame shows this name until a file is named, and a cycle that ends without continuing
    // puts it back.
    state.naming.file_name = "Undefined";
    draw_editor_frame(state);
  }
  // Runs one cycle on the keys scripted; false when it wanted more keys.
  bool cycle_until_script_ends() {
    // A cycle that completes returns whether another cycle should follow; that value is dropped
    // here, and only whether the script ran dry is reported.
    try {
      run_edit_cycle(state);
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
  // Keys up to the editor on a new Import file named T.
  void create_import_file() { host.type("IT\rY"); }

  // Row 23, columns 35 to 45: the tab's two border cells around " F1=Help ". Note that screen_text
  // takes the row first, while screen_attr and screen_char take the column first.
  std::string help_tab_cells() const { return screen_text(state, 23, 35, 45); }

  ScriptedHost host;
  ProgramState state;
  // Holds files by name and counts creates; fail_create, fail_write and folders make a create, a
  // write or a read fail.
  MemoryFiles files;
};

// --- the colour question and the monitor test -------------------------------

TEST_F(Flow, ColourQuestionIgnoresEveryOtherKeyAndEchoesNothing) {
  // None of these answers the question: a digit, Enter, a blank, an x, Escape, and below, extended
  // keys whose scan codes match Y and N.
  host.type("a1\r x");
  host.press(ESC);
  host.press_extended(21);  // the Y key's scan code, as an extended key
  host.press_extended(49);  // the N key's
  EXPECT_THROW(run_program(state), ScriptExhausted);
  // Every key was read and refused, so the question was still waiting when the script ran out.
  EXPECT_EQ(host.keys_left(), 0u);
  const std::string question = "Are you using a COLOR Monitor..(Y/N)?";
  for (int row = 1; row <= 25; ++row) {
    std::string expected(80, ' ');
    // Index 19 of the row is column 20, so the question spans columns 20 to 56 of row 12.
    if (row == 12) expected.replace(19, question.size(), question);
    EXPECT_EQ(screen_text(state, row), expected) << row;
  }
  EXPECT_EQ(screen_attr(state, 20, 12), 15);
}

TEST_F(Flow, ColourAnswersAndTheMonitorTest) {
  const struct {
    char key;
    bool monochrome;
  } answers[] = {{'y', false}, {'Y', false}, {'n', true}, {'N', true}};
  for (const auto& a : answers) {
    ScriptedHost h;
    ProgramState s;
    attach_scripted(s, h);
    // The flag starts opposite to the expected answer, so the check proves that the key set it.
    s.scheme.monochrome = !a.monochrome;
    h.press(a.key);
    EXPECT_THROW(run_program(s), ScriptExhausted) << a.key;
    EXPECT_EQ(s.scheme.monochrome, a.monochrome) << a.key;
    if (a.monochrome) {
      EXPECT_EQ(screen_text(s, 18, 18, 58), "Adjust your monitor for BRIGHT and LIGHT!") << a.key;
      EXPECT_EQ(screen_attr(s, 18, 18), 15);
      // The message starts at column 18, and "LIGHT" begins 35 characters in, at columns 53 to 57;
      // only those cells use attribute 7.
      for (int col = 53; col <= 57; ++col) EXPECT_EQ(screen_attr(s, col, 18), 7) << col;
      EXPECT_EQ(screen_attr(s, 58, 18), 15);
      EXPECT_EQ(screen_text(s, 20, 33, 43), "PRESS Key..") << a.key;
    } else {
      // A colour answer skips the monitor test and goes straight to the title screen.
      EXPECT_EQ(screen_char(s, 1, 1), 201) << "title screen: " << a.key;
      EXPECT_EQ(screen_attr(s, 1, 1), pc_attr(RED, CYAN)) << a.key;
    }
  }
}

TEST_F(Flow, MonitorTestKeyLeadsToTheTitle) {
  // n answers monochrome, and k ends the monitor test, so the title then shows with the monochrome
  // attribute.
  host.type("nk");
  EXPECT_THROW(run_program(state), ScriptExhausted);
  EXPECT_EQ(screen_char(state, 1, 1), 201);
  EXPECT_EQ(screen_attr(state, 1, 1), 15);
  // By the time the title shows, the run has set base_delay to 500.
  EXPECT_EQ(state.scheme.base_delay, 500);
}

// --- prompts ------------------------------------------------------------------

TEST_F(Flow, ExtendedKeyAtAPromptIsReadAsTwoCodes) {
  const struct {
    std::vector<int> scans;  // extended keys answering the kind and level prompts
    const char* extension;
  } cases[] = {
      {{77, 77}, ".MAM"},  // Right: M, Right: M
      {{80}, ".PZL"},      // Down: P
  };
  for (const auto& c : cases) {
    ScriptedHost h;
    ProgramState s;
    attach_scripted(s, h);
    s.naming.file_name = "Undefined";
    s.kind.extension = ".IMP";
    // At a prompt, an extended key arrives as two codes and the prompt takes the second as a
    // character, so scan 77 reads as 'M' and 80 as 'P'. Puzzle asks no level, so it needs only one
    // key.
    for (int scan : c.scans) h.press_extended(scan);
    h.press(ESC);  // leaves the name entry
    h.press('N');  // no new file
    // The cycle returns false because N answers the new-file question.
    EXPECT_FALSE(run_edit_cycle(s)) << c.extension;
    EXPECT_EQ(h.keys_left(), 0u) << c.extension;
    // The kind and level stay chosen even though the name entry was escaped.
    EXPECT_EQ(s.kind.extension, c.extension);
  }
}

TEST_F(Flow, LevelPromptOnlyForMacro) {
  start_cycles();
  // The m chooses Macro, and the g is taken by the level prompt that only Macro asks.
  host.type("mg");
  host.press(ESC);
  host.type("y");
  // y answers the new-file question, so the cycle asks for another.
  EXPECT_TRUE(run_edit_cycle(state));
  EXPECT_EQ(state.kind.extension, ".MAG");
  EXPECT_EQ(state.kind.file_kind, FileKind::Macro);

  // Import asks no level, so the Escape that follows goes straight to the name entry.
  host.type("i");
  host.press(ESC);
  host.type("n");
  EXPECT_FALSE(run_edit_cycle(state));
  EXPECT_EQ(state.kind.extension, ".IMP");
  // No key is left, so no level key was read for Import.
  EXPECT_EQ(host.keys_left(), 0u);
}

// --- the escaped cycle --------------------------------------------------------

TEST_F(Flow, EscapedNameEntryShowsTheEmptyFrameAndAsksForANewFile) {
  start_cycles();
  // A name typed in part and then escaped is dropped: the title keeps Undefined and nothing is
  // created.
  host.type("IAB");
  host.press(ESC);
  host.type("Y");
  EXPECT_TRUE(run_edit_cycle(state));
  EXPECT_EQ(state.naming.file_name, "Undefined");
  // Columns 50 to 76: the label and the name blank-padded to twelve.
  EXPECT_EQ(screen_text(state, 1, 50, 76), "Edit Filename= Undefined   ");
  for (int row = 3; row <= 22; ++row) EXPECT_EQ(screen_text(state, row, 2, 78), std::string(77, ' ')) << row;
  EXPECT_EQ(screen_char(state, 1, 23), 198);
  EXPECT_EQ(help_tab_cells(), std::string(11, static_cast<char>(DOUBLE_H))) << "no help tab without a file";
  EXPECT_EQ(screen_text(state, 24, 4, 48), std::string(45, ' '));
  EXPECT_EQ(line_count(state.lines), 0u);
  // After the cycle the window is the whole screen again, rows 1 to 25.
  EXPECT_EQ(state.console.win_x1, 1);
  EXPECT_EQ(state.console.win_y2, 25);
  EXPECT_TRUE(files.files.empty());
}

// --- editing a file -----------------------------------------------------------

TEST_F(Flow, ExistingFileIsLoadedAndShownWithTheHelpTab) {
  // Lines in the stored file end in CR LF.
  files.files["DEMO.IMP"] = "1\r\n2 two\r\n";
  start_cycles();
  host.type("IDEMO\r");
  EXPECT_FALSE(cycle_until_script_ends());
  EXPECT_EQ(line_count(state.lines), 2u);
  EXPECT_EQ(screen_text(state, 1, 65, 76), "DEMO.IMP    ");
  // Each line is drawn with its text followed by blanks.
  EXPECT_EQ(screen_text(state, 3, 2, 4), "1  ");
  EXPECT_EQ(screen_text(state, 4, 2, 8), "2 two  ");
  // The notice on row 14 while reading is cleared once the text shows.
  EXPECT_EQ(screen_text(state, 14, 33, 47), std::string(15, ' ')) << "the reading notice is gone";
  // The backup name is the base name with .BAK, padded to twelve.
  EXPECT_EQ(state.naming.backup_name, "DEMO.BAK    ");
  // The status divider with its tab.
  EXPECT_EQ(screen_text(state, 23, 34, 46), "\xCD\xB9 F1=Help \xCC\xCD");
  // The tab's borders are black on cyan, and its text, columns 36 to 44, is red on cyan.
  EXPECT_EQ(screen_attr(state, 35, 23), pc_attr(BLACK, CYAN));
  EXPECT_EQ(screen_attr(state, 36, 23), pc_attr(RED, CYAN));
  EXPECT_EQ(screen_attr(state, 44, 23), pc_attr(RED, CYAN));
  EXPECT_EQ(screen_attr(state, 45, 23), pc_attr(BLACK, CYAN));
  // The cursor cell, column 1 of the first line, emphasised.
  EXPECT_EQ(screen_attr(state, 2, 3), pc_attr(WHITE, CYAN));
  EXPECT_EQ(screen_attr(state, 3, 3), pc_attr(RED, CYAN));
  // On the wait for an editor key, the window is the edit area.
  EXPECT_EQ(state.console.win_x1, EDIT_X1);
  EXPECT_EQ(state.console.win_y1, EDIT_Y1);
}

TEST_F(Flow, HelpTabIsHiddenFromTheSaveQuestion) {
  start_cycles();
  create_import_file();
  host.type("5");
  host.press(ESC);
  host.set_idle_limit(3000);  // stops while the question stands typed out
  EXPECT_FALSE(cycle_until_script_ends());
  // With the tab hidden, its cells fall back to the divider byte, black on cyan.
  EXPECT_EQ(help_tab_cells(), std::string(11, static_cast<char>(DOUBLE_H)));
  EXPECT_EQ(screen_attr(state, 40, 23), pc_attr(BLACK, CYAN));
  EXPECT_EQ(screen_text(state, 24, 5, 24), "SAVE changes?..(Y/N)");
  EXPECT_EQ(screen_attr(state, 2, 3), pc_attr(RED, CYAN)) << "the cursor cell is drawn plain";
}

TEST_F(Flow, ContinuingRestoresTheHelpTabAndPutsTheCursorInColumnOne) {
  start_cycles();
  create_import_file();
  host.type("5\r6");  // two lines; the cursor ends on the second
  host.press(ESC);
  host.type("YY");  // save, continue
  EXPECT_FALSE(cycle_until_script_ends());
  // Each line is saved followed by CR LF.
  EXPECT_EQ(files.files["T.IMP"], "5\r\n6\r\n");
  EXPECT_EQ(help_tab_cells(), "\xB9 F1=Help \xCC");
  EXPECT_EQ(screen_attr(state, 35, 23), pc_attr(BLACK, CYAN));
  EXPECT_EQ(screen_attr(state, 36, 23), pc_attr(RED, CYAN));
  EXPECT_EQ(screen_attr(state, 45, 23), pc_attr(BLACK, CYAN));
  // The cursor keeps its row, but its column goes back to 1.
  EXPECT_EQ(state.view.cursor_row, 2);
  EXPECT_EQ(state.view.cursor_col, 1);
  EXPECT_EQ(screen_text(state, 4, 2, 3), "6 ");
  // Column 2 of row 4 is the cursor cell on the second line, and it is emphasised again.
  EXPECT_EQ(screen_attr(state, 2, 4), pc_attr(WHITE, CYAN));
  EXPECT_EQ(screen_text(state, 24, 4, 48), std::string(45, ' '));
}

TEST_F(Flow, NoSaveAndNoContinueWriteNothing) {
  start_cycles();
  create_import_file();
  host.type("5");
  host.press(ESC);
  // The three answers are: no save, no continue, and no new file.
  host.type("NNN");
  EXPECT_FALSE(run_edit_cycle(state));
  EXPECT_TRUE(files.files.empty());
  // Not even an empty file was created.
  EXPECT_EQ(files.creates, 0);
  EXPECT_EQ(state.naming.file_name, "Undefined");
  EXPECT_EQ(screen_text(state, 1, 65, 76), "Undefined   ");
  // The restored name is drawn in plain red on cyan.
  EXPECT_EQ(screen_attr(state, 65, 1), pc_attr(RED, CYAN));
  for (int row = 3; row <= 22; ++row) EXPECT_EQ(screen_text(state, row, 2, 78), std::string(77, ' ')) << row;
  EXPECT_EQ(line_count(state.lines), 0u) << "the list is released";
}

TEST_F(Flow, SavingTwiceInOneCycle) {
  files.files["DATA.IMP"] = "1\r\n";
  start_cycles();
  host.type("IDATA\r");
  // The loaded line "1" is overwritten, so the first save writes "2".
  host.type("2");  // overwrites column 1
  host.press(ESC);
  host.type("YY");  // save, continue
  host.type("3");
  host.press(ESC);
  host.type("YNN");
  EXPECT_FALSE(run_edit_cycle(state));
  // After two saves the backup holds the bytes of the first save, so the loaded "1" is no longer
  // kept in either file.
  EXPECT_EQ(files.files["DATA.IMP"], "3\r\n");
  EXPECT_EQ(files.files["DATA.BAK"], "2\r\n") << "the backup holds the first save";
}

// --- a failed save --------------------------------------------------------------

TEST_F(Flow, FailedSaveSaysSoWithItsCode) {
  // The code is shown with three digits, zero-padded: 5 appears as "Error 005".
  files.fail_create = 5;
  start_cycles();
  create_import_file();
  host.type("5");
  host.press(ESC);
  host.type("Y");
  host.set_idle_limit(4600);  // stops once the message is typed out
  EXPECT_FALSE(cycle_until_script_ends());
  EXPECT_EQ(screen_text(state, 24, 4, 48), " SORRY!...SAVE FAILED..Error 005..Press Key. ");
  bool bell = false;
  bool low_tone = false;
  // The message sounds a tone with hz -1, which the test treats as the bell, and a 300 Hz tone;
  // the speaker is off again afterwards.
  for (const ToneEvent& t : host.tones()) {
    bell = bell || t.hz == -1;
    low_tone = low_tone || t.hz == 300;
  }
  EXPECT_TRUE(bell);
  EXPECT_TRUE(low_tone);
  EXPECT_FALSE(host.speaker_on());
}

TEST_F(Flow, CreatedFileStartsAsOneMarkedLineUnderTheCursor) {
  start_cycles();
  create_import_file();
  EXPECT_FALSE(cycle_until_script_ends());
  ASSERT_EQ(line_count(state.lines), 1u);
  // A new file starts as one line that holds only NEW_LINE_MARK.
  EXPECT_EQ(line_text(state, 0), std::string(1, static_cast<char>(NEW_LINE_MARK)));
  EXPECT_EQ(state.view.current_line, 0u);
  EXPECT_EQ(state.view.top_line, 0u);
  // Top, bottom and current line all sit on that single line.
  EXPECT_EQ(state.view.bottom_line, 0u);
  EXPECT_EQ(screen_char(state, 2, 3), NEW_LINE_MARK);
  EXPECT_TRUE(files.files.empty()) << "nothing is written before a save";
}

TEST_F(Flow, AfterAFailedSaveTheTextStaysAndCanBeSavedAgain) {
  // Here the create succeeds and the write fails, with code 101.
  files.fail_write = 101;
  start_cycles();
  create_import_file();
  host.type("5");
  host.press(ESC);
  host.type("Y");           // save: fails
  host.press_extended(scan::F1);  // a key, both of its codes, ends the message
  host.type("Y");           // continue editing
  EXPECT_FALSE(cycle_until_script_ends());
  // The failed save leaves the line list as typed.
  EXPECT_EQ(line_text(state, 0), "5");
  EXPECT_EQ(screen_text(state, 3, 2, 3), "5 ");
  // Continuing after the message brings the tab back.
  EXPECT_EQ(help_tab_cells(), "\xB9 F1=Help \xCC");
  EXPECT_EQ(host.keys_left(), 0u);
}

TEST_F(Flow, FailedSaveThenSuccessfulSaveInOneCycle) {
  // Only one failure is wanted here, so the second save writes T.IMP.
  files.fail_create = 5;
  start_cycles();
  create_import_file();
  host.type("5");
  host.press(ESC);
  host.type("Y");  // save: fails
  host.type("k");  // ends the message
  host.type("Y");  // continue
  host.press(ESC);
  host.type("Y");  // save: succeeds
  host.type("NN");
  EXPECT_FALSE(run_edit_cycle(state));
  EXPECT_EQ(host.keys_left(), 0u);
  EXPECT_EQ(files.files["T.IMP"], "5\r\n");
  // The earlier failure message does not stay on the status row.
  EXPECT_EQ(screen_text(state, 24, 4, 48), std::string(45, ' '));
}

// --- the syntax-error round trip ----------------------------------------------

TEST_F(Flow, AnyKeyButEscapeAtTheErrorPromptReturnsToTheBadLine) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += (i == 25 ? "x" : std::to_string(i)) + "\r\n";
  files.files["BAD.IMP"] = text;
  start_cycles();
  host.type("IBAD\r");
  host.press(ESC);
  host.type("k");  // back to the editor
  EXPECT_FALSE(cycle_until_script_ends());
  EXPECT_EQ(line_number(state, state.view.current_line), 25);
  EXPECT_EQ(state.view.cursor_col, 1);
  // The window was realigned on the bad line: its neighbours show around it.
  EXPECT_TRUE(view_consistent(state));
  // The bad line is on neither the first nor the last of the twenty window rows, so both of its
  // neighbours are on screen.
  ASSERT_GT(state.view.cursor_row, 1);
  ASSERT_LT(state.view.cursor_row, 20);
  // EDIT_Y1 is the screen row of window row 1.
  const int row = EDIT_Y1 + state.view.cursor_row - 1;
  EXPECT_EQ(screen_text(state, row - 1, 2, 4), "24 ");
  EXPECT_EQ(screen_char(state, 2, row), 'x');
  EXPECT_EQ(screen_text(state, row + 1, 2, 4), "26 ");
  EXPECT_EQ(screen_attr(state, 2, row), pc_attr(WHITE, CYAN));
  EXPECT_EQ(help_tab_cells(), "\xB9 F1=Help \xCC") << "the tab stays through the warning";
  // Returning to the editor saves nothing, so no backup is made.
  EXPECT_TRUE(files.files.count("BAD.BAK") == 0);
}

TEST_F(Flow, EscapeAtTheErrorPromptAllowsSavingTheError) {
  start_cycles();
  create_import_file();
  host.press(ESC);  // the new line's mark fails the check
  host.press(ESC);  // leave with the error
  // The answers are: save, no continue, and no new file.
  host.type("YNN");
  EXPECT_FALSE(run_edit_cycle(state));
  // The mark is saved as its own byte, followed by CR LF.
  EXPECT_EQ(files.files["T.IMP"], "\x10\r\n");
}

TEST_F(Flow, FixingTheBadLineLeadsToTheSaveQuestion) {
  start_cycles();
  create_import_file();
  host.press(ESC);
  // The 5 overwrites the mark, so the next Escape passes the check.
  host.type("k5");  // back to line 1, fix it
  host.press(ESC);
  host.type("YNN");
  EXPECT_FALSE(run_edit_cycle(state));
  EXPECT_EQ(files.files["T.IMP"], "5\r\n");
}

// --- a file named in advance ---------------------------------------------------

TEST_F(Flow, GivenNameTakesItsKindFromTheExtensionAndLoadsTheFile) {
  const struct {
    const char* name;
    FileKind kind;
    const char* extension;
    const char* backup;
  } cases[] = {
      {"DEMO.MAM", FileKind::Macro, ".MAM", "DEMO.BAK    "},  {"a.mag", FileKind::Macro, ".MAG", "a.BAK       "},
      {"ABCDEFGH.mAs", FileKind::Macro, ".MAS", "ABCDEFGH.BAK"}, {"-1.Imp", FileKind::Import, ".IMP", "-1.BAK      "},
      {"q.pzl", FileKind::Puzzle, ".PZL", "q.BAK       "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHost h;
    ProgramState s;
    MemoryFiles f;
    attach_scripted(s, h);
    s.services.files = &f;
    s.naming.file_name = "Undefined";
    // Each case uses its own host, state and files, drawn as start-up draws them.
    draw_editor_frame(s);
    f.files[c.name] = "1\r\n2 two\r\n";
    EXPECT_THROW(run_given_file_cycle(s, c.name), ScriptExhausted);  // the editor waits for a key
    EXPECT_EQ(s.kind.file_kind, c.kind);
    EXPECT_EQ(s.kind.extension, c.extension);
    EXPECT_TRUE(s.naming.found_existing);
    EXPECT_FALSE(s.naming.created_new);
    std::string padded = c.name;
    padded.resize(12, ' ');
    EXPECT_EQ(s.naming.file_name, padded);
    EXPECT_EQ(s.naming.listing_name, padded);
    EXPECT_EQ(s.naming.backup_name, c.backup);
    EXPECT_EQ(screen_text(s, 1, 50, 76), "Edit Filename= " + padded);
    EXPECT_EQ(line_count(s.lines), 2u);
    EXPECT_EQ(screen_text(s, 4, 2, 8), "2 two  ");
    EXPECT_EQ(screen_text(s, 23, 36, 44), " F1=Help ");
    // A name with a known kind skips the kind prompt.
    EXPECT_EQ(screen_text(s, 24, 4, 48), std::string(45, ' ')) << "no kind prompt";
    EXPECT_EQ(s.console.win_y1, EDIT_Y1) << "in the editor";
  }
}

TEST_F(Flow, GivenMissingFileAsksToCreateItOnTheStatusRow) {
  start_cycles();
  EXPECT_THROW(run_given_file_cycle(state, "NEW.IMP"), ScriptExhausted);
  // The question waits on the status row, in white on cyan.
  EXPECT_EQ(screen_text(state, 24, 4, 21), "Create File?.(Y/N)");
  EXPECT_EQ(screen_attr(state, 4, 24), pc_attr(WHITE, CYAN));
  EXPECT_EQ(screen_text(state, 1, 50, 76), "Edit Filename= NEW.IMP     ");
  EXPECT_EQ(screen_char(state, 1, 23), 198) << "the frame, not the directory screen";
  EXPECT_EQ(state.kind.extension, ".IMP");
  EXPECT_FALSE(state.naming.found_existing);
  // Neither flag is set while the question waits.
  EXPECT_FALSE(state.naming.created_new);
}

TEST_F(Flow, GivenMissingFileCreatedIsEditedAndSavedUnderItsName) {
  start_cycles();
  // Both Y and Enter accept the create. The state carries on from one loop pass to the next, and
  // the files are cleared each time.
  for (const char* answer : {"Y", "\r"}) {
    SCOPED_TRACE(answer);
    files.files.clear();
    host.type(answer);
    host.type("5");
    host.press(ESC);
    host.type("YNN");  // save, no continue, no new file
    EXPECT_FALSE(run_given_file_cycle(state, "new.imp"));
    EXPECT_EQ(host.keys_left(), 0u);
    EXPECT_TRUE(state.naming.created_new);
    EXPECT_EQ(state.naming.listing_name, "new.imp     ");
    // The file is saved under the given name in its given case, and no backup is written because
    // the file was created new.
    EXPECT_EQ(files.files, (std::map<std::string, std::string>{{"new.imp", "5\r\n"}}));
    EXPECT_EQ(line_count(state.lines), 0u) << "released";
  }
}

TEST_F(Flow, DecliningToCreateAGivenFileLeadsToTheNameEntryOfItsKind) {
  start_cycles();
  host.type("N");
  EXPECT_THROW(run_given_file_cycle(state, "NEW.PZL"), ScriptExhausted);
  // N opens the directory screen for the given name's kind.
  EXPECT_EQ(screen_text(state, 4, 30, 48), "EDIT File Selection");
  EXPECT_EQ(screen_text(state, 7, 23, 29), ":\\*.PZL");
  EXPECT_EQ(screen_text(state, 23, 5, 33), "Enter NAME of desired File...");
}

// A given name that is there but cannot be read is never offered for
// creation: the message, and a key leads to the name entry as N would.
TEST_F(Flow, AGivenNameThatCannotBeReadIsReportedThenTheNameEntryFollows) {
  // A folder at the name makes the read fail.
  files.folders.insert("SUB.PZL");
  start_cycles();
  // Any key ends the message, as in the next test.
  host.type("x");
  EXPECT_THROW(run_given_file_cycle(state, "SUB.PZL"), ScriptExhausted);
  EXPECT_EQ(screen_text(state, 23, 5, 33), "Enter NAME of desired File...");
  EXPECT_FALSE(state.naming.created_new);
  EXPECT_EQ(files.creates, 0);
}

TEST_F(Flow, AGivenNameThatCannotBeReadSaysSo) {
  files.folders.insert("SUB.PZL");
  start_cycles();
  host.set_idle_limit(4600);  // stops once the message is typed out
  EXPECT_THROW(run_given_file_cycle(state, "SUB.PZL"), ScriptExhausted);
  // The read failure shows the same 005 code, and no create question follows.
  EXPECT_EQ(screen_text(state, 24, 4, 48), " SORRY!...Can NOT READ..Error 005..Press Key.");
  EXPECT_EQ(screen_text(state, 24, 4, 21).find("Create"), std::string::npos);
}

TEST_F(Flow, AfterDecliningTheNameEntryGoesOnAsUsual) {
  files.files["OLD.PZL"] = "LINE\r\n";
  start_cycles();
  // N declines the create, then OLD and Enter go to the name entry.
  host.type("NOLD\r");  // no NEW.PZL; OLD typed at the name entry
  host.press(ESC);
  host.type("NNN");  // no save, no continue, no new file
  EXPECT_FALSE(run_given_file_cycle(state, "NEW.PZL"));
  EXPECT_EQ(host.keys_left(), 0u);
  EXPECT_TRUE(state.naming.found_existing);
  EXPECT_EQ(state.naming.listing_name, "OLD.PZL     ");
  // Declining creates nothing under the given name.
  EXPECT_EQ(files.files.count("NEW.PZL"), 0u);
}

TEST_F(Flow, GivenNameOfNoKindFallsBackToTheKindPrompt) {
  start_cycles();
  host.type("I");
  host.press(ESC);
  host.type("N");
  // .TXT matches no kind, so the kind prompt comes first, as in a usual cycle.
  EXPECT_FALSE(run_given_file_cycle(state, "X.TXT"));
  EXPECT_EQ(host.keys_left(), 0u);
  EXPECT_EQ(state.kind.extension, ".IMP");
  // The escaped name entry is recorded in name_escaped.
  EXPECT_TRUE(state.naming.name_escaped);
}

// --- whole runs ---------------------------------------------------------------

TEST_F(Flow, WholeRunInColour) {
  // The whole run ends with the copy slot blank and home_end_toggle set, whatever they held
  // before.
  state.slots.copy_slot.fill('c');
  state.slots.copy_slot_full = true;
  state.slots.home_end_toggle = false;
  host.type("Yk ");  // colour, title, procedures
  create_import_file();
  host.type("5");
  host.press(ESC);
  host.type("YNY");  // save, no continue, a new file
  host.type("P");
  host.press(ESC);
  host.type("N");  // no new file
  // The run returns normally once N answers the last new-file question.
  run_program(state);
  EXPECT_EQ(host.keys_left(), 0u);
  EXPECT_FALSE(state.scheme.monochrome);
  EXPECT_EQ(files.files["T.IMP"], "5\r\n");
  EXPECT_EQ(files.files.size(), 1u);
  EXPECT_EQ(state.slots.copy_slot[0], ' ');
  EXPECT_FALSE(state.slots.copy_slot_full);
  EXPECT_TRUE(state.slots.home_end_toggle);
  // On the exit screen, row 10 holds the title line from column 18.
  EXPECT_EQ(screen_text(state, 10, 18, 63), "Ru-Duro Language Sensitive Editor; Ver. 1.4.0 ");
  EXPECT_EQ(screen_attr(state, 18, 10), pc_attr(CYAN, BLACK));
  // The run leaves the cursor at column 1 of row 24.
  EXPECT_EQ(where_x(state.console), 1);
  EXPECT_EQ(where_y(state.console), 24);
  EXPECT_EQ(line_count(state.lines), 0u);
}

TEST_F(Flow, ColourAnswerGivenInAdvanceSkipsTheQuestion) {
  const std::string question = "Are you using a COLOR Monitor..(Y/N)?";
  for (const bool colour : {true, false}) {
    SCOPED_TRACE(colour);
    ScriptedHost h;
    ProgramState s;
    attach_scripted(s, h);
    // The flag starts opposite to the answer, so the run must set it from the request.
    s.scheme.monochrome = colour;
    // The request's first field is the colour answer, and the empty name means no file is given.
    EXPECT_THROW(run_program(s, StartRequest{colour, ""}), ScriptExhausted);
    EXPECT_EQ(s.scheme.monochrome, !colour);
    // The question is never drawn on row 12.
    EXPECT_EQ(screen_text(s, 12).find(question), std::string::npos);
    if (colour) {
      EXPECT_EQ(screen_char(s, 1, 1), 201) << "the title screen waits";
    } else {
      EXPECT_EQ(screen_text(s, 18, 18, 58), "Adjust your monitor for BRIGHT and LIGHT!") << "the monitor test waits";
    }
  }
}

TEST_F(Flow, WholeRunOnAGivenFileThenTheUsualCycle) {
  // The colour answer comes from the request, so the first key is for the title.
  host.type("k ");  // title, procedures: the colour answer was given
  host.type("Y5");  // create NEW.IMP, type over the mark
  host.press(ESC);
  host.type("YNY");  // save, no continue, a new file: the kind prompt
  host.type("P");
  host.press(ESC);
  host.type("N");
  // The given file is edited first, and the later cycle runs through the kind prompt as usual.
  run_program(state, StartRequest{true, "NEW.IMP"});
  EXPECT_EQ(host.keys_left(), 0u);
  EXPECT_FALSE(state.scheme.monochrome);
  EXPECT_EQ(files.files, (std::map<std::string, std::string>{{"NEW.IMP", "5\r\n"}}));
  // The extension comes from the later cycle's Puzzle choice.
  EXPECT_EQ(state.kind.extension, ".PZL");
  EXPECT_EQ(screen_text(state, 10, 18, 63), "Ru-Duro Language Sensitive Editor; Ver. 1.4.0 ");
}

TEST_F(Flow, WholeRunInMonochrome) {
  // The answers are: n, a key for the monitor test, a key for the title, and a blank for the
  // procedures.
  host.type("nkk ");  // monochrome, monitor test, title, procedures
  host.type("M");
  host.press_extended(31);  // the S key's scan code: refused, then asked again
  // A lower-case s is accepted as the level, giving .MAS.
  host.type("s");
  host.press(ESC);
  host.type("n");
  run_program(state);
  EXPECT_EQ(host.keys_left(), 0u);
  EXPECT_TRUE(state.scheme.monochrome);
  EXPECT_EQ(state.kind.extension, ".MAS");
  // In monochrome the exit screen's title row is drawn with attribute 15 as well.
  EXPECT_EQ(screen_attr(state, 18, 10), 15);
  EXPECT_EQ(screen_attr(state, 1, 1), 15);
}

}  // namespace
