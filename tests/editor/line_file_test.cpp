// The edit file on disk: the reading rules as byte-level fixtures with the
// bytes a save then writes, the backup rule, the existence test, and saves
// that fail at each step (through the faulty service, a full tmpfs and a
// file size limit) leaving the previous version under the file's name.
#include "editor/line_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "console/presentation.h"
#include "editor/line_list.h"
#include "host/fatal.h"
#include "host/file_service.h"
#include "support/fake_file_service.h"
#include "support/line_building.h"
#include "support/same_bytes.h"
#include "support/screen_reading.h"
#include "support/temp_folder.h"

namespace {

using Files = std::map<std::string, std::string>;
using Texts = std::vector<std::string>;

// A one-character string holding NEW_LINE_MARK. The load cases show that an empty file, or one
// whose first byte is Ctrl-Z, loads as a single line holding it and saves as that byte followed by
// CR LF.
const std::string MARK(1, static_cast<char>(NEW_LINE_MARK));

// A state on the scripted host whose files go through the faulty service
// over the real one, in a fresh temporary folder.
struct FileFixture {
  TempFolder folder;
  // Declared before `files`, which is built over it by reference. Members are constructed in
  // declaration order, so this order must stay.
  std::unique_ptr<FileService> real = make_posix_file_service();
  // Passes each call on to the real service. Tests arm a failing step with fail() and cap read
  // sizes with limit_reads().
  FaultyFileService files{*real};
  ScriptedHost host;
  ProgramState state;

  FileFixture() {
    attach_scripted(state, host);
    // From here on, the state's file calls go through the faulty service rather than straight to
    // the real one.
    state.services.files = &files;
    set_full_screen(state.console);
  }
  // Names as the name entry leaves them: 12 characters, blank-filled.
  void name(const std::string& file, const std::string& backup, bool created = false) {
    // The padding count is 12 minus the name's length, so names passed here are at most 12
    // characters. For example, "LOAD.MAM" (8) gets 4 blanks.
    state.naming.file_name = file + std::string(12 - file.size(), ' ');
    state.naming.backup_name = backup + std::string(12 - backup.size(), ' ');
    // Marks the file as created in this edit cycle. The save tests show that such a file gets no
    // backup, and that an old backup of its name is removed.
    state.naming.created_new = created;
  }
  // Writes the bytes as an existing LOAD.MAM with LOAD.BAK as its backup name, then reads it into
  // the state's line list.
  void load(const std::string& bytes) {
    put_file("LOAD.MAM", bytes);
    name("LOAD.MAM", "LOAD.BAK");
    load_lines(state);
  }
};

std::string repeat(const std::string& piece, int times) {
  std::string out;
  // A count of zero or less yields an empty string.
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Every byte but the line ends and Ctrl-Z, in records of 76 characters.
std::string all_byte_values() {
  std::string bytes;
  // Skipping three of the 256 values leaves 253 bytes.
  for (int b = 0; b < 256; ++b)
    if (b != 10 && b != 13 && b != 26) bytes += static_cast<char>(b);
  return bytes;
}

std::string every_byte_file() {
  const std::string bytes = all_byte_values();
  std::string file;
  // The 253 bytes are cut into records of 76, 76, 76 and 25 characters, since substr clamps the
  // last one. Each record is ended with CR LF.
  for (size_t at = 0; at < bytes.size(); at += 76) file += bytes.substr(at, 76) + "\r\n";
  return file;
}

Texts every_byte_lines() {
  const std::string bytes = all_byte_values();
  Texts lines;
  // The same cut without line ends: the texts the file must load as. Because the save is expected
  // to reproduce the file, the case is a byte-exact round trip.
  for (size_t at = 0; at < bytes.size(); at += 76) lines.push_back(bytes.substr(at, 76));
  return lines;
}

// The cases keep only the first 76 of these characters.
const std::string long_record = repeat("0123456789", 10);  // 100 characters

struct LoadCase {
  const char* name;
  std::string file;   // the bytes on disk
  Texts lines;        // the loaded lines, trailing blanks dropped
  std::string saved;  // the bytes a save of those lines writes
};

// Each case is loaded, then saved under another name. The cases show the following rules. An empty
// record is dropped, except one right after a record with MESSAGE in columns 3 to 9, in either
// letter case. Ctrl-Z ends the file. Records are cut to 76 characters and trailing blanks are
// trimmed. A file with no line left loads as the mark. A file without any CR splits on LF. Once a
// CR appears, LFs before it and bare LFs are characters, and the LF right after a CR belongs to
// that line end.
const LoadCase load_cases[] = {
    {"MESSAGE keeps the empty record after it", "1 MESSAGE\r\n\r\n0 STOP\r\n", {"1 MESSAGE", "", "0 STOP"},
     "1 MESSAGE\r\n\r\n0 STOP\r\n"},
    {"message in lower case too", "1 message\r\n\r\n0 STOP\r\n", {"1 message", "", "0 STOP"},
     "1 message\r\n\r\n0 STOP\r\n"},
    {"MESSAGE one column off does not", " 1 MESSAGE\r\n\r\n0 STOP\r\n", {" 1 MESSAGE", "0 STOP"},
     " 1 MESSAGE\r\n0 STOP\r\n"},
    {"MESSAGE in columns 3..9 of a longer word", "1 MESSAGES\r\n\r\nx\r\n", {"1 MESSAGES", "", "x"},
     "1 MESSAGES\r\n\r\nx\r\n"},
    {"two empty records after MESSAGE give one line", "1 MESSAGE\r\n\r\n\r\n0 STOP\r\n",
     {"1 MESSAGE", "", "0 STOP"}, "1 MESSAGE\r\n\r\n0 STOP\r\n"},
    {"empty records elsewhere dropped", "\r\na\r\n\r\n\r\nb\r\n\r\n", {"a", "b"}, "a\r\nb\r\n"},
    {"MESSAGE as the last record", "1 MESSAGE\r\n", {"1 MESSAGE"}, "1 MESSAGE\r\n"},
    {"Ctrl-Z ends the file inside a record", "abc\x1a" "def\r\nghi\r\n", {"abc"}, "abc\r\n"},
    {"Ctrl-Z after a line end", "abc\r\n\x1a\r\nxyz\r\n", {"abc"}, "abc\r\n"},
    {"Ctrl-Z first", "\x1a" "abc\r\n", {MARK}, MARK + "\r\n"},
    {"Ctrl-Z keeps a MESSAGE empty record from appearing", "1 MESSAGE\r\n\x1a", {"1 MESSAGE"}, "1 MESSAGE\r\n"},
    {"record of 100 characters", long_record + "\r\nnext\r\n", {long_record.substr(0, 76), "next"},
     long_record.substr(0, 76) + "\r\nnext\r\n"},
    {"record of 77 characters", long_record.substr(0, 77) + "\r\n", {long_record.substr(0, 76)},
     long_record.substr(0, 76) + "\r\n"},
    {"record of 5000 characters", repeat("x", 5000) + "\r\ny\r\n", {repeat("x", 76), "y"},
     repeat("x", 76) + "\r\ny\r\n"},
    {"empty file", "", {MARK}, MARK + "\r\n"},
    {"only line ends", "\r\n\r\n\r\n", {MARK}, MARK + "\r\n"},
    {"only carriage returns", "\r\r\r", {MARK}, MARK + "\r\n"},
    {"trailing blanks trimmed, leading kept", "abc      \r\n   x   \r\n", {"abc", "   x"}, "abc\r\n   x\r\n"},
    {"a record of blanks kept after MESSAGE saves empty", "1 MESSAGE\r\n      \r\n", {"1 MESSAGE", ""},
     "1 MESSAGE\r\n\r\n"},
    {"a record of blanks is not empty", "a\r\n      \r\nb\r\n", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
    {"a line of only the new-line mark", MARK + "\r\n", {MARK}, MARK + "\r\n"},
    {"no line end at all", "abc", {"abc"}, "abc\r\n"},
    {"last record without line end", "a\r\nb", {"a", "b"}, "a\r\nb\r\n"},
    {"Unix text file", "1 BEEP\n2 STOP\n", {"1 BEEP", "2 STOP"}, "1 BEEP\r\n2 STOP\r\n"},
    {"Unix text file without last LF", "a\nb", {"a", "b"}, "a\r\nb\r\n"},
    {"Unix text file with MESSAGE", "1 MESSAGE\n\n\n0 STOP\n", {"1 MESSAGE", "", "0 STOP"},
     "1 MESSAGE\r\n\r\n0 STOP\r\n"},
    {"Unix text file with a long line", repeat("y", 90) + "\nz\n", {repeat("y", 76), "z"},
     repeat("y", 76) + "\r\nz\r\n"},
    {"Unix text file with Ctrl-Z", "a\nb\x1a\nc\n", {"a", "b"}, "a\r\nb\r\n"},
    {"Unix text file of only LFs", "\n\n\n", {MARK}, MARK + "\r\n"},
    {"a bare LF is a character where CRs are", "a\nb\r\nc\n", {"a\nb", "c\n"}, "a\nb\r\nc\n\r\n"},
    {"LFs before the first CR are characters", "l1\nl2\nl3\r\nnext\r\n", {"l1\nl2\nl3", "next"},
     "l1\nl2\nl3\r\nnext\r\n"},
    {"a long stretch before the first CR is cut", repeat("ab\n", 50) + "\r\nz",
     {repeat("ab\n", 50).substr(0, 76), "z"}, repeat("ab\n", 50).substr(0, 76) + "\r\nz\r\n"},
    {"MESSAGE before the first CR counts from the file start", "1 MESSAGE\n\r\n\r\nx\r\n",
     {"1 MESSAGE\n", "", "x"}, "1 MESSAGE\n\r\n\r\nx\r\n"},
    {"empty Unix records before the first CR", "\n\n\r\nx\r\n", {"\n\n", "x"}, "\n\n\r\nx\r\n"},
    {"CR alone ends a record", "a\rb\r", {"a", "b"}, "a\r\nb\r\n"},
    {"CR CR LF is a record and an empty one", "a\r\r\nb", {"a", "b"}, "a\r\nb\r\n"},
    {"LF CR", "a\n\rb", {"a\n", "b"}, "a\n\r\nb\r\n"},
    {"LF LF after CR: the second is a character", "a\r\n\nb\r\n", {"a", "\nb"}, "a\r\n\nb\r\n"},
    {"NUL and every other byte value", every_byte_file(), every_byte_lines(), every_byte_file()},
};

// The parameter is the largest read the faulty service hands back.
class LoadLines : public ::testing::TestWithParam<size_t> {};

TEST_P(LoadLines, ReadsByTheRulesAndSavesTheExpectedBytes) {
  // Reads of one byte put every boundary between two blocks.
  for (const LoadCase& c : load_cases) {
    SCOPED_TRACE(c.name);
    FileFixture f;
    // Reads of 3 bytes also split CR LF pairs and the word MESSAGE across reads. SIZE_MAX puts no
    // cap on the read size.
    f.files.limit_reads(GetParam());
    // Set beforehand so that the check below shows load_lines clears it.
    f.state.slots.restore_slot_full = true;
    f.load(c.file);
    EXPECT_EQ(list_texts(f.state), c.lines);
    EXPECT_TRUE(line_list_consistent(f.state.lines));
    EXPECT_FALSE(f.state.slots.restore_slot_full);
    // Saved under a new name marked as created, so no backup is made and the file holds exactly
    // what save_lines writes.
    f.name("SAVED.MAM", "SAVED.BAK", true);
    ASSERT_EQ(save_lines(f.state), 0);
    EXPECT_EQ(file_bytes("SAVED.MAM"), c.saved);
  }
}

INSTANTIATE_TEST_SUITE_P(ReadSizes, LoadLines, ::testing::Values(size_t{1}, size_t{3}, SIZE_MAX));

TEST(LoadLinesLarge, ManyRecordsAcrossBlocksRoundTrip) {
  // 7-byte records after a 5-byte one put a CR LF across the 1 MiB blocks.
  const std::string file = "abc\r\n" + repeat("12345\r\n", 200000);
  FileFixture f;
  f.load(file);
  // One "abc" line plus 200000 records.
  EXPECT_EQ(line_count(f.state.lines), 200001u);
  int wrong = 0;
  // The loop starts at 1 to skip the "abc" line. Summing the mismatches keeps a failure to one
  // line of output instead of one per record.
  for (LineIndex line = 1; line < line_count(f.state.lines); ++line) wrong += line_text(f.state, line) != "12345";
  EXPECT_EQ(wrong, 0);
  // A save of an existing file: LOAD.BAK takes the loaded bytes, and LOAD.MAM the new ones, which
  // equal them.
  ASSERT_EQ(save_lines(f.state), 0);
  EXPECT_TRUE(same_bytes(file_bytes("LOAD.MAM"), file));
  EXPECT_TRUE(same_bytes(file_bytes("LOAD.BAK"), file));
}

TEST(LoadLinesLarge, LateFirstCarriageReturnAfterManyUnixLines) {
  // Two megabytes that look like a Unix text file until a CR at the end.
  const std::string stretch = repeat("line\n", 400000);
  FileFixture f;
  f.load(stretch + "\r\nlast\r\n");
  EXPECT_EQ(list_texts(f.state), (Texts{stretch.substr(0, 76), "last"}));
  EXPECT_EQ(line_count(f.state.lines), 2u);
}

TEST(LoadLines, ReplacesTheListOfAnEarlierCycle) {
  FileFixture f;
  // An earlier list, which the load must replace rather than add to.
  build_lines(f.state, {"old 1", "old 2", "old 3"});
  f.load("new\r\n");
  EXPECT_EQ(list_texts(f.state), (Texts{"new"}));
  EXPECT_EQ(line_count(f.state.lines), 1u);
}

TEST(LoadLines, FileNameWithTrailingBlanksReachesTheFile) {
  FileFixture f;
  put_file("AB.IMP", "5\r\n");
  f.name("AB.IMP", "AB.BAK");
  // Six characters plus six blanks.
  ASSERT_EQ(f.state.naming.file_name, "AB.IMP      ");
  load_lines(f.state);
  EXPECT_EQ(list_texts(f.state), (Texts{"5"}));
  // The first call the faulty service logged opened the name without its blanks.
  EXPECT_EQ(f.files.log().front(), "open_read AB.IMP");
}

// The step and which call of it fails, the code that failure gives (also the expected exit code),
// and a regular expression for the report, hence the escaped dot.
struct LoadFailure {
  const char* name;
  FileStep step;
  int occurrence;
  int code;
  const char* report;
};

const LoadFailure load_failures[] = {
    {"open", FileStep::OpenRead, 1, ERR_ACCESS_DENIED, "Runtime error 005 at load_lines\\."},
    {"read", FileStep::Read, 1, ERR_DISK_READ, "Runtime error 100 at load_lines\\."},
    {"second read", FileStep::Read, 2, ERR_DISK_READ, "Runtime error 100 at load_lines\\."},
    {"close", FileStep::CloseRead, 1, ERR_DISK_READ, "Runtime error 100 at load_lines\\."},
};

TEST(LoadLinesDeathTest, AReadFailureEndsTheProgram) {
  for (const LoadFailure& c : load_failures) {
    SCOPED_TRACE(c.name);
    FileFixture f;
    // The 16-byte file then needs four reads, so a second read exists for that row.
    f.files.limit_reads(4);
    f.files.fail(c.step, c.code, c.occurrence);
    put_file("LOAD.MAM", "1 BEEP\r\n2 STOP\r\n");
    f.name("LOAD.MAM", "LOAD.BAK");
    // EXPECT_EXIT runs the call in a child process, so the program's ending does not end the test
    // binary.
    EXPECT_EXIT(load_lines(f.state), ::testing::ExitedWithCode(c.code), c.report);
  }
}

TEST(LoadLinesDeathTest, AMissingFileEndsWithFileNotFound) {
  FileFixture f;
  // No file was put under this name, so the open finds nothing.
  f.name("GONE.MAM", "GONE.BAK");
  EXPECT_EXIT(load_lines(f.state), ::testing::ExitedWithCode(2), "Runtime error 002 at load_lines\\.");
}

// file_presence answers through its result and sets the code by reference.
TEST(FilePresence, ReadableMissingOrUnusable) {
  FileFixture f;
  put_file("HERE.IMP", "1\r\n");
  put_file("EMPTY.IMP", "");
  // A directory with a file's name, which the rows expect to be Unusable with access denied.
  ASSERT_EQ(mkdir("SUB.IMP", 0755), 0);
  struct Row {
    const char* name;
    FilePresence presence;
    int code;
  };
  const Row rows[] = {
      {"HERE.IMP", FilePresence::Readable, 0},
      {"HERE.IMP    ", FilePresence::Readable, 0},
      {"EMPTY.IMP", FilePresence::Readable, 0},
      {"GONE.IMP", FilePresence::Missing, ERR_FILE_NOT_FOUND},
      {"SUB.IMP", FilePresence::Unusable, ERR_ACCESS_DENIED},
      {"here.imp", FilePresence::Missing, ERR_FILE_NOT_FOUND},  // letter case is kept
  };
  for (const Row& row : rows) {
    // Starts at -1 so that a row expecting 0 proves the code was written.
    int code = -1;
    EXPECT_EQ(file_presence(*f.state.services.files, row.name, code), row.presence) << row.name;
    EXPECT_EQ(code, row.code) << row.name;
  }
}

TEST(FilePresence, AFailedCloseIsUnusable) {
  FileFixture f;
  put_file("HERE.IMP", "1\r\n");
  // Only the close fails: a file that opens but cannot be closed counts as Unusable, and the
  // close's code is passed out.
  f.files.fail(FileStep::CloseRead, ERR_DISK_READ);
  int code = 0;
  EXPECT_EQ(file_presence(*f.state.services.files, "HERE.IMP", code), FilePresence::Unusable);
  EXPECT_EQ(code, ERR_DISK_READ);
}

TEST(HostFileName, DropsTrailingBlanksOnly) {
  EXPECT_EQ(host_file_name("ABC.MAM     "), "ABC.MAM");
  EXPECT_EQ(host_file_name(" A B.IMP"), " A B.IMP");
  EXPECT_EQ(host_file_name("X.PZL"), "X.PZL");
  // A name of only blanks becomes empty.
  EXPECT_EQ(host_file_name("   "), "");
}

TEST(SaveLines, WritesTheMessageAndTheRecords) {
  FileFixture f;
  put_file("TEXT.MAM", "old\r\n");
  f.name("TEXT.MAM", "TEXT.BAK");
  build_lines(f.state, {"1 BEEP   ", "", "  2 STOP", MARK, repeat("z", 76)});
  // Taken before the save, to show the status message is drawn in the console's current attribute.
  const Attribute attr = f.state.console.attr;
  ASSERT_EQ(save_lines(f.state), 0);
  EXPECT_EQ(screen_text(f.state, STATUS_ROW, 4, 38), "Saving Changes...One moment please.");
  EXPECT_EQ(screen_attr(f.state, 4, STATUS_ROW), attr);
  // Trailing blanks are dropped and leading ones kept. The mark is written as its byte, and the
  // 76-character line stays whole.
  EXPECT_EQ(file_bytes("TEXT.MAM"), "1 BEEP\r\n\r\n  2 STOP\r\n" + MARK + "\r\n" + repeat("z", 76) + "\r\n");
  EXPECT_EQ(file_bytes("TEXT.BAK"), "old\r\n");
  // The save also trims the lines held in memory.
  EXPECT_EQ(list_texts(f.state), (Texts{"1 BEEP", "", "  2 STOP", MARK, repeat("z", 76)}));
}

TEST(SaveLines, BlanksInsideALineAreKept) {
  FileFixture f;
  f.name("GAP.IMP", "GAP.BAK", true);
  // The second line is 71 blanks, "c" and 3 blanks: 75 characters in all.
  build_lines(f.state, {"a" + std::string(74, ' ') + "b", " " + std::string(70, ' ') + "c   "});
  ASSERT_EQ(save_lines(f.state), 0);
  EXPECT_EQ(file_bytes("GAP.IMP"), "a" + std::string(74, ' ') + "b\r\n" + std::string(71, ' ') + "c\r\n");
}

TEST(SaveLines, TwoSavesLeaveTheFirstSaveAsBackup) {
  FileFixture f;
  put_file("TWO.MAM", "original\r\n");
  f.name("TWO.MAM", "TWO.BAK");
  build_lines(f.state, {"first save"});
  ASSERT_EQ(save_lines(f.state), 0);
  build_lines(f.state, {"second save"});
  ASSERT_EQ(save_lines(f.state), 0);
  // Each save backs up the version it replaces, so the original is gone after the second save.
  EXPECT_EQ(folder_files(), (Files{{"TWO.MAM", "second save\r\n"}, {"TWO.BAK", "first save\r\n"}}));
}

TEST(SaveLines, CreatedFileLeavesNoBackupAndRemovesAnOldOne) {
  FileFixture f;
  put_file("NEW.BAK", "someone's backup\r\n");
  f.name("NEW.IMP", "NEW.BAK", true);
  build_lines(f.state, {MARK});
  ASSERT_EQ(save_lines(f.state), 0);
  // The old NEW.BAK was removed, not refreshed.
  EXPECT_EQ(folder_files(), (Files{{"NEW.IMP", MARK + "\r\n"}}));
  // A second save of the created file still makes no backup.
  build_lines(f.state, {"2"});
  ASSERT_EQ(save_lines(f.state), 0);
  EXPECT_EQ(folder_files(), (Files{{"NEW.IMP", "2\r\n"}}));
}

TEST(SaveLines, FilesOfOneNameShareTheBackup) {
  FileFixture f;
  put_file("NAME.MAM", "macro\r\n");
  put_file("NAME.IMP", "import\r\n");
  f.name("NAME.MAM", "NAME.BAK");
  build_lines(f.state, {"macro 2"});
  ASSERT_EQ(save_lines(f.state), 0);
  EXPECT_EQ(file_bytes("NAME.BAK"), "macro\r\n");
  f.name("NAME.IMP", "NAME.BAK");
  build_lines(f.state, {"import 2"});
  ASSERT_EQ(save_lines(f.state), 0);
  // Both files share NAME.BAK, so the second save's backup overwrites the first's.
  EXPECT_EQ(folder_files(),
            (Files{{"NAME.MAM", "macro 2\r\n"}, {"NAME.IMP", "import 2\r\n"}, {"NAME.BAK", "import\r\n"}}));
}

mode_t permission_bits(const std::string& name) {
  struct stat info {};
  // A file that stat cannot reach shows as 0.
  if (stat(name.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

TEST(SaveLines, KeepsThePermissionBitsOfThePreviousVersion) {
  // 0600, 0640 and 0604 differ from what a 022 umask gives, so matching them shows the new file
  // takes the mode of the file it replaces.
  for (const mode_t bits : {mode_t{0600}, mode_t{0640}, mode_t{0666}, mode_t{0604}}) {
    SCOPED_TRACE(bits);
    FileFixture f;
    put_file("KEEP.MAM", "old\r\n");
    ASSERT_EQ(chmod("KEEP.MAM", bits), 0);
    f.name("KEEP.MAM", "KEEP.BAK");
    build_lines(f.state, {"new"});
    ASSERT_EQ(save_lines(f.state), 0);
    EXPECT_EQ(permission_bits("KEEP.MAM"), bits);
    // And again after a second save, from the first save's file.
    ASSERT_EQ(save_lines(f.state), 0);
    EXPECT_EQ(permission_bits("KEEP.MAM"), bits);
  }
}

TEST(SaveLines, CreatedFileGetsTheUsualDefaultBits) {
  FileFixture f;
  // With umask 022 the default for a new file is 0666 & ~022 = 0644. The mask is restored before
  // any ASSERT can return early and leave it changed.
  const mode_t mask = umask(022);
  f.name("FRESH.PZL", "FRESH.BAK", true);
  build_lines(f.state, {"x"});
  const int code = save_lines(f.state);
  umask(mask);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(permission_bits("FRESH.PZL"), mode_t{0644});
}

TEST(SaveLines, APreviousVersionGoneFromTheDiskIsNoFailure) {
  FileFixture f;
  // Not marked as created, yet LOST.MAM does not exist; the save still returns 0 and makes no
  // backup.
  f.name("LOST.MAM", "LOST.BAK");
  build_lines(f.state, {"still saved"});
  ASSERT_EQ(save_lines(f.state), 0);
  EXPECT_EQ(folder_files(), (Files{{"LOST.MAM", "still saved\r\n"}}));
}

TEST(SaveLines, ADirectoryOfTheFileNameFailsWithAccessDenied) {
  FileFixture f;
  ASSERT_EQ(mkdir("DIR.IMP", 0755), 0);
  f.name("DIR.IMP", "DIR.BAK", true);
  build_lines(f.state, {"x"});
  EXPECT_EQ(save_lines(f.state), ERR_ACCESS_DENIED);
  // folder_files shows the directory as "<dir>"; it is left as it was.
  EXPECT_EQ(folder_files(), (Files{{"DIR.IMP", "<dir>"}}));
}

// The disk before each failing save: the edit file, its old backup and, for
// a created file, possibly an earlier save of it.
struct SaveFailure {
  const char* name;
  bool created;        // the file was created in this edit cycle
  bool earlier_save;   // a created file saved once already
  FileStep step;
  int occurrence;      // which call of the step fails
  int code;
  // Compared through describe().
  Files disk_after;    // every file of the folder afterwards
};

// Three distinct contents, so the final disk shows which version survived.
const char* const OLD = "old version\r\n";
const char* const OLDER = "older backup\r\n";
const char* const FIRST = "first save\r\n";

// Each row's disk_after is the folder after the failed save. Where EDIT.MAM existed it still holds
// OLD or FIRST. No row leaves a partly written file under any name. The rows for the rename to the
// backup and the directory flush end without the older backup, while the created rows without an
// earlier save end with no EDIT.MAM.
const SaveFailure save_failures[] = {
    {"delete of the old backup", false, false, FileStep::Remove, 1, ERR_ACCESS_DENIED,
     {{"EDIT.MAM", OLD}, {"EDIT.BAK", OLDER}}},
    {"rename to the backup", false, false, FileStep::Rename, 1, ERR_ACCESS_DENIED, {{"EDIT.MAM", OLD}}},
    {"create", false, false, FileStep::Create, 1, ERR_DISK_WRITE,
     {{"EDIT.MAM", OLD}, {"EDIT.BAK", OLDER}}},
    {"first write", false, false, FileStep::Write, 1, ERR_DISK_WRITE,
     {{"EDIT.MAM", OLD}, {"EDIT.BAK", OLDER}}},
    {"second write", false, false, FileStep::Write, 2, ERR_DISK_WRITE,
     {{"EDIT.MAM", OLD}, {"EDIT.BAK", OLDER}}},
    {"close", false, false, FileStep::CloseWrite, 1, ERR_DISK_WRITE,
     {{"EDIT.MAM", OLD}, {"EDIT.BAK", OLDER}}},
    {"directory flush", false, false, FileStep::SyncDirectory, 1, ERR_DISK_WRITE, {{"EDIT.MAM", OLD}}},
    {"created: delete of the old backup", true, false, FileStep::Remove, 1, ERR_ACCESS_DENIED,
     {{"EDIT.BAK", OLDER}}},
    {"created: create", true, false, FileStep::Create, 1, ERR_ACCESS_DENIED, {}},
    {"created: write", true, false, FileStep::Write, 2, ERR_DISK_WRITE, {}},
    {"created: close", true, false, FileStep::CloseWrite, 1, ERR_DISK_WRITE, {}},
    {"created: rename into place", true, false, FileStep::Rename, 1, ERR_ACCESS_DENIED, {}},
    {"created: directory flush", true, false, FileStep::SyncDirectory, 1, ERR_DISK_WRITE, {}},
    {"created, saved before: write", true, true, FileStep::Write, 1, ERR_DISK_WRITE, {{"EDIT.MAM", FIRST}}},
    {"created, saved before: close", true, true, FileStep::CloseWrite, 1, ERR_DISK_WRITE,
     {{"EDIT.MAM", FIRST}}},
    {"created, saved before: rename into place", true, true, FileStep::Rename, 1, ERR_ACCESS_DENIED,
     {{"EDIT.MAM", FIRST}}},
};

// Each file's name, size and first bytes: short enough to read in a failure.
std::string describe(const Files& files) {
  std::string out;
  for (const auto& [name, bytes] : files)
    out += name + " (" + std::to_string(bytes.size()) + " bytes: " + bytes.substr(0, 16) + ") ";
  return out;
}

// Enough lines for several write blocks, so that a second write exists.
Texts many_lines() {
  Texts lines;
  // Each record is 7 + digits + 30 + 2 bytes. Over 40000 lines that is 1,560,000 + 188,890 =
  // 1,748,890 bytes.
  for (int i = 0; i < 40000; ++i) lines.push_back("1 LINE " + std::to_string(i) + std::string(30, '-'));
  return lines;
}

TEST(SaveLinesFailure, EachStepFailingLeavesThePreviousVersion) {
  const Texts lines = many_lines();
  for (const SaveFailure& c : save_failures) {
    SCOPED_TRACE(c.name);
    FileFixture f;
    if (!c.created) put_file("EDIT.MAM", OLD);
    // A created file never got OLD, so FIRST here stands for its earlier save.
    if (c.earlier_save) put_file("EDIT.MAM", FIRST);
    put_file("EDIT.BAK", OLDER);
    f.name("EDIT.MAM", "EDIT.BAK", c.created);
    build_lines(f.state, lines);
    // Armed only after the disk and the list are laid out.
    f.files.fail(c.step, c.code, c.occurrence);
    EXPECT_EQ(save_lines(f.state), c.code);
    // The call count shows the armed step was reached, so the row cannot pass by failing elsewhere
    // with the same code.
    EXPECT_GE(f.files.calls(c.step), c.occurrence) << "the failing step was reached";
    EXPECT_EQ(describe(folder_files()), describe(c.disk_after));
    EXPECT_TRUE(line_list_consistent(f.state.lines));
    // Compared with == so that a mismatch does not print 40000 lines.
    EXPECT_TRUE(list_texts(f.state) == lines) << "the text in memory changed";
    // The same save then succeeds.
    FaultyFileService sound(*f.real);
    f.state.services.files = &sound;
    ASSERT_EQ(save_lines(f.state), 0);
    std::string expected;
    for (const std::string& line : lines) expected += line + "\r\n";
    // The retry must write the full text, whatever the failed attempt left.
    EXPECT_TRUE(file_bytes("EDIT.MAM") == expected) << "the retried save wrote other bytes";
  }
}

TEST(SaveLinesFailure, ADirectoryFlushFailureOverAnEarlierSaveKeepsTheNewVersion) {
  // The earlier save of a created file has already been replaced whole by
  // the new one when the flush fails; the complete new version stays.
  FileFixture f;
  put_file("EDIT.IMP", FIRST);
  f.name("EDIT.IMP", "EDIT.BAK", true);
  build_lines(f.state, {"second"});
  f.files.fail(FileStep::SyncDirectory, ERR_DISK_WRITE);
  EXPECT_EQ(save_lines(f.state), ERR_DISK_WRITE);
  EXPECT_EQ(folder_files(), (Files{{"EDIT.IMP", "second\r\n"}}));
}

// Child runs: a test binary started again with RUDURO_SAVE_CHILD naming a
// check to run in the current directory, under a shell that sets it up.
std::string own_program() {
  char path[PATH_MAX] = {};
  // readlink does not end the path with a NUL, so only n bytes are used. A failure gives an empty
  // path.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

struct ChildRun {
  int status;
  std::string output;
};

ChildRun run_shell(const std::string& command) {
  ChildRun run{-1, ""};
  // Standard error is merged, so the output carries the child's whole report.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  const int status = pclose(pipe);
  // Stays -1 if popen fails or the child did not exit normally.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string child_command(const char* check, const char* test) {
  // The variable is set for the exec'd test binary, which replaces the shell and runs only the
  // test the filter names.
  return "RUDURO_SAVE_CHILD=" + std::string(check) + " exec '" + own_program() +
         "' --gtest_filter=" + test;
}

// A save too big for the disk, of an existing file and of a created one.
void check_failing_save(int expected_code) {
  FileFixture f;
  Texts lines;
  // 4000 records of 60 letters, cycling 'a' to 'z'. With CR LF each that is 4000 × 62 = 248,000
  // bytes.
  for (int i = 0; i < 4000; ++i) lines.push_back(std::string(60, 'a' + i % 26));
  put_file("FULL.MAM", OLD);
  f.name("FULL.MAM", "FULL.BAK");
  build_lines(f.state, lines);
  EXPECT_EQ(save_lines(f.state), expected_code);
  // FULL.BAK never existed, so a failed save of the existing file leaves only its old version.
  EXPECT_EQ(describe(folder_files()), describe(Files{{"FULL.MAM", OLD}}));
  EXPECT_TRUE(list_texts(f.state) == lines) << "the text in memory changed";

  // The same lines under a created name. The failure leaves nothing under FULL.IMP.
  f.name("FULL.IMP", "FULL.BAK", true);
  EXPECT_EQ(save_lines(f.state), expected_code);
  EXPECT_EQ(describe(folder_files()), describe(Files{{"FULL.MAM", OLD}}));
  // A small file still fits.
  build_lines(f.state, {"small"});
  EXPECT_EQ(save_lines(f.state), 0);
  EXPECT_EQ(describe(folder_files()), describe(Files{{"FULL.MAM", OLD}, {"FULL.IMP", "small\r\n"}}));
}

bool in_child(const char* check) {
  // Each test runs its check only in the child started for that check name.
  const char* mode = std::getenv("RUDURO_SAVE_CHILD");
  return mode != nullptr && std::string(mode) == check;
}

TEST(SaveOnRealDisk, FullDiskFailsWithWriteErrorAndKeepsThePreviousVersion) {
  if (in_child("full-disk")) {
    // The folder of the fixture lies on the small tmpfs mounted as TMPDIR.
    return check_failing_save(ERR_DISK_WRITE);
  }
  // Probes for an unprivileged user namespace with its own mounts, needed to mount a tmpfs without
  // root.
  if (run_shell("unshare -rm true").status != 0)
    GTEST_SKIP() << "unshare -rm is not permitted on this machine: no private tmpfs for a real full disk";
  TempFolder mount_point;
  // The 64 KiB tmpfs and TMPDIR exist only inside the namespace, where the child runs.
  const std::string script = "mount -t tmpfs -o size=64k tmpfs '" + mount_point.path().string() +
                             "' && TMPDIR='" + mount_point.path().string() + "' " +
                             child_command("full-disk", "SaveOnRealDisk.FullDisk*");
  const ChildRun run = run_shell("unshare -rm sh -c \"" + script + "\"");
  EXPECT_EQ(run.status, 0) << run.output;
  // A filter matching no test still exits 0, so the pass line proves the check really ran.
  EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(SaveOnRealDisk, FileSizeLimitFailsWithWriteErrorAndKeepsThePreviousVersion) {
  if (in_child("size-limit")) return check_failing_save(ERR_DISK_WRITE);
  // ulimit -f counts blocks of 512 or 1024 bytes: 64 of them is far below
  // the 244 kB of the big save and far above the small one.
  const ChildRun run = run_shell("sh -c \"ulimit -f 64 && " +
                                 child_command("size-limit", "SaveOnRealDisk.FileSizeLimit*") + "\"");
  // The child's status must be 0, and its output must show one passed test.
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

}  // namespace
