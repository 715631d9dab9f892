// The command-line check. One read buffer serves every file; the records of a
// file go straight from the reader to the line rules through one 76-column
// line that is blanked only where the previous record wrote. Reports are
// gathered in a string and written a batch at a time.
//
// Until a file shows a CR its LFs end records, and the first CR voids every
// record read before it (the reader restarts). Reports found while that can
// still happen are held back, and dropped on a restart; a file that ends
// without a CR was a Unix text file all along and they are written then.
#include "app/check_command.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <ostream>

#include "host/fatal.h"
#include "editor/record_reader.h"
#include "host/file_service.h"
#include "syntax/file_kinds.h"
#include "syntax/line_rules.h"

namespace {

constexpr std::string_view PROGRAM_NAME = "ruduro";
constexpr size_t READ_BLOCK = size_t{1} << 20;
constexpr size_t REPORT_BATCH = size_t{1} << 16;

struct KindWord {
  std::string_view word;
  FileKind kind;
};

inline constexpr std::array<KindWord, 3> KIND_WORDS{{
    {"macro", FileKind::Macro},
    {"import", FileKind::Import},
    {"puzzle", FileKind::Puzzle},
}};

struct ResultText {
  int code;
  std::string_view text;
};

inline constexpr std::array<ResultText, 7> RESULT_TEXTS{{
    {ERR_FILE_NOT_FOUND, "file not found"},
    {ERR_PATH_NOT_FOUND, "path not found"},
    {ERR_TOO_MANY_OPEN, "too many open files"},
    {ERR_ACCESS_DENIED, "access denied, or not a file"},
    {ERR_DISK_READ, "read error"},
    {ERR_DISK_WRITE, "write error"},
    {ERR_OUT_OF_MEMORY, "out of memory"},
}};

std::string result_text(int code) {
  for (const ResultText& entry : RESULT_TEXTS)
    if (entry.code == code) return std::string(entry.text);
  return "error " + std::to_string(code);
}

// Pipes, devices, directories and unreadable files are told apart, since
// the one code of the host seam covers them all.
std::string open_failure_text(std::string_view name, int code) {
  if (code != ERR_ACCESS_DENIED) return result_text(code);
  const std::string reason = unusable_reason(std::string(name));
  return reason.empty() ? result_text(code) : reason;
}

// The extension of the last part of a path, the point included; empty when
// it has none.
std::string_view extension_of(std::string_view name) {
  const size_t slash = name.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const size_t dot = base.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : base.substr(dot);
}

void append_number(std::string& text, uint64_t number) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  text.append(digits, result.ptr);
}

struct Totals {
  uint64_t files_checked = 0;      // files read to their end and examined
  uint64_t files_with_errors = 0;  // of those, files with an invalid line
  uint64_t lines_with_errors = 0;  // invalid lines reported
  uint64_t files_not_read = 0;     // unreadable, or of a kind that cannot be told
};

// Short lines already found valid, with what they did to the walk. Judging
// a line takes a few hundred instructions, and files repeat their short
// lines (a handful of commands and delay digits, the same values), so a
// check of millions of lines mostly finds them here. Longer lines carry
// comments and seldom repeat; they are always judged. Only lines met with a
// fresh walk are kept: the verdict then depends on the kind and the columns
// alone. A slot holds one line; a line that lands on a taken slot replaces it.
inline constexpr size_t MEMO_WIDTH = 16;
static_assert(MEMO_WIDTH <= LINE_WIDTH, "a record offers LINE_WIDTH readable bytes");

// A line of at most MEMO_WIDTH characters as two words, zero past its length.
struct MemoKey {
  uint64_t chars[2];
  size_t length;
};

struct ValidLineMemo {
  static constexpr size_t SLOTS = 4096;
  struct Slot {
    MemoKey key{{0, 0}, 0};
    uint8_t tag = 0;  // 0 for a free slot, else 1 + the kind of the line
    LineWalk walk_after;
  };
  std::array<Slot, SLOTS> slots;
};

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

// Only for a record of at most MEMO_WIDTH characters.
MemoKey memo_key(const Record& record) {
  MemoKey key{{0, 0}, record.length};
  std::memcpy(key.chars, record.chars, MEMO_WIDTH);
  key.chars[0] &= KEY_MASKS.masks[record.length][0];
  key.chars[1] &= KEY_MASKS.masks[record.length][1];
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

bool fresh(const LineWalk& walk) { return !walk.message_pending && !walk.stop_seen; }

// The check of one file, fed record by record by the reader.
struct FileCheck {
  FileKind kind;
  std::string_view name;
  const RecordScan& scan;
  std::ostream& out;
  ValidLineMemo& memo;
  LineWalk walk;
  LineText line{};             // the line the editor would hold, blank-filled
  size_t written = 0;          // columns of line that may hold other than blanks
  uint64_t lines = 0;          // records kept, the lines of the editor
  uint64_t invalid_lines = 0;  // of those, lines reported
  std::string reports;         // reports not yet written

  FileCheck(FileKind file_kind, std::string_view file_name, const RecordScan& record_scan, std::ostream& stream,
            ValidLineMemo& valid_lines)
      : kind(file_kind), name(file_name), scan(record_scan), out(stream), memo(valid_lines) {
    std::memset(line, ' ', sizeof line);
  }

  void take_record(const Record& record) {
    if (!record.kept) return;
    ++lines;
    if (!fresh(walk) || record.length > MEMO_WIDTH) {
      examine(record);
      return;
    }
    const MemoKey key = memo_key(record);
    ValidLineMemo::Slot& slot = memo.slots[memo_slot(key)];
    if (slot.tag == memo_tag(kind) && same_key(slot.key, key)) {
      walk = slot.walk_after;
      return;
    }
    if (examine(record)) slot = ValidLineMemo::Slot{key, memo_tag(kind), walk};
  }

  // Judges the record's line by the rules; true when it is valid.
  bool examine(const Record& record) {
    set_line(record.chars, record.length);
    const LineVerdict verdict = examine_line(kind, line, walk);
    if (!verdict.valid) report(record.number, verdict);
    return verdict.valid;
  }

  // Every line so far came from LF-ended records that never were.
  void restart() {
    walk = LineWalk{};
    lines = 0;
    invalid_lines = 0;
    reports.clear();
  }

  void set_line(const unsigned char* chars, size_t length) {
    std::memcpy(line, chars, length);
    if (length < written) std::memset(line + length, ' ', written - length);
    written = length;
  }

  void report(uint64_t number, const LineVerdict& verdict) {
    ++invalid_lines;
    reports.append(name);
    reports += ':';
    append_number(reports, number);
    reports += ':';
    append_number(reports, static_cast<uint64_t>(verdict.column));
    reports += ": ";
    reports.append(verdict.reason());
    reports += '\n';
    if (reports.size() >= REPORT_BATCH && !records_may_restart(scan)) write_reports();
  }

  void write_reports() {
    out.write(reports.data(), static_cast<std::streamsize>(reports.size()));
    reports.clear();
  }
};

// A file that yields no line is, in the editor, one line holding the
// new-line mark: the state of a created file.
void examine_unloaded_file(FileCheck& check) {
  check.set_line(&NEW_LINE_MARK, 1);
  LineWalk walk;
  const LineVerdict verdict = examine_line(check.kind, check.line, walk);
  if (!verdict.valid) check.report(1, verdict);
}

// Reads the open file to its end (or its Ctrl-Z) through the check.
// Returns 0 or the result code of the read that failed.
int read_through(FileService& files, int handle, char* buffer, RecordScan& scan, FileCheck& check) {
  while (!scan.at_end) {
    size_t got = 0;
    const int code = files.read(handle, buffer, READ_BLOCK, got);
    if (code != 0) return code;
    if (got == 0) break;
    scan_block(scan, check, reinterpret_cast<const unsigned char*>(buffer), got);
  }
  end_of_records(scan, check);
  if (check.lines == 0) examine_unloaded_file(check);
  return 0;
}

struct CheckRun {
  FileService& files;
  std::ostream& out;
  std::ostream& err;
  char* buffer = nullptr;
  ValidLineMemo& memo;
  Totals totals;
};

void tell_not_read(CheckRun& run, std::string_view name, std::string_view why) {
  run.out.flush();
  run.err << PROGRAM_NAME << ": " << name << ": " << why << '\n';
  ++run.totals.files_not_read;
}

void check_one_file(CheckRun& run, std::string_view name, FileKind kind) {
  int handle = -1;
  int code = run.files.open_read(std::string(name), handle);
  if (code != 0) return tell_not_read(run, name, "cannot open: " + open_failure_text(name, code));
  RecordScan scan;
  FileCheck check(kind, name, scan, run.out, run.memo);
  code = read_through(run.files, handle, run.buffer, scan, check);
  const int close_code = run.files.close_read(handle);
  if (code == 0) code = close_code;
  // What a failed read left unread may hold a CR that voids the held reports.
  if (code == 0 || !records_may_restart(scan)) {
    check.write_reports();
    run.totals.lines_with_errors += check.invalid_lines;
  }
  if (code != 0) return tell_not_read(run, name, "cannot read: " + result_text(code));
  ++run.totals.files_checked;
  if (check.invalid_lines > 0) ++run.totals.files_with_errors;
}

std::string counted(uint64_t count, std::string_view thing) {
  std::string text = std::to_string(count) + " " + std::string(thing);
  if (count != 1) text += 's';
  return text;
}

void write_summary(CheckRun& run) {
  const Totals& t = run.totals;
  run.err << PROGRAM_NAME << ": " << counted(t.files_checked, "file") << " checked, "
          << counted(t.files_with_errors, "file") << " with errors, " << counted(t.lines_with_errors, "line")
          << " with errors";
  if (t.files_not_read > 0) run.err << ", " << counted(t.files_not_read, "file") << " not read";
  run.err << '\n';
}

int exit_status(const Totals& totals) {
  if (totals.files_not_read > 0) return CHECK_FILE_NOT_READ;
  if (totals.lines_with_errors > 0) return CHECK_INVALID_LINES;
  return CHECK_ALL_VALID;
}

}  // namespace

std::optional<FileKind> kind_named(std::string_view word) {
  for (const KindWord& entry : KIND_WORDS)
    if (same_ignoring_case(word, entry.word)) return entry.kind;
  return std::nullopt;
}

std::optional<FileKind> kind_of_file_name(std::string_view name) {
  const std::optional<KindChoice> choice = kind_of_extension(extension_of(name));
  if (!choice) return std::nullopt;
  return choice->file_kind;
}

int check_files(FileService& files, const CheckRequest& request, std::ostream& out, std::ostream& err) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[READ_BLOCK]);
  std::unique_ptr<ValidLineMemo> memo(new (std::nothrow) ValidLineMemo);
  if (buffer == nullptr || memo == nullptr) {
    err << PROGRAM_NAME << ": out of memory\n";
    return CHECK_FILE_NOT_READ;
  }
  CheckRun run{files, out, err, buffer.get(), *memo, {}};
  for (const std::string& name : request.files) {
    const std::optional<FileKind> kind = request.kind ? request.kind : kind_of_file_name(name);
    if (!kind) {
      tell_not_read(run, name, "cannot tell the kind from the extension (use --kind)");
      continue;
    }
    check_one_file(run, name, *kind);
  }
  out.flush();
  write_summary(run);
  if (!out) {
    err << PROGRAM_NAME << ": the report could not be written\n";
    return CHECK_FILE_NOT_READ;
  }
  return exit_status(run.totals);
}
