// The POSIX file service: result codes in DOS numbering, directories that
// are not files, permission bits carried to a new file, and whole writes.
#include "host/file_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "host/fatal.h"
#include "support/same_bytes.h"
#include "support/temp_folder.h"

namespace {

// Several errno values share a DOS code. ENOTDIR, ENAMETOOLONG and ELOOP all give 3. The
// permission errors give 5, and ENOSPC, EFBIG and EDQUOT all give 101.
TEST(DosErrorFromErrno, NearestCodes) {
  struct Row {
    int error_number;
    int code;
  };
  const Row rows[] = {
      {ENOENT, 2},  {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3},    {EMFILE, 4},   {ENFILE, 4},
      {EACCES, 5},  {EPERM, 5},   {EROFS, 5},        {EISDIR, 5},   {ETXTBSY, 5},  {EIO, 100},
      {ENOSPC, 101}, {EFBIG, 101}, {EDQUOT, 101},    {ENOMEM, 203},
  };
  // The row's errno is streamed so that a failure names the row that broke.
  for (const Row& row : rows) EXPECT_EQ(dos_error_from_errno(row.error_number), row.code) << row.error_number;
}

// Members are built in declaration order, so the folder exists before the service is made and is
// destroyed after it.
struct ServiceFixture {
  TempFolder folder;
  std::unique_ptr<FileService> files = make_posix_file_service();
};

// The helper reads until a read returns nonzero or reports got as 0. It returns "<open failed>"
// instead of throwing, so a failed open shows up as a plain mismatch in the caller's comparison.
std::string read_all(FileService& files, const std::string& name, size_t block) {
  int handle = -1;
  if (files.open_read(name, handle) != 0) return "<open failed>";
  std::string bytes;
  std::string buffer(block, '\0');
  size_t got = 0;
  while (files.read(handle, buffer.data(), block, got) == 0 && got > 0) bytes.append(buffer.data(), got);
  EXPECT_EQ(files.close_read(handle), 0);
  return bytes;
}

TEST(PosixFileService, ReadsAFileInBlocksUntilGotIsZero) {
  ServiceFixture s;
  std::string bytes;
  // The data cycles through all 256 byte values, zero and CR and LF included, so nothing may be
  // translated on the way.
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i % 256);
  put_file("DATA.IMP", bytes);
  // 5000 is 714 blocks of 7 plus 2 bytes, so the last read is short. The 64 KiB block below takes
  // everything in one read and then a read of zero.
  EXPECT_EQ(read_all(*s.files, "DATA.IMP", 7), bytes);
  EXPECT_EQ(read_all(*s.files, "DATA.IMP", 1 << 16), bytes);
}

TEST(PosixFileService, OpenReadFailures) {
  ServiceFixture s;
  ASSERT_EQ(mkdir("SUB.MAM", 0755), 0);
  put_file("FILE", "x");
  // The handle starts at 99, so the check at the end shows that a failing open writes -1 into it.
  int handle = 99;
  EXPECT_EQ(s.files->open_read("SUB.MAM", handle), ERR_ACCESS_DENIED) << "a directory is not a file";
  EXPECT_EQ(s.files->open_read("MISSING.MAM", handle), ERR_FILE_NOT_FOUND);
  // A missing directory in the path gives file-not-found. A path through a regular file, as in the
  // next line, gives path-not-found instead (ENOTDIR).
  EXPECT_EQ(s.files->open_read("NODIR/X.MAM", handle), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(s.files->open_read("FILE/X.MAM", handle), ERR_PATH_NOT_FOUND);
  EXPECT_EQ(handle, -1);
}

TEST(PosixFileService, CreateTemporaryNeverOpensAnExistingFile) {
  ServiceFixture s;
  put_file("OUT.IMP", "the file itself");
  // Whatever name the service tries first may already be a user's file.
  for (int n = 0; n < 3; ++n)
    put_file("OUT.IMP.ruduro-" + std::to_string(getpid()) + "-" + std::to_string(n), "mine");
  int handle = -1;
  std::string created;
  ASSERT_EQ(s.files->create_temporary("OUT.IMP", "", created, handle), 0);
  // Three MiB in one call needs the write to continue after partial writes. "12\r\n" must come
  // back byte for byte, with no line-end translation.
  const std::string big(3 << 20, 'q');
  EXPECT_EQ(s.files->write(handle, "12\r\n", 4), 0);
  EXPECT_EQ(s.files->write(handle, big.data(), big.size()), 0);
  EXPECT_EQ(s.files->close_write(handle), 0);
  EXPECT_TRUE(same_bytes(file_bytes(created), "12\r\n" + big));
  EXPECT_EQ(file_bytes("OUT.IMP"), "the file itself");
  size_t mine = 0;
  // The files still holding "mine" are counted. All three pre-made names must survive untouched.
  for (const auto& [name, bytes] : folder_files()) mine += bytes == "mine" ? 1 : 0;
  EXPECT_EQ(mine, 3u) << "no file of a tried name was opened";
}

TEST(PosixFileService, RewriteWritesInPlaceThroughEveryHardLink) {
  ServiceFixture s;
  // The earlier content is longer than "new", so the check below also shows the file was
  // truncated, not merely overwritten at its start.
  put_file("ONE", "a much longer earlier content");
  ASSERT_EQ(link("ONE", "TWO"), 0);
  int handle = -1;
  ASSERT_EQ(s.files->open_rewrite("TWO", handle), 0);
  EXPECT_EQ(s.files->write(handle, "new", 3), 0);
  EXPECT_EQ(s.files->close_write(handle), 0);
  // Writing through TWO changes ONE, which shows the rewrite reuses the same file rather than
  // replacing the name.
  EXPECT_EQ(file_bytes("ONE"), "new");
  ASSERT_EQ(mkdir("SUB", 0755), 0);
  EXPECT_EQ(s.files->open_rewrite("SUB", handle), ERR_ACCESS_DENIED);
  EXPECT_EQ(s.files->open_rewrite("NONE", handle), ERR_FILE_NOT_FOUND);
}

// Only the permission bits are returned; 0 if stat fails.
mode_t bits_of(const std::string& name) {
  struct stat info {};
  return stat(name.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

TEST(PosixFileService, CreateTemporaryTakesThePermissionBitsOfTheNamedFile) {
  ServiceFixture s;
  // A umask of 027 would narrow 0646 to 0640. Expecting 0646 on COPY therefore shows the model's
  // bits are applied past the umask, while PLAIN is created under it.
  const mode_t mask = umask(027);
  put_file("MODEL", "");
  chmod("MODEL", 0646);
  int handle = -1;
  std::string copy;
  std::string plain;
  ASSERT_EQ(s.files->create_temporary("COPY", "MODEL", copy, handle), 0);
  ASSERT_EQ(s.files->close_write(handle), 0);
  ASSERT_EQ(s.files->create_temporary("PLAIN", "NO-SUCH-FILE", plain, handle), 0);
  ASSERT_EQ(s.files->close_write(handle), 0);
  // The process umask saved above is put back.
  umask(mask);
  EXPECT_EQ(bits_of(copy), mode_t{0646}) << "the umask does not narrow kept bits";
  EXPECT_EQ(bits_of(plain), mode_t{0640}) << "the usual default under the umask";
}

TEST(PosixFileService, RemoveRenameAndDirectoryFlush) {
  ServiceFixture s;
  put_file("A", "a");
  EXPECT_EQ(s.files->rename("A", "B"), 0);
  EXPECT_EQ(file_bytes("B"), "a");
  EXPECT_EQ(s.files->rename("A", "C"), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(s.files->remove("B"), 0);
  EXPECT_EQ(s.files->remove("B"), ERR_FILE_NOT_FOUND);
  ASSERT_EQ(mkdir("SUB", 0755), 0);
  EXPECT_EQ(s.files->remove("SUB"), ERR_ACCESS_DENIED);
  // sync_directory takes a file's path and returns 0 even when that file does not exist; here X
  // never existed and A was renamed away.
  EXPECT_EQ(s.files->sync_directory("SUB/X"), 0);
  EXPECT_EQ(s.files->sync_directory("A"), 0);
  // After the rename and remove, only the directory is left, listed as "<dir>".
  EXPECT_EQ(folder_files(), (std::map<std::string, std::string>{{"SUB", "<dir>"}}));
}

TEST(PosixFileService, WriteToAReadOnlyHandleFails) {
  ServiceFixture s;
  put_file("R", "r");
  int handle = -1;
  ASSERT_EQ(s.files->open_read("R", handle), 0);
  // Any nonzero result is accepted; no particular code is required.
  EXPECT_NE(s.files->write(handle, "x", 1), 0);
  EXPECT_EQ(s.files->close_read(handle), 0);
}

}  // namespace
