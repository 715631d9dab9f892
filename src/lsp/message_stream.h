// The base protocol's framing: each message is a header block of
// "Name: value" lines ended by an empty line (every line ends in CR LF), of
// which Content-Length gives the size of the JSON body that follows.
//
// The bytes come through a ByteChannel, the seam between the server and its
// standard input and output; tests feed it from a string. A header block
// without a usable Content-Length (missing, not a number, or above
// MAX_CONTENT_LENGTH) is reported on the log stream and the input is searched
// for the next "Content-Length" header to go on from; a stream that ends in
// the middle of a message ends the input.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

inline constexpr size_t MAX_CONTENT_LENGTH = size_t{64} << 20;

class ByteChannel {
 public:
  virtual ~ByteChannel() = default;
  // Reads up to size bytes into buffer, waiting for at least one; 0 at the
  // end of the input.
  virtual size_t read(char* buffer, size_t size) = 0;
  // Whether a read would return at once: bytes are waiting or the input ended.
  virtual bool input_waiting() = 0;
  // Writes every byte; false when the output is gone.
  virtual bool write(std::string_view bytes) = 0;
};

// The channel over standard input and output.
std::unique_ptr<ByteChannel> make_standard_channel();

class MessageReader {
 public:
  MessageReader(ByteChannel& channel, std::ostream& log) : channel_(channel), log_(log) {}

  // The next message body; false at the end of the input.
  bool next(std::string& body);
  // Whether more of the input is already here (a further message waits).
  bool message_waiting();

 private:
  // Adds what the channel gives to the buffer; false at the end of the input.
  bool fill();
  // Reports a header block and drops input up to the next header.
  void resynchronise(std::string_view problem);
  // The header block at the buffer's start, or npos while incomplete.
  size_t header_end() const;

  ByteChannel& channel_;
  std::ostream& log_;
  std::string buffer_;
  size_t start_ = 0;  // bytes of buffer_ already taken
  bool ended_ = false;
};

// Frames body for writing.
std::string frame_message(std::string_view body);
