// The command-line check. One read buffer serves every file; the records of a
// file go straight from the reader to the shared line examiner
// (syntax/line_examiner.h), with one memo of valid short lines. Reports are
// gathered in a string and written a batch at a time.
//
// Until a file shows a CR its LFs end records, and the first CR voids every
// record read before it (the reader restarts). Reports found while that can
// still happen are held back, and dropped on a restart; a file that ends
// without a CR was a Unix text file all along and they are written then.
#include "app/check_command.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <memory>
#include <new>
#include <ostream>

#include "host/fatal.h"
#include "syntax/record_reader.h"
#include "host/file_service.h"
#include "syntax/file_kinds.h"
#include "syntax/line_examiner.h"
#include "syntax/line_rules.h"

namespace {

constexpr std::string_view PROGRAM_NAME = "ruduro";
constexpr size_t READ_BLOCK = size_t{1} << 20;
constexpr size_t REPORT_BATCH = size_t{1} << 16;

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

// The check of one file, fed record by record by the reader.
struct FileCheck {
  std::string_view name;
  const RecordScan& scan;
  std::ostream& out;
  LineExaminer examiner;
  uint64_t lines = 0;          // records kept, the lines of the editor
  uint64_t invalid_lines = 0;  // of those, lines reported
  std::string reports;         // reports not yet written

  FileCheck(FileKind kind, std::string_view file_name, const RecordScan& record_scan, std::ostream& stream,
            ValidLineMemo& valid_lines)
      : name(file_name), scan(record_scan), out(stream), examiner(kind, &valid_lines) {}

  void take_record(const Record& record) {
    if (!record.kept) return;
    ++lines;
    const LineVerdict verdict = examiner.examine(record.chars, record.length);
    if (!verdict.valid) report(record.number, verdict);
  }

  // Every line so far came from LF-ended records that never were.
  void restart() {
    examiner.walk = LineWalk{};
    lines = 0;
    invalid_lines = 0;
    reports.clear();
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
  const LineVerdict verdict = examine_lineless_file(check.examiner.kind);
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
