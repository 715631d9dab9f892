// The text being edited: a list of lines of exactly LINE_WIDTH characters,
// blank-filled, with columns counted from 1 (column k is character k-1), and
// lines numbered from 0 at the head; the 20-row view onto it; the two
// one-line slots.
//
// The list keeps its lines packed: each line without its trailing blanks, as
// a length byte and that many characters, one after another in blocks of a
// few KiB. An unedited line of a file thus costs its own characters and one
// byte; the block index costs a few dozen bytes per block of hundreds of
// lines. Only the list's own procedures (editor/line_list.h) look inside.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "syntax/line_text.h"

inline constexpr int VIEW_ROWS = 20;

// A line's place in the list: 0 for the head, line_count - 1 for the tail.
using LineIndex = size_t;
// One line as the editor sees it: columns 1..76, code page 437, blank-filled.
using LineChars = std::array<unsigned char, LINE_WIDTH>;

// Bytes readable past a block's capacity, zero: a reader may take any line
// of up to this many characters as whole machine words.
inline constexpr size_t BLOCK_READ_SLACK = 16;

// Consecutive lines, packed: a length byte (0..76) and the line's characters
// up to its last non-blank, for every line of the block.
struct LineBlock {
  std::unique_ptr<unsigned char[]> bytes;  // capacity + BLOCK_READ_SLACK bytes, the first `used` holding lines
  uint32_t used = 0;                       // bytes holding lines
  uint32_t capacity = 0;                   // bytes allocated
  uint32_t lines = 0;                      // lines in the block, at least 1
};

// Where the last line asked for was found, so that the next one near it (the
// view and the keys mostly step by one line) is found without a search.
struct LineSpot {
  size_t block = 0;      // index of the block holding `line`
  LineIndex first = 0;   // the block's first line
  LineIndex line = 0;    // the line found
  uint32_t offset = 0;   // its length byte's offset in the block
};

struct LineList {
  std::vector<LineBlock> blocks;       // the lines in order, block by block
  size_t count = 0;                    // lines in all blocks
  mutable LineSpot spot;               // the last line found; a cache only
  size_t line_limit = SIZE_MAX;        // lines memory allows; a test seam
  bool reading = false;                // a file is being read in: the lines are not yet its text
};

// The one look inside the blocks that other folders take: calls
// visit(chars, length) for each line from the head, with the line's
// characters up to its last non-blank; stops early when visit returns false.
// Returns false when it stopped early.
template <class Visit>
bool visit_packed_lines(const LineList& list, Visit&& visit) {
  for (const LineBlock& block : list.blocks) {
    const unsigned char* at = block.bytes.get();
    const unsigned char* const end = at + block.used;
    while (at < end) {
      const size_t length = *at;
      if (!visit(at + 1, length)) return false;
      at += 1 + length;
    }
  }
  return true;
}

enum class ViewDirection { Down, Up };

// The view's lines are line numbers. Every change of the list's length is
// followed by the view being placed anew around current_line, so no other
// line number outlives such a change.
struct EditView {
  LineIndex current_line = 0;  // the line the cursor is on
  LineIndex top_line = 0;      // the line shown on row 1
  LineIndex bottom_line = 0;   // the last line shown
  int cursor_row = 1;          // window row of current_line, 1..20
  int cursor_col = 1;          // cursor column in window and line, 1..76
};

struct LineSlots {
  LineChars copy_slot{};           // the line copied last by F5
  bool copy_slot_full = false;     // copy_slot holds a copied line
  LineChars restore_slot{};        // the line deleted last by F8
  bool restore_slot_full = false;  // restore_slot not restored yet
  bool home_end_toggle = true;     // next F2 goes to column 1
};
