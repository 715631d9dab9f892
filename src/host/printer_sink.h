// The printer seam: the stream of the first parallel port, open for the
// whole run. Each write is passed on at once and returns 0 or a result code.
#pragma once

#include <memory>
#include <string_view>

struct PrinterSink {
  virtual ~PrinterSink() = default;
  // Code page 437 bytes; a line end is written as "\r\n".
  virtual int write(std::string_view bytes) = 0;
  // A listing ended (the spooler sink hands its job over here).
  virtual int end_listing() = 0;
};

// The sink named by RUDURO_PRINTER, or the default of the host.
std::unique_ptr<PrinterSink> make_printer_sink();
// Makes a relative device or file path in RUDURO_PRINTER absolute against the
// current folder, so that entering another folder before the sink opens
// keeps the printer the user named. Spooler names and absolute paths stay.
void anchor_printer_path();
