// Keeping the text of the open file when the program is stopped from outside.
// The rescue itself: the bytes it writes (the same as a save), the numbering
// that never overwrites, the permission bits, the message. Whole edit cycles
// on a scripted host that goes away at a chosen moment, each in a child
// process: the exit status, the terminal restored before the message, and
// every file of the folder afterwards.
#include "app/rescue.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/program_flow.h"
#include "app/screens.h"
#include "editor/line_file.h"
#include "host/directory_service.h"
#include "host/fatal.h"
#include "host/file_service.h"
#include "support/line_building.h"
#include "support/screen_reading.h"
#include "support/temp_folder.h"

namespace {

using Files = std::map<std::string, std::string>;

const std::string MARK(1, static_cast<char>(NEW_LINE_MARK));

// Names as the name entry leaves them: 12 characters, blank-filled.
std::string padded(const std::string& name) { return name + std::string(12 - name.size(), ' '); }

// --- the rescue by itself -----------------------------------------------------------

struct RescueFixture {
  TempFolder folder;
  std::unique_ptr<FileService> files = make_posix_file_service();
  ProgramState state;

  RescueFixture() { state.services.files = files.get(); }
  void open_file(const std::string& name, const std::vector<std::string>& lines) {
    state.naming.file_name = padded(name);
    state.naming.listing_name = padded(name);
    build_lines(state, lines);
  }
};

TEST(Rescue, WritesTheBytesASaveWrites) {
  RescueFixture f;
  const std::vector<std::string> lines = {
      "  leading blanks stay", "trailing blanks go    ", "", std::string(76, 'x'), MARK, "inner   blanks",
      "\x01\xB0\xFF"};
  f.open_file("ABC.MAM", lines);
  const char* message = rescue_open_file(f.state, SIGHUP);
  ASSERT_NE(message, nullptr);
  EXPECT_STREQ(message, "ruduro: the terminal went away; the text of ABC.MAM is kept in ABC.MAM.save\n");
  const std::string rescued = file_bytes("ABC.MAM.save");
  EXPECT_EQ(rescued, "  leading blanks stay\r\ntrailing blanks go\r\n\r\n" + std::string(76, 'x') + "\r\n" + MARK +
                         "\r\ninner   blanks\r\n\x01\xB0\xFF\r\n");
  // A save of the same list writes the same bytes.
  f.state.naming.backup_name = padded("ABC.BAK");
  f.state.naming.created_new = true;
  ASSERT_EQ(save_lines(f.state), 0);
  EXPECT_EQ(file_bytes("ABC.MAM"), rescued);
  EXPECT_EQ(list_texts(f.state).size(), lines.size()) << "the list is left as it was";
}

TEST(Rescue, NeverOverwritesAndNumbersTheNextFree) {
  RescueFixture f;
  put_file("DATA.IMP.save", "earlier\r\n");
  put_file("DATA.IMP.save.2", "a later one\r\n");
  f.open_file("DATA.IMP", {"7"});
  const char* const expected[] = {"DATA.IMP.save.1", "DATA.IMP.save.3", "DATA.IMP.save.4"};
  for (const char* name : expected) {
    const char* message = rescue_open_file(f.state, SIGTERM);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(std::string(message),
              std::string("ruduro: stopped by SIGTERM; the text of DATA.IMP is kept in ") + name + "\n");
  }
  EXPECT_EQ(folder_files(), (Files{{"DATA.IMP.save", "earlier\r\n"},
                                   {"DATA.IMP.save.1", "7\r\n"},
                                   {"DATA.IMP.save.2", "a later one\r\n"},
                                   {"DATA.IMP.save.3", "7\r\n"},
                                   {"DATA.IMP.save.4", "7\r\n"}}));
}

TEST(Rescue, ANameTakenByAFolderOrALinkIsSkipped) {
  RescueFixture f;
  ASSERT_EQ(mkdir("X.PZL.save", 0755), 0);
  ASSERT_EQ(symlink("elsewhere", "X.PZL.save.1"), 0);
  f.open_file("X.PZL", {"SINE"});
  ASSERT_NE(rescue_open_file(f.state, SIGHUP), nullptr);
  EXPECT_EQ(file_bytes("X.PZL.save.2"), "SINE\r\n");
  EXPECT_FALSE(std::filesystem::exists("elsewhere")) << "the link was followed";
}

TEST(Rescue, KeepsTheEditFilesPermissionBits) {
  RescueFixture f;
  put_file("SECRET.IMP", "1\r\n");
  ASSERT_EQ(chmod("SECRET.IMP", 0600), 0);
  f.open_file("SECRET.IMP", {"2"});
  ASSERT_NE(rescue_open_file(f.state, SIGHUP), nullptr);
  struct stat info {};
  ASSERT_EQ(stat("SECRET.IMP.save", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Rescue, TheListingNameCountsNotTheFileName) {
  // Leaving a file shows "Undefined" as its name before the list goes.
  RescueFixture f;
  f.open_file("LEFT.MAG", {"1 BEEP"});
  f.state.naming.file_name = "Undefined";
  ASSERT_NE(rescue_open_file(f.state, SIGHUP), nullptr);
  EXPECT_EQ(folder_files(), (Files{{"LEFT.MAG.save", "1 BEEP\r\n"}}));
}

TEST(Rescue, NoFileOpenWritesNothing) {
  RescueFixture f;
  f.state.naming.listing_name = padded("GONE.IMP");  // a file of an earlier cycle
  EXPECT_EQ(rescue_open_file(f.state, SIGHUP), nullptr);
  EXPECT_TRUE(folder_files().empty());
}

// --- whole edit cycles that are stopped from outside ------------------------------

// A scripted host that goes away at a chosen moment: when `cue` shows on the
// screen, or, without a cue, when the program waits for a key the script does
// not have (in the editor, say). With a cue, a script that runs dry before it
// shows is an error of the test.
class LeavingHost : public ScriptedHost {
 public:
  HostStop stop = HostStop::HangUp;
  std::string cue;

  void show(const Screen& screen) override {
    ScriptedHost::show(screen);
    if (!cue.empty() && screen_holds(screen, cue)) go_away();
  }
  int wait_key() override {
    if (cue.empty() && keys_left() == 0) go_away();
    return ScriptedHost::wait_key();
  }

 private:
  // A Ctrl-C already typed keeps its meaning.
  void go_away() {
    if (pending_stop() == HostStop::None) request_stop(stop);
  }
  static bool screen_holds(const Screen& screen, const std::string& text) {
    std::string all;
    for (const Cell& cell : screen.cells) all += static_cast<char>(cell.ch);
    return all.find(text) != std::string::npos;
  }
};

// Everything one run owns, as the program's entry has it.
struct Run {
  bool lift_size_limit = false;  // the exit handler gives files their full size back
  LeavingHost host;
  ProgramState state;
  std::unique_ptr<FileService> files = make_posix_file_service();
  std::unique_ptr<DirectoryService> directory = make_posix_directory_service();
};

// The exit handler of the program's entry, and a mark on standard error once
// the host has been given back, so the order of the output shows.
void restore_and_mark(void* context) {
  Run& run = *static_cast<Run*>(context);
  if (run.lift_size_limit) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  restore_start_mode(run.state.console);
  if (run.host.restored()) std::fputs("[restored]\n", stderr);
}

// Runs edit cycles on the keys until the host goes away; ends the process.
[[noreturn]] void run_until_stopped(const std::string& keys, const std::string& cue, HostStop stop,
                                    bool lift_size_limit = false) {
  Run run;
  run.lift_size_limit = lift_size_limit;
  run.host.type(keys);
  run.host.cue = cue;
  run.host.stop = stop;
  attach_scripted(run.state, run.host);
  run.state.services = HostServices{run.files.get(), run.directory.get(), nullptr};
  install_exit_handler(restore_and_mark, &run);
  install_rescue(run.state);
  run.state.scheme.base_delay = 500;
  run.state.naming.file_name = "Undefined";
  draw_editor_frame(run.state);
  while (run_edit_cycle(run.state)) {
  }
  std::exit(2);  // not reached: the host goes away first
}

const std::string ESC = "\x1b";
const std::string CTRL_C = "\x03";

struct StopCase {
  const char* name;
  Files before;      // the folder before the run
  std::string keys;  // from the kind prompt on
  const char* cue;   // the moment of the stop; empty: in the editor
  HostStop stop;
  int status;
  const char* stderr_pattern;  // the whole of standard error
  Files after;                 // the whole folder after the run
};

const char* const KEPT_ABC =
    "\\[restored\\]\nruduro: the terminal went away; the text of ABC\\.MAM is kept in "
    "ABC\\.MAM\\.save\n";
const char* const ONLY_RESTORED = "\\[restored\\]\n";

const StopCase stop_cases[] = {
    {"hang-up in the editor of a created macro file",
     {},
     "MMABC\rY1 BEEP\r0 STOP",
     "",
     HostStop::HangUp,
     129,
     KEPT_ABC,
     {{"ABC.MAM.save", "1 BEEP\r\n0 STOP\r\n"}}},
    {"SIGTERM in the editor of a changed file",
     {{"DEMO.IMP", "1\r\n2  \r\n"}},
     "IDEMO\r9",
     "",
     HostStop::Terminate,
     143,
     "\\[restored\\]\nruduro: stopped by SIGTERM; the text of DEMO\\.IMP is kept in DEMO\\.IMP\\.save\n",
     {{"DEMO.IMP", "1\r\n2  \r\n"}, {"DEMO.IMP.save", "9\r\n2\r\n"}}},
    {"a taken name gets the next number",
     {{"DEMO.IMP", "1\r\n"}, {"DEMO.IMP.save", "kept before\r\n"}},
     "IDEMO\r",
     "",
     HostStop::HangUp,
     129,
     "\\[restored\\]\nruduro: the terminal went away; the text of DEMO\\.IMP is kept in DEMO\\.IMP\\.save\\.1\n",
     {{"DEMO.IMP", "1\r\n"}, {"DEMO.IMP.save", "kept before\r\n"}, {"DEMO.IMP.save.1", "1\r\n"}}},
    {"during the syntax warning",
     {},
     "IT\rY" + ESC,
     "WARNING!",
     HostStop::HangUp,
     129,
     "\\[restored\\]\nruduro: the terminal went away; the text of T\\.IMP is kept in T\\.IMP\\.save\n",
     {{"T.IMP.save", MARK + "\r\n"}}},
    {"at the save question",
     {},
     "IT\rY5\r6" + ESC,
     "SAVE changes?",
     HostStop::Terminate,
     143,
     "\\[restored\\]\nruduro: stopped by SIGTERM; the text of T\\.IMP is kept in T\\.IMP\\.save\n",
     {{"T.IMP.save", "5\r\n6\r\n"}}},
    {"at the continue question after a save",
     {},
     "IT\rY5" + ESC + "Y",
     "CONTINUE editing",
     HostStop::HangUp,
     129,
     "\\[restored\\]\nruduro: the terminal went away; the text of T\\.IMP is kept in T\\.IMP\\.save\n",
     {{"T.IMP", "5\r\n"}, {"T.IMP.save", "5\r\n"}}},
    {"no file yet: the kind prompt", {}, "", "Enter edit file TYPE", HostStop::HangUp, 129, ONLY_RESTORED, {}},
    {"no file yet: the create question", {}, "IT\r", "Create File?", HostStop::Terminate, 143, ONLY_RESTORED, {}},
    {"no file any more: the new-file question",
     {},
     "IT\rY5" + ESC + "NN",
     "Edit a NEW file?",
     HostStop::HangUp,
     129,
     ONLY_RESTORED,
     {}},
    {"Ctrl-C in the editor keeps nothing",
     {{"DEMO.IMP", "1\r\n"}},
     "IDEMO\r9" + CTRL_C,
     "",
     HostStop::HangUp,
     255,
     ONLY_RESTORED,
     {{"DEMO.IMP", "1\r\n"}}},
};

TEST(RescueDeathTest, AStopFromOutsideKeepsTheTextOfTheOpenFile) {
  for (const StopCase& c : stop_cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    for (const auto& [name, bytes] : c.before) put_file(name, bytes);
    EXPECT_EXIT(run_until_stopped(c.keys, c.cue, c.stop), ::testing::ExitedWithCode(c.status),
                ::testing::MatchesRegex(c.stderr_pattern));
    EXPECT_EQ(folder_files(), c.after);
  }
}

// Files may hold one byte while the rescue writes: its first write goes
// short, the next fails. Standard error, a file in a death test, gets its
// full size back when the terminal is restored.
[[noreturn]] void run_with_one_byte_files(const std::string& keys) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = 1;
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limit);
  run_until_stopped(keys, "", HostStop::HangUp, true);
}

TEST(RescueDeathTest, AFailedRescueSaysWhyAndStillEnds) {
  TempFolder folder;
  EXPECT_EXIT(
      run_with_one_byte_files("IT\rY5"), ::testing::ExitedWithCode(129),
      ::testing::MatchesRegex("\\[restored\\]\nruduro: the terminal went away; the text of T\\.IMP could not be "
                              "kept: T\\.IMP\\.save: File too large\n"));
  EXPECT_TRUE(folder_files().empty()) << "a partial file was left";
}

}  // namespace
