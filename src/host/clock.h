// The host's monotonic clock, for deadlines and the terminal host's time.
// Milliseconds from an arbitrary start; never goes back.
#pragma once

#include <cstdint>

// Milliseconds on the monotonic clock.
int64_t monotonic_ms();
