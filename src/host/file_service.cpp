// The text-file seam on POSIX. Handles are file descriptors; every result is
// 0 or a DOS-numbered code. Writes are complete or fail: a partial write goes
// on with the rest, an interrupted call is repeated unless a stop signal
// interrupted it. A completed write is durable once close_write returns 0,
// and renames once sync_directory does. Files are opened without blocking
// and only regular files are kept open.
#include "host/file_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>

#include "host/full_write.h"
#include "host/result_codes.h"

namespace {

int read_error(int error_number) { return dos_code_or(error_number, ERR_DISK_READ); }

int write_error(int error_number) { return dos_code_or(error_number, ERR_DISK_WRITE); }

// Opening: a link loop, or a pipe or device that would not open without
// waiting, is a name that is no file to read.
int open_error(int error_number) {
  if (error_number == ELOOP || error_number == ENXIO) return ERR_ACCESS_DENIED;
  return read_error(error_number);
}

// Set by the signal handler only.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
volatile sig_atomic_t stop_flag = 0;

// fsync on a file system or special file that cannot sync is no failure of
// the data, which has been handed over whole.
bool sync_unsupported(int error_number) { return error_number == EINVAL || error_number == ENOTSUP; }

// Permission bits for a new file: those of permissions_of when it names an
// existing file; -1 for the usual default. Owner and group come along.
int permission_bits_of(const std::string& permissions_of, uid_t& owner, gid_t& group) {
  struct stat info {};
  if (permissions_of.empty() || ::stat(permissions_of.c_str(), &info) != 0) return -1;
  owner = info.st_uid;
  group = info.st_gid;
  return static_cast<int>(info.st_mode & 0777);
}

// The folder holding name, as a path that opens.
std::string folder_of(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// A fresh name beside `beside`: the process number keeps two runs apart,
// the count two temporaries of one run.
std::string temporary_name(const std::string& beside, unsigned count) {
  return beside + ".ruduro-" + std::to_string(::getpid()) + "-" + std::to_string(count);
}

constexpr unsigned TEMPORARY_TRIES = 1000;

class PosixFileService : public FileService {
 public:
  int open_read(const std::string& name, int& handle) override {
    handle = -1;
    return open_regular_file(name, O_RDONLY, handle);
  }

  int read(int handle, char* buffer, size_t capacity, size_t& got) override {
    got = 0;
    ssize_t n = -1;
    do n = ::read(handle, buffer, capacity);
    while (n < 0 && retry_after(errno));
    if (n < 0) return read_error(errno);
    got = static_cast<size_t>(n);
    return 0;
  }

  int close_read(int handle) override { return ::close(handle) == 0 ? 0 : read_error(errno); }

  int create_temporary(const std::string& beside, const std::string& like, std::string& created,
                       int& handle) override {
    handle = -1;
    uid_t owner = 0;
    gid_t group = 0;
    const int bits = permission_bits_of(like, owner, group);
    const mode_t mode = bits >= 0 ? static_cast<mode_t>(bits) : 0666;
    for (unsigned count = 0; count < TEMPORARY_TRIES; ++count) {
      const std::string name = temporary_name(beside, count);
      int fd = -1;
      do fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode);
      while (fd < 0 && retry_after(errno));
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) return write_error(errno);
      if (bits >= 0) keep_owner_and_bits(fd, owner, group, static_cast<mode_t>(bits));
      created = name;
      handle = fd;
      return 0;
    }
    return ERR_ACCESS_DENIED;
  }

  int open_rewrite(const std::string& name, int& handle) override {
    handle = -1;
    return open_regular_file(name, O_WRONLY | O_TRUNC, handle);
  }

  int write(int handle, const char* data, size_t size) override {
    const int error = write_fully(handle, data, size, OnInterrupt::GiveWayToStop);
    return error == 0 ? 0 : write_error(error);
  }

  int close_write(int handle) override {
    int code = 0;
    if (::fsync(handle) != 0 && !sync_unsupported(errno)) code = write_error(errno);
    if (::close(handle) != 0 && code == 0 && errno != EINTR) code = write_error(errno);
    return code;
  }

  int remove(const std::string& name) override { return ::unlink(name.c_str()) == 0 ? 0 : write_error(errno); }

  int rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : write_error(errno);
  }

  int sync_directory(const std::string& name) override {
    const int fd = ::open(folder_of(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return write_error(errno);
    int code = 0;
    if (::fsync(fd) != 0 && !sync_unsupported(errno)) code = write_error(errno);
    ::close(fd);
    return code;
  }

  int inspect(const std::string& name, FileFacts& facts) override {
    facts = FileFacts{};
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0) return read_error(errno);
    facts.symbolic_link = S_ISLNK(info.st_mode);
    facts.target = name;
    if (facts.symbolic_link) {
      char resolved[PATH_MAX];
      if (::realpath(name.c_str(), resolved) == nullptr) return open_error(errno);
      facts.target = resolved;
      if (::stat(resolved, &info) != 0) return open_error(errno);
    }
    if (!S_ISREG(info.st_mode)) return ERR_ACCESS_DENIED;
    facts.hard_links = static_cast<unsigned>(info.st_nlink);
    return 0;
  }

 private:
  // The umask may have narrowed the bits; a file system without them keeps
  // what it has, which is never wider than asked. Only a privileged user
  // may give a file away, so the owner is kept where the system permits.
  static void keep_owner_and_bits(int fd, uid_t owner, gid_t group, mode_t bits) {
    (void)::fchown(fd, owner, group);
    (void)::fchown(fd, static_cast<uid_t>(-1), group);
    (void)::fchmod(fd, bits);
  }
};

}  // namespace

std::unique_ptr<FileService> make_posix_file_service() {
  // A file grown past the size limit (ulimit -f) must fail its write with
  // "file too large", not end the program with the signal's default action.
  std::signal(SIGXFSZ, SIG_IGN);
  return std::make_unique<PosixFileService>();
}

int open_regular_file(const std::string& name, int flags, int& fd) {
  fd = -1;
  int opened = -1;
  do opened = ::open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (opened < 0 && retry_after(errno));
  if (opened < 0) return (flags & O_ACCMODE) == O_RDONLY ? open_error(errno) : write_error(errno);
  struct stat info {};
  if (::fstat(opened, &info) != 0) {
    const int code = read_error(errno);
    ::close(opened);
    return code;
  }
  // A directory, pipe, socket or device is no text file, as on the PC.
  if (!S_ISREG(info.st_mode)) {
    ::close(opened);
    return ERR_ACCESS_DENIED;
  }
  fd = opened;
  return 0;
}

std::string unusable_reason(const std::string& name) {
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    if (errno == ELOOP) return "not a regular file: a link loop";
    return errno == EACCES ? "permission denied" : "";
  }
  if (S_ISDIR(info.st_mode)) return "not a regular file: a directory";
  if (S_ISFIFO(info.st_mode)) return "not a regular file: a pipe";
  if (S_ISSOCK(info.st_mode)) return "not a regular file: a socket";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "not a regular file: a device";
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  return ::access(name.c_str(), R_OK) != 0 ? "permission denied" : "";
}

void note_stop_requested() { stop_flag = 1; }

bool stop_requested() { return stop_flag != 0; }

bool retry_after(int error_number) { return error_number == EINTR && !stop_requested(); }

std::string host_file_name(const std::string& name) {
  const size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

FilePresence file_presence(FileService& files, const std::string& name, int& code) {
  int handle = -1;
  code = files.open_read(host_file_name(name), handle);
  if (code == 0) code = files.close_read(handle);
  if (code == 0) return FilePresence::Readable;
  return code == ERR_FILE_NOT_FOUND ? FilePresence::Missing : FilePresence::Unusable;
}
