// The presentation kit. Prompt timing derives from base_delay: a character of
// a flashing prompt takes base_delay / 5, a wait step base_delay / 2.5.
#include "console/presentation.h"

#include <string>

#include "console/console.h"

namespace {

// With the default base_delay of 500 this gives 100 ms per typed character.
int char_delay(const ScreenScheme& scheme) { return scheme.base_delay / 5; }
// This is base_delay / 2.5, 200 ms by default. Multiplying before dividing keeps the fraction: 13
// gives 26 / 5 = 5, not 13 / 5 * 2 = 4.
int wait_step(const ScreenScheme& scheme) { return scheme.base_delay * 2 / 5; }

// Ten wait steps of 200 ms make the 2 seconds hold waits by default.
constexpr int MAX_WAIT_STEPS = 10;

// Types the message out one character at a time; stops as soon as a key waits.
bool type_out(Console& con, const ScreenScheme& scheme, std::string_view message, int length) {
  // i counts from 1, so the first character lands in column 5. Positions past the message's end
  // are written as blanks, so a length longer than the message clears what stood there.
  for (int i = 1; i <= length; ++i) {
    if (key_pressed(con)) return true;
    go_to(con, 4 + i, STATUS_ROW);
    write_char(con, i <= static_cast<int>(message.size()) ? static_cast<uint8_t>(message[i - 1]) : ' ');
    delay(con, char_delay(scheme));
  }
  // This checks once more so that a key arriving during the last delay is still reported.
  return key_pressed(con);
}

// Lets the message stand for up to 2 seconds; true when a key arrived.
bool hold(Console& con, const ScreenScheme& scheme) {
  for (int step = 0; step < MAX_WAIT_STEPS; ++step) {
    delay(con, wait_step(scheme));
    if (key_pressed(con)) return true;
  }
  return false;
}

}  // namespace

void set_full_screen(Console& con) { set_window(con, 1, 1, SCREEN_COLS, SCREEN_ROWS); }
void set_edit_window(Console& con) { set_window(con, EDIT_X1, EDIT_Y1, EDIT_X2, EDIT_Y2); }

int upper_key(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

void set_colors(Console& con, const ScreenScheme& scheme, int fg, int bg) {
  if (scheme.monochrome) return;
  set_foreground(con, fg);
  set_background(con, bg);
}

void set_emphasis(Console& con, const ScreenScheme& scheme, bool on) {
  set_presentation(con, scheme, on ? Presentation::Emphasised : Presentation::Plain);
}

void set_presentation(Console& con, const ScreenScheme& scheme, Presentation p) {
  struct Look {
    int fg;           // colour scheme foreground
    bool high;        // monochrome intensity
  };
  // The table is indexed by the Presentation value, so its rows must stay in the enum's order.
  constexpr Look looks[] = {
      {WHITE, true},   // Emphasised
      {RED, false},    // Plain
      {BLACK, false},  // Frame
      {RED, true},     // Field
      {WHITE, false},  // Body
  };
  const Look& look = looks[static_cast<int>(p)];
  // In colour the scheme sets the foreground on a cyan background. In monochrome only high or low
  // intensity is chosen.
  if (!scheme.monochrome) return set_colors(con, scheme, look.fg, CYAN);
  if (look.high) return high_intensity(con);
  low_intensity(con);
}

void result_tone(Console& con, bool rising) {
  constexpr int rising_hz[] = {300, 600, 900};
  for (int i = 0; i < 3; ++i) {
    // Falling plays the same steps in reverse order: 900, 600, 300 Hz.
    sound(con, rising ? rising_hz[i] : rising_hz[2 - i]);
    delay(con, 70);
  }
  no_sound(con);
}

void error_buzz(Console& con) {
  if (con.host != nullptr) con.host->bell();
  sound(con, 440);
  delay(con, 100);
  sound(con, 300);
  delay(con, 200);
  no_sound(con);
}

int flash_prompt(Console& con, const ScreenScheme& scheme, std::string_view message, int length) {
  set_colors(con, scheme, WHITE, CYAN);
  // When neither the typing nor the hold saw a key, the message is blanked and typed again, which
  // makes it blink. The key stays unread until read_key below.
  while (!type_out(con, scheme, message, length) && !hold(con, scheme)) {
    go_to(con, 5, STATUS_ROW);
    write_repeat(con, ' ', length);
  }
  return read_key(con);
}

int flash_until_dismissed(Console& con, const ScreenScheme& scheme, std::string_view message) {
  const int key = flash_prompt(con, scheme, message, static_cast<int>(message.size()));
  // A 0 starts an extended key, so its scan code is read here and discarded.
  if (key == 0) read_key(con);
  return key;
}

void clear_status_row(Console& con) {
  go_to(con, 4, STATUS_ROW);
  write_repeat(con, ' ', 45);
}

int ask_choice(Console& con, const ScreenScheme& scheme, std::string_view message, int length,
               std::string_view accepted, int closing_clear) {
  int key = 0;
  do {
    clear_status_row(con);
    key = flash_prompt(con, scheme, message, length);
  } while (key == 0 || accepted.find(static_cast<char>(upper_key(key))) == std::string_view::npos);
  go_to(con, 4, STATUS_ROW);
  write_repeat(con, ' ', closing_clear);
  return key;
}

void reveal_centered(Console& con, std::string_view text, int row) {
  std::string padded(text);
  // An odd text gets a trailing blank so both halves are equal. For example, "ABC" becomes "ABC "
  // with h = 2: first "A " is written at column 40, then "ABC " at column 39.
  if (padded.size() % 2 == 1) padded += ' ';
  const int n = static_cast<int>(padded.size());
  const int h = n / 2;
  for (int i = 1; i <= h; ++i) {
    go_to(con, 41 - i, row);
    write_text(con, std::string_view(padded).substr(0, i));
    write_text(con, std::string_view(padded).substr(n - i, i));
  }
}
