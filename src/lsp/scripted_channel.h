// A byte channel from memory, for tests, fuzzing and benchmarks: the input
// comes in segments, and a segment counts as waiting only once the one
// before it has been read to its end, as the next message of a client that
// waits for an answer. What the server writes is kept.
#pragma once

#include <string>
#include <vector>

#include "lsp/message_stream.h"

class ScriptedChannel : public ByteChannel {
 public:
  explicit ScriptedChannel(std::vector<std::string> segments) : segments_(std::move(segments)) {}

  size_t read(char* buffer, size_t size) override;
  bool input_waiting() override;
  bool write(std::string_view bytes) override;

  std::string written;  // every byte the server wrote

 private:
  std::vector<std::string> segments_;
  size_t segment_ = 0;  // the segment being read
  size_t at_ = 0;       // bytes of it already read
};
