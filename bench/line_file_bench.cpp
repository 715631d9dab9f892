// Loading, checking and saving Macro files of one and five million short
// lines ("1 BEEP" and CR LF, 8 bytes each), and the resident memory a loaded
// line costs. The files are made once in a temporary folder that becomes
// the current directory.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "editor/line_file.h"
#include "editor/line_list.h"
#include "host/file_service.h"
#include "resident_memory.h"
#include "syntax/checker.h"

namespace {

constexpr const char* RECORD = "1 BEEP\r\n";

// M1000000.MAM and its backup M1000000.BAK.
std::string bench_name(int64_t lines, const char* extension) {
  std::string name = "M";
  name += std::to_string(lines);
  name += extension;
  return name;
}

// The folder of the bench files, made the current directory on first use.
void enter_bench_folder() {
  static bool entered = false;
  if (entered) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "ruduro-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  std::filesystem::current_path(pattern);
  std::atexit([] {
    const std::filesystem::path folder = std::filesystem::current_path();
    std::filesystem::current_path(folder.parent_path());
    std::filesystem::remove_all(folder);
  });
  entered = true;
}

void make_file(int64_t lines) {
  enter_bench_folder();
  const std::string name = bench_name(lines, ".MAM");
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  std::string block;
  for (int i = 0; i < 65536; ++i) block += RECORD;
  const int64_t per_block = 65536;
  for (int64_t done = 0; done < lines; done += per_block) {
    const int64_t n = lines - done < per_block ? lines - done : per_block;
    out.write(block.data(), static_cast<std::streamsize>(n * 8));
  }
}

struct BenchState {
  std::unique_ptr<FileService> files = make_posix_file_service();
  ProgramState state;
  explicit BenchState(int64_t lines) {
    make_file(lines);
    state.services.files = files.get();
    state.naming.file_name = bench_name(lines, ".MAM");
    state.naming.backup_name = bench_name(lines, ".BAK");
  }
};


void BM_LoadLines(benchmark::State& bench) {
  BenchState b(bench.range(0));
  for (auto _ : bench) {
    load_lines(b.state);
    benchmark::DoNotOptimize(b.state.lines.count);
    bench.PauseTiming();
    if (line_count(b.state.lines) != static_cast<size_t>(bench.range(0))) bench.SkipWithError("wrong line count");
    release_lines(b.state);
    bench.ResumeTiming();
  }
  bench.SetBytesProcessed(bench.iterations() * bench.range(0) * 8);
}

void BM_CheckSyntax(benchmark::State& bench) {
  BenchState b(bench.range(0));
  load_lines(b.state);
  for (auto _ : bench) {
    check_syntax(b.state, FileKind::Macro);
    if (!b.state.check.syntax_ok) bench.SkipWithError("the bench file should be valid");
  }
}

void BM_SaveLines(benchmark::State& bench) {
  BenchState b(bench.range(0));
  load_lines(b.state);
  for (auto _ : bench) {
    if (save_lines(b.state) != 0) bench.SkipWithError("save failed");
  }
  bench.SetBytesProcessed(bench.iterations() * bench.range(0) * 8);
}

// In a child process, so that memory freed by earlier runs cannot hide the
// cost: resident bytes gained by loading, per line.
void BM_ResidentBytesPerLine(benchmark::State& bench) {
  BenchState b(bench.range(0));
  double per_line = 0;
  for (auto _ : bench) {
    int fds[2];
    if (pipe(fds) != 0) return bench.SkipWithError("pipe");
    const pid_t child = fork();
    if (child == 0) {
      malloc_trim(0);  // freed memory of the parent would hide the cost
      const double before = resident_anonymous_bytes();
      load_lines(b.state);
      const double result = (resident_anonymous_bytes() - before) / static_cast<double>(line_count(b.state.lines));
      if (write(fds[1], &result, sizeof result) != sizeof result) _exit(1);
      _exit(0);
    }
    close(fds[1]);
    if (read(fds[0], &per_line, sizeof per_line) != sizeof per_line) bench.SkipWithError("child failed");
    close(fds[0]);
    waitpid(child, nullptr, 0);
  }
  bench.counters["bytes_per_line"] = per_line;
}

}  // namespace

BENCHMARK(BM_ResidentBytesPerLine)->Arg(1000000)->Arg(5000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLines)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckSyntax)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveLines)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
