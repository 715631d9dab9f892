// The host seam: the one thing below the console's cell model. A host shows
// the model on a real device, delivers keys, sounds tones and tells time.
// The terminal host speaks curses; the scripted host serves the tests.
#pragma once

#include <cstdint>

#include "console/console_state.h"

// A key as the host delivers it: 0..255 for a character key, or
// EXTENDED_KEY_BASE plus the PC scan code for a function, cursor or editing
// key (the console hands those out as 0 followed by the scan code).
inline constexpr int EXTENDED_KEY_BASE = 256;
constexpr int extended_key(int scan_code) { return EXTENDED_KEY_BASE + scan_code; }

// Why the host wants the program to stop at the next console operation.
enum class HostStop {
  None,
  Break,     // Ctrl-C at the keyboard or an interrupt signal: exit status 255
  HangUp,    // the terminal went away (SIGHUP, end of input, I/O error)
  Terminate  // SIGTERM
};

struct ConsoleHost {
  virtual ~ConsoleHost() = default;
  // Copies the cell model out to the device (only what changed since last time).
  virtual void show(const Screen& screen) = 0;
  // A key, if one is waiting; -1 otherwise. Never blocks for long: it may
  // sleep a few milliseconds when nothing is waiting, but returns at once
  // when a key arrives.
  virtual int poll_key() = 0;
  // Waits for a key without burning the processor; -1 when a stop became
  // pending meanwhile (the console then looks at pending_stop).
  virtual int wait_key() = 0;
  // Waits ms milliseconds without burning the processor.
  virtual void sleep_ms(int ms) = 0;
  // Milliseconds on a monotonic clock.
  virtual int64_t now_ms() = 0;
  // The speaker: hz > 0 sounds a tone, 0 silences it.
  virtual void tone(int hz) = 0;
  // The bell of character 7 and of the error buzz.
  virtual void bell() = 0;
  virtual bool num_lock_on() = 0;
  // Gives the device back as it was before the program started.
  virtual void restore() = 0;
  // A pending reason to stop, noticed by the host (signal, lost terminal).
  virtual HostStop pending_stop() = 0;
};
