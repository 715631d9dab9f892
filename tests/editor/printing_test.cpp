// The printed listing: the exact bytes the printer gets, the question before
// it, a printer that is not ready or fails half-way, and the host's printer
// sinks (a file or device path, and the spooler through stand-in tools put
// first on the PATH).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/printing.h"
#include "host/printer_sink.h"
#include "support/editor_checks.h"
#include "support/fake_printer.h"

namespace {

const std::string MARK(1, static_cast<char>(NEW_LINE_MARK));
// The question print_edit_file shows first, and the message for a printer that is missing, not
// ready or failing during the listing.
constexpr const char* QUESTION = "Printer READY?..(Y/N)";
constexpr const char* NOT_READY = "SORRY!...Printer NOT READY..Press Key.";

// The listing of the lines below as the printer must get it.
const std::vector<std::string> LINES = {"0 ERASE", "", MARK + "X", std::string(LINE_WIDTH, 'W')};
// The name is padded to 12 characters.
const std::string HEADER = "Ru-Duro listing of AB.MAM      ";
// One write per line, nine in all: a blank line, the header, a blank line, the four file lines
// each padded to LINE_WIDTH, a blank line and the closing line, each ending in CR LF; the
// full-width W line needs no padding.
const std::string LISTING = "\r\n" + HEADER + "\r\n" + "\r\n" +
                            padded("0 ERASE") + "\r\n" + padded("") + "\r\n" + padded(MARK + "X") + "\r\n" +
                            std::string(LINE_WIDTH, 'W') + "\r\n" +
                            "\r\n"
                            "End of listing...\r\n";

class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    attach_scripted(state, host);
    state.services.printer = &printer;
    state.naming.listing_name = "AB.MAM";
    build_lines(state, LINES);
    show_window(state, 1, 3, 2);
  }

  // The editor as it stood before the step, to compare with after it.
  struct Snapshot {
    std::vector<std::string> texts;
    LineIndex current;
    LineIndex top;
    int row;
    int col;
  };
  Snapshot snapshot() const {
    return {list_texts(state), state.view.current_line, state.view.top_line, state.view.cursor_row,
            state.view.cursor_col};
  }
  // Besides the view, the status area, columns 4 to 48 of STATUS_ROW, must be blank again.
  void expect_unchanged(const Snapshot& s) const {
    EXPECT_EQ(list_texts(state), s.texts);
    EXPECT_EQ(state.view.current_line, s.current);
    EXPECT_EQ(state.view.top_line, s.top);
    EXPECT_EQ(state.view.cursor_row, s.row);
    EXPECT_EQ(state.view.cursor_col, s.col);
    EXPECT_TRUE(editor_consistent(state));
    EXPECT_EQ(screen_text(state, STATUS_ROW, 4, 48), std::string(45, ' '));
  }

  // True when any recorded tone is at 440 Hz: a good listing must give none, a missing printer at
  // least one.
  bool buzzed() const {
    for (const ToneEvent& t : host.tones())
      if (t.hz == 440) return true;
    return false;
  }

  RecordingHost host;
  ProgramState state;
  FakePrinter printer;
};

TEST_F(Printing, ListingBytesInOrder) {
  printer.watched = &state;
  host.type("Y", 5000);
  print_edit_file(state);

  EXPECT_TRUE(host.status_showed(QUESTION));
  EXPECT_EQ(printer.printed(), LISTING);
  EXPECT_EQ(printer.listings_ended, 1);
  ASSERT_GE(printer.status_rows.size(), 2u);
  EXPECT_EQ(printer.status_rows[1].substr(3, 11), "Printing...") << "shown while the lines go out";
  EXPECT_FALSE(buzzed());
  EXPECT_TRUE(editor_consistent(state)) << "editing resumes on the cursor cell";
  EXPECT_EQ(screen_text(state, STATUS_ROW, 4, 48), std::string(45, ' '));
}

TEST_F(Printing, OnlyYPrints) {
  // The question reads keys until Y or N in either case and drops every other key: "x\rqN" ends at
  // N without printing and "1 y" prints at y; keys_left() of 0 shows each script was read to its
  // end.
  const struct {
    const char* keys;
    bool prints;
  } cases[] = {{"Y", true}, {"y", true}, {"N", false}, {"n", false}, {"x\rqN", false}, {"1 y", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // A fresh fake per row while host and editor carry on, so keys are timed after host.clock()
    // rather than at a fixed time.
    printer = FakePrinter{};
    const Snapshot before = snapshot();
    host.type(c.keys, host.clock() + 5000);
    print_edit_file(state);
    EXPECT_EQ(host.keys_left(), 0u);
    EXPECT_EQ(printer.printed(), c.prints ? LISTING : "");
    EXPECT_EQ(printer.writes.empty(), !c.prints);
    expect_unchanged(before);
  }
}

struct FailureCase {
  const char* name;
  int refuse_from;         // the first write refused; 0: none
  int end_listing_result;  // the hand-over's answer
  size_t want_writes;      // writes attempted
};

// Worked rows, in the order of LISTING's nine writes: refusing from write 1 stops at the opening
// line, which serves as the readiness test; write 2 is the header; write 6 is the third file line,
// after two went out; write 9 is the closing line. In the spooler row all nine writes succeed and
// only the nonzero answer at the end makes it a failure.
const FailureCase FAILURE_CASES[] = {
    {"not ready: only the test line is tried", 1, 0, 1},
    {"refused at the header", 2, 0, 2},
    {"refused after two lines of the file", 6, 0, 6},
    {"refused at the closing line", 9, 0, 9},
    {"the spooler refuses the job at its end", 0, 101, 9},
};

TEST_F(Printing, FailingPrinterIsReportedAndEditingGoesOn) {
  for (const FailureCase& c : FAILURE_CASES) {
    SCOPED_TRACE(c.name);
    printer = FakePrinter{};
    printer.refuse_from = c.refuse_from;
    printer.end_listing_result = c.end_listing_result;
    // Rows shown for earlier cases are dropped, so status_showed sees only this case's message.
    host.forget_status_rows();
    const size_t tones = host.tones().size();
    const Snapshot before = snapshot();

    host.type("Y", host.clock() + 5000);
    // Dismisses the not-ready message; scheduled later than the "Y" answer, so it is read after
    // it.
    host.press('k', host.clock() + 20000);  // dismisses the message
    print_edit_file(state);

    EXPECT_EQ(printer.writes.size(), c.want_writes);
    EXPECT_EQ(printer.writes[0], "\r\n");
    // Even a listing refused at its first write is ended exactly once.
    EXPECT_EQ(printer.listings_ended, 1);
    EXPECT_GT(host.tones().size(), tones);
    EXPECT_TRUE(host.status_showed(NOT_READY));
    EXPECT_EQ(host.keys_left(), 0u);
    expect_unchanged(before);
  }
}

TEST_F(Printing, NoPrinterAtAllIsNotReady) {
  state.services.printer = nullptr;
  const Snapshot before = snapshot();
  host.type("y", 5000);
  host.press(extended_key(80), 20000);  // a cursor key dismisses, and only dismisses
  print_edit_file(state);
  EXPECT_TRUE(host.status_showed(NOT_READY));
  EXPECT_TRUE(buzzed());
  // The cursor key is consumed whole and nothing is left for the editor to act on.
  EXPECT_FALSE(key_pressed(state.console));
  expect_unchanged(before);
}

// ---- the host's sinks --------------------------------------------------------------

std::string read_file(const std::string& path) {
  // Reads the whole file as bytes; a file that cannot be opened gives an empty string, which the
  // default-destination rows rely on when lp never ran.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// A fresh folder, and the environment as it was, back after each test.
class PrinterSinks : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so pattern then holds the new folder's path.
    char pattern[] = "/tmp/ruduro-printing-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    for (const char* name : {"RUDURO_PRINTER", "PATH"}) {
      const char* value = std::getenv(name);
      // nullopt marks a variable that was unset, so TearDown unsets it rather than setting it
      // empty.
      saved.emplace_back(name, value == nullptr ? std::optional<std::string>() : std::string(value));
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    for (const char* name : {"STANDIN_DIR", "STANDIN_DEFAULT", "STANDIN_STATE", "STANDIN_LP_EXIT"}) unsetenv(name);
    std::system(("rm -rf '" + folder + "'").c_str());
  }

  // Prints the listing of LINES through the sink make_printer_sink gives
  // now; true when the not-ready message was shown.
  bool print_through_host_sink() {
    // The sink is chosen from the environment as it stands at this call, so each test sets
    // RUDURO_PRINTER before calling.
    std::unique_ptr<PrinterSink> sink = make_printer_sink();
    if (sink == nullptr) {
      ADD_FAILURE() << "no sink";
      return false;
    }
    return print_to(*sink);
  }

  // A fresh editor on LINES prints through sink; true when the not-ready
  // message was shown.
  static bool print_to(PrinterSink& sink) {
    RecordingHost host;
    ProgramState state;
    attach_scripted(state, host);
    state.services.printer = &sink;
    state.naming.listing_name = "AB.MAM";
    build_lines(state, LINES);
    show_window(state, 1, 1, 1);
    // print_listing is called directly, so no question is asked and the only scripted key is for a
    // possible not-ready message.
    host.press('k', 20000);  // dismisses a not-ready message, if one comes
    set_full_screen(state.console);
    print_listing(state);
    return host.status_showed(NOT_READY);
  }

  // Stand-ins for the spooler's tools, first on the PATH. lpstat answers from
  // STANDIN_DEFAULT and STANDIN_STATE; lp keeps its arguments and each job.
  void install_spooler_standins() {
    const std::string bin = folder + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    // lpstat -d prints the default destination from STANDIN_DEFAULT or says there is none; lpstat
    // -a reports the queried destination as accepting unless STANDIN_STATE says otherwise; any
    // other use exits 1.
    write_script(bin + "/lpstat",
                 "#!/bin/sh\n"
                 "case \"$1\" in\n"
                 "  -d) if [ -n \"$STANDIN_DEFAULT\" ]; then echo \"system default destination: $STANDIN_DEFAULT\";\n"
                 "      else echo 'no system default destination'; fi ;;\n"
                 "  -a) echo \"$2 ${STANDIN_STATE:-accepting} requests since Mon 01 Jan 2024 10:00:00 AM UTC\" ;;\n"
                 "  *) exit 1 ;;\n"
                 "esac\n");
    // lp appends its arguments as one line of lp.args and names the job after that file's line
    // count, so the first call writes job1 and the second job2; it exits with STANDIN_LP_EXIT, or
    // 0 when unset.
    write_script(bin + "/lp",
                 "#!/bin/sh\n"
                 "printf '%s\\n' \"$*\" >> \"$STANDIN_DIR/lp.args\"\n"
                 "n=$(wc -l < \"$STANDIN_DIR/lp.args\")\n"
                 "cat > \"$STANDIN_DIR/job$n\"\n"
                 "echo \"request id is Q-$n (1 file(s))\"\n"
                 "exit ${STANDIN_LP_EXIT:-0}\n");
    setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    setenv("STANDIN_DIR", folder.c_str(), 1);
  }

  static void write_script(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the script is complete before
    // chmod makes it executable.
    std::ofstream(path) << text;
    chmod(path.c_str(), 0755);
  }

  std::string folder;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(PrinterSinks, FileGetsTheBytesUnchangedAndIsAppendedTo) {
  const std::string path = folder + "/printer.out";
  setenv("RUDURO_PRINTER", path.c_str(), 1);
  EXPECT_FALSE(print_through_host_sink());
  EXPECT_EQ(read_file(path), LISTING);

  EXPECT_FALSE(print_through_host_sink());
  EXPECT_EQ(read_file(path), LISTING + LISTING) << "opened for appending";
}

TEST_F(PrinterSinks, PathThatCannotBeOpenedFailsEveryWrite) {
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing folder", folder + "/no/such/folder/printer"},
      {"missing device", "/dev/ruduro-no-such-printer"},
      {"a folder", folder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("RUDURO_PRINTER", c.path.c_str(), 1);
    std::unique_ptr<PrinterSink> sink = make_printer_sink();
    ASSERT_NE(sink, nullptr);
    EXPECT_NE(sink->write("\r\n"), 0);
    EXPECT_NE(sink->write("more\r\n"), 0);
    EXPECT_TRUE(print_to(*sink));
  }
  EXPECT_FALSE(exists("/dev/ruduro-no-such-printer")) << "nothing is created under /dev";
}

TEST_F(PrinterSinks, DeviceThatTakesNothingMoreFailsInsteadOfWaiting) {
  const std::string path = folder + "/fifo";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Opening the read end first lets the sink open the FIFO for writing, since without a reader a
  // blocking open waits and a nonblocking one fails; nothing reads, so the pipe fills and a write
  // must then fail.
  const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);  // a printer that never reads
  ASSERT_GE(reader, 0);
  setenv("RUDURO_PRINTER", path.c_str(), 1);
  std::unique_ptr<PrinterSink> sink = make_printer_sink();
  ASSERT_NE(sink, nullptr);
  const std::string line = std::string(LINE_WIDTH, 'x') + "\r\n";
  int result = 0;
  for (int i = 0; i < 100000 && result == 0; ++i) result = sink->write(line);
  EXPECT_NE(result, 0) << "a full device reports a failure";
  close(reader);
}

TEST_F(PrinterSinks, SpoolerGetsOneUtf8JobPerListing) {
  install_spooler_standins();
  setenv("RUDURO_PRINTER", "lp:Office_2", 1);
  EXPECT_FALSE(print_through_host_sink());
  EXPECT_FALSE(print_through_host_sink());

  // One lp call per listing, each with -d and the name given after "lp:".
  EXPECT_EQ(read_file(folder + "/lp.args"), "-d Office_2\n-d Office_2\n");
  const std::string mark_glyph = "\xE2\x96\xBA";  // the screen glyph of the new-line mark
  // CR LF becomes LF and the new-line mark its glyph; padding counts characters, so the marked
  // line is the glyph, "X" and LINE_WIDTH − 2 blanks although the glyph takes three bytes.
  const std::string want = "\n" + HEADER + "\n\n" + padded("0 ERASE") + "\n" + padded("") + "\n" +
                           mark_glyph + "X" + std::string(LINE_WIDTH - 2, ' ') + "\n" +
                           std::string(LINE_WIDTH, 'W') + "\n\nEnd of listing...\n";
  EXPECT_EQ(read_file(folder + "/job1"), want);
  EXPECT_EQ(read_file(folder + "/job2"), want);
}

TEST_F(PrinterSinks, SpoolerNotAcceptingIsNotReadyAndGetsNoJob) {
  install_spooler_standins();
  // lpstat -a then reports the destination as not accepting, so the sink is not ready and lp never
  // runs, leaving no lp.args.
  setenv("STANDIN_STATE", "not accepting", 1);
  setenv("RUDURO_PRINTER", "lp:Office_2", 1);
  EXPECT_TRUE(print_through_host_sink());
  EXPECT_FALSE(exists(folder + "/lp.args"));
}

TEST_F(PrinterSinks, SpoolerRefusingTheJobIsReported) {
  install_spooler_standins();
  // lp keeps the job, so job1 exists, but exits 1, and that still counts as not ready.
  setenv("STANDIN_LP_EXIT", "1", 1);
  setenv("RUDURO_PRINTER", "lp:Office_2", 1);
  EXPECT_TRUE(print_through_host_sink());
  EXPECT_TRUE(exists(folder + "/job1"));
}

TEST_F(PrinterSinks, SpoolerDefaultDestination) {
  install_spooler_standins();
  const struct {
    const char* name;
    const char* printer;  // RUDURO_PRINTER, or null for unset
    const char* default_destination;
    bool prints;
  } cases[] = {
      {"lp with a default", "lp", "Hall", true},
      {"lp without a default", "lp", "", false},
      {"unset with a default", nullptr, "Hall", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove((folder + "/lp.args").c_str());
    if (c.printer != nullptr) {
      setenv("RUDURO_PRINTER", c.printer, 1);
    } else {
      unsetenv("RUDURO_PRINTER");
    }
    setenv("STANDIN_DEFAULT", c.default_destination, 1);
    EXPECT_EQ(print_through_host_sink(), !c.prints);
    // With no destination named, lp runs without arguments and lp.args gets one empty line; with
    // no default destination lp never runs and the file stays absent.
    EXPECT_EQ(read_file(folder + "/lp.args"), c.prints ? "\n" : "") << "no -d: the default destination";
  }
}

}  // namespace
