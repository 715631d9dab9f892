// A file service for tests that passes every call to another one (usually
// the real service in a temporary folder) and can make any single step fail
// with a chosen code. A failing write first passes half of its bytes on, as a
// disk that fills up would; a failing close still closes. Reads can be cut
// into small pieces to exercise every block boundary. Every call is logged.
#pragma once

#include <string>
#include <vector>

#include "host/file_service.h"

enum class FileStep {
  OpenRead,
  Read,
  CloseRead,
  Create,
  Rewrite,
  Write,
  CloseWrite,
  Remove,
  Rename,
  SyncDirectory,
  Inspect
};
inline constexpr int FILE_STEP_COUNT = 11;

inline const char* file_step_name(FileStep step) {
  switch (step) {
    case FileStep::OpenRead: return "open_read";
    case FileStep::Read: return "read";
    case FileStep::CloseRead: return "close_read";
    case FileStep::Create: return "create";
    case FileStep::Rewrite: return "rewrite";
    case FileStep::Write: return "write";
    case FileStep::CloseWrite: return "close_write";
    case FileStep::Remove: return "remove";
    case FileStep::Rename: return "rename";
    case FileStep::SyncDirectory: return "sync_directory";
    case FileStep::Inspect: return "inspect";
  }
  return "?";
}

class FaultyFileService : public FileService {
 public:
  explicit FaultyFileService(FileService& inner) : inner_(inner) {}

  // The occurrence-th call of step (1 is the first) fails with code.
  void fail(FileStep step, int code, int occurrence = 1) {
    fail_step_ = step;
    fail_code_ = code;
    fail_occurrence_ = occurrence;
    failing_ = true;
  }
  // Each read hands over at most this many bytes.
  void limit_reads(size_t bytes) { read_limit_ = bytes; }
  // "step name[ name]" for every call, in order.
  const std::vector<std::string>& log() const { return log_; }
  // Calls of step so far.
  int calls(FileStep step) const { return counts_[static_cast<int>(step)]; }

  int open_read(const std::string& name, int& handle) override {
    if (should_fail(FileStep::OpenRead, name)) return fail_code_;
    return inner_.open_read(name, handle);
  }
  int read(int handle, char* buffer, size_t capacity, size_t& got) override {
    if (should_fail(FileStep::Read, "")) return fail_code_;
    return inner_.read(handle, buffer, capacity < read_limit_ ? capacity : read_limit_, got);
  }
  int close_read(int handle) override {
    const bool failing = should_fail(FileStep::CloseRead, "");
    const int code = inner_.close_read(handle);
    return failing ? fail_code_ : code;
  }
  int create_temporary(const std::string& beside, const std::string& like, std::string& created,
                       int& handle) override {
    if (should_fail(FileStep::Create, beside)) return fail_code_;
    return inner_.create_temporary(beside, like, created, handle);
  }
  int open_rewrite(const std::string& name, int& handle) override {
    if (should_fail(FileStep::Rewrite, name)) return fail_code_;
    return inner_.open_rewrite(name, handle);
  }
  int write(int handle, const char* data, size_t size) override {
    if (should_fail(FileStep::Write, "")) {
      (void)inner_.write(handle, data, size / 2);
      return fail_code_;
    }
    return inner_.write(handle, data, size);
  }
  int close_write(int handle) override {
    const bool failing = should_fail(FileStep::CloseWrite, "");
    const int code = inner_.close_write(handle);
    return failing ? fail_code_ : code;
  }
  int remove(const std::string& name) override {
    if (should_fail(FileStep::Remove, name)) return fail_code_;
    return inner_.remove(name);
  }
  int rename(const std::string& from, const std::string& to) override {
    if (should_fail(FileStep::Rename, from + " " + to)) return fail_code_;
    return inner_.rename(from, to);
  }
  int sync_directory(const std::string& name) override {
    if (should_fail(FileStep::SyncDirectory, "")) return fail_code_;
    return inner_.sync_directory(name);
  }
  int inspect(const std::string& name, FileFacts& facts) override {
    if (should_fail(FileStep::Inspect, name)) return fail_code_;
    return inner_.inspect(name, facts);
  }

 private:
  bool should_fail(FileStep step, const std::string& names) {
    log_.push_back(names.empty() ? file_step_name(step) : std::string(file_step_name(step)) + " " + names);
    const int count = ++counts_[static_cast<int>(step)];
    return failing_ && step == fail_step_ && count == fail_occurrence_;
  }

  FileService& inner_;
  bool failing_ = false;
  FileStep fail_step_ = FileStep::OpenRead;
  int fail_code_ = 0;
  int fail_occurrence_ = 1;
  size_t read_limit_ = static_cast<size_t>(-1);
  std::vector<std::string> log_;
  int counts_[FILE_STEP_COUNT] = {};
};
