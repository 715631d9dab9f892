// The line list primitives over packed blocks. Loading fills blocks of
// LOAD_BLOCK_BYTES to the brim; an edit re-packs the one block it touches,
// growing it by an eighth when it runs out of room and splitting it in two
// once it passes SPLIT_BYTES, so that a block never costs much more than its
// lines and a key never moves more than a few KiB. A line is found from the
// spot of the last one found: the blocks are stepped through by their line
// counts, then the lines of one block by their length bytes.
#include "editor/line_list.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>

#include "host/fatal.h"

namespace {

constexpr uint32_t LOAD_BLOCK_BYTES = 4096;
constexpr uint32_t SPLIT_BYTES = 8192;
constexpr uint32_t CAPACITY_STEP = 64;
constexpr uint32_t MAX_PACKED_LINE = 1 + LINE_WIDTH;

// The characters up to the last non-blank; eight columns at a time from the
// right, since most lines are short.
size_t packed_length(const unsigned char* chars, size_t length) {
  constexpr uint64_t blanks = 0x2020202020202020ULL;
  size_t n = length;
  while (n >= 8) {
    uint64_t word = 0;
    std::memcpy(&word, chars + n - 8, sizeof word);
    if (word != blanks) break;
    n -= 8;
  }
  while (n > 0 && chars[n - 1] == ' ') --n;
  return n;
}

// Room for `needed` bytes and an eighth more, in whole steps.
uint32_t grown_capacity(uint32_t needed) {
  const uint32_t wanted = needed + needed / 8;
  return (wanted + CAPACITY_STEP - 1) / CAPACITY_STEP * CAPACITY_STEP;
}

// A block of `capacity` bytes holding a copy of bytes[0, used).
LineBlock new_block(const unsigned char* bytes, uint32_t used, uint32_t lines, uint32_t capacity, const char* place) {
  LineBlock block;
  block.bytes.reset(new (std::nothrow) unsigned char[capacity + BLOCK_READ_SLACK]);
  if (block.bytes == nullptr) fatal_error(ERR_OUT_OF_MEMORY, place);
  std::memset(block.bytes.get() + capacity, 0, BLOCK_READ_SLACK);
  if (used > 0) std::memcpy(block.bytes.get(), bytes, used);
  block.used = used;
  block.capacity = capacity;
  block.lines = lines;
  return block;
}

// Moves the spot to `line`, which must be a line of the list.
void seek(const LineList& list, LineIndex line) {
  assert(line < list.count);
  LineSpot& spot = list.spot;
  // The blocks are stepped through from the nearest of the head, the spot
  // and the tail, so that F3 and F4 cost no more than a step.
  if (spot.block >= list.blocks.size() || line < spot.first / 2) spot = LineSpot{};
  const LineBlock& last = list.blocks.back();
  const LineIndex last_first = list.count - last.lines;
  if (line >= last_first && spot.first < last_first && line - spot.first > list.count - line) {
    spot = LineSpot{list.blocks.size() - 1, last_first, last_first, 0};
  }
  while (line < spot.first) {
    --spot.block;
    spot.first -= list.blocks[spot.block].lines;
    spot.line = spot.first;
    spot.offset = 0;
  }
  while (line >= spot.first + list.blocks[spot.block].lines) {
    spot.first += list.blocks[spot.block].lines;
    ++spot.block;
    spot.line = spot.first;
    spot.offset = 0;
  }
  if (line < spot.line) {
    spot.line = spot.first;
    spot.offset = 0;
  }
  const unsigned char* bytes = list.blocks[spot.block].bytes.get();
  for (; spot.line < line; ++spot.line) spot.offset += 1U + bytes[spot.offset];
}

// The spot on the first line of its block, after a change that may have
// moved the line it named.
void spot_to_block_start(const LineList& list) {
  list.spot.line = list.spot.first;
  list.spot.offset = 0;
}

// Splits a block that passed SPLIT_BYTES at the line boundary nearest its
// middle; both halves get fitted room. The spot goes to the start of the
// first half.
void split_block(LineList& list, size_t index, const char* place) {
  const LineBlock& full = list.blocks[index];
  const unsigned char* bytes = full.bytes.get();
  uint32_t middle = 0;
  uint32_t lines_before = 0;
  while (middle < full.used / 2) {
    middle += 1U + bytes[middle];
    ++lines_before;
  }
  const uint32_t rest = full.used - middle;
  LineBlock first = new_block(bytes, middle, lines_before, grown_capacity(middle), place);
  LineBlock second = new_block(bytes + middle, rest, full.lines - lines_before, grown_capacity(rest), place);
  try {
    list.blocks.insert(list.blocks.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(second));
  } catch (const std::bad_alloc&) {
    fatal_error(ERR_OUT_OF_MEMORY, place);
  }
  list.blocks[index] = std::move(first);
  spot_to_block_start(list);
}

// Replaces the `old_size` bytes at the spot's offset in its block by
// `new_size` bytes of packed line, growing or splitting the block as needed.
// `lines_added` (-1, 0, 1) is the change of the block's line count.
void splice(LineList& list, uint32_t old_size, const unsigned char* packed, uint32_t new_size, int lines_added,
            const char* place) {
  const size_t index = list.spot.block;
  LineBlock& block = list.blocks[index];
  const uint32_t at = list.spot.offset;
  const uint32_t needed = block.used - old_size + new_size;
  if (needed > block.capacity) {
    LineBlock bigger = new_block(block.bytes.get(), block.used, block.lines, grown_capacity(needed), place);
    block = std::move(bigger);
  }
  unsigned char* bytes = block.bytes.get();
  std::memmove(bytes + at + new_size, bytes + at + old_size, block.used - at - old_size);
  if (new_size > 0) std::memcpy(bytes + at, packed, new_size);
  block.used = needed;
  block.lines = static_cast<uint32_t>(static_cast<int>(block.lines) + lines_added);
  list.count = static_cast<size_t>(static_cast<long long>(list.count) + lines_added);
  if (block.used > SPLIT_BYTES) split_block(list, index, place);
}

// The packed form of chars: the length byte and the characters up to the
// last non-blank; returns its size.
uint32_t pack(const unsigned char* chars, size_t length, unsigned char* packed) {
  const size_t n = packed_length(chars, length);
  packed[0] = static_cast<unsigned char>(n);
  std::memcpy(packed + 1, chars, n);
  return static_cast<uint32_t>(1 + n);
}

void check_line_limit(const LineList& list, const char* place) {
  if (list.count >= list.line_limit) fatal_error(ERR_OUT_OF_MEMORY, place);
}

// Whether the block's bytes hold exactly its lines, each well packed.
bool block_consistent(const LineBlock& block) {
  if (block.lines == 0 || block.used > block.capacity || block.bytes == nullptr) return false;
  const unsigned char* bytes = block.bytes.get();
  uint32_t offset = 0;
  uint32_t lines = 0;
  while (offset < block.used) {
    const uint32_t length = bytes[offset];
    if (length > LINE_WIDTH || offset + 1 + length > block.used) return false;
    if (length > 0 && bytes[offset + length] == ' ') return false;
    offset += 1 + length;
    ++lines;
  }
  return lines == block.lines;
}

// Whether the spot names the line it says, where the blocks say it is.
bool spot_consistent(const LineList& list) {
  const LineSpot& spot = list.spot;
  if (list.blocks.empty()) return true;
  if (spot.block >= list.blocks.size()) return false;
  LineIndex first = 0;
  for (size_t i = 0; i < spot.block; ++i) first += list.blocks[i].lines;
  if (spot.first != first || spot.line < first || spot.line >= first + list.blocks[spot.block].lines) return false;
  const unsigned char* bytes = list.blocks[spot.block].bytes.get();
  uint32_t offset = 0;
  for (LineIndex line = first; line < spot.line; ++line) offset += 1U + bytes[offset];
  return offset == spot.offset;
}

// A line of the first `length` characters after the tail; `place` names the
// operation that failed when memory is exhausted.
void append_line(LineList& list, const unsigned char* chars, size_t length, const char* place) {
  check_line_limit(list, place);
  assert(length <= LINE_WIDTH);
  const size_t n = packed_length(chars, length);
  const auto size = static_cast<uint32_t>(1 + n);
  if (list.blocks.empty() || list.blocks.back().used + size > list.blocks.back().capacity) {
    try {
      list.blocks.push_back(new_block(nullptr, 0, 0, LOAD_BLOCK_BYTES, place));
    } catch (const std::bad_alloc&) {
      fatal_error(ERR_OUT_OF_MEMORY, place);
    }
  }
  LineBlock& block = list.blocks.back();
  unsigned char* to = block.bytes.get() + block.used;
  to[0] = static_cast<unsigned char>(n);
  // A short line moves as one fixed copy: chars offers LINE_WIDTH bytes and
  // the block BLOCK_READ_SLACK past its room; what lands past n is
  // overwritten by the next line or never read as characters.
  if (n <= BLOCK_READ_SLACK) {
    std::memcpy(to + 1, chars, BLOCK_READ_SLACK);
  } else {
    std::memcpy(to + 1, chars, n);
  }
  block.used += size;
  ++block.lines;
  ++list.count;
}

}  // namespace

size_t line_count(const LineList& list) { return list.count; }

LineIndex last_line(const LineList& list) {
  assert(list.count > 0);
  return list.count - 1;
}

void read_line(const LineList& list, LineIndex line, LineChars& chars) {
  seek(list, line);
  const unsigned char* packed = list.blocks[list.spot.block].bytes.get() + list.spot.offset;
  const size_t length = packed[0];
  std::memcpy(chars.data(), packed + 1, length);
  std::memset(chars.data() + length, ' ', LINE_WIDTH - length);
}

LineChars line_chars(const LineList& list, LineIndex line) {
  LineChars chars;
  read_line(list, line, chars);
  return chars;
}

unsigned char char_at(const LineList& list, LineIndex line, int col) {
  seek(list, line);
  const unsigned char* packed = list.blocks[list.spot.block].bytes.get() + list.spot.offset;
  return static_cast<size_t>(col) <= packed[0] ? packed[col] : ' ';
}

void write_line(LineList& list, LineIndex line, const LineChars& chars) {
  seek(list, line);
  const uint32_t old_size = 1U + list.blocks[list.spot.block].bytes[list.spot.offset];
  unsigned char packed[MAX_PACKED_LINE];
  const uint32_t new_size = pack(chars.data(), LINE_WIDTH, packed);
  splice(list, old_size, packed, new_size, 0, "write_line");
}

void insert_line_at(LineList& list, LineIndex at, const LineChars& chars) {
  assert(at <= list.count);
  if (at == list.count) return append_line(list, chars.data(), LINE_WIDTH, "insert_line_at");
  check_line_limit(list, "insert_line_at");
  seek(list, at);
  unsigned char packed[MAX_PACKED_LINE];
  const uint32_t size = pack(chars.data(), LINE_WIDTH, packed);
  splice(list, 0, packed, size, 1, "insert_line_at");
}

LineChars marked_line_chars() {
  LineChars chars;
  chars.fill(' ');
  chars[0] = NEW_LINE_MARK;
  return chars;
}

void insert_marked_line(LineList& list, LineIndex at) { insert_line_at(list, at, marked_line_chars()); }

void remove_line(LineList& list, LineIndex line) {
  assert(list.count >= 2);
  seek(list, line);
  const size_t index = list.spot.block;
  const uint32_t size = 1U + list.blocks[index].bytes[list.spot.offset];
  splice(list, size, nullptr, 0, -1, "remove_line");
  if (list.blocks[index].lines == 0) {
    list.blocks.erase(list.blocks.begin() + static_cast<std::ptrdiff_t>(index));
    list.spot = LineSpot{};
  } else if (list.spot.offset == list.blocks[index].used) {
    spot_to_block_start(list);
  }
}

void append_packed_line(LineList& list, const unsigned char* chars, size_t length) {
  append_line(list, chars, length, "append_packed_line");
}

void release_lines(ProgramState& state) {
  LineList& list = state.lines;
  list.blocks.clear();
  list.blocks.shrink_to_fit();
  list.count = 0;
  list.spot = LineSpot{};
  state.view.current_line = 0;
  state.view.top_line = 0;
  state.view.bottom_line = 0;
}

bool line_list_consistent(const LineList& list) {
  size_t lines = 0;
  for (const LineBlock& block : list.blocks) {
    if (!block_consistent(block)) return false;
    lines += block.lines;
  }
  return lines == list.count && spot_consistent(list);
}
