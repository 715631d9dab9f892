// Console services over the cell model. The window is a rectangle of screen
// cells; the cursor is kept relative to it. Writing past the right edge goes
// on at column 1 of the next row, and below the last row the window scrolls.
#include "console/console.h"

#include <array>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "host/fatal.h"

namespace {

int window_width(const Console& con) { return con.win_x2 - con.win_x1 + 1; }
int window_height(const Console& con) { return con.win_y2 - con.win_y1 + 1; }

// A const console would hand out only a const cell.
// cppcheck-suppress constParameter
Cell& screen_cell(Console& con, int screen_col, int screen_row) {
  return con.screen.cells[(screen_row - 1) * SCREEN_COLS + (screen_col - 1)];
}

void sync_cursor(Console& con) {
  con.screen.cursor_x = con.win_x1 + con.cur_col - 1;
  con.screen.cursor_y = con.win_y1 + con.cur_row - 1;
  ++con.screen.version;
}

void show(Console& con) {
  if (con.host != nullptr) con.host->show(con.screen);
}

// Rows are contiguous in the cells, so a stretch of one row is walked by
// pointer: whole screens are cleared and drawn this way.
void fill_row(Console& con, int screen_row, int from_col, int to_col) {
  if (from_col > to_col) return;
  Cell* cells = &screen_cell(con, from_col, screen_row);
  const Cell blank{' ', con.attr};
  for (int n = to_col - from_col + 1; n > 0; --n) *cells++ = blank;
}

void scroll_up(Console& con) {
  const int columns = con.win_x2 - con.win_x1 + 1;
  const auto width = static_cast<size_t>(columns);
  for (int y = con.win_y1; y < con.win_y2; ++y)
    std::memmove(&screen_cell(con, con.win_x1, y), &screen_cell(con, con.win_x1, y + 1), width * sizeof(Cell));
  fill_row(con, con.win_y2, con.win_x1, con.win_x2);
}

void line_feed(Console& con) {
  if (con.cur_row < window_height(con)) {
    ++con.cur_row;
    return;
  }
  scroll_up(con);
}

void put_glyph(Console& con, uint8_t c) {
  screen_cell(con, con.win_x1 + con.cur_col - 1, con.win_y1 + con.cur_row - 1) = Cell{c, con.attr};
  if (++con.cur_col <= window_width(con)) return;
  con.cur_col = 1;
  line_feed(con);
}

void put_char(Console& con, uint8_t c) {
  switch (c) {
    case 7:
      if (con.host != nullptr) con.host->bell();
      return;
    case 8:
      if (con.cur_col > 1) --con.cur_col;
      return;
    case 10:
      return line_feed(con);
    case 13:
      con.cur_col = 1;
      return;
    default:
      return put_glyph(con, c);
  }
}

// The control codes put_char acts on instead of showing them.
constexpr bool is_control(uint8_t c) { return c == 7 || c == 8 || c == 10 || c == 13; }

// How many characters from the start of text are glyphs that stand on the
// cursor's row, before its right edge.
size_t glyph_run(const Console& con, std::string_view text) {
  const int columns_left = window_width(con) - con.cur_col + 1;
  const auto room = static_cast<size_t>(columns_left);
  const size_t n = text.size() < room ? text.size() : room;
  size_t run = n;
  for (const char control : {'\a', '\b', '\n', '\r'}) {
    const void* found = std::memchr(text.data(), control, run);
    if (found != nullptr) run = static_cast<size_t>(static_cast<const char*>(found) - text.data());
  }
  return run;
}

// Writes a run of glyphs that fits on the cursor's row, in one pass over its
// cells: whole screens are drawn a character at a time, and this is where
// the time goes. The cursor wraps as put_glyph would at the right edge.
void put_glyph_run(Console& con, std::string_view run) {
  Cell* cells = &screen_cell(con, con.win_x1 + con.cur_col - 1, con.win_y1 + con.cur_row - 1);
  for (const char c : run) *cells++ = Cell{static_cast<uint8_t>(c), con.attr};
  con.cur_col += static_cast<int>(run.size());
  if (con.cur_col <= window_width(con)) return;
  con.cur_col = 1;
  line_feed(con);
}

// put_char over every character of text, runs of glyphs a row at a time.
void put_text(Console& con, std::string_view text) {
  while (!text.empty()) {
    const size_t run = glyph_run(con, text);
    if (run == 0) {
      put_char(con, static_cast<uint8_t>(text.front()));
      text.remove_prefix(1);
      continue;
    }
    put_glyph_run(con, text.substr(0, run));
    text.remove_prefix(run);
  }
}

// "^C" and a new line go straight into the cells: a write would come back
// to the stop check that is echoing them.
void echo_break(Console& con) {
  for (char c : std::string_view("^C\r\n")) put_char(con, static_cast<uint8_t>(c));
  sync_cursor(con);
}

// Ctrl-Break and lost terminals are noticed at every write and key read.
void check_stop(Console& con) {
  if (con.host == nullptr) return;
  switch (con.host->pending_stop()) {
    case HostStop::None:
      return;
    case HostStop::Break:
      echo_break(con);
      return end_on_break();
    case HostStop::HangUp:
      return end_on_signal(SIGHUP);
    case HostStop::Terminate:
      return end_on_signal(SIGTERM);
  }
}

// Takes a key from the host into the one-key buffer, if one is waiting.
bool fill_key_buffer(Console& con) {
  if (con.buffered_key >= 0) return true;
  con.buffered_key = con.host->poll_key();
  return con.buffered_key >= 0;
}

}  // namespace

void attach_host(Console& con, ConsoleHost* host) { con.host = host; }

void clear_window(Console& con) {
  for (int y = con.win_y1; y <= con.win_y2; ++y) fill_row(con, y, con.win_x1, con.win_x2);
  con.cur_col = 1;
  con.cur_row = 1;
  sync_cursor(con);
}

void set_window(Console& con, int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > SCREEN_COLS || y2 > SCREEN_ROWS || x1 > x2 || y1 > y2) return;
  con.win_x1 = x1;
  con.win_y1 = y1;
  con.win_x2 = x2;
  con.win_y2 = y2;
  con.cur_col = 1;
  con.cur_row = 1;
  sync_cursor(con);
}

void go_to(Console& con, int col, int row) {
  if (col < 1 || row < 1 || col > window_width(con) || row > window_height(con)) return;
  con.cur_col = col;
  con.cur_row = row;
  sync_cursor(con);
}

void clear_to_line_end(Console& con) {
  fill_row(con, con.win_y1 + con.cur_row - 1, con.win_x1 + con.cur_col - 1, con.win_x2);
  sync_cursor(con);
}

void set_foreground(Console& con, int color) {
  const Attribute blink = color >= 16 ? 0x80 : 0x00;
  con.attr = static_cast<Attribute>(blink | (con.attr & 0x70) | (color & 0x0F));
}

void set_background(Console& con, int color) {
  con.attr = static_cast<Attribute>((con.attr & 0x8F) | ((color & 0x07) << 4));
}

void high_intensity(Console& con) { con.attr = static_cast<Attribute>(con.attr | 0x08); }
void low_intensity(Console& con) { con.attr = static_cast<Attribute>(con.attr & ~0x08); }

void write_char(Console& con, uint8_t c) {
  check_stop(con);
  put_char(con, c);
  sync_cursor(con);
}

void write_text(Console& con, std::string_view text) {
  check_stop(con);
  put_text(con, text);
  sync_cursor(con);
}

void write_at(Console& con, int col, int row, std::string_view text) {
  go_to(con, col, row);
  write_text(con, text);
}

void write_repeat(Console& con, uint8_t c, int n) {
  check_stop(con);
  if (is_control(c)) {
    for (int i = 0; i < n; ++i) put_char(con, c);
  } else {
    // A row's worth of the glyph at a time.
    std::array<char, SCREEN_COLS> row{};
    std::memset(row.data(), c, row.size());
    for (int left = n; left > 0;) {
      const int room = window_width(con) - con.cur_col + 1;
      const int part = left < room ? left : room;
      put_glyph_run(con, std::string_view(row.data(), static_cast<size_t>(part)));
      left -= part;
    }
  }
  sync_cursor(con);
}

void show_now(Console& con) {
  check_stop(con);
  show(con);
}

bool key_pressed(Console& con) {
  check_stop(con);
  if (con.pending_scan >= 0) return true;
  show(con);
  return fill_key_buffer(con);
}

int read_key(Console& con) {
  check_stop(con);
  if (con.pending_scan >= 0) {
    const int scan = con.pending_scan;
    con.pending_scan = -1;
    return scan;
  }
  show(con);
  while (!fill_key_buffer(con)) {
    con.buffered_key = con.host->wait_key();
    check_stop(con);
  }
  const int key = con.buffered_key;
  con.buffered_key = -1;
  if (key < EXTENDED_KEY_BASE) return key;
  con.pending_scan = key - EXTENDED_KEY_BASE;
  return 0;
}

void sound(Console& con, int hz) {
  if (con.host != nullptr) con.host->tone(hz);
}

void no_sound(Console& con) {
  if (con.host != nullptr) con.host->tone(0);
}

void delay(Console& con, int ms) {
  check_stop(con);
  show(con);
  if (con.host != nullptr) con.host->sleep_ms(ms);
  check_stop(con);
}

bool num_lock_on(Console& con) { return con.host != nullptr && con.host->num_lock_on(); }

void restore_start_mode(Console& con) {
  con.attr = con.start_attr;
  set_window(con, 1, 1, SCREEN_COLS, SCREEN_ROWS);
  clear_window(con);
  if (con.host != nullptr) con.host->restore();
}

const Cell& cell_at(const Console& con, int screen_col, int screen_row) {
  return con.screen.cells[(screen_row - 1) * SCREEN_COLS + (screen_col - 1)];
}

int where_x(const Console& con) { return con.cur_col; }
int where_y(const Console& con) { return con.cur_row; }
