// The command-line check: files written byte by byte into a temporary
// folder, with the exact report lines, summary and exit status expected.
// Every table runs with reads of one byte, three bytes and whole blocks, so
// each record end, CR LF pair and Ctrl-Z also falls on a read boundary.
#include "app/check_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/fatal.h"
#include "host/file_service.h"
#include "support/fake_file_service.h"
#include "support/temp_folder.h"

namespace {

using Lines = std::vector<std::string>;

// A one-character string holding the new-line mark, so a table can build a record that still holds
// it in column 1, as a line the user made but never typed over does.
const std::string MARK(1, static_cast<char>(NEW_LINE_MARK));

// Joins times copies of piece, and zero times gives an empty string. It builds long records and
// files, such as a 77-character record whose last character the reader cuts away.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The real service under the faulty one, in a fresh folder.
struct CheckFixture {
  // Each fixture has its own temporary folder, so the files of one case do not meet those of
  // another.
  TempFolder folder;
  std::unique_ptr<FileService> real = make_posix_file_service();
  // The checker reads through this service. It passes each call on to the real one unless a case
  // limits the size of each read or makes a step fail.
  FaultyFileService files{*real};
  // Stdout takes one FILE:LINE:COLUMN: reason line for each invalid line.
  std::ostringstream out;
  // Stderr takes the problems of single files and, as its last line, the summary.
  std::ostringstream err;
  // Stays -1 until run stores the status that check_files returns.
  int status = -1;

  // An empty kind leaves the checker to take each file's kind from its extension. A given kind
  // applies to every name, as with --kind.
  void run(const std::vector<std::string>& names, std::optional<FileKind> kind = std::nullopt) {
    status = check_files(files, CheckRequest{kind, names}, out, err);
  }
  Lines reports() const { return split(out.str()); }
  Lines messages() const { return split(err.str()); }

  // getline drops each new-line and adds no empty element after a final one. Empty output
  // therefore gives an empty list, which is what a case expecting no report compares against.
  static Lines split(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// One file and its exact output. An empty kind means the extension decides, and an empty reports
// list also means status CHECK_ALL_VALID is expected.
struct ReportCase {
  const char* name;
  std::string file;   // its name
  std::string bytes;  // what it holds
  std::optional<FileKind> kind;
  Lines reports;  // stdout, in order
};

// Every reason the rules give, each at the line and column where it stands.
const ReportCase reason_cases[] = {
    {"Macro reasons", "R.MAM",
     "1 #x\r\n1 #100\r\n" + MARK + "\r\n" + MARK + "x\r\n   \r\n1  BEEP\r\n1 MESSAGES\r\n1 BEPE\r\nx BEEP\r\n"
     "12 BEEP\r\n 1 BEEP\r\n1 #99.5\r\n",
     std::nullopt,
     {"R.MAM:1:4: not a number", "R.MAM:2:4: value out of range -99 to 99",
      "R.MAM:3:1: new-line mark left in an empty line", "R.MAM:4:1: new-line mark left in column 1",
      "R.MAM:5:1: empty line", "R.MAM:6:3: command word or '#' expected in column 3",
      "R.MAM:7:3: command word longer than 7 characters", "R.MAM:8:3: unknown command word 'BEPE'",
      "R.MAM:9:1: delay digit expected in column 1", "R.MAM:10:2: blank expected in column 2",
      "R.MAM:11:1: delay digit expected in column 1", "R.MAM:12:4: value out of range -99 to 99"}},
    {"Import reasons", "R.IMP", "  5\r\n123456789\r\na5\r\n5+\r\n5.\r\n 1234567.8\r\n+5\r\n5;x\r\n\x01\r\n", std::nullopt,
     {"R.IMP:1:2: value expected in column 1 or 2", "R.IMP:2:1: value longer than 8 characters",
      "R.IMP:3:1: 'a' not allowed in a value", "R.IMP:4:2: '+' not allowed in a value",
      "R.IMP:5:2: digit expected after '.'", "R.IMP:6:2: value longer than 8 characters",
      "R.IMP:7:1: '+' not allowed in column 1", "R.IMP:8:2: a blank must follow the value",
      "R.IMP:9:1: '\\x01' not allowed in a value"}},
    {"Puzzle reasons", "R.PZL", "#LINE\r\n#100\r\n LINE\r\nLINE,x\r\nPARA#3 \r\nABCDEFGHIJ\r\nline \r\n#5\r\n",
     std::nullopt,
     {"R.PZL:1:2: not a number", "R.PZL:2:2: value out of range -99 to 99",
      "R.PZL:3:1: function type or '#' expected in column 1", "R.PZL:4:5: a blank must follow the function type",
      "R.PZL:5:1: unknown function type 'PARA#3'", "R.PZL:6:1: unknown function type 'ABCDEFGHI...'"}},
};

// Which records the numbers count, and what the walk examines.
const ReportCase walk_cases[] = {
    {"valid file reports nothing", "V.MAM", "1 BEEP\r\n0 #-99\r\n9 ON-KEY\r\n", std::nullopt, {}},
    {"several errors, the walk goes on", "E.MAM", "1 BEPE\r\n1 BEEP\r\n2 BOOP\r\n3 WAIT\r\n4 #100\r\n",
     std::nullopt, {"E.MAM:1:3: unknown command word 'BEPE'", "E.MAM:3:3: unknown command word 'BOOP'",
                    "E.MAM:5:4: value out of range -99 to 99"}},
    {"dropped empty records still count", "D.MAM", "\r\n\r\n1 BEEP\r\n\r\n\r\n1 BEPE\r\n\r\n", std::nullopt,
     {"D.MAM:6:3: unknown command word 'BEPE'"}},
    {"Unix text file", "U.MAM", "1 BEEP\n\n1 BEPE\n1 WAIT\n2 WAT\n", std::nullopt,
     {"U.MAM:3:3: unknown command word 'BEPE'", "U.MAM:5:3: unknown command word 'WAT'"}},
    {"Unix text file without its last LF", "U.MAM", "1 BEEP\n1 BEPE", std::nullopt,
     {"U.MAM:2:3: unknown command word 'BEPE'"}},
    {"CR alone ends a record", "C.MAM", "1 BEEP\r1 BEPE\r", std::nullopt, {"C.MAM:2:3: unknown command word 'BEPE'"}},
    {"CR CR LF is a record and an empty one", "C.MAM", "1 BEEP\r\r\n1 BEPE", std::nullopt,
     {"C.MAM:3:3: unknown command word 'BEPE'"}},
    {"LFs before the first CR are characters", "L.MAM", "1 BEPE\n2 BEPE\n1 BEEP\r\n1 BOOP\r\n", std::nullopt,
     {"L.MAM:1:3: unknown command word 'BEPE'", "L.MAM:2:3: unknown command word 'BOOP'"}},
    {"a bare LF where CRs are belongs to the line", "L.IMP", "5\n\r\n", std::nullopt,
     {"L.IMP:1:2: a blank must follow the value"}},
    {"Ctrl-Z ends the file", "Z.MAM", "1 BEEP\r\n1 BEPE\x1a" "1 BOOP\r\n2 BOOP\r\n", std::nullopt,
     {"Z.MAM:2:3: unknown command word 'BEPE'"}},
    {"a record is cut to 76 columns; a value run to the end needs no blank", "W.IMP",
     " 12345678" + repeat("9", 67) + "a\r\n" + repeat(" ", 76) + "7\r\n", std::nullopt, {"W.IMP:2:1: empty line"}},
    {"MESSAGE: the next line is text, even empty", "M.MAM", "1 MESSAGE\r\n\r\n1 BEPE\r\n1 message\r\nHello\r\nHello\r\n",
     std::nullopt, {"M.MAM:3:3: unknown command word 'BEPE'", "M.MAM:6:1: delay digit expected in column 1"}},
    {"MESSAGE as message text has no effect", "M.MAM", "1 MESSAGE\r\n1 MESSAGE\r\nHello\r\n", std::nullopt,
     {"M.MAM:3:1: delay digit expected in column 1"}},
    {"an empty record after MESSAGE in a longer word is kept and judged", "M.MAM", "1 MESSAGES\r\n\r\n1 BEEP\r\n",
     std::nullopt, {"M.MAM:1:3: command word longer than 7 characters", "M.MAM:2:1: empty line"}},
    {"MESSAGE in columns 3 to 9 keeps an empty record in every kind", "M.IMP", "5 MESSAGE\r\n\r\n\r\n5\r\n",
     std::nullopt, {"M.IMP:2:1: empty line"}},
    {"MESSAGE as the last line", "M.MAM", "1 BEEP\r\n1 MESSAGE\r\n", std::nullopt, {}},
    {"nothing after STOP is examined", "S.MAM", "1 BEPE\r\n1 STOP\r\n1 BEPE\r\n\r\n  \r\n", std::nullopt,
     {"S.MAM:1:3: unknown command word 'BEPE'"}},
    {"STOP inside message text has no effect", "S.MAM", "1 MESSAGE\r\n1 STOP\r\n1 BEPE\r\n", std::nullopt,
     {"S.MAM:3:3: unknown command word 'BEPE'"}},
    {"a lone new-line mark left in the file", "N.PZL", "LINE \r\n" + MARK + "\r\n", std::nullopt,
     {"N.PZL:2:1: new-line mark left in an empty line"}},
};

// A file that yields no line is one line holding the new-line mark.
const ReportCase empty_cases[] = {
    {"empty Macro file", "E.MAM", "", std::nullopt, {"E.MAM:1:1: new-line mark left in an empty line"}},
    {"empty Import file", "E.IMP", "", std::nullopt, {"E.IMP:1:1: new-line mark left in an empty line"}},
    {"empty Puzzle file", "E.PZL", "", std::nullopt, {"E.PZL:1:1: new-line mark left in an empty line"}},
    {"only line ends", "E.MAM", "\r\n\r\n\r\n", std::nullopt, {"E.MAM:1:1: new-line mark left in an empty line"}},
    {"only Unix line ends", "E.MAM", "\n\n", std::nullopt, {"E.MAM:1:1: new-line mark left in an empty line"}},
    {"Ctrl-Z first", "E.MAM", "\x1a" "1 BEPE\r\n", std::nullopt, {"E.MAM:1:1: new-line mark left in an empty line"}},
};

// The kind from the extension in any letter case, or from --kind. "5" is an
// Import value, no Macro line and no Puzzle line.
const ReportCase kind_cases[] = {
    {".MAM", "K.MAM", "5\r\n", std::nullopt, {"K.MAM:1:3: command word or '#' expected in column 3"}},
    {".mag", "k.mag", "5\r\n", std::nullopt, {"k.mag:1:3: command word or '#' expected in column 3"}},
    {".Maq", "k.Maq", "5\r\n", std::nullopt, {"k.Maq:1:3: command word or '#' expected in column 3"}},
    {".MAT", "K.MAT", "5\r\n", std::nullopt, {"K.MAT:1:3: command word or '#' expected in column 3"}},
    {".mas", "k.mas", "5\r\n", std::nullopt, {"k.mas:1:3: command word or '#' expected in column 3"}},
    {".IMP", "K.IMP", "5\r\n", std::nullopt, {}},
    {".imp", "k.imp", "5\r\n", std::nullopt, {}},
    {".PZL", "K.PZL", "5\r\n", std::nullopt, {"K.PZL:1:1: function type or '#' expected in column 1"}},
    {".pZl", "k.pZl", "5\r\n", std::nullopt, {"k.pZl:1:1: function type or '#' expected in column 1"}},
    {"--kind macro over .IMP", "K.IMP", "5\r\n", FileKind::Macro,
     {"K.IMP:1:3: command word or '#' expected in column 3"}},
    {"--kind import over .MAM", "K.MAM", "5\r\n", FileKind::Import, {}},
    {"--kind puzzle for a name without extension", "notes", "5\r\n", FileKind::Puzzle,
     {"notes:1:1: function type or '#' expected in column 1"}},
    {"--kind for an unknown extension", "k.txt", "5\r\n", FileKind::Import, {}},
};

// The parameter is the largest read the faulty service allows.
class Reports : public ::testing::TestWithParam<size_t> {
 protected:
  // Each case gets a new fixture with its own folder and streams. The expected status is derived
  // from the reports: any expected report means CHECK_INVALID_LINES.
  void check_table(const ReportCase* begin, const ReportCase* end) {
    for (const ReportCase* c = begin; c != end; ++c) {
      SCOPED_TRACE(c->name);
      CheckFixture f;
      // The limit is set before the file is written and checked, so every read of the case obeys
      // it.
      f.files.limit_reads(GetParam());
      put_file(c->file, c->bytes);
      f.run({c->file}, c->kind);
      EXPECT_EQ(f.reports(), c->reports);
      EXPECT_EQ(f.status, c->reports.empty() ? CHECK_ALL_VALID : CHECK_INVALID_LINES);
    }
  }
};

// Each reason text appears at the column its examiner returns, not just somewhere on the line.
TEST_P(Reports, EveryReasonAtItsLineAndColumn) { check_table(std::begin(reason_cases), std::end(reason_cases)); }

TEST_P(Reports, LinesCountTheFileRecordsAndTheWalkGoesOn) {
  check_table(std::begin(walk_cases), std::end(walk_cases));
}

TEST_P(Reports, AFileThatYieldsNoLineIsOneNewLineMark) {
  check_table(std::begin(empty_cases), std::end(empty_cases));
}

TEST_P(Reports, KindFromTheExtensionOrGiven) { check_table(std::begin(kind_cases), std::end(kind_cases)); }

// One byte puts each CR and its LF in separate reads. Three bytes moves the boundaries off the
// record ends, and SIZE_MAX hands each file over in large blocks.
INSTANTIATE_TEST_SUITE_P(ReadSizes, Reports, ::testing::Values(size_t{1}, size_t{3}, SIZE_MAX));

// Reports go to out in argument order. The summary on err counts files checked, files with errors
// and invalid lines separately: A has two bad lines, C one and B none.
TEST(CheckFiles, SummaryCountsFilesAndLines) {
  CheckFixture f;
  put_file("A.MAM", "1 BEPE\r\n1 BOOP\r\n");
  put_file("B.IMP", "5\r\n");
  put_file("C.PZL", "LINE,x\r\n");
  f.run({"A.MAM", "B.IMP", "C.PZL"});
  EXPECT_EQ(f.status, CHECK_INVALID_LINES);
  EXPECT_EQ(f.reports(), (Lines{"A.MAM:1:3: unknown command word 'BEPE'", "A.MAM:2:3: unknown command word 'BOOP'",
                                "C.PZL:1:5: a blank must follow the function type"}));
  EXPECT_EQ(f.messages(), (Lines{"ruduro: 3 files checked, 2 files with errors, 3 lines with errors"}));
}

// A valid run writes nothing to out, and the summary uses "file" for one and "files" for zero.
TEST(CheckFiles, AllValidIsStatusZero) {
  CheckFixture f;
  put_file("A.MAM", "1 BEEP\r\n");
  f.run({"A.MAM"});
  EXPECT_EQ(f.status, CHECK_ALL_VALID);
  EXPECT_EQ(f.out.str(), "");
  EXPECT_EQ(f.messages(), (Lines{"ruduro: 1 file checked, 0 files with errors, 0 lines with errors"}));
}

// Four names fail in different ways. GONE.MAM is missing, notes.txt has no known extension,
// SUB.MAM is a folder, and sub.MAM/x takes its kind from x alone. A file not read sets
// CHECK_FILE_NOT_READ even when another file has invalid lines, and the summary adds a not-read
// count.
TEST(CheckFiles, AFileNotReadWinsButTheOthersAreStillChecked) {
  CheckFixture f;
  put_file("A.MAM", "1 BEPE\r\n");
  put_file("B.MAM", "1 BEEP\r\n");
  put_file("notes.txt", "1 BEEP\r\n");
  // A folder named like a Macro file, so its kind is known and only opening it fails.
  ASSERT_EQ(mkdir("SUB.MAM", 0755), 0);
  f.run({"GONE.MAM", "A.MAM", "notes.txt", "SUB.MAM", "B.MAM", "sub.MAM/x"});
  EXPECT_EQ(f.status, CHECK_FILE_NOT_READ);
  EXPECT_EQ(f.reports(), (Lines{"A.MAM:1:3: unknown command word 'BEPE'"}));
  EXPECT_EQ(f.messages(), (Lines{"ruduro: GONE.MAM: cannot open: file not found",
                                 "ruduro: notes.txt: cannot tell the kind from the extension (use --kind)",
                                 "ruduro: SUB.MAM: cannot open: not a regular file: a directory",
                                 "ruduro: sub.MAM/x: cannot tell the kind from the extension (use --kind)",
                                 "ruduro: 2 files checked, 1 file with errors, 1 line with errors, 4 files not read"}));
}

// With nothing checked at all, a single unread file still sets the not-read status.
TEST(CheckFiles, OnlyNotReadIsStatusTwoToo) {
  CheckFixture f;
  f.run({"GONE.IMP"});
  EXPECT_EQ(f.status, CHECK_FILE_NOT_READ);
  EXPECT_EQ(f.messages().back(), "ruduro: 0 files checked, 0 files with errors, 0 lines with errors, 1 file not read");
}

// The point in the folder name v1.2 does not count: the extension is read from A.PZL, and the
// report names the path as given.
TEST(CheckFiles, AFileInAFolderTakesTheKindOfItsOwnName) {
  CheckFixture f;
  ASSERT_EQ(mkdir("v1.2", 0755), 0);
  put_file("v1.2/A.PZL", "LINE,x\r\n");
  f.run({"v1.2/A.PZL"});
  EXPECT_EQ(f.reports(), (Lines{"v1.2/A.PZL:1:5: a blank must follow the function type"}));
}

// step is the file call made to fail, occurrence is which call of that step fails, and message is
// the first line expected on err.
struct ReadFailure {
  const char* name;
  FileStep step;
  int occurrence;
  const char* message;
};

// Reads of 4 bytes: the file needs several, so a later one can fail.
const ReadFailure read_failures[] = {
    {"open", FileStep::OpenRead, 1, "ruduro: A.MAM: cannot open: read error"},
    {"first read", FileStep::Read, 1, "ruduro: A.MAM: cannot read: read error"},
    {"later read", FileStep::Read, 5, "ruduro: A.MAM: cannot read: read error"},
    {"close", FileStep::CloseRead, 1, "ruduro: A.MAM: cannot read: read error"},
};

// With reads of four bytes, the 24 bytes of A.MAM take at least six reads, so the fifth fails in
// mid file. Whatever step fails, A counts as not read and B is still checked. Err then holds only
// that message and the summary, and a failed close is reported as a read failure.
TEST(CheckFiles, AReadFailureIsAFileNotReadAndTheNextIsChecked) {
  for (const ReadFailure& c : read_failures) {
    SCOPED_TRACE(c.name);
    CheckFixture f;
    f.files.limit_reads(4);
    f.files.fail(c.step, ERR_DISK_READ, c.occurrence);
    put_file("A.MAM", "1 BEEP\r\n1 BEEP\r\n1 BEEP\r\n");
    put_file("B.MAM", "1 BEPE\r\n");
    f.run({"A.MAM", "B.MAM"});
    EXPECT_EQ(f.status, CHECK_FILE_NOT_READ);
    EXPECT_EQ(f.reports(), (Lines{"B.MAM:1:3: unknown command word 'BEPE'"}));
    ASSERT_EQ(f.messages().size(), 2u);
    EXPECT_EQ(f.messages()[0], c.message);
  }
}

// A bad stream makes writing the report fail. The checker says so on err and returns
// CHECK_FILE_NOT_READ instead of a success status.
TEST(CheckFiles, AReportThatCannotBeWrittenIsNoSuccess) {
  CheckFixture f;
  put_file("A.MAM", "1 BEPE\r\n");
  f.out.setstate(std::ios::badbit);
  f.run({"A.MAM"});
  EXPECT_EQ(f.status, CHECK_FILE_NOT_READ);
  EXPECT_EQ(f.messages().back(), "ruduro: the report could not be written");
}

// Lines that repeat are judged once; one character or the kind still
// decides. Each pair differs in one place: the valid one comes many times
// first, then the invalid one.
struct LookAlike {
  // valid is written a hundred times, then invalid as record 101, then valid once more, and report
  // is the only line expected.
  const char* file;
  std::string valid;
  std::string invalid;
  const char* report;
};

// PARABOLA fills eight columns and its blank the ninth, while PARABOLAX fills all nine, so the
// reason shows them and "..." for the x after. "5" then NUL puts a byte other than the blank in
// column 2. In the last pair both records are 23 characters long and differ only in whether column
// 2 is blank.
const LookAlike look_alikes[] = {
    {"A.MAM", "1 BEEP", "x BEEP", "A.MAM:101:1: delay digit expected in column 1"},
    {"A.MAM", "1 BEEP", "1 BEPE", "A.MAM:101:3: unknown command word 'BEPE'"},
    {"A.MAM", "0 WAIT", "0 WAIX", "A.MAM:101:3: unknown command word 'WAIX'"},
    {"A.MAM", "1 #99", "1 #999", "A.MAM:101:4: value out of range -99 to 99"},
    {"A.IMP", "5", std::string("5") + '\0', "A.IMP:101:2: a blank must follow the value"},
    {"A.PZL", "PARABOLA x", "PARABOLAXx", "A.PZL:101:1: unknown function type 'PARABOLAX...'"},
    {"A.IMP", " 12345678888888 ", " 12345678888888x", "A.IMP:101:16: a blank must follow the value"},
    {"A.IMP", "12345678", "123456789", "A.IMP:101:1: value longer than 8 characters"},
    {"A.IMP", "1 " + repeat("x", 20) + "y", "1" + repeat("x", 21) + "y", "A.IMP:101:2: a blank must follow the value"},
};

// Exactly one report is expected, at record 101. Neither the hundred valid records before it nor
// the one after may be reported.
TEST(CheckFiles, RepeatedLinesAreJudgedByTheirOwnCharacters) {
  for (const LookAlike& c : look_alikes) {
    SCOPED_TRACE(c.invalid);
    CheckFixture f;
    put_file(c.file, repeat(c.valid + "\r\n", 100) + c.invalid + "\r\n" + c.valid + "\r\n");
    f.run({c.file});
    EXPECT_EQ(f.reports(), Lines{c.report});
  }
}

// The same "5" is valid in A.IMP and C.IMP and invalid only in B.MAM, which is checked between
// them.
TEST(CheckFiles, TheSameLineIsJudgedByTheKindOfEachFile) {
  CheckFixture f;
  put_file("A.IMP", "5\r\n5\r\n");
  put_file("B.MAM", "5\r\n");
  put_file("C.IMP", "5\r\n");
  f.run({"A.IMP", "B.MAM", "C.IMP"});
  EXPECT_EQ(f.reports(), (Lines{"B.MAM:1:3: command word or '#' expected in column 3"}));
}

// Records 1 to 100 alternate MESSAGE and its text. Record 101 is MESSAGE, and 102 is that
// MESSAGE's text with no effect, so 103, Hello, is judged and lacks its delay digit.
TEST(CheckFiles, ARepeatedMessageLineStillMakesTheNextLineText) {
  CheckFixture f;
  put_file("A.MAM", repeat("1 MESSAGE\r\nHello\r\n", 50) + "1 MESSAGE\r\n1 MESSAGE\r\nHello\r\n");
  f.run({"A.MAM"});
  EXPECT_EQ(f.reports(), (Lines{"A.MAM:103:1: delay digit expected in column 1"}));
}

TEST(CheckFilesLarge, ManyLinesAcrossBlocksReportedInOrder) {
  // 300,000 records, an error at every 1,000th, CR LF pairs across the 1 MiB
  // blocks; then the same as a Unix text file, whose reports are held until
  // its end shows no CR.
  for (const std::string end : {"\r\n", "\n"}) {
    SCOPED_TRACE(end == "\n" ? "LF" : "CR LF");
    std::string bytes;
    Lines expected;
    // Record n is invalid when n is a multiple of 1000, which gives 300 reports numbered by
    // record. The others cycle through three valid lines by n % 3.
    for (int n = 1; n <= 300000; ++n) {
      if (n % 1000 == 0) {
        bytes += "3 BEPE" + end;
        expected.push_back("BIG.MAM:" + std::to_string(n) + ":3: unknown command word 'BEPE'");
      } else {
        // The ON-KEY line shows that a command word may be followed by blanks and more text.
        bytes += (n % 3 == 0 ? "1 #-12" : n % 3 == 1 ? "0 WAIT" : "9 ON-KEY  the keys") + end;
      }
    }
    CheckFixture f;
    put_file("BIG.MAM", bytes);
    f.run({"BIG.MAM"});
    EXPECT_EQ(f.reports(), expected);
    EXPECT_EQ(f.status, CHECK_INVALID_LINES);
  }
}

TEST(CheckFilesLarge, ALateFirstCarriageReturnVoidsTheEarlierReports) {
  // Two megabytes of bad Unix lines, then one CR: they were one record.
  CheckFixture f;
  // 300,000 copies of "x BEEP\n" are 2,100,000 bytes. The CR after them makes all those bytes one
  // record, cut to 76 columns and starting with x, so record 1 fails at column 1. The LF after
  // that CR belongs to the same end, so "1 BEPE" is record 2.
  put_file("LATE.MAM", repeat("x BEEP\n", 300000) + "\r\n1 BEPE\r\n");
  f.run({"LATE.MAM"});
  EXPECT_EQ(f.reports(), (Lines{"LATE.MAM:1:1: delay digit expected in column 1",
                                "LATE.MAM:2:3: unknown command word 'BEPE'"}));
}

// kind_named takes a whole kind word in any letter case, and a prefix or an empty word gives none.
// kind_of_file_name goes by the text after the last point. So A.B.MAS is Macro, while A.PZL.txt, a
// name without a point, and a four-letter extension give none. ".imp" alone counts as Import.
TEST(KindNames, WordsAndExtensions) {
  EXPECT_EQ(kind_named("macro"), FileKind::Macro);
  EXPECT_EQ(kind_named("IMPORT"), FileKind::Import);
  EXPECT_EQ(kind_named("Puzzle"), FileKind::Puzzle);
  EXPECT_EQ(kind_named("mac"), std::nullopt);
  EXPECT_EQ(kind_named(""), std::nullopt);
  EXPECT_EQ(kind_of_file_name("A.B.MAS"), FileKind::Macro);
  EXPECT_EQ(kind_of_file_name(".imp"), FileKind::Import);
  EXPECT_EQ(kind_of_file_name("A.PZL.txt"), std::nullopt);
  EXPECT_EQ(kind_of_file_name("A.MAX"), std::nullopt);
  EXPECT_EQ(kind_of_file_name("MAM"), std::nullopt);
  EXPECT_EQ(kind_of_file_name("A.MAMM"), std::nullopt);
}

}  // namespace
