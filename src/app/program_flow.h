// The program's run from start to end: start-up, edit cycles until the user
// declines another file, the exit screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "program_state.h"

// What the command line settled before the run.
struct StartRequest {
  std::optional<bool> colour_monitor;  // the colour question's answer; unset: it is asked
  std::string file_name;               // a name of the current folder to edit first; empty: none
};

// Start-up steps 2 to 11 (the caller has installed the exit handler and
// attached the host and services). Returns when the exit screen is done.
void run_program(ProgramState& state, const StartRequest& start = {});
// One edit cycle; returns the answer to the new-file question (true = Y).
bool run_edit_cycle(ProgramState& state);
// An edit cycle on a name given in advance (name characters, a point, the
// extension of a kind in any letter case): no kind prompt, directory or name
// entry unless the user declines to create a missing file. Returns the
// answer to the new-file question.
bool run_given_file_cycle(ProgramState& state, std::string_view file_name);
