// The edit file on disk. Loading turns the records that the reading rules
// keep (editor/record_reader.h) into lines. The file is read and written in
// large blocks so that files of millions of lines load and save quickly.
//
// Saving keeps the previous version as the backup file. A save that fails at
// any step leaves the text in memory as it was and the previous version on
// disk under the file's own name; the caller reports the result code.
#include "editor/line_file.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "console/console.h"
#include "console/fatal.h"
#include "console/presentation.h"
#include "editor/line_list.h"
#include "editor/record_reader.h"
#include "files/file_service.h"

namespace {

constexpr size_t READ_BLOCK = size_t{1} << 20;
constexpr size_t WRITE_BLOCK = size_t{1} << 20;
constexpr unsigned char CR = 13;
constexpr unsigned char LF = 10;
constexpr std::string_view SAVING_MESSAGE = "Saving Changes...One moment please.";
// Where a created file is written before it takes its name, so that a failed
// save never leaves a half-written file under that name.
constexpr std::string_view SAVE_TEMPORARY_SUFFIX = ".ruduro-save";

// Builds the list from the records that loading keeps.
struct ListBuilder {
  ProgramState& state;

  void take_record(const Record& record) {
    if (!record.kept) return;
    LineNode* line = new_blank_line(state);
    std::memcpy(line->text, record.chars, record.length);
    append_after_tail(state.lines, line);
  }
  // A CR late in the file: the lines built from LF-ended records go.
  void restart() { release_lines(state); }
};

// The state of a created file: one blank line with the new-line mark.
void give_single_line(ProgramState& state) {
  LineNode* line = new_blank_line(state);
  line->text[0] = NEW_LINE_MARK;
  append_after_tail(state.lines, line);
}

std::unique_ptr<char[]> block_buffer(size_t size, const char* place) {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
  if (buffer == nullptr) fatal_error(ERR_OUT_OF_MEMORY, place);
  return buffer;
}

void read_records(FileService& files, int handle, ListBuilder& builder) {
  std::unique_ptr<char[]> buffer = block_buffer(READ_BLOCK, "load_lines");
  RecordScan scan;
  while (!scan.at_end) {
    size_t got = 0;
    const int code = files.read(handle, buffer.get(), READ_BLOCK, got);
    if (code != 0) fatal_error(code, "load_lines");
    if (got == 0) break;
    scan_block(scan, builder, reinterpret_cast<const unsigned char*>(buffer.get()), got);
  }
  end_of_records(scan, builder);
}

// The column of the last non-blank character, 0 for a blank line. Eight
// columns at a time from the right, since most lines are short.
size_t significant_length(const LineNode* line) {
  constexpr uint64_t blanks = 0x2020202020202020ULL;
  size_t n = LINE_WIDTH;
  while (n >= 8) {
    uint64_t word = 0;
    std::memcpy(&word, line->text + n - 8, sizeof word);
    if (word != blanks) break;
    n -= 8;
  }
  while (n > 0 && line->text[n - 1] == ' ') --n;
  return n;
}

// Collects records and hands them to the file service a block at a time.
struct RecordWriter {
  FileService& files;
  int handle = -1;
  char* buffer = nullptr;
  size_t used = 0;
};

int flush_records(RecordWriter& writer) {
  const int code = writer.used == 0 ? 0 : writer.files.write(writer.handle, writer.buffer, writer.used);
  writer.used = 0;
  return code;
}

int write_records(ProgramState& state, RecordWriter& writer) {
  for (const LineNode* line = state.lines.head; line != nullptr; line = line->next) {
    if (WRITE_BLOCK - writer.used < LINE_WIDTH + 2) {
      const int code = flush_records(writer);
      if (code != 0) return code;
    }
    const size_t n = significant_length(line);
    std::memcpy(writer.buffer + writer.used, line->text, n);
    writer.used += n;
    writer.buffer[writer.used++] = static_cast<char>(CR);
    writer.buffer[writer.used++] = static_cast<char>(LF);
  }
  return flush_records(writer);
}

// Creates `name` with the permission bits of `permissions_of` and writes the
// list to it; closes it in every case. The file is left behind on failure
// only when `created` says it was made.
int write_file(ProgramState& state, const std::string& name, const std::string& permissions_of, bool& created) {
  FileService& files = *state.services.files;
  created = false;
  int handle = -1;
  int code = files.create(name, permissions_of, handle);
  if (code != 0) return code;
  created = true;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[WRITE_BLOCK]);
  if (buffer == nullptr) code = ERR_OUT_OF_MEMORY;
  if (code == 0) {
    RecordWriter writer{files, handle, buffer.get()};
    code = write_records(state, writer);
  }
  const int close_code = files.close_write(handle);
  return code != 0 ? code : close_code;
}

// The previous version moves to the backup name; the new one is written
// under the file's name. On failure the backup moves back.
int save_with_backup(ProgramState& state, const std::string& file, const std::string& backup) {
  FileService& files = *state.services.files;
  bool created = false;
  int code = write_file(state, file, backup, created);
  if (code == 0) code = files.sync_directory();
  if (code == 0) return 0;
  if (created) (void)files.remove(file);
  (void)files.rename(backup, file);
  (void)files.sync_directory();
  return code;
}

// A file with no version to keep is written under a temporary name and then
// renamed, so that a failure leaves no partial file under its own name and
// an earlier save of the same file stays whole.
int save_without_backup(ProgramState& state, const std::string& file) {
  FileService& files = *state.services.files;
  const std::string temporary = file + std::string(SAVE_TEMPORARY_SUFFIX);
  const bool had_earlier_save = file_exists(state, file);
  bool created = false;
  int code = write_file(state, temporary, file, created);
  if (code == 0) code = files.rename(temporary, file);
  if (code == 0) {
    code = files.sync_directory();
    if (code == 0) return 0;
    // The new version has replaced an earlier one whole; with none before,
    // the file goes again so the disk holds what it held.
    if (!had_earlier_save) (void)files.remove(file);
    return code;
  }
  if (created) (void)files.remove(temporary);
  return code;
}

void show_saving_message(ProgramState& state) {
  set_full_screen(state);
  go_to(state.console, 4, STATUS_ROW);
  write_text(state.console, SAVING_MESSAGE);
}

}  // namespace

std::string host_file_name(const std::string& name) {
  const size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

bool file_exists(ProgramState& state, const std::string& name) {
  assert(state.services.files != nullptr);
  FileService& files = *state.services.files;
  int handle = -1;
  if (files.open_read(host_file_name(name), handle) != 0) return false;
  return files.close_read(handle) == 0;
}

void load_lines(ProgramState& state) {
  assert(state.services.files != nullptr);
  FileService& files = *state.services.files;
  release_lines(state);
  state.slots.restore_slot_full = false;
  int handle = -1;
  int code = files.open_read(host_file_name(state.naming.file_name), handle);
  if (code != 0) fatal_error(code, "load_lines");
  ListBuilder builder{state};
  read_records(files, handle, builder);
  code = files.close_read(handle);
  if (code != 0) fatal_error(code, "load_lines");
  if (state.lines.head == nullptr) give_single_line(state);
}

int save_lines(ProgramState& state) {
  assert(state.services.files != nullptr);
  FileService& files = *state.services.files;
  show_saving_message(state);
  const std::string file = host_file_name(state.naming.file_name);
  const std::string backup = host_file_name(state.naming.backup_name);
  if (file_exists(state, backup)) {
    const int code = files.remove(backup);
    if (code != 0) return code;
  }
  if (state.naming.created_new) return save_without_backup(state, file);
  const int code = files.rename(file, backup);
  // A previous version that has gone from the disk meanwhile leaves nothing
  // to keep; the text is still saved.
  if (code == ERR_FILE_NOT_FOUND) return save_without_backup(state, file);
  if (code != 0) return code;
  return save_with_backup(state, file, backup);
}
