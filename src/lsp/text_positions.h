// Characters of a document line and the positions a client counts in. The
// client sends UTF-8 text; the rules see code page 437 codes, one per
// character, so a column (from 1) is the character's place in the line. A
// client counts positions in the negotiated encoding: UTF-16 code units (the
// default), UTF-8 bytes or UTF-32 code points; the conversions here are exact
// in each, and a position inside a character or past the line's end is taken
// as the nearest character boundary at or before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class PositionEncoding : uint8_t { Utf16, Utf8, Utf32 };

// The protocol's name of an encoding ("utf-16", "utf-8", "utf-32").
std::string_view encoding_name(PositionEncoding encoding);

// One character of a UTF-8 line: its code point and its length in bytes. A
// byte that starts no valid sequence reads as itself, one byte long, as the
// replacement of a broken sequence would.
struct Decoded {
  char32_t code_point;
  size_t bytes;
};
Decoded decode_utf8(std::string_view text, size_t at);

// The code page 437 code of a document character, -1 when it has none. The
// control characters U+0001..U+001F and U+007F stand for their own codes, as
// the bytes of a file read in any editor; every other character is mapped by
// the glyph table (console/cp437.h), a blank to 32.
int document_char_code(char32_t code_point);

// The units the first `characters` characters of line take in encoding
// (more characters than the line holds count as all of it).
uint32_t units_before(std::string_view line, size_t characters, PositionEncoding encoding);

// The characters before a position of `units` in encoding.
size_t characters_before(std::string_view line, uint32_t units, PositionEncoding encoding);

// The byte offset in line of a position of `units` in encoding.
size_t byte_offset(std::string_view line, uint32_t units, PositionEncoding encoding);

// The characters of line.
size_t character_count(std::string_view line);
