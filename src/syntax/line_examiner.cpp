// The shared walk over a file's lines and its memo of valid short lines.
// The memo key is the line's characters read as two machine words, masked
// to its length; a hash of the two picks the slot.
#include "syntax/line_examiner.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

uint8_t memo_tag(FileKind kind) { return static_cast<uint8_t>(1 + static_cast<int>(kind)); }

// For each length 0..MEMO_WIDTH, the masks that keep that many characters of
// the two words. In memory order the characters are the low bytes of a
// little-endian word and the high bytes of a big-endian one.
struct KeyMasks {
  std::array<std::array<uint64_t, 2>, MEMO_WIDTH + 1> masks{};

  constexpr KeyMasks() {
    for (size_t length = 0; length <= MEMO_WIDTH; ++length)
      for (size_t word = 0; word < 2; ++word) {
        const size_t kept = length <= word * 8 ? 0 : length - word * 8 >= 8 ? 8 : length - word * 8;
        uint64_t mask = 0;
        for (size_t byte = 0; byte < kept; ++byte) {
          const size_t shift = std::endian::native == std::endian::little ? 8 * byte : 8 * (7 - byte);
          mask |= uint64_t{0xFF} << shift;
        }
        masks[length][word] = mask;
      }
  }
};

inline constexpr KeyMasks KEY_MASKS;

// Only for a line of at most MEMO_WIDTH characters with MEMO_WIDTH readable.
MemoKey memo_key(const unsigned char* chars, size_t length) {
  MemoKey key{{0, 0}, length};
  std::memcpy(key.chars, chars, MEMO_WIDTH);
  key.chars[0] &= KEY_MASKS.masks[length][0];
  key.chars[1] &= KEY_MASKS.masks[length][1];
  return key;
}

size_t memo_slot(const MemoKey& key) {
  uint64_t hash = (key.chars[0] ^ (static_cast<uint64_t>(key.length) << 56)) * 0x9E3779B97F4A7C15ULL;
  hash = (hash ^ key.chars[1] ^ (hash >> 31)) * 0xFF51AFD7ED558CCDULL;
  return static_cast<size_t>(hash >> 40) % ValidLineMemo::SLOTS;
}

bool same_key(const MemoKey& a, const MemoKey& b) {
  return a.length == b.length && a.chars[0] == b.chars[0] && a.chars[1] == b.chars[1];
}

// Copies the characters into the line and blanks what the last line left
// beyond them.
void set_line(LineExaminer& examiner, const unsigned char* chars, size_t length) {
  std::memcpy(examiner.line, chars, length);
  if (length < examiner.written) std::memset(examiner.line + length, ' ', examiner.written - length);
  examiner.written = length;
}

LineVerdict judge(LineExaminer& examiner, const unsigned char* chars, size_t length) {
  set_line(examiner, chars, length);
  return examine_line(examiner.kind, examiner.line, examiner.walk);
}

// The characters a valid line of the kind is told by.
size_t telling_length(FileKind kind, size_t length) {
  switch (kind) {
    case FileKind::Macro:
      return std::min(length, static_cast<size_t>(MACRO_VERDICT_COLUMNS));
    case FileKind::Import:
    case FileKind::Puzzle:
      return length;
  }
  return length;
}

}  // namespace

LineExaminer::LineExaminer(FileKind file_kind, ValidLineMemo* valid_lines) : kind(file_kind), memo(valid_lines) {
  std::memset(line, ' ', sizeof line);
}

LineVerdict LineExaminer::examine(const unsigned char* chars, size_t length) {
  const size_t told_by = telling_length(kind, length);
  if (memo == nullptr || !walk_is_fresh(walk) || told_by > MEMO_WIDTH) return judge(*this, chars, length);
  const MemoKey key = memo_key(chars, told_by);
  ValidLineMemo::Slot& slot = memo->slots[memo_slot(key)];
  if (slot.tag == memo_tag(kind) && same_key(slot.key, key)) {
    walk = slot.walk_after;
    return {};
  }
  const LineVerdict verdict = judge(*this, chars, length);
  if (verdict.valid) slot = ValidLineMemo::Slot{key, memo_tag(kind), walk};
  return verdict;
}

LineVerdict examine_lineless_file(FileKind kind) {
  LineExaminer examiner(kind, nullptr);
  return examiner.examine(&NEW_LINE_MARK, 1);
}
