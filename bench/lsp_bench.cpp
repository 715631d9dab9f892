// Server time of the language server's two costly steps on a 1,000,000-line
// Macro document (commands, '#' values, MESSAGE lines with text, comments;
// one typing slip in a thousand lines): opening it (reading, examining every
// line, composing the publication) and one typed character (the incremental
// re-examination and the publication of the whole document's diagnostics).
// The protocol's framing and JSON parsing of the small change are left out;
// bench/lsp_speed.py times the whole round trip through a pipe.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "lsp/document.h"
#include "lsp/language_features.h"

namespace {

constexpr int LINES = 1000000;
const char* const WORDS[] = {"BEEP", "ESCAPE", "ENTER", "FORMULA", "NULL", "OFF-KEY", "ON-KEY",
                             "PLOT", "SPACE",  "UP",    "DOWN",    "LEFT", "RIGHT",   "WAIT"};

std::string big_document() {
  std::mt19937 random(7);
  std::string text;
  for (int n = 0; n < LINES; ++n) {
    const unsigned r = random() % 100;
    const std::string digit = std::to_string(random() % 10);
    if (n % 1000 == 500) {
      text += "1 BEPE";
    } else if (r < 5 && n + 1 < LINES) {
      text += "1 MESSAGE\r\nPress SPACE to go on " + std::to_string(n);
      ++n;
    } else if (r < 25) {
      text += digit + " #" + std::to_string(static_cast<int>(random() % 199) - 99);
    } else if (r < 45) {
      text += digit + " " + WORDS[random() % 14] + " step " + std::to_string(n);
    } else {
      text += digit + " " + WORDS[random() % 14];
    }
    text += "\r\n";
  }
  return text;
}

const std::string& document_text() {
  static const std::string text = big_document();
  return text;
}

void BM_OpenToPublication(benchmark::State& state) {
  const std::string& text = document_text();
  for (auto _ : state) {
    Document document;
    document.uri = "file:///BIG.MAM";
    document.kind = FileKind::Macro;
    set_text(document, text);
    const std::string publication = diagnostics_text(document, PositionEncoding::Utf16);
    benchmark::DoNotOptimize(publication.data());
  }
}
BENCHMARK(BM_OpenToPublication)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TypedCharacterToPublication(benchmark::State& state) {
  Document document;
  document.uri = "file:///BIG.MAM";
  document.kind = FileKind::Macro;
  set_text(document, document_text());
  uint32_t line = LINES / 2;
  while (document.lines[line].size() != 6 || document.lines[line][2] == '#') ++line;
  bool typed = false;
  size_t examined = 0;
  for (auto _ : state) {
    const uint32_t end = typed ? 7 : 6;
    examined += apply_change(document, {line, 6}, {line, end}, typed ? "" : "X", PositionEncoding::Utf16);
    typed = !typed;
    const std::string publication = diagnostics_text(document, PositionEncoding::Utf16);
    benchmark::DoNotOptimize(publication.data());
  }
  state.counters["lines_examined"] = benchmark::Counter(static_cast<double>(examined), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TypedCharacterToPublication)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
