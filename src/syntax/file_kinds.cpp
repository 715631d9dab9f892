// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "syntax/file_kinds.h"

void select_file_kind(ProgramState&, char, char) {}
bool typing_allowed(FileKind, int) { return false; }
