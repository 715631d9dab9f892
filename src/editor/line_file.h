// The edit file on disk: load_lines reads it into the line list by the
// reading rules, save_lines writes the list back keeping the previous
// version as the backup file. Names reach the file system without their
// trailing blanks.
#pragma once

#include <string>

#include "program_state.h"

// A packed line (its characters up to the last non-blank) as a saved record
// at out: the characters, then CR LF. Returns the bytes written, at most
// LINE_WIDTH + 2. chars offers BLOCK_READ_SLACK readable bytes, as a line of
// a block does, and out LINE_WIDTH + 2 writable ones.
size_t put_record(const unsigned char* chars, size_t length, char* out);

// Reads the file named file_name into a fresh list (at least one line) and
// clears restore_slot_full. A read failure ends the program with a run-time
// error report at load_lines.
void load_lines(ProgramState& state);

// Writes "Saving Changes...One moment please." on the status row and shows
// it, then the list to file_name with the backup rule (links kept). A
// backup name held by anything but a regular file fails the save with 5. Returns 0, or the result code of
// the step that failed; then the previous version is back under file_name
// and the list is untouched.
int save_lines(ProgramState& state);
