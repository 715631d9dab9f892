// The program's whole state, one aggregate passed explicitly as
// ProgramState&. Each folder defines its own part; this header only puts
// them together and is the one header every layer may include.
#pragma once

#include "console/console_state.h"
#include "console/presentation_state.h"
#include "editor/editor_state.h"
#include "files/files_state.h"
#include "syntax/syntax_state.h"

struct ProgramState {
  Console console;        // the 80 x 25 cell model and its host
  ScreenScheme scheme;    // monochrome flag and base_delay
  KindChoice kind;        // file_kind and extension of this edit cycle
  FileNaming naming;      // file, backup and listing names; name entry outcome
  LineList lines;         // the text of the edit file
  EditView view;          // the 20-row window onto the text
  LineSlots slots;        // copy and restore slots, F2 toggle
  CheckResult check;      // outcome of the last syntax check
  HostServices services;  // files, directory search, printer
  int last_key = 0;       // the last plain key read by the editor loop
};
