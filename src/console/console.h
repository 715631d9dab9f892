// Console services: every operation works on the cell model and is
// deterministic; the host only copies the model out, delivers keys, sounds
// tones and tells time. Positions are (column, row), from 1, relative to the
// window in force.
#pragma once

#include <string_view>

#include "console/console_state.h"
#include "console/host.h"

void attach_host(Console& con, ConsoleHost* host);

void clear_window(Console& con);
void set_window(Console& con, int x1, int y1, int x2, int y2);
void go_to(Console& con, int col, int row);
void clear_to_line_end(Console& con);
void set_foreground(Console& con, int color);
void set_background(Console& con, int color);
void high_intensity(Console& con);
void low_intensity(Console& con);
void write_char(Console& con, uint8_t c);
void write_text(Console& con, std::string_view text);
// go_to(col, row), then write_text.
void write_at(Console& con, int col, int row, std::string_view text);
// n copies of c; for rules and blank runs.
void write_repeat(Console& con, uint8_t c, int n);

// Copies the model to the device now, so that a message stands on the
// terminal before long work starts.
void show_now(Console& con);

// True when a key is waiting, also the second half of an extended key.
bool key_pressed(Console& con);
// Waits for a key; an extended key gives 0, then its scan code.
int read_key(Console& con);

void sound(Console& con, int hz);
void no_sound(Console& con);
void delay(Console& con, int ms);
bool num_lock_on(Console& con);
void restore_start_mode(Console& con);

// Reading back the model, for screens and tests.
const Cell& cell_at(const Console& con, int screen_col, int screen_row);
int where_x(const Console& con);  // cursor column in the window
int where_y(const Console& con);  // cursor row in the window
