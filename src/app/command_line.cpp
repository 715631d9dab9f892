// The command line. The first argument picks what the program does: --help
// and --version stand alone; --check takes an optional --kind KIND (also
// --kind=KIND) and one or more files, with -- ending the options so a file
// name may begin with '-'. Anything else is answered by a one-line error and
// the usage on standard error, exit status 2.
#include "app/command_line.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/check_command.h"
#include "files/file_service.h"

namespace {

constexpr std::string_view PROGRAM_NAME = "ruduro";
constexpr std::string_view VERSION_TEXT = "ruduro 1.4.0";
constexpr std::string_view KIND_PREFIX = "--kind=";

constexpr std::string_view USAGE_TEXT =
    "Usage: ruduro\n"
    "       ruduro --check [--kind KIND] FILE...\n"
    "       ruduro --help\n"
    "       ruduro --version\n"
    "\n"
    "Without arguments ruduro edits MACRO (.MAM .MAG .MAQ .MAT .MAS), Import\n"
    "(.IMP) and Puzzle (.PZL) files of the current folder, in a terminal of at\n"
    "least 80 columns and 25 rows.\n"
    "\n"
    "  --check FILE...  check each FILE by the editor's rules and list every\n"
    "                   invalid line as FILE:LINE:COLUMN: reason\n"
    "  --kind KIND      with --check: macro, import or puzzle for every FILE;\n"
    "                   otherwise the extension tells, in any letter case\n"
    "  --help           show this help\n"
    "  --version        show the version\n"
    "\n"
    "Exit status of --check: 0 every file valid, 1 an invalid line found,\n"
    "2 a file not read or a wrong argument.\n";

int usage_error(std::ostream& err, const std::string& problem) {
  err << PROGRAM_NAME << ": " << problem << '\n' << USAGE_TEXT;
  return USAGE_ERROR;
}

int show(std::ostream& out, std::ostream& err, std::string_view text) {
  out << text;
  out.flush();
  if (out) return 0;
  err << PROGRAM_NAME << ": cannot write to standard output\n";
  return USAGE_ERROR;
}

// The arguments after --check, read into a request; empty with the problem
// set when they make no sense.
std::optional<CheckRequest> read_check_arguments(const std::vector<std::string_view>& arguments,
                                                 std::string& problem) {
  CheckRequest request;
  bool options_end = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_end || argument.size() < 2 || argument[0] != '-') {
      request.files.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    std::optional<std::string_view> word;
    if (argument == "--kind") {
      if (i + 1 == arguments.size()) {
        problem = "--kind needs a value: macro, import or puzzle";
        return std::nullopt;
      }
      word = arguments[++i];
    } else if (argument.starts_with(KIND_PREFIX)) {
      word = argument.substr(KIND_PREFIX.size());
    } else {
      problem = "unknown option '" + std::string(argument) + "'";
      return std::nullopt;
    }
    request.kind = kind_named(*word);
    if (!request.kind) {
      problem = "unknown kind '" + std::string(*word) + "' (macro, import or puzzle)";
      return std::nullopt;
    }
  }
  if (request.files.empty()) {
    problem = "--check needs at least one FILE";
    return std::nullopt;
  }
  return request;
}

int run_check(const std::vector<std::string_view>& arguments, std::ostream& out, std::ostream& err) {
  std::string problem;
  const std::optional<CheckRequest> request = read_check_arguments(arguments, problem);
  if (!request) return usage_error(err, problem);
  std::unique_ptr<FileService> files = make_posix_file_service();
  return check_files(*files, *request, out, err);
}

}  // namespace

int run_command_line(const std::vector<std::string_view>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) return RUN_THE_EDITOR;
  const std::string_view first = arguments.front();
  if (first == "--check") return run_check(arguments, out, err);
  const bool stands_alone = first == "--help" || first == "--version";
  if (stands_alone && arguments.size() > 1)
    return usage_error(err, "unexpected argument '" + std::string(arguments[1]) + "' after " + std::string(first));
  if (first == "--help") return show(out, err, USAGE_TEXT);
  if (first == "--version") return show(out, err, std::string(VERSION_TEXT) + "\n");
  return usage_error(err, "unknown argument '" + std::string(first) + "'");
}

int run_command_line(int argc, char** argv) {
  std::vector<std::string_view> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return run_command_line(arguments, std::cout, std::cerr);
}
