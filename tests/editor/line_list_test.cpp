// The line list primitives over packed blocks, the consistency checker, and
// release at the end of an edit cycle.
#include "editor/line_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/line_building.h"

namespace {

// Each row starts from the list A B C and applies one primitive.
struct EditCase {
  const char* name;
  void (*apply)(ProgramState& state);
  std::vector<std::string> expected;
};

const EditCase edit_cases[] = {
    {"insert at head", [](ProgramState& s) { insert_line_at(s.lines, 0, chars_of("N")); }, {"N", "A", "B", "C"}},
    {"insert in the middle", [](ProgramState& s) { insert_line_at(s.lines, 1, chars_of("N")); }, {"A", "N", "B", "C"}},
    {"insert above tail", [](ProgramState& s) { insert_line_at(s.lines, 2, chars_of("N")); }, {"A", "B", "N", "C"}},
    {"insert after tail", [](ProgramState& s) { insert_line_at(s.lines, 3, chars_of("N")); }, {"A", "B", "C", "N"}},
    {"insert a marked line", [](ProgramState& s) { insert_marked_line(s.lines, 1); }, {"A", "\x10", "B", "C"}},
    {"remove head", [](ProgramState& s) { remove_line(s.lines, 0); }, {"B", "C"}},
    {"remove middle", [](ProgramState& s) { remove_line(s.lines, 1); }, {"A", "C"}},
    {"remove tail", [](ProgramState& s) { remove_line(s.lines, 2); }, {"A", "B"}},
    {"write longer", [](ProgramState& s) { write_line(s.lines, 1, chars_of("B is longer now")); },
     {"A", "B is longer now", "C"}},
    {"write shorter", [](ProgramState& s) { write_line(s.lines, 0, chars_of("")); }, {"", "B", "C"}},
    {"write full width", [](ProgramState& s) { write_line(s.lines, 2, chars_of(std::string(LINE_WIDTH, 'x'))); },
     {"A", "B", std::string(LINE_WIDTH, 'x')}},
    {"append packed, blanks dropped", [](ProgramState& s) {
       const LineChars text = chars_of("D  x");
       append_packed_line(s.lines, text.data(), 3);
     }, {"A", "B", "C", "D"}},
    {"remove then insert", [](ProgramState& s) {
       remove_line(s.lines, 1);
       insert_line_at(s.lines, 0, chars_of("N"));
     }, {"N", "A", "C"}},
};

TEST(LinePrimitives, EachKeepsTheListConsistent) {
  for (const EditCase& c : edit_cases) {
    SCOPED_TRACE(c.name);
    ProgramState state;
    build_lines(state, {"A", "B", "C"});
    c.apply(state);
    EXPECT_EQ(list_texts(state), c.expected);
    EXPECT_TRUE(line_list_consistent(state.lines));
    EXPECT_EQ(line_count(state.lines), c.expected.size());
  }
}

TEST(LinePrimitives, ReadGivesEveryColumnBlankFilled) {
  ProgramState state;
  std::string text = "ab";
  text += static_cast<char>(0);  // any byte is a character, even a zero
  text += "  c";
  build_lines(state, {text, ""});
  std::string want = text;
  want.resize(LINE_WIDTH, ' ');
  EXPECT_EQ(full_text(state, 0), want);
  EXPECT_EQ(full_text(state, 1), std::string(LINE_WIDTH, ' '));
  EXPECT_EQ(char_at(state.lines, 0, 3), 0);
  EXPECT_EQ(char_at(state.lines, 0, 6), 'c');
  EXPECT_EQ(char_at(state.lines, 0, 7), ' ') << "past the packed characters";
  EXPECT_EQ(char_at(state.lines, 0, LINE_WIDTH), ' ');
}

// A reference list edited beside the store at every place of a long list,
// so that lines cross block boundaries and blocks split and empty.
TEST(LinePrimitives, LongEditsMatchAPlainList) {
  ProgramState state;
  std::vector<std::string> model;
  for (int i = 0; i < 3000; ++i) model.push_back("line " + std::to_string(i));
  build_lines(state, model);
  // Grow every third line to full width: blocks overflow and split.
  for (size_t i = 0; i < model.size(); i += 3) {
    model[i] = std::string(LINE_WIDTH - 1, static_cast<char>('a' + i % 26)) + "z";
    write_line(state.lines, i, chars_of(model[i]));
  }
  ASSERT_TRUE(line_list_consistent(state.lines));
  const size_t blocks_after_growth = state.lines.blocks.size();
  // Insert and remove from far apart places, so the spot moves both ways.
  for (int step = 0; step < 2000; ++step) {
    const size_t at = (static_cast<size_t>(step) * 7919) % model.size();
    if (step % 2 == 0) {
      model.insert(model.begin() + static_cast<long>(at), "new " + std::to_string(step));
      insert_line_at(state.lines, at, chars_of(model[at]));
    } else {
      model.erase(model.begin() + static_cast<long>(at));
      remove_line(state.lines, at);
    }
  }
  ASSERT_TRUE(line_list_consistent(state.lines));
  EXPECT_EQ(list_texts(state), model);
  // Remove all but one from the front: every block empties and goes.
  while (model.size() > 1) {
    model.erase(model.begin());
    remove_line(state.lines, 0);
  }
  EXPECT_TRUE(line_list_consistent(state.lines));
  EXPECT_EQ(list_texts(state), model);
  EXPECT_EQ(state.lines.blocks.size(), 1u);
  EXPECT_GT(blocks_after_growth, 3u) << "full-width lines made more blocks";
}

TEST(LinePrimitives, VisitGivesPackedLinesAndStopsWhenAsked) {
  ProgramState state;
  build_lines(state, {"one  ", "", "three"});
  std::vector<std::string> seen;
  EXPECT_TRUE(visit_packed_lines(state.lines, [&seen](const unsigned char* chars, size_t length) {
    seen.emplace_back(reinterpret_cast<const char*>(chars), length);
    return true;
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "", "three"}));
  int calls = 0;
  EXPECT_FALSE(visit_packed_lines(state.lines, [&calls](const unsigned char*, size_t) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
}

// Faults the checker must see, each made on a list of 1000 lines.
struct FaultCase {
  const char* name;
  void (*break_it)(ProgramState& state);
};

const FaultCase fault_cases[] = {
    {"count too high", [](ProgramState& s) { ++s.lines.count; }},
    {"block line count wrong", [](ProgramState& s) { ++s.lines.blocks[1].lines; }},
    {"length byte past the used bytes", [](ProgramState& s) { s.lines.blocks[0].bytes[0] = 200; }},
    {"length past the line width", [](ProgramState& s) {
       LineBlock& b = s.lines.blocks.back();
       b.bytes[0] = LINE_WIDTH + 1;
       b.used = LINE_WIDTH + 2;
       b.lines = 1;
       s.lines.count = 0;
       for (const LineBlock& each : s.lines.blocks) s.lines.count += each.lines;
     }},
    {"trailing blank packed", [](ProgramState& s) { s.lines.blocks[0].bytes[1] = ' '; }},
    {"used beyond capacity", [](ProgramState& s) { s.lines.blocks[0].used = s.lines.blocks[0].capacity + 1; }},
    {"empty block", [](ProgramState& s) {
       s.lines.blocks.emplace_back();
       s.lines.blocks.back().bytes.reset(new unsigned char[8]);
       s.lines.blocks.back().capacity = 8;
     }},
    {"spot off a line boundary", [](ProgramState& s) {
       s.lines.spot = LineSpot{0, 0, 1, 1};
     }},
    {"spot in the wrong block", [](ProgramState& s) { s.lines.spot = LineSpot{1, 0, 0, 0}; }},
};

TEST(LineListConsistent, SeesEveryBrokenInvariant) {
  for (const FaultCase& c : fault_cases) {
    SCOPED_TRACE(c.name);
    ProgramState state;
    // Lines of one character: line 0 is "1", so its length byte is 1.
    build_numbered_lines(state, 9);
    for (int i = 10; i <= 1000; ++i) insert_line_at(state.lines, line_count(state.lines), chars_of("line"));
    ASSERT_GE(state.lines.blocks.size(), 2u);
    ASSERT_TRUE(line_list_consistent(state.lines));
    c.break_it(state);
    EXPECT_FALSE(line_list_consistent(state.lines));
  }
}

TEST(LineListConsistent, EmptyListIsConsistent) {
  ProgramState state;
  EXPECT_TRUE(line_list_consistent(state.lines));
  EXPECT_EQ(line_count(state.lines), 0u);
}

TEST(LineBlocks, LongListCostsItsCharactersAndLittleMore) {
  constexpr int count = 300000;
  ProgramState state;
  build_numbered_lines(state, count);
  EXPECT_EQ(line_count(state.lines), size_t{count});
  EXPECT_TRUE(line_list_consistent(state.lines));
  int mismatches = 0;
  for (int i = 0; i < count; ++i)
    if (line_text(state, static_cast<LineIndex>(i)) != std::to_string(i + 1)) ++mismatches;
  EXPECT_EQ(mismatches, 0);
  // A length byte and the digits of each line; blocks are filled nearly full.
  size_t packed = 0;
  size_t allocated = 0;
  for (int i = 1; i <= count; ++i) packed += 1 + std::to_string(i).size();
  for (const LineBlock& block : state.lines.blocks) allocated += block.capacity;
  EXPECT_LT(static_cast<double>(allocated), 1.05 * static_cast<double>(packed));
}

// Every line edited to its full width, in the order that splits blocks
// most (each write grows the block in front of the ones already grown):
// the blocks' room stays within the 96 bytes a line of a node list cost.
TEST(LineBlocks, EveryLineAtFullWidthStaysWithinANodesCost) {
  constexpr int count = 20000;
  ProgramState state;
  build_numbered_lines(state, count);
  LineChars full;
  full.fill('x');
  for (int i = 0; i < count; ++i) write_line(state.lines, static_cast<LineIndex>(i), full);
  ASSERT_TRUE(line_list_consistent(state.lines));
  size_t allocated = 0;
  for (const LineBlock& block : state.lines.blocks) allocated += block.capacity + BLOCK_READ_SLACK + sizeof block;
  EXPECT_LE(static_cast<double>(allocated) / count, 96.0);
  EXPECT_EQ(line_text(state, count - 1), std::string(LINE_WIDTH, 'x'));
}

TEST(ReleaseLines, DiscardsEverythingAndAllowsANewList) {
  ProgramState state;
  build_numbered_lines(state, 5000);
  state.view.current_line = state.view.top_line = state.view.bottom_line = 4000;
  release_lines(state);
  EXPECT_EQ(line_count(state.lines), 0u);
  EXPECT_EQ(state.view.current_line, 0u);
  EXPECT_EQ(state.view.top_line, 0u);
  EXPECT_EQ(state.view.bottom_line, 0u);
  EXPECT_TRUE(state.lines.blocks.empty());
  EXPECT_EQ(state.lines.blocks.capacity(), 0u);
  build_lines(state, {"x", "y"});
  EXPECT_EQ(list_texts(state), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(line_list_consistent(state.lines));
}

TEST(InsertLineDeathTest, ExhaustedMemoryEndsWithError203) {
  ProgramState state;
  build_lines(state, {"A", "B"});
  state.lines.line_limit = 2;
  EXPECT_EXIT(insert_line_at(state.lines, 1, chars_of("C")), ::testing::ExitedWithCode(203),
              "Runtime error 203 at insert_line_at\\.");
}

TEST(InsertLine, LimitCountsLinesInTheList) {
  // A removed line makes room again under the same limit.
  ProgramState state;
  build_lines(state, {"A", "B"});
  state.lines.line_limit = 2;
  remove_line(state.lines, 1);
  insert_line_at(state.lines, 0, chars_of("C"));
  EXPECT_EQ(list_texts(state), (std::vector<std::string>{"C", "A"}));
}

}  // namespace
