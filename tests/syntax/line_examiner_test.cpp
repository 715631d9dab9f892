// The line examiner against the rules themselves: whatever its memo remembers,
// every line of a file gets the verdict and leaves the walk that examining
// it afresh gives. The files repeat lines, and lines that agree in their
// first columns but not after them, so the memo is both hit and missed.
#include "syntax/line_examiner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FileCase {
  const char* name;
  FileKind kind;
  std::vector<std::string> lines;
};

const FileCase file_cases[] = {
    {"macro: long lines remembered by their first columns", FileKind::Macro,
     {"1 OFF-KEY comment", "1 OFF-KEY other", "1 OFF-KEYS", "1 OFF-KEY", "1 OFF-KEYS x", "1 OFF-KEY comment",
      "2 BEEP      step 1", "2 BEEP      step 2", "2 BEEPS     step 3", "2 beep", "2 BEEP", "2 BEEP"}},
    {"macro: values, their fields and what follows", FileKind::Macro,
     {"1 #99", "1 #99 comment", "1 #990", "1 #99", "1 #-99", "1 #-100", "1 #+5  x", "1 #+5  x", "1 #5.5"}},
    {"macro: the walk of MESSAGE and STOP is never taken from the memo", FileKind::Macro,
     {"1 MESSAGE", "1 BEEPS", "1 BEEPS", "1 MESSAGE", "", "1 MESSAGE  x", "anything at all", "1 STOP",
      "not examined", "1 BEEPS"}},
    {"macro: blanks, marks and a slip", FileKind::Macro,
     {"", "\x10", "\x10 x", "1 BEPE", "1 BEPE", " 1 BEEP", "1  BEEP", "1 BEEP"}},
    {"import: values and the blank after them", FileKind::Import,
     {"12.5 comment", "12.5 comment", "12.5comment", "12.5", "123456789 x", "12345678 x", "-1.", "-1.5", "+1"}},
    {"puzzle: function types and values", FileKind::Puzzle,
     {"CIRCLE", "CIRCLE", "circle x", "CIRCLEX", "PARA#1", "PARA#3", "#5", "#5", "#100", "LINE"}},
};

LineVerdict examined(FileKind kind, const std::string& text, LineWalk& walk) {
  LineText line;
  std::string padded = text;
  padded.resize(LINE_WIDTH, ' ');
  std::copy(padded.begin(), padded.end(), line);
  return examine_line(kind, line, walk);
}

TEST(LineExaminerMemo, AgreesWithTheRulesLineByLine) {
  for (const FileCase& c : file_cases) {
    SCOPED_TRACE(c.name);
    const auto memo = std::make_unique<ValidLineMemo>();
    LineExaminer examiner(c.kind, memo.get());
    LineWalk walk;
    // Twice through: the second time most short lines come from the memo.
    for (int pass = 1; pass <= 2; ++pass) {
      examiner.walk = LineWalk{};
      walk = LineWalk{};
      for (const std::string& text : c.lines) {
        SCOPED_TRACE("pass " + std::to_string(pass) + ", line [" + text + "]");
        // The examiner may read MEMO_WIDTH bytes of any line.
        std::string chars = text;
        chars.resize(std::max(text.size(), MEMO_WIDTH), 'Z');
        const LineVerdict got = examiner.examine(reinterpret_cast<const unsigned char*>(chars.data()), text.size());
        const LineVerdict want = examined(c.kind, text, walk);
        EXPECT_EQ(got.valid, want.valid);
        EXPECT_EQ(got.column, want.column);
        EXPECT_EQ(got.reason(), want.reason());
        EXPECT_EQ(examiner.walk.message_pending, walk.message_pending);
        EXPECT_EQ(examiner.walk.stop_seen, walk.stop_seen);
      }
    }
  }
}

}  // namespace
