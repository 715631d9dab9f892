// The text-file seam on POSIX. Handles are file descriptors; every result is
// 0 or a DOS-numbered code. Writes are complete or fail: a partial write goes
// on with the rest, an interrupted call is repeated. A completed write is
// durable once close_write returns 0, and renames once sync_directory does.
#include "files/file_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/fatal.h"

namespace {

// The DOS code of a host error, or 0 when none fits better than the
// caller's own fallback.
int mapped_code(int error_number) {
  switch (error_number) {
    case ENOENT:
      return ERR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ERR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return ERR_TOO_MANY_OPEN;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case EBUSY:
    case ETXTBSY:
    case EXDEV:
      return ERR_ACCESS_DENIED;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return ERR_DISK_WRITE;
    case ENOMEM:
      return ERR_OUT_OF_MEMORY;
    default:
      return 0;
  }
}

int read_error(int error_number) {
  const int code = mapped_code(error_number);
  return code != 0 ? code : ERR_DISK_READ;
}

int write_error(int error_number) {
  const int code = mapped_code(error_number);
  return code != 0 ? code : ERR_DISK_WRITE;
}

// fsync on a file system or special file that cannot sync is no failure of
// the data, which has been handed over whole.
bool sync_unsupported(int error_number) { return error_number == EINVAL || error_number == ENOTSUP; }

// Permission bits for a new file: those of permissions_of when it names an
// existing file; -1 for the usual default.
int permission_bits_of(const std::string& permissions_of) {
  struct stat info {};
  if (permissions_of.empty() || ::stat(permissions_of.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 0777);
}

class PosixFileService : public FileService {
 public:
  int open_read(const std::string& name, int& handle) override {
    handle = -1;
    int fd = -1;
    do fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return read_error(errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
      const int code = read_error(errno);
      ::close(fd);
      return code;
    }
    // A directory is not a file, as on the PC.
    if (S_ISDIR(info.st_mode)) {
      ::close(fd);
      return ERR_ACCESS_DENIED;
    }
    handle = fd;
    return 0;
  }

  int read(int handle, char* buffer, size_t capacity, size_t& got) override {
    got = 0;
    ssize_t n = -1;
    do n = ::read(handle, buffer, capacity);
    while (n < 0 && errno == EINTR);
    if (n < 0) return read_error(errno);
    got = static_cast<size_t>(n);
    return 0;
  }

  int close_read(int handle) override { return ::close(handle) == 0 ? 0 : read_error(errno); }

  int create(const std::string& name, const std::string& permissions_of, int& handle) override {
    handle = -1;
    const int bits = permission_bits_of(permissions_of);
    const mode_t mode = bits >= 0 ? static_cast<mode_t>(bits) : 0666;
    int fd = -1;
    do fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return write_error(errno);
    // The umask may have narrowed the bits; a file system without them
    // keeps what it has, which is never wider than asked.
    if (bits >= 0) (void)::fchmod(fd, static_cast<mode_t>(bits));
    handle = fd;
    return 0;
  }

  int write(int handle, const char* data, size_t size) override {
    while (size > 0) {
      const ssize_t n = ::write(handle, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return write_error(errno);
      if (n == 0) return ERR_DISK_WRITE;
      data += n;
      size -= static_cast<size_t>(n);
    }
    return 0;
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

  int sync_directory() override {
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return write_error(errno);
    int code = 0;
    if (::fsync(fd) != 0 && !sync_unsupported(errno)) code = write_error(errno);
    ::close(fd);
    return code;
  }
};

}  // namespace

std::unique_ptr<FileService> make_posix_file_service() {
  // A file grown past the size limit (ulimit -f) must fail its write with
  // "file too large", not end the program with the signal's default action.
  std::signal(SIGXFSZ, SIG_IGN);
  return std::make_unique<PosixFileService>();
}

int dos_error_from_errno(int error_number) {
  if (error_number == EIO) return ERR_DISK_READ;
  const int code = mapped_code(error_number);
  return code != 0 ? code : ERR_ACCESS_DENIED;
}
