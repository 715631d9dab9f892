// Building line lists for tests and reading them back: lists from texts or
// numbered lines, a line's text without trailing blanks, the nth line.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "editor/line_list.h"
#include "program_state.h"

// A line whose columns 1 onward hold text (at most 76 characters kept).
inline LineNode* make_line(ProgramState& state, const std::string& text) {
  LineNode* node = new_blank_line(state);
  std::copy_n(text.begin(), std::min<size_t>(text.size(), LINE_WIDTH), node->text);
  return node;
}

// Replaces the list by one line per text, in order.
inline void build_lines(ProgramState& state, const std::vector<std::string>& texts) {
  release_lines(state);
  for (const std::string& text : texts) append_after_tail(state.lines, make_line(state, text));
}

// Replaces the list by lines reading "1", "2", ... "count".
inline void build_numbered_lines(ProgramState& state, int count) {
  release_lines(state);
  for (int i = 1; i <= count; ++i) append_after_tail(state.lines, make_line(state, std::to_string(i)));
}

// The line's 76 characters without trailing blanks.
inline std::string line_text(const LineNode* node) {
  std::string text(reinterpret_cast<const char*>(node->text), LINE_WIDTH);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Every line's text from head to tail.
inline std::vector<std::string> list_texts(const ProgramState& state) {
  std::vector<std::string> texts;
  for (const LineNode* node = state.lines.head; node != nullptr; node = node->next) texts.push_back(line_text(node));
  return texts;
}

// The line `number` lines from head, head being 1; null past the tail.
inline LineNode* nth_line(const ProgramState& state, int number) {
  LineNode* node = state.lines.head;
  for (int i = 1; i < number && node != nullptr; ++i) node = node->next;
  return node;
}

// The position of node counted from head (head is 1); 0 when not in the list.
inline int line_number(const ProgramState& state, const LineNode* node) {
  int number = 1;
  for (const LineNode* line = state.lines.head; line != nullptr; line = line->next, ++number)
    if (line == node) return number;
  return 0;
}
