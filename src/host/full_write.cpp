// The full write loop, written once for the file service, the printer sinks
// and the rescue.
#include "host/full_write.h"

#include <unistd.h>

#include <cerrno>

#include "host/file_service.h"

namespace {

bool write_again(int error_number, OnInterrupt on_interrupt) {
  switch (on_interrupt) {
    case OnInterrupt::Repeat:
      return error_number == EINTR;
    case OnInterrupt::GiveWayToStop:
      return retry_after(error_number);
  }
  return false;
}

}  // namespace

int write_fully(int fd, const char* data, size_t size, OnInterrupt on_interrupt) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && write_again(errno, on_interrupt)) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return errno;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}
