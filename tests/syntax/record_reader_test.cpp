// The record reader against a plain model of the reading rules: many files
// drawn from the bytes that matter (CR, LF, Ctrl-Z, other control bytes next
// to them, MESSAGE in columns 3 to 9, records longer than 76), each fed in
// blocks of random sizes. The model reads the whole file at once, so it
// needs no restart; the reader must hand over the same records with the same
// numbers and the same kept flags.
#include "syntax/record_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Seen {
  std::string chars;
  uint64_t number;
  bool kept;
  bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  out << seen.number << (seen.kept ? " kept '" : " dropped '");
  for (unsigned char c : seen.chars) {
    if (c >= 32 && c < 127) {
      out << c;
    } else {
      out << "\\" << static_cast<int>(c);
    }
  }
  return out << "'";
}

struct Collector {
  std::vector<Seen> records;
  int restarts = 0;

  void take_record(const Record& record) {
    records.push_back({std::string(reinterpret_cast<const char*>(record.chars), record.length), record.number,
                       record.kept});
  }
  void restart() {
    records.clear();
    ++restarts;
  }
};

bool model_reads_message(const std::string& chars) {
  if (chars.size() < 9) return false;
  for (size_t i = 0; i < 7; ++i)
    if (std::toupper(static_cast<unsigned char>(chars[2 + i])) != "MESSAGE"[i]) return false;
  return true;
}

// The rules read straight off: the file ends at its first Ctrl-Z; with a CR
// before that, records end at CR (an LF right after it is part of the end),
// otherwise at LF.
std::vector<Seen> model_records(const std::string& file) {
  const std::string body = file.substr(0, file.find('\x1a'));
  const bool cr_file = body.find('\r') != std::string::npos;
  const char end = cr_file ? '\r' : '\n';
  std::vector<std::string> texts;
  std::string current;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != end) {
      current += body[i];
      continue;
    }
    texts.push_back(current);
    current.clear();
    if (cr_file && i + 1 < body.size() && body[i + 1] == '\n') ++i;
  }
  if (!current.empty()) texts.push_back(current);
  std::vector<Seen> records;
  bool keep_next_empty = false;
  for (size_t n = 0; n < texts.size(); ++n) {
    const std::string chars = texts[n].substr(0, LINE_WIDTH);
    const bool kept = !chars.empty() || keep_next_empty;
    if (kept) keep_next_empty = model_reads_message(chars);
    records.push_back({chars, n + 1, kept});
  }
  return records;
}

std::vector<Seen> reader_records(const std::string& file, std::mt19937& random, int& restarts) {
  Collector collector;
  RecordScan scan;
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  size_t at = 0;
  const bool whole = random() % 4 == 0;
  while (at < file.size() && !scan.at_end) {
    const size_t size = whole ? file.size() : std::min<size_t>(file.size() - at, 1 + random() % 24);
    // Each block in its own buffer, so a read past its end would show.
    const std::vector<unsigned char> block(bytes + at, bytes + at + size);
    scan_block(scan, collector, block.data(), block.size());
    at += size;
  }
  end_of_records(scan, collector);
  restarts = collector.restarts;
  return collector.records;
}

std::string random_file(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "\r", "\n", "\r\n", "\x1a", "\t", std::string(1, '\0'), "\x1b", "\x19", "\x0c", "\x0e", " ", "x", "1 BEEP",
      "1 MESSAGE", "1 message", "  MESSAGE", "1 MESSAG", "12345678", std::string(80, 'w'), "\x1b\r", "\t\n"};
  std::string file;
  const size_t count = random() % 40;
  for (size_t i = 0; i < count; ++i) {
    // Ctrl-Z and CR are rarer, so that many files run long and many stay Unix.
    const std::string& piece = pieces[random() % pieces.size()];
    if ((piece == "\x1a" || piece == "\r") && random() % 3 != 0) continue;
    file += piece;
  }
  return file;
}

TEST(RecordReader, HandsOverWhatTheRulesSay) {
  std::mt19937 random(20261212);
  int cr_files = 0;
  int unix_files = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string file = random_file(random);
    int restarts = 0;
    const std::vector<Seen> got = reader_records(file, random, restarts);
    const std::vector<Seen> want = model_records(file);
    ASSERT_EQ(got, want) << "round " << round << ", file of " << file.size() << " bytes";
    const bool cr_file = file.substr(0, file.find('\x1a')).find('\r') != std::string::npos;
    EXPECT_EQ(restarts, cr_file ? 1 : 0);
    cr_files += cr_file;
    unix_files += !cr_file;
  }
  // The draw reaches both kinds of file.
  EXPECT_GT(cr_files, 5000);
  EXPECT_GT(unix_files, 5000);
}

}  // namespace
