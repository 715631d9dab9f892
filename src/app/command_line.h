// What the program does with its command line. Without arguments it is the
// editor; with them it answers --help and --version or checks files with
// --check, and ends. None of this touches the terminal's modes.
#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

// run_command_line's answer when there are no arguments: run the editor.
inline constexpr int RUN_THE_EDITOR = -1;
// Exit status of a command line that cannot be understood.
inline constexpr int USAGE_ERROR = 2;

// Acts on the arguments (argv[1] on) with standard output and error.
// Returns the exit status, or RUN_THE_EDITOR when there are none.
int run_command_line(int argc, char** argv);

// The same with the arguments (program name left out) and streams given.
int run_command_line(const std::vector<std::string_view>& arguments, std::ostream& out, std::ostream& err);
