// The chosen kind of edit file and the outcome of the last syntax check.
#pragma once

#include <string>

enum class FileKind { Macro = 0, Import = 1, Puzzle = 2 };

struct KindChoice {
  FileKind file_kind = FileKind::Macro;  // selects extension, typing filter and rules
  std::string extension = ".MAM";        // four characters, the point included
};

struct CheckResult {
  bool syntax_ok = true;          // the last check found no invalid line
  bool leave_with_error = false;  // ESC at the error prompt: leave with the error
};
