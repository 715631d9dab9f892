// Lines as plain strings of 76 characters, for comparing the list with what
// a property expects: the list's lines, the marked line of an empty file,
// and the lines a reload of a saved list gives.
#pragma once

#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/line_list.h"
#include "program_state.h"
#include "support/property.h"

using Lines = std::vector<std::string>;  // 76 characters each

inline std::string marked_line() {
  std::string line(LINE_WIDTH, ' ');
  line[0] = static_cast<char>(NEW_LINE_MARK);
  return line;
}

// Columns 3 to 9 read MESSAGE in any letter case.
inline bool reads_message(const std::string& line) {
  const std::string word = "MESSAGE";
  for (size_t i = 0; i < word.size(); ++i) {
    char c = line[2 + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return true;
}

// The lines as a reload of their saved form sees them: a blank line is an
// empty record, kept only right after a MESSAGE line.
inline Lines without_dropped_blanks(const Lines& lines) {
  const std::string blank(LINE_WIDTH, ' ');
  Lines kept;
  for (const std::string& line : lines) {
    if (line == blank && (kept.empty() || !reads_message(kept.back()))) continue;
    kept.push_back(line);
  }
  if (kept.empty()) kept.push_back(marked_line());
  return kept;
}

inline Lines list_lines(const ProgramState& state) {
  Lines lines;
  for (LineIndex line = 0; line < line_count(state.lines); ++line) {
    const LineChars chars = line_chars(state.lines, line);
    lines.emplace_back(reinterpret_cast<const char*>(chars.data()), LINE_WIDTH);
  }
  return lines;
}

inline std::string shown_lines(const Lines& lines) {
  std::string out = std::to_string(lines.size()) + " lines:";
  for (const std::string& line : lines) out += " [" + shown_bytes(line) + "]";
  return out;
}

inline std::string lines_differ(const Lines& got, const Lines& expected) {
  return "\n  got      " + shown_lines(got) + "\n  expected " + shown_lines(expected);
}
