// The fixed screens: title, procedures, editor frame, exit. Each is drawn
// with the full screen in force; positions are screen (column, row).
#pragma once

#include "program_state.h"

// Draws the title screen and returns at once.
void show_title_screen(ProgramState& state);
// Draws the procedures screen, waits for Num Lock off, returns after SPACE.
void show_procedures_screen(ProgramState& state);
// Clears, draws the frame with file_name; leaves the edit window in force.
void draw_editor_frame(ProgramState& state);
// "Exiting Program..." and the closing screen; returns after its pause.
void show_exit_screen(ProgramState& state);
