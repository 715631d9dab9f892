// The tables of the language on their own: kind selection, the typing
// filter, the field readers and the two value tests on raw fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "program_state.h"
#include "syntax/file_kinds.h"

namespace {

// A line of 76 columns whose columns 1 onward hold text.
struct Line {
  // Blank-filled to LINE_WIDTH bytes with no terminator. Text longer than LINE_WIDTH is cut off at
  // that width, as a fixed-width line the readers take.
  unsigned char text[LINE_WIDTH];
  explicit Line(const std::string& s) {
    std::memset(text, ' ', LINE_WIDTH);
    std::memcpy(text, s.data(), std::min<size_t>(s.size(), LINE_WIDTH));
  }
};

// Copies at most Width characters of s. Positions past the end of s keep whatever the Field holds
// by default, so the cases spell out any blanks they depend on.
template <int Width>
Field<Width> field_of(const std::string& s) {
  Field<Width> f;
  for (size_t i = 0; i < s.size() && i < static_cast<size_t>(Width); ++i) f.chars[i] = static_cast<unsigned char>(s[i]);
  return f;
}

// ------------------------------------------------------------- kinds ----

struct KindCase {
  char kind;
  char level;
  FileKind want_kind;
  const char* want_extension;
};

// Macro takes its extension from the level letter, ".MA" plus the level. Import and Puzzle give
// one extension whatever the level is.
TEST(SelectFileKind, EveryKindAndLevelPicksItsExtension) {
  const KindCase cases[] = {
      {'M', 'M', FileKind::Macro, ".MAM"},  {'M', 'G', FileKind::Macro, ".MAG"},
      {'M', 'Q', FileKind::Macro, ".MAQ"},  {'M', 'T', FileKind::Macro, ".MAT"},
      {'M', 'S', FileKind::Macro, ".MAS"},  {'I', ' ', FileKind::Import, ".IMP"},
      {'I', 'G', FileKind::Import, ".IMP"}, {'P', ' ', FileKind::Puzzle, ".PZL"},
      {'P', 'S', FileKind::Puzzle, ".PZL"},
  };
  for (const KindCase& c : cases) {
    ProgramState state;
    // Preloaded with values that no case expects, so every case proves the call wrote both the
    // kind and the extension.
    state.kind.file_kind = FileKind::Puzzle;
    state.kind.extension = "????";
    select_file_kind(state.kind, c.kind, c.level);
    EXPECT_EQ(state.kind.file_kind, c.want_kind) << c.kind << c.level;
    EXPECT_EQ(state.kind.extension, c.want_extension) << c.kind << c.level;
  }
}

TEST(SelectFileKind, UnknownLettersChangeNothing) {
  // Lower-case letters are refused for both the kind and the level. A blank level, which Import
  // and Puzzle accept, is refused for Macro.
  const std::pair<char, char> cases[] = {{'X', 'M'}, {'m', 'M'}, {'M', 'X'}, {'M', 'g'}, {'M', ' '}};
  for (auto [kind, level] : cases) {
    ProgramState state;
    state.kind.file_kind = FileKind::Import;
    state.kind.extension = ".IMP";
    select_file_kind(state.kind, kind, level);
    EXPECT_EQ(state.kind.file_kind, FileKind::Import) << kind << level;
    EXPECT_EQ(state.kind.extension, ".IMP") << kind << level;
  }
}

// ------------------------------------------------------------ typing ----

struct TypingCase {
  int ch;
  bool macro;
  bool import;
  bool puzzle;
};

// Matching ignores case, and the returned extension is always in upper case. Only a dot followed
// by exactly one of the seven three-letter spellings counts. A missing dot, an extra dot, a wrong
// length, a trailing blank or a byte above 127 gives no kind.
TEST(KindOfExtension, EverySpellingOfTheSevenAndNothingElse) {
  // A spelled value of "" marks the cases where no choice comes back.
  const struct {
    const char* extension;
    std::optional<FileKind> kind;
    const char* spelled;  // the extension as the kind spells it
  } cases[] = {
      {".MAM", FileKind::Macro, ".MAM"},  {".mag", FileKind::Macro, ".MAG"},  {".MaQ", FileKind::Macro, ".MAQ"},
      {".mAT", FileKind::Macro, ".MAT"},  {".mas", FileKind::Macro, ".MAS"},  {".imp", FileKind::Import, ".IMP"},
      {".Pzl", FileKind::Puzzle, ".PZL"}, {".PZL", FileKind::Puzzle, ".PZL"}, {".BAK", std::nullopt, ""},
      {"", std::nullopt, ""},             {".", std::nullopt, ""},            {"MAM", std::nullopt, ""},
      {".MA", std::nullopt, ""},          {".MAMM", std::nullopt, ""},        {"..MAM", std::nullopt, ""},
      {".M\xC1M", std::nullopt, ""},      {".IMP ", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    const std::optional<KindChoice> choice = kind_of_extension(c.extension);
    // An ASSERT, so the dereferences below never run on a missing choice.
    ASSERT_EQ(choice.has_value(), c.kind.has_value());
    if (!choice) continue;
    EXPECT_EQ(choice->file_kind, *c.kind);
    EXPECT_EQ(choice->extension, c.spelled);
  }
}

// Every kind is checked against each code. The codes include negative values and values above 255,
// which must be refused rather than used as table indexes.
TEST(TypingFilter, AcceptsTheSetsOfEachKind) {
  const TypingCase cases[] = {
      // '+' is the one difference between the kinds
      {'+', true, false, true},
      // letters in either case, digits, and the punctuation of the set
      {'a', true, true, true}, {'z', true, true, true}, {'A', true, true, true}, {'Z', true, true, true},
      {'m', true, true, true}, {'0', true, true, true}, {'9', true, true, true}, {' ', true, true, true},
      {'!', true, true, true}, {'#', true, true, true}, {'$', true, true, true}, {'%', true, true, true},
      {'&', true, true, true}, {'\'', true, true, true}, {'(', true, true, true}, {')', true, true, true},
      {'-', true, true, true}, {'.', true, true, true}, {'@', true, true, true}, {'^', true, true, true},
      {'_', true, true, true}, {'`', true, true, true}, {'{', true, true, true}, {'~', true, true, true},
      // refused punctuation
      {'"', false, false, false}, {'*', false, false, false}, {',', false, false, false},
      {'/', false, false, false}, {':', false, false, false}, {';', false, false, false},
      {'<', false, false, false}, {'=', false, false, false}, {'>', false, false, false},
      {'?', false, false, false}, {'[', false, false, false}, {'\\', false, false, false},
      {']', false, false, false}, {'|', false, false, false}, {'}', false, false, false},
      // control characters, the new-line mark, codes from 127 up, out of range
      {0, false, false, false}, {7, false, false, false}, {16, false, false, false}, {31, false, false, false},
      {127, false, false, false}, {128, false, false, false}, {130, false, false, false},
      {225, false, false, false}, {255, false, false, false}, {256, false, false, false},
      {-1, false, false, false}, {'a' + 256, false, false, false},
  };
  // One code is judged by all three kinds, so a difference between the kinds shows up as a single
  // failing row.
  for (const TypingCase& c : cases) {
    EXPECT_EQ(typing_allowed(FileKind::Macro, c.ch), c.macro) << "code " << c.ch;
    EXPECT_EQ(typing_allowed(FileKind::Import, c.ch), c.import) << "code " << c.ch;
    EXPECT_EQ(typing_allowed(FileKind::Puzzle, c.ch), c.puzzle) << "code " << c.ch;
  }
}

// 53 characters and their 26 lower-case letters; '+' besides for Macro and Puzzle.
TEST(TypingFilter, AcceptsExactlyTheNamedCodes) {
  // Each bool adds 1 when true. Import allows 79 of the 256 codes, and Macro and Puzzle allow 80
  // each because '+' is added.
  int macro = 0, import = 0, puzzle = 0;
  for (int ch = 0; ch < 256; ++ch) {
    macro += typing_allowed(FileKind::Macro, ch);
    import += typing_allowed(FileKind::Import, ch);
    puzzle += typing_allowed(FileKind::Puzzle, ch);
  }
  EXPECT_EQ(import, 53 + 26);
  EXPECT_EQ(macro, 54 + 26);
  EXPECT_EQ(puzzle, 54 + 26);
}

TEST(UpperCase, ChangesOnlyTheLettersAToZ) {
  for (int c = 0; c < 256; ++c) {
    // a..z minus 32 gives A..Z. Every other code, including codes from 128 up, must come back
    // unchanged.
    const unsigned char want = c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : static_cast<unsigned char>(c);
    EXPECT_EQ(upper_case(static_cast<unsigned char>(c)), want) << c;
  }
}

// ----------------------------------------------------------- readers ----

struct RunCase {
  // start is a column counted from 1. end_col is the column just past the whole run, even where
  // the field kept only its first characters.
  const char* line;
  int start;
  const char* field;  // the 4-character field
  int end_col;
};

// The run starts at column start and always takes that character. It then goes on through
// characters of the numeric set; a blank counts only in the first column. For example, "1 #12.55"
// from column 4 runs over columns 4 to 8, keeps "12.5" and ends at 9.
TEST(ReadValueRun, FirstCharacterAlwaysThenNumericChars) {
  const RunCase cases[] = {
      {"1 #5", 4, "5   ", 5},
      {"1 #12.55", 4, "12.5", 9},   // only four characters stored
      {"1 #5x", 4, "5   ", 5},      // the run ends at a character outside the set
      {"1 #x5", 4, "x5  ", 6},      // the first character belongs whatever it is
      {"1 # 5", 4, " 5  ", 6},      // a blank first character too
      {"1 #", 4, "    ", 5},        // a blank run of one column
      {"1 #+-.9", 4, "+-.9", 8},
  };
  for (const RunCase& c : cases) {
    const auto run = read_value_run<4>(Line(c.line).text, c.start);
    EXPECT_EQ(std::string(run.field.view()), c.field) << c.line;
    EXPECT_EQ(run.end_col, c.end_col) << c.line;
  }
}

TEST(ReadValueRun, ARunFillingTheLineEndsPastColumn76) {
  // Seventy-six '7's from column 1 run to the last column, so end_col is 77. The 9-wide field
  // holds only the first nine.
  const auto run = read_value_run<9>(Line(std::string(LINE_WIDTH, '7')).text, 1);
  EXPECT_EQ(std::string(run.field.view()), "777777777");
  EXPECT_EQ(run.end_col, LINE_WIDTH + 1);
  // A run that starts at column 76 with its single character still ends one column past the line.
  const auto last = read_value_run<4>(Line(std::string(75, ' ') + "x").text, 76);
  EXPECT_EQ(std::string(last.field.view()), "x   ");
  EXPECT_EQ(last.end_col, LINE_WIDTH + 1);
}

// length counts the characters the word took, up to seven. too_long is set when the word goes on
// past seven.
struct WordCase {
  const char* line;
  const char* field;
  int length;
  bool too_long;
};

// The word is read from column 3, upper-cased, and ends at the first character outside its set,
// such as '_', ',', a digit or a blank. Like the value run, it always takes its first character,
// even a blank, '#' or '-'.
TEST(ReadCommandWord, UpperCasedLettersAndDashUpToSeven) {
  const WordCase cases[] = {
      {"1 beep", "BEEP   ", 4, false},     {"1 BEEP,x", "BEEP   ", 4, false},
      {"1 BEEP2", "BEEP   ", 4, false},    {"1 on_key", "ON     ", 2, false},
      {"1 Off-Key", "OFF-KEY", 7, false},  {"1 MESSAGES", "MESSAGE", 7, true},
      {"1 FORMULA x", "FORMULA", 7, false}, {"1  BEEP", " BEEP  ", 5, false},  // the word begins with the blank
      {"1 #", "#      ", 1, false},        {"1 -", "-      ", 1, false},
  };
  for (const WordCase& c : cases) {
    const CommandWordRead word = read_command_word(Line(c.line).text, 3);
    EXPECT_EQ(std::string(word.field.view()), c.field) << c.line;
    EXPECT_EQ(word.length, c.length) << c.line;
    EXPECT_EQ(word.too_long, c.too_long) << c.line;
  }
}

TEST(ReadCommandWord, AWordRunningToTheLineEndStoresSeven) {
  // Seventy-four letters from column 3 fill the line to column 76. Only seven are stored, and the
  // word counts as too long.
  const CommandWordRead word = read_command_word(Line("1 " + std::string(74, 'a')).text, 3);
  EXPECT_EQ(std::string(word.field.view()), "AAAAAAA");
  EXPECT_TRUE(word.too_long);
  // Seven letters in columns 70 to 76 end exactly at the line's end, which does not count as
  // running on.
  const CommandWordRead at_end = read_command_word(Line(std::string(69, ' ') + "abcdefg").text, 70);
  EXPECT_EQ(std::string(at_end.field.view()), "ABCDEFG");
  EXPECT_FALSE(at_end.too_long);
}

struct FunctionCase {
  const char* line;
  const char* field;
  int placed;
};

// The type is read from column 1, upper-cased. The field takes the run of the set plus the one
// character after it, and placed counts both: "LINE,x" stores "LINE," with placed 5. If the run
// fills all nine places, as in "PARABOLASINE", no following character is stored.
TEST(ReadFunctionType, RunOfTheSetAndTheCharacterAfterIt) {
  const FunctionCase cases[] = {
      {"line", "LINE     ", 5},       {"LINE,x", "LINE,    ", 5},  {"Para#1 c", "PARA#1   ", 7},
      {"2d-point", "2D-POINT ", 9},   {" LINE", "         ", 1},  {"PARABOLAS", "PARABOLAS", 9},
      {"PARABOLASINE", "PARABOLAS", 9},  // never more than nine
      {"para#3", "PARA#3   ", 6},     {"comp#2;", "COMP#2;  ", 7},
  };
  for (const FunctionCase& c : cases) {
    const FunctionTypeRead read = read_function_type(Line(c.line).text);
    EXPECT_EQ(std::string(read.field.view()), c.field) << c.line;
    EXPECT_EQ(read.placed, c.placed) << c.line;
  }
}

// -------------------------------------------------------- value tests ----

struct NumericCase {
  const char* field;
  NumericCheck want;
};

// The field is four characters wide, and one leading '+' is dropped. A blank becomes the point
// where none has come yet, and later blanks become zeros, as the notes on each case show. Values
// from -99 to 99 inclusive are valid, and anything above or below is OutOfRange.
TEST(CheckNumericValue, BlanksBecomePointAndDecimals) {
  const NumericCase cases[] = {
      {"5   ", NumericCheck::Valid},       // 5.00
      {"    ", NumericCheck::Valid},       // zero
      {" 5  ", NumericCheck::Valid},       // 0.50
      {"  5 ", NumericCheck::Valid},       // 0.050
      {"5 5 ", NumericCheck::Valid},       // 5.50
      {"-99 ", NumericCheck::Valid},       // lower limit
      {"99  ", NumericCheck::Valid},       // upper limit
      {"99.0", NumericCheck::Valid},
      {"-99.", NumericCheck::Valid},
      {"+5  ", NumericCheck::Valid},
      {"++5 ", NumericCheck::Valid},       // one '+' dropped, the second is the sign
      {"+-5 ", NumericCheck::Valid},       // '+' dropped, then '-' is the sign
      {"+   ", NumericCheck::Valid},
      {"-   ", NumericCheck::Valid},       // "-.00"
      {".5  ", NumericCheck::Valid},
      {"5.  ", NumericCheck::Valid},
      {"0099", NumericCheck::Valid},
      {"99.5", NumericCheck::OutOfRange},
      {"99.1", NumericCheck::OutOfRange},
      {"100 ", NumericCheck::OutOfRange},
      {"-100", NumericCheck::OutOfRange},
      {"9999", NumericCheck::OutOfRange},
      {"+100", NumericCheck::OutOfRange},  // '+' dropped: "100 " reads 100
      {"-+5 ", NumericCheck::NotANumber},
      {"+++5", NumericCheck::NotANumber},  // only one '+' is dropped
      {"5-  ", NumericCheck::NotANumber},
      {"1.5.", NumericCheck::NotANumber},
      {". 5 ", NumericCheck::Valid},       // blanks after a point are zeros: ".050"
      {"x   ", NumericCheck::NotANumber},
      {"--5 ", NumericCheck::NotANumber},
      {"5 .5", NumericCheck::NotANumber},  // the blank became the point; a second point follows
      {"1e5 ", NumericCheck::NotANumber},
  };
  // The field is quoted in the message so that blanks are visible.
  for (const NumericCase& c : cases)
    EXPECT_EQ(check_numeric_value(field_of<4>(c.field)), c.want) << '\'' << c.field << '\'';
}

// position is the column within the field where the fault lies, counted from 1, and 0 when the
// value is valid.
struct ImportCase {
  const char* field;
  ImportCheck want;
  int position;
};

// Fields are nine wide. The value is the characters up to the first blank after any leading
// blanks. A value of nine characters is TooLong at position 9, and a point needs a digit after it.
TEST(CheckImportValue, OneToEightCharactersOfTheSet) {
  const ImportCase cases[] = {
      {"5", ImportCheck::Valid, 0},
      {" 5", ImportCheck::Valid, 0},
      {"  5", ImportCheck::Valid, 0},  // the field itself may hold any leading blanks
      {"12345678", ImportCheck::Valid, 0},
      {" 12345678", ImportCheck::Valid, 0},
      {"5 x", ImportCheck::Valid, 0},  // only up to the first blank
      {"1.2.3", ImportCheck::Valid, 0},
      {"-.5", ImportCheck::Valid, 0},
      {"--", ImportCheck::Valid, 0},
      {"", ImportCheck::Empty, 1},
      {"123456789", ImportCheck::TooLong, 9},
      {"a5", ImportCheck::BadChar, 1},
      {" +5", ImportCheck::BadChar, 2},  // positions count in the field as read
      {"5;", ImportCheck::BadChar, 2},
      {"5.", ImportCheck::NoDigitAfterPoint, 3},
      {".", ImportCheck::NoDigitAfterPoint, 2},
      {"1..2", ImportCheck::NoDigitAfterPoint, 3},
      {" 1234567.", ImportCheck::NoDigitAfterPoint, 10},  // the blank shifted in follows the point
  };
  for (const ImportCase& c : cases) {
    // field_of<9> cuts each string to nine characters, so a longer string would be judged on its
    // first nine only.
    const ImportVerdict v = check_import_value(field_of<9>(c.field));
    EXPECT_EQ(v.result, c.want) << '\'' << c.field << '\'';
    EXPECT_EQ(v.position, c.position) << '\'' << c.field << '\'';
  }
}

// Every character of each command word passes COMMAND_TABLE, so read_command_word can read the
// word whole. No two command words are equal. Every character of each function type passes
// FUNCTION_TYPE_TABLE.
TEST(Tables, CommandWordsAndFunctionTypesAreDistinctUpperCase) {
  for (size_t i = 0; i < COMMAND_WORDS.size(); ++i) {
    for (char c : COMMAND_WORDS[i].word) EXPECT_TRUE(COMMAND_TABLE[static_cast<unsigned char>(c)]) << COMMAND_WORDS[i].word;
    for (size_t j = i + 1; j < COMMAND_WORDS.size(); ++j) EXPECT_NE(COMMAND_WORDS[i].word, COMMAND_WORDS[j].word);
  }
  for (std::string_view name : FUNCTION_TYPES)
    for (char c : name) EXPECT_TRUE(FUNCTION_TYPE_TABLE[static_cast<unsigned char>(c)]) << name;
}

}  // namespace
