// The grammar of each kind applied to one line. Each examiner returns at the
// first fault it meets; the order of the tests makes the reported column the
// leftmost fault a user would want to fix. A line that is empty, or still
// holds the new-line mark in column 1, fails in every kind, and its reason
// says so instead of naming the first rule it broke.
#include "syntax/line_rules.h"

namespace {

constexpr int MACRO_DELAY_COL = 1;
constexpr int MACRO_BLANK_COL = 2;
constexpr int MACRO_COMMAND_COL = 3;
constexpr int MACRO_VALUE_COL = 4;
constexpr int PUZZLE_VALUE_COL = 2;

// ------------------------------------------------------------ reasons ----

void append(LineVerdict& verdict, std::string_view text) {
  for (char c : text) {
    if (verdict.reason_length == REASON_CAPACITY) return;
    verdict.reason_text[verdict.reason_length++] = c;
  }
}

// A line character as plain ASCII: printable as itself, others as \xNN.
void append_shown(LineVerdict& verdict, unsigned char c) {
  if (c >= 32 && c < 127) return append(verdict, std::string_view(reinterpret_cast<const char*>(&c), 1));
  constexpr char hex[] = "0123456789ABCDEF";
  const char code[] = {'\\', 'x', hex[c >> 4], hex[c & 15]};
  append(verdict, std::string_view(code, sizeof code));
}

void append_quoted(LineVerdict& verdict, const unsigned char* chars, int count, bool goes_on) {
  append(verdict, "'");
  for (int i = 0; i < count; ++i) append_shown(verdict, chars[i]);
  if (goes_on) append(verdict, "...");
  append(verdict, "'");
}

LineVerdict fault(int column, std::string_view reason) {
  LineVerdict verdict;
  verdict.valid = false;
  verdict.column = column;
  append(verdict, reason);
  return verdict;
}

LineVerdict numeric_fault(NumericCheck check, int column) {
  switch (check) {
    case NumericCheck::Valid:
      return {};
    case NumericCheck::NotANumber:
      return fault(column, "not a number");
    case NumericCheck::OutOfRange:
      return fault(column, "value out of range -99 to 99");
  }
  return {};
}

// ------------------------------------------------- whole-line faults ----

bool blank_from(const LineText& text, int col) {
  for (int c = col; c <= LINE_WIDTH; ++c)
    if (text[c - 1] != ' ') return false;
  return true;
}

// A failed line that is empty or still holds the new-line mark gets the
// reason that tells the user what really happened.
LineVerdict name_whole_line_fault(const LineText& text, LineVerdict verdict) {
  if (verdict.valid) return verdict;
  if (text[0] == NEW_LINE_MARK)
    return fault(1, blank_from(text, 2) ? "new-line mark left in an empty line" : "new-line mark left in column 1");
  if (blank_from(text, 1)) return fault(1, "empty line");
  return verdict;
}

// -------------------------------------------------------------- Macro ----

const CommandWord* find_command(const CommandField& field) {
  for (const CommandWord& word : COMMAND_WORDS)
    if (field_equals(field, word.word)) return &word;
  return nullptr;
}

LineVerdict judge_macro_value(const LineText& text) {
  const auto run = read_value_run<NUMERIC_FIELD_WIDTH>(text, MACRO_VALUE_COL);
  return numeric_fault(check_numeric_value(run.field), MACRO_VALUE_COL);
}

LineVerdict judge_macro_command(const LineText& text, LineWalk& walk) {
  if (!COMMAND_TABLE[upper_case(text[MACRO_COMMAND_COL - 1])])
    return fault(MACRO_COMMAND_COL, "command word or '#' expected in column 3");
  const CommandWordRead word = read_command_word(text, MACRO_COMMAND_COL);
  if (word.too_long) return fault(MACRO_COMMAND_COL, "command word longer than 7 characters");
  const CommandWord* command = find_command(word.field);
  if (command == nullptr) {
    LineVerdict verdict = fault(MACRO_COMMAND_COL, "unknown command word ");
    append_quoted(verdict, word.field.chars.data(), word.length, false);
    return verdict;
  }
  switch (command->effect) {
    case CommandEffect::None:
      break;
    case CommandEffect::MessageFollows:
      walk.message_pending = true;
      break;
    case CommandEffect::StopsCheck:
      walk.stop_seen = true;
      break;
  }
  return {};
}

LineVerdict judge_macro_line(const LineText& text, LineWalk& walk) {
  if (!is_digit(text[MACRO_DELAY_COL - 1])) return fault(MACRO_DELAY_COL, "delay digit expected in column 1");
  if (text[MACRO_BLANK_COL - 1] != ' ') return fault(MACRO_BLANK_COL, "blank expected in column 2");
  if (text[MACRO_COMMAND_COL - 1] == '#') return judge_macro_value(text);
  return judge_macro_command(text, walk);
}

// ------------------------------------------------------------- Import ----

LineVerdict import_value_fault(const LineText& text, const ImportField& field, const ImportVerdict& check) {
  switch (check.result) {
    case ImportCheck::Valid:
      return {};
    case ImportCheck::Empty:
      // Only a blank column 1 leaves the field empty; column 2 held no value.
      return fault(2, "value expected in column 1 or 2");
    case ImportCheck::TooLong:
      return fault(1, "value longer than 8 characters");
    case ImportCheck::BadChar: {
      LineVerdict verdict = fault(check.position, "");
      append_quoted(verdict, &field.chars[check.position - 1], 1, false);
      append(verdict, " not allowed in a value");
      return verdict;
    }
    case ImportCheck::NoDigitAfterPoint:
      // A point in the last place of the field: the digit after it, if the
      // line has one, is a ninth character that the field cannot hold.
      if (check.position > IMPORT_FIELD_WIDTH && is_digit(text[check.position - 1]))
        return fault(2, "value longer than 8 characters");
      return fault(check.position, "digit expected after '.'");
  }
  return {};
}

LineVerdict judge_import_line(const LineText& text) {
  if (text[0] == '+') return fault(1, "'+' not allowed in column 1");
  const auto run = read_value_run<IMPORT_FIELD_WIDTH>(text, 1);
  LineVerdict verdict = import_value_fault(text, run.field, check_import_value(run.field));
  if (!verdict.valid) return verdict;
  // The end of the line stands for the blank after a run that fills it.
  if (run.end_col <= LINE_WIDTH && text[run.end_col - 1] != ' ')
    return fault(run.end_col, "a blank must follow the value");
  return {};
}

// ------------------------------------------------------------- Puzzle ----

bool is_function_type(const FunctionField& field) {
  for (std::string_view name : FUNCTION_TYPES)
    if (field_equals(field, name)) return true;
  return false;
}

// The name as typed matches a function type, but no blank follows it.
bool names_function_type(const FunctionTypeRead& read, int run_length) {
  FunctionField name;
  for (int i = 0; i < run_length; ++i) name.chars[i] = read.field.chars[i];
  return is_function_type(name);
}

LineVerdict judge_function_type(const LineText& text) {
  const FunctionTypeRead read = read_function_type(text);
  if (is_function_type(read.field)) return {};
  const bool last_in_set = FUNCTION_TYPE_TABLE[read.field.chars[read.placed - 1]];
  const int run_length = last_in_set ? read.placed : read.placed - 1;
  if (run_length == 0) return fault(1, "function type or '#' expected in column 1");
  if (names_function_type(read, run_length)) return fault(run_length + 1, "a blank must follow the function type");
  // A letter or digit that ends the run is shown with it: "PARA#3", not "PARA#".
  const unsigned char after = read.field.chars[read.placed - 1];
  const bool show_after = !last_in_set && (is_digit(after) || (after >= 'A' && after <= 'Z'));
  LineVerdict verdict = fault(1, "unknown function type ");
  append_quoted(verdict, read.field.chars.data(), show_after ? read.placed : run_length, last_in_set);
  return verdict;
}

LineVerdict judge_puzzle_line(const LineText& text) {
  if (text[0] != '#') return judge_function_type(text);
  const auto run = read_value_run<NUMERIC_FIELD_WIDTH>(text, PUZZLE_VALUE_COL);
  return numeric_fault(check_numeric_value(run.field), PUZZLE_VALUE_COL);
}

}  // namespace

LineVerdict examine_macro_line(const LineText& text, LineWalk& walk) {
  if (walk.stop_seen) return {};
  if (walk.message_pending) {
    walk.message_pending = false;
    return {};
  }
  return name_whole_line_fault(text, judge_macro_line(text, walk));
}

LineVerdict examine_import_line(const LineText& text) { return name_whole_line_fault(text, judge_import_line(text)); }

LineVerdict examine_puzzle_line(const LineText& text) { return name_whole_line_fault(text, judge_puzzle_line(text)); }

LineVerdict examine_line(FileKind kind, const LineText& text, LineWalk& walk) {
  switch (kind) {
    case FileKind::Macro:
      return examine_macro_line(text, walk);
    case FileKind::Import:
      return examine_import_line(text);
    case FileKind::Puzzle:
      return examine_puzzle_line(text);
  }
  return {};
}
