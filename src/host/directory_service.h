// The directory-search seam: a wildcard search of the current folder.
#pragma once

#include <memory>
#include <string>

struct DirectoryService {
  virtual ~DirectoryService() = default;
  // Starts a search for names matching pattern ("*" and an extension, matched
  // letter for letter) with the PC attribute mask; false when none.
  virtual bool find_first(const std::string& pattern, int attributes, std::string& name) = 0;
  // The next name of the same search; false when none.
  virtual bool find_next(std::string& name) = 0;
};

std::unique_ptr<DirectoryService> make_posix_directory_service();
