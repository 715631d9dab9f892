// UTF-8 encoding at each boundary between one, two, three and four bytes.
#include "host/utf8.h"

#include <gtest/gtest.h>

namespace {

// Each row is the first or last value of a length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and
// 0x10000, and 0x10FFFF, the highest code point.
TEST(Utf8, EachLengthAtItsBoundaries) {
  const struct {
    char32_t code;
    const char* bytes;
  } rows[] = {
      {0x00, "\x00"},         {0x41, "A"},
      {0x7F, "\x7F"},         {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},    {0x800, "\xE0\xA0\x80"},
      {0x25BA, "\xE2\x96\xBA"}, {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& row : rows) {
    // A C string starting with a zero byte builds an empty std::string, so code 0 gets its single
    // zero byte built separately.
    const std::string want = row.code == 0 ? std::string(1, '\0') : std::string(row.bytes);
    EXPECT_EQ(utf8_of(row.code), want) << std::hex << static_cast<uint32_t>(row.code);
  }
  std::string out = "x";
  append_utf8(out, 0x2193);
  EXPECT_EQ(out, "x\xE2\x86\x93") << "appends after what is there";
}

}  // namespace
