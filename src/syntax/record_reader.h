// The reading rules of an edit file, in one piece that the editor's load and
// the command-line check share, so both see the same records.
//
// A record ends at a CR; an LF right after the CR belongs to that end, and a
// bare LF is an ordinary character. A file that holds no CR at all is a Unix
// text file, in which each LF ends a record. Ctrl-Z ends the file wherever it
// stands; the characters before it on its record still form a last record,
// and the last record needs no end. Of a record the first 76 characters are
// kept (the PC read 80 and dropped the last four). An empty record is
// dropped, except the one right after a kept record whose columns 3 to 9 read
// MESSAGE in any letter case.
//
// The bytes come block by block and every record goes to a sink with its
// number in the file (from 1, dropped ones counted). Whether a file holds a
// CR is known only once one turns up; until then LFs end records. The first
// CR shows they never did: the sink is told to restart, and the bytes before
// that CR become record 1. A sink therefore treats what it got while
// records_may_restart() holds as provisional.
//
// Cost: the end of a run of ordinary bytes is found eight bytes at a time; a
// record that lies whole in a block is handed over where it lies, others are
// copied once; the sink is a template parameter so the per-record
// call inlines.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "syntax/line_text.h"

// One record as loading sees it.
struct Record {
  const unsigned char* chars;  // LINE_WIDTH readable bytes; the first `length` are the record's
  size_t length;               // characters kept (its first LINE_WIDTH), 0..LINE_WIDTH
  uint64_t number;             // the record's place in the file, from 1
  bool kept;                   // loading makes it a line; false for a dropped empty record
};

// What the reader hands records to.
template <class Sink>
concept RecordSink = requires(Sink sink, const Record& record) {
  { sink.take_record(record) };
  { sink.restart() };  // every record so far is void; numbering starts again at 1
};

// The reader's memory between blocks.
struct RecordScan {
  bool no_cr_yet = true;         // LF ends a record until a CR turns up
  bool after_cr = false;         // the last byte was a CR; an LF now is its line end
  bool keep_next_empty = false;  // the last kept record read MESSAGE in columns 3..9
  bool at_end = false;           // Ctrl-Z was read
  uint64_t number = 0;           // records ended so far
  unsigned char record[LINE_WIDTH]{};      // the kept characters of the record being read
  size_t record_length = 0;                // its characters so far, kept or not
  unsigned char file_start[LINE_WIDTH]{};  // the first bytes of the file, while no CR was seen
  uint64_t block_offset = 0;               // bytes of the file before the current block
};

inline constexpr unsigned char RECORD_CR = 13;
inline constexpr unsigned char RECORD_LF = 10;
inline constexpr unsigned char RECORD_CTRL_Z = 26;

// Whether records handed over so far may still be voided by a restart.
inline bool records_may_restart(const RecordScan& scan) { return scan.no_cr_yet; }

// Columns 3 to 9 of the kept characters read MESSAGE, in any letter case.
inline bool reads_message(const unsigned char* chars, size_t length) {
  constexpr char word[] = "MESSAGE";
  if (length < 9) return false;
  for (size_t i = 0; i < 7; ++i) {
    unsigned char c = chars[2 + i];
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    if (c != static_cast<unsigned char>(word[i])) return false;
  }
  return true;
}

namespace record_reading {

// Hands the record of `length` characters at chars (LINE_WIDTH readable) to
// the sink.
template <RecordSink Sink>
void hand_over(RecordScan& scan, Sink& sink, const unsigned char* chars, size_t length) {
  ++scan.number;
  const size_t kept_length = length < LINE_WIDTH ? length : LINE_WIDTH;
  const bool kept = length > 0 || scan.keep_next_empty;
  if (kept) scan.keep_next_empty = reads_message(chars, kept_length);
  sink.take_record(Record{chars, kept_length, scan.number, kept});
}

template <RecordSink Sink>
void end_record(RecordScan& scan, Sink& sink) {
  const size_t length = scan.record_length;
  scan.record_length = 0;
  hand_over(scan, sink, scan.record, length);
}

// A record that starts and ends with its CR inside the block, LINE_WIDTH
// bytes from the block's end or more, goes to the sink from the block
// itself, uncopied: the common case of a CR file.
inline bool whole_in_block(const RecordScan& scan, const unsigned char* bytes, size_t from, size_t run_end,
                           size_t end, size_t size) {
  return run_end < end && bytes[run_end] == RECORD_CR && !scan.no_cr_yet && scan.record_length == 0 &&
         from + LINE_WIDTH <= size;
}

// The first CR shows that LFs were ordinary characters all along: the
// `passed` bytes before it form record 1, of which the first are kept.
template <RecordSink Sink>
void reread_as_cr_file(RecordScan& scan, Sink& sink, uint64_t passed) {
  scan.no_cr_yet = false;
  sink.restart();
  scan.keep_next_empty = false;
  scan.number = 0;
  std::memcpy(scan.record, scan.file_start, passed < LINE_WIDTH ? passed : LINE_WIDTH);
  scan.record_length = passed;
}

// Adds a run of ordinary bytes that ends before block_end. A short run is
// copied as one 16-byte move where both sides have room; the bytes past the
// record's length mean nothing.
inline void add_characters(RecordScan& scan, const unsigned char* run, size_t size, const unsigned char* block_end) {
  constexpr size_t MOVE = 16;
  if (scan.record_length < LINE_WIDTH) {
    const size_t room = LINE_WIDTH - scan.record_length;
    unsigned char* to = scan.record + scan.record_length;
    if (size <= MOVE && room >= MOVE && static_cast<size_t>(block_end - run) >= MOVE) {
      std::memcpy(to, run, MOVE);
    } else {
      std::memcpy(to, run, size < room ? size : room);
    }
  }
  scan.record_length += size;
}

inline void remember_file_start(RecordScan& scan, const unsigned char* bytes, size_t size) {
  if (scan.block_offset >= LINE_WIDTH) return;
  const size_t room = LINE_WIDTH - scan.block_offset;
  std::memcpy(scan.file_start + scan.block_offset, bytes, size < room ? size : room);
}

// Whether c ends a record.
inline bool ends_record(const RecordScan& scan, unsigned char c) {
  return c == RECORD_CR || (c == RECORD_LF && scan.no_cr_yet);
}

// A flag in the top bit of every byte of word that equals c, and perhaps of
// bytes above one that does (a borrow reaches them); the lowest flag is
// always a byte equal to c.
inline uint64_t flags_of(uint64_t word, unsigned char c) {
  constexpr uint64_t ones = 0x0101010101010101ULL;
  constexpr uint64_t highs = 0x8080808080808080ULL;
  const uint64_t x = word ^ (ones * c);
  return (x - ones) & ~x & highs;
}

// The offset of the first record end (a CR; an LF too while no CR was seen)
// of bytes[from, end), or end. Eight bytes at a time, since records are
// short and blocks long: each byte sought has its own flags, whose lowest is
// exact, so the lowest of them all is the first record end.
inline size_t find_record_end(const RecordScan& scan, const unsigned char* bytes, size_t from, size_t end) {
  size_t at = from;
  if constexpr (std::endian::native == std::endian::little) {
    const unsigned char line_end = scan.no_cr_yet ? RECORD_LF : RECORD_CR;
    for (; at + 8 <= end; at += 8) {
      uint64_t word = 0;
      std::memcpy(&word, bytes + at, sizeof word);
      const uint64_t flags = flags_of(word, RECORD_CR) | flags_of(word, line_end);
      if (flags != 0) return at + static_cast<size_t>(std::countr_zero(flags) / 8);
    }
  }
  while (at < end && !ends_record(scan, bytes[at])) ++at;
  return at;
}

// Acts on a record end found at `offset` of the current block.
template <RecordSink Sink>
void take_record_end(RecordScan& scan, Sink& sink, unsigned char c, size_t offset) {
  if (c == RECORD_CR) {
    if (scan.no_cr_yet) reread_as_cr_file(scan, sink, scan.block_offset + offset);
    scan.after_cr = true;
  }
  end_record(scan, sink);  // after a CR, or an LF in a Unix text file
}

}  // namespace record_reading

// Reads the next block of the file, handing every record it ends to sink.
// Does nothing once Ctrl-Z has ended the file.
template <RecordSink Sink>
void scan_block(RecordScan& scan, Sink& sink, const unsigned char* bytes, size_t size) {
  using namespace record_reading;
  if (scan.at_end) return;
  if (scan.no_cr_yet) remember_file_start(scan, bytes, size);
  // Ctrl-Z ends the file wherever it stands: the block counts up to it.
  const auto* ctrl_z = static_cast<const unsigned char*>(std::memchr(bytes, RECORD_CTRL_Z, size));
  const size_t end = ctrl_z == nullptr ? size : static_cast<size_t>(ctrl_z - bytes);
  size_t i = 0;
  while (i < end) {
    if (scan.after_cr) {
      scan.after_cr = false;
      if (bytes[i] == RECORD_LF) {
        ++i;
        continue;
      }
    }
    const size_t run_end = find_record_end(scan, bytes, i, end);
    if (whole_in_block(scan, bytes, i, run_end, end, size)) {
      hand_over(scan, sink, bytes + i, run_end - i);
      scan.after_cr = true;
      i = run_end + 1;
      continue;
    }
    add_characters(scan, bytes + i, run_end - i, bytes + size);
    if (run_end == end) break;
    take_record_end(scan, sink, bytes[run_end], run_end);
    i = run_end + 1;
  }
  if (ctrl_z != nullptr) scan.at_end = true;
  scan.block_offset += size;
}

// The file has no more bytes: hands over the last record, which needs no end.
template <RecordSink Sink>
void end_of_records(RecordScan& scan, Sink& sink) {
  if (scan.record_length > 0) record_reading::end_record(scan, sink);
}
