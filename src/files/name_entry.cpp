// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "files/name_entry.h"

void enter_file_name(ProgramState& state) { state.naming.name_escaped = true; }
