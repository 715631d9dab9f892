// Building line lists for tests and reading them back: lists from texts or
// numbered lines, a line's text without trailing blanks, the nth line.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "editor/line_list.h"
#include "program_state.h"

// The columns of a line whose columns 1 onward hold text (at most 76
// characters kept), blanks after it.
inline LineChars chars_of(const std::string& text) {
  LineChars chars;
  chars.fill(' ');
  std::copy_n(text.begin(), std::min<size_t>(text.size(), LINE_WIDTH), chars.begin());
  return chars;
}

// Replaces the list by one line per text, in order.
inline void build_lines(ProgramState& state, const std::vector<std::string>& texts) {
  release_lines(state);
  for (const std::string& text : texts) insert_line_at(state.lines, line_count(state.lines), chars_of(text));
}

// Replaces the list by lines reading "1", "2", ... "count".
inline void build_numbered_lines(ProgramState& state, int count) {
  release_lines(state);
  for (int i = 1; i <= count; ++i) insert_line_at(state.lines, line_count(state.lines), chars_of(std::to_string(i)));
}

// The line's 76 characters.
inline std::string full_text(const ProgramState& state, LineIndex line) {
  const LineChars chars = line_chars(state.lines, line);
  return {reinterpret_cast<const char*>(chars.data()), LINE_WIDTH};
}

// The line's 76 characters without trailing blanks.
inline std::string line_text(const ProgramState& state, LineIndex line) {
  std::string text = full_text(state, line);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Every line's text from head to tail.
inline std::vector<std::string> list_texts(const ProgramState& state) {
  std::vector<std::string> texts;
  for (LineIndex line = 0; line < line_count(state.lines); ++line) texts.push_back(line_text(state, line));
  return texts;
}

// The line `number` lines from head, head being 1.
inline LineIndex nth_line(const ProgramState& /*state*/, int number) { return static_cast<LineIndex>(number - 1); }

// The position of the line counted from head (head is 1).
inline int line_number(const ProgramState& /*state*/, LineIndex line) { return static_cast<int>(line) + 1; }
