// A small terminal for tests: it takes the bytes a program sends (UTF-8
// text, CR, LF, BS, BEL and the ECMA-48 sequences of an xterm-like terminfo
// entry) and keeps the grid of code points with their SGR state, the
// cursor, and a count of the times the screen scrolled. Auto-margins wrap
// at the next glyph (like xterm) or at once, as chosen; erasing paints the
// current background. Anything it does not know is noted in errors.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The pen in force when a glyph is written. `operator==` lets a test compare pens directly. A
// 38;5;n or 48;5;n rendition stores n as given, so fg or bg can hold a value above 15.
struct ModelPen {
  int fg = -1;  // ANSI colour 0..15, -1 the default
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const ModelPen&) const = default;
};

// A cell as first built is a blank with the default pen, which is also how an untouched screen
// reads.
struct ModelCell {
  char32_t ch = U' ';
  ModelPen pen;
};

// Coordinates are counted from 0, x across and y down. The grid is stored row by row, so cell (x,
// y) sits at index y * cols + x.
class TerminalModel {
 public:
  // wrap_at_next_glyph: the xenl behaviour; otherwise writing the last
  // column moves to the next row at once.
  TerminalModel(int cols, int rows, bool wrap_at_next_glyph)
      : cols_(cols), rows_(rows), late_wrap_(wrap_at_next_glyph), cells_(static_cast<size_t>(cols * rows)) {}

  // `step` returns the index of the first byte it did not use, and each call uses at least one
  // byte, so the loop always ends. A sequence split across two `feed` calls is not joined: its
  // first half is noted as cut short.
  void feed(std::string_view bytes) {
    for (size_t k = 0; k < bytes.size();) k = step(bytes, k);
  }

  const ModelCell& at(int x, int y) const { return cells_[static_cast<size_t>(y * cols_ + x)]; }
  int x() const { return x_; }
  int y() const { return y_; }
  int scrolls() const { return scrolls_; }
  bool cursor_visible() const { return cursor_visible_; }
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  ModelCell& cell(int x, int y) { return cells_[static_cast<size_t>(y * cols_ + x)]; }

  // Only the background is carried into erased cells. Foreground, bold, blink and reverse fall
  // back to the defaults.
  ModelCell erased() const {
    ModelCell blank;
    blank.pen.bg = pen_.bg;
    return blank;
  }

  // Terminals disagree on where the cursor is after the last column was
  // written, so only an absolute move may follow.
  void check_not_pending(const char* what) {
    // This only notes the error. The caller still decides whether to clear `pending_`.
    if (pending_) errors_.push_back(std::string(what) + " right after the last column");
  }

  // ESC starts a sequence. Every byte from 0x20 up goes to `text`, including the bytes of UTF-8
  // glyphs and 0x7f. Other control bytes are one byte each.
  size_t step(std::string_view b, size_t k) {
    const auto c = static_cast<unsigned char>(b[k]);
    if (c == 0x1b) return escape(b, k);
    if (c >= 0x20) return text(b, k);
    switch (c) {
      case '\r':
        check_not_pending("CR");
        x_ = 0;
        pending_ = false;
        break;
      case '\n':
        check_not_pending("LF");
        line_feed();
        break;
      case '\b':
        check_not_pending("BS");
        if (x_ > 0) --x_;
        pending_ = false;
        break;
      case 0x07:  // bell
      case 0x0f:  // shift in: the normal character set
        break;
      default:
        errors_.push_back("control byte " + std::to_string(c));
    }
    return k + 1;
  }

  // On the bottom row the cursor stays where it is. The first row's `cols_` cells are dropped and
  // an erased row is added at the end. For example, on a 3-row grid with y at 2, the old row 1
  // becomes row 0.
  void line_feed() {
    pending_ = false;
    if (y_ + 1 < rows_) {
      ++y_;
      return;
    }
    ++scrolls_;
    cells_.erase(cells_.begin(), cells_.begin() + cols_);
    cells_.resize(static_cast<size_t>(cols_ * rows_), erased());
  }

  // The lead byte's high bits give the count of continuation bytes, and no byte is checked
  // further. A stray continuation byte becomes a glyph of its own raw value. For example, E2 94 80
  // gives extra 2 and ch 0x2, then 0x94, then 0x2500.
  size_t text(std::string_view b, size_t k) {
    const auto lead = static_cast<unsigned char>(b[k]);
    int extra = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
    char32_t ch = extra == 0 ? lead : extra == 1 ? (lead & 0x1f) : extra == 2 ? (lead & 0x0f) : (lead & 0x07);
    size_t next = k + 1;
    for (; extra > 0 && next < b.size(); --extra, ++next) ch = (ch << 6) | (static_cast<unsigned char>(b[next]) & 0x3f);
    put(ch);
    return next;
  }

  // A wrap left pending from the last column is carried out before anything is written. In insert
  // mode the row shifts right and its last cell is lost. Without auto-margins the cursor stays on
  // the last column, and the next glyph overwrites it.
  void put(char32_t ch) {
    if (pending_) {
      x_ = 0;
      line_feed();
    }
    if (insert_) {
      for (int c = cols_ - 1; c > x_; --c) cell(c, y_) = cell(c - 1, y_);
    }
    cell(x_, y_) = ModelCell{ch, pen_};
    if (x_ + 1 < cols_) {
      ++x_;
    } else if (auto_margins_ && late_wrap_) {
      pending_ = true;
    } else if (auto_margins_) {
      x_ = 0;
      line_feed();
    }
  }

  // ESC ( and one more byte are skipped whole. Inside a CSI sequence an empty parameter is
  // recorded as -1, so ESC[;5H yields {-1, 5}. Whatever byte follows the digits and semicolons is
  // taken as the final byte.
  size_t escape(std::string_view b, size_t k) {
    if (k + 2 < b.size() && b[k + 1] == '(') return k + 3;  // character set: always ASCII here
    if (k + 1 >= b.size() || b[k + 1] != '[') {
      errors_.push_back("escape not understood");
      return k + 1;
    }
    size_t n = k + 2;
    const bool is_private = n < b.size() && b[n] == '?';
    if (is_private) ++n;
    std::vector<int> params;
    int value = -1;
    for (; n < b.size() && ((b[n] >= '0' && b[n] <= '9') || b[n] == ';'); ++n) {
      if (b[n] == ';') {
        params.push_back(value);
        value = -1;
      } else {
        value = (value < 0 ? 0 : value * 10) + (b[n] - '0');
      }
    }
    params.push_back(value);
    if (n >= b.size()) {
      errors_.push_back("sequence cut short");
      return n;
    }
    control(b[n], is_private, params);
    return n + 1;
  }

  // A missing, empty or zero parameter gives the fallback, so ESC[0A and ESC[A both move one row
  // up.
  static int arg(const std::vector<int>& params, size_t i, int fallback) {
    return i < params.size() && params[i] > 0 ? params[i] : fallback;
  }

  // Moves are clamped to the grid rather than refused. Clearing `pending_` here is what makes
  // moves through `go` acceptable after the last column.
  void go(int x, int y) {
    x_ = x < 0 ? 0 : x >= cols_ ? cols_ - 1 : x;
    y_ = y < 0 ? 0 : y >= rows_ ? rows_ - 1 : y;
    pending_ = false;
  }

  // H, m and J are accepted while a wrap is pending. H takes row;col, so its two parameters are
  // swapped into go(x, y). K is handled only without a parameter or with 0, and J only with 2. X
  // erases without moving the cursor. @ shifts the row right once per blank.
  void control(char final, bool is_private, const std::vector<int>& p) {
    if (is_private) return mode(final, p);
    if (final != 'H' && final != 'm' && final != 'J') check_not_pending(std::string(1, final).c_str());
    switch (final) {
      case 'H': return go(arg(p, 1, 1) - 1, arg(p, 0, 1) - 1);
      case 'A': return go(x_, y_ - arg(p, 0, 1));
      case 'B': return go(x_, y_ + arg(p, 0, 1));
      case 'C': return go(x_ + arg(p, 0, 1), y_);
      case 'D': return go(x_ - arg(p, 0, 1), y_);
      case 'G': return go(arg(p, 0, 1) - 1, y_);
      case 'd': return go(x_, arg(p, 0, 1) - 1);
      case 'K':
        if (p[0] > 0) break;
        for (int c = x_; c < cols_; ++c) cell(c, y_) = erased();
        return;
      case 'X':
        for (int c = x_; c < cols_ && c < x_ + arg(p, 0, 1); ++c) cell(c, y_) = erased();
        return;
      case 'J':
        if (p[0] != 2) break;
        for (ModelCell& c : cells_) c = erased();
        return;
      case '@':
        for (int n = 0; n < arg(p, 0, 1); ++n) {
          for (int c = cols_ - 1; c > x_; --c) cell(c, y_) = cell(c - 1, y_);
          cell(x_, y_) = erased();
        }
        return;
      case 'h':
      case 'l':
        if (p[0] != 4) break;
        insert_ = final == 'h';
        return;
      case 'm': return graphics(p);
      default: break;
    }
    errors_.push_back(std::string("sequence ending in ") + final);
  }

  // Mode 7 is auto-margins and 25 is cursor visibility. Modes 12 and 1049 are accepted with no
  // effect.
  void mode(char final, const std::vector<int>& p) {
    const bool on = final == 'h';
    if (final != 'h' && final != 'l') return errors_.push_back("private sequence not understood");
    for (int m : p) {
      if (m == 7) auto_margins_ = on;
      else if (m == 25) cursor_visible_ = on;
      else if (m != 12 && m != 1049) errors_.push_back("private mode " + std::to_string(m));
    }
  }

  // An empty parameter counts as 0, the reset. Bold, blink and reverse are only ever cleared by
  // that reset. 38 or 48 not followed by 5 and an index falls through to the error.
  void graphics(const std::vector<int>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
      const int v = p[i] < 0 ? 0 : p[i];
      if (v == 0) pen_ = ModelPen{};
      else if (v == 1) pen_.bold = true;
      else if (v == 5) pen_.blink = true;
      else if (v == 7) pen_.reverse = true;
      else if (v >= 30 && v <= 37) pen_.fg = v - 30;
      else if (v >= 40 && v <= 47) pen_.bg = v - 40;
      else if (v >= 90 && v <= 97) pen_.fg = v - 90 + 8;
      else if (v == 39) pen_.fg = -1;
      else if (v == 49) pen_.bg = -1;
      else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
        (v == 38 ? pen_.fg : pen_.bg) = p[i + 2];
        // This skips the 5 and the colour index just used.
        i += 2;
      } else {
        errors_.push_back("graphic rendition " + std::to_string(v));
      }
    }
  }

  int cols_;
  int rows_;
  bool late_wrap_;
  // The grid holds exactly `cols_` * `rows_` cells. A scroll erases one row and resizes, so the
  // size is kept.
  std::vector<ModelCell> cells_;
  int x_ = 0;
  int y_ = 0;
  bool pending_ = false;  // the last column was written: the next glyph wraps first
  bool auto_margins_ = true;
  bool insert_ = false;
  bool cursor_visible_ = true;
  int scrolls_ = 0;
  ModelPen pen_;
  std::vector<std::string> errors_;
};
