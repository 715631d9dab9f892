// Decoding of terminal keys into PC keys; see the tables in the header.
#include "console/key_decoder.h"

#include "host/cp437.h"

namespace {

constexpr int DEL_CHAR = 127;
constexpr int PC_CTRL_2_SCAN = 3;  // Ctrl-2 (NUL) gives 0 and scan code 3

// Host key of a modified function key (curses F13..F60), or DROP_KEY if n
// is not one of them.
int modified_function_key(int n) {
  for (const ModifiedFunctionKeys& group : MODIFIED_FUNCTION_KEYS) {
    const int index = n - group.first_curses_f;  // 0 for the modified F1
    if (index < 0 || index > 11) continue;
    if (index < 10) return extended_key(group.f1_scan + index);
    return extended_key(group.f11_scan + index - 10);
  }
  return DROP_KEY;
}

}  // namespace

int decode_curses_key(int curses_key) {
  for (const CursesKeyMapping& m : CURSES_KEY_TABLE)
    if (m.curses_key == curses_key) return m.host_key;
  const int f = curses_key - curses_key::F0;
  if (f >= 13 && f <= 63) {
    const int key = modified_function_key(f);
    if (key != DROP_KEY) return key;
  }
  return extended_key(scan::UNKNOWN);
}

int decode_typed_char(char32_t ch) {
  if (ch == 0) return extended_key(PC_CTRL_2_SCAN);
  if (ch == plain_key::CTRL_C) return BREAK_KEY;
  if (ch == DEL_CHAR) return plain_key::BACKSPACE;
  if (ch < 128) return static_cast<int>(ch);
  // Glyphs of the control codes are not typed characters: on the PC those
  // codes are Ctrl keys, and a typed heart must never act as Ctrl-C.
  const int code = unicode_to_cp437(ch);
  return code >= 128 ? code : DROP_KEY;
}
