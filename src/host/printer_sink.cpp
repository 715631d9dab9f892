// The printer stream on a Linux host. RUDURO_PRINTER names it: "lp" or
// "lp:DEST" is the print spooler, which gets one job per listing as UTF-8
// text with plain line feeds; any other value is a device or file path that
// gets the code page 437 bytes and CR LF unchanged. Unset, the spooler is
// used when it has a default destination, else the first USB or parallel
// printer device. No write ever waits for a printer that is offline.
#include "host/printer_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "host/clock.h"
#include "host/cp437.h"
#include "host/file_service.h"
#include "host/full_write.h"
#include "host/result_codes.h"
#include "host/utf8.h"

// POSIX has the program declare it; the C library declares it only for GNU builds.
extern char** environ;  // NOLINT(readability-redundant-declaration,cppcoreguidelines-avoid-non-const-global-variables)

namespace {

// A printer that did not take the bytes.
constexpr int PRINTER_NOT_READY = ERR_DISK_WRITE;

constexpr int STATUS_QUERY_TIMEOUT_MS = 3000;
constexpr int JOB_SUBMIT_TIMEOUT_MS = 30000;

// The UTF-8 form of a code page 437 character's glyph.
void append_cp437_as_utf8(std::string& out, uint8_t code) { append_utf8(out, cp437_to_unicode(code)); }

// ---- device or file ------------------------------------------------------

// Whether the folder that would hold path lies under /dev, where nothing is
// ever created.
bool folder_under_dev(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) == nullptr) return true;  // unknown: do not create
  const std::string_view r(resolved);
  return r == "/dev" || r.starts_with("/dev/");
}

// Opens path for appending without blocking; a missing regular file is made,
// but never through a dangling link and never under /dev. -1 and errno on failure.
int open_for_appending(const std::string& path) {
  constexpr int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const int fd = open(path.c_str(), flags);
  if (fd >= 0 || errno != ENOENT || folder_under_dev(path)) return fd;
  const int created = open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
  if (created >= 0 || errno != EEXIST) return created;
  return open(path.c_str(), flags);
}

class DeviceSink : public PrinterSink {
 public:
  explicit DeviceSink(const std::string& path) : fd_(open_for_appending(path)) {
    if (fd_ < 0) open_error_ = dos_code_or(errno, PRINTER_NOT_READY);
  }
  ~DeviceSink() override {
    if (fd_ >= 0) close(fd_);
  }
  DeviceSink(const DeviceSink&) = delete;
  DeviceSink& operator=(const DeviceSink&) = delete;

  int write(std::string_view bytes) override {
    if (fd_ < 0) return open_error_;
    // EAGAIN is a printer that cannot take more now: not ready, never a wait.
    const int error = write_fully(fd_, bytes.data(), bytes.size(), OnInterrupt::GiveWayToStop);
    return error == 0 ? 0 : PRINTER_NOT_READY;
  }

  int end_listing() override { return 0; }

 private:
  int fd_ = -1;         // the device or file, open for the whole run
  int open_error_ = 0;  // why it could not be opened
};

// ---- running the spooler's tools ------------------------------------------

// The environment of a tool: ours, with messages in the C locale so that
// their wording can be read.
std::vector<std::string> tool_environment() {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with("LC_ALL=") || entry.starts_with("LC_MESSAGES=") || entry.starts_with("LANGUAGE=")) continue;
    env.emplace_back(entry);
  }
  env.emplace_back("LC_ALL=C");
  return env;
}

std::vector<char*> c_strings(std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Waits for the child until the deadline, then ends it; its exit status, or -1.
int wait_for(pid_t pid, int64_t deadline) {
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0 && errno != EINTR) return -1;
    // A stop signal ends the program now, not when the tool is done.
    if (monotonic_ms() >= deadline || stop_requested()) break;
    const timespec pause{0, 10L * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && retry_after(errno)) {
  }
  return -1;
}

// Reads the pipe until its end or the deadline.
std::string read_until(int fd, int64_t deadline) {
  std::string out;
  char buffer[4096];
  for (;;) {
    const int64_t left = deadline - monotonic_ms();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && retry_after(errno)) continue;
    if (ready <= 0) break;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && retry_after(errno)) continue;
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

struct ToolRun {
  int status = -1;     // exit status; -1 when it could not run or did not finish
  std::string output;  // what it wrote on standard output
};

// Runs a tool found on PATH, without a shell: standard input from input_fd
// (or /dev/null when -1), standard error dropped, standard output read back.
ToolRun run_tool(std::vector<std::string> argv, int input_fd, int timeout_ms) {
  ToolRun run;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, input_fd, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The tool starts with no signal blocked or ignored, whatever the terminal host set.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<std::string> env = tool_environment();
  std::vector<char*> c_argv = c_strings(argv);
  std::vector<char*> c_env = c_strings(env);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, c_argv[0], &actions, &attributes, c_argv.data(), c_env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return run;
  }
  const int64_t deadline = monotonic_ms() + timeout_ms;
  run.output = read_until(out[0], deadline);
  close(out[0]);
  run.status = wait_for(pid, deadline);
  return run;
}

// The spooler's default destination, if it has one.
std::optional<std::string> default_destination() {
  const ToolRun run = run_tool({"lpstat", "-d"}, -1, STATUS_QUERY_TIMEOUT_MS);
  constexpr std::string_view lead = "system default destination: ";
  const size_t at = run.output.find(lead);
  if (run.status != 0 || at == std::string::npos) return std::nullopt;
  const size_t from = at + lead.size();
  const size_t end = run.output.find_first_of("\r\n", from);
  std::string name = run.output.substr(from, end == std::string::npos ? std::string::npos : end - from);
  if (name.empty()) return std::nullopt;
  return name;
}

// Whether the destination takes jobs now.
bool destination_accepts(const std::string& destination) {
  const ToolRun run = run_tool({"lpstat", "-a", destination}, -1, STATUS_QUERY_TIMEOUT_MS);
  if (run.status != 0) return false;
  const std::string accepting = destination + " accepting requests";
  size_t line_start = 0;
  while (line_start < run.output.size()) {
    if (std::string_view(run.output).substr(line_start).starts_with(accepting)) return true;
    const size_t end = run.output.find('\n', line_start);
    if (end == std::string::npos) break;
    line_start = end + 1;
  }
  return false;
}

// Hands text to the spooler as one job; 0 when it took it.
int submit_job(const std::optional<std::string>& destination, const std::string& text) {
  const int fd = memfd_create("ruduro-listing", MFD_CLOEXEC);
  if (fd < 0) return PRINTER_NOT_READY;
  if (write_fully(fd, text.data(), text.size(), OnInterrupt::GiveWayToStop) != 0) {
    close(fd);
    return PRINTER_NOT_READY;
  }
  lseek(fd, 0, SEEK_SET);
  std::vector<std::string> argv{"lp"};
  if (destination) {
    argv.emplace_back("-d");
    argv.push_back(*destination);
  }
  const ToolRun run = run_tool(argv, fd, JOB_SUBMIT_TIMEOUT_MS);
  close(fd);
  return run.status == 0 ? 0 : PRINTER_NOT_READY;
}

// ---- the spooler ------------------------------------------------------------

class SpoolerSink : public PrinterSink {
 public:
  explicit SpoolerSink(std::optional<std::string> destination) : destination_(std::move(destination)) {}

  // The first write of a listing asks the spooler whether it takes jobs;
  // the text is gathered until the listing ends.
  int write(std::string_view bytes) override {
    if (!in_job_) {
      if (!ready()) return PRINTER_NOT_READY;
      in_job_ = true;
    }
    for (const char c : bytes) add_byte(static_cast<uint8_t>(c));
    return 0;
  }

  int end_listing() override {
    if (!in_job_) return 0;
    if (pending_cr_) append_cp437_as_utf8(job_, '\r');
    const std::string text = std::move(job_);
    job_.clear();
    in_job_ = false;
    pending_cr_ = false;
    return submit_job(destination_, text);
  }

 private:
  bool ready() const {
    if (destination_) return destination_accepts(*destination_);
    const std::optional<std::string> fallback = default_destination();
    return fallback && destination_accepts(*fallback);
  }

  // CR LF becomes LF; every other byte becomes its screen glyph.
  void add_byte(uint8_t c) {
    if (pending_cr_) {
      pending_cr_ = false;
      if (c == '\n') {
        job_ += '\n';
        return;
      }
      append_cp437_as_utf8(job_, '\r');
    }
    if (c == '\r') {
      pending_cr_ = true;
      return;
    }
    append_cp437_as_utf8(job_, c);
  }

  std::optional<std::string> destination_;  // lp -d DEST, or the default
  std::string job_;                         // the listing so far, as UTF-8
  bool in_job_ = false;                     // a listing has begun
  bool pending_cr_ = false;                 // a CR that may start a line end
};

bool device_exists(const char* path) {
  struct stat st {};
  return stat(path, &st) == 0;
}

bool names_spooler(std::string_view name) { return name == "lp" || name.starts_with("lp:"); }

}  // namespace

std::unique_ptr<PrinterSink> make_printer_sink() {
  const char* named = std::getenv("RUDURO_PRINTER");
  if (named != nullptr) {
    const std::string_view name(named);
    if (name == "lp" || name == "lp:") return std::make_unique<SpoolerSink>(std::nullopt);
    if (name.starts_with("lp:")) return std::make_unique<SpoolerSink>(std::string(name.substr(3)));
    return std::make_unique<DeviceSink>(std::string(name));
  }
  if (default_destination()) return std::make_unique<SpoolerSink>(std::nullopt);
  if (device_exists("/dev/usb/lp0")) return std::make_unique<DeviceSink>("/dev/usb/lp0");
  return std::make_unique<DeviceSink>("/dev/lp0");
}

void anchor_printer_path() {
  const char* named = std::getenv("RUDURO_PRINTER");
  if (named == nullptr || named[0] == '\0' || named[0] == '/' || names_spooler(named)) return;
  std::vector<char> folder(PATH_MAX);
  if (getcwd(folder.data(), folder.size()) == nullptr) return;
  const std::string absolute = std::string(folder.data()) + "/" + named;
  setenv("RUDURO_PRINTER", absolute.c_str(), 1);
}
