// Keeping the text of the open file on a stop from outside. The console
// notices the stop at its next operation and ends the program through the
// fatal path, which calls the rescue first, in normal context. The rescue
// still keeps to plain system calls and static buffers: the terminal may be
// gone, and nothing here may end the program or touch the console.
#include "app/rescue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "editor/line_file.h"
#include "editor/line_list.h"
#include "host/fatal.h"
#include "host/full_write.h"

namespace {

constexpr const char* PROGRAM_NAME = "ruduro";
// Used when no name was ever given, which only a test can arrange.
constexpr const char* NAMELESS = "ruduro";
// NAME.save first, then NAME.save.1 up to NAME.save.999.
constexpr int LAST_NUMBER = 999;
// Names are up to twelve characters; the room left is for the numbering.
constexpr size_t NAME_CAPACITY = 96;
constexpr size_t CHOSEN_CAPACITY = NAME_CAPACITY + 16;
using EditFileName = char[NAME_CAPACITY];
using RescueName = char[CHOSEN_CAPACITY];
constexpr size_t BUFFER_SIZE = size_t{64} << 10;

// Static so that the rescue allocates nothing on the way out.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
char message[512];
char write_buffer[BUFFER_SIZE];
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

// listing_name as the file system knows it: without trailing blanks.
void edit_file_name(const ProgramState& state, EditFileName& name) {
  const std::string& listing = state.naming.listing_name;
  size_t length = listing.size() < NAME_CAPACITY ? listing.size() : NAME_CAPACITY - 1;
  while (length > 0 && listing[length - 1] == ' ') --length;
  if (length == 0) {
    std::snprintf(name, sizeof name, "%s", NAMELESS);
    return;
  }
  std::memcpy(name, listing.data(), length);
  name[length] = '\0';
}

// The edit file's own permission bits, so a private file stays private.
mode_t rescue_mode(const char* edit_file) {
  struct stat info {};
  if (stat(edit_file, &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 0777;
  return 0666;
}

// Creates the first free one of NAME.save, NAME.save.1, ...; never opens an
// existing file. Returns the descriptor, or -1 with errno set.
int create_rescue_file(const EditFileName& edit_file, RescueName& chosen) {
  const mode_t mode = rescue_mode(edit_file);
  for (int number = 0; number <= LAST_NUMBER; ++number) {
    if (number == 0) {
      std::snprintf(chosen, sizeof chosen, "%s.save", edit_file);
    } else {
      std::snprintf(chosen, sizeof chosen, "%s.save.%d", edit_file, number);
    }
    int fd = -1;
    do {
      fd = open(chosen, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

bool write_all(int fd, const char* data, size_t size) { return write_fully(fd, data, size, OnInterrupt::Repeat) == 0; }


// Every line from head, as save_lines writes it.
bool write_lines(int fd, const LineList& lines) {
  size_t used = 0;
  bool written = visit_packed_lines(lines, [fd, &used](const unsigned char* chars, size_t length) {
    if (BUFFER_SIZE - used < LINE_WIDTH + 2) {
      if (!write_all(fd, write_buffer, used)) return false;
      used = 0;
    }
    used += put_record(chars, length, write_buffer + used);
    return true;
  });
  return written && write_all(fd, write_buffer, used);
}

// The new name's entry reaches the disk as well; a folder that cannot be
// flushed still holds the file, so this is done as well as it can be.
void sync_current_folder() {
  const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  (void)close(fd);
}

// Writes, flushes and closes; on failure the partial file goes and errno
// tells why.
bool keep_text(int fd, const char* chosen, const LineList& lines) {
  bool kept = write_lines(fd, lines) && fsync(fd) == 0;
  int error = kept ? 0 : errno;
  if (close(fd) != 0 && kept) {
    kept = false;
    error = errno;
  }
  if (kept) {
    sync_current_folder();
    return true;
  }
  (void)unlink(chosen);
  errno = error;
  return false;
}

const char* stop_cause(int signal_number, char* buffer, size_t size) {
  if (signal_number == OUT_OF_MEMORY_CAUSE) return "out of memory";
  if (signal_number == SIGHUP) return "the terminal went away";
  if (signal_number == SIGTERM) return "stopped by SIGTERM";
  std::snprintf(buffer, size, "stopped by signal %d", signal_number);
  return buffer;
}

const char* rescue_handler(void* context, int signal_number) {
  return rescue_open_file(*static_cast<const ProgramState*>(context), signal_number);
}

}  // namespace

void install_rescue(ProgramState& state) { install_rescue_handler(rescue_handler, &state); }

const char* rescue_open_file(const ProgramState& state, int signal_number) {
  if (line_count(state.lines) == 0) return nullptr;
  // Memory that ran out while the file was read left part of it in the list:
  // the file on disk is the text.
  if (signal_number == OUT_OF_MEMORY_CAUSE && state.lines.reading) return nullptr;
  EditFileName edit_file;
  RescueName chosen;
  char cause_buffer[48];
  edit_file_name(state, edit_file);
  const char* cause = stop_cause(signal_number, cause_buffer, sizeof cause_buffer);
  const int fd = create_rescue_file(edit_file, chosen);
  if (fd >= 0 && keep_text(fd, chosen, state.lines)) {
    std::snprintf(message, sizeof message, "%s: %s; the text of %s is kept in %s\n", PROGRAM_NAME, cause, edit_file,
                  chosen);
    return message;
  }
  std::snprintf(message, sizeof message, "%s: %s; the text of %s could not be kept: %s: %s\n", PROGRAM_NAME, cause,
                edit_file, chosen, std::strerror(errno));
  return message;
}
