// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "syntax/checker.h"

void check_syntax(ProgramState&, FileKind) {}
void warn_syntax_error(ProgramState&) {}
