// The directory screen on a fake search (frames, labels, where names go,
// paging, cutting of names, the page prompt) and the POSIX search in a
// temporary folder (letter-for-letter match, entries of every kind).
#include "files/directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "console/presentation.h"
#include "host/directory_service.h"
#include "support/screen_reading.h"

namespace {

// FakeDirectory records the pattern and attribute value the screen asked for and hands out its
// names in vector order, so tests can check both the request and where each name lands.
class FakeDirectory : public DirectoryService {
 public:
  std::vector<std::string> names;
  std::string pattern;
  int attributes = -1;
  // Index of the name find_next hands out next; find_first resets it to 0, so each new search
  // starts again from the first name.
  size_t next = 0;

  bool find_first(const std::string& p, int a, std::string& name) override {
    pattern = p;
    attributes = a;
    next = 0;
    // find_first shares find_next's bounds check, so an empty names vector makes the very first
    // search report false.
    return find_next(name);
  }
  bool find_next(std::string& name) override {
    // Once every name has been handed out, each further call returns false and leaves name as it
    // was.
    if (next >= names.size()) return false;
    name = names[next++];
    return true;
  }
};

// The cell where the nth name (from 1) of a page stands.
int name_col(int n) { return 4 + 15 * ((n - 1) % 5); }
// Five cells a row: n=6 gives row 10, column 4, and n=60 gives row 20, column 64, the last of the
// twelve rows 9 to 20.
int name_row(int n) { return 9 + (n - 1) / 5; }

// Names N01.MAM, N02.MAM, ...
std::vector<std::string> numbered_names(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    char name[16];
    // %02d pads only to two digits, so the 121-name test builds its names past 99 itself.
    std::snprintf(name, sizeof name, "N%02d.MAM", i);
    names.push_back(name);
  }
  return names;
}

class DirectoryScreen : public ::testing::Test {
 protected:
  // The kind's extension is what the screen turns into its search pattern, "*.MAM" here.
  void SetUp() override {
    attach_scripted(state, host);
    state.kind.extension = ".MAM";
    state.services.directory = &directory;
  }
  // The monochrome test checks that the console attribute is back at 15 once the screen is drawn.
  void use_monochrome() {
    state.scheme.monochrome = true;
    state.console.attr = 15;
  }

  ScriptedHost host;
  ProgramState state;
  FakeDirectory directory;
};

TEST_F(DirectoryScreen, NoMatchDrawsFramesAndLabelsAndReturnsAtOnce) {
  show_file_directory(state);

  // The pattern is "*" followed by the extension, and the attribute value 22 is passed through
  // unchanged.
  EXPECT_EQ(directory.pattern, "*.MAM");
  EXPECT_EQ(directory.attributes, 22);
  EXPECT_EQ(screen_text(state, 4, 30, 48), "EDIT File Selection");
  // The label shows the pattern after ":\" and ends with one blank.
  EXPECT_EQ(screen_text(state, 7, 5, 30), "File Directory of :\\*.MAM ");
  // Title box, list frame and name box corners and edges.
  const struct {
    int col, row;
    uint8_t ch;
  } frame[] = {{25, 3, 201}, {26, 3, 205}, {53, 3, 205}, {54, 3, 187}, {25, 4, 186}, {54, 4, 186},
               {25, 5, 200}, {54, 5, 188}, {2, 8, 201},  {78, 8, 205}, {79, 8, 187}, {2, 9, 186},
               {79, 20, 186}, {2, 21, 200}, {79, 21, 188}, {2, 22, 214}, {3, 22, 196}, {56, 22, 196},
               {57, 22, 191}, {2, 23, 186}, {57, 23, 179}, {2, 24, 211}, {56, 24, 196}, {57, 24, 217}};
  // Each frame cell is compared by byte, and a failure names its column and row.
  for (const auto& f : frame) EXPECT_EQ(screen_char(state, f.col, f.row), f.ch) << f.col << "," << f.row;
  // The list frame ends at column 79, so column 80 of row 8 stays blank.
  EXPECT_EQ(screen_char(state, 80, 8), ' ');
  // With nothing found, every list row between the frame edges holds only blanks.
  for (int row = 9; row <= 20; ++row) EXPECT_EQ(screen_text(state, row, 3, 78), std::string(76, ' ')) << row;
  // The clock still at 0 shows the screen neither paused nor waited for a key when nothing
  // matched.
  EXPECT_EQ(host.clock(), 0);
}

TEST_F(DirectoryScreen, ColourSchemeAttributes) {
  directory.names = {"ONE.MAM"};
  show_file_directory(state);
  // Frames take black on cyan, the title, label and names white on cyan, and the search text red
  // on cyan.
  EXPECT_EQ(screen_attr(state, 1, 1), pc_attr(BLACK, CYAN));
  EXPECT_EQ(screen_attr(state, 25, 3), pc_attr(BLACK, CYAN));
  EXPECT_EQ(screen_attr(state, 30, 4), pc_attr(WHITE, CYAN));
  EXPECT_EQ(screen_attr(state, 5, 7), pc_attr(WHITE, CYAN));
  EXPECT_EQ(screen_attr(state, 23, 7), pc_attr(RED, CYAN));
  EXPECT_EQ(screen_attr(state, 2, 8), pc_attr(BLACK, CYAN));
  EXPECT_EQ(screen_attr(state, 57, 23), pc_attr(BLACK, CYAN));
  EXPECT_EQ(screen_attr(state, 4, 9), pc_attr(WHITE, CYAN));
}

TEST_F(DirectoryScreen, MonochromeChangesIntensityOnly) {
  use_monochrome();
  directory.names = {"ONE.MAM"};
  show_file_directory(state);
  EXPECT_EQ(screen_attr(state, 25, 3), 7);   // frame: low
  EXPECT_EQ(screen_attr(state, 30, 4), 15);  // title: high
  EXPECT_EQ(screen_attr(state, 5, 7), 7);    // label: low
  EXPECT_EQ(screen_attr(state, 23, 7), 15);  // search text: high
  EXPECT_EQ(screen_attr(state, 2, 8), 7);
  EXPECT_EQ(screen_attr(state, 4, 9), 15);  // names: high
  // Drawing leaves the console's current attribute at 15, as it was set before the call.
  EXPECT_EQ(state.console.attr, 15);
}

TEST_F(DirectoryScreen, NamesFillFiveCellsARowInDirectoryOrder) {
  // The names are out of alphabetical order, so their placement proves the screen keeps the order
  // the search gave.
  directory.names = {"ZED.MAM", "ALPHA.MAM", "M.MAM", "B.MAM", "Q.MAM", "SIXTH.MAM", "7.MAM"};
  show_file_directory(state);
  for (int n = 1; n <= 7; ++n) {
    const std::string& name = directory.names[static_cast<size_t>(n - 1)];
    // Each name is read with the three blanks written after it.
    EXPECT_EQ(screen_text(state, name_row(n), name_col(n), name_col(n) + static_cast<int>(name.size()) + 2),
              name + "   ")
        << n;
  }
  EXPECT_EQ(name_row(6), 10);
  // There are only seven names, so from the third cell of row 10 onward the row stays blank.
  EXPECT_EQ(screen_text(state, 10, 34, 50), std::string(17, ' '));
}

TEST_F(DirectoryScreen, SixtyNamesAskForThePageAndReturnAfterSpace) {
  directory.names = numbered_names(60);
  // Sixty names fill exactly one page and still bring the prompt, which this one space answers.
  host.press(' ');
  show_file_directory(state);
  EXPECT_EQ(host.keys_left(), 0u);
  // The sixtieth name sits at name_col(60)=64 on name_row(60)=20, the last cell of the page.
  EXPECT_EQ(screen_text(state, 20, 64, 70), "N60.MAM");
  // No sixty-first name exists, so the first page still stands after the space.
  EXPECT_EQ(screen_text(state, 9, 4, 10), "N01.MAM");
  // The prompt's clearing took the name box's bottom edge from column 4 on.
  EXPECT_EQ(screen_char(state, 2, 24), 211);
  // Only the corner at column 2 and the edge at column 3 survive on row 24.
  EXPECT_EQ(screen_char(state, 3, 24), 196);
  EXPECT_EQ(screen_text(state, 24, 4, 80), std::string(77, ' '));
}

TEST_F(DirectoryScreen, PagePromptStaysUntilSpace) {
  directory.names = numbered_names(60);
  host.set_idle_limit(3050);  // long enough to type the prompt out once
  // With no space scripted, the prompt waits until the script runs out, which throws
  // ScriptExhausted.
  EXPECT_THROW(show_file_directory(state), ScriptExhausted);
  EXPECT_EQ(screen_text(state, 24, 5, 35), "Press <SPACE> for more Files...");
  EXPECT_EQ(screen_attr(state, 5, 24), pc_attr(WHITE, CYAN));
}

TEST_F(DirectoryScreen, PagePromptAcceptsOnlySpace) {
  directory.names = numbered_names(60);
  // Enter, Esc, the extended space scan code and letters are all consumed without ending the
  // prompt.
  host.type("x\r");
  host.press(27);
  host.press_extended(57);  // scan code of the space bar, as an extended key
  host.type("P");
  EXPECT_THROW(show_file_directory(state), ScriptExhausted);
  EXPECT_EQ(host.keys_left(), 0u);

  // A fresh state and host: after x and q, the space ends the prompt and the call returns
  // normally.
  ScriptedHost second;
  ProgramState again;
  attach_scripted(again, second);
  again.kind.extension = ".MAM";
  FakeDirectory more;
  more.names = numbered_names(60);
  again.services.directory = &more;
  second.type("xq ");
  show_file_directory(again);
  EXPECT_EQ(second.keys_left(), 0u);
}

TEST_F(DirectoryScreen, SecondPageWritesOverTheFirst) {
  directory.names = numbered_names(61);
  // A long first name and a short sixty-first one show that the second page writes over the first
  // without clearing it.
  directory.names[0] = "ABCDEFGH.MAM";
  directory.names[60] = "X.MAM";
  host.press(' ');
  show_file_directory(state);
  // The shorter name and its three blanks leave the longer one's tail.
  EXPECT_EQ(screen_text(state, 9, 4, 18), "X.MAM   .MAM   ");
  // The second page holds one name, so the second cell still shows the first page's N02.
  EXPECT_EQ(screen_text(state, 9, 19, 25), "N02.MAM");
  EXPECT_EQ(screen_text(state, 20, 64, 70), "N60.MAM");
}

TEST_F(DirectoryScreen, OneHundredTwentyOneNamesAskTwice) {
  // 99 numbered names plus M100 to M121 make 121: two full pages and one more name, hence two
  // prompts and two spaces.
  directory.names = numbered_names(99);
  for (int i = 100; i <= 121; ++i) directory.names.push_back("M" + std::to_string(i) + ".MAM");
  host.type("  ");
  show_file_directory(state);
  EXPECT_EQ(host.keys_left(), 0u);
  // The 121st name opens the third page in the first cell; the second page's last name, M120, is
  // still in the last cell.
  EXPECT_EQ(screen_text(state, 9, 4, 11), "M121.MAM");
  EXPECT_EQ(screen_text(state, 20, 64, 71), "M120.MAM");
}

TEST_F(DirectoryScreen, NamesAreCutAtNonPrintingCharactersAndTwentyCharacters) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"AB\x01" "CD.MAM", "AB"},
      {std::string("AB\x7F") + "C.MAM", "AB"},
      {std::string("\xE9t\xE9.MAM"), ""},
      {"TWENTY-FIVE-CHARS-LONG.MAM", "TWENTY-FIVE-CHARS-LO"},
      {"TWENTY-CHARACTERS.MAM", "TWENTY-CHARACTERS.MA"},
      {"A ~ B.MAM", "A ~ B.MAM"},
  };
  for (const auto& c : cases) {
    // A fresh host and state for each case, so no earlier name is left on the screen.
    ScriptedHost h;
    ProgramState s;
    attach_scripted(s, h);
    s.kind.extension = ".MAM";
    FakeDirectory d;
    d.names = {c.name};
    s.services.directory = &d;
    show_file_directory(s);
    const int width = static_cast<int>(c.shown.size());
    // The shown text and its three blanks start at column 4; for "AB" they cover columns 4 to 8.
    EXPECT_EQ(screen_text(s, 9, 4, 3 + width + 3), c.shown + "   ") << c.name;
    // The cell after the three blanks, column 9 for "AB", is blank too, so nothing past the cut
    // appears.
    EXPECT_EQ(screen_char(s, 4 + width + 3, 9), ' ') << c.name;
  }
}

// --- the POSIX search --------------------------------------------------------

class PosixSearch : public ::testing::Test {
 protected:
  // mkdtemp makes a new folder per test, and it becomes the current folder so the relative
  // patterns search it.
  void SetUp() override {
    char pattern[] = "/tmp/ruduro-dir-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
  }
  void TearDown() override {
    // The old working folder is restored before the temporary one is removed.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }
  // touch writes one byte, leaving a regular, non-empty file.
  static void touch(const std::string& name) { std::ofstream(name) << "x"; }

  // search drains one service into a set, since order is not tested, fails on a repeated name, and
  // checks that find_next stays false after the end.
  std::set<std::string> search(const std::string& pattern) {
    auto service = make_posix_directory_service();
    std::set<std::string> found;
    std::string name;
    for (bool more = service->find_first(pattern, 22, name); more; more = service->find_next(name))
      EXPECT_TRUE(found.insert(name).second) << "listed twice: " << name;
    EXPECT_FALSE(service->find_next(name));
    return found;
  }

  std::filesystem::path folder;
  std::filesystem::path previous;
};

TEST_F(PosixSearch, MatchesTheExtensionLetterForLetterAndEveryKindOfEntry) {
  // Names differing only in letter case, with a longer extension, a leading dot, or no dot at all
  // test that only an exact ".MAM" ending matches.
  for (const char* name : {"A.MAM", "b.mam", "C.Mam", "D.MAMX", "E.IMP", ".HIDDEN.MAM", "LONG-NAME-HERE.MAM", "MAM"})
    touch(name);
  ASSERT_EQ(mkdir("SUB.MAM", 0755), 0);
  ASSERT_EQ(mkdir("OTHER", 0755), 0);
  // The hidden file and the folder both match; b.mam, C.Mam, D.MAMX and MAM do not.
  EXPECT_EQ(search("*.MAM"), (std::set<std::string>{"A.MAM", ".HIDDEN.MAM", "LONG-NAME-HERE.MAM", "SUB.MAM"}));
  EXPECT_EQ(search("*.mam"), (std::set<std::string>{"b.mam"}));
  // A pattern matching nothing gives an empty set, not an error.
  EXPECT_EQ(search("*.PZL"), (std::set<std::string>{}));
}

TEST_F(PosixSearch, EmptyFolderGivesNoName) {
  EXPECT_EQ(search("*.IMP"), (std::set<std::string>{}));
}

TEST_F(PosixSearch, ANewSearchStartsOver) {
  touch("ONE.IMP");
  touch("TWO.IMP");
  auto service = make_posix_directory_service();
  std::string first;
  std::string name;
  ASSERT_TRUE(service->find_first("*.IMP", 22, first));
  // A second find_first returns the first name again, so the search restarts instead of going on.
  ASSERT_TRUE(service->find_first("*.IMP", 22, name));
  EXPECT_EQ(name, first);
  ASSERT_TRUE(service->find_next(name));
  EXPECT_NE(name, first);
  // With two files, the restarted search gives exactly one more name and then false.
  EXPECT_FALSE(service->find_next(name));
}

TEST_F(PosixSearch, ScreenListsWhatTheFolderHolds) {
  touch("ONLY.PZL");
  auto service = make_posix_directory_service();
  ScriptedHost host;
  ProgramState state;
  attach_scripted(state, host);
  state.kind.extension = ".PZL";
  // state holds only the pointer; service lives until the end of the test.
  state.services.directory = service.get();
  show_file_directory(state);
  // The folder's only file shows in the first cell with its three blanks.
  EXPECT_EQ(screen_text(state, 9, 4, 14), "ONLY.PZL   ");
}

}  // namespace
