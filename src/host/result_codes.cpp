// The one table from host errors to DOS result codes. An error with no
// counterpart is left to the caller, who knows whether it was reading or
// writing.
#include "host/result_codes.h"

#include <cerrno>

namespace {

// The DOS code of a host error, or 0 when none fits.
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

}  // namespace

int dos_code_or(int error_number, int fallback) {
  const int code = mapped_code(error_number);
  return code != 0 ? code : fallback;
}

int dos_error_from_errno(int error_number) {
  if (error_number == EIO) return ERR_DISK_READ;
  return dos_code_or(error_number, ERR_ACCESS_DENIED);
}
