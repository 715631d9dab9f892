// A printer sink for tests: keeps every write, can refuse from a chosen
// write on, and can look at the status row while each write happens.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/presentation.h"
#include "host/printer_sink.h"
#include "program_state.h"
#include "support/screen_reading.h"

struct FakePrinter : PrinterSink {
  int refuse_from = 0;         // the first write (counted from 1) that fails; 0: none
  int end_listing_result = 0;  // what the hand-over at the end of a listing answers
  const ProgramState* watched = nullptr;  // when set, the status row is kept at each write

  std::vector<std::string> writes;       // every write attempted, refused ones included
  std::vector<std::string> status_rows;  // status row text at each write (when watched)
  int listings_ended = 0;                // calls of end_listing

  int write(std::string_view bytes) override {
    writes.emplace_back(bytes);
    if (watched != nullptr) status_rows.push_back(screen_text(*watched, STATUS_ROW));
    const bool refused = refuse_from != 0 && static_cast<int>(writes.size()) >= refuse_from;
    return refused ? 101 : 0;
  }

  int end_listing() override {
    ++listings_ended;
    return end_listing_result;
  }

  // The bytes the printer took, in order.
  std::string printed() const {
    std::string out;
    for (size_t i = 0; i < writes.size(); ++i)
      if (refuse_from == 0 || static_cast<int>(i) + 1 < refuse_from) out += writes[i];
    return out;
  }
};
