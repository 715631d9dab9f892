// The console's own 80 x 25 screen: one byte of code page 437 character and
// one byte of PC text attribute per cell, the current window and cursor.
// Columns and rows are counted from 1; the cursor is relative to the window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int SCREEN_COLS = 80;
inline constexpr int SCREEN_ROWS = 25;

// A PC text attribute: bits 0-3 foreground (bit 3 intensity), 4-6 background,
// bit 7 blink.
using Attribute = uint8_t;

struct Cell {
  uint8_t ch = ' ';    // code page 437 character
  Attribute attr = 7;  // PC text attribute
};

struct Screen {
  std::array<Cell, size_t{SCREEN_COLS} * SCREEN_ROWS> cells{};  // row-major, (1,1) first
  int cursor_x = 1;      // cursor column on the whole screen, for the device
  int cursor_y = 1;      // cursor row on the whole screen, for the device
  uint64_t version = 0;  // bumped by every change, so hosts skip idle copies
};

struct ConsoleHost;

struct Console {
  Screen screen;             // the cell model
  int win_x1 = 1;            // window's left screen column
  int win_y1 = 1;            // window's top screen row
  int win_x2 = SCREEN_COLS;  // window's right screen column
  int win_y2 = SCREEN_ROWS;  // window's bottom screen row
  int cur_col = 1;           // cursor column, relative to the window
  int cur_row = 1;           // cursor row, relative to the window
  Attribute attr = 7;        // current text attribute
  Attribute start_attr = 7;  // attribute in force when the program started
  int pending_scan = -1;     // second half of an extended key not yet read
  int buffered_key = -1;     // a host key seen by key_pressed, not yet read
  ConsoleHost* host = nullptr;  // the device below the model
};
