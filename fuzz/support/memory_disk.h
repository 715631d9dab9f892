// A file service held in memory for the fuzz targets: files are byte strings
// by name, and each read hands over at most read_limit bytes so that a record
// can be cut at any point between two reads. Every operation succeeds unless
// the file it names is missing.
#pragma once

#include <algorithm>
#include <map>
#include <string>

#include "host/fatal.h"
#include "host/file_service.h"

class MemoryDisk : public FileService {
 public:
  std::map<std::string, std::string> files;  // name -> contents
  size_t read_limit = static_cast<size_t>(-1);
  int open_handles = 0;  // handles not closed yet

  int open_read(const std::string& name, int& handle) override {
    if (files.count(name) == 0) return ERR_FILE_NOT_FOUND;
    handle = open(name);
    return 0;
  }

  int read(int handle, char* buffer, size_t capacity, size_t& got) override {
    Open& file = open_.at(handle);
    const std::string& data = files.at(file.name);
    got = std::min({capacity, read_limit, data.size() - file.offset});
    data.copy(buffer, got, file.offset);
    file.offset += got;
    return 0;
  }

  int close_read(int handle) override { return close(handle); }

  int create_temporary(const std::string& beside, const std::string& /*like*/, std::string& created,
                       int& handle) override {
    created = beside + ".tmp";
    for (int n = 1; files.count(created) != 0; ++n) created = beside + ".tmp" + std::to_string(n);
    files[created].clear();
    handle = open(created);
    return 0;
  }

  int open_rewrite(const std::string& name, int& handle) override {
    if (files.count(name) == 0) return ERR_FILE_NOT_FOUND;
    files[name].clear();
    handle = open(name);
    return 0;
  }

  int write(int handle, const char* data, size_t size) override {
    files.at(open_.at(handle).name).append(data, size);
    return 0;
  }

  int close_write(int handle) override { return close(handle); }

  int remove(const std::string& name) override { return files.erase(name) != 0 ? 0 : ERR_FILE_NOT_FOUND; }

  int rename(const std::string& from, const std::string& to) override {
    auto it = files.find(from);
    if (it == files.end()) return ERR_FILE_NOT_FOUND;
    std::string contents = std::move(it->second);
    files.erase(it);
    files[to] = std::move(contents);
    return 0;
  }

  int sync_directory(const std::string& /*name*/) override { return 0; }

  int inspect(const std::string& name, FileFacts& facts) override {
    facts = FileFacts{};
    facts.target = name;
    return files.count(name) != 0 ? 0 : ERR_FILE_NOT_FOUND;
  }

 private:
  struct Open {
    std::string name;
    size_t offset = 0;
  };

  int open(const std::string& name) {
    open_[next_handle_] = Open{name, 0};
    ++open_handles;
    return next_handle_++;
  }

  int close(int handle) {
    open_.erase(handle);
    --open_handles;
    return 0;
  }

  std::map<int, Open> open_;
  int next_handle_ = 3;
};
