// The way back from Unicode to code page 437, for characters typed on a
// UTF-8 keyboard. A linear look-up is enough: it runs once per typed key.
#include "host/cp437.h"

namespace {

struct LookAlike {
  char32_t unicode;  // a character that is not in the table itself
  uint8_t code;      // the code whose glyph it resembles
};

constexpr LookAlike LOOK_ALIKES[] = {
    {U'\u03B2', 225},  // Greek small beta, drawn as sharp s on the PC
    {U'\u03BC', 230},  // Greek small mu, the micro sign
    {U'\u2126', 234},  // ohm sign, the Greek capital omega
};

}  // namespace

int unicode_to_cp437(char32_t ch) {
  if (ch >= 32 && ch < 127) return static_cast<int>(ch);
  for (int code = 1; code < 256; ++code)
    if (cp437_to_unicode(static_cast<uint8_t>(code)) == ch) return code;
  for (const LookAlike& l : LOOK_ALIKES)
    if (l.unicode == ch) return l.code;
  return -1;
}
