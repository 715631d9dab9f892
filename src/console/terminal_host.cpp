// The terminal host on ncursesw. The cell model is drawn at the top-left of
// the terminal, screen (column, row) at curses (row - 1, column - 1); a
// shadow copy of what was drawn keeps each show down to the changed cells.
// Keys are read through curses in keypad mode into a small queue, so that a
// Ctrl-C typed ahead, a hang-up or a resize is noticed even while the
// program is not reading keys. Signals only set flags and write a byte to a
// wake-up pipe that every wait polls alongside the terminal.
#include "console/terminal_host.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/key_decoder.h"

// The key decoder's table is written without the curses header; these hold
// it to the header's values.
static_assert(curses_key::DOWN == KEY_DOWN);
static_assert(curses_key::UP == KEY_UP);
static_assert(curses_key::LEFT == KEY_LEFT);
static_assert(curses_key::RIGHT == KEY_RIGHT);
static_assert(curses_key::HOME == KEY_HOME);
static_assert(curses_key::BACKSPACE == KEY_BACKSPACE);
static_assert(curses_key::F0 == KEY_F0);
static_assert(curses_key::f(12) == KEY_F(12));
static_assert(curses_key::DC == KEY_DC);
static_assert(curses_key::IC == KEY_IC);
static_assert(curses_key::SF == KEY_SF);
static_assert(curses_key::SR == KEY_SR);
static_assert(curses_key::NPAGE == KEY_NPAGE);
static_assert(curses_key::PPAGE == KEY_PPAGE);
static_assert(curses_key::ENTER == KEY_ENTER);
static_assert(curses_key::A1 == KEY_A1);
static_assert(curses_key::A3 == KEY_A3);
static_assert(curses_key::B2 == KEY_B2);
static_assert(curses_key::C1 == KEY_C1);
static_assert(curses_key::C3 == KEY_C3);
static_assert(curses_key::BTAB == KEY_BTAB);
static_assert(curses_key::END == KEY_END);
static_assert(curses_key::FIND == KEY_FIND);
static_assert(curses_key::SELECT == KEY_SELECT);
static_assert(curses_key::SDC == KEY_SDC);
static_assert(curses_key::SEND == KEY_SEND);
static_assert(curses_key::SHOME == KEY_SHOME);
static_assert(curses_key::SIC == KEY_SIC);
static_assert(curses_key::SLEFT == KEY_SLEFT);
static_assert(curses_key::SNEXT == KEY_SNEXT);
static_assert(curses_key::SPREVIOUS == KEY_SPREVIOUS);
static_assert(curses_key::SRIGHT == KEY_SRIGHT);
static_assert(curses_key::MOUSE == KEY_MOUSE);
static_assert(curses_key::RESIZE == KEY_RESIZE);

// Stops are kept in a sig_atomic_t as the enum's number.
static_assert(static_cast<int>(HostStop::None) == 0);

namespace {

// What the signal handlers share with the host.
volatile sig_atomic_t recorded_stop = 0;    // a HostStop, the first one wins
volatile sig_atomic_t resize_pending = 0;   // SIGWINCH seen, size not yet read
volatile sig_atomic_t wake_pipe_write = -1; // write end of the wake-up pipe

void wake_waits() {
  const int fd = wake_pipe_write;
  if (fd < 0) return;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
}

void record_stop(HostStop stop) {
  if (recorded_stop == 0) recorded_stop = static_cast<int>(stop);
}

extern "C" void on_resize(int) {
  const int saved_errno = errno;
  resize_pending = 1;
  wake_waits();
  errno = saved_errno;
}

constexpr int PIT_HZ = 1193180;       // the PC timer clock the speaker divides
constexpr int IDLE_POLL_MS = 10;      // longest nap of a poll that found no key
constexpr int ESC_DELAY_MS = 25;      // a lone ESC is a key after this long
constexpr size_t MAX_QUEUED_KEYS = 1024;
constexpr int MAX_KEYS_PER_READ = 4096;

// PC colour 0..7 to the curses colour; bright ones add 8 on 16-colour terminals.
constexpr short CURSES_COLOR_OF_PC[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                         COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

enum class ColorDepth { Sixteen, Eight, None };

struct Look {
  attr_t attrs;  // curses attributes
  short pair;    // curses colour pair
};

Look look_of(Attribute attr, ColorDepth depth) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  const attr_t blink = (attr & 0x80) != 0 ? A_BLINK : A_NORMAL;
  const attr_t bold = (fg & 0x08) != 0 ? A_BOLD : A_NORMAL;
  // Bright white on black is the monochrome scheme's high intensity, which
  // shows bold as well as bright.
  const attr_t mono_bold = fg == 15 && bg == 0 ? A_BOLD : A_NORMAL;
  switch (depth) {
    case ColorDepth::Sixteen:
      return Look{blink | mono_bold, static_cast<short>(1 + bg * 16 + fg)};
    case ColorDepth::Eight:
      return Look{blink | bold, static_cast<short>(1 + bg * 8 + (fg & 0x07))};
    case ColorDepth::None:
      return Look{blink | bold | (bg != 0 ? A_REVERSE : A_NORMAL), 0};
  }
  return Look{A_NORMAL, 0};
}

void define_color_pairs(ColorDepth depth) {
  const int foregrounds = depth == ColorDepth::Sixteen ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < foregrounds; ++fg) {
      const short curses_fg = static_cast<short>(CURSES_COLOR_OF_PC[fg & 7] + (fg & 8));
      init_pair(static_cast<short>(1 + bg * foregrounds + fg), curses_fg, CURSES_COLOR_OF_PC[bg]);
    }
}

ColorDepth choose_color_depth() {
  if (!has_colors() || start_color() == ERR) return ColorDepth::None;
  if (COLORS >= 16 && COLOR_PAIRS > 8 * 16) return ColorDepth::Sixteen;
  if (COLOR_PAIRS > 8 * 8) return ColorDepth::Eight;
  return ColorDepth::None;
}

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

int64_t monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class TerminalHost final : public ConsoleHost {
 public:
  ~TerminalHost() override;
  bool start();

  void show(const Screen& screen) override;
  int poll_key() override;
  int wait_key() override;
  void sleep_ms(int ms) override;
  int64_t now_ms() override { return monotonic_ms(); }
  void tone(int hz) override;
  void bell() override;
  bool num_lock_on() override;
  void restore() override;
  HostStop pending_stop() override;

 private:
  bool stopped() const { return recorded_stop != 0; }
  void choose_glyphs();
  void bind_keys();
  void paint(const Screen& screen);
  void put_cell(int index, Cell cell);
  void draw_notice();
  void take_resize();
  void read_input_now();
  void wait_for_input(int timeout_ms);
  void take_input(short revents);
  void read_keys();
  int special_key(int curses_code) const;
  int pop_key();

  SCREEN* term_ = nullptr;
  int in_fd_ = STDIN_FILENO;
  int out_fd_ = STDOUT_FILENO;
  int wake_read_ = -1;
  int wake_write_ = -1;
  bool on_virtual_console_ = false;  // a Linux VT: speaker and LEDs are real
  bool restored_ = false;
  ColorDepth depth_ = ColorDepth::None;
  std::array<wchar_t, 256> glyphs_{};       // what each code page 437 code shows
  std::vector<CursesKeyMapping> named_keys_;  // modified cursor keys of this terminal
  std::deque<int> keys_;                    // host keys read, not yet delivered
  bool idle_poll_ = false;                  // the last poll_key found nothing
  bool too_small_ = false;                  // the notice stands instead of the model
  bool repaint_all_ = true;                 // the shadow no longer matches the terminal
  const Screen* model_ = nullptr;           // the model last given to show
  uint64_t shown_version_ = 0;              // its version when last drawn
  std::array<Cell, SCREEN_COLS * SCREEN_ROWS> shown_{};  // what the terminal shows
};

TerminalHost::~TerminalHost() {
  restore();
  wake_pipe_write = -1;
  if (wake_read_ >= 0) close(wake_read_);
  if (wake_write_ >= 0) close(wake_write_);
}

bool TerminalHost::start() {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  wake_read_ = fds[0];
  wake_write_ = fds[1];
  wake_pipe_write = wake_write_;

  // Installed before curses starts, so that curses keeps its own away and a
  // resize never turns into a key.
  struct sigaction resize_action {};
  resize_action.sa_handler = on_resize;
  resize_action.sa_flags = SA_RESTART;
  sigemptyset(&resize_action.sa_mask);
  sigaction(SIGWINCH, &resize_action, nullptr);

  // Only the character type: numbers and messages keep the C conventions.
  std::setlocale(LC_CTYPE, "");
  use_tioctl(TRUE);  // the terminal's own size beats stale LINES / COLUMNS
  term_ = newterm(nullptr, stdout, stdin);
  if (term_ == nullptr) return false;
  set_term(term_);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  typeahead(-1);  // an update is never cut short by keys waiting
  set_escdelay(ESC_DELAY_MS);
  leaveok(stdscr, FALSE);
  curs_set(1);

  depth_ = choose_color_depth();
  if (depth_ != ColorDepth::None) define_color_pairs(depth_);
  choose_glyphs();
  bind_keys();

  char keyboard_type = 0;
  on_virtual_console_ = ioctl(in_fd_, KDGKBTYPE, &keyboard_type) == 0;

  too_small_ = LINES < SCREEN_ROWS || COLS < SCREEN_COLS;
  if (too_small_) draw_notice();
  return true;
}

// UTF-8 terminals show the real glyphs, unless the locale calls one wider
// than a cell; others show the ASCII stand-ins.
void TerminalHost::choose_glyphs() {
  const bool utf8 = locale_is_utf8();
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<uint8_t>(code);
    const auto glyph = static_cast<wchar_t>(cp437_to_unicode(c));
    glyphs_[code] = utf8 && wcwidth(glyph) == 1 ? glyph : static_cast<wchar_t>(cp437_to_ascii(c));
  }
}

void TerminalHost::bind_keys() {
  for (const KeySequence& k : EXTRA_KEY_SEQUENCES)
    if (key_defined(k.sequence) == 0) define_key(k.sequence, k.curses_key);
  for (const NamedKeyMapping& k : NAMED_KEY_TABLE) {
    const char* sequence = tigetstr(k.capability);
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
    const int code = key_defined(sequence);
    if (code > 0) named_keys_.push_back(CursesKeyMapping{code, extended_key(k.scan)});
  }
}

void TerminalHost::put_cell(int index, Cell cell) {
  const Look look = look_of(cell.attr, depth_);
  const wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
  cchar_t cc{};
  setcchar(&cc, text, look.attrs, look.pair, nullptr);
  mvadd_wch(index / SCREEN_COLS, index % SCREEN_COLS, &cc);
  shown_[index] = cell;
}

void TerminalHost::paint(const Screen& screen) {
  if (repaint_all_) {
    erase();
    clearok(curscr, TRUE);
  }
  for (int i = 0; i < SCREEN_COLS * SCREEN_ROWS; ++i) {
    const Cell cell = screen.cells[i];
    if (repaint_all_ || cell.ch != shown_[i].ch || cell.attr != shown_[i].attr) put_cell(i, cell);
  }
  const int x = std::clamp(screen.cursor_x, 1, SCREEN_COLS);
  const int y = std::clamp(screen.cursor_y, 1, SCREEN_ROWS);
  move(y - 1, x - 1);
  refresh();
  repaint_all_ = false;
  shown_version_ = screen.version;
}

void TerminalHost::draw_notice() {
  const std::string lines[] = {
      "Terminal too small",
      "Needs " + std::to_string(SCREEN_COLS) + " x " + std::to_string(SCREEN_ROWS),
      "Now " + std::to_string(COLS) + " x " + std::to_string(LINES),
  };
  const int count = std::min(LINES, 3);
  const int top = std::max(0, (LINES - count) / 2);
  erase();
  for (int i = 0; i < count; ++i) {
    const int length = static_cast<int>(lines[i].size());
    mvaddnstr(top + i, std::max(0, (COLS - length) / 2), lines[i].c_str(), COLS);
  }
  curs_set(0);
  refresh();
}

// A resize seen by the signal handler: take the new size, then either the
// notice or the whole model again.
void TerminalHost::take_resize() {
  if (resize_pending == 0 || restored_) return;
  resize_pending = 0;
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  too_small_ = LINES < SCREEN_ROWS || COLS < SCREEN_COLS;
  repaint_all_ = true;
  if (too_small_) return draw_notice();
  curs_set(1);
  if (model_ != nullptr) paint(*model_);
}

void TerminalHost::show(const Screen& screen) {
  model_ = &screen;
  take_resize();
  if (restored_ || too_small_) return;
  if (!repaint_all_ && screen.version == shown_version_) return;
  paint(screen);
}

int TerminalHost::special_key(int curses_code) const {
  for (const CursesKeyMapping& m : named_keys_)
    if (m.curses_key == curses_code) return m.host_key;
  return decode_curses_key(curses_code);
}

// Everything curses has for us now. A read that returns nothing empties
// curses' own buffer too, so afterwards poll() on the terminal tells the truth.
void TerminalHost::read_keys() {
  for (int n = 0; n < MAX_KEYS_PER_READ; ++n) {
    wint_t ch = 0;
    const int kind = wget_wch(stdscr, &ch);
    if (kind == ERR) return;
    const int key = kind == KEY_CODE_YES ? special_key(static_cast<int>(ch)) : decode_typed_char(ch);
    if (key == BREAK_KEY) record_stop(HostStop::Break);
    if (key < 0 || keys_.size() >= MAX_QUEUED_KEYS) continue;
    keys_.push_back(key);
  }
}

// A terminal that is readable but has no byte to read has gone away.
void TerminalHost::take_input(short revents) {
  if ((revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return record_stop(HostStop::HangUp);
  if ((revents & POLLIN) == 0) return;
  int waiting = 0;
  if (ioctl(in_fd_, FIONREAD, &waiting) == 0 && waiting == 0) return record_stop(HostStop::HangUp);
  read_keys();
}

void TerminalHost::read_input_now() { wait_for_input(0); }

// Sleeps until the terminal has input, a signal wakes us, or the time is up
// (a negative timeout waits without end); takes what arrived.
void TerminalHost::wait_for_input(int timeout_ms) {
  if (restored_) return;
  pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_read_, POLLIN, 0}};
  if (poll(fds, 2, timeout_ms) <= 0) return;
  if ((fds[1].revents & POLLIN) != 0) {
    char drain[64];
    while (read(wake_read_, drain, sizeof drain) > 0) {
    }
  }
  take_input(fds[0].revents);
}

int TerminalHost::pop_key() {
  const int key = keys_.front();
  keys_.pop_front();
  return key;
}

int TerminalHost::poll_key() {
  take_resize();
  if (stopped() || restored_) return -1;
  read_input_now();
  // The second empty poll in a row naps, so a polling loop stays idle.
  if (keys_.empty() && idle_poll_) {
    wait_for_input(IDLE_POLL_MS);
    take_resize();
  }
  if (too_small_ || keys_.empty() || stopped()) {
    idle_poll_ = true;
    return -1;
  }
  idle_poll_ = false;
  return pop_key();
}

int TerminalHost::wait_key() {
  idle_poll_ = false;
  for (;;) {
    take_resize();
    if (stopped() || restored_) return -1;
    if (!too_small_ && !keys_.empty()) return pop_key();
    wait_for_input(-1);
  }
}

void TerminalHost::sleep_ms(int ms) {
  idle_poll_ = false;
  const int64_t deadline = monotonic_ms() + ms;
  for (;;) {
    take_resize();
    if (stopped() || restored_) return;
    const int64_t left = deadline - monotonic_ms();
    if (left <= 0) return;
    wait_for_input(static_cast<int>(left));
  }
}

void TerminalHost::tone(int hz) {
  if (!on_virtual_console_) return;
  ioctl(out_fd_, KIOCSOUND, hz > 0 ? PIT_HZ / hz : 0);
}

// On a virtual console the error buzz sounds real tones, which a console
// bell would cut short; the terminal bell is for terminal emulators.
void TerminalHost::bell() {
  if (on_virtual_console_ || restored_) return;
  beep();
}

bool TerminalHost::num_lock_on() {
  if (!on_virtual_console_) return false;
  char leds = 0;
  return ioctl(in_fd_, KDGETLED, &leds) == 0 && (leds & LED_NUM) != 0;
}

void TerminalHost::restore() {
  if (restored_ || term_ == nullptr) return;
  restored_ = true;
  tone(0);
  curs_set(1);
  endwin();
}

HostStop TerminalHost::pending_stop() {
  if (!stopped() && !restored_) read_input_now();
  return static_cast<HostStop>(static_cast<int>(recorded_stop));
}

}  // namespace

std::unique_ptr<ConsoleHost> make_terminal_host() {
  auto host = std::make_unique<TerminalHost>();
  if (!host->start()) return nullptr;
  return host;
}

void note_stop_signal(int signal_number) {
  const int saved_errno = errno;
  switch (signal_number) {
    case SIGINT:
      record_stop(HostStop::Break);
      break;
    case SIGHUP:
      record_stop(HostStop::HangUp);
      break;
    case SIGTERM:
      record_stop(HostStop::Terminate);
      break;
  }
  wake_waits();
  errno = saved_errno;
}
