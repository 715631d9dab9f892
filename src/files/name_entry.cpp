// The file name entry, in the box at the bottom of the directory screen. The
// user types one to eight characters after the prompt on row 23 (they stand
// in columns 34..41); the extension of the chosen kind follows the last one.
// A missing file may be created (the name entry only reports that choice,
// created_new; the program flow makes the list); a name that is there but
// cannot be read is reported and asked for again. file_name always
// holds 12 characters here: the name, the extension at extension_mark, blanks.
// Positions are screen (column, row) with the whole screen as the window.
#include "files/name_entry.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/keys.h"
#include "console/presentation.h"
#include "host/file_service.h"

namespace {

using plain_key::BACKSPACE;
using plain_key::ENTER;
using plain_key::ESC;

constexpr int NAME_ROW = 23;
constexpr int NAME_COL_BEFORE = 33;  // position p of the name stands in column 33 + p
constexpr size_t FILE_NAME_WIDTH = 12;

constexpr int CREATE_QUESTION_COL = 34;  // in the name box, on NAME_ROW
constexpr int CREATE_Y_OFFSET = 14;      // the Y of "Create File?.(Y/N)"
constexpr int BLINK_MS = 300;

// Name characters plus the keys that edit or end the name.
constexpr bool accepted_key(int c) {
  return name_character(c) || c == BACKSPACE || c == ENTER || c == ESC || c == ' ' || c == '.';
}

static_assert(!name_character('*') && !name_character('/') && !name_character('\\') && !name_character('.'),
              "no name character can form a path or a wildcard");

enum class Reading { Complete, Escaped };

// The next key whose upper-case form is accepted, as typed; others are dropped.
int next_accepted_key(ProgramState& state) {
  for (;;) {
    const int key = read_key(state.console);
    if (accepted_key(upper_key(key))) return key;
  }
}

void erase_last(ProgramState& state, int& pos) {
  --pos;
  state.naming.file_name[static_cast<size_t>(pos - 1)] = ' ';
  go_to(state.console, NAME_COL_BEFORE + pos, NAME_ROW);
  write_char(state.console, ' ');
  go_to(state.console, NAME_COL_BEFORE + pos, NAME_ROW);
}

// Stores and shows a typed key; true when it ends the name.
bool store_key(ProgramState& state, int& pos, int key) {
  state.naming.file_name[static_cast<size_t>(pos - 1)] = static_cast<char>(key);
  go_to(state.console, NAME_COL_BEFORE + pos, NAME_ROW);
  write_char(state.console, static_cast<uint8_t>(key));
  ++pos;
  return key == ' ' || key == '.' || pos > MAX_NAME_CHARS;
}

// Reads keys into file_name until the name is complete or ESC.
Reading read_name(ProgramState& state) {
  int pos = 1;
  for (;;) {
    const int key = next_accepted_key(state);
    const bool nothing_typed = pos == 1;
    if (nothing_typed && (key == BACKSPACE || key == ENTER || key == ' ' || key == '.')) continue;
    if (key == ESC) return Reading::Escaped;
    if (key == ENTER) return Reading::Complete;
    if (key == BACKSPACE) {
      erase_last(state, pos);
      continue;
    }
    if (store_key(state, pos, key)) return Reading::Complete;
  }
}

void start_attempt(ProgramState& state) {
  set_colors(state.console, state.scheme, WHITE, CYAN);
  state.naming.file_name.assign(FILE_NAME_WIDTH, ' ');
  write_at(state.console, 5, NAME_ROW, "Enter NAME of desired File...");
  set_colors(state.console, state.scheme, RED, CYAN);
}

// The extension goes right after the last name character.
void place_extension(ProgramState& state) {
  FileNaming& naming = state.naming;
  int mark = MAX_NAME_CHARS + 1;
  for (int p = 1; p <= MAX_NAME_CHARS; ++p) {
    const auto c = static_cast<unsigned char>(naming.file_name[static_cast<size_t>(p - 1)]);
    if (!name_character(upper_key(c))) {
      mark = p;
      break;
    }
  }
  naming.file_name.replace(static_cast<size_t>(mark - 1), 4, state.kind.extension.substr(0, 4));
  naming.file_name.resize(FILE_NAME_WIDTH, ' ');
  naming.extension_mark = mark;
}

void show_chosen_name(ProgramState& state) {
  set_colors(state.console, state.scheme, WHITE, CYAN);
  if (state.scheme.monochrome) low_intensity(state.console);
  write_at(state.console, 50, 7, "Edit Filename= ");
  set_presentation(state.console, state.scheme, Presentation::Field);
  write_at(state.console, 65, 7, state.naming.file_name);
  set_colors(state.console, state.scheme, WHITE, CYAN);
}

// Blinks the Y of the create question until ENTER, N or Y; the keyboard is
// looked at once per blink, right after the Y reappears.
int ask_create(ProgramState& state, int col, int row) {
  Console& con = state.console;
  write_at(state.console, col, row, "File NOT Found...");
  delay(con, 2 * state.scheme.base_delay);
  write_at(state.console, col, row, "Create File?.(Y/N)");
  for (;;) {
    delay(con, BLINK_MS);
    write_at(state.console, col + CREATE_Y_OFFSET, row, " ");
    delay(con, BLINK_MS);
    write_at(state.console, col + CREATE_Y_OFFSET, row, "Y");
    if (!key_pressed(con)) continue;
    const int answer = upper_key(read_key(con));
    if (answer == ENTER || answer == 'N' || answer == 'Y') return answer;
  }
}

// Clears the create question's place, as after N.
void clear_name_answer(ProgramState& state) {
  go_to(state.console, 33, NAME_ROW);
  write_repeat(state.console, ' ', 19);
}

// A name that is there but cannot be read is never offered for creation,
// which would overwrite or hide it: the error buzz and the message until a
// key, which only dismisses it (an extended key's scan code included).
void report_unreadable(ProgramState& state, int code) {
  char message[64];
  const int length = std::snprintf(message, sizeof message, "SORRY!...Can NOT READ..Error %03d..Press Key.",
                                   code < 0 || code > 999 ? 999 : code);
  error_buzz(state.console);
  flash_until_dismissed(state.console, state.scheme, std::string_view(message, static_cast<size_t>(length)));
  clear_status_row(state.console);
  set_colors(state.console, state.scheme, WHITE, CYAN);
}

// Binds file_name to the file system; listing_name follows a file found.
// The answer of the existence test; code says why a name is unusable.
FilePresence test_existence(ProgramState& state, int& code) {
  FileNaming& naming = state.naming;
  const FilePresence presence = file_presence(*state.services.files, naming.file_name, code);
  naming.found_existing = presence == FilePresence::Readable;
  if (naming.found_existing) naming.listing_name = naming.file_name;
  return presence;
}

// One attempt: true when it ended with an outcome, false to start over.
bool attempt(ProgramState& state) {
  FileNaming& naming = state.naming;
  start_attempt(state);
  const Reading reading = read_name(state);
  set_colors(state.console, state.scheme, WHITE, CYAN);
  if (reading == Reading::Escaped) {
    naming.name_escaped = true;
    return true;
  }
  place_extension(state);
  int code = 0;
  const FilePresence presence = test_existence(state, code);
  show_chosen_name(state);
  if (presence == FilePresence::Unusable) {
    report_unreadable(state, code);
    clear_name_answer(state);
    return false;
  }
  if (!naming.found_existing && !offer_to_create(state, CREATE_QUESTION_COL, NAME_ROW)) {
    clear_name_answer(state);
    return false;
  }
  return true;
}

}  // namespace

bool take_given_name(ProgramState& state, std::string_view name) {
  FileNaming& naming = state.naming;
  naming.found_existing = false;
  naming.created_new = false;
  naming.name_escaped = false;
  naming.file_name = std::string(name.substr(0, FILE_NAME_WIDTH));
  naming.file_name.resize(FILE_NAME_WIDTH, ' ');
  naming.extension_mark = static_cast<int>(naming.file_name.find('.')) + 1;
  int code = 0;
  if (test_existence(state, code) != FilePresence::Unusable) return true;
  report_unreadable(state, code);
  return false;
}

bool offer_to_create(ProgramState& state, int col, int row) {
  if (ask_create(state, col, row) == 'N') return false;
  state.naming.created_new = true;
  state.naming.listing_name = state.naming.file_name;
  return true;
}

void enter_file_name(ProgramState& state) {
  state.naming.found_existing = false;
  state.naming.created_new = false;
  state.naming.name_escaped = false;
  while (!attempt(state)) {
  }
}
