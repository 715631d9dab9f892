// How a fuzz target states a property: a failed one prints where and why
// and aborts, which libFuzzer reports as a crash and keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/shown_bytes.h"  // tests/support, shared with the tests

[[noreturn]] inline void property_failed(const char* file, int line, const char* condition, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, condition);
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
  std::abort();
}

// detail is evaluated only when the property fails.
#define FUZZ_REQUIRE(condition, detail)                                             \
  do {                                                                              \
    if (!(condition)) property_failed(__FILE__, __LINE__, #condition, (detail));    \
  } while (false)

