// Writing a whole buffer to a descriptor: a partial write goes on with the
// rest, so a write is complete or fails. An interrupted call is repeated,
// except that a caller may let a stop signal end it (file_service.h:
// stop_requested) so that the program ends promptly. Safe in a signal
// handler (it only calls write and reads the stop flag).
#pragma once

#include <cstddef>

// What a write interrupted by a signal does.
enum class OnInterrupt {
  Repeat,         // always goes on (the rescue, which runs during a stop)
  GiveWayToStop,  // goes on unless a stop signal has been noted
};

// Writes size bytes of data to fd. Returns 0, or the errno of the failure
// (EIO for a write that took nothing), which is also left in errno.
int write_fully(int fd, const char* data, size_t size, OnInterrupt on_interrupt);
