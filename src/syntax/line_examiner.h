// Examining the lines of one file in order, as the command-line check, the
// editor's check and the language server all do: each kept record of the reading rules becomes the
// 76-column, blank-filled line the editor would hold and is judged by the line
// rules, the Macro walk carried from line to line. Both callers get the same
// verdicts, the same columns and the same reason texts from here.
//
// Short lines already found valid are remembered with what they did to the
// walk (ValidLineMemo). Judging a line takes a few hundred instructions, and
// files repeat their short lines (a handful of commands and delay digits, the
// same values), so a check of millions of lines mostly finds them there.
// Longer lines seldom repeat and are judged, except Macro lines, whose valid
// verdict depends on their first MACRO_VERDICT_COLUMNS columns only: they are
// remembered by those. Only lines met with a fresh walk are kept: the
// verdict then depends on the kind and the columns alone. A slot holds one line; a line that lands on a taken
// slot replaces it. One memo may serve files of every kind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "syntax/file_kinds.h"
#include "syntax/line_rules.h"

inline constexpr size_t MEMO_WIDTH = 16;
static_assert(MEMO_WIDTH <= LINE_WIDTH, "a record offers LINE_WIDTH readable bytes");

// A line of at most MEMO_WIDTH characters as two words, zero past its length.
struct MemoKey {
  uint64_t chars[2];
  size_t length;
};

struct ValidLineMemo {
  static constexpr size_t SLOTS = 8192;
  struct Slot {
    MemoKey key{{0, 0}, 0};
    uint8_t tag = 0;  // 0 for a free slot, else 1 + the kind of the line
    LineWalk walk_after;
  };
  std::array<Slot, SLOTS> slots;
};

// The examination of one file's kept lines, first to last.
struct LineExaminer {
  FileKind kind;
  ValidLineMemo* memo;  // null: every line is judged
  LineWalk walk;        // what the lines so far left for the next
  LineText line{};      // the line being judged, blank-filled
  size_t written = 0;   // columns of line that may hold other than blanks

  LineExaminer(FileKind file_kind, ValidLineMemo* valid_lines);

  // Judges the next kept line from its characters (length <= LINE_WIDTH,
  // MEMO_WIDTH of them readable when a memo is used) and carries the walk on.
  LineVerdict examine(const unsigned char* chars, size_t length);
};

// The verdict on a file that yields no line: in the editor it is one line
// holding the new-line mark, the state of a created file.
LineVerdict examine_lineless_file(FileKind kind);

// Whether the walk is as at the start of a file, so a line's verdict depends
// on its characters alone.
constexpr bool walk_is_fresh(const LineWalk& walk) { return !walk.message_pending && !walk.stop_seen; }
