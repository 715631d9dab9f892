// The line rules of the three kinds on arbitrary lines. The input is split
// into lines at LF (a piece longer than 76 characters goes on as the next
// line) and each line blank-filled to 76 columns; every line is examined as
// a Macro, an Import and a Puzzle line, the Macro ones in one walk.
//
// Properties, for every line and kind:
// - the verdict stays in its fields: column 0 and no reason when valid,
//   column 1 to 76 and a non-empty reason of printable ASCII when not;
// - the same line with the same walk gives the same verdict and walk again,
//   and an invalid line leaves the walk as it was;
// - letter case does not change the verdict's outcome or column;
// - what the rules say outright holds: message text and lines after STOP
//   pass; a Macro line needs a digit and a blank in columns 1 and 2, and a
//   command word line passes exactly when a word of the table stands in
//   column 3 and no command character follows it; an Import line never has
//   '+' in column 1; a Puzzle line that is not '#' passes exactly when a
//   function type stands in column 1 with a blank after it.
// And for the whole list: first_invalid_line is the first line the walk
// rejects, and check_syntax agrees with it, moves current_line only to
// that line, changes no text and leaves the edit window in force; the
// warning that follows sets leave_with_error from the answer key. The memo
// of valid short lines, one for every kind in turn, never changes a verdict.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/presentation.h"
#include "console/scripted_host.h"
#include "editor/line_list.h"
#include "program_state.h"
#include "support/property.h"
#include "syntax/checker.h"
#include "syntax/file_kinds.h"
#include "syntax/line_examiner.h"
#include "syntax/line_rules.h"

namespace {

constexpr FileKind KINDS[] = {FileKind::Macro, FileKind::Import, FileKind::Puzzle};

struct Line {
  unsigned char text[LINE_WIDTH];
};

std::vector<Line> lines_of(const uint8_t* data, size_t size) {
  std::vector<Line> lines;
  Line line;
  size_t used = 0;
  auto finish = [&] {
    std::memset(line.text + used, ' ', LINE_WIDTH - used);
    lines.push_back(line);
    used = 0;
  };
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      finish();
      continue;
    }
    if (used == LINE_WIDTH) finish();
    line.text[used++] = data[i];
  }
  if (used > 0 || lines.empty()) finish();
  return lines;
}

std::string shown(const LineText& text) {
  return shown_bytes(std::string(reinterpret_cast<const char*>(text), LINE_WIDTH));
}

bool same(const LineVerdict& a, const LineVerdict& b) {
  return a.valid == b.valid && a.column == b.column && a.reason() == b.reason();
}

bool same(const LineWalk& a, const LineWalk& b) {
  return a.message_pending == b.message_pending && a.stop_seen == b.stop_seen;
}

// `where` names the line in a report; it is composed only for one.
using Where = std::function<std::string()>;

void require_verdict_in_fields(const LineVerdict& verdict, const Where& where) {
  if (verdict.valid) {
    FUZZ_REQUIRE(verdict.column == 0, where());
    FUZZ_REQUIRE(verdict.reason().empty(), where());
    return;
  }
  FUZZ_REQUIRE(verdict.column >= 1 && verdict.column <= LINE_WIDTH, where());
  FUZZ_REQUIRE(!verdict.reason().empty() && verdict.reason().size() <= REASON_CAPACITY, where());
  for (char c : verdict.reason())
    FUZZ_REQUIRE(c >= 32 && c < 127, where() + " reason: " + std::string(verdict.reason()));
}

// The columns from `col` (from 1) read upper-cased start with word.
bool starts_with_word(const LineText& text, int col, std::string_view word) {
  if (col - 1 + static_cast<int>(word.size()) > LINE_WIDTH) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (upper_case(text[col - 1 + i]) != static_cast<unsigned char>(word[i])) return false;
  return true;
}

// A word of the table in column 3, not followed by a command character.
bool holds_command_word(const LineText& text) {
  for (const CommandWord& command : COMMAND_WORDS) {
    const int after = 3 + static_cast<int>(command.word.size());
    if (!starts_with_word(text, 3, command.word)) continue;
    if (after > LINE_WIDTH || !COMMAND_TABLE[upper_case(text[after - 1])]) return true;
  }
  return false;
}

// A function type in column 1 with a blank after it.
bool holds_function_type(const LineText& text) {
  for (std::string_view name : FUNCTION_TYPES)
    if (starts_with_word(text, 1, name) && text[name.size()] == ' ') return true;
  return false;
}

// What the rules say outright about one verdict.
void require_rules(FileKind kind, const LineText& text, const LineWalk& before, const LineVerdict& verdict,
                   const Where& where) {
  switch (kind) {
    case FileKind::Macro:
      if (before.stop_seen || before.message_pending) {
        FUZZ_REQUIRE(verdict.valid, where() + ": message text and lines after STOP pass");
        return;
      }
      if (!is_digit(text[0]) || text[1] != ' ') FUZZ_REQUIRE(!verdict.valid, where() + ": delay digit and blank");
      if (is_digit(text[0]) && text[1] == ' ' && text[2] != '#')
        FUZZ_REQUIRE(verdict.valid == holds_command_word(text), where() + ": command word");
      return;
    case FileKind::Import:
      if (text[0] == '+') FUZZ_REQUIRE(!verdict.valid, where() + ": '+' in column 1");
      return;
    case FileKind::Puzzle:
      if (text[0] != '#') FUZZ_REQUIRE(verdict.valid == holds_function_type(text), where() + ": function type");
      return;
  }
}

void upper_case_line(const LineText& text, LineText& upper) {
  for (int i = 0; i < LINE_WIDTH; ++i) upper[i] = upper_case(text[i]);
}

// Walks every line by the rules of kind; returns the index of the first
// invalid one, or the number of lines when all pass.
size_t walk_lines(FileKind kind, const std::vector<Line>& lines) {
  LineWalk walk;
  LineWalk upper_walk;
  size_t first_invalid = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const LineText& text = lines[i].text;
    const Where where = [&] {
      return "kind " + std::to_string(static_cast<int>(kind)) + ", line " + std::to_string(i + 1) + " [" + shown(text) +
             "]";
    };
    const LineWalk before = walk;
    const LineVerdict verdict = examine_line(kind, text, walk);
    require_verdict_in_fields(verdict, where);
    require_rules(kind, text, before, verdict, where);

    LineWalk again = before;
    FUZZ_REQUIRE(same(examine_line(kind, text, again), verdict), where() + ": a second look differs");
    FUZZ_REQUIRE(same(again, walk), where() + ": a second look moves the walk differently");
    if (!verdict.valid) FUZZ_REQUIRE(same(walk, before), where() + ": an invalid line moved the walk");

    LineText upper;
    upper_case_line(text, upper);
    const LineVerdict upper_verdict = examine_line(kind, upper, upper_walk);
    FUZZ_REQUIRE(upper_verdict.valid == verdict.valid && upper_verdict.column == verdict.column,
                 where() + ": upper case changes the verdict");
    FUZZ_REQUIRE(same(upper_walk, walk), where() + ": upper case changes the walk");

    if (!verdict.valid && first_invalid == lines.size()) first_invalid = i;
  }
  return first_invalid;
}

struct Session {
  ScriptedHost host;
  ProgramState state;

  explicit Session(const std::vector<Line>& lines) {
    attach_host(state.console, &host);
    for (const Line& line : lines) append_packed_line(state.lines, line.text, LINE_WIDTH);
    state.view.current_line = last_line(state.lines);
    set_edit_window(state.console);
  }
};

void check_whole_list(FileKind kind, const std::vector<Line>& lines, size_t first_invalid, int answer) {
  Session session(lines);
  ProgramState& state = session.state;
  const std::optional<LineIndex> expected =
      first_invalid == lines.size() ? std::nullopt : std::optional<LineIndex>(first_invalid);
  FUZZ_REQUIRE(first_invalid_line(state.lines, kind) == expected, "first_invalid_line disagrees with the walk");

  state.check.leave_with_error = true;
  check_syntax(state, kind);
  FUZZ_REQUIRE(state.check.syntax_ok == !expected.has_value(), "check_syntax disagrees with the walk");
  FUZZ_REQUIRE(!state.check.leave_with_error, "check_syntax clears leave_with_error");
  FUZZ_REQUIRE(state.view.current_line == expected.value_or(last_line(state.lines)),
               "check_syntax moves current_line only to the bad line");
  for (size_t i = 0; i < lines.size(); ++i)
    FUZZ_REQUIRE(std::memcmp(line_chars(state.lines, i).data(), lines[i].text, LINE_WIDTH) == 0,
                 "check_syntax changed a line");
  const Console& con = state.console;
  FUZZ_REQUIRE(con.win_x1 == EDIT_X1 && con.win_y1 == EDIT_Y1 && con.win_x2 == EDIT_X2 && con.win_y2 == EDIT_Y2,
               "check_syntax leaves the edit window in force");
  FUZZ_REQUIRE(where_x(con) == 1 && where_y(con) == 1, "check_syntax leaves the cursor at the window's top-left");
  if (!expected) return;

  set_full_screen(state.console);
  set_emphasis(state.console, state.scheme, true);
  if (answer == 0) {
    session.host.press_extended(scan::F1);
  } else {
    session.host.press(answer);
  }
  warn_syntax_error(state);
  FUZZ_REQUIRE(state.check.leave_with_error == (answer == plain_key::ESC), "ESC, and only ESC, leaves with the error");
  FUZZ_REQUIRE(session.host.keys_left() == 0, "the answer is read whole");
}

// The memo of valid short lines, shared by every kind as --check shares it,
// never changes a verdict or its column.
void check_memo(FileKind kind, const std::vector<Line>& lines, ValidLineMemo& memo) {
  Session session(lines);
  LineExaminer remembering(kind, &memo);
  LineExaminer judging(kind, nullptr);
  size_t i = 0;
  visit_packed_lines(session.state.lines, [&](const unsigned char* chars, size_t length) {
    const LineVerdict remembered = remembering.examine(chars, length);
    const LineVerdict judged = judging.examine(chars, length);
    FUZZ_REQUIRE(remembered.valid == judged.valid && remembered.column == judged.column,
                 "line " + std::to_string(i + 1) + ": the memo changes the verdict");
    ++i;
    return true;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<Line> lines = lines_of(data, size);
  // Ctrl-C (3) would end the run as a break, as it should at a prompt.
  int answer = size > 0 ? data[size - 1] : plain_key::ESC;
  if (answer == plain_key::CTRL_C) answer = plain_key::ESC;
  for (FileKind kind : KINDS) check_whole_list(kind, lines, walk_lines(kind, lines), answer);
  const auto memo = std::make_unique<ValidLineMemo>();
  for (FileKind kind : KINDS) check_memo(kind, lines, *memo);
  return 0;
}
