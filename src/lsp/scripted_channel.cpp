// The scripted channel: reads stop at the end of each segment.
#include "lsp/scripted_channel.h"

#include <algorithm>

// Hands out at most size bytes and never crosses a segment's end, so one read never mixes two
// segments; empty segments are skipped first, and 0 means every segment is used up.
size_t ScriptedChannel::read(char* buffer, size_t size) {
  while (segment_ < segments_.size() && segments_[segment_].empty()) ++segment_;
  if (segment_ >= segments_.size()) return 0;
  const std::string& segment = segments_[segment_];
  const size_t count = std::min(size, segment.size() - at_);
  segment.copy(buffer, count, at_);
  at_ += count;
  if (at_ == segment.size()) {
    ++segment_;
    at_ = 0;
  }
  return count;
}

// A segment not yet started is not waiting, so a reader that checks first will publish or wait
// before taking it; past the last segment it reports waiting, so the next read returns 0.
bool ScriptedChannel::input_waiting() { return segment_ >= segments_.size() || at_ > 0; }

bool ScriptedChannel::write(std::string_view bytes) {
  written.append(bytes);
  return true;
}
