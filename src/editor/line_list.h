// The line list primitives. Lines are numbered from 0 at the head; a line is
// read and written as its 76 blank-filled columns, and stored packed
// (editor/editor_state.h). The list is released whole at the end of an edit
// cycle.
//
// Invariants while the editor runs: at least one line; every block holds at
// least one line and exactly `lines` packed lines in its `used` bytes, each
// of at most 76 characters with no trailing blank; the blocks' lines add up
// to count; the spot names a line where its block holds one.
#pragma once

#include <cstddef>

#include "program_state.h"

size_t line_count(const LineList& list);
// The tail's number; only for a list with lines.
LineIndex last_line(const LineList& list);

// The line's 76 columns, blank-filled, into chars.
void read_line(const LineList& list, LineIndex line, LineChars& chars);
// The line's 76 columns, blank-filled.
LineChars line_chars(const LineList& list, LineIndex line);
// The character of column col (1..76) of the line.
unsigned char char_at(const LineList& list, LineIndex line, int col);

// Replaces the line's columns by chars. Memory exhausted ends the program
// with run-time error 203 at write_line.
void write_line(LineList& list, LineIndex line, const LineChars& chars);
// A new line of chars becomes line `at` (0..count); the lines from `at` move
// one down. Memory exhausted (or line_limit reached) ends the program with
// run-time error 203 at insert_line_at.
void insert_line_at(LineList& list, LineIndex at, const LineChars& chars);
// The columns of a new line: the new-line mark in column 1, blanks after it.
LineChars marked_line_chars();
// A new line holding only the new-line mark in column 1 becomes line `at`.
void insert_marked_line(LineList& list, LineIndex at);
// Removes the line from a list of at least two lines; the lines below move up.
void remove_line(LineList& list, LineIndex line);
// Appends a line of the first `length` (at most 76) characters, the rest
// blank; the way loading builds the list. chars offers LINE_WIDTH readable
// bytes. Memory exhausted (or line_limit
// reached) ends the program with run-time error 203 at append_packed_line.
void append_packed_line(LineList& list, const unsigned char* chars, size_t length);
// Discards every line; the view's lines become 0.
void release_lines(ProgramState& state);

// Whether every invariant of the header holds (for tests and debug asserts).
bool line_list_consistent(const LineList& list);
