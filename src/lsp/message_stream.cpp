// Framing of messages over the byte channel. The buffer keeps the bytes not
// yet taken from start_ on and is compacted when half of it has been taken.
#include "lsp/message_stream.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <ostream>

#include "syntax/file_kinds.h"

namespace {

constexpr std::string_view HEADER_END = "\r\n\r\n";
constexpr std::string_view LENGTH_NAME = "content-length";
constexpr size_t READ_SIZE = size_t{1} << 16;
// A header block longer than this is no header block.
constexpr size_t MAX_HEADER = size_t{1} << 16;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The offset of the next "Content-Length" in text at or after from, any
// letter case; npos when there is none.
size_t find_length_name(std::string_view text, size_t from) {
  for (size_t i = from; i + LENGTH_NAME.size() <= text.size(); ++i)
    if (same_ignoring_case(text.substr(i, LENGTH_NAME.size()), LENGTH_NAME)) return i;
  return std::string_view::npos;
}

// The content length a header block gives; the problem when it gives none.
struct LengthRead {
  size_t length = 0;
  std::string_view problem;
};

LengthRead read_content_length(std::string_view block) {
  std::string_view value;
  bool found = false;
  while (!block.empty()) {
    const size_t end = block.find("\r\n");
    const std::string_view line = block.substr(0, end);
    block = end == std::string_view::npos ? std::string_view() : block.substr(end + 2);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || !same_ignoring_case(trimmed(line.substr(0, colon)), LENGTH_NAME)) continue;
    value = trimmed(line.substr(colon + 1));
    found = true;
  }
  if (!found) return {0, "a header block without Content-Length"};
  LengthRead read;
  const auto result = std::from_chars(value.data(), value.data() + value.size(), read.length);
  if (value.empty() || result.ec == std::errc::result_out_of_range || result.ptr != value.data() + value.size())
    return {0, result.ec == std::errc::result_out_of_range ? "a Content-Length too large" : "a Content-Length that is not a number"};
  if (read.length > MAX_CONTENT_LENGTH) return {0, "a Content-Length too large"};
  return read;
}

class StandardChannel : public ByteChannel {
 public:
  size_t read(char* buffer, size_t size) override {
    for (;;) {
      const ssize_t got = ::read(STDIN_FILENO, buffer, size);
      if (got >= 0) return static_cast<size_t>(got);
      if (errno != EINTR) return 0;
    }
  }

  bool input_waiting() override {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
  }

  bool write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t put = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
  }
};

}  // namespace

std::unique_ptr<ByteChannel> make_standard_channel() { return std::make_unique<StandardChannel>(); }

bool MessageReader::fill() {
  if (ended_) return false;
  if (start_ > 0 && start_ * 2 >= buffer_.size()) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  const size_t old_size = buffer_.size();
  buffer_.resize(old_size + READ_SIZE);
  const size_t got = channel_.read(buffer_.data() + old_size, READ_SIZE);
  buffer_.resize(old_size + got);
  if (got == 0) ended_ = true;
  return got > 0;
}

size_t MessageReader::header_end() const {
  const size_t end = buffer_.find(HEADER_END, start_);
  return end == std::string::npos ? end : end + HEADER_END.size();
}

void MessageReader::resynchronise(std::string_view problem) {
  log_ << "ruduro: " << problem << " in the input; skipped to the next header\n";
  log_.flush();
  const size_t next_header = find_length_name(buffer_, start_ + 1);
  // Without a next header only a name cut at the buffer's end may still
  // come; the rejected block is passed in any case.
  start_ = next_header != std::string::npos
               ? next_header
               : std::max(start_ + 1, buffer_.size() - std::min(buffer_.size(), LENGTH_NAME.size()));
}

bool MessageReader::next(std::string& body) {
  for (;;) {
    const size_t end = header_end();
    if (end == std::string::npos) {
      if (buffer_.size() - start_ > MAX_HEADER) {
        resynchronise("a header block with no end");
        continue;
      }
      if (!fill()) break;
      continue;
    }
    const LengthRead length = read_content_length(std::string_view(buffer_).substr(start_, end - start_));
    if (!length.problem.empty()) {
      resynchronise(length.problem);
      continue;
    }
    // fill() may move the bytes; the header block stays at start_.
    const size_t header_size = end - start_;
    while (buffer_.size() - start_ - header_size < length.length && fill()) {
    }
    const size_t body_start = start_ + header_size;
    if (buffer_.size() - body_start < length.length) break;
    body.assign(buffer_, body_start, length.length);
    start_ = body_start + length.length;
    return true;
  }
  const bool leftover = start_ < buffer_.size() && trimmed(std::string_view(buffer_).substr(start_)) != "\r\n" &&
                        !trimmed(std::string_view(buffer_).substr(start_)).empty();
  if (leftover) log_ << "ruduro: the input ended inside a message\n";
  start_ = buffer_.size();
  return false;
}

bool MessageReader::message_waiting() {
  for (size_t i = start_; i < buffer_.size(); ++i)
    if (buffer_[i] != '\r' && buffer_[i] != '\n') return true;
  return !ended_ && channel_.input_waiting();
}

std::string frame_message(std::string_view body) {
  std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  framed.append(body);
  return framed;
}
