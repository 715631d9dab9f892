// Comparing texts too large for a readable diff (files of megabytes): a
// mismatch names both sizes and the first offset where they differ, with a
// few bytes from there, so a failure costs no more than the comparison.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/shown_bytes.h"

// A few bytes from offset, escaped for the report.
inline std::string bytes_at(const std::string& text, size_t offset) {
  constexpr size_t SHOWN = 16;
  return shown_bytes(offset < text.size() ? text.substr(offset, SHOWN) : std::string());
}

inline ::testing::AssertionResult same_bytes(const std::string& got, const std::string& want) {
  const auto [got_at, want_at] = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  if (got_at == got.end() && want_at == want.end()) return ::testing::AssertionSuccess();
  const auto offset = static_cast<size_t>(got_at - got.begin());
  return ::testing::AssertionFailure() << got.size() << " bytes where " << want.size() << " were expected; first "
                                       << "difference at offset " << offset << ": \"" << bytes_at(got, offset)
                                       << "\" where \"" << bytes_at(want, offset) << "\" was expected";
}
