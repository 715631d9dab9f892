// Long seeded random key sequences, weighted toward edits, on files of 1, 5,
// 20 and 300 lines. After every key the list and view invariants hold, the
// window shows the lines it claims to, and the text, the current line and
// the cursor column agree with a plain model of the file as a vector of
// lines. A failure names the seed and the step, so it can be replayed.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/editor_checks.h"
#include "support/fake_printer.h"

namespace {

const std::string MARKED_LINE = padded(std::string(1, static_cast<char>(NEW_LINE_MARK)));

struct Typed {
  int code;
  bool accepted;  // passes the filter of a Macro file
};

// Characters a user might type, with the Macro filter's verdict.
constexpr Typed TYPED[] = {
    {'A', true}, {'z', true}, {'7', true}, {'0', true}, {'+', true}, {'.', true}, {'-', true},  {' ', true},
    {'m', true}, {'Q', true}, {'*', false}, {'"', false}, {',', false}, {200, false}, {'/', false}, {16, false},
};

enum class Action { Type, Extended, Backspace, Tab, Return };

struct Choice {
  Action action;
  int scan_code;  // for Extended
  int weight;
};

constexpr Choice CHOICES[] = {
    {Action::Type, 0, 30},           {Action::Backspace, 0, 6},       {Action::Tab, 0, 3},
    {Action::Return, 0, 6},          {Action::Extended, scan::INS, 5}, {Action::Extended, scan::DEL, 5},
    {Action::Extended, scan::F7, 4}, {Action::Extended, scan::F8, 5}, {Action::Extended, scan::F5, 2},
    {Action::Extended, scan::F6, 3}, {Action::Extended, scan::F10, 3}, {Action::Extended, scan::F2, 2},
    {Action::Extended, scan::UP, 4}, {Action::Extended, scan::DOWN, 4}, {Action::Extended, scan::LEFT, 3},
    {Action::Extended, scan::RIGHT, 3}, {Action::Extended, scan::HOME, 1}, {Action::Extended, scan::END, 1},
    {Action::Extended, scan::PGUP, 2}, {Action::Extended, scan::PGDN, 2}, {Action::Extended, scan::F3, 1},
    {Action::Extended, scan::F4, 1}, {Action::Extended, scan::F1, 1}, {Action::Extended, scan::F9, 1},
    {Action::Extended, 133, 1},
};

int total_weight() {
  int sum = 0;
  for (const Choice& c : CHOICES) sum += c.weight;
  return sum;
}

const Choice& pick(std::mt19937& rng) {
  int r = static_cast<int>(rng() % static_cast<uint32_t>(total_weight()));
  for (const Choice& c : CHOICES) {
    if (r < c.weight) return c;
    r -= c.weight;
  }
  return CHOICES[0];
}

// The file as the user should see it, changed by the same keys.
struct Model {
  std::vector<std::string> lines;  // 76 characters each
  int current = 0;                 // index of the current line
  int col = 1;
  std::string copy_slot;
  bool copy_full = false;
  std::string restore_slot;
  bool restore_full = false;
  bool home_end_toggle = true;

  void insert_above(const std::string& text) { lines.insert(lines.begin() + current, text); }
};

// The model's answer to one key; top and bottom are the view's lines before it.
void apply(Model& m, const Choice& choice, int typed, int top, int bottom) {
  std::string& line = m.lines[m.current];
  const int last = static_cast<int>(m.lines.size()) - 1;
  switch (choice.action) {
    case Action::Type:
      for (const Typed& t : TYPED) {
        if (t.code == typed && t.accepted && m.col < LINE_WIDTH) line[m.col++ - 1] = static_cast<char>(typed);
      }
      return;
    case Action::Backspace:
      if (m.col > 1) line[--m.col - 1] = ' ';
      return;
    case Action::Tab:
      if (m.col + 10 <= LINE_WIDTH) m.col += 10;
      return;
    case Action::Return:
      m.col = 1;
      if (m.current == last) m.lines.push_back(MARKED_LINE);
      ++m.current;
      return;
    case Action::Extended:
      break;
  }
  switch (choice.scan_code) {
    case scan::INS:
      line.insert(line.begin() + m.col - 1, ' ');
      line.pop_back();
      return;
    case scan::DEL:
      line.erase(line.begin() + m.col - 1);
      line.push_back(' ');
      return;
    case scan::F7:
      return m.insert_above(MARKED_LINE);
    case scan::F8:
      m.restore_slot = line;
      m.restore_full = true;
      if (last == 0) {
        line = MARKED_LINE;
        return;
      }
      m.lines.erase(m.lines.begin() + m.current);
      if (m.current == last) --m.current;
      return;
    case scan::F5:
      m.copy_slot = line;
      m.copy_full = true;
      return;
    case scan::F6:
      if (m.copy_full) m.insert_above(m.copy_slot);
      return;
    case scan::F10:
      if (m.restore_full) m.insert_above(m.restore_slot);
      m.restore_full = false;
      return;
    case scan::F2:
      m.col = m.home_end_toggle ? 1 : LINE_WIDTH;
      m.home_end_toggle = !m.home_end_toggle;
      return;
    case scan::UP:
      if (m.current > 0) --m.current;
      return;
    case scan::DOWN:
      if (m.current < last) ++m.current;
      return;
    case scan::LEFT:
      if (m.col > 1) --m.col;
      return;
    case scan::RIGHT:
      if (m.col < LINE_WIDTH) ++m.col;
      return;
    case scan::HOME:
    case scan::PGUP:
      m.current = top;
      return;
    case scan::END:
    case scan::PGDN:
      m.current = bottom;
      return;
    case scan::F3:
      m.current = 0;
      m.col = 1;
      return;
    case scan::F4:
      m.current = last;
      m.col = 1;
      return;
    default:
      return;  // F1, F9 and keys outside the table change nothing
  }
}

// The keys a step reads after its own: answers to the questions it asks.
std::string answers_for(const Choice& choice, const ProgramState& state) {
  if (choice.action != Action::Extended) return "";
  switch (choice.scan_code) {
    case scan::F1:
      return "\x1b";  // any key but F1 closes the help
    case scan::F9:
      return "n";  // printer not ready: nothing printed
    case scan::F6:
      return state.slots.copy_slot_full ? "" : "k";
    case scan::F10:
      return state.slots.restore_slot_full ? "" : "k";
    default:
      return "";
  }
}

std::vector<std::string> full_texts(const ProgramState& state) {
  std::vector<std::string> out;
  for (LineIndex line = 0; line < line_count(state.lines); ++line) out.push_back(full_text(state, line));
  return out;
}

void run_sequence(int line_count_at_start, uint32_t seed, int steps, bool monochrome = false) {
  SCOPED_TRACE("lines " + std::to_string(line_count_at_start) + ", seed " + std::to_string(seed) +
               (monochrome ? ", monochrome" : ""));
  RecordingHost host;
  ProgramState state;
  attach_scripted(state, host, monochrome);
  FakePrinter printer;
  state.services.printer = &printer;
  state.kind.file_kind = FileKind::Macro;
  std::mt19937 rng(seed);
  std::vector<std::string> texts;
  for (int i = 1; i <= line_count_at_start; ++i) texts.push_back("line " + std::to_string(i) + " of the file");
  build_lines(state, texts);
  open_editor(state);

  Model model;
  model.lines = full_texts(state);
  for (int step = 1; step <= steps; ++step) {
    const Choice& choice = pick(rng);
    const int typed = TYPED[rng() % std::size(TYPED)].code;
    const int top = line_number(state, state.view.top_line) - 1;
    const int bottom = line_number(state, state.view.bottom_line) - 1;
    apply(model, choice, typed, top, bottom);

    Key key = ext(choice.scan_code);
    switch (choice.action) {
      case Action::Type:
        key = plain(typed);
        break;
      case Action::Backspace:
        key = plain(plain_key::BACKSPACE);
        break;
      case Action::Tab:
        key = plain(plain_key::TAB);
        break;
      case Action::Return:
        key = plain(plain_key::ENTER);
        break;
      case Action::Extended:
        break;
    }
    press_key(state, host, key, answers_for(choice, state));

    const std::string where = "step " + std::to_string(step) + ", key " + std::to_string(key.code) +
                              (key.extended ? " (extended)" : "");
    ASSERT_TRUE(editor_consistent(state)) << where;
    ASSERT_EQ(host.keys_left(), 0u) << where << ": every key read by its operation";
    ASSERT_EQ(full_texts(state), model.lines) << where;
    ASSERT_EQ(line_number(state, state.view.current_line) - 1, model.current) << where;
    ASSERT_EQ(state.view.cursor_col, model.col) << where;
  }
  EXPECT_TRUE(printer.writes.empty()) << "the printer question was always answered N";
}

TEST(EditorProperty, RandomKeysKeepTheListTheViewAndTheScreenInStep) {
  for (const int lines : {1, 5, 20, 300}) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
      run_sequence(lines, seed * 7919u + static_cast<uint32_t>(lines), 2500);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(EditorProperty, RandomKeysInMonochrome) {
  for (const int lines : {1, 20, 300}) run_sequence(lines, 4242u + static_cast<uint32_t>(lines), 2500, true);
}

}  // namespace
