// The terminal host: the console's device on a real terminal. It copies the
// 80 x 25 cell model to the top-left of the terminal (only the cells that
// changed, through the screen painter), turns terminal keys into PC keys,
// sounds the speaker on a Linux virtual console, and notices Ctrl-C,
// signals, resizes and a terminal that went away; a stop signal gives the
// terminal back until the program is continued. Every wait sleeps in
// poll(); nothing spins.
#pragma once

#include <memory>

#include "console/host.h"

// Takes over the terminal on standard input and output (full screen, raw
// keys); nullptr when the terminal cannot be set up.
std::unique_ptr<ConsoleHost> make_terminal_host();

// The handler for SIGINT (Break), SIGHUP (HangUp) and SIGTERM (Terminate):
// records the first stop for the host to report and wakes its waits.
// Async-signal-safe; may be installed before the host exists.
void note_stop_signal(int signal_number);
