// A byte string shown for a report, its control and high bytes escaped as
// \xNN; shared by the tests and the fuzz targets.
#pragma once

#include <cstdio>
#include <string>

inline std::string shown_bytes(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    }
  }
  return out;
}
