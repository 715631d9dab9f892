// The full write loop, written once for the file service, the printer sinks
// and the rescue.
#include "host/full_write.h"

#include <unistd.h>

#include <cerrno>

int write_fully(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return errno;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}
