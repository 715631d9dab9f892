// Loads a Macro file, checks it and saves it with its backup, as one edit
// cycle does without the keys; prints the time of each step on stderr.
// Usage: load_check_save FILE.MAM
#include <chrono>
#include <cstdio>
#include <string>

#include "editor/line_file.h"
#include "editor/line_list.h"
#include "host/file_service.h"
#include "resident_memory.h"
#include "syntax/checker.h"

namespace {


// Wall-clock seconds elapsed since start, measured on the steady clock so that a change of the
// system time cannot move it.
double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: load_check_save FILE.MAM\n");
    return 1;
  }
  const std::string name = argv[1];
  // The last dot splits off the extension, so FILE.MAM gets the backup FILE.BAK, and a name
  // without a dot, such as DATA, gets DATA.BAK.
  const size_t dot = name.rfind('.');
  ProgramState state;
  std::unique_ptr<FileService> files = make_posix_file_service();
  state.services.files = files.get();
  state.naming.file_name = name;
  state.naming.backup_name = (dot == std::string::npos ? name : name.substr(0, dot)) + ".BAK";

  // Taken before loading so that the per-line figure counts only what loading added: 8 MiB gained
  // over a million lines gives about 8.39 bytes a line.
  const double resident_before = resident_anonymous_bytes();
  auto start = std::chrono::steady_clock::now();
  load_lines(state);
  const double load = seconds_since(start);
  const double per_line = (resident_anonymous_bytes() - resident_before) / static_cast<double>(line_count(state.lines));
  start = std::chrono::steady_clock::now();
  check_syntax(state, FileKind::Macro);
  const double check = seconds_since(start);
  start = std::chrono::steady_clock::now();
  // The save's code becomes the exit status. A syntax error found by the check shows only in the
  // printed line.
  const int code = save_lines(state);
  const double save = seconds_since(start);
  std::fprintf(stderr, "lines %zu  load %.3f s  check %.3f s (%s)  save %.3f s (code %d)  resident %.2f bytes/line\n",
               line_count(state.lines), load, check, state.check.syntax_ok ? "valid" : "error found", save, code,
               per_line);
  return code;
}
