// Keeping the text of the open file when the program is stopped from outside:
// a hang-up, a terminal that went away, or SIGTERM; also when memory runs
// out, which would otherwise end the program without it. A file is open
// from its load or creation until its list is released at the end of the
// edit cycle, that is exactly while the line list has a head. Its text goes, in the edit
// file's own form (each line without trailing blanks, then CR LF), to a new
// file NAME.save beside the edit file, or NAME.save.1, NAME.save.2 and so on
// when that name is taken; an existing file is never overwritten.
#pragma once

#include "program_state.h"

// Makes a stop from outside (or memory exhausted) keep the text of state's open file first; the
// message saying where it went is shown once the terminal is back.
void install_rescue(ProgramState& state);

// Writes the open file's text to a new NAME.save (NAME from listing_name),
// flushed to disk. Returns the message for standard error: where the text
// went, or that it could not be kept and why. Null when no file is open.
// Uses no console and only plain system calls, and never ends the program.
const char* rescue_open_file(const ProgramState& state, int signal_number);
