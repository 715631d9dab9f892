// The command line: what --help and --version print, every wrong use with
// its one-line error and the usage on the error stream, the editor's options
// and PATH (what the run is asked to do, the folder entered, each kind of
// refusal with its one line), and --check reached through the arguments
// with its options, in a temporary folder.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

using Arguments = std::vector<std::string_view>;

// What one call of run_command_line leaves behind: the returned status, the text of both streams
// and the StartRequest it filled in. Tests compare these as plain values.
struct Outcome {
  int status;
  std::string out;
  std::string err;
  StartRequest start;
};

// Each call gets fresh string streams and a default StartRequest, so any text or request seen came
// from this call alone. The arguments are string_views, so the strings they view must outlive the
// call; the tables' string literals do.
Outcome run(const Arguments& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  StartRequest start;
  const int status = run_command_line(arguments, out, err, start);
  return {status, out.str(), err.str(), start};
}

// With no newline, find gives npos and substr keeps the whole text. For "a\nb\n", first_line gives
// "a" and after_first_line gives "b\n".
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }
std::string after_first_line(const std::string& text) { return text.substr(text.find('\n') + 1); }

// The version the build declares.
std::string project_version() {
  // Two folders up from this source file's folder is where CMakeLists.txt is read from. This only
  // works while the path in __FILE__ still exists when the test runs.
  const std::filesystem::path lists = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "CMakeLists.txt";
  std::ifstream in(lists);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch match;
  // Group 1 captures the digits and dots after "project(ruduro VERSION ", so "project(ruduro
  // VERSION 1.4.0 LANGUAGES CXX)" yields "1.4.0". An empty result makes the second check in
  // VersionIsTheBuildVersion fail, because the output would then have to be "ruduro \n".
  if (!std::regex_search(text, match, std::regex(R"(project\(ruduro VERSION ([0-9.]+))"))) return "";
  return match[1];
}

TEST(CommandLine, NoArgumentsRunsTheEditor) {
  const Outcome o = run({});
  EXPECT_EQ(o.status, RUN_THE_EDITOR);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  // EXPECT_FALSE on the optional passes only when it holds no answer; a held false would fail.
  // With no answer, the editor's own colour question is left to decide.
  EXPECT_FALSE(o.start.colour_monitor);
  EXPECT_EQ(o.start.file_name, "");
}

TEST(CommandLine, VersionIsTheBuildVersion) {
  const Outcome o = run({"--version"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "ruduro 1.4.0\n");
  // The version is checked against both the literal and the build file, so the two must be changed
  // together.
  EXPECT_EQ(o.out, "ruduro " + project_version() + "\n");
  EXPECT_EQ(o.err, "");
}

TEST(CommandLine, HelpShowsTheUsageOnTheOutput) {
  const Outcome o = run({"--help"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  // Only the first line is matched whole. The fragments below are searched for anywhere in the
  // output, so the text around them may be reworded freely.
  EXPECT_EQ(first_line(o.out), "Usage: ruduro [--mono|--color] [PATH]");
  for (const char* part : {"ruduro --check [--kind KIND] FILE...", "--mono, --color", "beginning with '-'", "FILE:LINE:COLUMN: reason", "macro, import or puzzle",
                           "0 every file valid, 1 an invalid line found"})
    EXPECT_NE(o.out.find(part), std::string::npos) << part;
}

struct WrongUse {
  Arguments arguments;
  const char* error;  // the first line on the error stream
};

// Options match only in full: "--colour", "-h" and "--mono=yes" are unknown. After "--", even
// "--mono" counts as a second PATH. An empty "--kind=" is judged as an unknown kind, while
// "--kinds=macro" is an unknown option.
const WrongUse wrong_uses[] = {
    {{"--bogus"}, "ruduro: unknown option '--bogus'"},
    {{"-h"}, "ruduro: unknown option '-h'"},
    {{"--colour", "A.MAM"}, "ruduro: unknown option '--colour'"},
    {{"A.MAM", "--mono=yes"}, "ruduro: unknown option '--mono=yes'"},
    {{"-A.MAM"}, "ruduro: unknown option '-A.MAM'"},
    {{"--mono", "--help"}, "ruduro: --help must be the first argument"},
    {{"A.MAM", "--check", "B.MAM"}, "ruduro: --check must be the first argument"},
    {{"A.MAM", "B.MAM"}, "ruduro: more than one PATH: 'A.MAM' and 'B.MAM'"},
    {{"--", "A.MAM", "--mono"}, "ruduro: more than one PATH: 'A.MAM' and '--mono'"},
    {{"--help", "--version"}, "ruduro: unexpected argument '--version' after --help"},
    {{"--version", "x"}, "ruduro: unexpected argument 'x' after --version"},
    {{"--lsp", "x"}, "ruduro: unexpected argument 'x' after --lsp"},
    {{"--check"}, "ruduro: --check needs at least one FILE"},
    {{"--check", "--kind", "macro"}, "ruduro: --check needs at least one FILE"},
    {{"--check", "A.MAM", "--kind"}, "ruduro: --kind needs a value: macro, import or puzzle"},
    {{"--check", "--kind", "prose", "A.MAM"}, "ruduro: unknown kind 'prose' (macro, import or puzzle)"},
    {{"--check", "--kind=", "A.MAM"}, "ruduro: unknown kind '' (macro, import or puzzle)"},
    {{"--check", "--kinds=macro", "A.MAM"}, "ruduro: unknown option '--kinds=macro'"},
    {{"--check", "-k", "A.MAM"}, "ruduro: unknown option '-k'"},
};

TEST(CommandLine, AWrongUseIsOneErrorLineAndTheUsage) {
  // The usage is taken from --help itself, so everything after an error's first line must equal
  // what --help prints, byte for byte.
  const std::string usage = run({"--help"}).out;
  for (const WrongUse& c : wrong_uses) {
    SCOPED_TRACE(c.error);
    // Each case runs in a new empty folder, so none of these errors can depend on files being
    // present.
    TempFolder folder;
    const Outcome o = run(c.arguments);
    EXPECT_EQ(o.status, USAGE_ERROR);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(first_line(o.err), c.error);
    EXPECT_EQ(after_first_line(o.err), usage);
  }
}

// The folder every editor case starts in: sub/ with OLD.MAM, a plain file,
// and a symbolic link to itself that no one can enter, not even root.
void make_editor_fixture() {
  std::filesystem::create_directory("sub");
  put_file("sub/OLD.MAM", "1 BEEP\r\n");
  put_file("plain", "");
  // The link names itself, so resolving it fails with too many levels of symbolic links. The
  // refusal table expects that system message word for word.
  std::filesystem::create_symlink("loop", "loop");
}

struct EditorUse {
  Arguments arguments;
  std::optional<bool> colour_monitor;  // what the colour question is answered with
  const char* file_name;               // the file to edit first
  const char* folder;                  // the current folder afterwards, from the fixture's
};

// The last of --mono and --color wins, in any position relative to PATH. A file that does not
// exist, like NEW.IMP, is accepted as long as its folder exists. The file name keeps its case as
// typed. A PATH that names a folder ("sub", "sub/", ".") enters it and leaves file_name empty.
const EditorUse editor_uses[] = {
    {{}, std::nullopt, "", "."},
    {{"--mono"}, false, "", "."},
    {{"--color"}, true, "", "."},
    {{"--mono", "--color"}, true, "", "."},
    {{"--color", "--mono", "--mono"}, false, "", "."},
    {{"sub/NEW.IMP"}, std::nullopt, "NEW.IMP", "sub"},
    {{"--mono", "sub/NEW.IMP"}, false, "NEW.IMP", "sub"},
    {{"sub/NEW.IMP", "--mono"}, false, "NEW.IMP", "sub"},
    {{"--color", "sub/OLD.MAM", "--mono"}, false, "OLD.MAM", "sub"},
    {{"./sub/../sub//OLD.MAM"}, std::nullopt, "OLD.MAM", "sub"},
    {{"A.MAM"}, std::nullopt, "A.MAM", "."},
    {{"new.imp"}, std::nullopt, "new.imp", "."},
    {{"abcdefgh.PzL"}, std::nullopt, "abcdefgh.PzL", "."},
    {{"!#$%&'().MaQ"}, std::nullopt, "!#$%&'().MaQ", "."},
    {{"--", "-@^_`{~z.mat"}, std::nullopt, "-@^_`{~z.mat", "."},
    {{"--mono", "--", "-A.MAS"}, false, "-A.MAS", "."},
    {{"sub"}, std::nullopt, "", "sub"},
    {{"sub/", "--color"}, true, "", "sub"},
    {{"."}, std::nullopt, "", "."},
};

TEST(CommandLine, EditorOptionsAndPathInAnyOrder) {
  for (const EditorUse& c : editor_uses) {
    std::string shown;
    for (std::string_view a : c.arguments) shown += std::string(a) + " ";
    SCOPED_TRACE(shown);
    TempFolder folder;
    // The fixture is rebuilt in every fresh folder, because earlier cases may have left the
    // current folder elsewhere.
    make_editor_fixture();
    const Outcome o = run(c.arguments);
    EXPECT_EQ(o.status, RUN_THE_EDITOR);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.start.colour_monitor, c.colour_monitor);
    EXPECT_EQ(o.start.file_name, c.file_name);
    // equivalent compares the folders the paths resolve to, not their spellings, so a temporary
    // folder reached through a symbolic link still matches.
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder.path() / c.folder))
        << std::filesystem::current_path();
  }
}

// A printer named by a relative path is the one beside the user, not one in
// the folder the PATH enters; spooler names and absolute paths stay as given.
struct PrinterNaming {
  const char* named;     // RUDURO_PRINTER before the command line
  const char* expected;  // RUDURO_PRINTER after it; "@/" stands for the start folder
};

// Each case runs with sub/OLD.MAM, which enters sub, so a relative printer name left unchanged
// would point into sub instead of the start folder.
const PrinterNaming printer_namings[] = {
    {"listing.txt", "@/listing.txt"},
    {"out/listing.txt", "@/out/listing.txt"},
    {"/dev/lp0", "/dev/lp0"},
    {"lp", "lp"},
    {"lp:desk", "lp:desk"},
};

TEST(CommandLine, AnEnteredFolderKeepsTheNamedPrinter) {
  for (const PrinterNaming& c : printer_namings) {
    SCOPED_TRACE(c.named);
    TempFolder folder;
    make_editor_fixture();
    // The last argument of 1 overwrites any earlier value. The unsetenv below still runs when an
    // EXPECT fails, because EXPECT does not return, so the variable never leaks into later cases.
    setenv("RUDURO_PRINTER", c.named, 1);
    const Outcome o = run({"sub/OLD.MAM"});
    std::string expected = c.expected;
    // substr(1) keeps the slash: "@/out/listing.txt" becomes the folder's path followed by
    // "/out/listing.txt". This comparison is by string, so the program must spell the start folder
    // the same way.
    if (expected.starts_with("@/")) expected = std::filesystem::path(folder.path()).string() + expected.substr(1);
    EXPECT_EQ(o.status, RUN_THE_EDITOR);
    EXPECT_EQ(std::getenv("RUDURO_PRINTER"), expected);
    unsetenv("RUDURO_PRINTER");
  }
}

struct Refusal {
  Arguments arguments;
  const char* error;  // the one line on the error stream
};

// The two gone/ rows show the name is also judged before the folder: the missing folder is never
// reported when the name is bad. Extensions are matched without regard to case (".MaG", ".PzL").
// Name lengths are counted before the extension. Bytes that are not printable, or that lie outside
// ASCII, are shown in hex.
const Refusal refusals[] = {
    {{""}, "ruduro: : an empty PATH names no file"},
    // The folder.
    {{"gone/A.MAM"}, "ruduro: gone/A.MAM: folder 'gone' does not exist"},
    {{"--mono", "gone/"}, "ruduro: gone/: folder 'gone' does not exist"},
    {{"sub/gone/sub/A.MAM"}, "ruduro: sub/gone/sub/A.MAM: folder 'sub/gone/sub' does not exist"},
    {{"plain/A.MAM"}, "ruduro: plain/A.MAM: 'plain' is not a folder"},
    {{"loop/A.MAM"}, "ruduro: loop/A.MAM: folder 'loop' cannot be entered: Too many levels of symbolic links"},
    // The name's rules.
    {{"ABCDEFGHI.MAM"}, "ruduro: ABCDEFGHI.MAM: name 'ABCDEFGHI' is longer than 8 characters"},
    {{"!#$%&'()-.MaG"}, "ruduro: !#$%&'()-.MaG: name '!#$%&'()-' is longer than 8 characters"},
    {{"sub/.MAM"}, "ruduro: sub/.MAM: no name before the extension"},
    {{"A+B.MAM"}, "ruduro: A+B.MAM: name 'A+B' holds '+', not a name character"},
    {{"A B.IMP"}, "ruduro: A B.IMP: name 'A B' holds a blank, not a name character"},
    {{"A.B.PZL"}, "ruduro: A.B.PZL: name 'A.B' holds '.', not a name character"},
    {{"A*.PZL"}, "ruduro: A*.PZL: name 'A*' holds '*', not a name character"},
    {{"sub\\A.PZL"}, "ruduro: sub\\A.PZL: name 'sub\\A' holds '\\', not a name character"},
    {{"Ã©.MAM"}, "ruduro: Ã©.MAM: name 'Ã©' holds the byte 0xC3, not a name character"},
    {{"A	.MAM"}, "ruduro: A	.MAM: name 'A	' holds the byte 0x09, not a name character"},
    // The extension, judged before the name and the folder.
    {{"A.TXT"}, "ruduro: A.TXT: extension '.TXT' is of no kind (.MAM .MAG .MAQ .MAT .MAS .IMP .PZL)"},
    {{"A.BAK"}, "ruduro: A.BAK: extension '.BAK' is of no kind (.MAM .MAG .MAQ .MAT .MAS .IMP .PZL)"},
    {{"A.MA"}, "ruduro: A.MA: extension '.MA' is of no kind (.MAM .MAG .MAQ .MAT .MAS .IMP .PZL)"},
    {{"A.MAMM"}, "ruduro: A.MAMM: extension '.MAMM' is of no kind (.MAM .MAG .MAQ .MAT .MAS .IMP .PZL)"},
    {{"A.MAM."}, "ruduro: A.MAM.: extension '.' is of no kind (.MAM .MAG .MAQ .MAT .MAS .IMP .PZL)"},
    {{"gone/A+B.TXT"}, "ruduro: gone/A+B.TXT: extension '.TXT' is of no kind (.MAM .MAG .MAQ .MAT .MAS .IMP .PZL)"},
    {{"gone/A+B.IMP"}, "ruduro: gone/A+B.IMP: name 'A+B' holds '+', not a name character"},
    {{"DEMO"}, "ruduro: DEMO: no such folder, and no extension of a kind (.MAM .MAG .MAQ .MAT .MAS .IMP .PZL)"},
    {{"sub/OLD.MAM/"}, "ruduro: sub/OLD.MAM/: 'sub/OLD.MAM' is not a folder"},
    {{"--", "--mono"}, "ruduro: --mono: no such folder, and no extension of a kind (.MAM .MAG .MAQ .MAT .MAS .IMP .PZL)"},
    {{"-"}, "ruduro: -: no such folder, and no extension of a kind (.MAM .MAG .MAQ .MAT .MAS .IMP .PZL)"},
};

// Unlike a wrong use, a refusal adds no usage after its line. The current folder must be
// unchanged. For example, with sub/gone/sub/A.MAM, sub exists but the run must not stay inside it.
TEST(CommandLine, APathThatCannotBeUsedIsOneLineAndStatusTwo) {
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.error);
    TempFolder folder;
    make_editor_fixture();
    const Outcome o = run(c.arguments);
    EXPECT_EQ(o.status, USAGE_ERROR);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, std::string(c.error) + "\n");
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder.path())) << "folder left";
  }
}

struct CheckUse {
  Arguments arguments;
  int status;
  // Only the standard output is given per case. The error stream is checked just for the "
  // checked, " summary, which every case writes, including those with status 2.
  const char* out;
};

// A.IMP holds "5": valid as Import, no Macro or Puzzle line. "-A.IMP" is a
// file whose name begins with '-'.
const CheckUse check_uses[] = {
    {{"--check", "A.IMP"}, 0, ""},
    {{"--check", "--kind", "macro", "A.IMP"}, 1, "A.IMP:1:3: command word or '#' expected in column 3\n"},
    {{"--check", "A.IMP", "--kind", "MACRO"}, 1, "A.IMP:1:3: command word or '#' expected in column 3\n"},
    {{"--check", "--kind=puzzle", "A.IMP"}, 1, "A.IMP:1:1: function type or '#' expected in column 1\n"},
    {{"--check", "--kind", "puzzle", "--kind", "import", "A.IMP"}, 0, ""},
    {{"--check", "--", "-A.IMP"}, 0, ""},
    {{"--check", "A.IMP", "GONE.IMP"}, 2, ""},
    {{"--check", "A.IMP", "-"}, 2, ""},
    {{"--check", "--", "--kind"}, 2, ""},
};

TEST(CommandLine, CheckTakesItsOptionsAndFiles) {
  for (const CheckUse& c : check_uses) {
    std::string shown;
    for (std::string_view a : c.arguments) shown += std::string(a) + " ";
    SCOPED_TRACE(shown);
    TempFolder folder;
    // Both files are written into each fresh folder with a CRLF line end. The columns in the
    // expected reports count from the "5".
    put_file("A.IMP", "5\r\n");
    put_file("-A.IMP", "5\r\n");
    const Outcome o = run(c.arguments);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.out);
    EXPECT_NE(o.err.find(" checked, "), std::string::npos);
  }
}

}  // namespace
