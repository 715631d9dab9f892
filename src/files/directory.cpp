// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "files/directory.h"

void show_file_directory(ProgramState&) {}
