// The edit file on disk. Loading turns the records that the reading rules
// keep (editor/record_reader.h) into lines. The file is read and written in
// large blocks so that files of millions of lines load and save quickly.
//
// Saving keeps the previous version as the backup file. A save that fails at
// any step leaves the text in memory as it was and the previous version on
// disk under the file's own name; the caller reports the result code. New
// text is written to a fresh temporary file first, except in a file with
// further hard links, which is written over in place. Links are kept.
#include "editor/line_file.h"

#include <array>
#include <cassert>
#include <cstring>
#include <string_view>

#include "console/console.h"
#include "host/fatal.h"
#include "console/presentation.h"
#include "editor/line_list.h"
#include "syntax/record_reader.h"
#include "host/file_service.h"

namespace {

constexpr size_t FILE_BLOCK = size_t{1} << 20;
constexpr unsigned char CR = 13;
constexpr unsigned char LF = 10;
constexpr std::string_view SAVING_MESSAGE = "Saving Changes...One moment please.";

// Builds the list from the records that loading keeps.
struct ListBuilder {
  ProgramState& state;

  void take_record(const Record& record) {
    if (record.kept) append_packed_line(state.lines, record.chars, record.length);
  }
  // A CR late in the file: the lines built from LF-ended records go.
  void restart() { release_lines(state); }
};

// The one block every read and write of the edit file goes through: a load,
// a save and its copies never overlap, and a block kept for the run spares
// a large allocation (and its mapping) for each of them. Its pages cost
// memory only once used.
char* file_block() {
  static std::array<char, FILE_BLOCK> block;
  return block.data();
}

void read_records(FileService& files, int handle, ListBuilder& builder) {
  char* buffer = file_block();
  RecordScan scan;
  while (!scan.at_end) {
    size_t got = 0;
    const int code = files.read(handle, buffer, FILE_BLOCK, got);
    if (code != 0) fatal_error(code, "load_lines");
    if (got == 0) break;
    scan_block(scan, builder, reinterpret_cast<const unsigned char*>(buffer), got);
  }
  end_of_records(scan, builder);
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

// The lines go out as they are packed: their characters up to the last
// non-blank, then CR LF.
int write_records(const ProgramState& state, RecordWriter& writer) {
  int code = 0;
  visit_packed_lines(state.lines, [&writer, &code](const unsigned char* chars, size_t length) {
    if (FILE_BLOCK - writer.used < LINE_WIDTH + 2) {
      code = flush_records(writer);
      if (code != 0) return false;
    }
    writer.used += put_record(chars, length, writer.buffer + writer.used);
    return true;
  });
  return code != 0 ? code : flush_records(writer);
}

// Writes the list to the open handle and closes it in every case.
int write_list(ProgramState& state, int handle) {
  FileService& files = *state.services.files;
  RecordWriter writer{files, handle, file_block()};
  const int code = write_records(state, writer);
  const int close_code = files.close_write(handle);
  return code != 0 ? code : close_code;
}

// Copies the bytes of the file named from to the open handle, then closes
// the handle in every case.
int copy_into(FileService& files, const std::string& from, int handle) {
  char* buffer = file_block();
  int source = -1;
  int code = files.open_read(from, source);
  if (code == 0) {
    for (size_t got = 1; code == 0 && got > 0;) {
      code = files.read(source, buffer, FILE_BLOCK, got);
      if (code == 0 && got > 0) code = files.write(handle, buffer, got);
    }
    const int close_read_code = files.close_read(source);
    if (code == 0) code = close_read_code;
  }
  const int close_code = files.close_write(handle);
  return code != 0 ? code : close_code;
}

// The list in a new temporary file beside `beside`, with the permission
// bits, owner and group of `like`; it is gone again when this fails.
int write_temporary(ProgramState& state, const std::string& beside, const std::string& like,
                    std::string& temporary) {
  FileService& files = *state.services.files;
  int handle = -1;
  int code = files.create_temporary(beside, like, temporary, handle);
  if (code != 0) return code;
  code = write_list(state, handle);
  if (code != 0) (void)files.remove(temporary);
  return code;
}

// A new backup file under the backup name holding the bytes of `previous`.
int copy_to_backup(FileService& files, const std::string& previous, const std::string& backup) {
  std::string temporary;
  int handle = -1;
  int code = files.create_temporary(backup, previous, temporary, handle);
  if (code != 0) return code;
  code = copy_into(files, previous, handle);
  if (code == 0) code = files.rename(temporary, backup);
  if (code != 0) (void)files.remove(temporary);
  return code;
}

// A plain file: the new text is written beside it first, then the previous
// version moves to the backup name and the new one takes the file's name.
// On failure the previous version is back under the file's name.
int save_replacing(ProgramState& state, const std::string& file, const std::string& backup, bool backup_there) {
  FileService& files = *state.services.files;
  std::string temporary;
  int code = write_temporary(state, file, file, temporary);
  if (code != 0) return code;
  if (backup_there) code = files.remove(backup);
  if (code == 0) code = files.rename(file, backup);
  if (code != 0) {
    (void)files.remove(temporary);
    return code;
  }
  code = files.rename(temporary, file);
  if (code == 0) code = files.sync_directory(file);
  if (code == 0) return 0;
  (void)files.remove(temporary);
  (void)files.rename(backup, file);
  (void)files.sync_directory(file);
  return code;
}

// A file with further hard links is written over in place, so every name
// sees the text; a failure writes the previous text back from the backup.
int rewrite_in_place(ProgramState& state, const std::string& target, const std::string& backup) {
  FileService& files = *state.services.files;
  int handle = -1;
  int code = files.open_rewrite(target, handle);
  if (code != 0) return code;
  code = write_list(state, handle);
  if (code == 0) return 0;
  if (files.open_rewrite(target, handle) == 0) (void)copy_into(files, backup, handle);
  return code;
}

// The file at the end of a symbolic link is replaced whole in its own
// folder; the link stays as it is.
int replace_target(ProgramState& state, const std::string& target) {
  FileService& files = *state.services.files;
  std::string temporary;
  int code = write_temporary(state, target, target, temporary);
  if (code != 0) return code;
  code = files.rename(temporary, target);
  if (code == 0) return files.sync_directory(target);
  (void)files.remove(temporary);
  return code;
}

// A linked file keeps its links: the backup beside the typed name is a copy
// of the previous text, and the text goes to the file the links lead to.
int save_through_links(ProgramState& state, const std::string& backup, const FileFacts& facts) {
  FileService& files = *state.services.files;
  int code = copy_to_backup(files, facts.target, backup);
  if (code == 0) code = files.sync_directory(backup);
  if (code != 0) return code;
  if (facts.hard_links > 1) return rewrite_in_place(state, facts.target, backup);
  return replace_target(state, facts.target);
}

// A file with no version to keep is written under a temporary name and then
// renamed, so that a failure leaves no partial file under its own name and
// an earlier save of the same file stays whole.
int save_without_backup(ProgramState& state, const std::string& file) {
  FileService& files = *state.services.files;
  int ignored = 0;
  const bool had_earlier_save = file_presence(*state.services.files, file, ignored) != FilePresence::Missing;
  std::string temporary;
  int code = write_temporary(state, file, file, temporary);
  if (code != 0) return code;
  code = files.rename(temporary, file);
  if (code != 0) {
    (void)files.remove(temporary);
    return code;
  }
  code = files.sync_directory(file);
  if (code == 0) return 0;
  // The new version has replaced an earlier one whole; with none before,
  // the file goes again so the disk holds what it held.
  if (!had_earlier_save) (void)files.remove(file);
  return code;
}

void show_saving_message(ProgramState& state) {
  set_full_screen(state.console);
  go_to(state.console, 4, STATUS_ROW);
  write_text(state.console, SAVING_MESSAGE);
  show_now(state.console);
}

}  // namespace

size_t put_record(const unsigned char* chars, size_t length, char* out) {
  // A short line moves as one fixed copy: a block offers BLOCK_READ_SLACK
  // bytes past any line, and CR LF then cover what lands past it.
  if (length <= BLOCK_READ_SLACK) {
    std::memcpy(out, chars, BLOCK_READ_SLACK);
  } else {
    std::memcpy(out, chars, length);
  }
  out[length] = static_cast<char>(CR);
  out[length + 1] = static_cast<char>(LF);
  return length + 2;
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
  state.lines.reading = true;
  read_records(files, handle, builder);
  state.lines.reading = false;
  code = files.close_read(handle);
  if (code != 0) fatal_error(code, "load_lines");
  // An empty file reads as the list of a created one.
  if (line_count(state.lines) == 0) insert_marked_line(state.lines, 0);
}

int save_lines(ProgramState& state) {
  assert(state.services.files != nullptr);
  FileService& files = *state.services.files;
  show_saving_message(state);
  const std::string file = host_file_name(state.naming.file_name);
  const std::string backup = host_file_name(state.naming.backup_name);
  // A backup name held by anything but a regular file is never deleted.
  int code = 0;
  const FilePresence backup_presence = file_presence(*state.services.files, backup, code);
  if (backup_presence == FilePresence::Unusable) return code;
  code = 0;
  // A created file has no previous version: an old backup of that name goes.
  if (state.naming.created_new && backup_presence == FilePresence::Readable) code = files.remove(backup);
  if (code != 0) return code;
  if (state.naming.created_new) return save_without_backup(state, file);
  FileFacts facts;
  code = files.inspect(file, facts);
  // A previous version that has gone from the disk meanwhile leaves nothing
  // to keep; the text is still saved.
  if (code == ERR_FILE_NOT_FOUND) return save_without_backup(state, file);
  if (code != 0) return code;
  if (facts.symbolic_link || facts.hard_links > 1) return save_through_links(state, backup, facts);
  return save_replacing(state, file, backup, backup_presence == FilePresence::Readable);
}
