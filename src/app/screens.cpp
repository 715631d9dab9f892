// The four fixed screens: the title at start-up, the procedures that explain
// the edit cycle, the editor frame around the edit window, and the closing
// screen. Every screen is drawn with the whole screen as the console window,
// so positions here are screen (column, row), counted from 1. Characters are
// code page 437 bytes; the box-drawing ones are given by their codes.
#include "app/screens.h"

#include <string>
#include <string_view>

#include "console/box_chars.h"
#include "console/console.h"
#include "console/presentation.h"
#include "host/program_identity.h"

namespace {

// Our own notices: the byline and notice line of the title screen, the short
// notice on the procedures screen and the frame, the two closing lines.
constexpr std::string_view BYLINE = "Lark Hollow Learning Systems";
constexpr std::string_view TITLE_NOTICE = "(C) 1991 Lark Hollow Learning Systems";
constexpr std::string_view SHORT_NOTICE = "(C) Lark Hollow Learning";
constexpr std::string_view CLOSING_LINE_1 = "Thank you for editing with Ru-Duro.";
constexpr std::string_view CLOSING_LINE_2 = "Lark Hollow Learning Systems";
static_assert(TITLE_NOTICE.size() <= 37, "the title notice sits between the rules of row 25");
static_assert(SHORT_NOTICE.size() <= 27, "the short notice fits columns 51..77 of row 24");
static_assert(45 + BYLINE.size() + 3 <= 79, "the byline and its rules stay inside the border");

// A run of text at a screen position.
struct Placed {
  int col;
  int row;
  std::string_view text;
};

void repeat_at(ProgramState& state, int col, int row, uint8_t c, int n) {
  go_to(state.console, col, row);
  write_repeat(state.console, c, n);
}

void write_all(ProgramState& state, const Placed* items, size_t count) {
  for (size_t i = 0; i < count; ++i) write_at(state.console, items[i].col, items[i].row, items[i].text);
}

template <size_t N>
void write_all(ProgramState& state, const Placed (&items)[N]) {
  write_all(state, items, N);
}

// --- title screen ---------------------------------------------------------

// The product word in large letters. Each '#' is one stroke: two blue cells
// of the upper half block and a dark grey shade cell to their right, so a
// stroke is three cells wide and strokes never overlap. Row 0 is screen row
// 3; column 0 is screen column 8. The letters end at column 34, clear of the
// hyphen at columns 37..39 of row 7.
constexpr int LOGO_TOP = 3;
constexpr int LOGO_LEFT = 8;
constexpr int STROKE_CELLS = 3;
constexpr std::string_view LOGO[] = {
    ".###.....",  // row 3
    "#...#....",  // row 4
    "#...#....",  // row 5
    "#...#.###",  // row 6
    "#...#.#.#",  // row 7
    "#...#.#.#",  // row 8
    "#.#.#.#.#",  // row 9
    "#..#..#.#",  // row 10
    ".##.#.###",  // row 11
};
static_assert(LOGO_LEFT + 9 * STROKE_CELLS - 1 <= 37, "the logo stays within columns 8..37");
static_assert(LOGO[4].size() * STROKE_CELLS + LOGO_LEFT - 1 < 37, "row 7 leaves the hyphen clear");

void draw_logo_cells(ProgramState& state, int first_cell, int cells) {
  for (size_t r = 0; r < std::size(LOGO); ++r) {
    for (size_t c = 0; c < LOGO[r].size(); ++c) {
      if (LOGO[r][c] != '#') continue;
      const int col = LOGO_LEFT + static_cast<int>(c) * STROKE_CELLS + first_cell;
      repeat_at(state, col, LOGO_TOP + static_cast<int>(r), UPPER_HALF_BLOCK, cells);
    }
  }
}

void draw_logo(ProgramState& state) {
  set_colors(state.console, state.scheme, BLUE, CYAN);
  draw_logo_cells(state, 0, 2);
  repeat_at(state, 37, 7, UPPER_HALF_BLOCK, 2);
  set_colors(state.console, state.scheme, DARK_GREY, CYAN);
  draw_logo_cells(state, 2, 1);
  repeat_at(state, 39, 7, UPPER_HALF_BLOCK, 1);
}

void draw_title_border(ProgramState& state) {
  Console& con = state.console;
  go_to(con, 1, 1);
  write_char(con, DOUBLE_TOP_LEFT);
  write_repeat(con, DOUBLE_H, 77);
  write_char(con, DOUBLE_TOP_RIGHT);
  for (int row = 2; row <= 24; ++row) {
    repeat_at(state, 1, row, DOUBLE_V, 1);
    repeat_at(state, 79, row, DOUBLE_V, 1);
  }
  go_to(con, 1, 25);
  write_char(con, DOUBLE_BOTTOM_LEFT);
  write_repeat(con, DOUBLE_H, 34);
  write_repeat(con, SINGLE_H, 2);
  go_to(con, 78, 25);
  write_char(con, SINGLE_H);
  write_char(con, DOUBLE_SINGLE_BOTTOM_RIGHT);
}

// The word EDIT in double-line characters, rows 5..9 from column 44.
constexpr int EDIT_WORD_TOP = 5;
constexpr int EDIT_WORD_LEFT = 44;
constexpr std::string_view EDIT_WORD[] = {
    "\xC9\xCD\xCD\xBB  \xC9\xCD\xBB   \xCD\xCB\xCD \xC9\xCD\xCD\xCB\xCD\xCD\xBB",
    "\xBA     \xBA \xC8\xBB   \xBA     \xBA",
    "\xCC\xB9    \xBA  \xBA   \xBA     \xBA",
    "\xBA     \xBA \xC9\xBC   \xBA     \xBA",
    "\xC8\xCD\xCD\xBC  \xC8\xCD\xBC   \xCD\xCA\xCD   \xCD\xCA\xCD",
};

void draw_edit_word(ProgramState& state) {
  for (size_t r = 0; r < std::size(EDIT_WORD); ++r)
    write_at(state.console, EDIT_WORD_LEFT, EDIT_WORD_TOP + static_cast<int>(r), EDIT_WORD[r]);
}

void draw_byline(ProgramState& state) {
  Console& con = state.console;
  go_to(con, 42, 11);
  write_repeat(con, SINGLE_H, 2);
  write_char(con, ' ');
  write_text(con, BYLINE);
  write_char(con, ' ');
  write_repeat(con, SINGLE_H, 2);
}

// --- procedures screen ----------------------------------------------------

// The single-line frame of rows 2..25 with the divider on row 23, shared by
// the procedures screen and the editor frame.
void draw_single_frame(ProgramState& state) {
  Console& con = state.console;
  go_to(con, 1, 2);
  write_char(con, SINGLE_DOUBLE_TOP_LEFT);
  write_repeat(con, DOUBLE_H, 77);
  write_char(con, SINGLE_DOUBLE_TOP_RIGHT);
  for (int row = 3; row <= 24; ++row) {
    if (row == 23) continue;
    repeat_at(state, 1, row, SINGLE_V, 1);
    repeat_at(state, 79, row, SINGLE_V, 1);
  }
  go_to(con, 1, 23);
  write_char(con, SINGLE_V_DOUBLE_RIGHT);
  write_repeat(con, DOUBLE_H, 77);
  write_char(con, SINGLE_V_DOUBLE_LEFT);
  go_to(con, 1, 25);
  write_char(con, SINGLE_DOUBLE_BOTTOM_LEFT);
  write_repeat(con, DOUBLE_H, 77);
  write_char(con, SINGLE_DOUBLE_BOTTOM_RIGHT);
}

void draw_procedures_title_box(ProgramState& state) {
  Console& con = state.console;
  go_to(con, 25, 3);
  write_char(con, DOUBLE_TOP_LEFT);
  write_repeat(con, DOUBLE_H, 28);
  write_char(con, DOUBLE_TOP_RIGHT);
  repeat_at(state, 25, 4, DOUBLE_V, 1);
  repeat_at(state, 54, 4, DOUBLE_V, 1);
  go_to(con, 25, 5);
  write_char(con, DOUBLE_BOTTOM_LEFT);
  write_repeat(con, DOUBLE_H, 28);
  write_char(con, DOUBLE_BOTTOM_RIGHT);
}

constexpr Placed PROCEDURES_TEXT[] = {
    {28, 4, "** Ru-Duro Procedures **"},
    {3, 6, "USE:  Ru-Duro is a combination Full Screen and"},
    {9, 7, "Line Oriented Language Sensitive text editor"},
    {9, 8, "for the Zi-Dizarodurov Ozavav."},
    {9, 9, "Ru-Duro is designed to Create, Change, and"},
    {9, 10, "Validate MACRO, Import, and Puzzle files."},
    {9, 11, "If an error is discovered during post-edit"},
    {9, 12, "validation, Ru-Duro will return you to the"},
    {9, 13, "editor at the Precise Error Line!"},
    {3, 14, "FORM: Ru-Duro's basic form is quite simple."},
    {9, 15, "The graphic on the right may help to"},
    {9, 16, "visualize the Ru-Duro structure."},
    {3, 17, "HELP: Multi-Level HELP is available while"},
    {9, 18, "using the editor.  HELP screens progress"},
    {9, 19, "from a listing of Editor-Key Functions"},
    {9, 20, "and System Syntax Requirements to"},
    {9, 21, "Application-Specific Commands."},
};

// The flow diagram of the edit cycle, right of the text.
constexpr Placed FLOW_DIAGRAM[] = {
    {64, 7, "\xCD Start \xCD"},
    {68, 8, "\x19"},
    {54, 9, "\xDA\xC4\xC4\xC4\xC4\xC4 \x1A   Get File"},
    {54, 10, "\xB3             \x19"},
    {54, 11, "\xB3\xDA \x1A \xDA \x1A  Edit File"},
    {54, 12, "\xB3\xB3   \xB3        \x19"},
    {54, 13, "\xB3\xB3   \xC0\xC4\xC4 Check Syntax"},
    {54, 14, "\xB3\xB3            \x19"},
    {54, 15, "\xB3\xB3        Save File"},
    {54, 16, "\xB3\xB3            \x19"},
    {54, 17, "\xB3\xC0\xC4\xC4\xC4\xC4\xC4\xC4 Continue Edit"},
    {54, 18, "\xB3             \x19"},
    {54, 19, "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Edit New File"},
    {68, 20, "\x19"},
    {65, 21, "\xCD End \xCD"},
};
static_assert(ARROW_DOWN == 0x19 && ARROW_RIGHT == 0x1A && SINGLE_TOP_LEFT == 0xDA &&
                  SINGLE_BOTTOM_LEFT == 0xC0 && SINGLE_H == 0xC4 && SINGLE_V == 0xB3,
              "the diagram's escapes are these characters");

// Asks for Num Lock off and waits until it is. The state is polled with a
// short sleep so that the wait does not burn the processor.
constexpr int NUM_LOCK_POLL_MS = 10;

void wait_for_num_lock_off(ProgramState& state) {
  if (!num_lock_on(state.console)) return;
  if (state.scheme.monochrome) low_intensity(state.console);
  set_colors(state.console, state.scheme, YELLOW, CYAN);
  write_at(state.console, 4, STATUS_ROW, "Please press your Number Lock key...");
  while (num_lock_on(state.console)) delay(state.console, NUM_LOCK_POLL_MS);
  go_to(state.console, 4, STATUS_ROW);
  write_text(state.console, "Thank you...");
  write_repeat(state.console, ' ', 25);
  set_emphasis(state.console, state.scheme, true);
  delay(state.console, state.scheme.base_delay);
}

void wait_for_space(ProgramState& state) {
  int key = 0;
  do {
    clear_status_row(state.console);
    key = flash_prompt(state.console, state.scheme, "Press <SPACE> to continue... ", 29);
  } while (key != ' ');
}

// --- editor frame -----------------------------------------------------------

constexpr int FIELD_COL = 65;

}  // namespace

void show_title_screen(ProgramState& state) {
  set_colors(state.console, state.scheme, RED, CYAN);
  clear_window(state.console);
  draw_title_border(state);
  draw_logo(state);
  set_colors(state.console, state.scheme, RED, CYAN);
  draw_edit_word(state);
  draw_byline(state);
  write_at(state.console, 39, 25, TITLE_NOTICE);
  reveal_centered(state.console, "If you Changed Disks to run Ru-Duro,", 15);
  set_colors(state.console, state.scheme, YELLOW, CYAN);
  reveal_centered(state.console, "INSERT Main Program Diskette in Disk Drive.", 17);
  set_colors(state.console, state.scheme, BLUE, CYAN);
  reveal_centered(state.console, "Strike a key when ready . . . ", 21);
  set_colors(state.console, state.scheme, WHITE, CYAN);
}

void show_procedures_screen(ProgramState& state) {
  set_colors(state.console, state.scheme, RED, CYAN);
  clear_window(state.console);
  draw_single_frame(state);
  draw_procedures_title_box(state);
  set_colors(state.console, state.scheme, WHITE, CYAN);
  write_all(state, PROCEDURES_TEXT);
  write_all(state, FLOW_DIAGRAM);
  write_at(state.console, 51, STATUS_ROW, SHORT_NOTICE);
  wait_for_num_lock_off(state);
  wait_for_space(state);
}

void draw_editor_frame(ProgramState& state) {
  clear_window(state.console);
  write_at(state.console, 5, 1, "Do-Vuzuve Ver " + std::string(PROGRAM_VERSION));
  if (state.scheme.monochrome) low_intensity(state.console);
  write_at(state.console, 50, 1, "Edit Filename= ");
  set_presentation(state.console, state.scheme, Presentation::Field);
  write_at(state.console, FIELD_COL, 1, state.naming.file_name.substr(0, 12));
  set_presentation(state.console, state.scheme, Presentation::Frame);
  draw_single_frame(state);
  set_presentation(state.console, state.scheme, Presentation::Emphasised);
  write_at(state.console, 51, STATUS_ROW, SHORT_NOTICE);
  set_edit_window(state.console);
}

void show_exit_screen(ProgramState& state) {
  go_to(state.console, 4, STATUS_ROW);
  write_text(state.console, "Exiting Program...");
  write_repeat(state.console, ' ', 27);
  delay(state.console, 2 * state.scheme.base_delay);
  set_colors(state.console, state.scheme, CYAN, BLACK);
  clear_window(state.console);
  const std::string editor_line =
      std::string(DISPLAY_NAME) + " Language Sensitive Editor; Ver. " + std::string(PROGRAM_VERSION);
  reveal_centered(state.console, editor_line, 10);
  reveal_centered(state.console, CLOSING_LINE_1, 12);
  reveal_centered(state.console, CLOSING_LINE_2, 14);
  delay(state.console, 3 * state.scheme.base_delay);
}
