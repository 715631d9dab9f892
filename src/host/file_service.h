// The text-file seam: every host file operation the program makes, each
// returning 0 or a DOS-numbered result code (host/result_codes.h). The POSIX
// service is the real one; tests substitute one that fails any single step.
// No operation can wait on a pipe or a device: only regular files are read
// or written, and their type is checked on an open that cannot block.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "host/result_codes.h"

// What a save needs to know of an existing edit file.
struct FileFacts {
  bool symbolic_link = false;  // the name is a symbolic link
  unsigned hard_links = 1;     // names of the file the text goes to
  std::string target;          // that file: the name itself, or the end of its links
};

struct FileService {
  virtual ~FileService() = default;
  // Reading a regular file (symbolic links followed). A name that is there
  // but is no regular file (a directory, pipe, socket, device, link loop)
  // fails with 5; a missing one with 2.
  virtual int open_read(const std::string& name, int& handle) = 0;
  // got is 0 at the end of the file.
  virtual int read(int handle, char* buffer, size_t capacity, size_t& got) = 0;
  virtual int close_read(int handle) = 0;
  // Creates a new file in the folder of `beside`, under a fresh name formed
  // from it (never an existing file), and names it in `created`. It takes
  // the permission bits and, where permitted, the owner and group of `like`
  // when that names an existing file; the usual default otherwise.
  virtual int create_temporary(const std::string& beside, const std::string& like, std::string& created,
                               int& handle) = 0;
  // Opens an existing regular file for writing over its contents in place,
  // emptied first, so that every hard link sees what is written.
  virtual int open_rewrite(const std::string& name, int& handle) = 0;
  virtual int write(int handle, const char* data, size_t size) = 0;
  // Flushes to disk and closes, reporting a failure of either.
  virtual int close_write(int handle) = 0;
  virtual int remove(const std::string& name) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // Makes completed renames in the folder holding `name` durable.
  virtual int sync_directory(const std::string& name) = 0;
  // Facts of an existing regular file for a save; 2 when it is missing.
  virtual int inspect(const std::string& name, FileFacts& facts) = 0;
};

std::unique_ptr<FileService> make_posix_file_service();

// The name as the file system sees it: trailing blanks dropped.
std::string host_file_name(const std::string& name);
// The three answers of the existence test on a Linux folder.
enum class FilePresence {
  Missing,   // no such name, or a dangling symbolic link
  Readable,  // a regular file (links followed) that opens for reading
  Unusable   // there, but no file to read: no permission, a directory, a
             // pipe, socket or device, a link loop
};

// Opens and closes the named file (trailing blanks dropped) for reading,
// never waiting on it; code is 0, or the result code of the step that
// failed. Never ends the program.
FilePresence file_presence(FileService& files, const std::string& name, int& code);

// Opens name with flags (O_RDONLY, or O_WRONLY with O_APPEND or O_TRUNC)
// without ever blocking: the open cannot wait on a pipe or a device, and
// only a regular file is kept open. Returns 0 and the descriptor, or a
// result code (5 for a name that is no regular file).
int open_regular_file(const std::string& name, int flags, int& fd);

// Why the name cannot be read as a text file, in a few words ("not a
// regular file: a pipe", "permission denied", ...), looked at without
// opening it; empty when it is a regular file or missing.
std::string unusable_reason(const std::string& name);

// A stop signal (interrupt, hang-up, SIGTERM) has arrived: a system call it
// interrupted is not repeated, so the program can end promptly. Set from
// the signal handler, which may call note_stop_requested alone.
void note_stop_requested();
bool stop_requested();
// Whether a call that failed with error_number should be made again: only
// an interruption by a signal that is not a stop.
bool retry_after(int error_number);
