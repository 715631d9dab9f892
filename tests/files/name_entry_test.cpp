// The file name entry on the scripted host: which keys enter a name, how the
// name ends and takes its extension, the existence test, the create question
// and its answers, and keys typed ahead of the question that reads them.
#include "files/name_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "console/keys.h"
#include "console/presentation.h"
#include "editor/line_list.h"
#include "host/file_service.h"
#include "host/memory_files.h"
#include "support/line_building.h"
#include "support/screen_reading.h"

namespace {

using plain_key::ESC;

class NameEntry : public ::testing::Test {
 protected:
  // Every test starts on the ".MAM" kind with an empty in-memory file store.
  void SetUp() override {
    attach_scripted(state, host);
    state.kind.extension = ".MAM";
    state.services.files = &files;
  }
  // Runs the entry on the keys scripted so far; false when it wanted more.
  bool run() {
    // ScriptExhausted means the entry was still waiting for a key when the script ended.
    try {
      enter_file_name(state);
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }

  ScriptedHost host;
  ProgramState state;
  MemoryFiles files;
};

// The characters a name may hold, written out glyph by glyph.
bool expected_name_character(int c) {
  // Besides ASCII letters and digits, only these fifteen marks may stand in a name.
  static const std::string others = "!#$%&'()-^_{~@`";
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 'a' && c <= 'z') return true;
  if (c >= '0' && c <= '9') return true;
  return c > 0 && c < 128 && others.find(static_cast<char>(c)) != std::string::npos;
}

TEST_F(NameEntry, OnlyNameCharactersAreStoredAsTyped) {
  // Each code from 1 to 255 runs on its own fresh state and is followed by Esc so the entry
  // returns.
  for (int c = 1; c < 256; ++c) {
    // Ctrl-C stops the program; the editing and ending keys are tested apart.
    if (c == 3 || c == 8 || c == 13 || c == ESC || c == ' ' || c == '.') continue;
    ScriptedHost h;
    ProgramState s;
    attach_scripted(s, h);
    s.kind.extension = ".MAM";
    h.press(c);
    h.press(ESC);
    enter_file_name(s);
    ASSERT_TRUE(s.naming.name_escaped) << c;
    // A refused code leaves file_name at twelve blanks; an accepted one is stored as typed and
    // shown at column 34 of row 23.
    const bool stored = s.naming.file_name[0] == static_cast<char>(c);
    EXPECT_EQ(stored, expected_name_character(c)) << "code " << c;
    if (stored) {
      EXPECT_EQ(screen_char(s, 34, 23), c) << c;
    } else {
      EXPECT_EQ(s.naming.file_name, std::string(12, ' ')) << c;
    }
  }
}

TEST_F(NameEntry, PromptAndTypedCharactersWhereAndHowTheyShow) {
  host.type("Ab");
  // Two keys never end the name, so the entry is still waiting when the script runs out.
  EXPECT_FALSE(run());
  // The prompt starts at column 5 and the typed text follows it from column 34.
  EXPECT_EQ(screen_text(state, 23, 5, 35), "Enter NAME of desired File...Ab");
  EXPECT_EQ(screen_attr(state, 5, 23), pc_attr(WHITE, CYAN));
  EXPECT_EQ(screen_attr(state, 34, 23), pc_attr(RED, CYAN));
  // file_name is always twelve characters, padded with blanks, with letter case as typed.
  EXPECT_EQ(state.naming.file_name, "Ab          ");
}

TEST_F(NameEntry, EscapeLeavesNoExtensionAndKeepsTheListingName) {
  // listing_name and extension_mark are preset so the test can show that Esc leaves both alone.
  state.naming.listing_name = "OLD.MAM     ";
  state.naming.extension_mark = 4;
  host.type("AB");
  host.press(ESC);
  ASSERT_TRUE(run());
  EXPECT_TRUE(state.naming.name_escaped);
  EXPECT_FALSE(state.naming.found_existing);
  EXPECT_FALSE(state.naming.created_new);
  EXPECT_EQ(state.naming.file_name, "AB          ");
  EXPECT_EQ(state.naming.listing_name, "OLD.MAM     ");
  EXPECT_EQ(state.naming.extension_mark, 4);
  // Esc also leaves the line list empty and consumes every key.
  EXPECT_EQ(line_count(state.lines), 0u);
  EXPECT_EQ(host.keys_left(), 0u);
}

TEST_F(NameEntry, NothingTypedIgnoresEditingAndEndingKeys) {
  // Backspace, Enter, blank and full stop do nothing while no character is typed.
  host.type("\b\r .");
  EXPECT_FALSE(run());
  EXPECT_EQ(state.naming.file_name, std::string(12, ' '));
  EXPECT_EQ(screen_text(state, 23, 34, 41), std::string(8, ' '));
  // Enter ends the name X; the empty file store makes it new, and Y answers the create question.
  host.type("X\rY");
  ASSERT_TRUE(run());
  EXPECT_EQ(state.naming.file_name, "X.MAM       ");
}

TEST_F(NameEntry, BackspaceBlanksTheLastCharacterAndLeavesTheCursorThere) {
  host.type("A\b");
  EXPECT_FALSE(run());
  EXPECT_EQ(screen_char(state, 34, 23), ' ');
  EXPECT_EQ(where_x(state.console), 34);
  EXPECT_EQ(where_y(state.console), 23);
  EXPECT_EQ(state.naming.file_name, std::string(12, ' '));
}

TEST_F(NameEntry, HowTheNameEndsAndWhereTheExtensionGoes) {
  const struct {
    const char* keys;
    const char* extension;
    const char* file_name;
    int mark;
  } cases[] = {
      {"ABC\r", ".MAM", "ABC.MAM     ", 4},
      {"ABC ", ".MAM", "ABC.MAM     ", 4},
      {"AB.", ".MAM", "AB.MAM      ", 3},
      {"A\r", ".IMP", "A.IMP       ", 2},
      {"ABCDEFG\r", ".PZL", "ABCDEFG.PZL ", 8},
      {"ABCDEFGH", ".IMP", "ABCDEFGH.IMP", 9},
      {"AB\b\bCD\r", ".MAG", "CD.MAG      ", 3},
      {"ABC\b\r", ".MAS", "AB.MAS      ", 3},
      {"abc\r", ".PZL", "abc.PZL     ", 4},
      {"x-1_(a)\r", ".MAT", "x-1_(a).MAT ", 8},
      {"AB*?/:CD\r", ".MAQ", "ABCD.MAQ    ", 5},
  };
  for (const auto& c : cases) {
    ScriptedHost h;
    ProgramState s;
    attach_scripted(s, h);
    MemoryFiles f;
    s.services.files = &f;
    s.kind.extension = c.extension;
    h.type(c.keys);
    // The in-memory store is empty, so every name is new and needs this answer.
    h.press('Y');  // answers the create question
    enter_file_name(s);
    EXPECT_TRUE(s.naming.created_new) << c.keys;
    EXPECT_EQ(s.naming.file_name, c.file_name) << c.keys;
    EXPECT_EQ(s.naming.extension_mark, c.mark) << c.keys;
    EXPECT_EQ(s.naming.listing_name, c.file_name) << c.keys;
    // Row 7 shows the padded name after "Edit Filename= " from column 50.
    EXPECT_EQ(screen_text(s, 7, 50, 76), std::string("Edit Filename= ") + c.file_name) << c.keys;
    // No key is left over, so each case's keys and the answer were all read.
    EXPECT_EQ(h.keys_left(), 0u) << c.keys;
  }
}

TEST_F(NameEntry, EighthCharacterEndsTheNameAndEnterAnswersTheCreateQuestion) {
  state.kind.extension = ".IMP";
  // The eighth character already ends the name, so this Enter answers the create question.
  host.type("ABCDEFGH\r");
  ASSERT_TRUE(run());
  EXPECT_TRUE(state.naming.created_new);
  EXPECT_EQ(state.naming.file_name, "ABCDEFGH.IMP");
  EXPECT_EQ(state.naming.extension_mark, 9);
  EXPECT_EQ(line_count(state.lines), 0u) << "the name entry only reports; the program flow makes the list";
  EXPECT_TRUE(files.files.empty()) << "nothing is written before a save";
}

TEST_F(NameEntry, EighthCharacterOfAnExistingFileLeavesTheNextKeyForTheEditor) {
  state.kind.extension = ".IMP";
  // The file exists, so no create question is asked and the Enter stays queued for whatever reads
  // keys next.
  files.files["ABCDEFGH.IMP"] = "5\r\n";
  host.type("ABCDEFGH\r");
  ASSERT_TRUE(run());
  EXPECT_TRUE(state.naming.found_existing);
  EXPECT_FALSE(state.naming.created_new);
  EXPECT_EQ(state.naming.listing_name, "ABCDEFGH.IMP");
  EXPECT_EQ(line_count(state.lines), 0u);
  EXPECT_EQ(host.keys_left(), 1u);
}

TEST_F(NameEntry, ExistingFileIsFoundByItsNameWithoutTrailingBlanks) {
  // The store holds the name without trailing blanks, while file_name and listing_name keep their
  // twelve-character padding.
  files.files["DEMO.MAM"] = "1 STOP\r\n";
  host.type("DEMO\r");
  ASSERT_TRUE(run());
  EXPECT_TRUE(state.naming.found_existing);
  EXPECT_EQ(state.naming.file_name, "DEMO.MAM    ");
  EXPECT_EQ(state.naming.listing_name, "DEMO.MAM    ");
  EXPECT_EQ(screen_text(state, 7, 50, 76), "Edit Filename= DEMO.MAM    ");
  EXPECT_EQ(screen_attr(state, 50, 7), pc_attr(WHITE, CYAN));
  EXPECT_EQ(screen_attr(state, 65, 7), pc_attr(RED, CYAN));
  // Row 23 shows only the typed name and blanks.
  EXPECT_EQ(screen_text(state, 23, 34, 51), "DEMO              ") << "no create question";
}

TEST_F(NameEntry, LetterCaseIsKeptForTheFileSystem) {
  state.kind.extension = ".PZL";
  // The file is stored under the upper-case name, so the lower-case entry does not find it.
  files.files["ABC.PZL"] = "LINE\r\n";
  host.type("abc\r");
  host.press('Y');
  ASSERT_TRUE(run());
  EXPECT_FALSE(state.naming.found_existing) << "abc.PZL is not ABC.PZL";
  EXPECT_TRUE(state.naming.created_new);
  EXPECT_EQ(state.naming.file_name, "abc.PZL     ");
  EXPECT_EQ(screen_text(state, 7, 65, 71), "abc.PZL");
}

TEST_F(NameEntry, ExtendedKeysEnterTheLetterOfTheirSecondCode) {
  for (int code = scan::F1; code <= scan::F5; ++code) host.press_extended(code);  // dropped
  host.press_extended(scan::HOME);                                                 // scan code 71: G
  host.press_extended(scan::F6);                                                   // 64: @
  host.press_extended(scan::F10);                                                  // 68: D
  host.press_extended(scan::RIGHT);                                                // 77: M
  host.press('\r');
  host.press('Y');
  ASSERT_TRUE(run());
  // Each accepted extended key added the character of its scan code, in order.
  EXPECT_EQ(state.naming.file_name, "G@DM.MAM    ");
}

TEST_F(NameEntry, CreateQuestionBlinksItsYAndReadsOnlyEnterNOrY) {
  host.type("AB\r");
  // None of x, q, 1 or Esc answers the question; all are consumed while the Y blinks.
  host.type("xq1");
  host.press(ESC);
  EXPECT_FALSE(run());
  // The script ran out while the Y blinked, so column 48 may show either.
  EXPECT_EQ(screen_text(state, 23, 34, 47), "Create File?.(");
  EXPECT_EQ(screen_text(state, 23, 49, 51), "/N)");
  // The blinking Y's cell is white on cyan in either phase.
  EXPECT_EQ(screen_attr(state, 48, 23), pc_attr(WHITE, CYAN));
  EXPECT_EQ(host.keys_left(), 0u);
  EXPECT_FALSE(state.naming.created_new);
  EXPECT_FALSE(state.naming.name_escaped) << "ESC is no answer here";

  ScriptedHost h;
  ProgramState s;
  attach_scripted(s, h);
  s.kind.extension = ".MAM";
  s.services.files = &files;
  // The same unanswering keys followed by a lower-case y do answer the question.
  h.type("AB\rxq1");
  h.press(ESC);
  h.press('y');
  enter_file_name(s);
  EXPECT_TRUE(s.naming.created_new);
  EXPECT_EQ(h.keys_left(), 0u);
}

TEST_F(NameEntry, KeysTypedDuringTheNotFoundPauseAnswerTheQuestion) {
  host.type("AB\r");
  host.press('Y', 500);  // typed while "File NOT Found..." stands
  ASSERT_TRUE(run());
  EXPECT_TRUE(state.naming.created_new);
  // The key waits until the first look at the keyboard: 1000 ms pause, one blink.
  EXPECT_EQ(host.clock(), 1600);
  // The answer shows at column 48, in the Y's place.
  EXPECT_EQ(screen_char(state, 48, 23), 'Y');
}

TEST_F(NameEntry, CreateQuestionLooksAtTheKeyboardOncePerBlink) {
  host.type("AB\r");
  host.press('Y', 2000);  // arrives during the second blink
  ASSERT_TRUE(run());
  // With one blink taking 600 ms after the 1000 ms pause, the keyboard is read at 1600 and 2200,
  // so a key arriving at 2000 is taken at 2200.
  EXPECT_EQ(host.clock(), 2200);
  EXPECT_EQ(screen_char(state, 48, 23), 'Y');
}

TEST_F(NameEntry, EnterAnswersLikeY) {
  // The second Enter answers the create question.
  host.type("AB\r\r");
  ASSERT_TRUE(run());
  EXPECT_TRUE(state.naming.created_new);
  EXPECT_EQ(state.naming.file_name, "AB.MAM      ");
}

TEST_F(NameEntry, NoToCreateStartsOverWithTheOldNameStillOnRowSeven) {
  host.type("AB\rN");
  EXPECT_FALSE(run());
  // The clearing took the prompt's last full stop too; the new prompt put it back.
  EXPECT_EQ(screen_text(state, 23, 34, 51), std::string(18, ' '));
  EXPECT_EQ(screen_text(state, 23, 5, 33), "Enter NAME of desired File...");
  EXPECT_EQ(screen_text(state, 7, 65, 76), "AB.MAM      ");
  // N blanks file_name again and starts over, while row 7 still shows AB.MAM from the first
  // attempt.
  EXPECT_EQ(state.naming.file_name, std::string(12, ' '));
  EXPECT_FALSE(state.naming.created_new);
}

TEST_F(NameEntry, SecondAttemptAfterNoNamesTheFile) {
  // N starts over, CD is typed and ended by Enter, and Y creates it.
  host.type("AB\rNCD\rY");
  ASSERT_TRUE(run());
  EXPECT_TRUE(state.naming.created_new);
  EXPECT_EQ(state.naming.file_name, "CD.MAM      ");
  // The two-letter name puts the full stop at position 3.
  EXPECT_EQ(state.naming.extension_mark, 3);
  EXPECT_EQ(screen_text(state, 7, 65, 76), "CD.MAM      ");
  EXPECT_EQ(line_count(state.lines), 0u);
}

// A name that is there but cannot be read (a folder here) is never offered
// for creation: the buzz and the message until a key, which only dismisses it.
TEST_F(NameEntry, AnUnreadableNameGivesTheMessageNotTheCreateQuestion) {
  // A name in folders is present in the store but cannot be read as a file.
  files.folders.insert("SUB.MAM");
  host.type("SUB\r");
  host.set_idle_limit(4600);  // stops once the message is typed out
  EXPECT_FALSE(run());
  EXPECT_EQ(screen_text(state, 24, 4, 48), " SORRY!...Can NOT READ..Error 005..Press Key.");
  EXPECT_EQ(screen_text(state, 23, 34, 51).find("Create"), std::string::npos);
  bool bell = false;
  // A tone of -1 Hz marks the buzz; any one recorded tone of that kind counts.
  for (const ToneEvent& t : host.tones()) bell = bell || t.hz == -1;
  EXPECT_TRUE(bell) << "the error buzz";
  EXPECT_FALSE(state.naming.created_new);
}

TEST_F(NameEntry, AnExtendedKeyDismissesTheMessageWholeAndTheEntryGoesOn) {
  files.folders.insert("SUB.MAM");
  host.type("SUB\r");
  host.press_extended(72);  // Up: its scan code is an 'H'
  host.type("CD\rY");
  // The extended key only dismisses the message; its scan code's letter is not entered, so CD
  // names the file.
  ASSERT_TRUE(run());
  EXPECT_TRUE(state.naming.created_new);
  EXPECT_EQ(state.naming.file_name, "CD.MAM      ");
  // The message row is cleared from column 4 through column 48.
  EXPECT_EQ(screen_text(state, 24, 4, 48), std::string(45, ' '));
  EXPECT_EQ(screen_text(state, 7, 65, 76), "CD.MAM      ");
}

TEST_F(NameEntry, MonochromeShowsRowSevenInTwoIntensities) {
  state.scheme.monochrome = true;
  // In monochrome, row 7's label is low (7) while the name, the prompt, the typed text and the
  // blinking Y are high (15).
  state.console.attr = 15;
  host.type("AB\rY");
  ASSERT_TRUE(run());
  EXPECT_EQ(screen_attr(state, 5, 23), 15);
  EXPECT_EQ(screen_attr(state, 34, 23), 15);
  EXPECT_EQ(screen_attr(state, 50, 7), 7);
  EXPECT_EQ(screen_attr(state, 65, 7), 15);
  EXPECT_EQ(screen_attr(state, 48, 23), 15);
}

// The real file system: a folder whose name ends in the extension is listed
// by the directory screen, but it is no file: its name is reported as one
// that cannot be read, and never offered for creation.
class NameEntryOnDisk : public ::testing::Test {
 protected:
  // Each test runs in its own new folder made current, so relative names reach the real file
  // system there.
  void SetUp() override {
    char pattern[] = "/tmp/ruduro-name-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    attach_scripted(state, host);
    state.kind.extension = ".MAM";
    state.services.files = service.get();
  }
  void TearDown() override {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }

  std::filesystem::path folder;
  std::filesystem::path previous;
  // Declared before state, so it is destroyed after the state that points to it.
  std::unique_ptr<FileService> service = make_posix_file_service();
  ScriptedHost host;
  ProgramState state;
};

TEST_F(NameEntryOnDisk, AFileIsFoundAndAFolderIsReportedUnreadable) {
  std::ofstream("REAL.MAM") << "1 STOP\r\n";
  ASSERT_EQ(mkdir("SUB.MAM", 0755), 0);

  host.type("REAL\r");
  // The real file is found, and the entry returns.
  enter_file_name(state);
  EXPECT_TRUE(state.naming.found_existing);

  // The X only dismisses the message; the entry starts over and waits until the script runs out.
  host.type("SUB\rX");
  EXPECT_THROW(enter_file_name(state), ScriptExhausted);
  // Row 7 still names the folder, though it could not be read.
  EXPECT_EQ(screen_text(state, 7, 65, 76), "SUB.MAM     ");
  EXPECT_EQ(screen_text(state, 24, 4, 48), std::string(45, ' ')) << "the message went with the key";
  EXPECT_EQ(screen_text(state, 23, 5, 33), "Enter NAME of desired File...") << "the entry goes on";
  // found_existing, true after the first entry, is false after this attempt on the folder.
  EXPECT_FALSE(state.naming.found_existing);
  EXPECT_FALSE(state.naming.created_new);
}

}  // namespace
