// Resident memory of the benchmark's own process, for per-line figures.
#pragma once

#include <cstdio>

// Resident anonymous memory in bytes: the heap, not the program's code.
inline double resident_anonymous_bytes() {
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long kilobytes = 0;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::sscanf(line, "RssAnon: %ld kB", &kilobytes) == 1) break;
  std::fclose(status);
  return static_cast<double>(kilobytes) * 1024.0;
}
