// The protocol as a table of exchanges: framed messages go in through the
// server's byte channel in segments (a segment arrives only once the server
// has read everything before it, as a client waiting for an answer), and
// every message the server writes is compared, in order, with the expected
// one; the exit status and what it logs on its error stream too.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "lsp/language_features.h"
#include "lsp/message_stream.h"
#include "lsp/scripted_channel.h"
#include "lsp/server.h"

namespace {

std::string framed(const std::string& json) { return frame_message(json); }

// The bodies of the framed output, parsed.
std::vector<Json> messages_of(const std::string& output) {
  // Each header is read by skipping the 16 characters of "Content-Length: " and taking the number
  // up to the blank line. Only header blocks holding that single field parse.
  std::vector<Json> out;
  size_t at = 0;
  while (at < output.size()) {
    const size_t header_end = output.find("\r\n\r\n", at);
    const size_t length = std::stoul(output.substr(at + 16, header_end - at - 16));
    out.push_back(Json::parse(output.substr(header_end + 4, length)));
    at = header_end + 4 + length;
  }
  return out;
}

// Initialize uses id 1, which INIT_ANSWER expects.
const std::string INIT = framed(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})") +
                         framed(R"({"jsonrpc":"2.0","method":"initialized","params":{}})");
const std::string SHUTDOWN_EXIT =
    framed(R"({"jsonrpc":"2.0","id":99,"method":"shutdown"})") + framed(R"({"jsonrpc":"2.0","method":"exit"})");

// The language id "x" names no kind, so the kind comes from the URI's extension.
std::string open(const std::string& uri, const std::string& text) {
  return framed(Json{{"jsonrpc", "2.0"},
                     {"method", "textDocument/didOpen"},
                     {"params", {{"textDocument", {{"uri", uri}, {"languageId", "x"}, {"version", 1}, {"text", text}}}}}}
                    .dump());
}

// The change replaces characters from to to on one line.
std::string change(const std::string& uri, int version, int line, int from, int to, const std::string& text) {
  const Json range = {{"start", {{"line", line}, {"character", from}}}, {"end", {{"line", line}, {"character", to}}}};
  return framed(Json{{"jsonrpc", "2.0"},
                     {"method", "textDocument/didChange"},
                     {"params",
                      {{"textDocument", {{"uri", uri}, {"version", version}}},
                       {"contentChanges", Json::array({{{"range", range}, {"text", text}}})}}}}
                    .dump());
}

std::string request(int id, const std::string& method, const Json& params) {
  return framed(Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump());
}

// No message member is given, so matches accepts any error message.
Json error_answer(const Json& id, int code) { return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}}}}; }
Json answer(const Json& id, const Json& result) { return {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}}; }

Json publication(const std::string& uri, int version, const Json& diagnostics) {
  return {{"jsonrpc", "2.0"},
          {"method", "textDocument/publishDiagnostics"},
          {"params", {{"uri", uri}, {"version", version}, {"diagnostics", diagnostics}}}};
}

// Severity 1 is an error in the protocol's numbering.
Json unknown_word(int line, int start, int end, const std::string& word) {
  return {{"range", {{"start", {{"line", line}, {"character", start}}}, {"end", {{"line", line}, {"character", end}}}}},
          {"severity", 1},
          {"code", "unknown-command"},
          {"source", "ruduro"},
          {"message", "unknown command word '" + word + "'"}};
}

// An answer matches when every member expected is there with that value;
// error messages and the initialize result are not compared (null stands
// for "any").
bool matches(const Json& got, const Json& expected) {
  if (expected.is_null()) return true;
  if (expected.is_array()) {
    if (!got.is_array() || got.size() != expected.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
      if (!matches(got[i], expected[i])) return false;
    return true;
  }
  if (!expected.is_object()) return got == expected;
  if (!got.is_object()) return false;
  for (const auto& [key, value] : expected.items())
    if (!got.contains(key) || !matches(got[key], value)) return false;
  return true;
}

struct Exchange {
  std::string name;
  std::vector<std::string> segments;
  std::vector<Json> expected;  // every message written, in order
  int status;
  // An empty log string is found in any log, so cases that leave it out accept whatever is logged.
  std::string log = "";  // a part of what is logged
};

const std::string URI = "file:///w/A.MAM";
// A null result here accepts any initialize result.
const Json INIT_ANSWER = {{"jsonrpc", "2.0"}, {"id", 1}, {"result", nullptr}};
const Json SHUTDOWN_ANSWER = answer(99, nullptr);

// In the parse-error case, each framed message maps to an answer. Unparsable JSON gets -32700 with
// a null id. A batch array and a request whose id is an object get -32600 with a null id. jsonrpc
// "1.0" and a non-string method get -32600 with their own ids. An unknown method gets -32601. The
// unknown notification and the response get no answer.
std::vector<Exchange> exchanges() {
  return {
      {"lifecycle: exit after shutdown is 0", {INIT, SHUTDOWN_EXIT}, {INIT_ANSWER, SHUTDOWN_ANSWER}, 0},
      {"exit without shutdown is 1", {INIT, framed(R"({"jsonrpc":"2.0","method":"exit"})")}, {INIT_ANSWER}, 1},
      {"end of input without exit is 1", {INIT}, {INIT_ANSWER}, 1},
      {"before initialize: requests -32002, notifications dropped",
       {request(5, "textDocument/hover", {}) + open(URI, "1 BEPE") + INIT, SHUTDOWN_EXIT},
       {error_answer(5, -32002), INIT_ANSWER, SHUTDOWN_ANSWER}, 0},
      {"parse error, invalid requests, unknown method, responses ignored",
       {INIT,
        framed("{not json") + framed("[1,2]") + framed(R"({"jsonrpc":"1.0","id":7,"method":"shutdown"})") +
            framed(R"({"jsonrpc":"2.0","id":{"a":1},"method":"shutdown"})") +
            framed(R"({"jsonrpc":"2.0","id":8,"method":"no/such"})") +
            framed(R"({"jsonrpc":"2.0","method":"no/such/notification"})") +
            framed(R"({"jsonrpc":"2.0","id":3,"result":null})") + framed(R"({"jsonrpc":"2.0","id":9,"method":7})"),
        SHUTDOWN_EXIT},
       {INIT_ANSWER, error_answer(nullptr, -32700), error_answer(nullptr, -32600), error_answer(7, -32600),
        error_answer(nullptr, -32600), error_answer(8, -32601), error_answer(9, -32600), SHUTDOWN_ANSWER},
       0},
      {"invalid params, a second initialize, requests after shutdown",
       {INIT,
        request(2, "textDocument/hover", {{"textDocument", Json::object()}, {"position", {{"line", 0}, {"character", 0}}}}) +
            request(3, "initialize", Json::object()) + framed(R"({"jsonrpc":"2.0","id":4,"method":"shutdown"})") +
            request(5, "textDocument/hover", Json::object()) + framed(R"({"jsonrpc":"2.0","method":"exit"})")},
       {INIT_ANSWER, error_answer(2, -32602), error_answer(3, -32600), answer(4, nullptr), error_answer(5, -32600)},
       0},
      {"a bad Content-Length is logged and the stream resynchronised",
       {INIT,
        "Content-Length: x\r\n\r\n{}" + std::string("Content-Type: a\r\n\r\n{}") +
            "Content-Length: 99999999999999999999\r\n\r\n" + "Content-Length: 70000000\r\n\r\n" +
            request(6, "shutdown", nullptr),
        framed(R"({"jsonrpc":"2.0","method":"exit"})")},
       {INIT_ANSWER, answer(6, nullptr)}, 0, "a Content-Length too large"},
      {"a bad header block last in the input", {INIT, "Content-Length: x\r\n\r\n"}, {INIT_ANSWER}, 1,
       "a Content-Length that is not a number"},
      {"a header block with no Content-Length", {INIT, "Content-Type: a\r\n\r\n{}" + SHUTDOWN_EXIT},
       {INIT_ANSWER, SHUTDOWN_ANSWER}, 0, "a header block without Content-Length"},
      {"a message cut by the end of the input", {INIT, "Content-Length: 50\r\n\r\n{\"jsonrpc\""}, {INIT_ANSWER}, 1,
       "the input ended inside a message"},
      {"diagnostics on open, one publication for a burst of changes",
       {INIT + open(URI, "1 BEEP\n1 BEPE\n"),
        [] {
          std::string burst;
          for (int v = 2; v <= 101; ++v) burst += change(URI, v, 0, 2, v % 2 == 0 ? 6 : 7, v % 2 == 0 ? "BEEPX" : "BEEP");
          return burst;
        }(),
        SHUTDOWN_EXIT},
       {INIT_ANSWER, publication(URI, 1, Json::array({unknown_word(1, 2, 6, "BEPE")})),
        publication(URI, 101, Json::array({unknown_word(1, 2, 6, "BEPE")})), SHUTDOWN_ANSWER},
       0},
      {"a request cancelled before it started",
       {INIT + open(URI, "1 BEEP\n"),
        request(2, "textDocument/hover",
                {{"textDocument", {{"uri", URI}}}, {"position", {{"line", 0}, {"character", 3}}}}) +
            framed(R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":2}})"),
        SHUTDOWN_EXIT},
       {INIT_ANSWER, publication(URI, 1, Json::array()), error_answer(2, -32800), SHUTDOWN_ANSWER}, 0},
      {"UTF-8 negotiated: positions count bytes",
       {request(1, "initialize", {{"capabilities", {{"general", {{"positionEncodings", {"utf-8", "utf-32"}}}}}}}) +
            open(URI, "\xC3\xA9 BEPE\n"),
        SHUTDOWN_EXIT},
       {answer(1, {{"capabilities", {{"positionEncoding", "utf-8"}}}}),
        publication(URI, 1,
                    Json::array({{{"code", "delay-digit-expected"},
                                  {"range", {{"start", {{"character", 0}}}, {"end", {{"character", 2}}}}}}})),
        SHUTDOWN_ANSWER},
       0},
      {"close clears the diagnostics; documents of no kind get none",
       {INIT + open(URI, "1 BEPE\n") + open("file:///w/notes.txt", "1 BEPE\n"),
        framed(Json{{"jsonrpc", "2.0"}, {"method", "textDocument/didClose"}, {"params", {{"textDocument", {{"uri", URI}}}}}}
                   .dump()),
        SHUTDOWN_EXIT},
       {INIT_ANSWER, publication(URI, 1, Json::array({unknown_word(0, 2, 6, "BEPE")})),
        {{"method", "textDocument/publishDiagnostics"}, {"params", {{"uri", URI}, {"diagnostics", Json::array()}}}},
        SHUTDOWN_ANSWER},
       0},
  };
}

TEST(LanguageServer, Exchanges) {
  for (const Exchange& e : exchanges()) {
    // Each exchange gets a fresh channel and server.
    ScriptedChannel channel(e.segments);
    std::ostringstream log;
    const int status = run_language_server(channel, log);
    EXPECT_EQ(status, e.status) << e.name;
    const std::vector<Json> got = messages_of(channel.written);
    // ASSERT ends the whole test at the first exchange whose message count differs, and prints
    // what was written.
    ASSERT_EQ(got.size(), e.expected.size()) << e.name << "\n" << channel.written;
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_TRUE(matches(got[i], e.expected[i])) << e.name << " message " << i << "\n got " << got[i].dump()
                                                  << "\n expected " << e.expected[i].dump();
    EXPECT_NE(log.str().find(e.log), std::string::npos) << e.name << ": " << log.str();
  }
}

// The requests of a Macro document in UTF-16: hover, completion, the quick
// fixes, semantic tokens; and an edit through a character outside the BMP.
TEST(LanguageServer, Requests) {
  // Nine messages are expected: the initialize answer, one publication, the six answers for ids 2
  // to 7 at got[2] to got[7], and the shutdown answer.
  const std::string text = "1 BEEP ok\n1 BEPE\n12 BEEP\n1 MESSAGE\nhi\n1 #5\n";
  const Json doc = {{"uri", URI}};
  const auto at = [&](int line, int character) {
    return Json{{"textDocument", doc}, {"position", {{"line", line}, {"character", character}}}};
  };
  ScriptedChannel channel({INIT + open(URI, text),
                           request(2, "textDocument/hover", at(0, 4)) + request(3, "textDocument/hover", at(0, 0)) +
                               request(4, "textDocument/hover", at(4, 0)) + request(5, "textDocument/completion", at(1, 3)) +
                               request(6, "textDocument/codeAction",
                                       {{"textDocument", doc},
                                        {"range", {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 2}, {"character", 0}}}}},
                                        {"context", {{"diagnostics", Json::array()}}}}) +
                               request(7, "textDocument/semanticTokens/full", {{"textDocument", doc}}),
                           SHUTDOWN_EXIT});
  std::ostringstream log;
  run_language_server(channel, log);
  const std::vector<Json> got = messages_of(channel.written);
  ASSERT_EQ(got.size(), 9u) << channel.written;
  const std::string beep = got[2]["result"]["contents"]["value"];
  EXPECT_EQ(beep.substr(0, beep.find('\n')), "**BEEP**: Attention Bell");
  EXPECT_NE(beep.find("(Line 1) <Delay><Space><Command><Space>{Comment}"), std::string::npos);
  const std::string digit = got[3]["result"]["contents"]["value"];
  EXPECT_EQ(digit.substr(0, digit.find('\n')), "**0-9**: Step DELAY Multiplier");
  EXPECT_TRUE(got[4]["result"].is_null()) << "message text has no hover";
  std::vector<std::string> labels;
  for (const Json& item : got[5]["result"]["items"]) labels.push_back(item["label"]);
  EXPECT_EQ(labels, (std::vector<std::string>{"BEEP"}));
  EXPECT_EQ(got[5]["result"]["items"][0]["documentation"]["value"], "Attention Bell");
  std::vector<std::string> titles;
  for (const Json& action : got[6]["result"]) titles.push_back(action["title"]);
  EXPECT_EQ(titles, (std::vector<std::string>{"Change to BEEP", "Insert a blank"}));
  EXPECT_EQ(got[6]["result"][0]["edit"]["changes"][URI][0]["newText"], "BEEP");
  // Line 0: the delay digit a number, BEEP a keyword, "ok" a comment.
  const std::vector<uint32_t> data = got[7]["result"]["data"];
  // Tokens come in groups of five: line delta, start delta, length, type, modifiers. The digit is
  // (0,0,1,0,0), BEEP at 2 is (0,2,4,1,0), and "ok" at 2+5 = 7 is (0,5,2,2,0), giving types 0, 1
  // and 2.
  const std::vector<uint32_t> first_line(data.begin(), data.begin() + 15);
  EXPECT_EQ(first_line, (std::vector<uint32_t>{0, 0, 1, 0, 0, 0, 2, 4, 1, 0, 0, 5, 2, 2, 0}));
  // "hi" (line 4) is message text: a string token.
  bool string_token = false;
  uint32_t line = 0;
  // Adding the line deltas gives each token's absolute line, and type 3 marks a string.
  for (size_t i = 0; i + 4 < data.size(); i += 5) {
    line += data[i];
    if (line == 4 && data[i + 3] == 3) string_token = true;
  }
  EXPECT_TRUE(string_token);
}

TEST(LanguageServer, CompletionFiltersFunctionTypes) {
  const std::string uri = "file:///w/P.pzl";
  ScriptedChannel channel({INIT + open(uri, "pa\n#5\n"),
                           request(2, "textDocument/completion",
                                   {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 0}, {"character", 2}}}}) +
                               request(3, "textDocument/completion",
                                       {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 1}, {"character", 1}}}}),
                           SHUTDOWN_EXIT});
  std::ostringstream log;
  run_language_server(channel, log);
  const std::vector<Json> got = messages_of(channel.written);
  // Five messages are expected: the initialize answer, the publication, two completion answers and
  // the shutdown answer.
  ASSERT_EQ(got.size(), 5u);
  std::vector<std::string> labels;
  for (const Json& item : got[2]["result"]["items"]) labels.push_back(item["label"]);
  // The lower-case "pa" still finds the upper-case function types, in this order.
  EXPECT_EQ(labels, (std::vector<std::string>{"PARABOLA", "PARA#1", "PARA#2"}));
  // On "#5" at character 1, no function type is offered.
  EXPECT_TRUE(got[3]["result"]["items"].empty());
}

}  // namespace
