// Loading arbitrary bytes as an edit file, then saving and loading again.
//
// Properties, for every input:
// - the loaded lines are those a plain reading of the rules gives (records
//   end at CR, LF after CR belongs to the end, a file without CR splits at
//   LF, Ctrl-Z ends the file, records keep 76 characters, empty records are
//   dropped unless they follow a MESSAGE record, no record gives one marked
//   line), whether the bytes come in one block or in small pieces;
// - saving writes each line without its trailing blanks and with CR LF, and
//   keeps the previous file as the backup (a created file gets none);
// - loading the saved file gives the lines again, less the blank lines that
//   do not follow a MESSAGE line; a second save and load changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/scripted_host.h"
#include "editor/line_file.h"
#include "editor/line_list.h"
#include "host/memory_files.h"
#include "program_state.h"
#include "support/line_texts.h"
#include "support/property.h"

namespace {

constexpr char CR = 13;
constexpr char LF = 10;
constexpr char CTRL_Z = 26;
const std::string FILE_NAME = "FUZZ.MAM";
const std::string BACKUP_NAME = "FUZZ.BAK";

// The records of a file, read the plain way.
std::vector<std::string> records_of(const std::string& bytes) {
  const std::string file = bytes.substr(0, bytes.find(CTRL_Z));
  const bool has_cr = file.find(CR) != std::string::npos;
  std::vector<std::string> records;
  std::string record;
  for (size_t i = 0; i < file.size(); ++i) {
    const char c = file[i];
    if (has_cr ? c == CR : c == LF) {
      records.push_back(record);
      record.clear();
      if (has_cr && i + 1 < file.size() && file[i + 1] == LF) ++i;
    } else {
      record += c;
    }
  }
  if (!record.empty()) records.push_back(record);
  return records;
}

// Lines from records by the keeping rules.
Lines lines_of(const std::vector<std::string>& records) {
  Lines lines;
  bool keep_next_empty = false;
  for (const std::string& record : records) {
    if (record.empty() && !keep_next_empty) continue;
    std::string line = record.substr(0, LINE_WIDTH);
    line.resize(LINE_WIDTH, ' ');
    keep_next_empty = reads_message(line);
    lines.push_back(line);
  }
  if (lines.empty()) lines.push_back(marked_line());
  return lines;
}

// What saving writes: each line without trailing blanks, then CR LF.
std::string saved_form(const Lines& lines) {
  std::string out;
  for (const std::string& line : lines) {
    const size_t end = line.find_last_not_of(' ');
    out += line.substr(0, end == std::string::npos ? 0 : end + 1);
    out += "\r\n";
  }
  return out;
}

void require_list_holds(const ProgramState& state, const Lines& expected, const char* when) {
  FUZZ_REQUIRE(line_list_consistent(state.lines), when);
  FUZZ_REQUIRE(line_count(state.lines) == expected.size(), when);
  const Lines got = list_lines(state);
  FUZZ_REQUIRE(got == expected, std::string(when) + lines_differ(got, expected));
}

struct Session {
  ScriptedHost host;
  MemoryFiles disk;
  ProgramState state;

  Session() {
    attach_host(state.console, &host);
    state.services.files = &disk;
    state.naming.file_name = FILE_NAME;
    state.naming.backup_name = BACKUP_NAME;
  }

  void load() {
    state.slots.restore_slot_full = true;
    load_lines(state);
    FUZZ_REQUIRE(!state.slots.restore_slot_full, "loading empties the restore slot");
    FUZZ_REQUIRE(disk.open_handles == 0, "loading closes the file");
  }

  void save() {
    FUZZ_REQUIRE(save_lines(state) == 0, "a save on a sound disk succeeds");
    FUZZ_REQUIRE(disk.open_handles == 0, "saving closes every file");
  }
};

// The bytes handed over in pieces of read_limit give the expected lines.
void check_load(const std::string& bytes, size_t read_limit, const Lines& expected) {
  Session session;
  session.disk.files[FILE_NAME] = bytes;
  session.disk.read_limit = read_limit;
  session.load();
  require_list_holds(session.state, expected, ("loading in pieces of " + std::to_string(read_limit)).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const Lines loaded = lines_of(records_of(bytes));

  if (size > 0) check_load(bytes, 1 + data[0] % 64, loaded);

  // Load whole, save and load again, as an existing file or as one created
  // in memory.
  Session session;
  const bool created = size > 0 && (data[size - 1] & 1) != 0;
  session.state.naming.created_new = created;
  session.disk.files[FILE_NAME] = bytes;
  session.disk.files[BACKUP_NAME] = "an older backup";
  session.load();
  require_list_holds(session.state, loaded, "loading in one piece");
  session.save();
  const std::string written = saved_form(loaded);
  FUZZ_REQUIRE(session.disk.files[FILE_NAME] == written, "the saved file holds the trimmed lines with CR LF");
  if (created) {
    FUZZ_REQUIRE(session.disk.files.count(BACKUP_NAME) == 0, "a created file leaves no backup");
  } else {
    FUZZ_REQUIRE(session.disk.files[BACKUP_NAME] == bytes, "the previous version becomes the backup");
  }
  FUZZ_REQUIRE(session.disk.files.size() == (created ? 1u : 2u), "saving leaves no other file behind");
  require_list_holds(session.state, loaded, "saving leaves the lines as they were");

  const Lines reloaded = lines_of(records_of(written));
  FUZZ_REQUIRE(reloaded == without_dropped_blanks(loaded), "a reload loses only the blank lines it drops");
  session.load();
  require_list_holds(session.state, reloaded, "loading the saved file");
  session.save();
  FUZZ_REQUIRE(session.disk.files[FILE_NAME] == saved_form(reloaded), "the second save");
  session.load();
  require_list_holds(session.state, reloaded, "a second save and load changes nothing");
  return 0;
}
