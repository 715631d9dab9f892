// The document's lines and their examination, whole and incremental.
#include "lsp/document.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "syntax/record_reader.h"
#include "syntax/line_examiner.h"

namespace {

// The code that document_char_code gives a Ctrl-Z; read_line_record ends the record at the first
// one and does not count it as a character.
constexpr char32_t CTRL_Z = 26;
// The code stored for a character without a code page 437 code, so that the characters after it
// keep their columns.
constexpr unsigned char NO_CODE_STAND_IN = '?';

// Packs the walk's two flags and keep_empty into the three STATE_CARRIED bits. keep_empty is
// passed on its own because it is not part of the walk, and it holds only for the line right after
// a kept line.
uint8_t carried_bits(const LineWalk& walk, bool keep_empty) {
  return static_cast<uint8_t>((walk.message_pending ? STATE_MESSAGE_PENDING : 0) |
                              (walk.stop_seen ? STATE_STOP_SEEN : 0) | (keep_empty ? STATE_KEEP_EMPTY : 0));
}

// Rebuilds the walk that the lines before left from their carried bits, so any line can be
// examined alone; fields other than the two flags keep their defaults, and the keep-empty bit is
// read by examine_document_line itself.
LineWalk walk_of(uint8_t carried) {
  LineWalk walk;
  walk.message_pending = (carried & STATE_MESSAGE_PENDING) != 0;
  walk.stop_seen = (carried & STATE_STOP_SEEN) != 0;
  return walk;
}

// Whether a line may hold a Ctrl-Z, by its bytes: U+001A or U+2192.
bool may_end_file(std::string_view line) {
  return line.find('\x1A') != std::string_view::npos || line.find("\xE2\x86\x92") != std::string_view::npos;
}

// The first line in [from, to) whose record ends the file, or NO_LINE. The byte search only
// decides which lines are worth decoding; read_line_record decides whether the match really maps
// to code 26.
size_t first_ending_line(const std::vector<std::string>& lines, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (may_end_file(lines[i]) && read_line_record(lines[i]).ends_file) return i;
  return NO_LINE;
}

// The lines that get a state: up to and with the line that ends the file.
size_t examined_end_of(const Document& document) {
  return document.end_line == NO_LINE ? document.lines.size() : document.end_line + 1;
}

// Examines lines from `from` on; stops past `changed_end` once the carried
// state agrees with the one the line had before (when it had one).
size_t examine_from(Document& document, size_t from, size_t changed_end, size_t old_valid_end) {
  // With no kind, no line gets a state, so every feature reports nothing.
  if (!document.kind) return 0;
  const size_t end = examined_end_of(document);
  uint8_t carried = carried_before(document, from);
  size_t examined = 0;
  for (size_t i = from; i < end; ++i) {
    const uint8_t old_state = document.states[i];
    const uint8_t state = examine_document_line(*document.kind, document.lines[i], carried).state;
    document.states[i] = state;
    ++examined;
    carried = state & STATE_CARRIED;
    if (i >= changed_end && i < old_valid_end && (old_state & STATE_CARRIED) == carried) break;
  }
  return examined;
}

}  // namespace

// Decodes one code point at a time and maps each to its code. It keeps at most LINE_WIDTH codes
// but counts every character before the Ctrl-Z, so a line of LINE_WIDTH + 4 characters has length
// LINE_WIDTH and characters LINE_WIDTH + 4, which is how the past-column warning finds it.
LineRecord read_line_record(std::string_view line) {
  LineRecord record;
  for (size_t at = 0; at < line.size();) {
    const Decoded c = decode_utf8(line, at);
    at += c.bytes;
    int code = document_char_code(c.code_point);
    if (code == CTRL_Z) {
      record.ends_file = true;
      break;
    }
    if (code < 0) {
      record.bad_char = true;
      code = NO_CODE_STAND_IN;
    }
    if (record.length < LINE_WIDTH) record.chars[record.length++] = static_cast<unsigned char>(code);
    ++record.characters;
  }
  return record;
}

LineFacts examine_document_line(FileKind kind, std::string_view line, uint8_t carried) {
  LineFacts facts;
  facts.record = read_line_record(line);
  const LineRecord& record = facts.record;
  const bool extra = record.bad_char || record.characters > LINE_WIDTH;
  // A line is dropped only when it has no character before any Ctrl-Z and the kept line before it
  // did not read MESSAGE. A dropped line hands the carried bits on unchanged, and its keep-empty
  // bit is clear, so only one empty line after MESSAGE is kept.
  const bool kept = record.length > 0 || (carried & STATE_KEEP_EMPTY) != 0;
  if (!kept) {
    facts.state = static_cast<uint8_t>(carried | (extra ? STATE_EXTRA : 0));
    return facts;
  }
  // Each call uses its own examiner, seeded only from the carried bits, so the result cannot
  // depend on which lines were examined before; examine_from's early stop relies on this.
  LineExaminer examiner(kind, nullptr);
  examiner.walk = walk_of(carried);
  facts.verdict = examiner.examine(record.chars, record.length);
  // Read from this line alone: an empty next line is kept only when this kept line reads MESSAGE.
  const bool keep_empty = reads_message(record.chars, record.length);
  facts.state = static_cast<uint8_t>(carried_bits(examiner.walk, keep_empty) | STATE_KEPT |
                                     (facts.verdict.valid ? 0 : STATE_INVALID) | (extra ? STATE_EXTRA : 0));
  return facts;
}

// CR LF counts as one line end, and a lone CR or LF counts as one each. Text ending in a line end
// yields a last empty line, and empty text yields one empty line. Example: "a\r\nb\n" gives "a",
// "b", "" and "a\r\r\n" gives "a", "", "".
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.emplace_back(text.substr(start));
  return lines;
}

void set_text(Document& document, std::string_view text) {
  document.lines = split_lines(text);
  // Every state is cleared first; without a kind they stay 0 and examined_end stays 0.
  document.states.assign(document.lines.size(), 0);
  document.end_line = first_ending_line(document.lines, 0, document.lines.size());
  document.examined_end = 0;
  if (!document.kind) return;
  // The whole file at once goes through the memo of valid short lines.
  const auto memo = std::make_unique<ValidLineMemo>();
  LineExaminer examiner(*document.kind, memo.get());
  bool keep_empty = false;
  const size_t end = examined_end_of(document);
  for (size_t i = 0; i < end; ++i) {
    const LineRecord record = read_line_record(document.lines[i]);
    const uint8_t extra = record.bad_char || record.characters > LINE_WIDTH ? STATE_EXTRA : 0;
    // The same drop rule as examine_document_line. A dropped line records the walk as it stands,
    // so the next line's carried_before sees the same bits.
    if (record.length == 0 && !keep_empty) {
      document.states[i] = static_cast<uint8_t>(carried_bits(examiner.walk, keep_empty) | extra);
      continue;
    }
    const LineVerdict verdict = examiner.examine(record.chars, record.length);
    // Updated only on kept lines, so a dropped line never clears the MESSAGE condition for the
    // line after it.
    keep_empty = reads_message(record.chars, record.length);
    document.states[i] = static_cast<uint8_t>(carried_bits(examiner.walk, keep_empty) | STATE_KEPT |
                                              (verdict.valid ? 0 : STATE_INVALID) | extra);
  }
  document.examined_end = end;
}

size_t apply_change(Document& document, TextPosition from, TextPosition to, std::string_view text,
                    PositionEncoding encoding) {
  // A range given end first is turned round so that from precedes to.
  if (to.line < from.line || (to.line == from.line && to.character < from.character)) std::swap(from, to);
  const size_t last = document.lines.size() - 1;
  const size_t first_line = std::min<size_t>(from.line, last);
  const size_t last_line = std::min<size_t>(to.line, last);
  const std::string& head_line = document.lines[first_line];
  const std::string& tail_line = document.lines[last_line];
  // A position on a line past the last counts as the end of the last line. byte_offset turns the
  // client's character units into a byte offset in the UTF-8 line.
  const size_t head = from.line > last ? head_line.size() : byte_offset(head_line, from.character, encoding);
  size_t tail = to.line > last ? tail_line.size() : byte_offset(tail_line, to.character, encoding);
  // On one line the kept suffix may not begin before the prefix ends, so no bytes are written
  // twice.
  if (first_line == last_line) tail = std::max(tail, head);
  // The changed region as one text: the prefix of the first line, the new text, then the rest of
  // the last line, split again. Example: lines "abc" and "def", from (0,1) to (1,2) and text
  // "X\nY" give "aX\nYf", which splits into "aX" and "Yf", so removed is 2 and added is 2.
  std::string joined = head_line.substr(0, head);
  joined.append(text);
  joined.append(tail_line, tail);
  std::vector<std::string> fresh = split_lines(joined);

  const size_t removed = last_line - first_line + 1;
  const size_t added = fresh.size();
  // Taken before the vectors change, because the shifting and the comparison below need the old
  // values.
  const size_t old_valid_end = document.examined_end;
  const size_t old_end_line = document.end_line;
  const auto at = static_cast<std::ptrdiff_t>(first_line);
  // Reuse the replaced lines' strings in place; insert or erase only the difference.
  const size_t common = std::min(removed, added);
  for (size_t i = 0; i < common; ++i) document.lines[first_line + i] = std::move(fresh[i]);
  if (added > removed) {
    document.lines.insert(document.lines.begin() + at + static_cast<std::ptrdiff_t>(common),
                          std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(common)),
                          std::make_move_iterator(fresh.end()));
    // New lines get state 0; they lie in [first_line, changed_end), which examine_from always
    // examines.
    document.states.insert(document.states.begin() + at + static_cast<std::ptrdiff_t>(common), added - removed, 0);
  } else if (removed > added) {
    const auto from_it = at + static_cast<std::ptrdiff_t>(added);
    const auto to_it = at + static_cast<std::ptrdiff_t>(removed);
    document.lines.erase(document.lines.begin() + from_it, document.lines.begin() + to_it);
    document.states.erase(document.states.begin() + from_it, document.states.begin() + to_it);
  }
  const auto shift = [&](size_t line) {
    if (line == NO_LINE || line < first_line + removed) return line;
    return line + added - removed;
  };

  // Where the file ends now: a Ctrl-Z in the new lines, or the old one
  // moved, or (when the change removed it) the next one after the change.
  const size_t changed_end = first_line + added;
  // A change wholly after the Ctrl-Z cannot affect any state, so the end line, the states and
  // examined_end are left as they were.
  if (old_end_line != NO_LINE && old_end_line < first_line) return 0;  // the change lies past the end
  // No line before first_line ends the file here, so a Ctrl-Z among the new lines is the first
  // one.
  const size_t in_change = first_ending_line(document.lines, first_line, changed_end);
  if (in_change != NO_LINE) {
    document.end_line = in_change;
  } else if (old_end_line == NO_LINE || old_end_line >= first_line + removed) {
    document.end_line = shift(old_end_line);
  } else {
    document.end_line = first_ending_line(document.lines, changed_end, document.lines.size());
  }
  // Lines the old walk never reached have no state to agree with.
  const size_t comparable_end = old_valid_end >= first_line + removed ? shift(old_valid_end) : first_line;
  const size_t examined = examine_from(document, first_line, changed_end, comparable_end);
  document.examined_end = examined_end_of(document);
  return examined;
}

uint8_t carried_before(const Document& document, size_t line) {
  // Reads the state of line - 1, which must lie below examined_end.
  return line == 0 ? 0 : static_cast<uint8_t>(document.states[line - 1] & STATE_CARRIED);
}

bool yields_no_line(const Document& document) {
  // Without a kind there are no diagnostics, so the lineless judgement is never asked for. An
  // empty document (one empty line, not kept) yields true.
  if (!document.kind) return false;
  for (size_t i = 0; i < document.examined_end; ++i)
    if ((document.states[i] & STATE_KEPT) != 0) return false;
  return true;
}
