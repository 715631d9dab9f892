// The whole program against failing hosts, as one table: every step of the
// load and the save failing in turn with the codes the host errors that
// matter give (no space 101, access denied 5, an I/O error 100 reading and
// 101 writing), the printer refusing its test line or the middle of the
// listing, and a line that cannot be allocated while loading, appending or
// inserting. Each case runs the program from the colour question in a child
// process, on the real file service in a temporary folder behind a faulty
// one. The child's standard error is its transcript: every failure message
// the status row showed with the files on disk at that moment, a mark once
// the exit handler has given the terminal back, then any run-time error
// report. The parent checks the exit status, the transcript and the folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program_flow.h"
#include "app/rescue.h"
#include "console/keys.h"
#include "console/presentation.h"
#include "host/directory_service.h"
#include "host/fatal.h"
#include "host/file_service.h"
#include "support/fake_file_service.h"
#include "support/fake_printer.h"
#include "support/screen_reading.h"
#include "support/temp_folder.h"

namespace {

using Files = std::map<std::string, std::string>;
using Keys = std::vector<int>;

Keys operator+(Keys keys, const Keys& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

Keys typed(const std::string& text) {
  Keys keys;
  for (char c : text) keys.push_back(static_cast<unsigned char>(c));
  return keys;
}

// The keys after this mark arrive only once a failure message has been
// typed out in full on the status row (any earlier key would cut it short).
const Keys AFTER_MESSAGE = {-1};
const Keys ESC = {plain_key::ESC};
const Keys F7 = {extended_key(65)};  // insert line
const Keys F9 = {extended_key(scan::F9)};  // print
// Colour, the title screen, the procedures screen.
const Keys START = typed("Yk ");
// After the run's one cycle: no more editing, no new file.
const Keys LEAVE = typed("NN");

// Each file's name and bytes with the line ends shown, for a readable diff.
std::string describe(const Files& files) {
  std::string out;
  for (const auto& [name, bytes] : files) {
    out += name + "(";
    for (char c : bytes) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    out += ") ";
  }
  return out;
}

// The prompts' part of a status row (columns 4 to 48, which clearing the
// status row blanks), without the blanks around it.
std::string status_text(const std::string& row) {
  const std::string text = row.substr(3, 45);
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A scripted host that writes each failure message the status row shows to
// standard error, with the folder as it is at that moment, and then lets the
// keys held back for it arrive.
class WatchingHost : public ScriptedHost {
 public:
  Keys held_back;  // pressed once a failure message stands in full

  void show(const Screen& screen) override {
    ScriptedHost::show(screen);
    std::string row;
    for (int x = 1; x <= SCREEN_COLS; ++x)
      row += static_cast<char>(screen.cells[(STATUS_ROW - 1) * SCREEN_COLS + x - 1].ch);
    row = status_text(row);
    // A flashing message shows again after a blank row; once is enough.
    if (row.empty() || row == last_failure_ || !is_failure_message(row)) return;
    last_failure_ = row;
    std::fprintf(stderr, "status: %s\ndisk: %s\n", row.c_str(), describe(folder_files()).c_str());
    for (int key : held_back) press(key);
    held_back.clear();
  }

 private:
  static bool is_failure_message(const std::string& row) {
    const std::string end = "Press Key.";
    return row.rfind("SORRY!", 0) == 0 && row.size() > end.size() &&
           row.compare(row.size() - end.size(), end.size(), end) == 0;
  }
  std::string last_failure_;
};

struct Fault {
  FileStep step = FileStep::OpenRead;
  int occurrence = 0;           // which call of step fails; 0: no file step fails
  int code = 0;                 // the result code it fails with
  int printer_refuse_from = 0;  // the first printer write refused; 0: none
  size_t line_limit = 0;        // lines memory allows; 0: no limit
};

Fault file_fault(FileStep step, int occurrence, int code) {
  Fault fault;
  fault.step = step;
  fault.occurrence = occurrence;
  fault.code = code;
  return fault;
}

Fault printer_fault(int refuse_from) {
  Fault fault;
  fault.printer_refuse_from = refuse_from;
  return fault;
}

Fault memory_fault(size_t line_limit) {
  Fault fault;
  fault.line_limit = line_limit;
  return fault;
}

// Everything one run owns, as the program's entry has it.
struct Run {
  WatchingHost host;
  ProgramState state;
  std::unique_ptr<FileService> real = make_posix_file_service();
  FaultyFileService files{*real};
  std::unique_ptr<DirectoryService> directory = make_posix_directory_service();
  FakePrinter printer;
};

// The program entry's exit handler, then a mark that the host was given back.
void restore_and_mark(void* context) {
  Run& run = *static_cast<Run*>(context);
  restore_start_mode(run.state.console);
  if (run.host.restored()) std::fputs("[restored]\n", stderr);
}

// How far the printer got, and what the status row said at its last write.
void report_printer(const FakePrinter& printer) {
  if (printer.writes.empty()) return;
  const size_t tried = printer.writes.size();
  const size_t refused_at = printer.refuse_from == 0 ? tried + 1 : static_cast<size_t>(printer.refuse_from);
  const size_t taken = std::min(tried, refused_at - 1);
  std::fprintf(stderr, "printer: took %zu of %zu writes; status row: %s\n", taken, tried,
               status_text(printer.status_rows.back()).c_str());
}

// The program from the colour question to its end, with the fault in place.
[[noreturn]] void run_program_with(const Fault& fault, const Keys& keys) {
  Run run;
  attach_scripted(run.state, run.host);
  bool held = false;
  for (int key : keys) {
    if (key == AFTER_MESSAGE[0]) {
      held = true;
    } else if (held) {
      run.host.held_back.push_back(key);
    } else {
      run.host.press(key);
    }
  }
  if (fault.occurrence > 0) run.files.fail(fault.step, fault.code, fault.occurrence);
  run.printer.refuse_from = fault.printer_refuse_from;
  run.printer.watched = &run.state;
  if (fault.line_limit > 0) run.state.lines.line_limit = fault.line_limit;
  run.state.services = HostServices{&run.files, run.directory.get(), &run.printer};
  install_exit_handler(restore_and_mark, &run);
  install_rescue(run.state);
  run_program(run.state);
  if (run.host.keys_left() != 0) std::fprintf(stderr, "%zu keys left over\n", run.host.keys_left());
  report_printer(run.printer);
  end_normally();
}

const char* const OLD = "1 BEEP\r\n0 STOP\r\n";
const char* const OLDER = "0 STOP\r\n";
const char* const EDITED = "9 BEEP\r\n0 STOP\r\n";

// The existing file EDIT.MAM (loaded, then "9" typed over its first
// character) and the created file T.IMP (holding "5").
const Files EXISTING = {{"EDIT.MAM", OLD}, {"EDIT.BAK", OLDER}};
const Keys OPEN_EXISTING = START + typed("MMEDIT\r");
const Keys OPEN_CREATED = START + typed("IT\rY");
// Save; it fails; a key ends the message; continue; save again; leave.
const Keys SAVE_FAIL_RETRY = ESC + typed("Y") + AFTER_MESSAGE + typed("k") + typed("Y") + ESC + typed("Y") + LEAVE;
// F9, the printer is ready; it fails; a key ends the message; save; leave.
const Keys PRINT_THEN_SAVE = F9 + typed("Y") + AFTER_MESSAGE + typed("k") + ESC + typed("Y") + LEAVE;

const char* const NOT_READY = "SORRY!...Printer NOT READY..Press Key.";
const char* const SAVE_FAILED_5 = "SORRY!...SAVE FAILED..Error 005..Press Key.";
const char* const SAVE_FAILED_101 = "SORRY!...SAVE FAILED..Error 101..Press Key.";

struct FaultCase {
  const char* name;
  Fault fault;
  Files before;         // the folder before the run
  Keys keys;            // the whole run
  const char* printer;  // what the printer took and showed; null: no printing
  const char* message;  // the failure message on the status row; null: none
  Files at_failure;     // the folder while the message showed
  const char* report;   // the run-time error report; null: a normal end
  int status;           // the exit status
  Files after;          // the folder after the run
};

// The saved result of the existing file: the retried save made the previous
// version the backup.
const Files SAVED_EXISTING = {{"EDIT.MAM", EDITED}, {"EDIT.BAK", OLD}};
const Files SAVED_CREATED = {{"T.IMP", "5\r\n"}};
const Files PREVIOUS_VERSION = {{"EDIT.MAM", OLD}};
const Files RESCUED = {{"EDIT.MAM", OLD}, {"EDIT.BAK", OLDER}, {"EDIT.MAM.save", OLD}};
const Files RESCUED_EDITS = {{"EDIT.MAM", OLD}, {"EDIT.BAK", OLDER}, {"EDIT.MAM.save", EDITED}};

// The existence test of the name entry opens and closes the file first, so
// the load's open and close are the second of their kind.
const FaultCase fault_cases[] = {
    // Loading: the run ends, the file stays as it was.
    {"load: open, access denied",
     file_fault(FileStep::OpenRead, 2, ERR_ACCESS_DENIED),
     EXISTING,
     OPEN_EXISTING,
     nullptr,
     nullptr,
     {},
     "Runtime error 005 at load_lines.",
     5,
     EXISTING},
    {"load: read, I/O error",
     file_fault(FileStep::Read, 1, ERR_DISK_READ),
     EXISTING,
     OPEN_EXISTING,
     nullptr,
     nullptr,
     {},
     "Runtime error 100 at load_lines.",
     100,
     EXISTING},
    {"load: close, I/O error",
     file_fault(FileStep::CloseRead, 2, ERR_DISK_READ),
     EXISTING,
     OPEN_EXISTING,
     nullptr,
     nullptr,
     {},
     "Runtime error 100 at load_lines.",
     100,
     EXISTING},
    {"load: no memory for the second line",
     memory_fault(1),
     EXISTING,
     OPEN_EXISTING,
     nullptr,
     nullptr,
     {},
     "Runtime error 203 at append_packed_line.",
     203,
     EXISTING},

    // Saving an existing file: the message, the text kept, the retry saves it.
    {"save: delete of the old backup, access denied", file_fault(FileStep::Remove, 1, ERR_ACCESS_DENIED), EXISTING,
     OPEN_EXISTING + typed("9") + SAVE_FAIL_RETRY, nullptr, SAVE_FAILED_5, EXISTING, nullptr, 0, SAVED_EXISTING},
    {"save: rename to the backup, access denied", file_fault(FileStep::Rename, 1, ERR_ACCESS_DENIED), EXISTING,
     OPEN_EXISTING + typed("9") + SAVE_FAIL_RETRY, nullptr, SAVE_FAILED_5, PREVIOUS_VERSION, nullptr, 0,
     SAVED_EXISTING},
    {"save: create, access denied", file_fault(FileStep::Create, 1, ERR_ACCESS_DENIED), EXISTING,
     OPEN_EXISTING + typed("9") + SAVE_FAIL_RETRY, nullptr, SAVE_FAILED_5, EXISTING, nullptr, 0,
     SAVED_EXISTING},
    {"save: create, no space", file_fault(FileStep::Create, 1, ERR_DISK_WRITE), EXISTING,
     OPEN_EXISTING + typed("9") + SAVE_FAIL_RETRY, nullptr, SAVE_FAILED_101, EXISTING, nullptr, 0,
     SAVED_EXISTING},
    {"save: write, no space or I/O error", file_fault(FileStep::Write, 1, ERR_DISK_WRITE), EXISTING,
     OPEN_EXISTING + typed("9") + SAVE_FAIL_RETRY, nullptr, SAVE_FAILED_101, EXISTING, nullptr, 0,
     SAVED_EXISTING},
    {"save: close and flush, no space", file_fault(FileStep::CloseWrite, 1, ERR_DISK_WRITE), EXISTING,
     OPEN_EXISTING + typed("9") + SAVE_FAIL_RETRY, nullptr, SAVE_FAILED_101, EXISTING, nullptr, 0,
     SAVED_EXISTING},
    {"save: directory flush, I/O error", file_fault(FileStep::SyncDirectory, 1, ERR_DISK_WRITE), EXISTING,
     OPEN_EXISTING + typed("9") + SAVE_FAIL_RETRY, nullptr, SAVE_FAILED_101, PREVIOUS_VERSION, nullptr, 0,
     SAVED_EXISTING},

    // Saving a created file: nothing half-written is left under its name.
    {"save created: create, access denied",
     file_fault(FileStep::Create, 1, ERR_ACCESS_DENIED),
     {},
     OPEN_CREATED + typed("5") + SAVE_FAIL_RETRY,
     nullptr,
     SAVE_FAILED_5,
     {},
     nullptr,
     0,
     SAVED_CREATED},
    {"save created: write, no space",
     file_fault(FileStep::Write, 1, ERR_DISK_WRITE),
     {},
     OPEN_CREATED + typed("5") + SAVE_FAIL_RETRY,
     nullptr,
     SAVE_FAILED_101,
     {},
     nullptr,
     0,
     SAVED_CREATED},
    {"save created: close and flush, I/O error",
     file_fault(FileStep::CloseWrite, 1, ERR_DISK_WRITE),
     {},
     OPEN_CREATED + typed("5") + SAVE_FAIL_RETRY,
     nullptr,
     SAVE_FAILED_101,
     {},
     nullptr,
     0,
     SAVED_CREATED},
    {"save created: rename into place, access denied",
     file_fault(FileStep::Rename, 1, ERR_ACCESS_DENIED),
     {},
     OPEN_CREATED + typed("5") + SAVE_FAIL_RETRY,
     nullptr,
     SAVE_FAILED_5,
     {},
     nullptr,
     0,
     SAVED_CREATED},
    {"save created: directory flush, I/O error",
     file_fault(FileStep::SyncDirectory, 1, ERR_DISK_WRITE),
     {},
     OPEN_CREATED + typed("5") + SAVE_FAIL_RETRY,
     nullptr,
     SAVE_FAILED_101,
     {},
     nullptr,
     0,
     SAVED_CREATED},

    // The printer: the message, then editing and saving go on.
    {"printer: the test line refused", printer_fault(1), EXISTING, OPEN_EXISTING + typed("9") + PRINT_THEN_SAVE,
     "took 0 of 1 writes; status row: ", NOT_READY, EXISTING, nullptr, 0, SAVED_EXISTING},
    {"printer: refused in the middle of the listing", printer_fault(4), EXISTING,
     OPEN_EXISTING + typed("9") + PRINT_THEN_SAVE, "took 3 of 4 writes; status row: Printing...", NOT_READY, EXISTING,
     nullptr, 0, SAVED_EXISTING},

    // No memory for a line the editor makes: the run ends, the text kept
    // first in a new file beside the edit file.
    {"memory: appending a line",
     memory_fault(2),
     EXISTING,
     OPEN_EXISTING + typed("9\r\r"),
     nullptr,
     nullptr,
     {},
     "Runtime error 203 at insert_line_at.\n"
     "ruduro: out of memory; the text of EDIT.MAM is kept in EDIT.MAM.save",
     203,
     RESCUED_EDITS},
    {"memory: inserting a line",
     memory_fault(2),
     EXISTING,
     OPEN_EXISTING + F7,
     nullptr,
     nullptr,
     {},
     "Runtime error 203 at insert_line_at.\n"
     "ruduro: out of memory; the text of EDIT.MAM is kept in EDIT.MAM.save",
     203,
     RESCUED},
};

// What the child writes to standard error in this case, in order.
std::string expected_transcript(const FaultCase& c) {
  std::string out;
  if (c.message != nullptr) out += std::string("status: ") + c.message + "\ndisk: " + describe(c.at_failure) + "\n";
  if (c.printer != nullptr) out += std::string("printer: ") + c.printer + "\n";
  out += "[restored]\n";
  if (c.report != nullptr) out += std::string(c.report) + "\n";
  return out;
}

TEST(FaultInjectionDeathTest, EveryFailingStepIsReportedAndLosesNoTextItPromisedToKeep) {
  for (const FaultCase& c : fault_cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    for (const auto& [name, bytes] : c.before) put_file(name, bytes);
    EXPECT_EXIT(run_program_with(c.fault, c.keys), ::testing::ExitedWithCode(c.status),
                ::testing::Eq(expected_transcript(c)));
    EXPECT_EQ(describe(folder_files()), describe(c.after));
  }
}

}  // namespace
