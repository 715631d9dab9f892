// Writing a whole buffer to a descriptor: a partial write goes on with the
// rest and an interrupted call is repeated, so a write is complete or fails.
// Safe in a signal handler (it only calls write).
#pragma once

#include <cstddef>

// Writes size bytes of data to fd. Returns 0, or the errno of the failure
// (EIO for a write that took nothing), which is also left in errno.
int write_fully(int fd, const char* data, size_t size);
