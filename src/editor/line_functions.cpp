// Whole-line operations and their two one-line slots. copy_slot is filled by
// F5 and stays full for the rest of the run; restore_slot is filled by F8 and
// given back once by F10. Every insertion links the new line directly above
// current_line and makes it current; cursor_col never changes here.
#include "editor/line_functions.h"

#include <string_view>

#include "console/console.h"
#include "console/presentation.h"
#include "editor/line_list.h"
#include "editor/view.h"

namespace {

constexpr std::string_view NO_FROM_LINE = "Select \"FROM\" line first!..Press key.";
constexpr std::string_view NO_DELETED_LINE = "No line to RESTORE!..Press key.";
static_assert(NO_FROM_LINE.size() == 37 && NO_DELETED_LINE.size() == 31);

// Tells the user why the key did nothing, on the status row, until a key is
// pressed; the text, the view and the cursor cell stay as they were.
void show_message(ProgramState& state, std::string_view text) {
  set_full_screen(state.console);
  set_emphasis(state.console, state.scheme, true);
  state.last_key = flash_until_dismissed(state.console, state.scheme, text);
  clear_status_row(state.console);
  if (state.scheme.monochrome) set_emphasis(state.console, state.scheme, false);
  set_edit_window(state.console);
  go_to(state.console, state.view.cursor_col, state.view.cursor_row);
}

// Inserts a line above the current one and fills it from slot.
void insert_copy_of(ProgramState& state, const LineChars& slot) {
  insert_line(state);
  write_line(state.lines, state.view.current_line, slot);
  draw_current_line(state);
}

}  // namespace

void insert_line(ProgramState& state) {
  // The new line takes the current line's number: it is current.
  insert_marked_line(state.lines, state.view.current_line);
  align_view(state, ViewDirection::Down);
  redraw(state);
}

void delete_line(ProgramState& state) {
  LineList& lines = state.lines;
  const LineIndex line = state.view.current_line;
  read_line(lines, line, state.slots.restore_slot);
  state.slots.restore_slot_full = true;
  if (line_count(lines) == 1) {
    // The list never becomes empty: its only line turns into a fresh one.
    write_line(lines, 0, marked_line_chars());
    return redraw(state);
  }
  // The line below moves up into the deleted line's number; at the tail the
  // line above becomes current.
  remove_line(lines, line);
  if (line == line_count(lines)) state.view.current_line = line - 1;
  align_view(state, ViewDirection::Down);
  redraw(state);
}

void copy_line_from(ProgramState& state) {
  read_line(state.lines, state.view.current_line, state.slots.copy_slot);
  state.slots.copy_slot_full = true;
}

void copy_line_to(ProgramState& state) {
  if (!state.slots.copy_slot_full) return show_message(state, NO_FROM_LINE);
  insert_copy_of(state, state.slots.copy_slot);
}

void restore_line(ProgramState& state) {
  if (!state.slots.restore_slot_full) return show_message(state, NO_DELETED_LINE);
  state.slots.restore_slot_full = false;
  insert_copy_of(state, state.slots.restore_slot);
}
