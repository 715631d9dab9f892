// The text being edited: a doubly linked list of lines of exactly LINE_WIDTH
// characters, blank-filled, with columns counted from 1 (column k is text
// byte k-1); the 20-row view onto it; the two one-line slots.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "syntax/line_text.h"

inline constexpr int VIEW_ROWS = 20;

struct LineNode {
  unsigned char text[LINE_WIDTH];  // columns 1..76, code page 437, blank-filled
  LineNode* prev;                  // the line above; null for head
  LineNode* next;                  // the line below; null for tail
};
static_assert(sizeof(LineNode) <= 96, "a line is 76 bytes of text and two links");

// Nodes are carved from chunks owned by the list, so millions of lines cost
// no more than their own size; unlinked nodes go to a free list for reuse.
struct LinePool {
  std::vector<std::unique_ptr<LineNode[]>> chunks;  // every chunk ever allocated
  size_t used_in_last = 0;                          // nodes handed out from the last chunk
  LineNode* free_list = nullptr;                    // unlinked nodes, chained through their text
  size_t live = 0;                                  // nodes handed out and not returned
  size_t allocation_limit = SIZE_MAX;               // live nodes memory allows; a test seam
};

struct LineList {
  LineNode* head = nullptr;  // the first line of the file
  LineNode* tail = nullptr;  // the last line of the file
  LinePool pool;             // storage of every node of the list
};

enum class ViewDirection { Down, Up };

struct EditView {
  LineNode* current_line = nullptr;  // the line the cursor is on
  LineNode* top_line = nullptr;      // the line shown on row 1
  LineNode* bottom_line = nullptr;   // the last line shown
  int cursor_row = 1;                // window row of current_line, 1..20
  int cursor_col = 1;                // cursor column in window and line, 1..76
};

struct LineSlots {
  std::array<unsigned char, LINE_WIDTH> copy_slot{};     // the line copied last by F5
  bool copy_slot_full = false;                           // copy_slot holds a copied line
  std::array<unsigned char, LINE_WIDTH> restore_slot{};  // the line deleted last by F8
  bool restore_slot_full = false;                        // restore_slot not restored yet
  bool home_end_toggle = true;                           // next F2 goes to column 1
};
