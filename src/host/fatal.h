// The one way out of the program other than its normal end. The exit handler
// (installed first thing at start-up) restores the terminal; the routines here
// run it once, report, and exit. None of them can be entered twice.
#pragma once

#include "host/result_codes.h"  // the codes fatal_error reports

// The exit handler and what it hands over to: a chain, newest first.
using ExitHandler = void (*)(void* context);
void install_exit_handler(ExitHandler handler, void* context);
// Runs the chain once (later calls do nothing).
void run_exit_handlers();

// Called on a hang-up or SIGTERM, and when memory ran out, before the exit
// handler runs, so that the text of an open file can be kept (the signal
// number is OUT_OF_MEMORY_CAUSE for memory). Returns a message for standard
// error, shown once the terminal is restored, or null. May be left unset.
using RescueHandler = const char* (*)(void* context, int signal_number);
inline constexpr int OUT_OF_MEMORY_CAUSE = 0;
void install_rescue_handler(RescueHandler handler, void* context);

// "Runtime error NNN at PLACE." on standard error after the terminal is
// restored; exit status NNN. Memory exhausted (203) keeps the open file's
// text first, and says where it went after the report.
[[noreturn]] void fatal_error(int code, const char* place);
// Ctrl-Break: the console has written "^C"; exit status 255.
[[noreturn]] void end_on_break();
// A terminal that went away or SIGTERM: rescue, restore, the rescue's
// message, exit 128 + signal.
[[noreturn]] void end_on_signal(int signal_number);
// The normal end: exit handler, then exit status 0.
[[noreturn]] void end_normally();
