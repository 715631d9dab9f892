// A line of an edit file as the language sees it: 76 columns of code page
// 437 characters, blank-filled, counted from 1 (column k is byte k-1). A line
// the user made starts with the new-line mark until it is typed over. The
// editor stores its lines in this shape; the rules read them.
#pragma once

inline constexpr int LINE_WIDTH = 76;
inline constexpr unsigned char NEW_LINE_MARK = 16;

// The 76 columns of a line.
using LineText = unsigned char[LINE_WIDTH];
