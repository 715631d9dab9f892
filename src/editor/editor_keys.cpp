// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "editor/editor_keys.h"

void handle_extended_key(ProgramState&) {}
void handle_plain_key(ProgramState&, int) {}
