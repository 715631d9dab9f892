// From terminal keys to PC keys. The terminal host reads keys through curses
// in keypad mode; a special key arrives as a curses key code, a typed
// character as its Unicode code point. Here both become host keys (see
// host.h): a character code 0..255, or extended_key(scan code) for the keys
// that give 0 and a PC scan code. The tables are data; the curses codes are
// the numeric values of the curses header, checked against it where that
// header is included.
#pragma once

#include "console/host.h"
#include "console/keys.h"

// The curses key codes the tables use (the values of the curses header).
namespace curses_key {
inline constexpr int DOWN = 0402;
inline constexpr int UP = 0403;
inline constexpr int LEFT = 0404;
inline constexpr int RIGHT = 0405;
inline constexpr int HOME = 0406;
inline constexpr int BACKSPACE = 0407;
inline constexpr int F0 = 0410;
constexpr int f(int n) { return F0 + n; }
inline constexpr int DC = 0512;
inline constexpr int IC = 0513;
inline constexpr int SF = 0520;  // shifted down arrow on xterm-like terminals
inline constexpr int SR = 0521;  // shifted up arrow
inline constexpr int NPAGE = 0522;
inline constexpr int PPAGE = 0523;
inline constexpr int ENTER = 0527;
inline constexpr int A1 = 0534;  // keypad upper left
inline constexpr int A3 = 0535;  // keypad upper right
inline constexpr int B2 = 0536;  // keypad centre
inline constexpr int C1 = 0537;  // keypad lower left
inline constexpr int C3 = 0540;  // keypad lower right
inline constexpr int BTAB = 0541;
inline constexpr int END = 0550;
inline constexpr int FIND = 0552;    // the Home of VT220-style keyboards
inline constexpr int SELECT = 0601;  // the End of VT220-style keyboards
inline constexpr int SDC = 0577;
inline constexpr int SEND = 0602;
inline constexpr int SHOME = 0607;
inline constexpr int SIC = 0610;
inline constexpr int SLEFT = 0611;
inline constexpr int SNEXT = 0614;
inline constexpr int SPREVIOUS = 0616;
inline constexpr int SRIGHT = 0622;
inline constexpr int MOUSE = 0631;
inline constexpr int RESIZE = 0632;
}  // namespace curses_key

// What a special key or typed character becomes.
inline constexpr int DROP_KEY = -1;   // nothing reaches the program
inline constexpr int BREAK_KEY = -2;  // Ctrl-C: the program is to stop

struct CursesKeyMapping {
  int curses_key;  // curses key code
  int host_key;    // the host key it gives
};

constexpr int f_key_scan(int n) { return n <= 10 ? scan::F1 + n - 1 : scan::F11 + n - 11; }

// The special keys curses names with fixed codes. F13..F24 are shifted F1..F12
// on xterm-like terminals, F25..F36 with Ctrl, F37..F48 with Ctrl and Shift,
// F49..F60 with Alt; each gives the PC scan code of that combination.
inline constexpr CursesKeyMapping CURSES_KEY_TABLE[] = {
    {curses_key::UP, extended_key(scan::UP)},
    {curses_key::DOWN, extended_key(scan::DOWN)},
    {curses_key::LEFT, extended_key(scan::LEFT)},
    {curses_key::RIGHT, extended_key(scan::RIGHT)},
    {curses_key::HOME, extended_key(scan::HOME)},
    {curses_key::END, extended_key(scan::END)},
    {curses_key::PPAGE, extended_key(scan::PGUP)},
    {curses_key::NPAGE, extended_key(scan::PGDN)},
    {curses_key::IC, extended_key(scan::INS)},
    {curses_key::DC, extended_key(scan::DEL)},
    {curses_key::FIND, extended_key(scan::HOME)},
    {curses_key::SELECT, extended_key(scan::END)},
    // The keypad in application mode, Num Lock off.
    {curses_key::A1, extended_key(scan::HOME)},
    {curses_key::A3, extended_key(scan::PGUP)},
    {curses_key::C1, extended_key(scan::END)},
    {curses_key::C3, extended_key(scan::PGDN)},
    {curses_key::B2, extended_key(scan::UNKNOWN)},
    // Shift with a cursor key gives the plain key, as on the PC.
    {curses_key::SR, extended_key(scan::UP)},
    {curses_key::SF, extended_key(scan::DOWN)},
    {curses_key::SLEFT, extended_key(scan::LEFT)},
    {curses_key::SRIGHT, extended_key(scan::RIGHT)},
    {curses_key::SHOME, extended_key(scan::HOME)},
    {curses_key::SEND, extended_key(scan::END)},
    {curses_key::SPREVIOUS, extended_key(scan::PGUP)},
    {curses_key::SNEXT, extended_key(scan::PGDN)},
    {curses_key::SIC, extended_key(scan::INS)},
    {curses_key::SDC, extended_key(scan::DEL)},
    // Keys that are characters on the PC.
    {curses_key::BACKSPACE, plain_key::BACKSPACE},
    {curses_key::ENTER, plain_key::ENTER},
    {curses_key::BTAB, extended_key(15)},
    // Function keys.
    {curses_key::f(1), extended_key(f_key_scan(1))},
    {curses_key::f(2), extended_key(f_key_scan(2))},
    {curses_key::f(3), extended_key(f_key_scan(3))},
    {curses_key::f(4), extended_key(f_key_scan(4))},
    {curses_key::f(5), extended_key(f_key_scan(5))},
    {curses_key::f(6), extended_key(f_key_scan(6))},
    {curses_key::f(7), extended_key(f_key_scan(7))},
    {curses_key::f(8), extended_key(f_key_scan(8))},
    {curses_key::f(9), extended_key(f_key_scan(9))},
    {curses_key::f(10), extended_key(f_key_scan(10))},
    {curses_key::f(11), extended_key(f_key_scan(11))},
    {curses_key::f(12), extended_key(f_key_scan(12))},
    // Resizes are handled by the host itself; the mouse is never switched on.
    {curses_key::RESIZE, DROP_KEY},
    {curses_key::MOUSE, DROP_KEY},
};

// First PC scan codes of the modified function keys: F1..F10, then F11, F12.
struct ModifiedFunctionKeys {
  int first_curses_f;  // the curses F number of the modified F1
  int f1_scan;         // scan code of modified F1 (F2..F10 follow)
  int f11_scan;        // scan code of modified F11 (F12 follows)
};

inline constexpr ModifiedFunctionKeys MODIFIED_FUNCTION_KEYS[] = {
    {13, 84, 135},   // Shift
    {25, 94, 137},   // Ctrl
    {37, 94, 137},   // Ctrl and Shift: as Ctrl
    {49, 104, 139},  // Alt
};

// Cursor and editing keys with modifiers, which curses knows only by their
// terminfo names (codes assigned at run time): name -> PC scan code. The
// digit is the xterm modifier: 3 Alt, 4 Alt+Shift, 5 Ctrl, 6 Ctrl+Shift;
// shifted (2) arrows give the plain key.
struct NamedKeyMapping {
  const char* capability;  // extended terminfo key name
  int scan;                // PC scan code
};

inline constexpr NamedKeyMapping NAMED_KEY_TABLE[] = {
    {"kUP", scan::UP},   {"kDN", scan::DOWN}, {"kUP2", scan::UP}, {"kDN2", scan::DOWN},
    {"kLFT2", scan::LEFT}, {"kRIT2", scan::RIGHT},
    {"kUP3", 152},  {"kDN3", 160},  {"kLFT3", 155}, {"kRIT3", 157}, {"kHOM3", 151},
    {"kEND3", 159}, {"kPRV3", 153}, {"kNXT3", 161}, {"kIC3", 162},  {"kDC3", 163},
    {"kUP4", 152},  {"kDN4", 160},  {"kLFT4", 155}, {"kRIT4", 157}, {"kHOM4", 151},
    {"kEND4", 159}, {"kPRV4", 153}, {"kNXT4", 161}, {"kIC4", 162},  {"kDC4", 163},
    {"kUP5", 141},  {"kDN5", 145},  {"kLFT5", 115}, {"kRIT5", 116}, {"kHOM5", 119},
    {"kEND5", 117}, {"kPRV5", 132}, {"kNXT5", 118}, {"kIC5", 146},  {"kDC5", 147},
    {"kUP6", 141},  {"kDN6", 145},  {"kLFT6", 115}, {"kRIT6", 116}, {"kHOM6", 119},
    {"kEND6", 117}, {"kPRV6", 132}, {"kNXT6", 118}, {"kIC6", 146},  {"kDC6", 147},
};

// Escape sequences that terminals commonly send for the editor's keys, bound
// to their curses codes where the terminal description lacks them (a TERM
// that does not quite match the terminal must not turn Home into ESC [ 1 ~).
struct KeySequence {
  const char* sequence;  // bytes the terminal sends
  int curses_key;        // curses code to bind them to
};

inline constexpr KeySequence EXTRA_KEY_SEQUENCES[] = {
    {"\033[A", curses_key::UP},      {"\033OA", curses_key::UP},
    {"\033[B", curses_key::DOWN},    {"\033OB", curses_key::DOWN},
    {"\033[C", curses_key::RIGHT},   {"\033OC", curses_key::RIGHT},
    {"\033[D", curses_key::LEFT},    {"\033OD", curses_key::LEFT},
    {"\033[H", curses_key::HOME},    {"\033OH", curses_key::HOME},
    {"\033[1~", curses_key::HOME},   {"\033[7~", curses_key::HOME},
    {"\033[F", curses_key::END},     {"\033OF", curses_key::END},
    {"\033[4~", curses_key::END},    {"\033[8~", curses_key::END},
    {"\033[2~", curses_key::IC},     {"\033[3~", curses_key::DC},
    {"\033[5~", curses_key::PPAGE},  {"\033[6~", curses_key::NPAGE},
    {"\033OP", curses_key::f(1)},    {"\033OQ", curses_key::f(2)},
    {"\033OR", curses_key::f(3)},    {"\033OS", curses_key::f(4)},
    {"\033[11~", curses_key::f(1)},  {"\033[12~", curses_key::f(2)},
    {"\033[13~", curses_key::f(3)},  {"\033[14~", curses_key::f(4)},
    {"\033[[A", curses_key::f(1)},   {"\033[[B", curses_key::f(2)},
    {"\033[[C", curses_key::f(3)},   {"\033[[D", curses_key::f(4)},
    {"\033[[E", curses_key::f(5)},   {"\033[15~", curses_key::f(5)},
    {"\033[17~", curses_key::f(6)},  {"\033[18~", curses_key::f(7)},
    {"\033[19~", curses_key::f(8)},  {"\033[20~", curses_key::f(9)},
    {"\033[21~", curses_key::f(10)}, {"\033[23~", curses_key::f(11)},
    {"\033[24~", curses_key::f(12)},
};

// The host key of a curses special key: from the table, the modified
// function keys, or extended_key(scan::UNKNOWN) for any other; DROP_KEY
// for a resize or mouse report.
int decode_curses_key(int curses_key);
// The host key of a typed character: ASCII as it is (DEL gives Backspace 8,
// NUL gives the PC's Ctrl-2, extended 3), Ctrl-C gives BREAK_KEY, another
// character its code page 437 code 128..255 when it has one, else DROP_KEY.
int decode_typed_char(char32_t ch);
