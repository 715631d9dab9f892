// UTF-8 decoding and the three ways of counting a position. Lines are short
// (a few dozen characters), so each conversion walks the line from its start.
#include "lsp/text_positions.h"

#include "host/cp437.h"

namespace {

constexpr char32_t BAD_BYTE_BASE = 0xDC00;  // an unreadable byte b reads as U+DC00 + b

// The sequence length a lead byte announces, 0 for a byte that leads none.
size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

uint32_t units_of(const Decoded& c, PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::Utf16:
      return c.code_point >= 0x10000 ? 2 : 1;
    case PositionEncoding::Utf8:
      return static_cast<uint32_t>(c.bytes);
    case PositionEncoding::Utf32:
      return 1;
  }
  return 1;
}

// The walk that two conversions share: characters and bytes passed before
// the units are reached.
struct Passed {
  size_t characters = 0;
  size_t bytes = 0;
};

Passed pass_units(std::string_view line, uint32_t units, PositionEncoding encoding) {
  Passed passed;
  uint32_t counted = 0;
  while (passed.bytes < line.size()) {
    const Decoded c = decode_utf8(line, passed.bytes);
    const uint32_t size = units_of(c, encoding);
    if (counted + size > units) break;
    counted += size;
    passed.bytes += c.bytes;
    ++passed.characters;
  }
  return passed;
}

}  // namespace

std::string_view encoding_name(PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::Utf16:
      return "utf-16";
    case PositionEncoding::Utf8:
      return "utf-8";
    case PositionEncoding::Utf32:
      return "utf-32";
  }
  return "utf-16";
}

Decoded decode_utf8(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const size_t length = sequence_length(lead);
  const Decoded bad{BAD_BYTE_BASE + lead, 1};
  if (length == 0 || at + length > text.size()) return length == 1 ? Decoded{lead, 1} : bad;
  if (length == 1) return {lead, 1};
  char32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return bad;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are no characters.
  constexpr char32_t LEAST[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < LEAST[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return bad;
  return {code, length};
}

int document_char_code(char32_t code_point) {
  if (code_point < 32 || code_point == 127) return static_cast<int>(code_point);
  return unicode_to_cp437(code_point);
}

uint32_t units_before(std::string_view line, size_t characters, PositionEncoding encoding) {
  uint32_t units = 0;
  size_t at = 0;
  for (size_t i = 0; i < characters && at < line.size(); ++i) {
    const Decoded c = decode_utf8(line, at);
    units += units_of(c, encoding);
    at += c.bytes;
  }
  return units;
}

size_t characters_before(std::string_view line, uint32_t units, PositionEncoding encoding) {
  return pass_units(line, units, encoding).characters;
}

size_t byte_offset(std::string_view line, uint32_t units, PositionEncoding encoding) {
  return pass_units(line, units, encoding).bytes;
}

size_t character_count(std::string_view line) {
  size_t count = 0;
  for (size_t at = 0; at < line.size(); at += decode_utf8(line, at).bytes) ++count;
  return count;
}
