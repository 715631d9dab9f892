// The program entry: reads the command line (which may enter the folder of
// a file to edit first), makes sure it runs on a terminal, sets up the
// console and the host services, and runs the program.
// The terminal is given back on every way out through the exit handler,
// which is installed before anything else happens.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>

#include "app/program_flow.h"
#include "app/command_line.h"
#include "app/rescue.h"
#include "console/console.h"
#include "host/fatal.h"
#include "console/terminal_host.h"
#include "host/directory_service.h"
#include "host/file_service.h"
#include "host/printer_sink.h"
#include "program_state.h"

namespace {

constexpr const char* PROGRAM_NAME = "ruduro";

// Everything the run owns. It lives in main's frame, which stays valid while
// the exit handlers run (exit does not unwind it).
struct Run {
  ProgramState state;
  std::unique_ptr<ConsoleHost> host;
  std::unique_ptr<FileService> files;
  std::unique_ptr<DirectoryService> directory;
  std::unique_ptr<PrinterSink> printer;
};

// Gives back the start-up text mode; restoring the console restores the
// terminal through its host.
void exit_handler(void* context) {
  Run& run = *static_cast<Run*>(context);
  restore_start_mode(run.state.console);
}

// An exception nobody caught: out of memory is the run-time error 203, any
// other ends the program after the terminal is back.
void on_terminate() {
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
      fatal_error(ERR_OUT_OF_MEMORY, "memory allocation");
    } catch (...) {
    }
  }
  run_exit_handlers();
  std::fputs("ruduro: internal error\n", stderr);
  std::abort();
}

bool on_a_terminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

// The console ends the program on a stop; the host services stop waiting.
extern "C" void on_stop_signal(int signal_number) {
  note_stop_requested();
  note_stop_signal(signal_number);
}

// SIGINT, SIGHUP and SIGTERM become stops the console acts on at its next
// operation. They interrupt a system call that waits instead of letting it
// go on (no SA_RESTART), so that no wait holds the end up. A printer pipe
// that closes must not kill the program.
void install_signal_handlers() {
  struct sigaction stop_action {};
  stop_action.sa_handler = on_stop_signal;
  stop_action.sa_flags = 0;
  sigemptyset(&stop_action.sa_mask);
  for (int sig : {SIGINT, SIGHUP, SIGTERM}) sigaddset(&stop_action.sa_mask, sig);
  for (int sig : {SIGINT, SIGHUP, SIGTERM}) sigaction(sig, &stop_action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  StartRequest start;
  if (const int status = run_command_line(argc, argv, start); status != RUN_THE_EDITOR) return status;
  if (!on_a_terminal()) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal\n", PROGRAM_NAME);
    return 1;
  }

  Run run;
  install_exit_handler(exit_handler, &run);
  // A hang-up or SIGTERM while a file is open keeps its text first.
  install_rescue(run.state);
  // A plain exit() from anywhere still gives the terminal back.
  std::atexit(+[] { run_exit_handlers(); });
  std::set_terminate(on_terminate);
  // Before the terminal is taken over, so that curses does not put its own
  // handlers in place of these.
  install_signal_handlers();

  run.host = make_terminal_host();
  if (run.host == nullptr) {
    std::fprintf(stderr, "%s: cannot set up the terminal (is TERM right?)\n", PROGRAM_NAME);
    return 1;
  }
  attach_host(run.state.console, run.host.get());

  run.files = make_posix_file_service();
  run.directory = make_posix_directory_service();
  run.printer = make_printer_sink();
  run.state.services = HostServices{run.files.get(), run.directory.get(), run.printer.get()};
  run.state.console.start_attr = 7;

  run_program(run.state, start);
  end_normally();
}
