// What the program does with its command line. Without a mode it is the
// editor, maybe told the colour answer and a file to open first; with one it
// answers --help and --version or checks files with --check, and ends. None
// of this touches the terminal.
#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

#include "app/program_flow.h"

// run_command_line's answer when the editor is to run.
inline constexpr int RUN_THE_EDITOR = -1;
// Exit status of a command line that cannot be understood or a PATH that
// cannot be used.
inline constexpr int USAGE_ERROR = 2;

// Acts on the arguments (argv[1] on) with standard output and error.
// Returns the exit status, or RUN_THE_EDITOR with start filled in.
int run_command_line(int argc, char** argv, StartRequest& start);

// The same with the arguments (program name left out) and streams given.
// A PATH's folder becomes the current directory before RUN_THE_EDITOR.
int run_command_line(const std::vector<std::string_view>& arguments, std::ostream& out, std::ostream& err,
                     StartRequest& start);
