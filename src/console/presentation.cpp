// The presentation kit. Prompt timing derives from base_delay: a character of
// a flashing prompt takes base_delay / 5, a wait step base_delay / 2.5.
#include "console/presentation.h"

#include <string>

#include "console/console.h"

namespace {

int char_delay(const ProgramState& state) { return state.scheme.base_delay / 5; }
int wait_step(const ProgramState& state) { return state.scheme.base_delay * 2 / 5; }

constexpr int MAX_WAIT_STEPS = 10;

// Types the message out one character at a time; stops as soon as a key waits.
bool type_out(ProgramState& state, std::string_view message, int length) {
  Console& con = state.console;
  for (int i = 1; i <= length; ++i) {
    if (key_pressed(con)) return true;
    go_to(con, 4 + i, STATUS_ROW);
    write_char(con, i <= static_cast<int>(message.size()) ? static_cast<uint8_t>(message[i - 1]) : ' ');
    delay(con, char_delay(state));
  }
  return key_pressed(con);
}

// Lets the message stand for up to 2 seconds; true when a key arrived.
bool hold(ProgramState& state) {
  for (int step = 0; step < MAX_WAIT_STEPS; ++step) {
    delay(state.console, wait_step(state));
    if (key_pressed(state.console)) return true;
  }
  return false;
}

}  // namespace

void set_full_screen(ProgramState& state) { set_window(state.console, 1, 1, SCREEN_COLS, SCREEN_ROWS); }
void set_edit_window(ProgramState& state) { set_window(state.console, EDIT_X1, EDIT_Y1, EDIT_X2, EDIT_Y2); }

int upper_key(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

void set_colors(ProgramState& state, int fg, int bg) {
  if (state.scheme.monochrome) return;
  set_foreground(state.console, fg);
  set_background(state.console, bg);
}

void set_emphasis(ProgramState& state, bool on) {
  set_presentation(state, on ? Presentation::Emphasised : Presentation::Plain);
}

void set_presentation(ProgramState& state, Presentation p) {
  struct Look {
    int fg;           // colour scheme foreground
    bool high;        // monochrome intensity
  };
  constexpr Look looks[] = {
      {WHITE, true},   // Emphasised
      {RED, false},    // Plain
      {BLACK, false},  // Frame
      {RED, true},     // Field
      {WHITE, false},  // Body
  };
  const Look& look = looks[static_cast<int>(p)];
  if (!state.scheme.monochrome) return set_colors(state, look.fg, CYAN);
  if (look.high) return high_intensity(state.console);
  low_intensity(state.console);
}

void result_tone(ProgramState& state, bool rising) {
  constexpr int rising_hz[] = {300, 600, 900};
  for (int i = 0; i < 3; ++i) {
    sound(state.console, rising ? rising_hz[i] : rising_hz[2 - i]);
    delay(state.console, 70);
  }
  no_sound(state.console);
}

void error_buzz(ProgramState& state) {
  if (state.console.host != nullptr) state.console.host->bell();
  sound(state.console, 440);
  delay(state.console, 100);
  sound(state.console, 300);
  delay(state.console, 200);
  no_sound(state.console);
}

int flash_prompt(ProgramState& state, std::string_view message, int length) {
  Console& con = state.console;
  set_colors(state, WHITE, CYAN);
  while (!type_out(state, message, length) && !hold(state)) {
    go_to(con, 5, STATUS_ROW);
    write_repeat(con, ' ', length);
  }
  return read_key(con);
}

int flash_until_dismissed(ProgramState& state, std::string_view message) {
  const int key = flash_prompt(state, message, static_cast<int>(message.size()));
  if (key == 0) read_key(state.console);
  return key;
}

void clear_status_row(ProgramState& state) {
  go_to(state.console, 4, STATUS_ROW);
  write_repeat(state.console, ' ', 45);
}

int ask_choice(ProgramState& state, std::string_view message, int length, std::string_view accepted,
               int closing_clear) {
  int key = 0;
  do {
    clear_status_row(state);
    key = flash_prompt(state, message, length);
  } while (key == 0 || accepted.find(static_cast<char>(upper_key(key))) == std::string_view::npos);
  go_to(state.console, 4, STATUS_ROW);
  write_repeat(state.console, ' ', closing_clear);
  return key;
}

void reveal_centered(ProgramState& state, std::string_view text, int row) {
  std::string padded(text);
  if (padded.size() % 2 == 1) padded += ' ';
  const int n = static_cast<int>(padded.size());
  const int h = n / 2;
  for (int i = 1; i <= h; ++i) {
    go_to(state.console, 41 - i, row);
    write_text(state.console, std::string_view(padded).substr(0, i));
    write_text(state.console, std::string_view(padded).substr(n - i, i));
  }
}
