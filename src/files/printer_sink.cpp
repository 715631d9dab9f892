// PLACEHOLDER: not built yet; replaced by the real implementation.
#include "files/printer_sink.h"

std::unique_ptr<PrinterSink> make_printer_sink() { return nullptr; }
