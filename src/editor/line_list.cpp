// The line list primitives and the pool behind them. Nodes are carved from
// chunks that grow from a few dozen nodes to many thousands, so a small file
// costs little and a file of millions of lines costs its nodes' own size and
// one allocation per chunk. An unlinked node goes to the pool's free list; its
// free-list link is kept in its text, so the node's own prev and next stay as
// they were when it left the chain.
#include "editor/line_list.h"

#include <cassert>
#include <cstring>
#include <new>

#include "host/fatal.h"

namespace {

constexpr size_t FIRST_CHUNK_NODES = 64;
// A large chunk with the allocator's few bytes of header fills 4 MiB of
// whole pages, so that no page is touched for a handful of bytes.
constexpr size_t LARGEST_CHUNK_NODES = ((size_t{4} << 20) - 64) / sizeof(LineNode);

// Chunk i holds 64 << i nodes, at most LARGEST_CHUNK_NODES.
size_t chunk_nodes(size_t index) {
  if (index >= 16) return LARGEST_CHUNK_NODES;
  const size_t nodes = FIRST_CHUNK_NODES << index;
  return nodes < LARGEST_CHUNK_NODES ? nodes : LARGEST_CHUNK_NODES;
}

// The link is the pointer's own bytes, so its size is the pointer's.
LineNode* free_list_next(const LineNode* node) {
  LineNode* next = nullptr;
  std::memcpy(&next, node->text, sizeof next);  // NOLINT(bugprone-sizeof-expression)
  return next;
}

void set_free_list_next(LineNode* node, LineNode* next) {
  std::memcpy(node->text, &next, sizeof next);  // NOLINT(bugprone-sizeof-expression)
}

LineNode* take_from_free_list(LinePool& pool) {
  LineNode* node = pool.free_list;
  if (node != nullptr) pool.free_list = free_list_next(node);
  return node;
}

// A node from the last chunk, or from a new chunk when it is used up; null
// when memory cannot be had.
LineNode* take_from_chunks(LinePool& pool) {
  if (pool.chunks.empty() || pool.used_in_last == chunk_nodes(pool.chunks.size() - 1)) {
    // Uninitialised on purpose: a page of a chunk costs memory only once used.
    auto* chunk = new (std::nothrow) LineNode[chunk_nodes(pool.chunks.size())];
    if (chunk == nullptr) return nullptr;
    try {
      pool.chunks.emplace_back(chunk);
    } catch (const std::bad_alloc&) {
      delete[] chunk;
      return nullptr;
    }
    pool.used_in_last = 0;
  }
  return &pool.chunks.back()[pool.used_in_last++];
}

}  // namespace

LineNode* new_blank_line(ProgramState& state) {
  LinePool& pool = state.lines.pool;
  if (pool.live >= pool.allocation_limit) fatal_error(ERR_OUT_OF_MEMORY, "new_blank_line");
  LineNode* node = take_from_free_list(pool);
  if (node == nullptr) node = take_from_chunks(pool);
  if (node == nullptr) fatal_error(ERR_OUT_OF_MEMORY, "new_blank_line");
  ++pool.live;
  std::memset(node->text, ' ', LINE_WIDTH);
  node->prev = nullptr;
  node->next = nullptr;
  return node;
}

void mark_as_new(LineNode* line) {
  std::memset(line->text, ' ', LINE_WIDTH);
  line->text[0] = NEW_LINE_MARK;
}

LineNode* new_marked_line(ProgramState& state) {
  LineNode* line = new_blank_line(state);
  line->text[0] = NEW_LINE_MARK;
  return line;
}

LineNode* append_marked_line(ProgramState& state) {
  LineNode* line = new_marked_line(state);
  append_after_tail(state.lines, line);
  return line;
}

void insert_before(LineList& list, LineNode* at, LineNode* node) {
  node->prev = at->prev;
  node->next = at;
  if (at == list.head) {
    list.head = node;
  } else {
    at->prev->next = node;
  }
  at->prev = node;
}

void append_after_tail(LineList& list, LineNode* node) {
  node->prev = list.tail;
  node->next = nullptr;
  if (list.tail == nullptr) {
    list.head = node;
  } else {
    list.tail->next = node;
  }
  list.tail = node;
}

void unlink(LineList& list, LineNode* node) {
  assert(list.head != list.tail);
  if (node == list.head) {
    list.head = node->next;
    list.head->prev = nullptr;
  } else if (node == list.tail) {
    list.tail = node->prev;
    list.tail->next = nullptr;
  } else {
    node->prev->next = node->next;
    node->next->prev = node->prev;
  }
  set_free_list_next(node, list.pool.free_list);
  list.pool.free_list = node;
  --list.pool.live;
}

void release_lines(ProgramState& state) {
  LinePool& pool = state.lines.pool;
  pool.chunks.clear();
  pool.chunks.shrink_to_fit();
  pool.used_in_last = 0;
  pool.free_list = nullptr;
  pool.live = 0;
  state.lines.head = nullptr;
  state.lines.tail = nullptr;
  state.view.current_line = nullptr;
  state.view.top_line = nullptr;
  state.view.bottom_line = nullptr;
}

size_t line_count(const LineList& list) {
  size_t count = 0;
  for (const LineNode* node = list.head; node != nullptr; node = node->next) ++count;
  return count;
}

bool line_list_consistent(const LineList& list) {
  if (list.head == nullptr || list.tail == nullptr) return list.head == list.tail;
  if (list.head->prev != nullptr || list.tail->next != nullptr) return false;
  // The mirror test also ends any cycle: a next that leads back to a line
  // already passed finds that line's prev pointing elsewhere.
  const LineNode* node = list.head;
  for (; node->next != nullptr; node = node->next) {
    if (node->next->prev != node) return false;
  }
  return node == list.tail;
}
