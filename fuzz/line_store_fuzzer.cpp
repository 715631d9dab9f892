// Differential fuzzing of the line list: the same random operations go to the
// packed store and to a plain vector of 76-character strings, and after each
// one the two must hold the same lines.
//
// Input: operations of five bytes each, [op][place low][place high][length]
// [fill]. A line's text is `length` % 77 characters counting up from `fill`,
// blanks included now and then, so lines end in blanks and pack shorter.
//   op % 8 = 0  insert the line at place % (count + 1)
//            1  remove the line at place % count (only with two lines or more)
//            2  write the line over line place % count
//            3  read line place % count and the character of column fill % 76 + 1
//            4  insert the new-line mark line at place % (count + 1)
//            5  append the line as loading does, from length characters
//            6  insert 64 copies of the line at place % (count + 1), so blocks
//               fill and split
//            7  remove up to 64 lines from place % count
// The list is capped at MOST_LINES so each run stays quick; the text's
// lengths make a few hundred lines enough to split blocks.
//
// Properties after every operation: line_list_consistent; the same count;
// every line read through read_line and visited packed equals the model's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/line_list.h"
#include "program_state.h"
#include "support/property.h"

namespace {

constexpr size_t MOST_LINES = 800;
constexpr size_t OP_BYTES = 5;
constexpr size_t BULK = 64;

using Model = std::vector<std::string>;  // 76 characters each

LineChars text_of(uint8_t length, uint8_t fill) {
  LineChars chars;
  chars.fill(' ');
  const size_t n = length % (LINE_WIDTH + 1);
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(fill + i);
    // Every seventh of a fill's characters is a blank, so lines end in blanks too.
    chars[i] = (fill % 7 == i % 7) ? ' ' : c;
  }
  return chars;
}

std::string as_string(const LineChars& chars) { return {reinterpret_cast<const char*>(chars.data()), chars.size()}; }

void require_same(const ProgramState& state, const Model& model, size_t op) {
  const std::string where = "after operation " + std::to_string(op);
  FUZZ_REQUIRE(line_list_consistent(state.lines), where);
  FUZZ_REQUIRE(line_count(state.lines) == model.size(), where + ": " + std::to_string(line_count(state.lines)) +
                                                            " lines, the model has " + std::to_string(model.size()));
  for (size_t i = 0; i < model.size(); ++i) {
    const LineChars got = line_chars(state.lines, i);
    FUZZ_REQUIRE(std::memcmp(got.data(), model[i].data(), LINE_WIDTH) == 0,
                 where + ", line " + std::to_string(i) + ": [" + shown_bytes(as_string(got)) + "] not [" +
                     shown_bytes(model[i]) + "]");
  }
  size_t index = 0;
  visit_packed_lines(state.lines, [&](const unsigned char* chars, size_t length) {
    const std::string& want = model[index];
    const size_t want_length = want.find_last_not_of(' ') + 1;  // npos + 1 is 0: a blank line
    FUZZ_REQUIRE(length == want_length && std::memcmp(chars, want.data(), length) == 0,
                 where + ", packed line " + std::to_string(index) + ": [" +
                     shown_bytes(std::string(reinterpret_cast<const char*>(chars), length)) + "]");
    ++index;
    return true;
  });
  FUZZ_REQUIRE(index == model.size(), where + ": the visit saw " + std::to_string(index) + " lines");
}

// Applies one operation to both; the state keeps at least one line.
void apply(ProgramState& state, Model& model, const uint8_t* op) {
  const size_t place = op[1] | (static_cast<size_t>(op[2]) << 8);
  const LineChars chars = text_of(op[3], op[4]);
  const size_t count = model.size();
  const bool room = count < MOST_LINES;
  switch (op[0] % 8) {
    case 0:
      if (!room) return;
      insert_line_at(state.lines, place % (count + 1), chars);
      model.insert(model.begin() + static_cast<long>(place % (count + 1)), as_string(chars));
      return;
    case 1:
      if (count < 2) return;
      remove_line(state.lines, place % count);
      model.erase(model.begin() + static_cast<long>(place % count));
      return;
    case 2:
      write_line(state.lines, place % count, chars);
      model[place % count] = as_string(chars);
      return;
    case 3: {
      const int col = op[4] % LINE_WIDTH + 1;
      const std::string& want = model[place % count];
      FUZZ_REQUIRE(char_at(state.lines, place % count, col) == static_cast<unsigned char>(want[col - 1]),
                   "char_at of line " + std::to_string(place % count) + " column " + std::to_string(col));
      return;
    }
    case 4:
      if (!room) return;
      insert_marked_line(state.lines, place % (count + 1));
      model.insert(model.begin() + static_cast<long>(place % (count + 1)), as_string(marked_line_chars()));
      return;
    case 5: {
      if (!room) return;
      const size_t length = op[3] % (LINE_WIDTH + 1);
      append_packed_line(state.lines, chars.data(), length);
      LineChars kept;
      kept.fill(' ');
      std::copy(chars.begin(), chars.begin() + static_cast<long>(length), kept.begin());
      model.push_back(as_string(kept));
      return;
    }
    case 6:
      for (size_t i = 0; i < BULK && model.size() < MOST_LINES; ++i) {
        insert_line_at(state.lines, place % (count + 1), chars);
        model.insert(model.begin() + static_cast<long>(place % (count + 1)), as_string(chars));
      }
      return;
    default:
      for (size_t i = 0; i < BULK && model.size() >= 2 && place % count < model.size(); ++i) {
        remove_line(state.lines, place % count);
        model.erase(model.begin() + static_cast<long>(place % count));
      }
      return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ProgramState state;
  Model model;
  insert_marked_line(state.lines, 0);
  model.push_back(as_string(marked_line_chars()));
  for (size_t at = 0, op = 1; at + OP_BYTES <= size; at += OP_BYTES, ++op) {
    apply(state, model, data + at);
    require_same(state, model, op);
  }
  release_lines(state);
  FUZZ_REQUIRE(line_count(state.lines) == 0 && state.lines.blocks.empty(), "the list is released whole");
  return 0;
}
