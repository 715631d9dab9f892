// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "syntax/help.h"

void show_help(ProgramState&) {}
