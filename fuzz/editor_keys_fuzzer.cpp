// Arbitrary key sequences into the editor, handed over as the main loop
// does: code 0 to handle_extended_key (which reads the scan code), ESC to the
// syntax check with its warning and the save and continue questions, any
// other code to handle_plain_key. Keys that an operation reads itself (the
// help levels, the printer question, the messages of the line functions,
// the error prompt) come from the same stream, as typeahead does.
//
// Input: byte 0 picks the kind (bits 0-1), the monochrome scheme (bit 2) and
// the write from which the printer refuses (bits 3-5, 0 for never); byte 1
// the number of lines of the file at the start (1 to 48, from a table of
// lines of the kind); every further byte is a key:
//   0x00-0x19  an extended key: F1-F10, Home, Up, PgUp, Left, Right, End,
//              Down, PgDn, Ins, Del, then six codes outside the table
//   0x1A BS, 0x1B ESC, 0x1C TAB, 0x1D RET
//   0x1E n     the one-code key n (Ctrl-C excepted: it ends the program)
//   0x1F n     the extended key of scan code n
//   0x20-0xFF  the one-code key of that code
//
// Properties after every key: the list and view invariants (editor_fault),
// and for F9 answered Y with a willing printer, every line in the listing.
// At ESC the check agrees with first_invalid_line; a save writes what a
// reload gives back; a new edit cycle starts from an empty list.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/presentation.h"
#include "console/scripted_host.h"
#include "editor/editor_invariants.h"
#include "editor/editor_keys.h"
#include "editor/line_file.h"
#include "editor/line_list.h"
#include "editor/view.h"
#include "host/memory_files.h"
#include "host/printer_sink.h"
#include "program_state.h"
#include "support/line_texts.h"
#include "support/property.h"
#include "syntax/checker.h"

namespace {

using plain_key::CTRL_C;
using plain_key::ESC;
const std::string FILE_NAME = "FUZZ.MAM";
const std::string BACKUP_NAME = "FUZZ.BAK";

// The editor's keys, then scan codes no table of the editor knows (0, the
// Caps Lock, keypad minus and Shift-F1 codes, F11 and a key the PC never had).
constexpr int EXTENDED_KEYS[] = {scan::F1,   scan::F2,    scan::F3,  scan::F4,   scan::F5,  scan::F6,   scan::F7,
                                 scan::F8,   scan::F9,    scan::F10, scan::HOME, scan::UP,  scan::PGUP, scan::LEFT,
                                 scan::RIGHT, scan::END,  scan::DOWN, scan::PGDN, scan::INS, scan::DEL, 0,
                                 58,          74,         84,        scan::F11,  scan::UNKNOWN};
static_assert(std::size(EXTENDED_KEYS) == 0x1A);

// Lines of each kind, valid and not, that the file at the start cycles through.
constexpr std::string_view MACRO_LINES[] = {"1 BEEP", "0 MESSAGE", "Hello there", "2 #12", "3 wait", "1 BEPE",
                                            "9 SPACE", "4 OFF-KEY", "5 STOP", "x"};
constexpr std::string_view IMPORT_LINES[] = {"12.5", "-3", "0.25", "7", "abc", "1.5.2", "+4", "100"};
constexpr std::string_view PUZZLE_LINES[] = {"LINE", "#5", "circle", "PARA#1", "#-2.5", "SQUARE", "2D-POINT"};

template <size_t N>
std::string file_from(const std::string_view (&table)[N], int count) {
  std::string file;
  for (int i = 0; i < count; ++i) {
    file += table[i % N];
    file += "\r\n";
  }
  return file;
}

std::string start_file(FileKind kind, int count) {
  switch (kind) {
    case FileKind::Macro:
      return file_from(MACRO_LINES, count);
    case FileKind::Import:
      return file_from(IMPORT_LINES, count);
    case FileKind::Puzzle:
      return file_from(PUZZLE_LINES, count);
  }
  return "";
}

// A printer that takes every write until the refuse_from-th (0: never).
struct FuzzPrinter : PrinterSink {
  int refuse_from = 0;
  int writes = 0;
  bool refused = false;  // some write of the current listing was refused
  std::string taken;     // the bytes of the current listing

  int write(std::string_view bytes) override {
    ++writes;
    if (refuse_from != 0 && writes >= refuse_from) {
      refused = true;
      return 101;
    }
    taken += bytes;
    return 0;
  }
  int end_listing() override { return 0; }
};

struct Session {
  ScriptedHost host;
  MemoryFiles disk;
  FuzzPrinter printer;
  ProgramState state;
  FileKind kind = FileKind::Macro;

  Session() {
    attach_host(state.console, &host);
    // A prompt left waiting at the end of the keys gives up soon.
    host.set_idle_limit(10'000);
    state.services.files = &disk;
    state.services.printer = &printer;
    state.naming.file_name = FILE_NAME;
    state.naming.backup_name = BACKUP_NAME;
    state.naming.listing_name = FILE_NAME;
    state.naming.found_existing = true;
  }
};

// The editor entered as the main flow does it, cursor in column 1.
void enter_editor(ProgramState& state) {
  set_emphasis(state.console, state.scheme, true);
  set_edit_window(state.console);
  state.view.cursor_col = 1;
  highlight_cell(state);
  if (state.scheme.monochrome) low_intensity(state.console);
}

void open_file(ProgramState& state) {
  set_edit_window(state.console);
  load_lines(state);
  state.view.current_line = 0;
  state.view.cursor_row = 1;
  state.view.cursor_col = 1;
  align_view(state, ViewDirection::Down);
  redraw(state);
  enter_editor(state);
}

// The saved file, loaded on its own, gives the lines back less the blank
// lines a reload drops.
void save_and_reload(Session& session) {
  ProgramState& state = session.state;
  FUZZ_REQUIRE(save_lines(state) == 0, "a save on a sound disk succeeds");
  ScriptedHost host;
  ProgramState reader;
  attach_host(reader.console, &host);
  reader.services.files = &session.disk;
  reader.naming.file_name = FILE_NAME;
  load_lines(reader);
  const Lines expected = without_dropped_blanks(list_lines(state));
  const Lines got = list_lines(reader);
  FUZZ_REQUIRE(got == expected, "reloading the saved file" + lines_differ(got, expected));
}

// ESC: the check, the bad line brought into view with the warning, then the
// save and continue questions (Y to save, N to end this file and open the
// saved one in a new edit cycle), each answered by the next key.
void leave_editor(Session& session) {
  ProgramState& state = session.state;
  const std::optional<LineIndex> bad = first_invalid_line(state.lines, session.kind);
  check_syntax(state, session.kind);
  FUZZ_REQUIRE(state.check.syntax_ok == !bad.has_value(), "check_syntax agrees with first_invalid_line");
  if (bad) {
    FUZZ_REQUIRE(state.view.current_line == *bad, "check_syntax makes the bad line current");
    align_view(state, *bad == last_line(state.lines) ? ViewDirection::Up : ViewDirection::Down);
    redraw(state);
  }
  set_emphasis(state.console, state.scheme, false);
  go_to(state.console, state.view.cursor_col, state.view.cursor_row);
  write_char(state.console, char_at(state.lines, state.view.current_line, state.view.cursor_col));
  set_emphasis(state.console, state.scheme, true);
  set_full_screen(state.console);
  if (bad) {
    warn_syntax_error(state);
    if (!state.check.leave_with_error) return enter_editor(state);
  }
  if (upper_key(read_key(state.console)) == 'Y') save_and_reload(session);
  if (upper_key(read_key(state.console)) == 'N') {
    release_lines(state);
    FUZZ_REQUIRE(line_count(state.lines) == 0 && state.lines.blocks.empty(), "the list is released whole");
    return open_file(state);
  }
  enter_editor(state);
}

// F9: a listing the printer took whole holds every line, in order.
void print_and_compare(Session& session) {
  FuzzPrinter& printer = session.printer;
  printer.taken.clear();
  printer.refused = false;
  handle_extended_key(session.state);
  if (printer.taken.empty() || printer.refused) return;
  std::string block;
  for (const std::string& line : list_lines(session.state)) block += line + "\r\n";
  FUZZ_REQUIRE(printer.taken.find(block) != std::string::npos, "the listing holds every line in order");
}

void queue_keys(ScriptedHost& host, const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    if (b < 0x1A) {
      host.press_extended(EXTENDED_KEYS[b]);
    } else if (b == 0x1A) {
      host.press(plain_key::BACKSPACE);
    } else if (b == 0x1B) {
      host.press(ESC);
    } else if (b == 0x1C) {
      host.press(plain_key::TAB);
    } else if (b == 0x1D) {
      host.press(plain_key::ENTER);
    } else if (b == 0x1E && i + 1 < size) {
      if (data[++i] != CTRL_C) host.press(data[i]);
    } else if (b == 0x1F && i + 1 < size) {
      host.press_extended(data[++i]);
    } else if (b >= 0x20) {
      host.press(b);
    }
  }
}

bool keys_left(Session& session) {
  const Console& con = session.state.console;
  return session.host.keys_left() > 0 || con.pending_scan >= 0 || con.buffered_key >= 0;
}

void run_keys(Session& session) {
  ProgramState& state = session.state;
  int step = 0;
  while (keys_left(session)) {
    ++step;
    const int key = read_key(state.console);
    if (key == 0 && state.console.pending_scan == scan::F9) {
      print_and_compare(session);
    } else if (key == 0) {
      handle_extended_key(state);
    } else if (key == ESC) {
      leave_editor(session);
    } else {
      state.last_key = key;
      handle_plain_key(state, key);
    }
    const std::string fault = editor_fault(state);
    FUZZ_REQUIRE(fault.empty(), "after key " + std::to_string(step) + " (code " + std::to_string(key) + "): " + fault);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Session session;
  session.kind = static_cast<FileKind>((data[0] & 3) % 3);
  session.state.kind.file_kind = session.kind;
  session.state.scheme.monochrome = (data[0] & 4) != 0;
  session.printer.refuse_from = (data[0] >> 3) & 7;
  session.disk.files[FILE_NAME] = start_file(session.kind, 1 + data[1] % 48);
  open_file(session.state);
  FUZZ_REQUIRE(editor_fault(session.state).empty(), "the file opens consistent: " + editor_fault(session.state));
  queue_keys(session.host, data + 2, size - 2);
  try {
    run_keys(session);
  } catch (const ScriptExhausted&) {
    // An operation waited for a key the input did not have: the input ends
    // there, wherever the operation stood.
  }
  return 0;
}
