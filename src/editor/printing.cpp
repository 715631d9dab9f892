// The printed listing (F9). The printer is asked for one empty line first;
// only when it takes that does the listing follow: a header naming the file,
// an empty line, every line of the list with all 76 characters as stored, an
// empty line and a closing line. Each printed line ends with CR LF. Positions
// are full-screen positions; the status row is row 24.
#include "editor/printing.h"

#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/presentation.h"
#include "editor/line_list.h"
#include "host/printer_sink.h"
#include "host/program_identity.h"

namespace {

constexpr std::string_view READY_QUESTION = "Printer READY?..(Y/N)";
constexpr std::string_view NOT_READY = "SORRY!...Printer NOT READY..Press Key.";
constexpr std::string_view PRINTING = "Printing...";
constexpr std::string_view HEADER_AFTER_NAME = " listing of ";
constexpr std::string_view TRAILER = "End of listing...";
constexpr std::string_view LINE_END = "\r\n";
constexpr size_t LISTING_NAME_WIDTH = 12;

// Writes text and a line end in one go; true when the printer took both.
bool print_line(PrinterSink& printer, std::string_view text) {
  std::string line(text);
  line += LINE_END;
  return printer.write(line) == 0;
}

std::string header_line(const ProgramState& state) {
  std::string name = state.naming.listing_name.substr(0, LISTING_NAME_WIDTH);
  name.resize(LISTING_NAME_WIDTH, ' ');
  return std::string(DISPLAY_NAME) + std::string(HEADER_AFTER_NAME) + name;
}

// The header, every line of the list and the trailer; stops at the first
// write the printer refuses.
bool print_body(const ProgramState& state, PrinterSink& printer) {
  if (!print_line(printer, header_line(state)) || !print_line(printer, "")) return false;
  const bool every_line = visit_packed_lines(state.lines, [&printer](const unsigned char* chars, size_t length) {
    LineChars line;
    std::memcpy(line.data(), chars, length);
    std::memset(line.data() + length, ' ', LINE_WIDTH - length);
    return print_line(printer, std::string_view(reinterpret_cast<const char*>(line.data()), LINE_WIDTH));
  });
  if (!every_line) return false;
  return print_line(printer, "") && print_line(printer, TRAILER);
}

// Buzz, then the message until a key; the key only dismisses it.
void report_not_ready(ProgramState& state) {
  error_buzz(state.console);
  flash_until_dismissed(state.console, state.scheme, NOT_READY);
  clear_status_row(state.console);
}

}  // namespace

void print_edit_file(ProgramState& state) {
  set_full_screen(state.console);
  set_emphasis(state.console, state.scheme, true);
  const int answer = ask_choice(state.console, state.scheme, READY_QUESTION, static_cast<int>(READY_QUESTION.size()), "NY");
  if (upper_key(answer) == 'Y') print_listing(state);
  set_edit_window(state.console);
  go_to(state.console, state.view.cursor_col, state.view.cursor_row);
}

void print_listing(ProgramState& state) {
  PrinterSink* printer = state.services.printer;
  if (printer == nullptr || !print_line(*printer, "")) {
    if (printer != nullptr) printer->end_listing();
    return report_not_ready(state);
  }
  if (line_count(state.lines) == 0) {
    printer->end_listing();
    return;
  }
  go_to(state.console, 4, STATUS_ROW);
  write_text(state.console, PRINTING);
  show_now(state.console);
  const bool printed = print_body(state, *printer);
  // The spooler takes the job only now, so its answer counts like a write.
  const bool handed_over = printer->end_listing() == 0;
  clear_status_row(state.console);
  // A printer that fails in the middle is reported like one that was never
  // ready; the program and the text go on untouched.
  if (!printed || !handed_over) report_not_ready(state);
}
