// Reading the cell model back in tests: texts of screen rows and rectangles,
// attributes of single cells, a fresh state on a scripted host.
#pragma once

#include <string>

#include "console/console.h"
#include "console/scripted_host.h"
#include "program_state.h"

// A fresh state on the given host, colour scheme unless monochrome is asked.
inline void attach_scripted(ProgramState& state, ScriptedHost& host, bool monochrome = false) {
  attach_host(state.console, &host);
  state.scheme.monochrome = monochrome;
}

// The characters of screen row `row`, columns from..to (inclusive).
inline std::string screen_text(const ProgramState& state, int row, int from = 1, int to = SCREEN_COLS) {
  std::string out;
  for (int x = from; x <= to; ++x) out += static_cast<char>(cell_at(state.console, x, row).ch);
  return out;
}

inline Attribute screen_attr(const ProgramState& state, int col, int row) {
  return cell_at(state.console, col, row).attr;
}

inline uint8_t screen_char(const ProgramState& state, int col, int row) {
  return cell_at(state.console, col, row).ch;
}

// PC attribute of foreground fg on background bg (fg >= 16 blinks).
constexpr Attribute pc_attr(int fg, int bg) {
  return static_cast<Attribute>((fg >= 16 ? 0x80 : 0) | ((bg & 7) << 4) | (fg & 15));
}
