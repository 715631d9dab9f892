// The screen painter: works out the bytes that bring a terminal from what it
// shows now to the console's 80 x 25 cell model, drawn at the terminal's
// top-left. A shadow remembers what the terminal shows (cells, pen, cursor),
// so only cells that look different are sent, the cursor takes the cheapest
// way to each of them, the pen changes only in the parts that differ, and it
// is never reset at the end. Positions here are 0-based terminal (column,
// row). No curses: the terminal is known through its terminfo capability
// strings, expanded ahead for every value the 80 x 25 screen can need.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/console_state.h"

inline constexpr int SCREEN_CELLS = SCREEN_COLS * SCREEN_ROWS;

// How the terminal can show the PC palette.
enum class ColorDepth {
  Sixteen,  // 16 colours or more: bright foregrounds are colours 8 to 15
  Eight,    // 8 colours: bright foregrounds are bold
  None      // no colours: a background shows as reverse video
};

// How a cell is drawn. Colours are PC colour numbers (foreground 0..15,
// background 0..7); -1 is the terminal's default colour.
struct Pen {
  int8_t fg = -1;
  int8_t bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const Pen&) const = default;
};

// The pen that shows a PC text attribute at a colour depth.
Pen pen_of(Attribute attr, ColorDepth depth);

// A terminal's terminfo entry, looked up by capability name.
struct CapabilitySource {
  virtual ~CapabilitySource() = default;
  virtual bool flag(const char* name) const = 0;
  // -1 when the terminal lacks it.
  virtual int number(const char* name) const = 0;
  // The string expanded with up to two parameters (unused ones ignored);
  // empty when the terminal lacks it.
  virtual std::string text(const char* name, int p1, int p2) const = 0;
};

// What the painter sends, fixed at start-up. An empty string is a
// capability the terminal lacks.
struct TerminalProfile {
  bool auto_margins = false;        // writing the last column wraps (am)
  bool eat_newline_glitch = false;  // ... only at the next glyph (xenl)
  bool back_color_erase = false;    // erasing paints the current background (bce)
  bool move_in_standout = false;    // moving keeps bold, blink, reverse intact (msgr)
  ColorDepth depth = ColorDepth::None;
  std::string carriage_return, cursor_down, cursor_up, cursor_left, cursor_right, cursor_home;
  std::string clear_screen, clear_to_eol;
  std::string exit_attributes, bold, blink, reverse;
  std::string exit_am_mode, enter_am_mode, insert_character, enter_insert, exit_insert;
  std::array<std::string, SCREEN_CELLS> cursor_address{};  // by row * 80 + column
  std::array<std::string, SCREEN_COLS> column_address{};   // by column
  std::array<std::string, SCREEN_ROWS> row_address{};      // by row
  std::array<std::string, SCREEN_COLS + 1> right_by{}, left_by{}, erase_chars{};  // by count
  std::array<std::string, SCREEN_ROWS> down_by{}, up_by{};                         // by count
  std::array<std::string, 16> foreground{};  // by PC colour
  std::array<std::string, 8> background{};   // by PC colour
  std::array<std::string, 256> glyphs{};     // what each code page 437 code sends
  std::array<Pen, 256> pens{};               // the pen of each attribute at this depth
};

// The profile of a terminal: its capabilities expanded, its colour depth,
// and the glyphs as UTF-8 (or as the ASCII stand-ins when utf8 is false).
TerminalProfile make_terminal_profile(const CapabilitySource& caps, bool utf8);

// One cell as the terminal shows it.
struct ShownCell {
  uint8_t ch = ' ';    // code page 437 code of the glyph shown
  Pen pen;             // the pen it was drawn with
  bool known = false;  // false: the cell may show anything
};

// What the terminal shows, as far as the painter knows.
struct TerminalShadow {
  int cols = SCREEN_COLS;  // the terminal's size
  int rows = SCREEN_ROWS;
  bool stale = true;  // unknown contents: the next paint clears the terminal first
  std::array<ShownCell, SCREEN_CELLS> cells{};
  Pen pen;                 // the pen in force
  bool pen_known = false;  // false: the pen may be anything
  int x = -1;              // cursor column, -1 when unknown
  int y = -1;              // cursor row, -1 when unknown
  int wrapped_row = -1;    // last column of this row just written: the next glyph lands on the next row
};

// Forgets everything the terminal shows, so the next paint starts afresh.
void forget_terminal(TerminalShadow& shadow);

// Appends to out the bytes that make the terminal show screen with its
// cursor on the screen's cursor cell; the shadow follows. Sends nothing
// when the terminal is smaller than 80 x 25.
void paint_screen(const TerminalProfile& term, TerminalShadow& shadow, const Screen& screen, std::string& out);

// Appends the reset of every attribute and colour, unless already reset.
void reset_pen(const TerminalProfile& term, TerminalShadow& shadow, std::string& out);
