// The kinds of edit file and every table of their language: extensions,
// character sets, command words, function types, the fixed-width field
// reading rules and the two value tests.
//
// Lines are 76 blank-filled columns, counted from 1 (column k is text
// byte k-1). Values and words are copied into fields of fixed width, blank
// filled, and never beyond them. Upper-casing changes only 'a'..'z'; it serves
// the comparison, the line keeps what was typed. Nothing here touches the
// console.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>

#include "syntax/line_text.h"
#include "syntax/syntax_state.h"

// ---------------------------------------------------------------- kinds ----

// The letter of a macro level picks only the extension.
enum class MacroLevel { M, G, Q, T, S };

struct LevelEntry {
  MacroLevel level;
  char letter;                 // the answer to the level prompt, upper case
  std::string_view extension;  // four characters, the point included
};

inline constexpr std::array<LevelEntry, 5> MACRO_LEVELS{{
    {MacroLevel::M, 'M', ".MAM"},
    {MacroLevel::G, 'G', ".MAG"},
    {MacroLevel::Q, 'Q', ".MAQ"},
    {MacroLevel::T, 'T', ".MAT"},
    {MacroLevel::S, 'S', ".MAS"},
}};

struct KindEntry {
  FileKind kind;
  char letter;                 // the answer to the kind prompt, upper case
  std::string_view extension;  // empty for Macro: its level decides
};

inline constexpr std::array<KindEntry, 3> FILE_KINDS{{
    {FileKind::Macro, 'M', ""},
    {FileKind::Import, 'I', ".IMP"},
    {FileKind::Puzzle, 'P', ".PZL"},
}};

// The kind a word names (macro, import or puzzle, any letter case).
std::optional<FileKind> kind_named(std::string_view word);

// The kind the extension of name gives (.MAM .MAG .MAQ .MAT .MAS, .IMP, .PZL,
// any letter case); unset when it gives none. Only the last part of a path
// counts.
std::optional<FileKind> kind_of_file_name(std::string_view name);

// kind_letter is M, I or P (upper case); level_letter, for M, is M, G, Q, T or S.
// Sets the choice's file_kind and extension; an unknown letter changes nothing.
void select_file_kind(KindChoice& choice, char kind_letter, char level_letter);

// The kind an extension such as ".mam" names, in any letter case, with the
// extension as the kind spells it (".MAM"); unset when it names none.
std::optional<KindChoice> kind_of_extension(std::string_view extension);

// ------------------------------------------------------- character sets ----

// Only 'a'..'z' change; every other code stays.
constexpr unsigned char upper_case(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

inline constexpr std::string_view NUMERIC_CHARS = "+-.0123456789";
inline constexpr std::string_view COMMAND_CHARS = "-ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view FUNCTION_TYPE_CHARS = "#-12ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view IMPORT_VALUE_CHARS = "-.0123456789";
// Typing filter of Import files: blank ! # $ % & ' ( ) - . 0-9 @ A-Z ^ _ ` { ~
inline constexpr std::string_view TYPING_CHARS =
    " !#$%&'()-.0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`{~";
// Typing filter of Macro and Puzzle files: the same and '+'.
inline constexpr std::string_view TYPING_CHARS_PLUS =
    " !#$%&'()+-.0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`{~";

static_assert(NUMERIC_CHARS.size() == 13);
static_assert(COMMAND_CHARS.size() == 27);
static_assert(FUNCTION_TYPE_CHARS.size() == 30);
static_assert(IMPORT_VALUE_CHARS.size() == 12);
static_assert(TYPING_CHARS.size() == 53);
static_assert(TYPING_CHARS_PLUS.size() == 54);

// A membership table of 256 flags built from a set's members at compile time,
// so a test costs one load.
using CharTable = std::array<bool, 256>;

constexpr CharTable make_char_table(std::string_view members) {
  CharTable table{};
  for (char c : members) table[static_cast<unsigned char>(c)] = true;
  return table;
}

inline constexpr CharTable NUMERIC_TABLE = make_char_table(NUMERIC_CHARS);
inline constexpr CharTable COMMAND_TABLE = make_char_table(COMMAND_CHARS);
inline constexpr CharTable FUNCTION_TYPE_TABLE = make_char_table(FUNCTION_TYPE_CHARS);
inline constexpr CharTable IMPORT_VALUE_TABLE = make_char_table(IMPORT_VALUE_CHARS);
inline constexpr CharTable TYPING_TABLE = make_char_table(TYPING_CHARS);
inline constexpr CharTable TYPING_PLUS_TABLE = make_char_table(TYPING_CHARS_PLUS);

// The same test on a character before it is upper-cased: the members and
// their lower-case letters.
constexpr CharTable make_any_case_table(std::string_view members) {
  CharTable table = make_char_table(members);
  for (char c : members)
    if (c >= 'A' && c <= 'Z') table[static_cast<unsigned char>(c - 'A' + 'a')] = true;
  return table;
}

inline constexpr CharTable COMMAND_ANY_CASE_TABLE = make_any_case_table(COMMAND_CHARS);

// Whether a and b are the same text once upper-cased.
bool same_ignoring_case(std::string_view a, std::string_view b);

constexpr bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Whether a typed character passes the kind's filter (tested upper-cased).
// Codes outside 0..255 never pass.
bool typing_allowed(FileKind kind, int ch);

// ------------------------------------------------- words of the language ----

// What a command word does to the walk of the syntax check.
enum class CommandEffect { None, MessageFollows, StopsCheck };

struct CommandWord {
  std::string_view word;
  CommandEffect effect;
};

inline constexpr int COMMAND_FIELD_WIDTH = 7;

inline constexpr std::array<CommandWord, 16> COMMAND_WORDS{{
    {"BEEP", CommandEffect::None},
    {"ESCAPE", CommandEffect::None},
    {"ENTER", CommandEffect::None},
    {"FORMULA", CommandEffect::None},
    {"MESSAGE", CommandEffect::MessageFollows},
    {"NULL", CommandEffect::None},
    {"OFF-KEY", CommandEffect::None},
    {"ON-KEY", CommandEffect::None},
    {"PLOT", CommandEffect::None},
    {"SPACE", CommandEffect::None},
    {"STOP", CommandEffect::StopsCheck},
    {"UP", CommandEffect::None},
    {"DOWN", CommandEffect::None},
    {"LEFT", CommandEffect::None},
    {"RIGHT", CommandEffect::None},
    {"WAIT", CommandEffect::None},
}};

inline constexpr int FUNCTION_FIELD_WIDTH = 9;

inline constexpr std::array<std::string_view, 12> FUNCTION_TYPES{{
    "2D-POINT", "LINE", "CIRCLE", "PARABOLA", "ELLIPSE", "SINE",
    "COSINE", "TANGENT", "PARA#1", "PARA#2", "COMP#1", "COMP#2",
}};

constexpr bool words_fit() {
  for (const CommandWord& w : COMMAND_WORDS)
    if (w.word.empty() || static_cast<int>(w.word.size()) > COMMAND_FIELD_WIDTH) return false;
  // Every function type leaves at least one blank in its field.
  for (std::string_view f : FUNCTION_TYPES)
    if (f.empty() || static_cast<int>(f.size()) >= FUNCTION_FIELD_WIDTH) return false;
  return true;
}
static_assert(words_fit(), "every word must fit its field");

// ---------------------------------------------------------------- fields ----

inline constexpr int NUMERIC_FIELD_WIDTH = 4;
inline constexpr int IMPORT_FIELD_WIDTH = 9;

// A fixed-width field, blank-filled; position p (from 1) is chars[p-1].
template <int Width>
struct Field {
  std::array<unsigned char, Width> chars{};

  constexpr Field() { chars.fill(' '); }
  // The text as a view, for comparisons and messages.
  std::string_view view() const { return {reinterpret_cast<const char*>(chars.data()), chars.size()}; }
};

using NumericField = Field<NUMERIC_FIELD_WIDTH>;
using ImportField = Field<IMPORT_FIELD_WIDTH>;
using CommandField = Field<COMMAND_FIELD_WIDTH>;
using FunctionField = Field<FUNCTION_FIELD_WIDTH>;

// A word of up to eight characters, blank-filled to eight, as one number, so
// that a field is compared with a word in one step.
using PackedWord = uint64_t;
inline constexpr int PACKED_WIDTH = 8;

constexpr PackedWord pack_chars(const std::array<unsigned char, PACKED_WIDTH>& chars) {
  return std::bit_cast<PackedWord>(chars);
}

constexpr PackedWord pack_word(std::string_view word) {
  std::array<unsigned char, PACKED_WIDTH> chars{};
  chars.fill(' ');
  for (size_t i = 0; i < word.size() && i < chars.size(); ++i) chars[i] = static_cast<unsigned char>(word[i]);
  return pack_chars(chars);
}

// The field's first eight positions, blank-filled when it is narrower.
template <int Width>
PackedWord pack_field(const Field<Width>& field) {
  std::array<unsigned char, PACKED_WIDTH> chars{};
  chars.fill(' ');
  constexpr int count = Width < PACKED_WIDTH ? Width : PACKED_WIDTH;
  for (int i = 0; i < count; ++i) chars[i] = field.chars[i];
  return pack_chars(chars);
}

// ------------------------------------------------------- reading rules ----

// A value run: the character at the start column belongs to it whatever it
// is; each following column while its character is in NUMERIC_CHARS.
template <int Width>
struct ValueRun {
  Field<Width> field;  // the run's first Width characters
  int end_col = 0;     // the first column after the run; LINE_WIDTH + 1 at the line's end
};

// Reads the value run starting at start_col (1..76) into a field of Width.
template <int Width>
ValueRun<Width> read_value_run(const LineText& text, int start_col) {
  ValueRun<Width> run;
  int col = start_col;
  do {
    if (col - start_col < Width) run.field.chars[col - start_col] = text[col - 1];
    ++col;
  } while (col <= LINE_WIDTH && NUMERIC_TABLE[text[col - 1]]);
  run.end_col = col;
  return run;
}

// A command word: the first character, upper-cased, whatever it is; then
// each column while its upper-cased character is in COMMAND_CHARS.
struct CommandWordRead {
  CommandField field;     // the word's first seven characters, upper-cased
  int length = 0;         // characters stored, 1..7
  bool too_long = false;  // the word goes on past the seventh character
};

// Reads the command word starting at start_col; stores no more than seven.
CommandWordRead read_command_word(const LineText& text, int start_col);

// A function type: column 1 upper-cased is placed; after each placed
// character in FUNCTION_TYPE_CHARS the next column's is placed too, at most
// nine. The field so holds the run of the set and the character after it.
struct FunctionTypeRead {
  FunctionField field;  // upper-cased, blank-filled
  int placed = 0;       // characters placed, 1..9
};

// Reads the function type starting at column 1.
FunctionTypeRead read_function_type(const LineText& text);

// --------------------------------------------------------- value tests ----

enum class NumericCheck { Valid, NotANumber, OutOfRange };

// The '#' value test: one leading '+' dropped, blanks made the point or
// decimal places, a decimal number from -99 to 99 required.
NumericCheck check_numeric_value(const NumericField& field);

enum class ImportCheck { Valid, Empty, TooLong, BadChar, NoDigitAfterPoint };

struct ImportVerdict {
  ImportCheck result = ImportCheck::Valid;
  int position = 0;  // field position (1..9) of the fault, before any shift; 0 when valid
};

// The Import value test: leading blanks dropped, one to eight characters of
// IMPORT_VALUE_CHARS up to the first blank, a digit after the first point.
ImportVerdict check_import_value(const ImportField& field);
