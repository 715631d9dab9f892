// The grammar of each kind applied to one line. Each examiner returns at the
// first fault it meets; the order of the tests makes the reported column the
// leftmost fault a user would want to fix. A line that is empty, or still
// holds the new-line mark in column 1, fails in every kind, and its reason
// says so instead of naming the first rule it broke.
#include "syntax/line_rules.h"

#include <array>
#include <string_view>

namespace {

constexpr int MACRO_DELAY_COL = 1;
constexpr int MACRO_BLANK_COL = 2;
constexpr int MACRO_COMMAND_COL = 3;
constexpr int MACRO_VALUE_COL = 4;
static_assert(MACRO_COMMAND_COL + COMMAND_FIELD_WIDTH <= MACRO_VERDICT_COLUMNS,
              "a command word is read up to the column after its seventh character");
static_assert(MACRO_VALUE_COL + NUMERIC_FIELD_WIDTH - 1 <= MACRO_VERDICT_COLUMNS,
              "a value is judged by its field alone");
constexpr int PUZZLE_VALUE_COL = 2;

// ------------------------------------------------------------ reasons ----

// The reason of a fault: before, then the quoted characters when it quotes
// some, then after.
struct ReasonText {
  LineFault fault;
  std::string_view before;
  bool quotes;
  std::string_view after;
};

inline constexpr std::array<ReasonText, 19> REASON_TEXTS{{
    {LineFault::EmptyLine, "empty line", false, ""},
    {LineFault::NewLineMarkInEmptyLine, "new-line mark left in an empty line", false, ""},
    {LineFault::NewLineMarkInColumn1, "new-line mark left in column 1", false, ""},
    {LineFault::DelayDigitExpected, "delay digit expected in column 1", false, ""},
    {LineFault::BlankExpectedInColumn2, "blank expected in column 2", false, ""},
    {LineFault::CommandExpected, "command word or '#' expected in column 3", false, ""},
    {LineFault::CommandTooLong, "command word longer than 7 characters", false, ""},
    {LineFault::UnknownCommand, "unknown command word ", true, ""},
    {LineFault::NotANumber, "not a number", false, ""},
    {LineFault::OutOfRange, "value out of range -99 to 99", false, ""},
    {LineFault::PlusInColumn1, "'+' not allowed in column 1", false, ""},
    {LineFault::ImportValueExpected, "value expected in column 1 or 2", false, ""},
    {LineFault::ImportValueTooLong, "value longer than 8 characters", false, ""},
    {LineFault::CharNotAllowed, "", true, " not allowed in a value"},
    {LineFault::DigitAfterPointExpected, "digit expected after '.'", false, ""},
    {LineFault::BlankAfterValueExpected, "a blank must follow the value", false, ""},
    {LineFault::FunctionTypeExpected, "function type or '#' expected in column 1", false, ""},
    {LineFault::BlankAfterFunctionTypeExpected, "a blank must follow the function type", false, ""},
    {LineFault::UnknownFunctionType, "unknown function type ", true, ""},
}};

const ReasonText* find_reason(LineFault fault) {
  for (const ReasonText& entry : REASON_TEXTS)
    if (entry.fault == fault) return &entry;
  return nullptr;
}

// A line character as plain ASCII: printable as itself, others as \xNN.
void append_shown(std::string& text, unsigned char c) {
  if (c >= 32 && c < 127) {
    text += static_cast<char>(c);
    return;
  }
  constexpr std::string_view hex = "0123456789ABCDEF";
  text += "\\x";
  text += hex[c >> 4];
  text += hex[c & 15];
}

LineVerdict fault(int column, LineFault why) {
  LineVerdict verdict;
  verdict.valid = false;
  verdict.column = column;
  verdict.fault = why;
  return verdict;
}

// A fault whose reason quotes count characters of chars, with "..." when
// the word goes on.
LineVerdict quoting_fault(int column, LineFault why, const unsigned char* chars, int count, bool goes_on) {
  LineVerdict verdict = fault(column, why);
  for (int i = 0; i < count; ++i) verdict.shown[i] = chars[i];
  verdict.shown_length = static_cast<uint8_t>(count);
  verdict.goes_on = goes_on;
  return verdict;
}

// Part of a typed word: printable ASCII but the blank.
constexpr bool in_word(unsigned char c) { return c > ' ' && c < 127; }

// A fault that quotes the word starting at column as typed, up to a blank or
// a character that is no printable ASCII, upper-cased, with "..." when it is
// longer than a reason shows.
LineVerdict word_fault(const LineText& text, int column, LineFault why) {
  std::array<unsigned char, SHOWN_CAPACITY> word{};
  int count = 0;
  int col = column;
  for (; col <= LINE_WIDTH && in_word(text[col - 1]) && count < SHOWN_CAPACITY; ++col)
    word[count++] = upper_case(text[col - 1]);
  const bool goes_on = col <= LINE_WIDTH && in_word(text[col - 1]);
  return quoting_fault(column, why, word.data(), count, goes_on);
}

LineVerdict numeric_fault(NumericCheck check, int column) {
  switch (check) {
    case NumericCheck::Valid:
      return {};
    case NumericCheck::NotANumber:
      return fault(column, LineFault::NotANumber);
    case NumericCheck::OutOfRange:
      return fault(column, LineFault::OutOfRange);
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
    return fault(1, blank_from(text, 2) ? LineFault::NewLineMarkInEmptyLine : LineFault::NewLineMarkInColumn1);
  if (blank_from(text, 1)) return fault(1, LineFault::EmptyLine);
  return verdict;
}

// -------------------------------------------------------------- Macro ----

// COMMAND_WORDS packed, in the same order.
constexpr std::array<PackedWord, COMMAND_WORDS.size()> pack_command_words() {
  std::array<PackedWord, COMMAND_WORDS.size()> keys{};
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = pack_word(COMMAND_WORDS[i].word);
  return keys;
}

inline constexpr std::array<PackedWord, COMMAND_WORDS.size()> COMMAND_KEYS = pack_command_words();

const CommandWord* find_command(const CommandField& field) {
  const PackedWord key = pack_field(field);
  for (size_t i = 0; i < COMMAND_KEYS.size(); ++i)
    if (COMMAND_KEYS[i] == key) return &COMMAND_WORDS[i];
  return nullptr;
}

LineVerdict judge_macro_value(const LineText& text) {
  const auto run = read_value_run<NUMERIC_FIELD_WIDTH>(text, MACRO_VALUE_COL);
  return numeric_fault(check_numeric_value(run.field), MACRO_VALUE_COL);
}

LineVerdict judge_macro_command(const LineText& text, LineWalk& walk) {
  if (!COMMAND_ANY_CASE_TABLE[text[MACRO_COMMAND_COL - 1]])
    return fault(MACRO_COMMAND_COL, LineFault::CommandExpected);
  const CommandWordRead word = read_command_word(text, MACRO_COMMAND_COL);
  if (word.too_long) return fault(MACRO_COMMAND_COL, LineFault::CommandTooLong);
  const CommandWord* command = find_command(word.field);
  // The word as typed, not only what the reader took of it: "ON_KEY", not "ON".
  if (command == nullptr) return word_fault(text, MACRO_COMMAND_COL, LineFault::UnknownCommand);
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
  if (!is_digit(text[MACRO_DELAY_COL - 1])) return fault(MACRO_DELAY_COL, LineFault::DelayDigitExpected);
  if (text[MACRO_BLANK_COL - 1] != ' ') return fault(MACRO_BLANK_COL, LineFault::BlankExpectedInColumn2);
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
      return fault(2, LineFault::ImportValueExpected);
    case ImportCheck::TooLong:
      return fault(1, LineFault::ImportValueTooLong);
    case ImportCheck::BadChar:
      return quoting_fault(check.position, LineFault::CharNotAllowed, &field.chars[check.position - 1], 1, false);
    case ImportCheck::NoDigitAfterPoint:
      // A point in the last place of the field: the digit after it, if the
      // line has one, is a ninth character that the field cannot hold.
      if (check.position > IMPORT_FIELD_WIDTH && is_digit(text[check.position - 1]))
        return fault(2, LineFault::ImportValueTooLong);
      // Nothing follows the point in the value: the point itself is at fault,
      // so the column stays within the text.
      if (text[check.position - 1] == ' ')
        return fault(check.position - 1, LineFault::DigitAfterPointExpected);
      return fault(check.position, LineFault::DigitAfterPointExpected);
  }
  return {};
}

LineVerdict judge_import_line(const LineText& text) {
  if (text[0] == '+') return fault(1, LineFault::PlusInColumn1);
  const auto run = read_value_run<IMPORT_FIELD_WIDTH>(text, 1);
  LineVerdict verdict = import_value_fault(text, run.field, check_import_value(run.field));
  if (!verdict.valid) return verdict;
  // The end of the line stands for the blank after a run that fills it.
  if (run.end_col <= LINE_WIDTH && text[run.end_col - 1] != ' ')
    return fault(run.end_col, LineFault::BlankAfterValueExpected);
  return {};
}

// ------------------------------------------------------------- Puzzle ----

// FUNCTION_TYPES packed; each leaves the ninth position of its field blank.
constexpr std::array<PackedWord, FUNCTION_TYPES.size()> pack_function_types() {
  std::array<PackedWord, FUNCTION_TYPES.size()> keys{};
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = pack_word(FUNCTION_TYPES[i]);
  return keys;
}

inline constexpr std::array<PackedWord, FUNCTION_TYPES.size()> FUNCTION_TYPE_KEYS = pack_function_types();
static_assert(FUNCTION_FIELD_WIDTH == PACKED_WIDTH + 1, "a function type field is its packed word and one blank");

bool is_function_type(const FunctionField& field) {
  if (field.chars[PACKED_WIDTH] != ' ') return false;
  const PackedWord key = pack_field(field);
  for (PackedWord type : FUNCTION_TYPE_KEYS)
    if (type == key) return true;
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
  if (run_length == 0) return fault(1, LineFault::FunctionTypeExpected);
  if (names_function_type(read, run_length)) return fault(run_length + 1, LineFault::BlankAfterFunctionTypeExpected);
  // A letter or digit that ends the run is shown with it: "PARA#3", not "PARA#".
  const unsigned char after = read.field.chars[read.placed - 1];
  const bool show_after = !last_in_set && (is_digit(after) || (after >= 'A' && after <= 'Z'));
  // "..." only when the run really goes on past the field.
  const bool goes_on = last_in_set && read.placed == FUNCTION_FIELD_WIDTH &&
                       FUNCTION_TYPE_TABLE[upper_case(text[FUNCTION_FIELD_WIDTH])];
  return quoting_fault(1, LineFault::UnknownFunctionType, read.field.chars.data(),
                       show_after ? read.placed : run_length, goes_on);
}

LineVerdict judge_puzzle_line(const LineText& text) {
  if (text[0] != '#') return judge_function_type(text);
  const auto run = read_value_run<NUMERIC_FIELD_WIDTH>(text, PUZZLE_VALUE_COL);
  return numeric_fault(check_numeric_value(run.field), PUZZLE_VALUE_COL);
}

// A Macro line; message text and lines after STOP are valid.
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

}  // namespace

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

std::string LineVerdict::reason() const {
  std::string text;
  const ReasonText* entry = find_reason(fault);
  if (entry == nullptr) return text;
  text += entry->before;
  if (entry->quotes) {
    text += '\'';
    for (int i = 0; i < shown_length; ++i) append_shown(text, shown[i]);
    if (goes_on) text += "...";
    text += '\'';
  }
  text += entry->after;
  return text;
}
