// Code page 437, the character set of the PC text screen: the Unicode glyph
// of every code 0..255 (codes 1..31 and 127 show their graphic glyphs, code 0
// shows blank), a close ASCII character for terminals without UTF-8, and the
// way back from a typed Unicode character to its code.
#pragma once

#include <array>
#include <cstdint>

struct Cp437Glyph {
  char32_t unicode;  // the glyph as shown on a UTF-8 terminal
  char ascii;        // the nearest printable ASCII character
};

// Codes 0..31, 127 and 128..255; 32..126 are ASCII itself.
inline constexpr std::array<Cp437Glyph, 32> CP437_LOW = {{
    {U' ', ' '},      {U'\u263A', '@'}, {U'\u263B', '@'}, {U'\u2665', '*'},  // 0..3
    {U'\u2666', '*'}, {U'\u2663', '*'}, {U'\u2660', '*'}, {U'\u2022', '*'},  // 4..7
    {U'\u25D8', '#'}, {U'\u25CB', 'o'}, {U'\u25D9', '#'}, {U'\u2642', 'm'},  // 8..11
    {U'\u2640', 'f'}, {U'\u266A', 'd'}, {U'\u266B', 'd'}, {U'\u263C', '*'},  // 12..15
    {U'\u25BA', '>'}, {U'\u25C4', '<'}, {U'\u2195', '|'}, {U'\u203C', '!'},  // 16..19
    {U'\u00B6', 'P'}, {U'\u00A7', 'S'}, {U'\u25AC', '_'}, {U'\u21A8', '|'},  // 20..23
    {U'\u2191', '^'}, {U'\u2193', 'v'}, {U'\u2192', '>'}, {U'\u2190', '<'},  // 24..27
    {U'\u221F', 'L'}, {U'\u2194', '-'}, {U'\u25B2', '^'}, {U'\u25BC', 'v'},  // 28..31
}};

inline constexpr Cp437Glyph CP437_DEL = {U'\u2302', '^'};  // code 127

inline constexpr std::array<Cp437Glyph, 128> CP437_HIGH = {{
    // 128..143
    {U'\u00C7', 'C'}, {U'\u00FC', 'u'}, {U'\u00E9', 'e'}, {U'\u00E2', 'a'},
    {U'\u00E4', 'a'}, {U'\u00E0', 'a'}, {U'\u00E5', 'a'}, {U'\u00E7', 'c'},
    {U'\u00EA', 'e'}, {U'\u00EB', 'e'}, {U'\u00E8', 'e'}, {U'\u00EF', 'i'},
    {U'\u00EE', 'i'}, {U'\u00EC', 'i'}, {U'\u00C4', 'A'}, {U'\u00C5', 'A'},
    // 144..159
    {U'\u00C9', 'E'}, {U'\u00E6', 'a'}, {U'\u00C6', 'A'}, {U'\u00F4', 'o'},
    {U'\u00F6', 'o'}, {U'\u00F2', 'o'}, {U'\u00FB', 'u'}, {U'\u00F9', 'u'},
    {U'\u00FF', 'y'}, {U'\u00D6', 'O'}, {U'\u00DC', 'U'}, {U'\u00A2', 'c'},
    {U'\u00A3', 'L'}, {U'\u00A5', 'Y'}, {U'\u20A7', 'P'}, {U'\u0192', 'f'},
    // 160..175
    {U'\u00E1', 'a'}, {U'\u00ED', 'i'}, {U'\u00F3', 'o'}, {U'\u00FA', 'u'},
    {U'\u00F1', 'n'}, {U'\u00D1', 'N'}, {U'\u00AA', 'a'}, {U'\u00BA', 'o'},
    {U'\u00BF', '?'}, {U'\u2310', '-'}, {U'\u00AC', '-'}, {U'\u00BD', '%'},
    {U'\u00BC', '%'}, {U'\u00A1', '!'}, {U'\u00AB', '<'}, {U'\u00BB', '>'},
    // 176..191
    {U'\u2591', '#'}, {U'\u2592', '#'}, {U'\u2593', '#'}, {U'\u2502', '|'},
    {U'\u2524', '+'}, {U'\u2561', '+'}, {U'\u2562', '+'}, {U'\u2556', '+'},
    {U'\u2555', '+'}, {U'\u2563', '+'}, {U'\u2551', '|'}, {U'\u2557', '+'},
    {U'\u255D', '+'}, {U'\u255C', '+'}, {U'\u255B', '+'}, {U'\u2510', '+'},
    // 192..207
    {U'\u2514', '+'}, {U'\u2534', '+'}, {U'\u252C', '+'}, {U'\u251C', '+'},
    {U'\u2500', '-'}, {U'\u253C', '+'}, {U'\u255E', '+'}, {U'\u255F', '+'},
    {U'\u255A', '+'}, {U'\u2554', '+'}, {U'\u2569', '+'}, {U'\u2566', '+'},
    {U'\u2560', '+'}, {U'\u2550', '='}, {U'\u256C', '+'}, {U'\u2567', '+'},
    // 208..223
    {U'\u2568', '+'}, {U'\u2564', '+'}, {U'\u2565', '+'}, {U'\u2559', '+'},
    {U'\u2558', '+'}, {U'\u2552', '+'}, {U'\u2553', '+'}, {U'\u256B', '+'},
    {U'\u256A', '+'}, {U'\u2518', '+'}, {U'\u250C', '+'}, {U'\u2588', '#'},
    {U'\u2584', '_'}, {U'\u258C', '#'}, {U'\u2590', '#'}, {U'\u2580', '"'},
    // 224..239
    {U'\u03B1', 'a'}, {U'\u00DF', 'B'}, {U'\u0393', 'G'}, {U'\u03C0', 'p'},
    {U'\u03A3', 'S'}, {U'\u03C3', 's'}, {U'\u00B5', 'u'}, {U'\u03C4', 't'},
    {U'\u03A6', 'F'}, {U'\u0398', 'O'}, {U'\u03A9', 'O'}, {U'\u03B4', 'd'},
    {U'\u221E', '8'}, {U'\u03C6', 'f'}, {U'\u03B5', 'e'}, {U'\u2229', 'n'},
    // 240..255
    {U'\u2261', '='}, {U'\u00B1', '+'}, {U'\u2265', '>'}, {U'\u2264', '<'},
    {U'\u2320', '|'}, {U'\u2321', '|'}, {U'\u00F7', '/'}, {U'\u2248', '~'},
    {U'\u00B0', 'o'}, {U'\u2219', '.'}, {U'\u00B7', '.'}, {U'\u221A', 'v'},
    {U'\u207F', 'n'}, {U'\u00B2', '2'}, {U'\u25A0', '#'}, {U'\u00A0', ' '},
}};

// The glyph and ASCII stand-in of any code.
constexpr Cp437Glyph cp437_glyph(uint8_t code) {
  if (code < 32) return CP437_LOW[code];
  if (code == 127) return CP437_DEL;
  if (code < 127) return Cp437Glyph{static_cast<char32_t>(code), static_cast<char>(code)};
  return CP437_HIGH[code - 128];
}

// The Unicode glyph of a code.
constexpr char32_t cp437_to_unicode(uint8_t code) { return cp437_glyph(code).unicode; }
// The ASCII stand-in of a code (printable, 32..126).
constexpr char cp437_to_ascii(uint8_t code) { return cp437_glyph(code).ascii; }

// The code whose glyph is ch, with a few look-alikes accepted as well (Greek
// small beta for 225, Greek small mu for 230, the ohm sign for 234); -1 when
// there is none. U+0020 gives 32, never the blank-looking code 0.
int unicode_to_cp437(char32_t ch);
