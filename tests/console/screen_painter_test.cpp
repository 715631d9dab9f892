// The screen painter: the exact bytes of the commonest answers (cursor
// moves, a typed character, pen changes, erasing, the last column and the
// bottom-right cell) on an xterm-like terminfo entry, and screens replayed
// through a small terminal model on several kinds of terminal.
#include "console/screen_painter.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "host/cp437.h"
#include "support/terminal_model.h"

namespace {

constexpr Attribute PLAIN = 0x34;  // red on cyan
constexpr Attribute EMPH = 0x3F;   // bright white on cyan

std::string num(int n) { return std::to_string(n); }

// An xterm-like terminfo entry; a test removes capabilities or changes
// flags to make other terminals.
struct FakeTerminfo final : CapabilitySource {
  std::set<std::string> flags{"am", "xenl", "bce", "msgr"};
  std::set<std::string> missing;
  int colors = 256;
  bool pc_colours = false;  // setf and setb instead of setaf and setab
  std::map<std::string, std::string> plain{
      {"cr", "\r"},          {"cud1", "\n"},          {"cuu1", "\x1b[A"},       {"cub1", "\b"},
      {"cuf1", "\x1b[C"},    {"home", "\x1b[H"},      {"clear", "\x1b[H\x1b[2J"}, {"el", "\x1b[K"},
      {"sgr0", "\x1b(B\x1b[m"}, {"bold", "\x1b[1m"}, {"blink", "\x1b[5m"},     {"rev", "\x1b[7m"},
      {"rmam", "\x1b[?7l"},  {"smam", "\x1b[?7h"},    {"smir", "\x1b[4h"},      {"rmir", "\x1b[4l"}};

  bool flag(const char* name) const override { return flags.count(name) > 0; }
  int number(const char* name) const override { return std::string(name) == "colors" ? colors : -1; }
  std::string text(const char* name, int p1, int p2) const override {
    const std::string n(name);
    if (missing.count(n) > 0) return "";
    if (auto it = plain.find(n); it != plain.end()) return it->second;
    const std::string csi = "\x1b[";
    if (n == "cup") return csi + num(p1 + 1) + ";" + num(p2 + 1) + "H";
    if (n == "hpa") return csi + num(p1 + 1) + "G";
    if (n == "vpa") return csi + num(p1 + 1) + "d";
    if (n == "cuf") return csi + num(p1) + "C";
    if (n == "cub") return csi + num(p1) + "D";
    if (n == "cud") return csi + num(p1) + "B";
    if (n == "cuu") return csi + num(p1) + "A";
    if (n == "ech") return csi + num(p1) + "X";
    if (n == "setf" || n == "setb") return pc_colours ? n.substr(3) + num(p1) : "";
    if (n == "setaf") return csi + (p1 < 8 ? "3" + num(p1) : p1 < 16 ? "9" + num(p1 - 8) : "38;5;" + num(p1)) + "m";
    if (n == "setab") return csi + (p1 < 8 ? "4" + num(p1) : p1 < 16 ? "10" + num(p1 - 8) : "48;5;" + num(p1)) + "m";
    return "";
  }
};

enum class Kind {
  Xterm,        // the entry as it stands
  Ascii,        // the same without UTF-8: glyphs are ASCII stand-ins
  Eight,        // 8 colours, and a reset that is not a lone SGR sequence
  Mono,         // no colours, no msgr, no bce, no clear
  NoGlitch,     // wraps at once, no rmam/smam, ich1 only
  InsertMode,   // wraps at once, no rmam/smam, smir/rmir only
  Stuck,        // wraps at once and has no way to write the bottom-right cell safely
  Glitch,       // wraps at the next glyph, no rmam/smam
  NoMargins,    // no auto-margins at all
  Bare          // no bce, ech, hpa, vpa, parameterised moves or home
};

FakeTerminfo terminfo_of(Kind kind) {
  FakeTerminfo t;
  const auto drop = [&t](std::initializer_list<const char*> names) {
    for (const char* n : names) t.missing.insert(n);
  };
  switch (kind) {
    case Kind::Xterm:
    case Kind::Ascii:
      break;
    case Kind::Eight:
      t.colors = 8;
      t.plain["sgr0"] = "\x1b[m\x0f";
      break;
    case Kind::Mono:
      t.colors = -1;
      drop({"setaf", "setab"});
      t.flags.erase("msgr");
      t.flags.erase("bce");
      t.plain.erase("clear");
      break;
    case Kind::NoGlitch:
      t.flags.erase("xenl");
      drop({"rmam", "smam", "smir", "rmir"});
      t.plain["ich1"] = "\x1b[@";
      break;
    case Kind::InsertMode:
      t.flags.erase("xenl");
      drop({"rmam", "smam"});
      break;
    case Kind::Stuck:
      t.flags.erase("xenl");
      drop({"rmam", "smam", "smir", "rmir"});
      break;
    case Kind::Glitch:
      drop({"rmam", "smam"});
      break;
    case Kind::NoMargins:
      t.flags.erase("am");
      t.flags.erase("xenl");
      break;
    case Kind::Bare:
      t.flags.erase("bce");
      drop({"ech", "hpa", "vpa", "cuf", "cub", "cud", "cuu", "home"});
      break;
  }
  return t;
}

TerminalProfile profile_of(Kind kind) { return make_terminal_profile(terminfo_of(kind), kind != Kind::Ascii); }

// A model terminal that behaves as the entry of kind says.
TerminalModel model_of(Kind kind, int cols, int rows) {
  const FakeTerminfo t = terminfo_of(kind);
  TerminalModel model(cols, rows, t.flag("xenl"));
  if (!t.flag("am")) model.feed("\x1b[?7l");
  return model;
}

Screen blank_screen(Attribute attr) {
  Screen s;
  for (Cell& c : s.cells) c = Cell{' ', attr};
  return s;
}

Cell& at(Screen& s, int x, int y) { return s.cells[static_cast<size_t>(y * SCREEN_COLS + x)]; }

void put_text(Screen& s, int x, int y, const std::string& text, Attribute attr) {
  for (char ch : text) at(s, x++, y) = Cell{static_cast<uint8_t>(ch), attr};
}

void set_cursor(Screen& s, int x, int y) {
  s.cursor_x = x + 1;
  s.cursor_y = y + 1;
}

std::string paint(const TerminalProfile& term, TerminalShadow& shadow, const Screen& screen) {
  std::string out;
  paint_screen(term, shadow, screen, out);
  return out;
}

// A shadow of a terminal of cols x rows that shows screen, its cursor on
// (x, y) and its pen that of pen_attr (or unknown when pen_attr is < 0).
TerminalShadow showing(const TerminalProfile& term, const Screen& screen, int cols, int rows, int x, int y,
                       int pen_attr) {
  TerminalShadow shadow;
  shadow.cols = cols;
  shadow.rows = rows;
  paint(term, shadow, screen);
  shadow.x = x;
  shadow.y = y;
  shadow.wrapped_row = -1;
  shadow.pen_known = pen_attr >= 0;
  if (pen_attr >= 0) shadow.pen = pen_of(static_cast<Attribute>(pen_attr), term.depth);
  return shadow;
}

// What a PC attribute looks like on the model terminal, as the host's
// colour rules say.
ModelPen expected_pen(Attribute attr, ColorDepth depth) {
  constexpr int ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  ModelPen pen;
  pen.blink = (attr & 0x80) != 0;
  switch (depth) {
    case ColorDepth::Sixteen:
      pen.fg = ANSI[fg & 7] + (fg & 8);
      pen.bg = ANSI[bg];
      pen.bold = fg == 15 && bg == 0;
      break;
    case ColorDepth::Eight:
      pen.fg = ANSI[fg & 7];
      pen.bg = ANSI[bg];
      pen.bold = (fg & 8) != 0;
      break;
    case ColorDepth::None:
      pen.bold = (fg & 8) != 0;
      pen.reverse = bg != 0;
      break;
  }
  return pen;
}

// The first place where the model terminal does not show screen; empty
// when it shows it all, with the cursor on the screen's cursor cell.
std::string first_difference(const TerminalModel& term, const Screen& screen, ColorDepth depth, bool utf8) {
  for (int y = 0; y < SCREEN_ROWS; ++y)
    for (int x = 0; x < SCREEN_COLS; ++x) {
      const Cell c = screen.cells[static_cast<size_t>(y * SCREEN_COLS + x)];
      const char32_t want = utf8 ? cp437_to_unicode(c.ch) : static_cast<char32_t>(cp437_to_ascii(c.ch));
      const ModelCell& got = term.at(x, y);
      const ModelPen pen = expected_pen(c.attr, depth);
      const bool blank = want == U' ' && !pen.reverse && !got.pen.reverse;
      const bool pen_ok = blank ? got.pen.bg == pen.bg : got.pen == pen;
      if (got.ch != want || !pen_ok)
        return "cell (" + num(x + 1) + "," + num(y + 1) + ") shows U+" + num(static_cast<int>(got.ch)) + " fg " +
               num(got.pen.fg) + " bg " + num(got.pen.bg) + ", wanted code " + num(c.ch) + " attr " + num(c.attr);
    }
  if (term.x() != screen.cursor_x - 1 || term.y() != screen.cursor_y - 1)
    return "cursor at (" + num(term.x() + 1) + "," + num(term.y() + 1) + "), wanted (" + num(screen.cursor_x) + "," +
           num(screen.cursor_y) + ")";
  return "";
}

// A screen like the editor's: a frame, text rows in the plain presentation,
// the cursor cell emphasised.
Screen editor_screen(int first_line) {
  Screen s = blank_screen(0x17);
  for (int x = 0; x < SCREEN_COLS; ++x) {
    at(s, x, 1) = Cell{0xCD, 0x1E};
    at(s, x, 22) = Cell{0xCD, 0x1E};
  }
  put_text(s, 2, 0, "Edit file BIG.MAM", 0x1F);
  for (int row = 0; row < 20; ++row) {
    for (int x = 1; x < 78; ++x) at(s, x, row + 2) = Cell{' ', PLAIN};
    put_text(s, 1, row + 2, "5 VALUE " + num(first_line + row), PLAIN);
    at(s, 1 + 8, row + 2).ch = 16;
  }
  at(s, 1, 6).attr = EMPH;
  set_cursor(s, 1, 6);
  for (int x = 0; x < SCREEN_COLS; ++x) at(s, x, 23) = Cell{' ', 0x07};
  put_text(s, 0, 24, "F1 Help  F2 Save  F10 Exit", 0x70);
  return s;
}

// ---------------------------------------------------------------- keys

// The two cells of a cursor move, or a typed character: the base screen
// has "ABCDEF" on row 5 and "GHIJKL" on row 6 (1-based), plain on cyan,
// the emphasised cell at from, the terminal's cursor on it and its pen
// emphasised.
struct KeyCase {
  const char* name;
  int from_x, from_y;   // the emphasised cell before
  int to_x, to_y;       // the emphasised cell after
  char typed;           // a character typed over the old cell, or 0
  const char* expected;
};

const KeyCase KEY_CASES[] = {
    {"Down", 1, 4, 1, 5, 0, "\x1b[31mA\n\b\x1b[97mG\b"},
    {"Right", 1, 4, 2, 4, 0, "\x1b[31mA\x1b[97mB\b"},
    {"Right onto a blank", 6, 4, 7, 4, 0, "\x1b[31mF"},
    {"Left", 2, 4, 1, 4, 0, "\bA\x1b[31mB\b\b"},
    {"Up", 1, 5, 1, 4, 0, "\x1b[AA\n\b\x1b[31mG\x1b[A\b"},
    {"typed character", 1, 4, 2, 4, 'X', "\x1b[31mX\x1b[97mB\b"},
    {"refused move redraws in place", 1, 4, 1, 4, 0, ""},
};

Screen key_screen(int emph_x, int emph_y) {
  Screen s = blank_screen(PLAIN);
  put_text(s, 1, 4, "ABCDEF", PLAIN);
  put_text(s, 1, 5, "GHIJKL", PLAIN);
  at(s, emph_x, emph_y).attr = EMPH;
  set_cursor(s, emph_x, emph_y);
  return s;
}

TEST(ScreenPainter, KeysRedrawTheirCellsWithTheFewestBytes) {
  const TerminalProfile term = profile_of(Kind::Xterm);
  for (const KeyCase& k : KEY_CASES) {
    SCOPED_TRACE(k.name);
    const Screen before = key_screen(k.from_x, k.from_y);
    TerminalShadow shadow = showing(term, before, 80, 25, k.from_x, k.from_y, EMPH);
    Screen after = key_screen(k.to_x, k.to_y);
    if (k.typed != 0) at(after, k.from_x, k.from_y) = Cell{static_cast<uint8_t>(k.typed), PLAIN};
    EXPECT_EQ(paint(term, shadow, after), k.expected);
    EXPECT_EQ(paint(term, shadow, after), "") << "a second paint of the same screen";
  }
}

// ---------------------------------------------------------------- pens

struct PenCase {
  Kind kind;
  int from;  // the pen in force as an attribute, -1 unknown
  Attribute to;
  const char* expected;  // the bytes before the glyph
  const char* tail = "\b";  // the bytes after it: back onto the cell
};

const PenCase PEN_CASES[] = {
    {Kind::Xterm, EMPH, PLAIN, "\x1b[31m"},                       // foreground only
    {Kind::Xterm, PLAIN, 0x14, "\x1b[44m"},                       // background only
    {Kind::Xterm, PLAIN, 0x1F, "\x1b[97;44m"},                    // both, in one sequence
    {Kind::Xterm, PLAIN, PLAIN, ""},                              // nothing to change
    {Kind::Xterm, PLAIN, 0xB4, "\x1b[5m"},                        // blink on
    {Kind::Xterm, 0xB4, PLAIN, "\x1b(B\x1b[0;31;46m"},            // blink off takes a reset
    {Kind::Xterm, 0x07, 0x0F, "\x1b[1;97m"},                      // high intensity in monochrome
    {Kind::Xterm, 0x0F, 0x07, "\x1b(B\x1b[0;37;40m"},
    {Kind::Xterm, -1, PLAIN, "\x1b(B\x1b[0;31;46m"},              // unknown pen
    {Kind::Eight, PLAIN, 0x3C, "\x1b[1m"},                        // bright is bold
    {Kind::Eight, 0x3C, PLAIN, "\x1b[m\x0f\x1b[31;46m"},          // a reset that cannot be joined
    // A background is reverse video; without msgr the pen is reset before
    // a move in reverse or bold.
    {Kind::Mono, 0x07, 0x70, "\x1b[7m", "\x1b(B\x1b[m\b"},
    {Kind::Mono, 0x70, 0x07, "\x1b(B\x1b[m"},
    {Kind::Mono, 0x07, 0x0F, "\x1b[1m", "\x1b(B\x1b[m\b"},
};

TEST(ScreenPainter, PenChangesOnlyWhatDiffers) {
  for (const PenCase& c : PEN_CASES) {
    SCOPED_TRACE("from " + num(c.from) + " to " + num(c.to) + " kind " + num(static_cast<int>(c.kind)));
    const TerminalProfile term = profile_of(c.kind);
    const Screen before = blank_screen(0x07);
    TerminalShadow shadow = showing(term, before, 80, 25, 10, 10, c.from);
    Screen after = before;
    at(after, 10, 10) = Cell{'Q', c.to};
    set_cursor(after, 10, 10);
    EXPECT_EQ(paint(term, shadow, after), std::string(c.expected) + "Q" + c.tail);
  }
}

// ---------------------------------------------------------------- glyphs

TEST(ScreenPainter, GlyphsAreUtf8OrAsciiStandIns) {
  struct GlyphCase {
    Kind kind;
    uint8_t code;
    const char* bytes;
  };
  const GlyphCase cases[] = {
      {Kind::Xterm, 16, "\xe2\x96\xba"}, {Kind::Ascii, 16, ">"},   {Kind::Xterm, 0xB3, "\xe2\x94\x82"},
      {Kind::Ascii, 0xB3, "|"},          {Kind::Xterm, 'a', "a"},  {Kind::Xterm, 0xE1, "\xc3\x9f"},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(num(c.code));
    const TerminalProfile term = profile_of(c.kind);
    const Screen before = blank_screen(PLAIN);
    TerminalShadow shadow = showing(term, before, 80, 25, 3, 3, PLAIN);
    Screen after = before;
    at(after, 3, 3).ch = c.code;
    set_cursor(after, 3, 3);
    EXPECT_EQ(paint(term, shadow, after), std::string(c.bytes) + "\b");
  }
}

// ---------------------------------------------------------------- motions

struct MoveCase {
  const char* name;
  Kind kind;
  int pen;                    // attribute of the pen in force
  int from_x, from_y;         // -1: cursor unknown
  int to_x, to_y;
  const char* expected;
};

const MoveCase MOVE_CASES[] = {
    {"stay", Kind::Xterm, PLAIN, 5, 5, 5, 5, ""},
    {"one right over a blank", Kind::Xterm, PLAIN, 5, 8, 6, 8, " "},
    {"one right, blank drawn alike", Kind::Xterm, EMPH, 5, 8, 6, 8, " "},
    {"three right over text", Kind::Xterm, PLAIN, 1, 4, 4, 4, "ABC"},
    {"three right over text in another pen", Kind::Xterm, EMPH, 1, 4, 4, 4, "\x1b[3C"},
    {"one left", Kind::Xterm, PLAIN, 5, 5, 4, 5, "\b"},
    {"three left", Kind::Xterm, PLAIN, 5, 5, 2, 5, "\b\b\b"},
    {"one down", Kind::Xterm, PLAIN, 5, 5, 5, 6, "\n"},
    {"one up", Kind::Xterm, PLAIN, 5, 5, 5, 4, "\x1b[A"},
    {"start of the next row", Kind::Xterm, PLAIN, 5, 5, 0, 6, "\r\n"},
    {"far right", Kind::Xterm, PLAIN, 5, 8, 40, 8, "\x1b[35C"},
    {"far down", Kind::Xterm, PLAIN, 5, 8, 5, 20, "\x1b[12B"},
    {"home", Kind::Xterm, PLAIN, 5, 5, 0, 0, "\x1b[H"},
    {"far away", Kind::Xterm, PLAIN, 70, 20, 3, 2, "\x1b[3;4H"},
    {"from nowhere", Kind::Xterm, PLAIN, -1, -1, 10, 10, "\x1b[11;11H"},
    {"far right without hpa or cuf", Kind::Bare, PLAIN, 5, 8, 40, 8, "\x1b[9;41H"},
    {"reverse video left first without msgr", Kind::Mono, 0x70, 5, 5, 5, 6, "\x1b(B\x1b[m\n"},
};

TEST(ScreenPainter, CursorTakesTheShortestWay) {
  for (const MoveCase& c : MOVE_CASES) {
    SCOPED_TRACE(c.name);
    const TerminalProfile term = profile_of(c.kind);
    Screen base = key_screen(0, 0);
    at(base, 0, 0).attr = PLAIN;
    TerminalShadow shadow = showing(term, base, 80, 25, c.from_x, c.from_y, c.pen);
    Screen after = base;
    set_cursor(after, c.to_x, c.to_y);
    EXPECT_EQ(paint(term, shadow, after), c.expected);
  }
}

// ---------------------------------------------------------------- blanks

struct EraseCase {
  const char* name;
  Kind kind;
  int cols, rows;
  Attribute attr;
  const char* expected;
};

const EraseCase ERASE_CASES[] = {
    {"to the edge of an 80-column terminal", Kind::Xterm, 80, 25, PLAIN, "\x1b[K"},
    {"on a wider terminal, only our cells", Kind::Xterm, 100, 30, PLAIN, "\x1b[15X"},
    {"without bce, blanks are written", Kind::Bare, 80, 25, PLAIN, "               \x1b[7;7H"},
    {"default background needs no bce", Kind::Mono, 80, 25, 0x07, "\x1b[K"},
};

TEST(ScreenPainter, RowEndingInBlanksIsErased) {
  for (const EraseCase& c : ERASE_CASES) {
    SCOPED_TRACE(c.name);
    const TerminalProfile term = profile_of(c.kind);
    Screen before = blank_screen(c.attr);
    put_text(before, 0, 6, "HELLO WONDERFUL WORLD", c.attr);
    TerminalShadow shadow = showing(term, before, c.cols, c.rows, 6, 6, c.attr);
    Screen after = blank_screen(c.attr);
    put_text(after, 0, 6, "HELLO", c.attr);
    set_cursor(after, 6, 6);
    EXPECT_EQ(paint(term, shadow, after), c.expected);

    TerminalModel model = model_of(c.kind, c.cols, c.rows);
    TerminalShadow fresh;
    fresh.cols = c.cols;
    fresh.rows = c.rows;
    model.feed(paint(term, fresh, before));
    model.feed(paint(term, fresh, after));
    EXPECT_EQ(first_difference(model, after, term.depth, true), "");
    if (c.cols > SCREEN_COLS) {
      EXPECT_EQ(model.at(SCREEN_COLS, 6).pen, ModelPen{}) << "beyond our columns";
    }
  }
}

// ---------------------------------------------------------------- margins

TEST(ScreenPainter, FullRowsRunOnThroughTheLastColumn) {
  for (const Kind kind : {Kind::Xterm, Kind::NoGlitch}) {
    const TerminalProfile term = profile_of(kind);
    const Screen before = blank_screen(PLAIN);
    TerminalShadow shadow = showing(term, before, 80, 25, 0, 3, PLAIN);
    Screen after = before;
    put_text(after, 0, 3, std::string(160, 'x'), PLAIN);
    set_cursor(after, 0, 0);
    const std::string out = paint(term, shadow, after);
    EXPECT_EQ(out, std::string(160, 'x') + "\x1b[H");

    TerminalModel model = model_of(kind, 80, 25);
    TerminalShadow fresh;
    model.feed(paint(term, fresh, before));
    model.feed(paint(term, fresh, after));
    EXPECT_EQ(first_difference(model, after, term.depth, true), "");
    EXPECT_EQ(model.scrolls(), 0);
    EXPECT_TRUE(model.errors().empty()) << model.errors().front();
  }
}

struct CornerCase {
  const char* name;
  Kind kind;
  int cols, rows;
  const char* expected;
  bool drawn;  // whether the corner can be drawn at all
};

const CornerCase CORNER_CASES[] = {
    {"margins switched off around it", Kind::Xterm, 80, 25, "\x1b[25;80H\x1b[?7lZ\x1b[?7h\x1b[H", true},
    {"wrapping only at the next glyph", Kind::Glitch, 80, 25, "\x1b[25;80HZ\x1b[H", true},
    {"inserted with ich1", Kind::NoGlitch, 80, 25, "\x1b[25;79HZ\b\x1b[@ \x1b[H", true},
    {"inserted in insert mode", Kind::InsertMode, 80, 25, "\x1b[25;79HZ\b\x1b[4h \x1b[4l\x1b[H", true},
    {"no safe way: left alone", Kind::Stuck, 80, 25, "", false},
    {"no auto-margins", Kind::NoMargins, 80, 25, "\x1b[25;80HZ\x1b[H", true},
    {"a wider terminal", Kind::Stuck, 81, 25, "\x1b[25;80HZ\x1b[H", true},
    {"a taller terminal", Kind::Stuck, 80, 26, "\x1b[25;80HZ\x1b[H", true},
};

TEST(ScreenPainter, BottomRightCellNeverScrolls) {
  for (const CornerCase& c : CORNER_CASES) {
    SCOPED_TRACE(c.name);
    const TerminalProfile term = profile_of(c.kind);
    const Screen before = blank_screen(PLAIN);
    TerminalShadow shadow = showing(term, before, c.cols, c.rows, 0, 0, PLAIN);
    Screen after = before;
    at(after, 79, 24).ch = 'Z';
    set_cursor(after, 0, 0);
    EXPECT_EQ(paint(term, shadow, after), c.expected);

    TerminalModel model = model_of(c.kind, c.cols, c.rows);
    TerminalShadow fresh;
    fresh.cols = c.cols;
    fresh.rows = c.rows;
    model.feed(paint(term, fresh, before));
    model.feed(paint(term, fresh, after));
    EXPECT_EQ(model.scrolls(), 0);
    EXPECT_TRUE(model.errors().empty()) << model.errors().front();
    EXPECT_EQ(model.at(79, 24).ch, c.drawn ? U'Z' : U' ');
    EXPECT_EQ(model.at(78, 24).ch, U' ');
    if (c.drawn) {
      EXPECT_EQ(first_difference(model, after, term.depth, true), "");
    }
  }
}

// ---------------------------------------------------------------- whole screens

// Left-overs in the default colours too, on a terminal that can clear
// and on one that cannot.
TEST(ScreenPainter, StaleTerminalIsClearedAndPaintedWhole) {
  for (const Kind kind : {Kind::Xterm, Kind::Mono}) {
    SCOPED_TRACE(num(static_cast<int>(kind)));
    const TerminalProfile term = profile_of(kind);
    TerminalModel model = model_of(kind, 80, 25);
    model.feed("\x1b[7;44mleft over from before\x1b[10;10Hmore\x1b[m\x1b[24;1Hdefault colours");
    TerminalShadow shadow;
    const Screen screen = editor_screen(1);
    const std::string out = paint(term, shadow, screen);
    if (kind == Kind::Xterm) {
      EXPECT_EQ(out.rfind("\x1b(B\x1b[m\x1b[H\x1b[2J", 0), 0u);
    }
    model.feed(out);
    EXPECT_EQ(first_difference(model, screen, term.depth, true), "");
    EXPECT_EQ(paint(term, shadow, screen), "");

    forget_terminal(shadow);
    model.feed("\x1b[24;1Hgarbage");
    model.feed(paint(term, shadow, screen));
    EXPECT_EQ(first_difference(model, screen, term.depth, true), "");
  }
}

TEST(ScreenPainter, WindowScrollSendsOnlyTheChangedDigits) {
  const TerminalProfile term = profile_of(Kind::Xterm);
  TerminalModel model = model_of(Kind::Xterm, 80, 25);
  TerminalShadow shadow;
  const Screen before = editor_screen(1);
  const std::string whole = paint(term, shadow, before);
  model.feed(whole);
  const Screen after = editor_screen(17);
  const std::string scroll = paint(term, shadow, after);
  model.feed(scroll);
  EXPECT_EQ(first_difference(model, after, term.depth, true), "");
  EXPECT_LT(scroll.size(), whole.size() / 4);
}

TEST(ScreenPainter, TooSmallTerminalGetsNothing) {
  const TerminalProfile term = profile_of(Kind::Xterm);
  for (const auto& [cols, rows] : {std::pair{79, 25}, std::pair{80, 24}}) {
    TerminalShadow shadow;
    shadow.cols = cols;
    shadow.rows = rows;
    EXPECT_EQ(paint(term, shadow, editor_screen(1)), "");
    EXPECT_TRUE(shadow.stale);
  }
}

// Random changes of the kinds the program makes (cells, blank rectangles,
// text running over row ends and into the bottom-right cell, the cursor),
// each paint replayed through the model of the same terminal.
class RandomScreens {
 public:
  explicit RandomScreens(unsigned seed) : rng_(seed) {}

  void change(Screen& s) {
    switch (pick(5)) {
      case 0:
        for (int n = pick(6) + 1; n > 0; --n) at(s, pick(80), pick(25)) = Cell{code(), attr()};
        break;
      case 1: {
        const int x1 = pick(80), y1 = pick(25), x2 = x1 + pick(80 - x1), y2 = y1 + pick(25 - y1);
        const Attribute a = attr();
        for (int y = y1; y <= y2; ++y)
          for (int x = x1; x <= x2; ++x) at(s, x, y) = Cell{' ', a};
        break;
      }
      case 2: {
        int i = pick(SCREEN_CELLS);
        const Attribute a = attr();
        for (int n = pick(120) + 1; n > 0 && i < SCREEN_CELLS; --n, ++i) s.cells[static_cast<size_t>(i)] = Cell{code(), a};
        break;
      }
      case 3: {
        const Attribute a = attr();
        for (int i = SCREEN_CELLS - 1 - pick(90); i < SCREEN_CELLS; ++i) s.cells[static_cast<size_t>(i)] = Cell{code(), a};
        break;
      }
      default:
        break;
    }
    set_cursor(s, pick(80), pick(25));
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  uint8_t code() {
    constexpr uint8_t CODES[] = {' ', ' ', ' ', 'A', 'q', '5', 0, 16, 0xB3, 0xCD, 0xDB, 0xE1, 0xFF, 127, 7, 10};
    return CODES[pick(sizeof CODES)];
  }
  Attribute attr() {
    constexpr Attribute ATTRS[] = {0x07, 0x0F, PLAIN, EMPH, 0x1F, 0x70, 0xB4, 0x4E, 0x00, 0x3C, 0x17, 0x8F};
    return ATTRS[pick(sizeof ATTRS)];
  }

  std::mt19937 rng_;
};

TEST(ScreenPainter, RandomScreensReplayExactlyOnEveryKindOfTerminal) {
  struct Setup {
    Kind kind;
    int cols, rows;
  };
  const Setup setups[] = {{Kind::Xterm, 80, 25},     {Kind::Xterm, 100, 30},  {Kind::Ascii, 80, 25},
                          {Kind::Eight, 80, 25},     {Kind::Mono, 80, 25},    {Kind::NoGlitch, 80, 25},
                          {Kind::InsertMode, 80, 25}, {Kind::Glitch, 80, 25}, {Kind::NoMargins, 80, 25},
                          {Kind::Bare, 80, 25},      {Kind::Bare, 81, 26}};
  for (const Setup& setup : setups) {
    SCOPED_TRACE("kind " + num(static_cast<int>(setup.kind)) + " " + num(setup.cols) + "x" + num(setup.rows));
    const TerminalProfile term = profile_of(setup.kind);
    const bool utf8 = setup.kind != Kind::Ascii;
    TerminalModel model = model_of(setup.kind, setup.cols, setup.rows);
    TerminalShadow shadow;
    shadow.cols = setup.cols;
    shadow.rows = setup.rows;
    RandomScreens random(static_cast<unsigned>(setup.kind) * 7919u + static_cast<unsigned>(setup.cols));
    Screen screen = editor_screen(1);
    for (int step = 0; step < 300; ++step) {
      random.change(screen);
      if (random.pick(50) == 0) forget_terminal(shadow);
      model.feed(paint(term, shadow, screen));
      const std::string difference = first_difference(model, screen, term.depth, utf8);
      ASSERT_EQ(difference, "") << "step " << step;
      ASSERT_EQ(model.scrolls(), 0) << "step " << step;
      ASSERT_TRUE(model.errors().empty()) << "step " << step << ": " << model.errors().front();
    }
  }
}

// ---------------------------------------------------------------- profile

TEST(ScreenPainter, ProfileTakesColoursFromTheEntry) {
  FakeTerminfo sixteen;
  const TerminalProfile a = make_terminal_profile(sixteen, true);
  EXPECT_EQ(a.depth, ColorDepth::Sixteen);
  EXPECT_EQ(a.foreground[1], "\x1b[34m");   // PC blue is ANSI 4
  EXPECT_EQ(a.foreground[12], "\x1b[91m");  // PC bright red is ANSI 9
  EXPECT_EQ(a.background[6], "\x1b[43m");   // PC brown is ANSI yellow
  EXPECT_EQ(a.cursor_address[SCREEN_COLS * 24 + 79], "\x1b[25;80H");

  FakeTerminfo eight = sixteen;
  eight.colors = 8;
  EXPECT_EQ(make_terminal_profile(eight, true).depth, ColorDepth::Eight);

  // setf and setb number the colours as the PC does.
  FakeTerminfo pc_order = eight;
  pc_order.missing = {"setaf", "setab"};
  pc_order.pc_colours = true;
  const TerminalProfile b = make_terminal_profile(pc_order, true);
  EXPECT_EQ(b.depth, ColorDepth::Eight);
  EXPECT_EQ(b.foreground[1], "f1");
  EXPECT_EQ(b.background[4], "b4");

  FakeTerminfo none = sixteen;
  none.missing = {"setaf", "setab"};
  EXPECT_EQ(make_terminal_profile(none, true).depth, ColorDepth::None);
  none = sixteen;
  none.colors = -1;
  EXPECT_EQ(make_terminal_profile(none, true).depth, ColorDepth::None);
}

}  // namespace
