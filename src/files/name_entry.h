// The file name entry in the box at the bottom of the directory screen.
// Ends with exactly one of found_existing, created_new, name_escaped.
#pragma once

#include <string_view>

#include "program_state.h"

// The characters a name may hold, tested on the upper-case form: letters,
// digits and ! # $ % & ' ( ) - @ ^ _ ` { ~. None can form a path or a wildcard.
constexpr bool name_character(int c) {
  return c == 33 || (c >= 35 && c <= 41) || c == 45 || (c >= 48 && c <= 57) || (c >= 64 && c <= 90) ||
         (c >= 94 && c <= 96) || c == 123 || c == 126;
}
inline constexpr int MAX_NAME_CHARS = 8;

// Reads a name on the directory screen; sets file_name, extension_mark and
// exactly one of found_existing, created_new, name_escaped.
void enter_file_name(ProgramState& state);

// Takes a whole name given in advance (one to eight name characters, a point
// and an extension, as the command line has checked it) as the name entry
// takes a typed one: file_name, extension_mark and the existence test;
// found_existing and listing_name when the file is there. Shows nothing but
// for a name that is there and cannot be read: that is reported on the
// status row as for a typed name, and the answer is false.
bool take_given_name(ProgramState& state, std::string_view name);

// For a missing file: the create question from (col, row), its Y blinking in
// col + 14. Y or ENTER sets created_new and listing_name (the program flow
// makes the one-line list); false when the answer was N.
bool offer_to_create(ProgramState& state, int col, int row);
