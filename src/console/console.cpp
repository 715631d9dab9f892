// Console services over the cell model. The window is a rectangle of screen
// cells; the cursor is kept relative to it. Writing past the right edge goes
// on at column 1 of the next row, and below the last row the window scrolls.
#include "console/console.h"

#include <csignal>

#include "console/fatal.h"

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

void fill_row(Console& con, int screen_row, int from_col, int to_col) {
  for (int x = from_col; x <= to_col; ++x) screen_cell(con, x, screen_row) = Cell{' ', con.attr};
}

void scroll_up(Console& con) {
  for (int y = con.win_y1; y < con.win_y2; ++y)
    for (int x = con.win_x1; x <= con.win_x2; ++x) screen_cell(con, x, y) = screen_cell(con, x, y + 1);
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
  for (char c : text) put_char(con, static_cast<uint8_t>(c));
  sync_cursor(con);
}

void write_repeat(Console& con, uint8_t c, int n) {
  check_stop(con);
  for (int i = 0; i < n; ++i) put_char(con, c);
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
