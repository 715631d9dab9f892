// The sample files that `make run` copies into the playground: every one
// loads and passes the check of its kind, except the one that holds a mistake
// on purpose, which fails on its line 5.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "editor/line_file.h"
#include "host/file_service.h"
#include "support/line_building.h"
#include "support/screen_reading.h"
#include "syntax/checker.h"
#include "syntax/file_kinds.h"

namespace {

// Loads every file in the samples directory beside these test sources and runs the syntax check on
// it. KINDS maps each file's extension to a kind and level for select_file_kind, and an extension
// not in KINDS fails the test at once. The fixture makes that directory current for each test and
// restores the previous one afterwards, so each file is loaded by its bare name.
const std::filesystem::path SAMPLES = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "samples";

struct Kind {
  char kind;
  char level;
};

const std::map<std::string, Kind> KINDS = {
    {".MAM", {'M', 'M'}}, {".MAG", {'M', 'G'}}, {".MAQ", {'M', 'Q'}}, {".MAT", {'M', 'T'}},
    {".MAS", {'M', 'S'}}, {".IMP", {'I', 0}},   {".PZL", {'P', 0}},
};

class Samples : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    // load_lines gets only the bare file name, so this directory has to be current before any
    // load. TearDown puts the previous directory back even after a failed assertion.
    std::filesystem::current_path(SAMPLES);
  }
  void TearDown() override { std::filesystem::current_path(previous); }
  std::filesystem::path previous;
};

TEST_F(Samples, EachLoadsAndChecksAsIntended) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    const auto kind = KINDS.find(entry.path().extension().string());
    ASSERT_NE(kind, KINDS.end()) << name << " is no edit file";

    ScriptedHost host;
    ProgramState state;
    attach_scripted(state, host);
    auto files = make_posix_file_service();
    state.services.files = files.get();
    select_file_kind(state.kind, kind->second.kind, kind->second.level);
    state.naming.file_name = name;
    load_lines(state);
    EXPECT_GE(line_count(state.lines), 5u) << name;
    // Column 1 of a loaded line must never hold the new-line mark.
    for (LineIndex line = 0; line < line_count(state.lines); ++line)
      EXPECT_NE(char_at(state.lines, line, 1), NEW_LINE_MARK) << name;

    check_syntax(state, state.kind.file_kind);
    if (name == "BROKEN.MAT") {
      EXPECT_FALSE(state.check.syntax_ok);
      // A failed check leaves the view's current line on the fault, so line_number of it gives the
      // failing line.
      EXPECT_EQ(line_number(state, state.view.current_line), 5);
    } else {
      EXPECT_TRUE(state.check.syntax_ok) << name << " fails on line "
                                         << line_number(state, state.view.current_line);
    }
    ++checked;
  }
  // KINDS maps seven extensions, so fewer than seven files means an empty or misplaced directory,
  // not a passing run.
  EXPECT_GE(checked, 7);
}

}  // namespace
