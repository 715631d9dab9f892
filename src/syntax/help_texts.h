// The texts of the three help levels as constant data: where each stands in
// the edit window (column 1, row 1 is the window's origin), whether it is a
// title or body text, and the text. The help screen draws them; the language
// server quotes them in hovers and completions.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Chooses the presentation draw_texts sets before writing each entry: Title maps to the field
// presentation and Body to the body presentation.
enum class HelpStyle : uint8_t { Title, Body };

// One text of a help screen. draw_texts moves to col, row in the edit window and writes text,
// going through the array in order and switching presentation for each entry.
struct HelpText {
  // Window column, where 1 is screen column 2. A text must end before column 76, where the frame's
  // right side is drawn.
  int col;
  // Window row, where 1 is screen row 3. Rows 1, 3 and 20 hold the frame's rules and row 2 holds
  // the title, so texts sit on rows 4 to 18.
  int row;
  HelpStyle style;
  std::string_view text;
};

// Short names that keep each table row narrow.
inline constexpr HelpStyle HELP_TITLE = HelpStyle::Title;
inline constexpr HelpStyle HELP_BODY = HelpStyle::Body;

// Level 1, drawn over the frame and title while the tab reads " F1=More ". Its widest entries stay
// inside the frame: for example, 25 characters starting at column 49 end at column 73.
inline constexpr std::array<HelpText, 27> EDITOR_KEYS_TEXTS{{
    {29, 5, HELP_TITLE, "CURSOR  FUNCTIONS"},
    {11, 6, HELP_BODY, "Left/Right on line .F2"},
    {42, 6, HELP_BODY, "Cursor up .........Up-arrow"},
    {11, 7, HELP_BODY, "Right 10 spaces ...TAB"},
    {42, 7, HELP_BODY, "Cursor down .....Down-arrow"},
    {11, 8, HELP_BODY, "Top of screen ....Home"},
    {42, 8, HELP_BODY, "Cursor left .....Left-arrow"},
    {11, 9, HELP_BODY, "Bottom of screen ..End"},
    {42, 9, HELP_BODY, "Cursor right ...Right-arrow"},
    {11, 10, HELP_BODY, "Previous screen ..PgUp"},
    {42, 10, HELP_BODY, "Insert character .......Ins"},
    {11, 11, HELP_BODY, "Next screen ......PgDn"},
    {42, 11, HELP_BODY, "Delete character .......Del"},
    {11, 12, HELP_BODY, "Top of file ........F3"},
    {42, 12, HELP_BODY, "Backspace/Delete .Backspace"},
    {11, 13, HELP_BODY, "Bottom of file .....F4"},
    {19, 15, HELP_TITLE, "LINE FUNCTIONS"},
    {6, 16, HELP_BODY, "Copy line from .F5"},
    {28, 16, HELP_BODY, "Insert line ...F7"},
    {6, 17, HELP_BODY, "Copy line to ...F6"},
    {28, 17, HELP_BODY, "Delete line ...F8"},
    {6, 18, HELP_BODY, "Append line ...RET"},
    {28, 18, HELP_BODY, "Restore line .F10"},
    {53, 15, HELP_TITLE, "UTILITY FUNCTIONS"},
    {49, 16, HELP_BODY, "Print edit file .......F9"},
    {49, 17, HELP_BODY, "HELP ..................F1"},
    {49, 18, HELP_BODY, "Exit/Syntax check .ESCape"},
}};

// Level 2, drawn after clear_help_area blanks screen columns 4 to 74 and rows 6 to 20. In window
// terms that is columns 3 to 73 and rows 4 to 18, the band every text here starts in.
inline constexpr std::array<HelpText, 19> FILE_SYNTAX_TEXTS{{
    {4, 4, HELP_TITLE, "FILE SYNTAX:"},
    {4, 5, HELP_TITLE, "MACRO:"},
    {6, 6, HELP_BODY, "(Line 1) <Delay><Space><Command><Space>{Comment}"},
    {6, 7, HELP_BODY, "(Line 1) <Delay><Space><\"Message\"><Space>{Comment}"},
    {6, 8, HELP_BODY, "(Line 2) <Message text>"},
    {4, 10, HELP_TITLE, "Import:"},
    {6, 11, HELP_BODY, "(Line 1) <Numeric value><Space>{Comment}"},
    {4, 13, HELP_TITLE, "Puzzle:"},
    {6, 14, HELP_BODY, "(Line 1) <Function type><Space>{Comment}"},
    {6, 15, HELP_BODY, "(Line 2) <Parameter value #1><Space>{Comment}"},
    {6, 16, HELP_BODY, "(Line n) <Parameter value #n><Space>{Comment}"},
    {4, 18, HELP_BODY, "Notation convention: <Required>, {Optional}, \"Literal\", (Note only)"},
}};

// Level 3, drawn after another clear and the " Any Key " label. The automatic commands follow the
// order of COMMAND_WORDS. The function names are FUNCTION_TYPES in mixed case, which still matches
// because read_function_type upper-cases what it reads.
inline constexpr std::array<HelpText, 28> COMMANDS_TEXTS{{
    {9, 4, HELP_TITLE, "DeZav AUTOMATIC COMMANDS"},
    {5, 5, HELP_BODY, "BEEP ..............Attention Bell"},
    {5, 6, HELP_BODY, "ESCAPE ......ESCape key emulation"},
    {5, 7, HELP_BODY, "ENTER .ENTER/RETURN key emulation"},
    {5, 8, HELP_BODY, "FORMULA ........Alternate formula"},
    {5, 9, HELP_BODY, "MESSAGE ........Display a message"},
    {5, 10, HELP_BODY, "NULL ..........Non-executing line"},
    {5, 11, HELP_BODY, "OFF-KEY ..........Inactivate keys"},
    {5, 12, HELP_BODY, "ON-KEY .............Activate keys"},
    {5, 13, HELP_BODY, "PLOT .........Alternate plot font"},
    {5, 14, HELP_BODY, "SPACE ........Space-Bar emulation"},
    {5, 15, HELP_BODY, "STOP .............Terminate MACRO"},
    {5, 16, HELP_BODY, "UP, DOWN .....Arrow key emulation"},
    {5, 17, HELP_BODY, "LEFT, RIGHT ..Arrow key emulation"},
    {5, 18, HELP_BODY, "WAIT ........Pause till SPACE key"},
    {48, 4, HELP_TITLE, "DeZav MANUAL COMMANDS"},
    {43, 5, HELP_BODY, "ESCape key .........Abort MACRO"},
    {43, 6, HELP_BODY, "SPACE key .Pause till SPACE key"},
    {47, 8, HELP_TITLE, "DeZav SPECIAL COMMANDS"},
    {45, 9, HELP_BODY, "0-9 .Step DELAY Multiplier"},
    {45, 10, HELP_BODY, "# ...NUMERIC Value follows"},
    {46, 12, HELP_TITLE, "DiReruv FUNCTION COMMANDS"},
    {48, 13, HELP_BODY, "2D-Point         Line"},
    {48, 14, HELP_BODY, "Circle       Parabola"},
    {48, 15, HELP_BODY, "Ellipse          Sine"},
    {48, 16, HELP_BODY, "Cosine        Tangent"},
    {48, 17, HELP_BODY, "Para#1         Para#2"},
    {48, 18, HELP_BODY, "Comp#1         Comp#2"},
}};
