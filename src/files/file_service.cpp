// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "files/file_service.h"

std::unique_ptr<FileService> make_posix_file_service() { return nullptr; }
int dos_error_from_errno(int) { return 5; }
