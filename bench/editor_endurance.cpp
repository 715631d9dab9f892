// Endurance of the editor: a long seeded run of random editing keys on the
// scripted host over a file of a million lines, handed over as the main key
// loop does (0 to handle_extended_key, other keys to handle_plain_key), with
// the answers of F1, F9 and the slot messages queued behind their keys.
// Prints the time per key of the first and the last thousand keys and of
// every block between, the mean and the slowest of each key, and resident
// memory per line after loading, after the keys, and after every line has
// been written again at its full width (the most an edited line can cost).
// Usage: editor_endurance [KEYS [LINES [SEED]]] (200000, 1000000, 1)
// Exit status 1 when a key left queued keys unread, when the list's line
// count disagrees with the lines the keys added and deleted, or when memory
// per line passed MOST_BYTES_PER_LINE.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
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

// What a line cost when each was a node of 76 characters and two links: the
// bound for a list whose every line has been edited.
constexpr double MOST_BYTES_PER_LINE = 96.0;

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
  if (key.kind == KeyKind::Plain && key.code == RET) return state.view.current_line == last_line(state.lines) ? 1 : 0;
  if (key.kind != KeyKind::Extended) return 0;
  switch (key.code) {
    case F7:
      return 1;
    case F6:
      return state.slots.copy_slot_full ? 1 : 0;
    case F10:
      return state.slots.restore_slot_full ? 1 : 0;
    case F8:
      return line_count(state.lines) == 1 ? 0 : -1;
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
  state.view.current_line = 0;
  state.view.cursor_row = 1;
  state.view.cursor_col = 1;
  align_view(state, ViewDirection::Down);
  redraw(state);
  highlight_cell(state);
}

constexpr int SAMPLE = 1000;

// Processor time of this thread, microseconds.
double thread_cpu_us() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct Timing {
  std::array<double, SAMPLE> first{};  // microseconds of each of the first keys
  std::array<double, SAMPLE> last{};   // of each of the last keys, as a ring
  std::array<double, 1000> block_sum{};  // total microseconds of each block of keys
  std::array<double, KEY_COUNT> key_sum{};  // total microseconds of each key of the table
  std::array<long, KEY_COUNT> key_presses{};  // how often each key was pressed
  std::array<double, KEY_COUNT> key_max{};  // the slowest press of each key, microseconds
  std::array<double, KEY_COUNT> key_cpu_max{};  // the most processor time of one press, microseconds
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
  const size_t lines_at_start = line_count(state.lines);
  const size_t blocks_at_start = state.lines.blocks.size();
  long added = 0;
  long deleted = 0;
  const double resident_at_start = resident_anonymous_bytes();
  std::printf("file: %zu lines loaded, resident %.1f MiB for them (%.1f bytes a line)\n", lines_at_start,
              (resident_at_start - before_load) / 1048576.0,
              (resident_at_start - before_load) / static_cast<double>(lines_at_start));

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
    const double cpu_start = thread_cpu_us();
    hand_over(state);
    const double cpu_us = thread_cpu_us() - cpu_start;
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();

    if (host.keys_left() != 0) {
      std::fprintf(stderr, "key %ld (code %d) left %zu queued keys unread\n", step + 1, key.code, host.keys_left());
      return 1;
    }
    if (change > 0) added += change;
    if (change < 0) deleted -= change;
    if (step < SAMPLE) timing->first[static_cast<size_t>(step)] = us;
    timing->last[static_cast<size_t>(step % SAMPLE)] = us;
    timing->block_sum[static_cast<size_t>(step / block)] += us;
    timing->key_sum[index] += us;
    ++timing->key_presses[index];
    timing->key_max[index] = std::max(timing->key_max[index], us);
    timing->key_cpu_max[index] = std::max(timing->key_cpu_max[index], cpu_us);
  }

  const double resident_at_end = resident_anonymous_bytes();
  const long net = added - deleted;
  const long line_change = static_cast<long>(line_count(state.lines)) - static_cast<long>(lines_at_start);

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
  // The slowest press in wall time includes any time the process was not
  // running; its processor time is the key's own.
  std::printf("per key (presses x mean; slowest wall, slowest processor time):");
  double slowest = 0;
  double slowest_cpu = 0;
  for (size_t i = 0; i < KEY_COUNT; ++i) {
    const long n = timing->key_presses[i];
    std::printf("%s %s %ld x %.2f us; %.0f, %.0f us", i % 4 == 0 ? "\n " : ";", KEYS[i].name, n,
                n == 0 ? 0.0 : timing->key_sum[i] / static_cast<double>(n), timing->key_max[i],
                timing->key_cpu_max[i]);
    // F1 and F9 wait for their answers on the scripted clock; they edit nothing.
    if (KEYS[i].code == F1 || KEYS[i].code == F9) continue;
    slowest = std::max(slowest, timing->key_max[i]);
    slowest_cpu = std::max(slowest_cpu, timing->key_cpu_max[i]);
  }
  std::printf("\nslowest editing key: %.0f us wall, %.0f us processor time\n", slowest, slowest_cpu);
  std::printf("lines: %ld added (RET at the end, F7, F6, F10), %ld deleted (F8), net %+ld; the list %+ld\n", added,
              deleted, net, line_change);

  // Every line written again at its full width, none blank: what a list
  // whose every line was edited can cost at most.
  const size_t blocks_after_keys = state.lines.blocks.size();
  LineChars full;
  for (size_t i = 0; i < full.size(); ++i) full[i] = static_cast<unsigned char>('A' + i % 26);
  const size_t count = line_count(state.lines);
  for (LineIndex line = 0; line < count; ++line) write_line(state.lines, line, full);
  const double resident_full = resident_anonymous_bytes();
  const auto per_line = [&](double resident, size_t lines) { return (resident - before_load) / static_cast<double>(lines); };
  std::printf("memory per line: loaded %.1f B, after the keys %.1f B, every line full width %.1f B; blocks %zu -> %zu -> %zu\n",
              per_line(resident_at_start, lines_at_start), per_line(resident_at_end, count),
              per_line(resident_full, count), blocks_at_start, blocks_after_keys, state.lines.blocks.size());

  if (line_change != net) {
    std::printf("FAIL: the list changed by %+ld lines, the keys made %+ld\n", line_change, net);
    return 1;
  }
  if (per_line(resident_full, count) > MOST_BYTES_PER_LINE) {
    std::printf("FAIL: more than %.0f bytes a line with every line at full width\n", MOST_BYTES_PER_LINE);
    return 1;
  }
  std::printf("ok: at most %.0f bytes a line with every line at full width\n", MOST_BYTES_PER_LINE);
  return 0;
}
