// Every kind of folder entry a name can stand for on Linux, through the
// existence test and the save of the real file service: what the name
// entry is told, and that a save never loses, splits or waits on anything.
// The entries are real (a pipe, a socket, a device, links); an unreadable
// file is made real by asking as an unprivileged user in a child process.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/fatal.h"
#include "console/presentation.h"
#include "editor/line_file.h"
#include "host/file_service.h"
#include "support/fake_file_service.h"
#include "support/line_building.h"
#include "support/screen_reading.h"
#include "support/temp_folder.h"

namespace {

constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;
const char* const OLD = "1 old\r\n";
const char* const NEW = "2 new\r\n";

// A state on the scripted host whose files go through the real service.
struct EntryFixture {
  TempFolder folder;
  std::unique_ptr<FileService> real = make_posix_file_service();
  FaultyFileService files{*real};
  ScriptedHost host;
  ProgramState state;

  EntryFixture() {
    attach_scripted(state, host);
    state.services.files = &files;
    set_full_screen(state.console);
  }
  // The edit file E.IMP with its backup E.BAK, as an existing file.
  void name_edit_file() {
    state.naming.file_name = "E.IMP       ";
    state.naming.backup_name = "E.BAK       ";
    state.naming.created_new = false;
  }
};

// ---- making entries ----------------------------------------------------

void make_socket(const std::string& name) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
  close(fd);
}

// A character device: the null device itself where the system lets us make
// one, otherwise a link to it (the type the file service sees is the same).
void make_device(const std::string& name) {
  if (mknod(name.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return;
  ASSERT_EQ(symlink("/dev/null", name.c_str()), 0);
}

using Maker = std::function<void(const std::string&)>;

struct Entry {
  const char* kind;
  Maker make;
  FilePresence presence;
  int code;  // what the existence test says
};

const std::vector<Entry>& entries() {
  static const std::vector<Entry> table = {
      {"missing", [](const std::string&) {}, FilePresence::Missing, ERR_FILE_NOT_FOUND},
      {"regular file", [](const std::string& n) { put_file(n, OLD); }, FilePresence::Readable, 0},
      {"directory", [](const std::string& n) { ASSERT_EQ(mkdir(n.c_str(), 0755), 0); }, FilePresence::Unusable,
       ERR_ACCESS_DENIED},
      {"named pipe", [](const std::string& n) { ASSERT_EQ(mkfifo(n.c_str(), 0644), 0); }, FilePresence::Unusable,
       ERR_ACCESS_DENIED},
      {"socket", make_socket, FilePresence::Unusable, ERR_ACCESS_DENIED},
      {"device", make_device, FilePresence::Unusable, ERR_ACCESS_DENIED},
      {"link to a file",
       [](const std::string& n) {
         put_file("TARGET", OLD);
         ASSERT_EQ(symlink("TARGET", n.c_str()), 0);
       },
       FilePresence::Readable, 0},
      {"dangling link", [](const std::string& n) { ASSERT_EQ(symlink("NOWHERE", n.c_str()), 0); },
       FilePresence::Missing, ERR_FILE_NOT_FOUND},
      {"link loop",
       [](const std::string& n) {
         ASSERT_EQ(symlink(n.c_str(), "LOOP"), 0);
         ASSERT_EQ(symlink("LOOP", n.c_str()), 0);
       },
       FilePresence::Unusable, ERR_ACCESS_DENIED},
      {"hard-linked file",
       [](const std::string& n) {
         put_file(n, OLD);
         ASSERT_EQ(link(n.c_str(), "OTHER"), 0);
       },
       FilePresence::Readable, 0},
  };
  return table;
}

// A test that waits on an entry is a failure, not a hang.
struct Watchdog {
  Watchdog() { alarm(20); }
  ~Watchdog() { alarm(0); }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
};

// The type of a folder entry itself, links not followed.
mode_t entry_type(const std::string& name) {
  struct stat info {};
  return lstat(name.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// What the folder holds: each name with its type, and the bytes of every
// regular file (read only once the type says it is one).
std::map<std::string, std::string> folder_entries() {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    const mode_t type = entry_type(name);
    out[name] = type == S_IFREG ? file_bytes(name) : "<type " + std::to_string(type) + ">";
  }
  return out;
}

// ---- the existence test --------------------------------------------------

TEST(FolderEntries, TheExistenceTestHasThreeAnswers) {
  for (const Entry& e : entries()) {
    SCOPED_TRACE(e.kind);
    EntryFixture f;
    e.make("E.IMP");
    const Watchdog watchdog;
    int code = -1;
    EXPECT_EQ(file_presence(*f.state.services.files, "E.IMP", code), e.presence);
    EXPECT_EQ(code, e.code);
  }
}

// Runs check as the unprivileged user in a child; its exit status is the
// answer. Empty when that cannot be arranged, with the reason.
std::string run_as_nobody(const std::function<int()>& check, int& status) {
  if (geteuid() != 0) return "not root, so no other user can be taken on";
  const pid_t child = fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(NOGROUP, NOGROUP, NOGROUP) != 0 ||
        setresuid(NOBODY, NOBODY, NOBODY) != 0)
      _exit(99);
    _exit(check());
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return status == 99 ? "the system refused to switch to nobody" : "";
}

TEST(FolderEntries, AFileTheUserMayNotReadIsUnusableNotMissing) {
  EntryFixture f;
  put_file("E.IMP", OLD);
  ASSERT_EQ(chmod("E.IMP", 0600), 0);
  // The folder is the child's to enter; the file stays root's alone.
  ASSERT_EQ(chmod(f.folder.path().c_str(), 0755), 0);
  int status = -1;
  const std::string why_not = run_as_nobody(
      [&f] {
        int code = 0;
        const FilePresence presence = file_presence(*f.state.services.files, "E.IMP", code);
        return presence == FilePresence::Unusable ? code : 100 + static_cast<int>(presence);
      },
      status);
  if (!why_not.empty()) GTEST_SKIP() << "unreadable file not made real: " << why_not;
  EXPECT_EQ(status, ERR_ACCESS_DENIED);
}

TEST(FolderEntries, TheCheckTellsWhyAnEntryIsNotRead) {
  struct Row {
    const char* kind;
    Maker make;
    const char* reason;
  };
  const Row rows[] = {
      {"directory", entries()[2].make, "not a regular file: a directory"},
      {"named pipe", entries()[3].make, "not a regular file: a pipe"},
      {"socket", entries()[4].make, "not a regular file: a socket"},
      {"device", entries()[5].make, "not a regular file: a device"},
      {"link loop", entries()[8].make, "not a regular file: a link loop"},
      {"regular file", entries()[1].make, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    EntryFixture f;
    row.make("E.IMP");
    EXPECT_EQ(unusable_reason("E.IMP"), row.reason);
  }
}

// ---- saving over each kind of entry ----------------------------------------

TEST(FolderEntries, ASaveKeepsLinksAndBacksUpBesideTheTypedName) {
  struct Row {
    const char* kind;
    Maker make;
    const char* linked_name;  // another name that must see the new text
  };
  const Row rows[] = {
      {"regular file", entries()[1].make, nullptr},
      {"link to a file", entries()[6].make, "TARGET"},
      {"hard-linked file", entries()[9].make, "OTHER"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    EntryFixture f;
    row.make("E.IMP");
    const mode_t type_before = entry_type("E.IMP");
    f.name_edit_file();
    build_lines(f.state, {"2 new"});
    ASSERT_EQ(save_lines(f.state), 0);
    EXPECT_EQ(entry_type("E.IMP"), type_before) << "a link stays a link";
    EXPECT_EQ(file_bytes("E.IMP"), NEW);
    if (row.linked_name != nullptr) {
      EXPECT_EQ(file_bytes(row.linked_name), NEW) << "the other name sees the text";
    }
    EXPECT_EQ(entry_type("E.BAK"), S_IFREG);
    EXPECT_EQ(file_bytes("E.BAK"), OLD) << "the backup is the previous text";
    // E.IMP and E.BAK, and the other name of a linked file: no temporary left.
    EXPECT_EQ(folder_entries().size(), row.linked_name == nullptr ? 2u : 3u);
  }
}

TEST(FolderEntries, AFailedSaveThroughALinkLeavesThePreviousText) {
  struct Row {
    const char* kind;
    Maker make;
    FileStep step;
    int occurrence;
    const char* linked_name;
  };
  const Row rows[] = {
      {"link: the write to the target", entries()[6].make, FileStep::Write, 2, "TARGET"},
      {"link: the rename onto the target", entries()[6].make, FileStep::Rename, 2, "TARGET"},
      {"hard link: the write in place", entries()[9].make, FileStep::Write, 2, "OTHER"},
      {"hard link: the close in place", entries()[9].make, FileStep::CloseWrite, 2, "OTHER"},
      {"hard link: opening in place", entries()[9].make, FileStep::Rewrite, 1, "OTHER"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    EntryFixture f;
    row.make("E.IMP");
    f.name_edit_file();
    build_lines(f.state, {"2 new"});
    f.files.fail(row.step, ERR_DISK_WRITE, row.occurrence);
    EXPECT_EQ(save_lines(f.state), ERR_DISK_WRITE);
    EXPECT_EQ(file_bytes("E.IMP"), OLD);
    EXPECT_EQ(file_bytes(row.linked_name), OLD);
    for (const auto& [name, bytes] : folder_entries()) {
      EXPECT_EQ(name.find(".ruduro-"), std::string::npos) << "temporary " << name << " left behind";
    }
  }
}

TEST(FolderEntries, ABackupNameHeldByAnythingButAFileFailsTheSaveAndDeletesNothing) {
  // Every entry the existence test calls unusable, as E.BAK.
  for (const Entry& e : entries()) {
    if (e.presence != FilePresence::Unusable) continue;
    SCOPED_TRACE(e.kind);
    EntryFixture f;
    put_file("E.IMP", OLD);
    e.make("E.BAK");
    const auto before = folder_entries();
    f.name_edit_file();
    build_lines(f.state, {"2 new"});
    const Watchdog watchdog;
    EXPECT_EQ(save_lines(f.state), ERR_ACCESS_DENIED);
    EXPECT_EQ(folder_entries(), before);
  }
}

TEST(FolderEntries, ASaveKeepsTheOwnerAndGroupWherePermitted) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  EntryFixture f;
  put_file("E.IMP", OLD);
  ASSERT_EQ(chown("E.IMP", NOBODY, NOGROUP), 0);
  ASSERT_EQ(chmod("E.IMP", 0640), 0);
  f.name_edit_file();
  build_lines(f.state, {"2 new"});
  ASSERT_EQ(save_lines(f.state), 0);
  struct stat info {};
  ASSERT_EQ(stat("E.IMP", &info), 0);
  EXPECT_EQ(info.st_uid, NOBODY);
  EXPECT_EQ(info.st_gid, NOGROUP);
  EXPECT_EQ(info.st_mode & 0777, mode_t{0640});
}

}  // namespace
