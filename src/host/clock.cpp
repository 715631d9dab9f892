// The monotonic clock in milliseconds, read through clock_gettime.
#include "host/clock.h"

#include <ctime>

int64_t monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
