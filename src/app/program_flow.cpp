// The program's run: start-up (colour question, title and procedures
// screens, the empty editor frame), then edit cycles until the user declines
// another file, then the exit screen. One edit cycle chooses the kind, lists
// and names the file, loads or creates it, runs the editor until the text is
// valid or the user leaves with an error, and asks to save and to continue.
// A name given on the command line makes the first cycle start at the
// existence test, with the create question on the status row of the frame.
// Positions are screen (column, row) with the full screen in force, except
// inside the edit window (screen columns 2..78, rows 3..22), where they are
// relative to it.
#include "app/program_flow.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "app/screens.h"
#include "console/box_chars.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/presentation.h"
#include "editor/editor_keys.h"
#include "editor/line_file.h"
#include "editor/line_list.h"
#include "editor/view.h"
#include "files/directory.h"
#include "files/name_entry.h"
#include "syntax/checker.h"
#include "syntax/file_kinds.h"

namespace {

constexpr std::string_view UNDEFINED_NAME = "Undefined";

constexpr int DIVIDER_ROW = 23;
constexpr std::string_view HELP_TAB = " F1=Help ";

// The prompts of the edit cycle, with the length each shows.
struct Prompt {
  std::string_view text;
  int length;
  std::string_view accepted;
};
constexpr Prompt KIND_PROMPT = {"Enter edit file TYPE (Macro/Import/Puzzle)", 42, "MIP"};
constexpr Prompt LEVEL_PROMPT = {"Enter the Macro LEVEL (maM/maG/maQ/maT/maS)", 43, "MGQTS"};
constexpr Prompt SAVE_PROMPT = {"SAVE changes?..(Y/N)", 20, "YN"};
constexpr Prompt CONTINUE_PROMPT = {"CONTINUE editing this file?..(Y/N)", 34, "YN"};
constexpr Prompt NEW_FILE_PROMPT = {"Edit a NEW file?..(Y/N)", 23, "YN"};
static_assert(KIND_PROMPT.text.size() == 42 && LEVEL_PROMPT.text.size() == 43 &&
                  SAVE_PROMPT.text.size() == 20 && CONTINUE_PROMPT.text.size() == 34 &&
                  NEW_FILE_PROMPT.text.size() == 23,
              "each prompt shows its whole text");

// The kind prompt's closing clear is one cell wider than the others.
constexpr int KIND_PROMPT_CLEAR = 46;

int ask(ProgramState& state, const Prompt& prompt, int closing_clear = 45) {
  return upper_key(ask_choice(state.console, state.scheme, prompt.text, prompt.length, prompt.accepted, closing_clear));
}

bool ask_yes(ProgramState& state, const Prompt& prompt) { return ask(state, prompt) == 'Y'; }

// --- start-up ---------------------------------------------------------------

// Clears in the attribute the program found, then white on black, bright.
void clear_start_screen(ProgramState& state) {
  clear_window(state.console);
  set_foreground(state.console, WHITE);
  set_background(state.console, BLACK);
}

// Asks until Y or N (either case); nothing is echoed. True for a colour monitor.
bool ask_colour_monitor(ProgramState& state) {
  for (;;) {
    write_at(state.console, 20, 12, "Are you using a COLOR Monitor..(Y/N)?");
    const int key = upper_key(read_key(state.console));
    if (key == 'Y') return true;
    if (key == 'N') return false;
  }
}

// Shows the two intensities side by side so the user can tune the monitor.
void run_monitor_test(ProgramState& state) {
  Console& con = state.console;
  write_at(state.console, 18, 18, "Adjust your monitor for BRIGHT and ");
  low_intensity(con);
  write_text(con, "LIGHT");
  high_intensity(con);
  write_text(con, "!");
  write_at(state.console, 33, 20, "PRESS Key..");
  read_key(con);
}

void reset_slots(ProgramState& state) {
  LineSlots& slots = state.slots;
  slots.home_end_toggle = true;
  slots.copy_slot.fill(' ');
  slots.restore_slot.fill(' ');
  slots.copy_slot_full = false;
  slots.restore_slot_full = false;
}

// --- one edit cycle ---------------------------------------------------------

void choose_file_kind(ProgramState& state) {
  const int kind = ask(state, KIND_PROMPT, KIND_PROMPT_CLEAR);
  const int level = kind == 'M' ? ask(state, LEVEL_PROMPT) : 0;
  select_file_kind(state.kind, static_cast<char>(kind), static_cast<char>(level));
}

void show_empty_frame(ProgramState& state) {
  clear_window(state.console);
  state.naming.file_name = UNDEFINED_NAME;
  draw_editor_frame(state);
}

void write_help_tab(ProgramState& state) {
  set_presentation(state.console, state.scheme, Presentation::Field);
  write_at(state.console, 36, DIVIDER_ROW, HELP_TAB);
}

// Row 23 with the help tab in its middle.
void draw_status_divider(ProgramState& state) {
  Console& con = state.console;
  set_presentation(state.console, state.scheme, Presentation::Frame);
  go_to(con, 1, DIVIDER_ROW);
  write_char(con, SINGLE_V_DOUBLE_RIGHT);
  write_repeat(con, DOUBLE_H, 33);
  write_char(con, DOUBLE_V_LEFT);
  write_help_tab(state);
  set_presentation(state.console, state.scheme, Presentation::Frame);
  go_to(con, 45, DIVIDER_ROW);
  write_char(con, DOUBLE_V_RIGHT);
  write_repeat(con, DOUBLE_H, 33);
  write_char(con, SINGLE_V_DOUBLE_LEFT);
}

// The help tab is gone from the save question until editing resumes.
void hide_help_tab(ProgramState& state) {
  set_presentation(state.console, state.scheme, Presentation::Frame);
  go_to(state.console, 35, DIVIDER_ROW);
  write_repeat(state.console, DOUBLE_H, 11);
  set_emphasis(state.console, state.scheme, true);
}

void restore_help_tab(ProgramState& state) {
  Console& con = state.console;
  set_presentation(state.console, state.scheme, Presentation::Frame);
  go_to(con, 35, DIVIDER_ROW);
  write_char(con, DOUBLE_V_LEFT);
  write_repeat(con, ' ', 9);
  write_char(con, DOUBLE_V_RIGHT);
  write_help_tab(state);
}

void draw_file_frame(ProgramState& state) {
  draw_editor_frame(state);
  set_full_screen(state.console);
  draw_status_divider(state);
  set_emphasis(state.console, state.scheme, true);
  set_edit_window(state.console);
}

// Loads the named file under a blinking notice in the edit window.
void read_edit_file(ProgramState& state) {
  set_colors(state.console, state.scheme, BLINKING_RED, CYAN);
  write_at(state.console, 32, 12, "Reading File...");
  show_now(state.console);
  load_lines(state);
  set_colors(state.console, state.scheme, WHITE, CYAN);
  go_to(state.console, 32, 12);
  write_repeat(state.console, ' ', 15);
}

// file_name with ".BAK" over the four characters of its extension.
void form_backup_name(ProgramState& state) {
  FileNaming& naming = state.naming;
  naming.backup_name = naming.file_name;
  naming.backup_name.replace(static_cast<size_t>(naming.extension_mark - 1), 4, ".BAK");
}

void show_first_lines(ProgramState& state) {
  state.view.current_line = 0;
  state.view.cursor_row = 1;
  state.view.cursor_col = 1;
  align_view(state, ViewDirection::Down);
  redraw(state);
}

// The edit window in force, the cursor cell in column 1 of the current line.
void enter_editor(ProgramState& state) {
  set_edit_window(state.console);
  state.view.cursor_col = 1;
  highlight_cell(state);
  if (state.scheme.monochrome) low_intensity(state.console);
}

// Hands every key to the editor until ESC.
void run_key_loop(ProgramState& state) {
  for (;;) {
    const int key = read_key(state.console);
    if (key == 0) {
      handle_extended_key(state);
      continue;
    }
    if (key == plain_key::ESC) return;
    state.last_key = key;
    handle_plain_key(state, key);
  }
}

void bring_bad_line_into_view(ProgramState& state) {
  const bool last = state.view.current_line == last_line(state.lines);
  align_view(state, last ? ViewDirection::Up : ViewDirection::Down);
  redraw(state);
}

// Leaves the cursor cell plain; the full screen is in force afterwards.
void draw_cursor_cell_plain(ProgramState& state) {
  const EditView& view = state.view;
  set_emphasis(state.console, state.scheme, false);
  go_to(state.console, view.cursor_col, view.cursor_row);
  write_char(state.console, char_at(state.lines, view.current_line, view.cursor_col));
  set_emphasis(state.console, state.scheme, true);
  set_full_screen(state.console);
}

// Edits until the text is valid or the user leaves it with an error.
void edit_until_left(ProgramState& state) {
  for (;;) {
    enter_editor(state);
    run_key_loop(state);
    check_syntax(state, state.kind.file_kind);
    if (!state.check.syntax_ok) bring_bad_line_into_view(state);
    draw_cursor_cell_plain(state);
    if (state.check.syntax_ok) return;
    warn_syntax_error(state);
    if (state.check.leave_with_error) return;
  }
}

// A failed save keeps the text in memory and says so until a key, so the
// user can continue editing or try again.
void report_save_failure(ProgramState& state, int code) {
  char message[64];
  const int length = std::snprintf(message, sizeof message, "SORRY!...SAVE FAILED..Error %03d..Press Key.",
                                   code < 0 || code > 999 ? 999 : code);
  error_buzz(state.console);
  clear_status_row(state.console);
  flash_until_dismissed(state.console, state.scheme, std::string_view(message, static_cast<size_t>(length)));
  clear_status_row(state.console);
}

void save_file(ProgramState& state) {
  const int code = save_lines(state);
  if (code != 0) report_save_failure(state, code);
}

// Blanks the edit window and shows "Undefined" in the title field.
void leave_file(ProgramState& state) {
  set_edit_window(state.console);
  for (int row = 1; row <= VIEW_ROWS; ++row) {
    go_to(state.console, 1, row);
    write_repeat(state.console, ' ', LINE_WIDTH);
  }
  set_full_screen(state.console);
  state.naming.file_name = UNDEFINED_NAME;
  set_presentation(state.console, state.scheme, Presentation::Field);
  go_to(state.console, 65, 1);
  write_repeat(state.console, ' ', 12);
  write_at(state.console, 65, 1, state.naming.file_name);
}

// Edits, saves and continues until the user leaves this file.
void edit_file(ProgramState& state) {
  for (;;) {
    set_emphasis(state.console, state.scheme, true);
    edit_until_left(state);
    hide_help_tab(state);
    if (ask_yes(state, SAVE_PROMPT)) save_file(state);
    if (!ask_yes(state, CONTINUE_PROMPT)) return leave_file(state);
    restore_help_tab(state);
    set_edit_window(state.console);
  }
}

void work_on_named_file(ProgramState& state) {
  draw_file_frame(state);
  if (state.naming.found_existing) {
    read_edit_file(state);
  } else {
    insert_marked_line(state.lines, 0);
  }
  form_backup_name(state);
  show_first_lines(state);
  edit_file(state);
  release_lines(state);
}

void name_file_in_directory(ProgramState& state) {
  show_file_directory(state);
  enter_file_name(state);
}

// The create question for a given name, on the status row under the frame
// that shows the name; false when the user declined.
bool offer_to_create_on_frame(ProgramState& state) {
  draw_editor_frame(state);
  set_full_screen(state.console);
  set_emphasis(state.console, state.scheme, true);
  return offer_to_create(state, 4, STATUS_ROW);
}

// Edits the file named, or shows the empty frame after ESC; then the
// new-file question.
bool finish_cycle(ProgramState& state) {
  if (state.naming.name_escaped) {
    show_empty_frame(state);
  } else {
    work_on_named_file(state);
  }
  set_full_screen(state.console);
  set_emphasis(state.console, state.scheme, true);
  return ask_yes(state, NEW_FILE_PROMPT);
}

}  // namespace

void run_program(ProgramState& state, const StartRequest& start) {
  clear_start_screen(state);
  const bool colour = start.colour_monitor ? *start.colour_monitor : ask_colour_monitor(state);
  state.scheme.monochrome = !colour;
  if (state.scheme.monochrome) run_monitor_test(state);
  set_full_screen(state.console);
  state.scheme.base_delay = 500;
  show_title_screen(state);
  read_key(state.console);
  show_procedures_screen(state);
  state.naming.file_name = UNDEFINED_NAME;
  draw_editor_frame(state);
  reset_slots(state);
  bool another = start.file_name.empty() ? run_edit_cycle(state) : run_given_file_cycle(state, start.file_name);
  while (another) another = run_edit_cycle(state);
  show_exit_screen(state);
  go_to(state.console, 1, STATUS_ROW);
}

bool run_edit_cycle(ProgramState& state) {
  set_full_screen(state.console);
  choose_file_kind(state);
  name_file_in_directory(state);
  return finish_cycle(state);
}

bool run_given_file_cycle(ProgramState& state, std::string_view file_name) {
  const size_t point = file_name.find('.');
  const std::optional<KindChoice> kind =
      point == std::string_view::npos ? std::nullopt : kind_of_extension(file_name.substr(point));
  if (!kind) return run_edit_cycle(state);
  set_full_screen(state.console);
  state.kind = *kind;
  // A name that cannot be read has been reported; it goes on as after N.
  const bool usable = take_given_name(state, file_name);
  if (!usable || (!state.naming.found_existing && !offer_to_create_on_frame(state))) name_file_in_directory(state);
  return finish_cycle(state);
}
