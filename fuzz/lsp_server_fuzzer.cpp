// The language server's framing and dispatch on arbitrary input. The input
// is cut into segments at each 0xFF byte (a byte no UTF-8 text holds), each
// segment arriving once the server has read the one before; when the first
// byte is odd, an initialize request goes first, so that most inputs reach
// the document methods.
//
// Properties:
// - the server ends, with status 0 or 1, whatever the bytes;
// - everything it writes is a sequence of framed messages, each body a JSON
//   object of JSON-RPC 2.0 that is a response (an id and a result or an
//   error) or a publishDiagnostics notification;
// - every diagnostic has source "ruduro" and a range that does not end
//   before it starts.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "lsp/language_features.h"
#include "lsp/scripted_channel.h"
#include "lsp/server.h"
#include "support/property.h"

namespace {

const std::string INITIALIZE = frame_message(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})");

bool before_or_same(const Json& a, const Json& b) {
  const auto line = [](const Json& p) { return p.at("line").get<uint64_t>(); };
  const auto character = [](const Json& p) { return p.at("character").get<uint64_t>(); };
  return line(a) < line(b) || (line(a) == line(b) && character(a) <= character(b));
}

void check_message(const Json& message, const std::string& output) {
  FUZZ_REQUIRE(message.is_object() && message.value("jsonrpc", "") == "2.0", shown_bytes(output));
  if (message.contains("id")) {
    FUZZ_REQUIRE(message.contains("result") != message.contains("error"), message.dump());
    return;
  }
  FUZZ_REQUIRE(message.value("method", "") == "textDocument/publishDiagnostics", message.dump());
  for (const Json& d : message.at("params").at("diagnostics")) {
    FUZZ_REQUIRE(d.at("source") == "ruduro", d.dump());
    FUZZ_REQUIRE(before_or_same(d.at("range").at("start"), d.at("range").at("end")), d.dump());
  }
}

void check_output(const std::string& output) {
  size_t at = 0;
  while (at < output.size()) {
    const size_t header_end = output.find("\r\n\r\n", at);
    FUZZ_REQUIRE(header_end != std::string::npos && output.compare(at, 16, "Content-Length: ") == 0,
                 shown_bytes(output.substr(at)));
    const size_t length = std::stoul(output.substr(at + 16, header_end - at - 16));
    FUZZ_REQUIRE(header_end + 4 + length <= output.size(), shown_bytes(output.substr(at)));
    const Json message = Json::parse(output.substr(header_end + 4, length), nullptr, false);
    FUZZ_REQUIRE(!message.is_discarded(), shown_bytes(output.substr(header_end + 4, length)));
    check_message(message, output);
    at = header_end + 4 + length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<std::string> segments;
  if ((data[0] & 1) != 0) segments.push_back(INITIALIZE);
  std::string segment;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] != 0xFF) {
      segment += static_cast<char>(data[i]);
      continue;
    }
    segments.push_back(segment);
    segment.clear();
  }
  segments.push_back(segment);
  ScriptedChannel channel(segments);
  std::ostringstream log;
  const int status = run_language_server(channel, log);
  FUZZ_REQUIRE(status == LSP_EXIT_AFTER_SHUTDOWN || status == LSP_EXIT_WITHOUT_SHUTDOWN, std::to_string(status));
  check_output(channel.written);
  return 0;
}
