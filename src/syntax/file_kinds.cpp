// The kinds of edit file, the typing filter, the word readers and the two
// value tests. The tables themselves are constant data in the header; here
// are only the steps that apply them.
#include "syntax/file_kinds.h"

#include <string>

namespace {

struct KindWord {
  std::string_view word;
  FileKind kind;
};

inline constexpr std::array<KindWord, 3> KIND_WORDS{{
    {"macro", FileKind::Macro},
    {"import", FileKind::Import},
    {"puzzle", FileKind::Puzzle},
}};

// The extension of the last part of a path, the point included; empty when
// it has none.
std::string_view extension_of(std::string_view name) {
  const size_t slash = name.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const size_t dot = base.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : base.substr(dot);
}

const LevelEntry* find_level(char letter) {
  for (const LevelEntry& entry : MACRO_LEVELS)
    if (entry.letter == letter) return &entry;
  return nullptr;
}

const KindEntry* find_kind(char letter) {
  for (const KindEntry& entry : FILE_KINDS)
    if (entry.letter == letter) return &entry;
  return nullptr;
}

// Drops one leading '+': positions 2..4 move to 1..3, position 4 becomes blank.
void drop_leading_plus(NumericField& field) {
  if (field.chars[0] != '+') return;
  for (int i = 0; i + 1 < NUMERIC_FIELD_WIDTH; ++i) field.chars[i] = field.chars[i + 1];
  field.chars[NUMERIC_FIELD_WIDTH - 1] = ' ';
}

// The first blank becomes the point (unless a point came before); later
// blanks become decimal places.
void fill_blanks(NumericField& field) {
  bool point_seen = false;
  for (unsigned char& c : field.chars) {
    if (c == '.') {
      point_seen = true;
    } else if (c == ' ') {
      c = point_seen ? '0' : '.';
      point_seen = true;
    }
  }
}

// The magnitude of a decimal number, split at its point.
struct Decimal {
  int whole = 0;              // the digits before the point
  bool fraction_zero = true;  // every digit after the point is 0
};

// Parses [sign] digits* ['.' digits*] with at least one digit or the point.
bool parse_decimal(const NumericField& field, Decimal& out) {
  int i = 0;
  if (field.chars[0] == '+' || field.chars[0] == '-') ++i;
  bool any = false;
  for (; i < NUMERIC_FIELD_WIDTH && is_digit(field.chars[i]); ++i) {
    out.whole = out.whole * 10 + (field.chars[i] - '0');
    any = true;
  }
  if (i < NUMERIC_FIELD_WIDTH && field.chars[i] == '.') {
    any = true;
    for (++i; i < NUMERIC_FIELD_WIDTH && is_digit(field.chars[i]); ++i)
      if (field.chars[i] != '0') out.fraction_zero = false;
  }
  return any && i == NUMERIC_FIELD_WIDTH;
}

}  // namespace

void select_file_kind(KindChoice& choice, char kind_letter, char level_letter) {
  const KindEntry* kind = find_kind(kind_letter);
  if (kind == nullptr) return;
  if (kind->kind != FileKind::Macro) {
    choice.file_kind = kind->kind;
    choice.extension = std::string(kind->extension);
    return;
  }
  const LevelEntry* level = find_level(level_letter);
  if (level == nullptr) return;
  choice.file_kind = FileKind::Macro;
  choice.extension = std::string(level->extension);
}

std::optional<KindChoice> kind_of_extension(std::string_view extension) {
  for (const LevelEntry& level : MACRO_LEVELS)
    if (same_ignoring_case(extension, level.extension)) return KindChoice{FileKind::Macro, std::string(level.extension)};
  for (const KindEntry& entry : FILE_KINDS)
    if (!entry.extension.empty() && same_ignoring_case(extension, entry.extension))
      return KindChoice{entry.kind, std::string(entry.extension)};
  return std::nullopt;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper_case(static_cast<unsigned char>(a[i])) != upper_case(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool typing_allowed(FileKind kind, int ch) {
  if (ch < 0 || ch > 255) return false;
  const unsigned char c = upper_case(static_cast<unsigned char>(ch));
  switch (kind) {
    case FileKind::Import:
      return TYPING_TABLE[c];
    case FileKind::Macro:
    case FileKind::Puzzle:
      return TYPING_PLUS_TABLE[c];
  }
  return false;
}

CommandWordRead read_command_word(const LineText& text, int start_col) {
  CommandWordRead word;
  int length = 0;  // counted apart from word, so that it can stay in a register
  int col = start_col;
  do {
    if (length == COMMAND_FIELD_WIDTH) {
      word.too_long = true;
      break;
    }
    word.field.chars[length++] = upper_case(text[col - 1]);
    ++col;
  } while (col <= LINE_WIDTH && COMMAND_ANY_CASE_TABLE[text[col - 1]]);
  word.length = length;
  return word;
}

FunctionTypeRead read_function_type(const LineText& text) {
  FunctionTypeRead read;
  for (int col = 1; col <= LINE_WIDTH && read.placed < FUNCTION_FIELD_WIDTH; ++col) {
    const unsigned char c = upper_case(text[col - 1]);
    read.field.chars[read.placed++] = c;
    if (!FUNCTION_TYPE_TABLE[c]) break;
  }
  return read;
}

std::optional<FileKind> kind_named(std::string_view word) {
  for (const KindWord& entry : KIND_WORDS)
    if (same_ignoring_case(word, entry.word)) return entry.kind;
  return std::nullopt;
}

std::optional<FileKind> kind_of_file_name(std::string_view name) {
  const std::optional<KindChoice> choice = kind_of_extension(extension_of(name));
  if (!choice) return std::nullopt;
  return choice->file_kind;
}

NumericCheck check_numeric_value(const NumericField& field) {
  NumericField copy = field;
  drop_leading_plus(copy);
  fill_blanks(copy);
  Decimal number;
  if (!parse_decimal(copy, number)) return NumericCheck::NotANumber;
  if (number.whole > 99 || (number.whole == 99 && !number.fraction_zero)) return NumericCheck::OutOfRange;
  return NumericCheck::Valid;
}

ImportVerdict check_import_value(const ImportField& field) {
  int shift = 0;
  while (shift < IMPORT_FIELD_WIDTH && field.chars[shift] == ' ') ++shift;
  if (shift == IMPORT_FIELD_WIDTH) return {ImportCheck::Empty, 1};
  // The value runs from the first non-blank to the first blank after it; the
  // shifted-in blanks guarantee one when there was a leading blank.
  int end = shift;
  while (end < IMPORT_FIELD_WIDTH && field.chars[end] != ' ') ++end;
  if (end == IMPORT_FIELD_WIDTH && shift == 0) return {ImportCheck::TooLong, IMPORT_FIELD_WIDTH};
  for (int i = shift; i < end; ++i)
    if (!IMPORT_VALUE_TABLE[field.chars[i]]) return {ImportCheck::BadChar, i + 1};
  for (int i = shift; i < end; ++i) {
    if (field.chars[i] != '.') continue;
    const unsigned char after = i + 1 < end ? field.chars[i + 1] : ' ';
    if (!is_digit(after)) return {ImportCheck::NoDigitAfterPoint, i + 2};
    break;
  }
  return {};
}
