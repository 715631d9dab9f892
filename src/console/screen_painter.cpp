// The screen painter. Cells are visited in reading order; each one the
// terminal does not already show is reached by the shortest of the cursor
// motions the terminal offers (relative steps, a carriage return first, the
// home position first, or an absolute address; over a short stretch of
// unchanged cells, writing them again), drawn with the least change of pen,
// and a run of blanks is erased instead of written where that is shorter.
// The bottom-right cell of a terminal exactly 80 x 25 is never written in a
// way that scrolls it.
#include "console/screen_painter.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "host/cp437.h"
#include "host/utf8.h"

namespace {

// PC colour 0..7 as the ANSI colour number that setaf and setab take.
constexpr int ANSI_OF_PC[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A guess at what reaching the next change costs when an erase leaves the
// cursor at the start of the run instead of past it.
constexpr size_t MOVE_ON_COST = 4;

int index_of(int x, int y) { return y * SCREEN_COLS + x; }

// One paint: the terminal, what it shows, the model and the bytes so far.
struct Paint {
  const TerminalProfile& term;
  TerminalShadow& shadow;
  const Screen& screen;
  std::string& out;
};

bool is_blank(const TerminalProfile& term, uint8_t ch) { return term.glyphs[ch] == " "; }

// Two pens show a blank alike: only the background shows, unless reverse
// video paints the foreground into it.
bool blank_alike(const Pen& a, const Pen& b) {
  if (a.reverse || b.reverse) return a == b;
  return a.bg == b.bg;
}

Pen wanted_pen(const Paint& p, int i) { return p.term.pens[p.screen.cells[i].attr]; }

bool looks_alike(const TerminalProfile& term, uint8_t ch, const Pen& pen, uint8_t other_ch, const Pen& other_pen) {
  if (ch != other_ch && term.glyphs[ch] != term.glyphs[other_ch]) return false;
  return pen == other_pen || (is_blank(term, ch) && blank_alike(pen, other_pen));
}

// Whether the terminal already shows model cell i. Asked of every cell at
// every show, so the common answer, the very glyph with the very pen, comes
// first.
bool shows(const Paint& p, int i) {
  const ShownCell& shown = p.shadow.cells[i];
  if (!shown.known) return false;
  const Cell& cell = p.screen.cells[i];
  const Pen& want = p.term.pens[cell.attr];
  if (shown.ch == cell.ch && shown.pen == want) return true;
  return looks_alike(p.term, shown.ch, shown.pen, cell.ch, want);
}

// Whether model cell i can be drawn with the pen in force.
bool pen_fits(const Paint& p, int i) {
  if (!p.shadow.pen_known) return false;
  const Pen want = wanted_pen(p, i);
  return p.shadow.pen == want || (is_blank(p.term, p.screen.cells[i].ch) && blank_alike(p.shadow.pen, want));
}

// Joins consecutive SGR sequences (ESC [ parameters m) into one, as
// ECMA-48 allows; anything else passes through unchanged.
class SgrJoiner {
 public:
  explicit SgrJoiner(std::string& out) : out_(out) {}
  ~SgrJoiner() { flush(); }
  SgrJoiner(const SgrJoiner&) = delete;
  SgrJoiner& operator=(const SgrJoiner&) = delete;

  void add(const std::string& cap) {
    const size_t start = sgr_tail(cap);
    if (start == std::string::npos) {
      flush();
      out_ += cap;
      return;
    }
    if (start > 0) {
      flush();
      out_.append(cap, 0, start);
    }
    const std::string_view params(cap.data() + start + 2, cap.size() - start - 3);
    if (joined_ == 0) first_.assign(cap, start);
    if (joined_ > 0) params_ += ';';
    params_ += params.empty() ? std::string_view("0") : params;
    ++joined_;
  }

  // A lone sequence goes out as the terminal gave it.
  void flush() {
    if (joined_ == 1) out_ += first_;
    if (joined_ > 1) out_ += "\x1b[" + params_ + "m";
    params_.clear();
    joined_ = 0;
  }

 private:
  // Where a capability's closing SGR sequence starts; npos when it has none.
  static size_t sgr_tail(const std::string& cap) {
    const size_t start = cap.rfind("\x1b[");
    if (start == std::string::npos || cap.back() != 'm') return std::string::npos;
    for (size_t k = start + 2; k + 1 < cap.size(); ++k)
      if ((cap[k] < '0' || cap[k] > '9') && cap[k] != ';') return std::string::npos;
    return start;
  }

  std::string& out_;
  std::string params_;  // the parameters joined so far
  std::string first_;   // the first sequence joined, as it came
  int joined_ = 0;      // how many sequences are joined
};

// Turning an attribute or a colour off takes the full reset.
bool needs_reset(const Pen& now, const Pen& want) {
  return (now.bold && !want.bold) || (now.blink && !want.blink) || (now.reverse && !want.reverse) ||
         (want.fg < 0 && now.fg >= 0) || (want.bg < 0 && now.bg >= 0);
}

// Switches to the pen want (for a blank, any pen that shows it alike).
void set_pen(Paint& p, const Pen& want, bool blank) {
  TerminalShadow& sh = p.shadow;
  if (sh.pen_known && (sh.pen == want || (blank && blank_alike(sh.pen, want)))) return;
  SgrJoiner sgr(p.out);
  Pen now = sh.pen;
  if (!sh.pen_known || needs_reset(now, want)) {
    sgr.add(p.term.exit_attributes);
    now = Pen{};
  }
  if (want.bold && !now.bold) sgr.add(p.term.bold);
  if (want.blink && !now.blink) sgr.add(p.term.blink);
  if (want.reverse && !now.reverse) sgr.add(p.term.reverse);
  if (want.fg != now.fg) sgr.add(p.term.foreground[want.fg]);
  if (want.bg != now.bg) sgr.add(p.term.background[want.bg]);
  sh.pen = want;
  sh.pen_known = true;
}

// Terminals without msgr may garble a move made in bold, blink or reverse.
void leave_standout(Paint& p) {
  const Pen& pen = p.shadow.pen;
  if (p.term.move_in_standout || !p.shadow.pen_known) return;
  if (pen.bold || pen.blink || pen.reverse) reset_pen(p.term, p.shadow, p.out);
}

std::string repeated(const std::string& step, int n) {
  std::string s;
  if (step.empty()) return s;
  for (int k = 0; k < n; ++k) s += step;
  return s;
}

// The shortest of the options that exist; nullopt when none does.
std::optional<std::string> shortest(std::initializer_list<std::string> options) {
  std::optional<std::string> best;
  for (const std::string& option : options)
    if (!option.empty() && (!best || option.size() < best->size())) best = option;
  return best;
}

std::optional<std::string> vertical_move(const TerminalProfile& term, int from, int to) {
  if (from == to) return std::string();
  const std::string& address = term.row_address[to];
  if (to > from) return shortest({repeated(term.cursor_down, to - from), term.down_by[to - from], address});
  return shortest({repeated(term.cursor_up, from - to), term.up_by[from - to], address});
}

// The cells from column from up to column to of a row drawn again, when the
// terminal shows them all and the pen in force draws them all; else empty.
std::string rewrite_between(const Paint& p, int from, int to, int row) {
  std::string s;
  for (int x = from; x < to; ++x) {
    const int i = index_of(x, row);
    if (!shows(p, i) || !pen_fits(p, i)) return {};
    s += p.term.glyphs[p.screen.cells[i].ch];
  }
  return s;
}

std::optional<std::string> horizontal_move(const Paint& p, int from, int to, int row) {
  if (from == to) return std::string();
  const TerminalProfile& term = p.term;
  const std::string& address = term.column_address[to];
  if (to < from) return shortest({repeated(term.cursor_left, from - to), term.left_by[from - to], address});
  return shortest({repeated(term.cursor_right, to - from), term.right_by[to - from], address,
                   rewrite_between(p, from, to, row)});
}

// Keeps the shorter of best and first followed by the two moves.
void consider(std::optional<std::string>& best, const std::string& first, const std::optional<std::string>& down,
              const std::optional<std::string>& across) {
  if (!down || !across) return;
  const size_t size = first.size() + down->size() + across->size();
  if (best && best->size() <= size) return;
  best = first + *down + *across;
}

// The shortest way from the cursor to (x, y); nullopt when there is none.
std::optional<std::string> cheapest_move(const Paint& p, int x, int y) {
  const TerminalProfile& term = p.term;
  const TerminalShadow& sh = p.shadow;
  std::optional<std::string> best;
  if (!term.cursor_address[index_of(x, y)].empty()) best = term.cursor_address[index_of(x, y)];
  if (!term.cursor_home.empty())
    consider(best, term.cursor_home, vertical_move(term, 0, y), horizontal_move(p, 0, x, y));
  if (sh.x < 0) return best;
  consider(best, std::string(), vertical_move(term, sh.y, y), horizontal_move(p, sh.x, x, y));
  if (!term.carriage_return.empty())
    consider(best, term.carriage_return, vertical_move(term, sh.y, y), horizontal_move(p, 0, x, y));
  return best;
}

// Puts the cursor on (x, y). A glyph bound for the start of the row after a
// wrapped one needs no move: it wraps there by itself.
void move_to(Paint& p, int x, int y, bool for_glyph) {
  TerminalShadow& sh = p.shadow;
  if (for_glyph && sh.wrapped_row >= 0 && x == 0 && y == sh.wrapped_row + 1) return;
  if (sh.x == x && sh.y == y) return;
  leave_standout(p);
  const std::optional<std::string> move = cheapest_move(p, x, y);
  if (!move) return;
  p.out += *move;
  sh.x = x;
  sh.y = y;
  sh.wrapped_row = -1;
}

void record(Paint& p, int i, uint8_t ch) { p.shadow.cells[i] = ShownCell{ch, p.shadow.pen, true}; }

// Where a glyph written in column x of row y leaves the cursor.
void advance_past(Paint& p, int x, int y) {
  TerminalShadow& sh = p.shadow;
  sh.wrapped_row = -1;
  if (x + 1 < sh.cols) {
    sh.x = x + 1;
    sh.y = y;
  } else if (p.term.auto_margins) {
    sh.x = -1;
    sh.y = -1;
    sh.wrapped_row = y;
  } else {
    sh.x = x;
    sh.y = y;
  }
}

// Draws model cell i at the cursor.
void draw_cell(Paint& p, int i) {
  const uint8_t ch = p.screen.cells[i].ch;
  set_pen(p, wanted_pen(p, i), is_blank(p.term, ch));
  p.out += p.term.glyphs[ch];
  record(p, i, ch);
}

void lose_cursor(TerminalShadow& sh) {
  sh.x = -1;
  sh.y = -1;
  sh.wrapped_row = -1;
}

// The bottom-right cell of a terminal that wraps at it. Auto-margins are
// switched off around it where the terminal can; a terminal that wraps only
// at the next glyph takes it as it is; otherwise the cell's glyph is written
// one column to the left and the cell before it inserted in front. A
// terminal that can do none of these never gets that cell.
void draw_corner(Paint& p, int i, int x, int y) {
  const TerminalProfile& term = p.term;
  if (!term.exit_am_mode.empty() && !term.enter_am_mode.empty()) {
    move_to(p, x, y, false);
    set_pen(p, wanted_pen(p, i), is_blank(term, p.screen.cells[i].ch));
    p.out += term.exit_am_mode;
    draw_cell(p, i);
    p.out += term.enter_am_mode;
    return lose_cursor(p.shadow);
  }
  if (term.eat_newline_glitch) {
    move_to(p, x, y, false);
    draw_cell(p, i);
    return lose_cursor(p.shadow);
  }
  const bool can_insert = !term.insert_character.empty() || (!term.enter_insert.empty() && !term.exit_insert.empty());
  if (!can_insert || x == 0) return;
  move_to(p, x - 1, y, false);
  draw_cell(p, i);
  p.shadow.x = x;
  move_to(p, x - 1, y, false);
  const uint8_t before = p.screen.cells[i - 1].ch;
  set_pen(p, wanted_pen(p, i - 1), is_blank(term, before));
  p.out += term.insert_character.empty() ? term.enter_insert : term.insert_character;
  p.out += term.glyphs[before];
  if (term.insert_character.empty()) p.out += term.exit_insert;
  record(p, i - 1, before);
  p.shadow.x = x;
}

void put_glyph(Paint& p, int i, int x, int y) {
  const TerminalShadow& sh = p.shadow;
  if (p.term.auto_margins && x == sh.cols - 1 && y == sh.rows - 1) return draw_corner(p, i, x, y);
  move_to(p, x, y, true);
  draw_cell(p, i);
  advance_past(p, x, y);
}

// The erase that blanks n cells from the cursor (up to the terminal's right
// edge with el, when that is also the model's); empty when there is none.
// Sets to_edge when el is the choice.
std::string erase_for(const Paint& p, int n, bool run_reaches_edge, bool& to_edge) {
  const TerminalProfile& term = p.term;
  const bool el_fits = run_reaches_edge && p.shadow.cols == SCREEN_COLS && !term.clear_to_eol.empty();
  const std::string& ech = term.erase_chars[n];
  to_edge = el_fits && (ech.empty() || term.clear_to_eol.size() <= ech.size());
  if (to_edge) return term.clear_to_eol;
  return ech;
}

// Whether any cell from column x of row y on is still to be drawn.
bool changes_from(const Paint& p, int x, int y) {
  for (int c = x; c < SCREEN_COLS; ++c)
    if (!shows(p, index_of(c, y))) return true;
  return false;
}

// A blank at model cell i starting a run of blanks alike: erased in one go
// where that is shorter than writing them. False when not done.
bool try_erase(Paint& p, int i, int x, int y) {
  const TerminalProfile& term = p.term;
  if (!is_blank(term, p.screen.cells[i].ch)) return false;
  const Pen want = wanted_pen(p, i);
  if (want.reverse || (want.bg >= 0 && !term.back_color_erase)) return false;
  int end = x;
  int last_change = x;
  for (int c = x; c < SCREEN_COLS; ++c) {
    const int k = index_of(c, y);
    if (!is_blank(term, p.screen.cells[k].ch) || !blank_alike(wanted_pen(p, k), want)) break;
    end = c + 1;
    if (!shows(p, k)) last_change = c;
  }
  const int n = last_change - x + 1;
  bool to_edge = false;
  const std::string erase = erase_for(p, n, end == SCREEN_COLS, to_edge);
  if (erase.empty()) return false;
  const size_t after = to_edge || !changes_from(p, x + n, y) ? 0 : MOVE_ON_COST;
  if (erase.size() + after >= static_cast<size_t>(n)) return false;
  move_to(p, x, y, false);
  set_pen(p, want, true);
  p.out += erase;
  const int stop = to_edge ? SCREEN_COLS : x + n;
  for (int c = x; c < stop; ++c) record(p, index_of(c, y), ' ');
  return true;
}

void clear_terminal(Paint& p) {
  TerminalShadow& sh = p.shadow;
  sh.stale = false;
  reset_pen(p.term, sh, p.out);
  lose_cursor(sh);
  if (p.term.clear_screen.empty()) {
    for (ShownCell& cell : sh.cells) cell.known = false;
    return;
  }
  p.out += p.term.clear_screen;
  for (ShownCell& cell : sh.cells) cell = ShownCell{' ', Pen{}, true};
  sh.x = 0;
  sh.y = 0;
}

void place_cursor(Paint& p) {
  const int x = std::clamp(p.screen.cursor_x, 1, SCREEN_COLS) - 1;
  const int y = std::clamp(p.screen.cursor_y, 1, SCREEN_ROWS) - 1;
  move_to(p, x, y, false);
}

}  // namespace

Pen pen_of(Attribute attr, ColorDepth depth) {
  const auto fg = static_cast<int8_t>(attr & 0x0F);
  const auto bg = static_cast<int8_t>((attr >> 4) & 0x07);
  const bool blink = (attr & 0x80) != 0;
  const bool bright = (fg & 0x08) != 0;
  switch (depth) {
    case ColorDepth::Sixteen:
      // Bright white on black is the monochrome scheme's high intensity,
      // which shows bold as well as bright.
      return Pen{fg, bg, fg == 15 && bg == 0, blink, false};
    case ColorDepth::Eight:
      return Pen{static_cast<int8_t>(fg & 0x07), bg, bright, blink, false};
    case ColorDepth::None:
      return Pen{-1, -1, bright, blink, bg != 0};
  }
  return Pen{};
}

namespace {

ColorDepth depth_of(const CapabilitySource& caps, bool ansi_colours, bool pc_colours) {
  const int colors = caps.number("colors");
  if (colors < 8 || (!ansi_colours && !pc_colours)) return ColorDepth::None;
  if (colors >= 16 && ansi_colours) return ColorDepth::Sixteen;
  return ColorDepth::Eight;
}

// Colours through setaf and setab (ANSI order) where the terminal has them,
// else through setf and setb, whose order is the PC's.
void fill_colours(const CapabilitySource& caps, TerminalProfile& t) {
  const bool ansi = !caps.text("setaf", 1, 0).empty() && !caps.text("setab", 1, 0).empty();
  const bool pc = !caps.text("setf", 1, 0).empty() && !caps.text("setb", 1, 0).empty();
  t.depth = depth_of(caps, ansi, pc);
  if (t.depth == ColorDepth::None) return;
  for (int c = 0; c < 8; ++c) {
    t.foreground[c] = ansi ? caps.text("setaf", ANSI_OF_PC[c], 0) : caps.text("setf", c, 0);
    t.background[c] = ansi ? caps.text("setab", ANSI_OF_PC[c], 0) : caps.text("setb", c, 0);
  }
  if (t.depth != ColorDepth::Sixteen) return;
  for (int c = 0; c < 8; ++c) t.foreground[8 + c] = caps.text("setaf", ANSI_OF_PC[c] + 8, 0);
}

void fill_motions(const CapabilitySource& caps, TerminalProfile& t) {
  for (int y = 0; y < SCREEN_ROWS; ++y)
    for (int x = 0; x < SCREEN_COLS; ++x) t.cursor_address[index_of(x, y)] = caps.text("cup", y, x);
  for (int x = 0; x < SCREEN_COLS; ++x) t.column_address[x] = caps.text("hpa", x, 0);
  for (int y = 0; y < SCREEN_ROWS; ++y) t.row_address[y] = caps.text("vpa", y, 0);
  for (int n = 1; n <= SCREEN_COLS; ++n) {
    t.right_by[n] = caps.text("cuf", n, 0);
    t.left_by[n] = caps.text("cub", n, 0);
    t.erase_chars[n] = caps.text("ech", n, 0);
  }
  for (int n = 1; n < SCREEN_ROWS; ++n) {
    t.down_by[n] = caps.text("cud", n, 0);
    t.up_by[n] = caps.text("cuu", n, 0);
  }
}

}  // namespace

TerminalProfile make_terminal_profile(const CapabilitySource& caps, bool utf8) {
  TerminalProfile t;
  t.auto_margins = caps.flag("am");
  t.eat_newline_glitch = caps.flag("xenl");
  t.back_color_erase = caps.flag("bce");
  t.move_in_standout = caps.flag("msgr");
  const auto text = [&caps](const char* name) { return caps.text(name, 0, 0); };
  t.carriage_return = text("cr");
  t.cursor_down = text("cud1");
  t.cursor_up = text("cuu1");
  t.cursor_left = text("cub1");
  t.cursor_right = text("cuf1");
  t.cursor_home = text("home");
  t.clear_screen = text("clear");
  t.clear_to_eol = text("el");
  t.exit_attributes = text("sgr0");
  t.bold = text("bold");
  t.blink = text("blink");
  t.reverse = text("rev");
  t.exit_am_mode = text("rmam");
  t.enter_am_mode = text("smam");
  t.insert_character = text("ich1");
  t.enter_insert = text("smir");
  t.exit_insert = text("rmir");
  fill_motions(caps, t);
  fill_colours(caps, t);
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<uint8_t>(code);
    t.glyphs[code] = utf8 ? utf8_of(cp437_to_unicode(c)) : std::string(1, cp437_to_ascii(c));
    t.pens[code] = pen_of(c, t.depth);
  }
  return t;
}

void forget_terminal(TerminalShadow& shadow) {
  shadow.stale = true;
  shadow.pen_known = false;
  lose_cursor(shadow);
  for (ShownCell& cell : shadow.cells) cell.known = false;
}

void reset_pen(const TerminalProfile& term, TerminalShadow& shadow, std::string& out) {
  if (shadow.pen_known && shadow.pen == Pen{}) return;
  out += term.exit_attributes;
  shadow.pen = Pen{};
  shadow.pen_known = true;
}

void paint_screen(const TerminalProfile& term, TerminalShadow& shadow, const Screen& screen, std::string& out) {
  if (shadow.cols < SCREEN_COLS || shadow.rows < SCREEN_ROWS) return;
  Paint p{term, shadow, screen, out};
  if (shadow.stale) clear_terminal(p);
  for (int i = 0; i < SCREEN_CELLS; ++i) {
    if (shows(p, i)) continue;
    const int x = i % SCREEN_COLS;
    const int y = i / SCREEN_COLS;
    if (try_erase(p, i, x, y)) continue;
    put_glyph(p, i, x, y);
  }
  place_cursor(p);
}
