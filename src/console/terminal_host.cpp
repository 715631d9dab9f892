// The terminal host. Curses sets the terminal up, reads its terminfo entry
// and decodes keys; the screen itself is written by the screen painter, one
// write() per show, so curses never draws after start-up (keys are read
// through a pad, which reading never refreshes, and nothing calls refresh).
// The cell model is drawn at the top-left of the terminal, screen (column,
// row) at terminal (column - 1, row - 1). Keys are read into a small queue,
// so that a Ctrl-C typed ahead, a hang-up or a resize is noticed even while
// the program is not reading keys. Signals only set flags and write a byte
// to a wake-up pipe that every wait polls alongside the terminal.
#include "console/terminal_host.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "console/screen_painter.h"
#include "host/clock.h"
#include "host/cp437.h"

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

// What the signal handlers share with the host: globals, since a handler
// reaches nothing else.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
volatile sig_atomic_t recorded_stop = 0;    // a HostStop, the first one wins
volatile sig_atomic_t resize_pending = 0;   // SIGWINCH seen, size not yet read
volatile sig_atomic_t suspend_pending = 0;  // SIGTSTP seen, not yet acted on
volatile sig_atomic_t wake_pipe_write = -1; // write end of the wake-up pipe
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

void wake_waits() {
  const int fd = wake_pipe_write;
  if (fd < 0) return;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
}

void record_stop(HostStop stop) {
  if (recorded_stop == 0) recorded_stop = static_cast<int>(stop);
}

extern "C" void on_resize(int /*signal_number*/) {
  const int saved_errno = errno;
  resize_pending = 1;
  wake_waits();
  errno = saved_errno;
}

// A stop from a job-control shell (or kill -TSTP): the host gives the
// terminal back and stops at its next show or wait.
extern "C" void on_suspend(int /*signal_number*/) {
  const int saved_errno = errno;
  suspend_pending = 1;
  wake_waits();
  errno = saved_errno;
}

bool signal_at_default(int signal_number) {
  struct sigaction current {};
  return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_DFL;
}

void install_handler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

constexpr int PIT_HZ = 1193180;       // the PC timer clock the speaker divides
constexpr int IDLE_POLL_MS = 10;      // longest nap of a poll that found no key
constexpr int ESC_DELAY_MS = 25;      // a lone ESC is a key after this long
constexpr int STOP_DRAIN_MS = 250;    // on the way out, the most the terminal is waited for
constexpr size_t MAX_QUEUED_KEYS = 1024;
constexpr int MAX_KEYS_PER_READ = 4096;

// Terminfo padding ("$<5>", "$<2*/>") is a delay that tputs makes for
// real serial terminals; the painter's bytes go out as they are, without it.
std::string without_padding(const char* cap) {
  std::string s;
  for (const char* c = cap; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* end = std::strchr(c, '>');
      if (end != nullptr) {
        c = end;
        continue;
      }
    }
    s += *c;
  }
  return s;
}

// The terminfo entry curses loaded for the terminal.
class CursesCapabilities final : public CapabilitySource {
 public:
  bool flag(const char* name) const override { return tigetflag(name) > 0; }
  int number(const char* name) const override {
    const int n = tigetnum(name);
    return n >= 0 ? n : -1;
  }
  std::string text(const char* name, int p1, int p2) const override {
    const char* cap = tigetstr(name);
    // tigetstr answers (char*) -1 for a name that is no string capability.
    if (cap == nullptr || reinterpret_cast<intptr_t>(cap) == -1) return {};
    const char* expanded = std::strchr(cap, '%') == nullptr ? cap : tiparm(cap, p1, p2);
    if (expanded == nullptr) return {};
    return without_padding(expanded);
  }
};

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

class TerminalHost final : public ConsoleHost {
 public:
  TerminalHost() = default;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;
  TerminalHost(TerminalHost&&) = delete;
  TerminalHost& operator=(TerminalHost&&) = delete;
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
  static bool stopped() { return recorded_stop != 0; }
  bool set_up_curses();
  void set_up_painting();
  void keep_glyphs_one_cell_wide();
  void bind_keys();
  void send(const std::string& bytes);
  void send_while_stopping(const std::string& bytes);
  void paint(const Screen& screen);
  void draw_notice();
  void leave_terminal();
  void take_signals();
  void take_suspend();
  void take_resize();
  void read_input_now();
  void wait_for_input(int timeout_ms);
  void take_input(short revents);
  void read_keys();
  int special_key(int curses_code) const;
  int pop_key();

  SCREEN* term_ = nullptr;
  WINDOW* input_ = nullptr;  // the pad keys are read through; never drawn
  int in_fd_ = STDIN_FILENO;
  int out_fd_ = STDOUT_FILENO;
  int wake_read_ = -1;
  int wake_write_ = -1;
  bool on_virtual_console_ = false;  // a Linux VT: speaker and LEDs are real
  bool restored_ = false;
  bool output_stuck_ = false;  // on the way out, the terminal took no more bytes
  termios shell_modes_{};      // the terminal's modes before curses took it
  bool have_shell_modes_ = false;
  TerminalProfile profile_;                 // what the painter sends
  TerminalShadow shadow_;                   // what the terminal shows
  std::string bell_;                        // bel
  std::string show_cursor_;                 // cnorm
  std::string hide_cursor_;                 // civis
  std::string default_colours_;             // op
  bool cursor_shown_ = false;               // the terminal cursor is known to be visible
  std::vector<CursesKeyMapping> named_keys_;  // modified cursor keys of this terminal
  std::deque<int> keys_;                    // host keys read, not yet delivered
  bool idle_poll_ = false;                  // the last poll_key found nothing
  bool too_small_ = false;                  // the notice stands instead of the model
  const Screen* model_ = nullptr;           // the model last given to show
  uint64_t shown_version_ = 0;              // its version when last drawn
  int64_t last_look_ms_ = -1;               // when pending_stop last read the terminal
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

  // Installed before curses starts, so that curses keeps its own away: a
  // resize never turns into a key, and a suspend is ours to handle.
  install_handler(SIGWINCH, on_resize);
  if (signal_at_default(SIGTSTP)) install_handler(SIGTSTP, on_suspend);

  // Only the character type: numbers and messages keep the C conventions.
  // Where the environment's locale cannot be had, C stays: ASCII glyphs.
  (void)std::setlocale(LC_CTYPE, "");
  if (!set_up_curses()) return false;
  set_up_painting();
  if (profile_.cursor_address[0].empty()) return false;
  bind_keys();

  char keyboard_type = 0;
  on_virtual_console_ = ioctl(in_fd_, KDGKBTYPE, &keyboard_type) == 0;

  shadow_.cols = COLS;
  shadow_.rows = LINES;
  too_small_ = LINES < SCREEN_ROWS || COLS < SCREEN_COLS;
  if (too_small_) draw_notice();
  return true;
}

// Curses takes the terminal (alternate screen, raw keys, keypad mode) and
// flushes what it sent before the painter writes anything.
bool TerminalHost::set_up_curses() {
  have_shell_modes_ = tcgetattr(in_fd_, &shell_modes_) == 0;
  use_tioctl(TRUE);  // the terminal's own size beats stale LINES / COLUMNS
  term_ = newterm(nullptr, stdout, stdin);
  if (term_ == nullptr) return false;
  set_term(term_);
  raw();
  noecho();
  nonl();
  input_ = newpad(1, 1);
  if (input_ == nullptr) return false;
  nodelay(input_, TRUE);
  set_escdelay(ESC_DELAY_MS);
  keypad(input_, TRUE);  // sends the keypad mode now, and flushes
  return true;
}

void TerminalHost::set_up_painting() {
  const CursesCapabilities caps;
  profile_ = make_terminal_profile(caps, locale_is_utf8());
  keep_glyphs_one_cell_wide();
  // A line feed that the tty turns into CR LF is no way down one row.
  termios modes{};
  if (profile_.cursor_down == "\n" && tcgetattr(out_fd_, &modes) == 0 && (modes.c_oflag & OPOST) != 0 &&
      (modes.c_oflag & ONLCR) != 0)
    profile_.cursor_down.clear();
  bell_ = caps.text("bel", 0, 0);
  show_cursor_ = caps.text("cnorm", 0, 0);
  hide_cursor_ = caps.text("civis", 0, 0);
  if (profile_.depth != ColorDepth::None) default_colours_ = caps.text("op", 0, 0);
}

// A glyph the locale calls wider than a cell would push the rest of its
// row along; those codes show their ASCII stand-ins.
void TerminalHost::keep_glyphs_one_cell_wide() {
  if (!locale_is_utf8()) return;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<uint8_t>(code);
    if (wcwidth(static_cast<wchar_t>(cp437_to_unicode(c))) != 1) profile_.glyphs[code] = std::string(1, cp437_to_ascii(c));
  }
}

void TerminalHost::bind_keys() {
  for (const KeySequence& k : EXTRA_KEY_SEQUENCES)
    if (key_defined(k.sequence) == 0) define_key(k.sequence, k.curses_key);
  for (const NamedKeyMapping& k : NAMED_KEY_TABLE) {
    const char* sequence = tigetstr(k.capability);
    if (sequence == nullptr || reinterpret_cast<intptr_t>(sequence) == -1) continue;
    const int code = key_defined(sequence);
    if (code > 0) named_keys_.push_back(CursesKeyMapping{code, extended_key(k.scan)});
  }
}

// One write for the lot, so the terminal never shows half an update. A
// terminal that can no longer be written to has gone away. Once a stop is
// pending nothing waits on the terminal for long: see send_while_stopping.
void TerminalHost::send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A stop signal cuts a write short or interrupts it: the rest goes the
    // stopping way.
    if (stopped()) return send_while_stopping(bytes.substr(done));
    const ssize_t n = write(out_fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd out{out_fd_, POLLOUT, 0};
      if (poll(&out, 1, IDLE_POLL_MS * 10) >= 0) continue;
    }
    record_stop(HostStop::HangUp);
    return;
  }
}

// On the way out the terminal gets a short time to take the bytes (a
// reader that has stopped reading must not hold the end up); after that it
// counts as gone. The descriptor is non-blocking only meanwhile, since the
// shell shares it.
void TerminalHost::send_while_stopping(const std::string& bytes) {
  if (output_stuck_) return;
  const int flags = fcntl(out_fd_, F_GETFL);
  if (flags >= 0) (void)fcntl(out_fd_, F_SETFL, flags | O_NONBLOCK);
  const int64_t deadline = monotonic_ms() + STOP_DRAIN_MS;
  size_t done = 0;
  while (done < bytes.size() && !output_stuck_) {
    const ssize_t n = write(out_fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    const int64_t left = deadline - monotonic_ms();
    pollfd out{out_fd_, POLLOUT, 0};
    const bool may_wait = n < 0 && (errno == EAGAIN || errno == EINTR) && left > 0;
    output_stuck_ = !may_wait || poll(&out, 1, static_cast<int>(left)) <= 0;
  }
  if (flags >= 0) (void)fcntl(out_fd_, F_SETFL, flags);
}

void TerminalHost::paint(const Screen& screen) {
  std::string out;
  if (!cursor_shown_) out += show_cursor_;
  cursor_shown_ = true;
  paint_screen(profile_, shadow_, screen, out);
  send(out);
  shown_version_ = screen.version;
}

void TerminalHost::draw_notice() {
  const std::string lines[] = {
      "Terminal too small",
      "Needs " + std::to_string(SCREEN_COLS) + " x " + std::to_string(SCREEN_ROWS),
      "Now " + std::to_string(COLS) + " x " + std::to_string(LINES),
  };
  const CursesCapabilities caps;
  const int count = std::min(LINES, 3);
  const int top = std::max(0, (LINES - count) / 2);
  forget_terminal(shadow_);
  std::string out;
  reset_pen(profile_, shadow_, out);
  out += default_colours_ + profile_.clear_screen;
  // Short of the last column, so that no line can wrap or scroll.
  for (int i = 0; i < count; ++i) {
    const int length = std::min(static_cast<int>(lines[i].size()), std::max(0, COLS - 1));
    out += caps.text("cup", top + i, std::max(0, (COLS - length) / 2));
    out.append(lines[i], 0, static_cast<size_t>(length));
  }
  out += hide_cursor_;
  cursor_shown_ = false;
  send(out);
}

void TerminalHost::take_signals() {
  take_suspend();
  take_resize();
}

// The pen reset, the cursor shown, and curses gives the terminal back.
void TerminalHost::leave_terminal() {
  std::string out;
  reset_pen(profile_, shadow_, out);
  out += default_colours_ + show_cursor_;
  send(out);
  if (!output_stuck_) {
    endwin();
    return;
  }
  // Curses would wait for a terminal that takes no more bytes; its modes
  // still come back, at once. The terminal stays non-blocking, so that the
  // last words on standard error (the same terminal) cannot hold the end up.
  if (have_shell_modes_) (void)tcsetattr(in_fd_, TCSANOW, &shell_modes_);
  const int flags = fcntl(out_fd_, F_GETFL);
  if (flags >= 0) (void)fcntl(out_fd_, F_SETFL, flags | O_NONBLOCK);
}

// A suspend seen by the signal handler: the terminal given back, the
// process stopped; once continued, curses takes the terminal again and the
// whole model is painted at the size the terminal has then.
void TerminalHost::take_suspend() {
  if (suspend_pending == 0 || restored_) return;
  suspend_pending = 0;
  leave_terminal();
  install_handler(SIGTSTP, SIG_DFL);
  kill(getpid(), SIGTSTP);  // stops here until continued
  install_handler(SIGTSTP, on_suspend);
  doupdate();  // curses back in program mode, on the alternate screen, cleared
  forget_terminal(shadow_);
  cursor_shown_ = false;
  resize_pending = 1;
}

// A resize seen by the signal handler: take the new size, then either the
// notice or the whole model again.
void TerminalHost::take_resize() {
  if (resize_pending == 0 || restored_) return;
  resize_pending = 0;
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    resize_term(size.ws_row, size.ws_col);
  shadow_.cols = COLS;
  shadow_.rows = LINES;
  forget_terminal(shadow_);
  too_small_ = LINES < SCREEN_ROWS || COLS < SCREEN_COLS;
  if (too_small_) return draw_notice();
  if (model_ != nullptr) paint(*model_);
}

void TerminalHost::show(const Screen& screen) {
  model_ = &screen;
  take_signals();
  if (restored_ || too_small_) return;
  if (!shadow_.stale && screen.version == shown_version_) return;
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
    const int kind = wget_wch(input_, &ch);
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
  take_signals();
  if (stopped() || restored_) return -1;
  read_input_now();
  // The second empty poll in a row naps, so a polling loop stays idle.
  if (keys_.empty() && idle_poll_) {
    wait_for_input(IDLE_POLL_MS);
    take_signals();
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
    take_signals();
    if (stopped() || restored_) return -1;
    if (!too_small_ && !keys_.empty()) return pop_key();
    wait_for_input(-1);
  }
}

void TerminalHost::sleep_ms(int ms) {
  idle_poll_ = false;
  const int64_t deadline = monotonic_ms() + ms;
  for (;;) {
    take_signals();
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
  send(bell_);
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
  leave_terminal();
}

HostStop TerminalHost::pending_stop() {
  // Every console write asks, and a look at the terminal is a system call:
  // one look a millisecond notices a Ctrl-C typed ahead soon enough.
  if (!stopped() && !restored_ && monotonic_ms() != last_look_ms_) {
    last_look_ms_ = monotonic_ms();
    read_input_now();
  }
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
