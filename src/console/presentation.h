// What every screen shares: the presentations of the two screen schemes, the
// signal sounds, the flashing prompt on the status row with the choice loop
// built on it, and the centred unfolding reveal. Each procedure takes the
// console and, where the look depends on it, the screen scheme. Positions are
// screen (column, row) with the full screen in force unless said otherwise.
#pragma once

#include <string_view>

#include "console/console_state.h"
#include "console/presentation_state.h"

inline constexpr int STATUS_ROW = 24;

// The edit window: screen columns 2..78, rows 3..22 (20 rows of 77 columns).
inline constexpr int EDIT_X1 = 2;
inline constexpr int EDIT_Y1 = 3;
inline constexpr int EDIT_X2 = 78;
inline constexpr int EDIT_Y2 = 22;

// Makes the whole screen, or the edit window, the console window.
void set_full_screen(Console& con);
void set_edit_window(Console& con);

// Colour numbers of the PC palette used by the screens.
inline constexpr int BLACK = 0;
inline constexpr int BLUE = 1;
inline constexpr int CYAN = 3;
inline constexpr int RED = 4;
inline constexpr int DARK_GREY = 8;
inline constexpr int YELLOW = 14;
inline constexpr int WHITE = 15;
inline constexpr int BLINKING_RED = 132;

enum class Presentation { Emphasised, Plain, Frame, Field, Body };

// In monochrome nothing happens; otherwise foreground then background.
void set_colors(Console& con, const ScreenScheme& scheme, int fg, int bg);
// true: emphasised presentation; false: plain presentation.
void set_emphasis(Console& con, const ScreenScheme& scheme, bool on);
// Sets any presentation of the scheme.
void set_presentation(Console& con, const ScreenScheme& scheme, Presentation p);

// Three 70 ms tones, rising (300, 600, 900 Hz) or falling; speaker off after.
void result_tone(Console& con, bool rising);
// 440 Hz for 100 ms, 300 Hz for 200 ms, speaker off; refused key, printer.
void error_buzz(Console& con);

// Types message out from column 5 of the status row and blinks it until a key
// is pressed; returns that key. Writes nothing when a key is already waiting.
int flash_prompt(Console& con, const ScreenScheme& scheme, std::string_view message, int length);
// Flashes the whole message until a key, which only dismisses it: both codes
// of an extended key are read, so its scan code is never typed as a letter.
// Returns the key (0 for an extended key).
int flash_until_dismissed(Console& con, const ScreenScheme& scheme, std::string_view message);
// go_to(4, 24) and 45 blanks.
void clear_status_row(Console& con);
// Flashes the prompt until the upper-case key is one of accepted, then
// clears closing_clear cells from column 4. Returns the key as read.
int ask_choice(Console& con, const ScreenScheme& scheme, std::string_view message, int length,
               std::string_view accepted, int closing_clear = 45);
// Draws text centred on row, unfolding from the middle (columns 41 - h .. 40 + h).
void reveal_centered(Console& con, std::string_view text, int row);

// The upper-case form of a key: only a to z change.
int upper_key(int key);
