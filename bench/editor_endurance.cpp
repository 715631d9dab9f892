// Endurance of the editor: a long seeded run of random editing keys on the
// scripted host over a file of a million lines, handed over as the main key
// loop does (0 to handle_extended_key, other keys to handle_plain_key), with
// the answers of F1, F9 and the slot messages queued behind their keys.
// Prints the time per key of the first and the last thousand keys and of
// every block between, and compares the growth of resident memory and of the
// line pool with the lines the keys added and deleted.
// Usage: editor_endurance [KEYS [LINES [SEED]]] (200000, 1000000, 1)
// Exit status 1 when a key left queued keys unread, when the pool's live
// nodes disagree with the lines counted, or when memory grew beyond the lines
// added (plus one chunk of the pool).
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "console/presentation.h"
#include "console/scripted_host.h"
#include "editor/editor_keys.h"
#include "editor/line_file.h"
#include "editor/line_list.h"
#include "editor/view.h"
#include "host/file_service.h"
#include "resident_memory.h"
#include "syntax/file_kinds.h"

namespace {

using scan::F1, scan::F2, scan::F3, scan::F4, scan::F5, scan::F6, scan::F7, scan::F8, scan::F9, scan::F10;
using scan::HOME, scan::UP, scan::LEFT, scan::RIGHT, scan::END, scan::DOWN, scan::INS, scan::DEL;
constexpr int PG_UP = scan::PGUP, PG_DN = scan::PGDN;
using plain_key::BACKSPACE, plain_key::TAB, plain_key::ESC;
constexpr int RET = plain_key::ENTER;

// The pool's largest chunk: 4 MiB of whole pages. Memory may run ahead of
// the lines by at most one such chunk, whose first pages are being filled.
constexpr double CHUNK_SLACK_BYTES = 4.0 * 1024 * 1024;

enum class KeyKind { Character, Plain, Extended };

struct KeyChoice {
  KeyKind kind;
  int code;    // the plain key's code or the extended key's scan code
  int weight;  // share of the run, out of the sum of all weights
  const char* name;
};

// Every key of the editor's table, weighted toward edits: typing, line
// insertion and deletion, the slots, then the moves.
constexpr KeyChoice KEYS[] = {
    {KeyKind::Character, 0, 30, "char"}, {KeyKind::Plain, BACKSPACE, 6, "BS"}, {KeyKind::Plain, TAB, 3, "TAB"},
    {KeyKind::Plain, RET, 6, "RET"},     {KeyKind::Extended, INS, 5, "Ins"},   {KeyKind::Extended, DEL, 5, "Del"},
    {KeyKind::Extended, F7, 4, "F7"},    {KeyKind::Extended, F8, 5, "F8"},     {KeyKind::Extended, F5, 2, "F5"},
    {KeyKind::Extended, F6, 3, "F6"},    {KeyKind::Extended, F10, 3, "F10"},   {KeyKind::Extended, F2, 2, "F2"},
    {KeyKind::Extended, UP, 4, "Up"},    {KeyKind::Extended, DOWN, 4, "Down"}, {KeyKind::Extended, LEFT, 3, "Left"},
    {KeyKind::Extended, RIGHT, 3, "Right"}, {KeyKind::Extended, HOME, 1, "Home"}, {KeyKind::Extended, END, 1, "End"},
    {KeyKind::Extended, PG_UP, 2, "PgUp"}, {KeyKind::Extended, PG_DN, 2, "PgDn"}, {KeyKind::Extended, F3, 1, "F3"},
    {KeyKind::Extended, F4, 1, "F4"},    {KeyKind::Extended, F1, 1, "F1"},     {KeyKind::Extended, F9, 1, "F9"},
};
constexpr size_t KEY_COUNT = std::size(KEYS);

// Characters a user types into a Macro file; a few the filter refuses.
constexpr char TYPED[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .+-=MOVELINE*\",/";

int total_weight() {
  int sum = 0;
  for (const KeyChoice& k : KEYS) sum += k.weight;
  return sum;
}

// The index in KEYS of a key drawn by weight.
size_t pick(std::mt19937& rng, int total) {
  int r = static_cast<int>(rng() % static_cast<uint32_t>(total));
  for (size_t i = 0; i < KEY_COUNT; ++i) {
    if (r < KEYS[i].weight) return i;
    r -= KEYS[i].weight;
  }
  return 0;
}

// The scripted host without its record of tones: a long run would otherwise
// grow that record, and the memory figures are about the editor.
class EnduranceHost : public ScriptedHost {
 public:
  void tone(int /*hz*/) override { ++sounds_; }
  void bell() override { ++sounds_; }
  long sounds() const { return sounds_; }

 private:
  long sounds_ = 0;
};


// A Macro-like file of `lines` CR LF records of varying length, none empty
// (loading drops an empty record).
bool write_file(const std::string& path, long lines) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  for (long i = 1; i <= lines; ++i) {
    switch (i % 4) {
      case 0:
        std::fprintf(out, "MOVE      %ld.5  %ld.25\r\n", i % 1000, i % 97);
        break;
      case 1:
        std::fprintf(out, "LINE      %ld  %ld  %ld  %ld\r\n", i % 640, i % 480, (i * 7) % 640, (i * 3) % 480);
        break;
      case 2:
        std::fprintf(out, "PAUSE     %ld\r\n", i % 10);
        break;
      default:
        std::fprintf(out, "CIRCLE    %ld  %ld  %ld   step %ld of the drawing\r\n", i % 320, i % 200, i % 50, i);
        break;
    }
  }
  return std::fclose(out) == 0;
}

// What a key's operation reads after it: the help closed at one of its three
// pages, the printer question answered N, a slot message dismissed.
void queue_answers(EnduranceHost& host, const KeyChoice& key, const ProgramState& state, std::mt19937& rng) {
  if (key.kind != KeyKind::Extended) return;
  switch (key.code) {
    case F1:
      for (uint32_t page = rng() % 3; page > 0; --page) host.press_extended(F1);
      host.press(ESC);
      return;
    case F9:
      host.press('N');
      return;
    case F6:
      if (!state.slots.copy_slot_full) host.press(' ');
      return;
    case F10:
      if (!state.slots.restore_slot_full) host.press(' ');
      return;
    default:
      return;
  }
}

// Lines a key is about to add (+1) or take away (-1), by the editor's rules.
int line_change(const KeyChoice& key, const ProgramState& state) {
  if (key.kind == KeyKind::Plain && key.code == RET) return state.view.current_line == state.lines.tail ? 1 : 0;
  if (key.kind != KeyKind::Extended) return 0;
  switch (key.code) {
    case F7:
      return 1;
    case F6:
      return state.slots.copy_slot_full ? 1 : 0;
    case F10:
      return state.slots.restore_slot_full ? 1 : 0;
    case F8:
      return state.lines.head == state.lines.tail ? 0 : -1;
    default:
      return 0;
  }
}

// One key as the main loop hands it over.
void hand_over(ProgramState& state) {
  const int first = read_key(state.console);
  if (first == 0) return handle_extended_key(state);
  state.last_key = first;
  handle_plain_key(state, first);
}

// The editor as an edit cycle leaves it after loading: first lines shown,
// cursor cell in column 1, edit window in force.
void open_editor(ProgramState& state) {
  set_full_screen(state.console);
  state.scheme.base_delay = 500;
  set_edit_window(state.console);
  state.view.current_line = state.lines.head;
  state.view.cursor_row = 1;
  state.view.cursor_col = 1;
  align_view(state, ViewDirection::Down);
  redraw(state);
  highlight_cell(state);
}

constexpr int SAMPLE = 1000;

struct Timing {
  std::array<double, SAMPLE> first{};  // microseconds of each of the first keys
  std::array<double, SAMPLE> last{};   // of each of the last keys, as a ring
  std::array<double, 1000> block_sum{};  // total microseconds of each block of keys
  std::array<double, KEY_COUNT> key_sum{};  // total microseconds of each key of the table
  std::array<long, KEY_COUNT> key_presses{};  // how often each key was pressed
};

double mean(const std::array<double, SAMPLE>& v) {
  double sum = 0;
  for (double x : v) sum += x;
  return sum / SAMPLE;
}

double percentile(std::array<double, SAMPLE> v, double p) {
  const auto at = static_cast<size_t>(p * (SAMPLE - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(at), v.end());
  return v[at];
}

void print_sample(const char* name, const std::array<double, SAMPLE>& v) {
  std::printf("%-16s mean %7.3f us  median %7.3f us  p99 %8.3f us  max %9.3f us\n", name, mean(v), percentile(v, 0.5),
              percentile(v, 0.99), *std::max_element(v.begin(), v.end()));
}

}  // namespace

int main(int argc, char** argv) {
  const long keys = argc > 1 ? std::atol(argv[1]) : 200000;
  const long lines = argc > 2 ? std::atol(argv[2]) : 1000000;
  const auto seed = static_cast<uint32_t>(argc > 3 ? std::atol(argv[3]) : 1);
  if (keys < 2 * SAMPLE || lines < 1) {
    std::fprintf(stderr, "usage: editor_endurance [KEYS >= %d [LINES >= 1 [SEED]]]\n", 2 * SAMPLE);
    return 2;
  }
  const long block = std::max(1000L, (keys + 999) / 1000);

  char folder[] = "/tmp/ruduro-endurance-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 2;
  const std::string path = std::string(folder) + "/ENDURE.MAM";
  if (!write_file(path, lines)) return 2;

  EnduranceHost host;
  ProgramState state;
  attach_host(state.console, &host);
  std::unique_ptr<FileService> files = make_posix_file_service();
  state.services.files = files.get();
  state.naming.file_name = path;
  select_file_kind(state.kind, 'M', 'M');
  const double before_load = resident_anonymous_bytes();
  load_lines(state);
  std::remove(path.c_str());
  rmdir(folder);
  open_editor(state);

  std::mt19937 rng(seed);
  const int total = total_weight();
  auto timing = std::make_unique<Timing>();
  const size_t live_at_start = state.lines.pool.live;
  const size_t chunks_at_start = state.lines.pool.chunks.size();
  size_t peak_live = live_at_start;
  long added = 0;
  long deleted = 0;
  const double resident_at_start = resident_anonymous_bytes();
  std::printf("file: %zu lines loaded, resident %.1f MiB for them (%.1f bytes a line); node %zu bytes\n",
              live_at_start, (resident_at_start - before_load) / 1048576.0,
              (resident_at_start - before_load) / static_cast<double>(live_at_start), sizeof(LineNode));

  for (long step = 0; step < keys; ++step) {
    const size_t index = pick(rng, total);
    const KeyChoice& key = KEYS[index];
    const int change = line_change(key, state);
    switch (key.kind) {
      case KeyKind::Character:
        host.press(static_cast<unsigned char>(TYPED[rng() % (sizeof TYPED - 1)]));
        break;
      case KeyKind::Plain:
        host.press(key.code);
        break;
      case KeyKind::Extended:
        host.press_extended(key.code);
        break;
    }
    queue_answers(host, key, state, rng);

    const auto start = std::chrono::steady_clock::now();
    hand_over(state);
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();

    if (host.keys_left() != 0) {
      std::fprintf(stderr, "key %ld (code %d) left %zu queued keys unread\n", step + 1, key.code, host.keys_left());
      return 1;
    }
    if (change > 0) added += change;
    if (change < 0) deleted -= change;
    peak_live = std::max(peak_live, state.lines.pool.live);
    if (step < SAMPLE) timing->first[static_cast<size_t>(step)] = us;
    timing->last[static_cast<size_t>(step % SAMPLE)] = us;
    timing->block_sum[static_cast<size_t>(step / block)] += us;
    timing->key_sum[index] += us;
    ++timing->key_presses[index];
  }

  const double resident_at_end = resident_anonymous_bytes();
  const long net = added - deleted;
  const long live_change = static_cast<long>(state.lines.pool.live) - static_cast<long>(live_at_start);
  const double node = sizeof(LineNode);
  const double peak_bytes = static_cast<double>(peak_live - live_at_start) * node;
  const double growth = resident_at_end - resident_at_start;

  std::printf("keys: %ld, seed %u, %ld sounds; lines now %zu\n", keys, seed, host.sounds(), line_count(state.lines));
  print_sample("first 1000 keys", timing->first);
  print_sample("last 1000 keys", timing->last);
  const long blocks = (keys + block - 1) / block;
  std::vector<double> block_means;
  for (long b = 0; b < blocks; ++b) {
    const long in_block = std::min(block, keys - b * block);
    block_means.push_back(timing->block_sum[static_cast<size_t>(b)] / static_cast<double>(in_block));
  }
  std::sort(block_means.begin(), block_means.end());
  std::printf("blocks of %ld keys: mean per key from %.3f us to %.3f us, median %.3f us\n", block,
              block_means.front(), block_means.back(), block_means[block_means.size() / 2]);
  for (long b = 0; b < blocks; b += std::max(1L, blocks / 10)) {
    const long in_block = std::min(block, keys - b * block);
    std::printf("  keys %7ld..%7ld  %.3f us per key\n", b * block + 1, b * block + in_block,
                timing->block_sum[static_cast<size_t>(b)] / static_cast<double>(in_block));
  }
  std::printf("per key:");
  for (size_t i = 0; i < KEY_COUNT; ++i) {
    const long n = timing->key_presses[i];
    std::printf("%s %s %ld x %.2f us", i % 6 == 0 ? "\n " : ",", KEYS[i].name, n,
                n == 0 ? 0.0 : timing->key_sum[i] / static_cast<double>(n));
  }
  std::printf("\n");
  std::printf("lines: %ld added (RET at the end, F7, F6, F10), %ld deleted (F8), net %+ld; pool live %+ld, peak +%zu\n",
              added, deleted, net, live_change, peak_live - live_at_start);
  std::printf("memory: lines added net %.1f KiB, at peak %.1f KiB; resident %+.1f KiB; pool chunks %zu -> %zu\n",
              static_cast<double>(net) * node / 1024.0, peak_bytes / 1024.0, growth / 1024.0, chunks_at_start,
              state.lines.pool.chunks.size());

  if (live_change != net) {
    std::printf("FAIL: the pool's live nodes changed by %+ld, the keys made %+ld lines\n", live_change, net);
    return 1;
  }
  const double allowed = std::max(0.0, peak_bytes) + CHUNK_SLACK_BYTES;
  if (growth > allowed) {
    std::printf("FAIL: resident memory grew %.1f KiB, beyond the %.1f KiB of the lines at peak and one chunk\n",
                growth / 1024.0, allowed / 1024.0);
    return 1;
  }
  std::printf("ok: resident growth within the lines at peak plus one pool chunk (%.1f KiB)\n", allowed / 1024.0);
  return 0;
}
