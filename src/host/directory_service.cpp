// The directory search on a POSIX file system. The current directory is read
// in the order the file system yields it; a pattern is "*" followed by an
// extension, and a name matches when it ends in that extension letter for
// letter, so every listed name is one the name entry can open. Entries of any
// kind match: files, subdirectories, hidden files. The PC attribute mask has
// no counterpart here and is not looked at. Any failure ends the search.
#include <dirent.h>

#include <string_view>

#include "host/directory_service.h"

namespace {

bool ends_with_suffix(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

class PosixDirectoryService : public DirectoryService {
 public:
  PosixDirectoryService() = default;
  ~PosixDirectoryService() override { close_search(); }
  // One open search each: a copy would close it twice.
  PosixDirectoryService(const PosixDirectoryService&) = delete;
  PosixDirectoryService& operator=(const PosixDirectoryService&) = delete;

  bool find_first(const std::string& pattern, int /*attributes*/, std::string& name) override {
    close_search();
    if (pattern.empty() || pattern[0] != '*') return false;
    suffix_ = pattern.substr(1);
    dir_ = opendir(".");
    return find_next(name);
  }

  bool find_next(std::string& name) override {
    if (dir_ == nullptr) return false;
    while (const dirent* entry = readdir(dir_)) {
      const std::string_view entry_name = entry->d_name;
      if (entry_name == "." || entry_name == "..") continue;
      if (!ends_with_suffix(entry_name, suffix_)) continue;
      name = entry_name;
      return true;
    }
    close_search();
    return false;
  }

 private:
  void close_search() {
    if (dir_ != nullptr) closedir(dir_);
    dir_ = nullptr;
  }

  DIR* dir_ = nullptr;
  std::string suffix_;
};

}  // namespace

std::unique_ptr<DirectoryService> make_posix_directory_service() {
  return std::make_unique<PosixDirectoryService>();
}
