// An in-memory file service for the tests and the fuzz targets: files are
// byte strings by name, folders are names that cannot be opened, any single
// kind of step can be made to fail with a chosen result code, and a read can
// hand over fewer bytes than asked so that a record is cut at any point.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "host/file_service.h"
#include "host/result_codes.h"

class MemoryFiles : public FileService {
 public:
  std::map<std::string, std::string> files;  // name -> contents
  std::set<std::string> folders;             // names that are folders, not files

  // Result codes the next create / write / rename gives (0: succeed). Each
  // failure is used once.
  int fail_create = 0;
  int fail_write = 0;
  int fail_rename = 0;

  int creates = 0;  // how many files were created for writing
  size_t read_limit = static_cast<size_t>(-1);  // the most bytes one read hands over
  int open_handles = 0;                         // handles not closed yet

  int open_read(const std::string& name, int& handle) override {
    if (folders.count(name) != 0) return ERR_ACCESS_DENIED;
    if (files.count(name) == 0) return ERR_FILE_NOT_FOUND;
    handle = new_handle(name);
    open_[handle].offset = 0;
    return 0;
  }

  int read(int handle, char* buffer, size_t capacity, size_t& got) override {
    Open& open = open_.at(handle);
    const std::string& data = files.at(open.name);
    got = std::min({capacity, read_limit, data.size() - open.offset});
    data.copy(buffer, got, open.offset);
    open.offset += got;
    return 0;
  }

  int close_read(int handle) override { return close(handle); }

  int create_temporary(const std::string& beside, const std::string& /*like*/, std::string& created,
                       int& handle) override {
    if (int code = take(fail_create)) return code;
    if (folders.count(beside) != 0) return ERR_ACCESS_DENIED;
    ++creates;
    created = fresh_name(beside);
    files[created].clear();
    handle = new_handle(created);
    return 0;
  }

  int open_rewrite(const std::string& name, int& handle) override {
    if (files.count(name) == 0) return ERR_FILE_NOT_FOUND;
    files[name].clear();
    handle = new_handle(name);
    return 0;
  }

  int write(int handle, const char* data, size_t size) override {
    if (int code = take(fail_write)) return code;
    files[open_.at(handle).name].append(data, size);
    return 0;
  }

  int close_write(int handle) override { return close(handle); }

  int remove(const std::string& name) override { return files.erase(name) != 0 ? 0 : ERR_FILE_NOT_FOUND; }

  int rename(const std::string& from, const std::string& to) override {
    if (int code = take(fail_rename)) return code;
    auto it = files.find(from);
    if (it == files.end()) return ERR_FILE_NOT_FOUND;
    files[to] = it->second;
    files.erase(from);
    return 0;
  }

  int sync_directory(const std::string& /*name*/) override { return 0; }

  int inspect(const std::string& name, FileFacts& facts) override {
    facts = FileFacts{};
    if (folders.count(name) != 0) return ERR_ACCESS_DENIED;
    facts.target = name;
    return files.count(name) != 0 ? 0 : ERR_FILE_NOT_FOUND;
  }

 private:
  struct Open {
    std::string name;
    size_t offset = 0;
  };

  static int take(int& code) {
    const int taken = code;
    code = 0;
    return taken;
  }

  std::string fresh_name(const std::string& beside) const {
    std::string name = beside + ".tmp";
    for (int n = 1; files.count(name) != 0; ++n) name = beside + ".tmp" + std::to_string(n);
    return name;
  }

  int new_handle(const std::string& name) {
    open_[next_handle_] = Open{name, 0};
    ++open_handles;
    return next_handle_++;
  }

  int close(int handle) {
    open_handles -= static_cast<int>(open_.erase(handle));
    return 0;
  }

  std::map<int, Open> open_;
  int next_handle_ = 3;
};
