// The key decoder as a table: terminal keys in, PC keys out; and the
// properties its tables must keep (nothing unexpected lands on a key the
// editor knows, every extra sequence names one of those keys).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/key_decoder.h"

namespace {

// One row of the curses table: a name that becomes the test's suffix, the curses key code fed in,
// and the PC key that decode_curses_key must return for it.
struct SpecialCase {
  const char* name;
  int curses_key;
  int host_key;
};

class CursesKeys : public ::testing::TestWithParam<SpecialCase> {};

// Each row checks decode_curses_key on its own, with no state carried between rows.
TEST_P(CursesKeys, DecodeToTheirPcKey) {
  EXPECT_EQ(decode_curses_key(GetParam().curses_key), GetParam().host_key);
}

// Function keys f(13) to f(24) are Shift, f(25) to f(36) Ctrl, f(37) to f(48) Ctrl with Shift, and
// f(49) to f(60) Alt. For example, f(38) is 36 + 2, so it is Ctrl+Shift+F2, and it is expected at
// 95, one above Ctrl+F1's 94. f(61) lies past that range and decodes as unknown. The lambda turns
// each row's name into the test name, so googletest requires these names to be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, CursesKeys,
    ::testing::Values(
        SpecialCase{"F1", curses_key::f(1), extended_key(scan::F1)}, SpecialCase{"F2", curses_key::f(2), extended_key(scan::F2)},
        SpecialCase{"F9", curses_key::f(9), extended_key(scan::F9)},
        SpecialCase{"F10", curses_key::f(10), extended_key(68)},
        SpecialCase{"F11", curses_key::f(11), extended_key(133)},
        SpecialCase{"F12", curses_key::f(12), extended_key(134)},
        SpecialCase{"Home", curses_key::HOME, extended_key(71)}, SpecialCase{"Up", curses_key::UP, extended_key(72)},
        SpecialCase{"PgUp", curses_key::PPAGE, extended_key(73)},
        SpecialCase{"Left", curses_key::LEFT, extended_key(75)},
        SpecialCase{"Right", curses_key::RIGHT, extended_key(77)},
        SpecialCase{"End", curses_key::END, extended_key(79)}, SpecialCase{"Down", curses_key::DOWN, extended_key(80)},
        SpecialCase{"PgDn", curses_key::NPAGE, extended_key(81)}, SpecialCase{"Ins", curses_key::IC, extended_key(82)},
        SpecialCase{"Del", curses_key::DC, extended_key(83)},
        SpecialCase{"Find_is_Home", curses_key::FIND, extended_key(71)},
        SpecialCase{"Select_is_End", curses_key::SELECT, extended_key(79)},
        SpecialCase{"keypad_upper_left", curses_key::A1, extended_key(71)},
        SpecialCase{"keypad_lower_right", curses_key::C3, extended_key(81)},
        SpecialCase{"keypad_centre", curses_key::B2, extended_key(scan::UNKNOWN)},
        SpecialCase{"shift_left", curses_key::SLEFT, extended_key(75)},
        SpecialCase{"shift_up", curses_key::SR, extended_key(72)},
        SpecialCase{"Backspace", curses_key::BACKSPACE, 8}, SpecialCase{"Enter", curses_key::ENTER, 13},
        SpecialCase{"shift_tab", curses_key::BTAB, extended_key(15)},
        SpecialCase{"shift_F1", curses_key::f(13), extended_key(84)},
        SpecialCase{"shift_F10", curses_key::f(22), extended_key(93)},
        SpecialCase{"shift_F11", curses_key::f(23), extended_key(135)},
        SpecialCase{"ctrl_F1", curses_key::f(25), extended_key(94)},
        SpecialCase{"ctrl_F12", curses_key::f(36), extended_key(138)},
        SpecialCase{"ctrl_shift_F2", curses_key::f(38), extended_key(95)},
        SpecialCase{"alt_F1", curses_key::f(49), extended_key(104)},
        SpecialCase{"alt_F12", curses_key::f(60), extended_key(140)},
        SpecialCase{"F61", curses_key::f(61), extended_key(scan::UNKNOWN)},
        SpecialCase{"F0", curses_key::F0, extended_key(scan::UNKNOWN)},
        SpecialCase{"resize", curses_key::RESIZE, DROP_KEY}, SpecialCase{"mouse", curses_key::MOUSE, DROP_KEY},
        SpecialCase{"unnamed", 0777, extended_key(scan::UNKNOWN)},
        SpecialCase{"beyond_the_header", 0x1234, extended_key(scan::UNKNOWN)}),
    [](const ::testing::TestParamInfo<SpecialCase>& info) { return std::string(info.param.name); });

// The curses keys that are meant to reach the editor's own keys.
bool is_editor_key_alias(int curses_key) {
  // These are the curses keys whose decoded scan codes must stay inside the editor's range. F1 to
  // F10 are added by the range check below, so F11 and F12 are not aliases.
  const std::set<int> aliases = {
      curses_key::UP,    curses_key::DOWN,  curses_key::LEFT,      curses_key::RIGHT, curses_key::HOME,
      curses_key::END,   curses_key::PPAGE, curses_key::NPAGE,     curses_key::IC,    curses_key::DC,
      curses_key::FIND,  curses_key::SELECT, curses_key::A1,       curses_key::A3,    curses_key::C1,
      curses_key::C3,    curses_key::SR,    curses_key::SF,        curses_key::SLEFT, curses_key::SRIGHT,
      curses_key::SHOME, curses_key::SEND,  curses_key::SPREVIOUS, curses_key::SNEXT, curses_key::SIC,
      curses_key::SDC};
  if (aliases.count(curses_key) != 0) return true;
  return curses_key >= curses_key::f(1) && curses_key <= curses_key::f(10);
}

// Every code from 0400 to 0777 is decoded. Aliases must fall inside scan::F1 to scan::DEL, and any
// other code that decodes to an extended key must fall outside that span.
TEST(KeyDecoder, NoOtherCursesKeyLandsOnTheEditorsScanCodes) {
  for (int code = 0400; code <= 0777; ++code) {
    const int key = decode_curses_key(code);
    // Results below EXTENDED_KEY_BASE are plain keys, such as 8 for Backspace and 13 for Enter,
    // and have no scan code to check.
    if (key < EXTENDED_KEY_BASE) continue;
    const int scan = key - EXTENDED_KEY_BASE;
    if (is_editor_key_alias(code)) {
      EXPECT_TRUE(scan >= scan::F1 && scan <= scan::DEL) << "curses key " << code;
      continue;
    }
    EXPECT_TRUE(scan < scan::F1 || scan > scan::DEL) << "curses key " << code << " gives scan " << scan;
  }
}

// One typed character, as a Unicode code point, and the PC key that decode_typed_char must make of
// it.
struct TypedCase {
  const char* name;
  char32_t ch;
  int host_key;
};

class TypedChars : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedChars, DecodeToTheirPcKey) { EXPECT_EQ(decode_typed_char(GetParam().ch), GetParam().host_key); }

// ASCII passes through unchanged. Ctrl+C becomes BREAK_KEY, DEL 127 becomes 8, and NUL becomes
// extended key 3. Characters with a one-byte PC code become that code, so é becomes 130. Glyphs
// that only picture a control code, such as the smiley shown for code 1, are dropped rather than
// turned into that control code. Characters with no PC code, such as the euro sign, Han characters
// and emoji, are also dropped.
INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, TypedChars,
    ::testing::Values(TypedCase{"letter", U'a', 'a'}, TypedCase{"capital", U'Z', 'Z'}, TypedCase{"digit", U'7', '7'},
                      TypedCase{"space", U' ', ' '}, TypedCase{"tilde", U'~', '~'},
                      TypedCase{"ctrl_a", 1, 1}, TypedCase{"ctrl_c_breaks", 3, BREAK_KEY},
                      TypedCase{"ctrl_h_is_backspace", 8, 8}, TypedCase{"del_is_backspace", 127, 8},
                      TypedCase{"tab", 9, 9}, TypedCase{"return", 13, 13}, TypedCase{"escape", 27, 27},
                      TypedCase{"nul_is_ctrl_2", 0, extended_key(3)},
                      TypedCase{"e_acute", U'\u00E9', 130}, TypedCase{"u_umlaut", U'\u00FC', 129},
                      TypedCase{"pound", U'\u00A3', 156}, TypedCase{"no_break_space", U'\u00A0', 255},
                      TypedCase{"shade", U'\u2592', 177}, TypedCase{"beta", U'\u03B2', 225},
                      TypedCase{"smiley_glyph_of_1", U'\u263A', DROP_KEY},
                      TypedCase{"heart_glyph_of_3", U'\u2665', DROP_KEY},
                      TypedCase{"new_line_mark_glyph", U'\u25BA', DROP_KEY},
                      TypedCase{"house_glyph_of_127", U'\u2302', DROP_KEY},
                      TypedCase{"euro", U'\u20AC', DROP_KEY}, TypedCase{"c1_control", 0x85, DROP_KEY},
                      TypedCase{"han", U'\u4E2D', DROP_KEY}, TypedCase{"emoji", 0x1F600, DROP_KEY}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

// Every extra escape sequence must be unique, at least three characters long and start with ESC.
// Its curses key must decode to an editor key or to F11 or F12. The messages print substr(1), so
// the ESC byte is left out of the failure output.
TEST(KeyDecoder, ExtraSequencesAreDistinctEscapesOfTheEditorsKeys) {
  std::set<std::string> seen;
  for (const KeySequence& k : EXTRA_KEY_SEQUENCES) {
    const std::string sequence = k.sequence;
    // insert returns false in .second when the sequence was already seen, which is how a duplicate
    // is found.
    EXPECT_TRUE(seen.insert(sequence).second) << "twice: " << sequence.substr(1);
    // ASSERT ends the test at this point, so sequence[0] below is never read from a sequence that
    // is too short.
    ASSERT_GE(sequence.size(), 3u);
    EXPECT_EQ(sequence[0], '\033');
    const int key = decode_curses_key(k.curses_key);
    ASSERT_GE(key, EXTENDED_KEY_BASE) << sequence.substr(1);
    const int scan = key - EXTENDED_KEY_BASE;
    EXPECT_TRUE((scan >= scan::F1 && scan <= scan::DEL) || scan == scan::F11 || scan == scan::F12) << sequence.substr(1);
  }
}

// The last character of a capability name gives its modifier. A name with no digit, such as kUP
// (ending in 'P', above '9'), or ending in '2' (Shift) must land on editor keys 71 to 83. Names
// ending in '3' to '9' must land above 83, as kUP3 does at 152.
TEST(KeyDecoder, ModifiedCursorKeysStayOffTheEditorsKeysExceptWithShift) {
  std::set<std::string> seen;
  for (const NamedKeyMapping& k : NAMED_KEY_TABLE) {
    const std::string name = k.capability;
    EXPECT_TRUE(seen.insert(name).second) << "twice: " << name;
    const char modifier = name.back();
    const bool shifted_or_plain = modifier < '3' || modifier > '9';
    if (shifted_or_plain) {
      EXPECT_TRUE(k.scan >= 71 && k.scan <= 83) << name;
    } else {
      EXPECT_TRUE(k.scan > 83) << name;
    }
  }
}

TEST(KeyDecoder, ModifiedCursorKeysOfOneKindAgreeAcrossModifiers) {
  // Ctrl with or without Shift, Alt with or without Shift: the same PC key.
  auto scan_of = [](const std::string& name) {
    // This is a linear search that returns the first match. An absent name gives -1.
    for (const NamedKeyMapping& k : NAMED_KEY_TABLE)
      if (name == k.capability) return k.scan;
    return -1;
  };
  for (const char* key : {"kUP", "kDN", "kLFT", "kRIT", "kHOM", "kEND", "kPRV", "kNXT", "kIC", "kDC"}) {
    const std::string base = key;
    // The EXPECT_NE checks are needed because two absent names would both give -1 and so pass the
    // equality check below.
    EXPECT_NE(scan_of(base + "5"), -1) << base;
    EXPECT_EQ(scan_of(base + "5"), scan_of(base + "6")) << base;
    EXPECT_NE(scan_of(base + "3"), -1) << base;
    EXPECT_EQ(scan_of(base + "3"), scan_of(base + "4")) << base;
  }
  // These pin a few actual values, so that a table that merely agrees with itself across modifiers
  // is still checked against the expected numbers.
  EXPECT_EQ(scan_of("kLFT5"), 115);
  EXPECT_EQ(scan_of("kRIT5"), 116);
  EXPECT_EQ(scan_of("kPRV5"), 132);
  EXPECT_EQ(scan_of("kUP3"), 152);
}

}  // namespace
