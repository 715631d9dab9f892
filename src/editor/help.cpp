// The help screens. Positions are edit-window positions (column 1, row 1 is
// screen column 2, row 3) except the labels on row 23, which stand on the
// full screen over the " F1=Help " tab of the status divider. Every text is
// fixed data: a table of {column, row, presentation, text} per level, written
// in table order. Titles and labels use the field presentation, the lines
// under them the body presentation.
#include "editor/help.h"

#include <string_view>

#include "console/box_chars.h"
#include "console/console.h"
#include "console/presentation.h"
#include "editor/view.h"

namespace {

// One fixed text of a help level, placed in edit-window coordinates; draw_texts sets its
// presentation, moves to (col, row) and writes it, one entry after another in table order.
struct HelpText {
  int col;
  int row;
  Presentation presentation;
  std::string_view text;
};

constexpr Presentation FIELD = Presentation::Field;
constexpr Presentation BODY = Presentation::Body;

// Level 1, drawn inside the frame and under the title rule of row 3, in two columns starting at
// window columns 11 and 42.
constexpr HelpText EDITOR_KEYS_TEXTS[] = {
    {29, 5, FIELD, "CURSOR  FUNCTIONS"},
    {11, 6, BODY, "Left/Right on line .F2"},
    {42, 6, BODY, "Cursor up .........Up-arrow"},
    {11, 7, BODY, "Right 10 spaces ...TAB"},
    {42, 7, BODY, "Cursor down .....Down-arrow"},
    {11, 8, BODY, "Top of screen ....Home"},
    {42, 8, BODY, "Cursor left .....Left-arrow"},
    {11, 9, BODY, "Bottom of screen ..End"},
    {42, 9, BODY, "Cursor right ...Right-arrow"},
    {11, 10, BODY, "Previous screen ..PgUp"},
    {42, 10, BODY, "Insert character .......Ins"},
    {11, 11, BODY, "Next screen ......PgDn"},
    {42, 11, BODY, "Delete character .......Del"},
    {11, 12, BODY, "Top of file ........F3"},
    {42, 12, BODY, "Backspace/Delete .Backspace"},
    {11, 13, BODY, "Bottom of file .....F4"},
    {19, 15, FIELD, "LINE FUNCTIONS"},
    {6, 16, BODY, "Copy line from .F5"},
    {28, 16, BODY, "Insert line ...F7"},
    {6, 17, BODY, "Copy line to ...F6"},
    {28, 17, BODY, "Delete line ...F8"},
    {6, 18, BODY, "Append line ...RET"},
    {28, 18, BODY, "Restore line .F10"},
    {53, 15, FIELD, "UTILITY FUNCTIONS"},
    {49, 16, BODY, "Print edit file .......F9"},
    {49, 17, BODY, "HELP ..................F1"},
    {49, 18, BODY, "Exit/Syntax check .ESCape"},
};

// Level 2. Its rows 4..18 lie inside the area that clear_help_area blanks: window row 4 is screen
// row 6 and window row 18 is screen row 20.
constexpr HelpText FILE_SYNTAX_TEXTS[] = {
    {4, 4, FIELD, "FILE SYNTAX:"},
    {4, 5, FIELD, "MACRO:"},
    {6, 6, BODY, "(Line 1) <Delay><Space><Command><Space>{Comment}"},
    {6, 7, BODY, "(Line 1) <Delay><Space><\"Message\"><Space>{Comment}"},
    {6, 8, BODY, "(Line 2) <Message text>"},
    {4, 10, FIELD, "Import:"},
    {6, 11, BODY, "(Line 1) <Numeric value><Space>{Comment}"},
    {4, 13, FIELD, "Puzzle:"},
    {6, 14, BODY, "(Line 1) <Function type><Space>{Comment}"},
    {6, 15, BODY, "(Line 2) <Parameter value #1><Space>{Comment}"},
    {6, 16, BODY, "(Line n) <Parameter value #n><Space>{Comment}"},
    {4, 18, BODY, "Notation convention: <Required>, {Optional}, \"Literal\", (Note only)"},
};

// Level 3, drawn after the area is blanked and the tab shows " Any Key ".
constexpr HelpText COMMANDS_TEXTS[] = {
    {9, 4, FIELD, "DeZav AUTOMATIC COMMANDS"},
    {5, 5, BODY, "BEEP ..............Attention Bell"},
    {5, 6, BODY, "ESCAPE ......ESCape key emulation"},
    {5, 7, BODY, "ENTER .ENTER/RETURN key emulation"},
    {5, 8, BODY, "FORMULA ........Alternate formula"},
    {5, 9, BODY, "MESSAGE ........Display a message"},
    {5, 10, BODY, "NULL ..........Non-executing line"},
    {5, 11, BODY, "OFF-KEY ..........Inactivate keys"},
    {5, 12, BODY, "ON-KEY .............Activate keys"},
    {5, 13, BODY, "PLOT .........Alternate plot font"},
    {5, 14, BODY, "SPACE ........Space-Bar emulation"},
    {5, 15, BODY, "STOP .............Terminate MACRO"},
    {5, 16, BODY, "UP, DOWN .....Arrow key emulation"},
    {5, 17, BODY, "LEFT, RIGHT ..Arrow key emulation"},
    {5, 18, BODY, "WAIT ........Pause till SPACE key"},
    {48, 4, FIELD, "DeZav MANUAL COMMANDS"},
    {43, 5, BODY, "ESCape key .........Abort MACRO"},
    {43, 6, BODY, "SPACE key .Pause till SPACE key"},
    {47, 8, FIELD, "DeZav SPECIAL COMMANDS"},
    {45, 9, BODY, "0-9 .Step DELAY Multiplier"},
    {45, 10, BODY, "# ...NUMERIC Value follows"},
    {46, 12, FIELD, "DiReruv FUNCTION COMMANDS"},
    {48, 13, BODY, "2D-Point         Line"},
    {48, 14, BODY, "Circle       Parabola"},
    {48, 15, BODY, "Ellipse          Sine"},
    {48, 16, BODY, "Cosine        Tangent"},
    {48, 17, BODY, "Para#1         Para#2"},
    {48, 18, BODY, "Comp#1         Comp#2"},
};

// The help draws on all 20 rows of the edit window; the assertion stops the build if EDIT_Y1 and
// EDIT_Y2 ever give another height.
constexpr int WINDOW_ROWS = EDIT_Y2 - EDIT_Y1 + 1;
constexpr int WINDOW_LINE = 76;  // a line's width; window column 77 is left alone
static_assert(WINDOW_ROWS == 20);

// The tab on the status divider (screen row 23).
constexpr int TAB_COL = 36;
constexpr int TAB_ROW = 23;
// Each of the three labels is nine characters, so writing one over another on the tab covers it
// fully.
constexpr std::string_view MORE_LABEL = " F1=More ";
constexpr std::string_view ANY_KEY_LABEL = " Any Key ";
constexpr std::string_view HELP_LABEL = " F1=Help ";

// The frame: columns 2..76 of the window, rules on rows 1, 3 and 20.
constexpr int FRAME_LEFT = 2;
// draw_rule writes one end at column 2, then FRAME_RIGHT - FRAME_LEFT - 1 = 73 rules on columns
// 3..75, then the other end, which lands on column 76.
constexpr int FRAME_RIGHT = 76;
constexpr int FRAME_BOTTOM = 20;
constexpr int TITLE_RULE_ROW = 3;

// A horizontal rule: the window row it stands on and the characters written at its two ends.
struct RuleEnds {
  int row;
  uint8_t left;
  uint8_t right;
};
constexpr RuleEnds FRAME_RULES[] = {{1, 213, 184}, {FRAME_BOTTOM, 212, 190}};
// draw_frame draws this rule after the verticals of rows 2..19, so its ends replace the verticals
// on row 3.
constexpr RuleEnds TITLE_RULE = {TITLE_RULE_ROW, 198, 181};

constexpr int TITLE_COL = 32;
constexpr int TITLE_ROW = 2;
constexpr std::string_view TITLE = "Ru-Duro Help!";

// The area levels 2 and 3 redraw: screen columns 4..75, rows 6..20, of which
// 71 columns are blanked.
constexpr int AREA_X1 = 4;
constexpr int AREA_Y1 = 6;
constexpr int AREA_X2 = 75;
constexpr int AREA_Y2 = 20;
constexpr int AREA_BLANKS = 71;

// Compared with the second code read after a 0, not with the first.
constexpr int F1_SCAN = ';';

// Blanks columns 1..76 of every window row in the presentation current at the call; column 77 is
// not written.
void blank_window_rows(ProgramState& state) {
  for (int row = 1; row <= WINDOW_ROWS; ++row) {
    go_to(state.console, 1, row);
    write_repeat(state.console, ' ', WINDOW_LINE);
  }
}

void draw_rule(ProgramState& state, const RuleEnds& rule) {
  go_to(state.console, FRAME_LEFT, rule.row);
  write_char(state.console, rule.left);
  write_repeat(state.console, DOUBLE_H, FRAME_RIGHT - FRAME_LEFT - 1);
  write_char(state.console, rule.right);
}

// The frame is drawn with emphasis off, whatever presentation was in force before.
void draw_frame(ProgramState& state) {
  set_emphasis(state, false);
  for (const RuleEnds& rule : FRAME_RULES) draw_rule(state, rule);
  for (int row = 2; row < FRAME_BOTTOM; ++row) {
    go_to(state.console, FRAME_LEFT, row);
    write_char(state.console, SINGLE_V);
    go_to(state.console, FRAME_RIGHT, row);
    write_char(state.console, SINGLE_V);
  }
  draw_rule(state, TITLE_RULE);
}

void draw_title(ProgramState& state) {
  set_presentation(state, Presentation::Field);
  go_to(state.console, TITLE_COL, TITLE_ROW);
  write_text(state.console, TITLE);
}

template <size_t N>
void draw_texts(ProgramState& state, const HelpText (&texts)[N]) {
  for (const HelpText& t : texts) {
    set_presentation(state, t.presentation);
    go_to(state.console, t.col, t.row);
    write_text(state.console, t.text);
  }
}

// Writes label on the tab of row 23; the edit window is in force again after.
void draw_tab_label(ProgramState& state, std::string_view label) {
  // The tab on row 23 lies outside the edit window, so the full screen goes into force first.
  // Restoring the edit window afterwards keeps the coordinates in the next draw_texts
  // window-relative.
  set_full_screen(state);
  go_to(state.console, TAB_COL, TAB_ROW);
  set_presentation(state, Presentation::Field);
  write_text(state.console, label);
  set_edit_window(state);
}

// Levels 2 and 3 start on a clean area; the frame, title and rule stay.
void clear_help_area(ProgramState& state) {
  // With the area as the window, go_to(1, row) is screen column 4 and rows 1..15 are screen rows
  // 6..20.
  set_window(state.console, AREA_X1, AREA_Y1, AREA_X2, AREA_Y2);
  for (int row = 1; row <= AREA_Y2 - AREA_Y1 + 1; ++row) {
    go_to(state.console, 1, row);
    write_repeat(state.console, ' ', AREA_BLANKS);
  }
  set_edit_window(state);
}

// Reads one key, both codes of an extended one; true when it was F1.
bool read_f1(ProgramState& state) {
  // A nonzero first code is a plain key: it has already been read, and the help closes on it. A
  // zero means an extended key, so its scan code is read too and no half-key is left for the
  // editor.
  if (read_key(state.console) != 0) return false;
  return read_key(state.console) == F1_SCAN;
}

void close_help(ProgramState& state) {
  // The rows are blanked in the body presentation and the tab gets " F1=Help " back. Body and the
  // edit window are restored before redraw, which then draws the lines and the cursor cell anew.
  set_presentation(state, Presentation::Body);
  blank_window_rows(state);
  set_full_screen(state);
  go_to(state.console, TAB_COL, TAB_ROW);
  set_presentation(state, Presentation::Field);
  write_text(state.console, HELP_LABEL);
  set_presentation(state, Presentation::Body);
  set_edit_window(state);
  redraw(state);
}

}  // namespace

void help_editor_keys(ProgramState& state) {
  // Level 1 leaves the help area alone, since show_help has just blanked the window and drawn the
  // frame.
  draw_tab_label(state, MORE_LABEL);
  draw_texts(state, EDITOR_KEYS_TEXTS);
}

void help_file_syntax(ProgramState& state) {
  clear_help_area(state);
  draw_texts(state, FILE_SYNTAX_TEXTS);
}

void help_commands(ProgramState& state) {
  // The area is cleared before the label is written. The label stands on row 23, outside the area,
  // so the clearing never touches it.
  clear_help_area(state);
  draw_tab_label(state, ANY_KEY_LABEL);
  draw_texts(state, COMMANDS_TEXTS);
}

// F1 on level 1 opens level 2, and F1 on level 2 opens level 3. Any other key on those levels, or
// any key at all on level 3, goes to close_help. The text and the view are not changed along the
// way.
void show_help(ProgramState& state) {
  blank_window_rows(state);
  draw_frame(state);
  draw_title(state);
  set_colors(state, WHITE, CYAN);
  help_editor_keys(state);
  if (read_f1(state)) {
    help_file_syntax(state);
    if (read_f1(state)) {
      help_commands(state);
      read_f1(state);
    }
  }
  close_help(state);
}
