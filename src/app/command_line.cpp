// The command line. A mode word first picks what the program does: --help,
// --version and --lsp stand alone; --check takes an optional --kind KIND (also
// --kind=KIND) and one or more files. Without a mode the arguments are for
// the editor: the options of EDITOR_OPTIONS in any order and at most one
// PATH, with -- ending the options so a PATH or a file may begin with '-'.
// A wrong argument is answered by a one-line error and the usage on
// standard error, a PATH that cannot be used by one line saying which part
// and why; both with exit status 2, before the terminal is touched.
#include "app/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/check_command.h"
#include "files/name_entry.h"
#include "host/file_service.h"
#include "host/printer_sink.h"
#include "host/program_identity.h"
#include "lsp/server.h"
#include "syntax/file_kinds.h"

namespace {

constexpr std::string_view KIND_PREFIX = "--kind=";
constexpr std::string_view OPTIONS_END = "--";

constexpr std::string_view USAGE_TEXT =
    "Usage: ruduro [--mono|--color] [PATH]\n"
    "       ruduro --check [--kind KIND] FILE...\n"
    "       ruduro --lsp\n"
    "       ruduro --help\n"
    "       ruduro --version\n"
    "\n"
    "ruduro edits MACRO (.MAM .MAG .MAQ .MAT .MAS), Import (.IMP) and Puzzle\n"
    "(.PZL) files in a terminal of at least 80 columns and 25 rows. Without\n"
    "PATH it starts in the current folder with the choice of the kind. PATH\n"
    "names a file to edit first, NAME.EXT: one to eight characters before the\n"
    "point (letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { ~) and the\n"
    "extension of a kind, in any letter case; ruduro works in the file's\n"
    "folder. A PATH that is a folder is where ruduro starts.\n"
    "\n"
    "  --mono, --color  answer the colour question: a monochrome or a colour\n"
    "                   monitor (the last one given counts)\n"
    "  --               the next argument is PATH, even one beginning with '-'\n"
    "  --check FILE...  check each FILE by the editor's rules and list every\n"
    "                   invalid line as FILE:LINE:COLUMN: reason\n"
    "  --kind KIND      with --check: macro, import or puzzle for every FILE;\n"
    "                   otherwise the extension tells, in any letter case\n"
    "  --lsp            serve the same rules to an editor as a language server\n"
    "                   (Language Server Protocol on standard input and output)\n"
    "  --help           show this help\n"
    "  --version        show the version\n"
    "\n"
    "Exit status: 2 for a wrong argument or a PATH that cannot be used. Of\n"
    "--check: 0 every file valid, 1 an invalid line found, 2 a file not read.\n";

using Arguments = std::vector<std::string_view>;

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

bool looks_like_option(std::string_view argument) { return argument.size() >= 2 && argument[0] == '-'; }

// ------------------------------------------------------------- modes ----

// The arguments after --check, read into a request; empty with the problem
// set when they make no sense.
std::optional<CheckRequest> read_check_arguments(const Arguments& arguments, std::string& problem) {
  CheckRequest request;
  bool options_end = false;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_end || !looks_like_option(argument)) {
      request.files.emplace_back(argument);
      continue;
    }
    if (argument == OPTIONS_END) {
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

int run_check(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  std::string problem;
  const std::optional<CheckRequest> request = read_check_arguments(arguments, problem);
  if (!request) return usage_error(err, problem);
  std::unique_ptr<FileService> files = make_posix_file_service();
  return check_files(*files, *request, out, err);
}

// A mode that takes no further argument.
int stand_alone(const Arguments& arguments, std::ostream& err) {
  if (arguments.size() == 1) return 0;
  return usage_error(err, "unexpected argument '" + std::string(arguments[1]) + "' after " +
                              std::string(arguments[0]));
}

int run_help(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  if (const int status = stand_alone(arguments, err)) return status;
  return show(out, err, USAGE_TEXT);
}

int run_version(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  if (const int status = stand_alone(arguments, err)) return status;
  return show(out, err, std::string(PROGRAM_NAME) + " " + std::string(PROGRAM_VERSION) + '\n');
}

int run_lsp(const Arguments& arguments, std::ostream& /*out*/, std::ostream& err) {
  if (const int status = stand_alone(arguments, err)) return status;
  return run_language_server(*make_standard_channel(), err);
}

// A mode: the first argument, and what runs the whole command line then.
struct Mode {
  std::string_view word;
  int (*run)(const Arguments& arguments, std::ostream& out, std::ostream& err);
};

constexpr std::array<Mode, 4> MODES{{
    {"--check", run_check},
    {"--help", run_help},
    {"--version", run_version},
    {"--lsp", run_lsp},
}};

const Mode* find_mode(std::string_view word) {
  for (const Mode& mode : MODES)
    if (mode.word == word) return &mode;
  return nullptr;
}

// ---------------------------------------------------- editor arguments ----

// An option of the editor and what it sets in the start request.
struct EditorOption {
  std::string_view word;
  void (*apply)(StartRequest& start);
};

constexpr std::array<EditorOption, 2> EDITOR_OPTIONS{{
    {"--mono", [](StartRequest& start) { start.colour_monitor = false; }},
    {"--color", [](StartRequest& start) { start.colour_monitor = true; }},
}};

const EditorOption* find_editor_option(std::string_view word) {
  for (const EditorOption& option : EDITOR_OPTIONS)
    if (option.word == word) return &option;
  return nullptr;
}

std::string option_problem(std::string_view argument) {
  if (find_mode(argument) != nullptr) return std::string(argument) + " must be the first argument";
  return "unknown option '" + std::string(argument) + "'";
}

// A PATH split into the folder to enter (empty: stay) and the file's name
// (empty: none, the PATH is a folder).
struct PathParts {
  std::string folder;
  std::string name;
};

bool is_folder(std::string_view path) {
  struct stat info {};
  return stat(std::string(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

PathParts split_path(std::string_view path) {
  if (is_folder(path)) return {std::string(path), ""};
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {"", std::string(path)};
  return {std::string(path.substr(0, slash == 0 ? 1 : slash)), std::string(path.substr(slash + 1))};
}

// The extensions of every kind, for messages.
std::string known_extensions() {
  std::string text;
  for (const LevelEntry& level : MACRO_LEVELS) text += std::string(level.extension) + " ";
  for (const KindEntry& entry : FILE_KINDS)
    if (!entry.extension.empty()) text += std::string(entry.extension) + " ";
  text.pop_back();
  return text;
}

// A character of a message: printable ones quoted, others by their code.
std::string shown_character(unsigned char c) {
  if (c == ' ') return "a blank";
  if (c > ' ' && c < 127) return std::string("'") + static_cast<char>(c) + "'";
  char code[16];
  std::snprintf(code, sizeof code, "the byte 0x%02X", c);
  return code;
}

// Why the part of the name before the point breaks the name entry's rules;
// empty when it keeps them.
std::string stem_problem(std::string_view stem) {
  if (stem.empty()) return "no name before the extension";
  const std::string quoted = "name '" + std::string(stem) + "'";
  if (stem.size() > static_cast<size_t>(MAX_NAME_CHARS))
    return quoted + " is longer than " + std::to_string(MAX_NAME_CHARS) + " characters";
  for (char c : stem) {
    const auto byte = static_cast<unsigned char>(c);
    if (!name_character(upper_case(byte))) return quoted + " holds " + shown_character(byte) + ", not a name character";
  }
  return "";
}

// Why a file's name cannot be edited; empty when it can.
std::string name_problem(std::string_view name) {
  const size_t point = name.rfind('.');
  if (point == std::string_view::npos)
    return "no such folder, and no extension of a kind (" + known_extensions() + ")";
  const std::string_view extension = name.substr(point);
  if (!kind_of_extension(extension))
    return "extension '" + std::string(extension) + "' is of no kind (" + known_extensions() + ")";
  return stem_problem(name.substr(0, point));
}

std::string folder_problem(const std::string& folder, int error) {
  if (error == ENOENT) return "folder '" + folder + "' does not exist";
  if (error == ENOTDIR) return "'" + folder + "' is not a folder";
  return "folder '" + folder + "' cannot be entered: " + std::strerror(error);
}

int refuse(std::ostream& err, std::string_view path, const std::string& problem) {
  err << PROGRAM_NAME << ": " << path << ": " << problem << '\n';
  return USAGE_ERROR;
}

// Checks PATH, enters its folder and names its file in start.
int settle_path(std::string_view path, std::ostream& err, StartRequest& start) {
  if (path.empty()) return refuse(err, path, "an empty PATH names no file");
  const PathParts parts = split_path(path);
  if (!parts.name.empty()) {
    const std::string problem = name_problem(parts.name);
    if (!problem.empty()) return refuse(err, path, problem);
  }
  anchor_printer_path();
  if (!parts.folder.empty() && chdir(parts.folder.c_str()) != 0) return refuse(err, path, folder_problem(parts.folder, errno));
  start.file_name = parts.name;
  return RUN_THE_EDITOR;
}

int read_editor_arguments(const Arguments& arguments, std::ostream& err, StartRequest& start) {
  std::optional<std::string_view> path;
  bool options_end = false;
  for (const std::string_view argument : arguments) {
    if (!options_end && looks_like_option(argument)) {
      if (argument == OPTIONS_END) {
        options_end = true;
        continue;
      }
      const EditorOption* option = find_editor_option(argument);
      if (option == nullptr) return usage_error(err, option_problem(argument));
      option->apply(start);
      continue;
    }
    if (path)
      return usage_error(err, "more than one PATH: '" + std::string(*path) + "' and '" + std::string(argument) + "'");
    path = argument;
  }
  if (!path) return RUN_THE_EDITOR;
  return settle_path(*path, err, start);
}

}  // namespace

int run_command_line(const Arguments& arguments, std::ostream& out, std::ostream& err, StartRequest& start) {
  if (!arguments.empty())
    if (const Mode* mode = find_mode(arguments.front())) return mode->run(arguments, out, err);
  return read_editor_arguments(arguments, err, start);
}

int run_command_line(int argc, char** argv, StartRequest& start) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return run_command_line(arguments, std::cout, std::cerr, start);
}
