// The syntax check and its error flow. The check walks the line list from
// head to the first invalid line, keeping the Macro walk state (message text
// pending, STOP seen) for one run only; the status row (row 24 of the full
// screen) tells the user it is busy, and a tone tells the outcome. Bringing
// the bad line into view is left to the program flow.
#include "syntax/checker.h"

#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "console/keys.h"
#include "console/presentation.h"
#include "host/fatal.h"
#include "syntax/line_examiner.h"

namespace {

constexpr std::string_view CHECKING_MESSAGE = "Checking SYNTAX, one moment please...";
constexpr std::string_view WARNING_MESSAGE = "WARNING! The Syntax Check has Found an Error.";
constexpr std::string_view ERROR_PROMPT = "Press Key...<ESCape>=Exit, Other=Show Error.";
constexpr int STATUS_MESSAGE_COL = 4;
constexpr int STATUS_CLEAR_COL = 2;
constexpr int STATUS_CLEAR_WIDTH = 49;
constexpr int WARNING_BLINKS = 3;
// The memo's slots cost more to clear than they save on a short file.
constexpr size_t MEMO_MIN_LINES = 1024;

void show_checking_message(ProgramState& state) {
  set_full_screen(state.console);
  go_to(state.console, STATUS_MESSAGE_COL, STATUS_ROW);
  set_emphasis(state.console, state.scheme, true);
  write_text(state.console, CHECKING_MESSAGE);
  show_now(state.console);
}

void remove_checking_message(ProgramState& state) {
  go_to(state.console, STATUS_CLEAR_COL, STATUS_ROW);
  write_repeat(state.console, ' ', STATUS_CLEAR_WIDTH);
}

// One blink: the warning for three pause units, then nothing for one.
void blink_warning(ProgramState& state) {
  go_to(state.console, STATUS_MESSAGE_COL, STATUS_ROW);
  write_text(state.console, WARNING_MESSAGE);
  delay(state.console, 3 * state.scheme.base_delay);
  clear_status_row(state.console);
  delay(state.console, state.scheme.base_delay);
}

}  // namespace

std::optional<LineIndex> first_invalid_line(const LineList& lines, FileKind kind) {
  // True by construction, which is what it asserts.
  // cppcheck-suppress knownConditionTrueFalse
  static_assert(BLOCK_READ_SLACK >= MEMO_WIDTH, "the memo reads short lines as whole words");
  std::unique_ptr<ValidLineMemo> memo;
  if (lines.count >= MEMO_MIN_LINES) {
    memo.reset(new (std::nothrow) ValidLineMemo);
    if (memo == nullptr) fatal_error(ERR_OUT_OF_MEMORY, "first_invalid_line");
  }
  LineExaminer examiner(kind, memo.get());
  LineIndex line = 0;
  const bool all_valid = visit_packed_lines(lines, [&examiner, &line](const unsigned char* chars, size_t length) {
    if (!examiner.examine(chars, length).valid) return false;
    ++line;
    return true;
  });
  if (all_valid) return std::nullopt;
  return line;
}

void check_syntax(ProgramState& state, FileKind kind) {
  state.check.leave_with_error = false;
  state.check.syntax_ok = true;
  show_checking_message(state);
  if (const std::optional<LineIndex> bad = first_invalid_line(state.lines, kind)) {
    state.view.current_line = *bad;
    state.check.syntax_ok = false;
  }
  result_tone(state.console, state.check.syntax_ok);
  remove_checking_message(state);
  set_edit_window(state.console);
}

void warn_syntax_error(ProgramState& state) {
  set_emphasis(state.console, state.scheme, true);
  for (int blink = 0; blink < WARNING_BLINKS; ++blink) blink_warning(state);
  // An extended key as a whole means "show the error".
  const int key = flash_until_dismissed(state.console, state.scheme, ERROR_PROMPT);
  clear_status_row(state.console);
  state.check.leave_with_error = key == plain_key::ESC;
}
