// One fatal path. Every way out runs the exit handler chain exactly once, so
// the terminal is given back before anything is reported.
#include "host/fatal.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

struct HandlerEntry {
  ExitHandler handler;
  void* context;
};

constexpr int MAX_EXIT_HANDLERS = 8;

// The way out is taken from exit(), std::terminate and layers that hold no
// state of their own, so what it needs lives here, at file scope.
// NOLINTBEGIN(cppcoreguidelines-avoid-non-const-global-variables)
HandlerEntry exit_handlers[MAX_EXIT_HANDLERS];
int exit_handler_count = 0;
std::atomic<bool> exit_handlers_ran{false};

RescueHandler rescue_handler = nullptr;
void* rescue_context = nullptr;

std::atomic<bool> ending{false};
// NOLINTEND(cppcoreguidelines-avoid-non-const-global-variables)

// A second entry (a failure inside the exit handler, say) leaves at once.
void enter_once(int status) {
  if (ending.exchange(true)) _exit(status);
}

const char* rescue(int cause) { return rescue_handler != nullptr ? rescue_handler(rescue_context, cause) : nullptr; }

// Only once the terminal is back can the user see it.
void tell(const char* message) {
  if (message != nullptr) std::fputs(message, stderr);
  std::fflush(stderr);
}

}  // namespace

void install_exit_handler(ExitHandler handler, void* context) {
  if (exit_handler_count == MAX_EXIT_HANDLERS) return;
  exit_handlers[exit_handler_count++] = HandlerEntry{handler, context};
}

void run_exit_handlers() {
  if (exit_handlers_ran.exchange(true)) return;
  for (int i = exit_handler_count - 1; i >= 0; --i) exit_handlers[i].handler(exit_handlers[i].context);
}

void install_rescue_handler(RescueHandler handler, void* context) {
  rescue_handler = handler;
  rescue_context = context;
}

void fatal_error(int code, const char* place) {
  enter_once(code);
  // The edits are kept before anything else can fail; the rescue itself
  // allocates nothing.
  const char* message = code == ERR_OUT_OF_MEMORY ? rescue(OUT_OF_MEMORY_CAUSE) : nullptr;
  run_exit_handlers();
  std::fprintf(stderr, "Runtime error %03d at %s.\n", code, place);
  tell(message);
  std::exit(code);
}

void end_on_break() {
  enter_once(255);
  run_exit_handlers();
  std::exit(255);
}

void end_on_signal(int signal_number) {
  enter_once(128 + signal_number);
  const char* message = rescue(signal_number);
  run_exit_handlers();
  tell(message);
  std::exit(128 + signal_number);
}

void end_normally() {
  enter_once(0);
  run_exit_handlers();
  std::exit(0);
}
