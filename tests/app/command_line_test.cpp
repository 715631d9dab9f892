// The command line: what --help and --version print, every wrong use with
// its one-line error and the usage on the error stream, and --check reached
// through the arguments with its options, in a temporary folder.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

using Arguments = std::vector<std::string_view>;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run(const Arguments& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_command_line(arguments, out, err);
  return {status, out.str(), err.str()};
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }
std::string after_first_line(const std::string& text) { return text.substr(text.find('\n') + 1); }

// The version the build declares.
std::string project_version() {
  const std::filesystem::path lists = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "CMakeLists.txt";
  std::ifstream in(lists);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(R"(project\(ruduro VERSION ([0-9.]+))"))) return "";
  return match[1];
}

TEST(CommandLine, NoArgumentsRunsTheEditor) {
  const Outcome o = run({});
  EXPECT_EQ(o.status, RUN_THE_EDITOR);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
}

TEST(CommandLine, VersionIsTheBuildVersion) {
  const Outcome o = run({"--version"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "ruduro 1.4.0\n");
  EXPECT_EQ(o.out, "ruduro " + project_version() + "\n");
  EXPECT_EQ(o.err, "");
}

TEST(CommandLine, HelpShowsTheUsageOnTheOutput) {
  const Outcome o = run({"--help"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(first_line(o.out), "Usage: ruduro");
  for (const char* part : {"ruduro --check [--kind KIND] FILE...", "FILE:LINE:COLUMN: reason", "macro, import or puzzle",
                           "0 every file valid, 1 an invalid line found"})
    EXPECT_NE(o.out.find(part), std::string::npos) << part;
}

struct WrongUse {
  Arguments arguments;
  const char* error;  // the first line on the error stream
};

const WrongUse wrong_uses[] = {
    {{"--bogus"}, "ruduro: unknown argument '--bogus'"},
    {{"-h"}, "ruduro: unknown argument '-h'"},
    {{"FILE.MAM"}, "ruduro: unknown argument 'FILE.MAM'"},
    {{"--help", "--version"}, "ruduro: unexpected argument '--version' after --help"},
    {{"--version", "x"}, "ruduro: unexpected argument 'x' after --version"},
    {{"--check"}, "ruduro: --check needs at least one FILE"},
    {{"--check", "--kind", "macro"}, "ruduro: --check needs at least one FILE"},
    {{"--check", "A.MAM", "--kind"}, "ruduro: --kind needs a value: macro, import or puzzle"},
    {{"--check", "--kind", "prose", "A.MAM"}, "ruduro: unknown kind 'prose' (macro, import or puzzle)"},
    {{"--check", "--kind=", "A.MAM"}, "ruduro: unknown kind '' (macro, import or puzzle)"},
    {{"--check", "--kinds=macro", "A.MAM"}, "ruduro: unknown option '--kinds=macro'"},
    {{"--check", "-k", "A.MAM"}, "ruduro: unknown option '-k'"},
};

TEST(CommandLine, AWrongUseIsOneErrorLineAndTheUsage) {
  const std::string usage = run({"--help"}).out;
  for (const WrongUse& c : wrong_uses) {
    SCOPED_TRACE(c.error);
    TempFolder folder;
    const Outcome o = run(c.arguments);
    EXPECT_EQ(o.status, USAGE_ERROR);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(first_line(o.err), c.error);
    EXPECT_EQ(after_first_line(o.err), usage);
  }
}

struct CheckUse {
  Arguments arguments;
  int status;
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
    put_file("A.IMP", "5\r\n");
    put_file("-A.IMP", "5\r\n");
    const Outcome o = run(c.arguments);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, c.out);
    EXPECT_NE(o.err.find(" checked, "), std::string::npos);
  }
}

}  // namespace
