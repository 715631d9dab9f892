// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "editor/line_file.h"

std::string host_file_name(const std::string& name) { return name; }
bool file_exists(ProgramState&, const std::string&) { return false; }
void load_lines(ProgramState&) {}
int save_lines(ProgramState&) { return 5; }
