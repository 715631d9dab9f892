// The editor's one invariant checker: it names each kind of broken state,
// finds none in a state the editor left, and in a build with assertions a
// key that leaves a broken state stops the program.
#include "editor/editor_invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/editor_checks.h"

namespace {

class EditorInvariants : public ::testing::Test {
 protected:
  void SetUp() override {
    attach_scripted(state, host);
    build_numbered_lines(state, 30);
    show_window(state, 3, 5, 7);
  }

  ScriptedHost host;
  ProgramState state;
};

TEST_F(EditorInvariants, EachBrokenInvariantIsNamed) {
  const struct {
    const char* name;
    std::function<void(ProgramState&)> breaks;
    const char* fault;
  } rows[] = {
      {"a block's count off its lines", [](ProgramState& s) { ++s.lines.blocks.front().lines; },
       "line list blocks inconsistent"},
      {"no line at all", [](ProgramState& s) { release_lines(s); }, "the list has no line"},
      {"a view line outside the list",
       [](ProgramState& s) {
         s.view.bottom_line = 30;
         s.view.current_line = 30;
       },
       "a line of the view is not in the list"},
      {"current line above the window", [](ProgramState& s) { s.view.current_line = nth_line(s, 1); },
       "view inconsistent with the list"},
      {"cursor row off its line", [](ProgramState& s) { s.view.cursor_row = 4; }, "view inconsistent with the list"},
      {"the full screen in force", [](ProgramState& s) { set_full_screen(s.console); },
       "the edit window is not in force"},
      {"the console cursor elsewhere", [](ProgramState& s) { go_to(s.console, 1, 1); },
       "console cursor at 1,1, cursor cell at 7,3"},
      {"a line changed but not drawn",
       [](ProgramState& s) {
         LineChars chars = line_chars(s.lines, nth_line(s, 4));
         chars[1] = 'x';
         write_line(s.lines, nth_line(s, 4), chars);
       },
       "window row 2 column 2 shows 32, the line holds 120"},
      {"the cursor cell drawn plain",
       [](ProgramState& s) {
         set_emphasis(s.console, s.scheme, false);
         write_char(s.console, char_at(s.lines, s.view.current_line, 7));
         go_to(s.console, 7, 3);
       },
       "window row 3 column 7 has attribute"},
  };
  ASSERT_EQ(editor_fault(state), "");
  for (const auto& row : rows) {
    SetUp();
    row.breaks(state);
    const std::string fault = editor_fault(state);
    EXPECT_EQ(fault.rfind(row.fault, 0), 0u) << row.name << ": " << fault;
  }
}

TEST_F(EditorInvariants, KeysLeaveThemWhole) {
  for (const Key key : {ext(scan::DOWN), ext(scan::PGDN), ext(scan::F7), plain('x'), plain(plain_key::ENTER),
                        ext(scan::F8), ext(scan::F3), ext(scan::F4)}) {
    press_key(state, host, key);
    EXPECT_EQ(editor_fault(state), "") << key.code;
  }
}

using EditorInvariantsDeathTest = EditorInvariants;

// The sanitizer build is a Debug build: there the assertion must really run.
TEST_F(EditorInvariantsDeathTest, AKeyThatLeavesABrokenStateStopsTheProgram) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are off in this build";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A cell the key does not draw, changed behind the editor's back.
  go_to(state.console, 40, 10);
  write_char(state.console, 'x');
  EXPECT_DEATH(press_key(state, host, ext(scan::LEFT)), "editor invariant broken: window row 10 column 40 shows 120");
#endif
}

}  // namespace
