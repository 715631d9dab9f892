// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "files/directory_service.h"

std::unique_ptr<DirectoryService> make_posix_directory_service() { return nullptr; }
