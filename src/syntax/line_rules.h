// Examining one line of an edit file by the grammar of its kind. The verdict
// says whether the line is valid and, when it is not, the column (from 1)
// where the fault starts and a short reason. The syntax check only looks at
// valid(); a command-line validator prints FILE:LINE:COLUMN: reason from the
// same verdict, so both always agree.
//
// Macro lines depend on the lines before them (the line after MESSAGE is
// message text, nothing after STOP is examined); that memory is a LineWalk the
// caller keeps while it walks the file from its first line. An invalid line
// leaves the walk as it was, so a caller may go on after an error.
//
// Two choices of ours:
// - A command word longer than seven characters is invalid: "MESSAGES" or
//   "OFF-KEYS" is no command, and taking its first seven characters would
//   silently accept a typing slip. The field still stores only seven; the
//   reader looks one column further to see that the word goes on.
// - An Import value run that reaches column 76 is followed by the end of the
//   line, which counts as the blank that must follow the value.
//
// Cost: a valid line is judged from its first few columns with no allocation;
// the reason text is composed only when a caller asks for it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "syntax/file_kinds.h"

// What the walk remembers from the lines already examined (Macro only).
struct LineWalk {
  bool message_pending = false;  // the next line is message text, not examined
  bool stop_seen = false;        // a STOP line was met; no later line is examined
};

// Why a line failed; each fault has one reason text.
enum class LineFault : uint8_t {
  None,
  EmptyLine,
  NewLineMarkInEmptyLine,
  NewLineMarkInColumn1,
  DelayDigitExpected,
  BlankExpectedInColumn2,
  CommandExpected,
  CommandTooLong,
  UnknownCommand,
  NotANumber,
  OutOfRange,
  PlusInColumn1,
  ImportValueExpected,
  ImportValueTooLong,
  CharNotAllowed,
  DigitAfterPointExpected,
  BlankAfterValueExpected,
  FunctionTypeExpected,
  BlankAfterFunctionTypeExpected,
  UnknownFunctionType,
};

// The most characters of the line a reason quotes (a function type field).
inline constexpr int SHOWN_CAPACITY = 9;
// No reason is longer.
inline constexpr int REASON_CAPACITY = 64;

// Kept small, because every line gets one: the reason text is composed from
// the fault only when it is asked for.
struct LineVerdict {
  bool valid = true;
  int column = 0;  // 1..76 where the fault starts; 0 when valid
  LineFault fault = LineFault::None;
  uint8_t shown_length = 0;  // characters of shown the reason quotes
  bool goes_on = false;      // the quoted word goes on past them
  std::array<unsigned char, SHOWN_CAPACITY> shown{};

  // A short reason in plain ASCII; empty when valid.
  std::string reason() const;
};

// Of a Macro line met with a fresh walk, the verdict and the walk it leaves
// depend on columns 1..MACRO_VERDICT_COLUMNS alone: the delay digit, the
// blank, then a command word with the column after its seventh character,
// or a '#' value's field. (The whole-line reasons of an invalid line look
// further; only a valid line is ever judged by its first columns.)
inline constexpr int MACRO_VERDICT_COLUMNS = 10;

// Examines one line of kind; updates walk for Macro lines.
LineVerdict examine_line(FileKind kind, const LineText& text, LineWalk& walk);
