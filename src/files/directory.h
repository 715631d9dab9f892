// The file directory screen: every entry of the current folder whose name
// ends in the chosen extension, five to a row, 60 to a page.
#pragma once

#include "program_state.h"

void show_file_directory(ProgramState& state);
