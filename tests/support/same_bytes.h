// Comparing texts too large for a readable diff (files of megabytes): a
// mismatch names both sizes and the first offset where they differ, with a
// few bytes from there, so a failure costs no more than the comparison.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

// A few bytes from offset, printable ones as they are and others in hex.
inline std::string bytes_at(const std::string& text, size_t offset) {
  constexpr size_t SHOWN = 16;
  std::string out;
  for (size_t i = offset; i < text.size() && i < offset + SHOWN; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

inline ::testing::AssertionResult same_bytes(const std::string& got, const std::string& want) {
  const auto [got_at, want_at] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  if (got_at == got.end() && want_at == want.end()) return ::testing::AssertionSuccess();
  const auto offset = static_cast<size_t>(got_at - got.begin());
  return ::testing::AssertionFailure() << got.size() << " bytes where " << want.size() << " were expected; first "
                                       << "difference at offset " << offset << ": \"" << bytes_at(got, offset)
                                       << "\" where \"" << bytes_at(want, offset) << "\" was expected";
}
