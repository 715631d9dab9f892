// The help screens. Positions are edit-window positions (column 1, row 1 is
// screen column 2, row 3) except the labels on row 23, which stand on the
// full screen over the " F1=Help " tab of the status divider. Every text is
// fixed data: a table of {column, row, style, text} (syntax/help_texts.h) per level, written
// in table order. Titles and labels use the field presentation, the lines
// under them the body presentation.
#include "syntax/help.h"

#include <string_view>

#include "console/box_chars.h"
#include "console/console.h"
#include "console/presentation.h"
#include "editor/view.h"
#include "syntax/help_texts.h"

namespace {

constexpr Presentation presentation_of(HelpStyle style) {
  switch (style) {
    case HelpStyle::Title:
      return Presentation::Field;
    case HelpStyle::Body:
      return Presentation::Body;
  }
  return Presentation::Body;
}

constexpr int WINDOW_ROWS = EDIT_Y2 - EDIT_Y1 + 1;
constexpr int WINDOW_LINE = 76;  // a line's width; window column 77 is left alone
static_assert(WINDOW_ROWS == 20);

// The tab on the status divider (screen row 23).
constexpr int TAB_COL = 36;
constexpr int TAB_ROW = 23;
constexpr std::string_view MORE_LABEL = " F1=More ";
constexpr std::string_view ANY_KEY_LABEL = " Any Key ";
constexpr std::string_view HELP_LABEL = " F1=Help ";

// The frame: columns 2..76 of the window, rules on rows 1, 3 and 20.
constexpr int FRAME_LEFT = 2;
constexpr int FRAME_RIGHT = 76;
constexpr int FRAME_BOTTOM = 20;
constexpr int TITLE_RULE_ROW = 3;

struct RuleEnds {
  int row;
  uint8_t left;
  uint8_t right;
};
constexpr RuleEnds FRAME_RULES[] = {{1, 213, 184}, {FRAME_BOTTOM, 212, 190}};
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

constexpr int F1_SCAN = ';';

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
void draw_texts(ProgramState& state, const std::array<HelpText, N>& texts) {
  for (const HelpText& t : texts) {
    set_presentation(state, presentation_of(t.style));
    go_to(state.console, t.col, t.row);
    write_text(state.console, t.text);
  }
}

// Writes label on the tab of row 23; the edit window is in force again after.
void draw_tab_label(ProgramState& state, std::string_view label) {
  set_full_screen(state);
  go_to(state.console, TAB_COL, TAB_ROW);
  set_presentation(state, Presentation::Field);
  write_text(state.console, label);
  set_edit_window(state);
}

// Levels 2 and 3 start on a clean area; the frame, title and rule stay.
void clear_help_area(ProgramState& state) {
  set_window(state.console, AREA_X1, AREA_Y1, AREA_X2, AREA_Y2);
  for (int row = 1; row <= AREA_Y2 - AREA_Y1 + 1; ++row) {
    go_to(state.console, 1, row);
    write_repeat(state.console, ' ', AREA_BLANKS);
  }
  set_edit_window(state);
}

// Reads one key, both codes of an extended one; true when it was F1.
bool read_f1(ProgramState& state) {
  if (read_key(state.console) != 0) return false;
  return read_key(state.console) == F1_SCAN;
}

void close_help(ProgramState& state) {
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
  draw_tab_label(state, MORE_LABEL);
  draw_texts(state, EDITOR_KEYS_TEXTS);
}

void help_file_syntax(ProgramState& state) {
  clear_help_area(state);
  draw_texts(state, FILE_SYNTAX_TEXTS);
}

void help_commands(ProgramState& state) {
  clear_help_area(state);
  draw_tab_label(state, ANY_KEY_LABEL);
  draw_texts(state, COMMANDS_TEXTS);
}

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
