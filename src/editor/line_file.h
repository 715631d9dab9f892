// The edit file on disk: load_lines reads it into the line list by the
// reading rules, save_lines writes the list back keeping the previous
// version as the backup file. Names reach the file system without their
// trailing blanks.
#pragma once

#include <string>

#include "program_state.h"

// The name as the file system sees it: trailing blanks dropped.
std::string host_file_name(const std::string& name);

// Opens and closes the named file for reading; true when both succeed.
// A directory never passes. Never ends the program.
bool file_exists(ProgramState& state, const std::string& name);

// Reads the file named file_name into a fresh list (at least one line) and
// clears restore_slot_full. A read failure ends the program with a run-time
// error report at load_lines.
void load_lines(ProgramState& state);

// Writes "Saving Changes...One moment please." on the status row, then the
// list to file_name with the backup rule. Returns 0, or the result code of
// the step that failed; then the previous version is back under file_name
// and the list is untouched.
int save_lines(ProgramState& state);
