// The line list primitives. Every node belongs to the one LineList of the
// state and lives in its pool; the list is released whole at the end of an
// edit cycle.
//
// Invariants while the editor runs: at least one line; head->prev and
// tail->next are null; next from head reaches tail and prev mirrors next.
#pragma once

#include <cstddef>

#include "program_state.h"

// A new node of 76 blanks, links null, not yet linked. Memory exhausted ends
// the program with run-time error 203 at new_blank_line.
LineNode* new_blank_line(ProgramState& state);
// The line the user makes: 76 blanks with the new-line mark in column 1.
void mark_as_new(LineNode* line);
// new_blank_line, marked as new; not yet linked.
LineNode* new_marked_line(ProgramState& state);
// A new marked line linked after tail; on an empty list, the list of a new file.
LineNode* append_marked_line(ProgramState& state);
// Links node directly above at (head moves when at was head).
void insert_before(LineList& list, LineNode* at, LineNode* node);
// Links node after tail; it becomes tail. On an empty list it becomes head too.
void append_after_tail(LineList& list, LineNode* node);
// Takes node out of a list of at least two lines and frees it.
void unlink(LineList& list, LineNode* node);
// Discards every line; head, tail and the view's lines become null.
void release_lines(ProgramState& state);

size_t line_count(const LineList& list);
// The links of the whole list mirror each other from head to tail.
bool line_list_consistent(const LineList& list);
