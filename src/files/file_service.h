// The text-file seam: every host file operation the program makes, each
// returning 0 or a DOS-numbered result code (console/fatal.h). The POSIX
// service is the real one; tests substitute one that fails any single step.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct FileService {
  virtual ~FileService() = default;
  // Reading. A directory is not a file: opening one fails with 5.
  virtual int open_read(const std::string& name, int& handle) = 0;
  // got is 0 at the end of the file.
  virtual int read(int handle, char* buffer, size_t capacity, size_t& got) = 0;
  virtual int close_read(int handle) = 0;
  // Writing. The new file takes the permission bits of permissions_of when
  // that names an existing file, the usual default otherwise.
  virtual int create(const std::string& name, const std::string& permissions_of, int& handle) = 0;
  virtual int write(int handle, const char* data, size_t size) = 0;
  // Flushes to disk and closes, reporting a failure of either.
  virtual int close_write(int handle) = 0;
  virtual int remove(const std::string& name) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  // Makes completed renames durable.
  virtual int sync_directory() = 0;
};

std::unique_ptr<FileService> make_posix_file_service();
// The DOS result code nearest to a host errno.
int dos_error_from_errno(int error_number);
