// The line list primitives, the pool behind them, the consistency checker,
// and release at the end of an edit cycle.
#include "editor/line_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/line_building.h"

namespace {

TEST(NewBlankLine, IsBlankUnlinkedAndCounted) {
  ProgramState state;
  LineNode* node = new_blank_line(state);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(node->text), LINE_WIDTH), std::string(LINE_WIDTH, ' '));
  EXPECT_EQ(node->prev, nullptr);
  EXPECT_EQ(node->next, nullptr);
  EXPECT_EQ(state.lines.pool.live, 1u);
  EXPECT_EQ(state.lines.head, nullptr) << "a new line is not linked yet";
}

// Each row starts from the list A B C and applies one primitive.
struct EditCase {
  const char* name;
  void (*apply)(ProgramState& state);
  std::vector<std::string> expected;
};

const EditCase edit_cases[] = {
    {"insert before head", [](ProgramState& s) { insert_before(s.lines, s.lines.head, make_line(s, "N")); },
     {"N", "A", "B", "C"}},
    {"insert before middle", [](ProgramState& s) { insert_before(s.lines, nth_line(s, 2), make_line(s, "N")); },
     {"A", "N", "B", "C"}},
    {"insert before tail", [](ProgramState& s) { insert_before(s.lines, s.lines.tail, make_line(s, "N")); },
     {"A", "B", "N", "C"}},
    {"append after tail", [](ProgramState& s) { append_after_tail(s.lines, make_line(s, "N")); },
     {"A", "B", "C", "N"}},
    {"unlink head", [](ProgramState& s) { unlink(s.lines, s.lines.head); }, {"B", "C"}},
    {"unlink middle", [](ProgramState& s) { unlink(s.lines, nth_line(s, 2)); }, {"A", "C"}},
    {"unlink tail", [](ProgramState& s) { unlink(s.lines, s.lines.tail); }, {"A", "B"}},
    {"unlink then reuse", [](ProgramState& s) {
       unlink(s.lines, nth_line(s, 2));
       insert_before(s.lines, s.lines.head, make_line(s, "N"));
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
    EXPECT_EQ(state.lines.pool.live, c.expected.size());
  }
}

TEST(LinePrimitives, AppendToEmptyListMakesHeadAndTail) {
  ProgramState state;
  LineNode* node = make_line(state, "only");
  append_after_tail(state.lines, node);
  EXPECT_EQ(state.lines.head, node);
  EXPECT_EQ(state.lines.tail, node);
  EXPECT_TRUE(line_list_consistent(state.lines));
}

TEST(LinePrimitives, UnlinkedLineKeepsItsOwnLinks) {
  // Deleting a line takes its neighbour as the new current line, so the
  // unlinked node's prev and next must still lead there.
  ProgramState state;
  build_lines(state, {"A", "B", "C"});
  LineNode* a = nth_line(state, 1);
  LineNode* b = nth_line(state, 2);
  LineNode* c = nth_line(state, 3);
  unlink(state.lines, b);
  EXPECT_EQ(b->prev, a);
  EXPECT_EQ(b->next, c);
}

TEST(LinePrimitives, UnlinkedLineIsReusedBlank) {
  ProgramState state;
  build_lines(state, {"A", "B", "C"});
  LineNode* b = nth_line(state, 2);
  const size_t chunks = state.lines.pool.chunks.size();
  const size_t used = state.lines.pool.used_in_last;
  unlink(state.lines, b);
  LineNode* again = new_blank_line(state);
  EXPECT_EQ(again, b);
  EXPECT_EQ(line_text(again), "");
  EXPECT_EQ(again->prev, nullptr);
  EXPECT_EQ(again->next, nullptr);
  EXPECT_EQ(state.lines.pool.chunks.size(), chunks);
  EXPECT_EQ(state.lines.pool.used_in_last, used);
}

// Faults the checker must see, each made on the list A B C D.
struct FaultCase {
  const char* name;
  void (*break_it)(ProgramState& state);
};

const FaultCase fault_cases[] = {
    {"prev does not mirror next", [](ProgramState& s) { nth_line(s, 3)->prev = nth_line(s, 1); }},
    {"head has a prev", [](ProgramState& s) { s.lines.head->prev = s.lines.tail; }},
    {"tail has a next", [](ProgramState& s) { s.lines.tail->next = s.lines.head; }},
    {"tail not reached", [](ProgramState& s) { s.lines.tail = nth_line(s, 3); }},
    {"chain ends before tail", [](ProgramState& s) { nth_line(s, 2)->next = nullptr; }},
    {"head without tail", [](ProgramState& s) { s.lines.tail = nullptr; }},
    {"cycle", [](ProgramState& s) { nth_line(s, 3)->next = nth_line(s, 2); }},
    {"self loop", [](ProgramState& s) {
       LineNode* b = nth_line(s, 2);
       b->next = b;
       b->prev = b;
     }},
};

TEST(LineListConsistent, SeesEveryBrokenLink) {
  for (const FaultCase& c : fault_cases) {
    SCOPED_TRACE(c.name);
    ProgramState state;
    build_lines(state, {"A", "B", "C", "D"});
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

TEST(LinePool, LongListCostsItsNodesAndLittleMore) {
  constexpr int count = 300000;
  ProgramState state;
  build_numbered_lines(state, count);
  EXPECT_EQ(line_count(state.lines), size_t{count});
  EXPECT_TRUE(line_list_consistent(state.lines));
  // Every line kept its own text: no two nodes share memory.
  int expected = 0;
  int mismatches = 0;
  for (const LineNode* node = state.lines.head; node != nullptr; node = node->next)
    if (line_text(node) != std::to_string(++expected)) ++mismatches;
  EXPECT_EQ(mismatches, 0);
  // Chunks are large: a handful of allocations for the whole list.
  EXPECT_LE(state.lines.pool.chunks.size(), 20u);
  EXPECT_EQ(state.lines.pool.live, size_t{count});
}

TEST(ReleaseLines, DiscardsEverythingAndAllowsANewList) {
  ProgramState state;
  build_numbered_lines(state, 5000);
  state.view.current_line = state.view.top_line = state.view.bottom_line = state.lines.head;
  release_lines(state);
  EXPECT_EQ(state.lines.head, nullptr);
  EXPECT_EQ(state.lines.tail, nullptr);
  EXPECT_EQ(state.view.current_line, nullptr);
  EXPECT_EQ(state.view.top_line, nullptr);
  EXPECT_EQ(state.view.bottom_line, nullptr);
  EXPECT_TRUE(state.lines.pool.chunks.empty());
  EXPECT_EQ(state.lines.pool.chunks.capacity(), 0u);
  EXPECT_EQ(state.lines.pool.free_list, nullptr);
  EXPECT_EQ(state.lines.pool.live, 0u);
  build_lines(state, {"x", "y"});
  EXPECT_EQ(list_texts(state), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(line_list_consistent(state.lines));
}

TEST(NewBlankLineDeathTest, ExhaustedMemoryEndsWithError203) {
  ProgramState state;
  build_lines(state, {"A", "B"});
  state.lines.pool.allocation_limit = 2;
  EXPECT_EXIT(new_blank_line(state), ::testing::ExitedWithCode(203), "Runtime error 203 at new_blank_line\\.");
}

TEST(NewBlankLine, LimitCountsLiveLinesOnly) {
  // A line freed by unlink makes room again under the same limit.
  ProgramState state;
  build_lines(state, {"A", "B"});
  state.lines.pool.allocation_limit = 2;
  unlink(state.lines, state.lines.tail);
  EXPECT_NE(new_blank_line(state), nullptr);
  EXPECT_EQ(state.lines.pool.live, 2u);
}

}  // namespace
