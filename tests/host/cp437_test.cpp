// The code page 437 table: the glyphs that matter on screen, the way back
// from every glyph, and the ASCII stand-ins.
#include <gtest/gtest.h>

#include "host/cp437.h"

namespace {

// The code is kept as an int, so a failure message prints it as a number; the test casts it to
// uint8_t only at the call.
struct GlyphCase {
  int code;
  char32_t unicode;
};

class Cp437Glyphs : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Cp437Glyphs, ShowsTheStandardGlyph) {
  EXPECT_EQ(cp437_to_unicode(static_cast<uint8_t>(GetParam().code)), GetParam().unicode)
      << "code " << GetParam().code;
}

// The samples cover several ranges. Code 0 shows as a blank. Control codes 1 to 31 show as
// pictures rather than acting as controls. 32 to 126 are themselves, and 127 has its own glyph.
// The upper half holds accented letters, shades and single and double box drawing, Greek, and 255,
// which shows as U+00A0.
INSTANTIATE_TEST_SUITE_P(
    Cp437, Cp437Glyphs,
    ::testing::Values(GlyphCase{0, U' '}, GlyphCase{1, U'\u263A'}, GlyphCase{3, U'\u2665'},
                      GlyphCase{7, U'\u2022'}, GlyphCase{15, U'\u263C'},
                      GlyphCase{16, U'\u25BA'},  // the new-line mark
                      GlyphCase{17, U'\u25C4'}, GlyphCase{24, U'\u2191'}, GlyphCase{25, U'\u2193'},
                      GlyphCase{26, U'\u2192'}, GlyphCase{27, U'\u2190'}, GlyphCase{31, U'\u25BC'},
                      GlyphCase{32, U' '}, GlyphCase{65, U'A'}, GlyphCase{126, U'~'}, GlyphCase{127, U'\u2302'},
                      GlyphCase{128, U'\u00C7'}, GlyphCase{130, U'\u00E9'}, GlyphCase{158, U'\u20A7'},
                      GlyphCase{176, U'\u2591'}, GlyphCase{179, U'\u2502'}, GlyphCase{181, U'\u2561'},
                      GlyphCase{185, U'\u2563'}, GlyphCase{186, U'\u2551'}, GlyphCase{187, U'\u2557'},
                      GlyphCase{188, U'\u255D'}, GlyphCase{191, U'\u2510'}, GlyphCase{192, U'\u2514'},
                      GlyphCase{196, U'\u2500'}, GlyphCase{198, U'\u255E'}, GlyphCase{200, U'\u255A'},
                      GlyphCase{201, U'\u2554'}, GlyphCase{204, U'\u2560'}, GlyphCase{205, U'\u2550'},
                      GlyphCase{217, U'\u2518'}, GlyphCase{218, U'\u250C'}, GlyphCase{219, U'\u2588'},
                      GlyphCase{223, U'\u2580'}, GlyphCase{224, U'\u03B1'}, GlyphCase{225, U'\u00DF'},
                      GlyphCase{227, U'\u03C0'}, GlyphCase{240, U'\u2261'}, GlyphCase{254, U'\u25A0'},
                      GlyphCase{255, U'\u00A0'}));

// The loop starts at 1 because code 0 shows as a blank, and the blank leads back to 32 rather than
// 0. For example, 0 gives U+0020, which gives 32.
TEST(Cp437, EveryGlyphLeadsBackToItsCode) {
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(code))), code) << "code " << code;
}

TEST(Cp437, ABlankIsCode32NeverCode0) { EXPECT_EQ(unicode_to_cp437(U' '), 32); }

struct BackCase {
  char32_t unicode;
  int code;
};

class Cp437Back : public ::testing::TestWithParam<BackCase> {};

// A result of -1 means the character has no code.
TEST_P(Cp437Back, FindsTheCodeOrNone) { EXPECT_EQ(unicode_to_cp437(GetParam().unicode), GetParam().code); }

// The way back covers more than the inverse of the table: beta, Greek mu and the ohm sign find the
// codes of characters drawn alike. U+0000 has no code either, since code 0 already shows as a
// blank.
INSTANTIATE_TEST_SUITE_P(Cp437, Cp437Back,
                         ::testing::Values(BackCase{U'\u03B2', 225},  // beta looks like sharp s
                                           BackCase{U'\u03BC', 230},  // Greek mu is the micro sign
                                           BackCase{U'\u2126', 234},  // ohm sign
                                           BackCase{U'\u20AC', -1},   // euro: not on the PC
                                           BackCase{U'\u4E2D', -1}, BackCase{U'\u0080', -1},
                                           BackCase{U'\u00C0', -1},   // A grave is missing from 437
                                           BackCase{0x1F600, -1}, BackCase{0, -1}));

TEST(Cp437, AsciiStandInsArePrintableAndAsciiIsItself) {
  for (int code = 0; code < 256; ++code) {
    const char c = cp437_to_ascii(static_cast<uint8_t>(code));
    EXPECT_GE(c, 32) << "code " << code;
    EXPECT_LE(c, 126) << "code " << code;
    if (code >= 32 && code < 127) {
      // This compares a char with an int, which holds because codes 32 to 126 fit in char
      // unchanged.
      EXPECT_EQ(c, code);
    }
  }
}

// Double and single lines, corners, the new-line mark and accented letters each get a plain
// look-alike. Codes 0 and 255, drawn as blanks, become a blank.
TEST(Cp437, AsciiStandInsOfFrameCharacters) {
  EXPECT_EQ(cp437_to_ascii(205), '=');
  EXPECT_EQ(cp437_to_ascii(196), '-');
  EXPECT_EQ(cp437_to_ascii(186), '|');
  EXPECT_EQ(cp437_to_ascii(201), '+');
  EXPECT_EQ(cp437_to_ascii(16), '>');
  EXPECT_EQ(cp437_to_ascii(130), 'e');
  EXPECT_EQ(cp437_to_ascii(0), ' ');
  EXPECT_EQ(cp437_to_ascii(255), ' ');
}

}  // namespace
