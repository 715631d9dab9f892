// The file directory screen: a title box, the label of the search, the list
// frame (rows 8..21) and the name box (rows 22..24) that the name entry
// writes into. Matching names fill cells of 15 columns, five to a row from
// column 4, rows 9..20, 60 to a page; the next page writes over the last one.
// Positions are screen (column, row) with the whole screen as the window.
#include "files/directory.h"

#include <string>
#include <string_view>

#include "console/box_chars.h"
#include "console/console.h"
#include "console/presentation.h"
#include "host/directory_service.h"

namespace {

// Ordinary files plus hidden (2), system (4) and subdirectories (16).
constexpr int SEARCH_ATTRIBUTES = 22;

constexpr int FIRST_LIST_ROW = 9;
constexpr int LAST_LIST_ROW = 20;
constexpr int PLACES_PER_ROW = 5;
constexpr int FIRST_CELL_COL = 4;
constexpr int CELL_WIDTH = 15;
constexpr size_t SHOWN_NAME_MAX = 20;

// The next cell of the list.
struct ListCell {
  int row = FIRST_LIST_ROW;
  int place = 1;
};

// A rule of one character between two corners.
void draw_rule(ProgramState& state, int row, int from, int to, uint8_t left, uint8_t fill, uint8_t right) {
  Console& con = state.console;
  go_to(con, from, row);
  write_char(con, left);
  write_repeat(con, fill, to - from - 1);
  write_char(con, right);
}

void draw_sides(ProgramState& state, int row, int left_col, uint8_t left, int right_col, uint8_t right) {
  go_to(state.console, left_col, row);
  write_char(state.console, left);
  go_to(state.console, right_col, row);
  write_char(state.console, right);
}

void draw_title_box(ProgramState& state) {
  draw_rule(state, 3, 25, 54, DOUBLE_TOP_LEFT, DOUBLE_H, DOUBLE_TOP_RIGHT);
  draw_sides(state, 4, 25, DOUBLE_V, 54, DOUBLE_V);
  draw_rule(state, 5, 25, 54, DOUBLE_BOTTOM_LEFT, DOUBLE_H, DOUBLE_BOTTOM_RIGHT);
}

void draw_labels(ProgramState& state) {
  set_emphasis(state.console, state.scheme, true);
  write_at(state.console, 30, 4, "EDIT File Selection");
  if (state.scheme.monochrome) low_intensity(state.console);
  write_at(state.console, 5, 7, "File Directory of");
  set_presentation(state.console, state.scheme, Presentation::Field);
  write_at(state.console, 23, 7, ":\\*" + state.kind.extension);
}

void draw_list_frame(ProgramState& state) {
  draw_rule(state, 8, 2, 79, DOUBLE_TOP_LEFT, DOUBLE_H, DOUBLE_TOP_RIGHT);
  for (int row = FIRST_LIST_ROW; row <= LAST_LIST_ROW; ++row) draw_sides(state, row, 2, DOUBLE_V, 79, DOUBLE_V);
  draw_rule(state, 21, 2, 79, DOUBLE_BOTTOM_LEFT, DOUBLE_H, DOUBLE_BOTTOM_RIGHT);
}

void draw_name_box(ProgramState& state) {
  draw_rule(state, 22, 2, 57, DOUBLE_V_SINGLE_TOP_LEFT, SINGLE_H, SINGLE_TOP_RIGHT);
  draw_sides(state, 23, 2, DOUBLE_V, 57, SINGLE_V);
  draw_rule(state, 24, 2, 57, DOUBLE_V_SINGLE_BOTTOM_LEFT, SINGLE_H, SINGLE_BOTTOM_RIGHT);
}

void draw_directory_screen(ProgramState& state) {
  set_colors(state.console, state.scheme, BLACK, CYAN);
  clear_window(state.console);
  if (state.scheme.monochrome) low_intensity(state.console);
  draw_title_box(state);
  draw_labels(state);
  set_presentation(state.console, state.scheme, Presentation::Frame);
  draw_list_frame(state);
  draw_name_box(state);
  if (state.scheme.monochrome) high_intensity(state.console);
}

// The name as shown: cut at its first character outside 32..126, at most 20.
std::string shown_name(const std::string& name) {
  size_t n = 0;
  while (n < name.size() && n < SHOWN_NAME_MAX) {
    const auto c = static_cast<unsigned char>(name[n]);
    if (c < 32 || c > 126) break;
    ++n;
  }
  return name.substr(0, n);
}

void write_name(ProgramState& state, const ListCell& cell, const std::string& name) {
  go_to(state.console, FIRST_CELL_COL + CELL_WIDTH * (cell.place - 1), cell.row);
  write_text(state.console, shown_name(name));
  write_repeat(state.console, ' ', 3);
}

// Waits for SPACE before the next page is written over this one.
void change_page(ProgramState& state) {
  Console& con = state.console;
  int key = 0;
  do {
    go_to(con, 13, STATUS_ROW);
    clear_to_line_end(con);
    go_to(con, 14, STATUS_ROW);
    write_char(con, ' ');
    key = flash_prompt(state.console, state.scheme, "Press <SPACE> for more Files...", 31);
  } while (key != ' ');
  clear_status_row(state.console);
}

// Moves to the next cell; a full page asks for the next one first.
void advance(ProgramState& state, ListCell& cell) {
  if (++cell.place <= PLACES_PER_ROW) return;
  cell.place = 1;
  if (++cell.row <= LAST_LIST_ROW) return;
  cell.row = FIRST_LIST_ROW;
  change_page(state);
}

void list_matching_names(ProgramState& state) {
  DirectoryService* directory = state.services.directory;
  if (directory == nullptr) return;
  std::string name;
  if (!directory->find_first("*" + state.kind.extension, SEARCH_ATTRIBUTES, name)) return;
  set_colors(state.console, state.scheme, WHITE, CYAN);
  ListCell cell;
  do {
    write_name(state, cell, name);
    advance(state, cell);
  } while (directory->find_next(name));
}

}  // namespace

void show_file_directory(ProgramState& state) {
  draw_directory_screen(state);
  list_matching_names(state);
}
