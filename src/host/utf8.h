// UTF-8, the encoding of the terminal and of the spooler's text: the bytes
// of one Unicode code point.
#pragma once

#include <string>

// Appends the UTF-8 bytes of ch to out.
void append_utf8(std::string& out, char32_t ch);
// The UTF-8 bytes of ch.
std::string utf8_of(char32_t ch);
