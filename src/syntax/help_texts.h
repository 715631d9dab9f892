// The help texts of the editor's three levels (the editor keys, the file
// syntax of the three kinds, the commands and function types), as fixed
// data: {column, row, role, text} in the order a screen writes them. Columns
// and rows are counted from 1 in the 76 x 20 edit window. They are language
// tables, so a reader other than the help screen (a hover, say) can take
// them without any screen.
#pragma once

#include <string_view>

// A title of the help, or a line under one.
enum class HelpRole { Title, Body };

struct HelpText {
  int col;                // window column of the text's first character
  int row;                // window row
  HelpRole role;          // how the screen shows it
  std::string_view text;  // the text as shown
};

inline constexpr HelpText EDITOR_KEYS_TEXTS[] = {
    {29, 5, HelpRole::Title, "CURSOR  FUNCTIONS"},
    {11, 6, HelpRole::Body, "Left/Right on line .F2"},
    {42, 6, HelpRole::Body, "Cursor up .........Up-arrow"},
    {11, 7, HelpRole::Body, "Right 10 spaces ...TAB"},
    {42, 7, HelpRole::Body, "Cursor down .....Down-arrow"},
    {11, 8, HelpRole::Body, "Top of screen ....Home"},
    {42, 8, HelpRole::Body, "Cursor left .....Left-arrow"},
    {11, 9, HelpRole::Body, "Bottom of screen ..End"},
    {42, 9, HelpRole::Body, "Cursor right ...Right-arrow"},
    {11, 10, HelpRole::Body, "Previous screen ..PgUp"},
    {42, 10, HelpRole::Body, "Insert character .......Ins"},
    {11, 11, HelpRole::Body, "Next screen ......PgDn"},
    {42, 11, HelpRole::Body, "Delete character .......Del"},
    {11, 12, HelpRole::Body, "Top of file ........F3"},
    {42, 12, HelpRole::Body, "Backspace/Delete .Backspace"},
    {11, 13, HelpRole::Body, "Bottom of file .....F4"},
    {19, 15, HelpRole::Title, "LINE FUNCTIONS"},
    {6, 16, HelpRole::Body, "Copy line from .F5"},
    {28, 16, HelpRole::Body, "Insert line ...F7"},
    {6, 17, HelpRole::Body, "Copy line to ...F6"},
    {28, 17, HelpRole::Body, "Delete line ...F8"},
    {6, 18, HelpRole::Body, "Append line ...RET"},
    {28, 18, HelpRole::Body, "Restore line .F10"},
    {53, 15, HelpRole::Title, "UTILITY FUNCTIONS"},
    {49, 16, HelpRole::Body, "Print edit file .......F9"},
    {49, 17, HelpRole::Body, "HELP ..................F1"},
    {49, 18, HelpRole::Body, "Exit/Syntax check .ESCape"},
};

inline constexpr HelpText FILE_SYNTAX_TEXTS[] = {
    {4, 4, HelpRole::Title, "FILE SYNTAX:"},
    {4, 5, HelpRole::Title, "MACRO:"},
    {6, 6, HelpRole::Body, "(Line 1) <Delay><Space><Command><Space>{Comment}"},
    {6, 7, HelpRole::Body, "(Line 1) <Delay><Space><\"Message\"><Space>{Comment}"},
    {6, 8, HelpRole::Body, "(Line 2) <Message text>"},
    {4, 10, HelpRole::Title, "Import:"},
    {6, 11, HelpRole::Body, "(Line 1) <Numeric value><Space>{Comment}"},
    {4, 13, HelpRole::Title, "Puzzle:"},
    {6, 14, HelpRole::Body, "(Line 1) <Function type><Space>{Comment}"},
    {6, 15, HelpRole::Body, "(Line 2) <Parameter value #1><Space>{Comment}"},
    {6, 16, HelpRole::Body, "(Line n) <Parameter value #n><Space>{Comment}"},
    {4, 18, HelpRole::Body, "Notation convention: <Required>, {Optional}, \"Literal\", (Note only)"},
};

inline constexpr HelpText COMMANDS_TEXTS[] = {
    {9, 4, HelpRole::Title, "DeZav AUTOMATIC COMMANDS"},
    {5, 5, HelpRole::Body, "BEEP ..............Attention Bell"},
    {5, 6, HelpRole::Body, "ESCAPE ......ESCape key emulation"},
    {5, 7, HelpRole::Body, "ENTER .ENTER/RETURN key emulation"},
    {5, 8, HelpRole::Body, "FORMULA ........Alternate formula"},
    {5, 9, HelpRole::Body, "MESSAGE ........Display a message"},
    {5, 10, HelpRole::Body, "NULL ..........Non-executing line"},
    {5, 11, HelpRole::Body, "OFF-KEY ..........Inactivate keys"},
    {5, 12, HelpRole::Body, "ON-KEY .............Activate keys"},
    {5, 13, HelpRole::Body, "PLOT .........Alternate plot font"},
    {5, 14, HelpRole::Body, "SPACE ........Space-Bar emulation"},
    {5, 15, HelpRole::Body, "STOP .............Terminate MACRO"},
    {5, 16, HelpRole::Body, "UP, DOWN .....Arrow key emulation"},
    {5, 17, HelpRole::Body, "LEFT, RIGHT ..Arrow key emulation"},
    {5, 18, HelpRole::Body, "WAIT ........Pause till SPACE key"},
    {48, 4, HelpRole::Title, "DeZav MANUAL COMMANDS"},
    {43, 5, HelpRole::Body, "ESCape key .........Abort MACRO"},
    {43, 6, HelpRole::Body, "SPACE key .Pause till SPACE key"},
    {47, 8, HelpRole::Title, "DeZav SPECIAL COMMANDS"},
    {45, 9, HelpRole::Body, "0-9 .Step DELAY Multiplier"},
    {45, 10, HelpRole::Body, "# ...NUMERIC Value follows"},
    {46, 12, HelpRole::Title, "DiReruv FUNCTION COMMANDS"},
    {48, 13, HelpRole::Body, "2D-Point         Line"},
    {48, 14, HelpRole::Body, "Circle       Parabola"},
    {48, 15, HelpRole::Body, "Ellipse          Sine"},
    {48, 16, HelpRole::Body, "Cosine        Tangent"},
    {48, 17, HelpRole::Body, "Para#1         Para#2"},
    {48, 18, HelpRole::Body, "Comp#1         Comp#2"},
};
