// The program's key vocabulary, named once for the program, its tests and
// its fuzzers. A plain key is read as its character code; an extended key
// (function, cursor and editing keys) is read as 0 followed by its PC scan
// code, which the host delivers as extended_key(scan code).
#pragma once

// Character codes of the plain keys that are not typed as text.
namespace plain_key {
inline constexpr int CTRL_C = 3;
inline constexpr int BACKSPACE = 8;
inline constexpr int TAB = 9;
inline constexpr int ENTER = 13;
inline constexpr int ESC = 27;
}  // namespace plain_key

// PC scan codes of the extended keys the program knows.
namespace scan {
inline constexpr int F1 = 59;
inline constexpr int F2 = 60;
inline constexpr int F3 = 61;
inline constexpr int F4 = 62;
inline constexpr int F5 = 63;
inline constexpr int F6 = 64;
inline constexpr int F7 = 65;
inline constexpr int F8 = 66;
inline constexpr int F9 = 67;
inline constexpr int F10 = 68;
inline constexpr int HOME = 71;
inline constexpr int UP = 72;
inline constexpr int PGUP = 73;
inline constexpr int LEFT = 75;
inline constexpr int RIGHT = 77;
inline constexpr int END = 79;
inline constexpr int DOWN = 80;
inline constexpr int PGDN = 81;
inline constexpr int INS = 82;
inline constexpr int DEL = 83;
inline constexpr int F11 = 133;
inline constexpr int F12 = 134;
// A special key the PC keyboard never had: no table knows it, and as a
// character it is no letter, so every prompt and the editor refuse it.
inline constexpr int UNKNOWN = 255;
}  // namespace scan
