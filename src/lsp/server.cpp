// Dispatch of the protocol's messages. A message is checked as JSON-RPC
// first (parse error, invalid request), then against the lifecycle (nothing
// but initialize and exit before initialize, no request after shutdown),
// then handed to the handler its method names in the METHODS table.
#include "lsp/server.h"

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>

#include "lsp/document.h"
#include "lsp/language_features.h"

namespace {

constexpr std::string_view SERVER_NAME = "ruduro";
constexpr std::string_view SERVER_VERSION = "1.4.0";

// JSON-RPC and protocol error codes.
constexpr int PARSE_ERROR = -32700;
constexpr int INVALID_REQUEST = -32600;
constexpr int METHOD_NOT_FOUND = -32601;
constexpr int INVALID_PARAMS = -32602;
constexpr int INTERNAL_ERROR = -32603;
constexpr int SERVER_NOT_INITIALIZED = -32002;
// Answer to a request that has a $/cancelRequest for its id still queued behind it; see
// cancelled_later.
constexpr int REQUEST_CANCELLED = -32800;

// The change kind that initialize advertises: the client sends ranged edits, which did_change
// applies one by one.
constexpr int SYNC_INCREMENTAL = 2;

// Params the server cannot use: answered with InvalidParams.
struct BadParams : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Declared ahead so that the member-pointer aliases below can name it before the class body.
class Server;
using RequestHandler = Json (Server::*)(const Json& params);
using NotificationHandler = void (Server::*)(const Json& params);

// One row of METHODS; in each row of the table exactly one of request and notification is set, and
// that choice decides whether a message with an id may call it.
struct Method {
  std::string_view name;
  RequestHandler request;            // null for a notification
  NotificationHandler notification;  // null for a request
};

class Server {
 public:
  // The reader and the writes share one channel: reader_ consumes input, and send and publish
  // write through channel_.
  Server(ByteChannel& channel, std::ostream& log) : reader_(channel, log), channel_(channel), log_(log) {}

  int run();

  Json initialize(const Json& params);
  Json shutdown(const Json& params);
  Json hover(const Json& params);
  Json completion(const Json& params);
  Json code_action(const Json& params);
  Json semantic_tokens_full(const Json& params);
  void initialized(const Json& params);
  void did_open(const Json& params);
  void did_change(const Json& params);
  void did_close(const Json& params);
  void did_save(const Json& params);

 private:
  bool read_one();
  void handle(const Json& message);
  void handle_request(const Json& id, const std::string& method, const Json& params);
  void handle_notification(const std::string& method, const Json& params);
  bool cancelled_later(const Json& id) const;
  void send(const Json& message);
  void answer(const Json& id, Json result);
  void answer_error(const Json& id, int code, std::string_view message);
  void publish(const Document& document);
  void publish_pending();
  Document& document_named(const Json& text_document);
  const Document* find_document(const Json& params) const;

  MessageReader reader_;
  ByteChannel& channel_;
  std::ostream& log_;
  std::deque<Json> queue_;  // messages read, not yet handled; a discarded value for one that did not parse
  // Set by the initialize request itself, not by the initialized notification.
  bool initialized_ = false;
  bool shut_down_ = false;
  // Ends run's loop; set by the exit notification or by a failed write.
  bool exited_ = false;
  // Fixed by initialize; every position read or written after that uses it.
  PositionEncoding encoding_ = PositionEncoding::Utf16;
  // Open documents keyed by uri; a second didOpen for the same uri replaces the entry.
  std::map<std::string, Document> documents_;
  // Uris whose text changed since their last publication; as a set, a burst of changes to one
  // document leaves a single entry.
  std::set<std::string> unpublished_;
};

// Searched linearly by find_method. exit and $/cancelRequest are absent: exit is caught in
// handle_notification, and a cancel is only consulted from the queue.
inline constexpr std::array<Method, 11> METHODS{{
    {"initialize", &Server::initialize, nullptr},
    {"shutdown", &Server::shutdown, nullptr},
    {"textDocument/hover", &Server::hover, nullptr},
    {"textDocument/completion", &Server::completion, nullptr},
    {"textDocument/codeAction", &Server::code_action, nullptr},
    {"textDocument/semanticTokens/full", &Server::semantic_tokens_full, nullptr},
    {"initialized", nullptr, &Server::initialized},
    {"textDocument/didOpen", nullptr, &Server::did_open},
    {"textDocument/didChange", nullptr, &Server::did_change},
    {"textDocument/didClose", nullptr, &Server::did_close},
    {"textDocument/didSave", nullptr, &Server::did_save},
}};

const Method* find_method(std::string_view name) {
  for (const Method& method : METHODS)
    if (method.name == name) return &method;
  return nullptr;
}

// --------------------------------------------------------- param reading ----

const Json& member(const Json& object, std::string_view name) {
  // Every handler reads its params through here, so a missing or misplaced member ends as a
  // BadParams exception and so as InvalidParams.
  if (!object.is_object() || !object.contains(name)) throw BadParams("missing " + std::string(name));
  return object.at(name);
}

std::string string_member(const Json& object, std::string_view name) {
  const Json& value = member(object, name);
  if (!value.is_string()) throw BadParams(std::string(name) + " is not a string");
  return value.get<std::string>();
}

uint32_t unsigned_member(const Json& object, std::string_view name) {
  const Json& value = member(object, name);
  // Rejects negative numbers, floats and values above UINT32_MAX, so 4294967296 and -1 both fail
  // here.
  if (!value.is_number_unsigned() || value.get<uint64_t>() > UINT32_MAX)
    throw BadParams(std::string(name) + " is not an unsigned integer");
  return value.get<uint32_t>();
}

TextPosition read_position(const Json& position) {
  return {unsigned_member(position, "line"), unsigned_member(position, "character")};
}

// The encoding the client offers first among those the server knows.
PositionEncoding negotiate_encoding(const Json& params) {
  // Each missing or mistyped step falls back to UTF-16, the protocol's default.
  if (!params.is_object() || !params.contains("capabilities")) return PositionEncoding::Utf16;
  const Json& capabilities = params["capabilities"];
  if (!capabilities.is_object() || !capabilities.contains("general")) return PositionEncoding::Utf16;
  const Json& general = capabilities["general"];
  if (!general.is_object() || !general.contains("positionEncodings")) return PositionEncoding::Utf16;
  const Json& offered = general["positionEncodings"];
  if (!offered.is_array()) return PositionEncoding::Utf16;
  // The client's order wins: an offer of ["utf-32", "utf-8"] gives Utf32. Names the server does
  // not know and non-strings are skipped.
  for (const Json& name : offered) {
    if (!name.is_string()) continue;
    for (PositionEncoding e : {PositionEncoding::Utf16, PositionEncoding::Utf8, PositionEncoding::Utf32})
      if (name.get<std::string>() == encoding_name(e)) return e;
  }
  return PositionEncoding::Utf16;
}

// A null or fractional id is not accepted as an id.
bool valid_id(const Json& id) { return id.is_string() || id.is_number_integer(); }

}  // namespace

// ---------------------------------------------------------------- loop ----

int Server::run() {
  while (!exited_) {
    // Diagnostics go out only when the queue is empty and nothing more waits, so they describe the
    // latest text; a false read_one means the input ended.
    if (queue_.empty()) {
      if (!reader_.message_waiting()) publish_pending();
      if (!read_one()) break;
    }
    // Draining all waiting input before handling lets a later $/cancelRequest be seen while its
    // request is still unhandled.
    while (reader_.message_waiting() && read_one()) {
    }
    const Json message = std::move(queue_.front());
    queue_.pop_front();
    handle(message);
  }
  // A shutdown that was answered gives status 0 however the loop ended: by exit, end of input or a
  // failed write.
  return shut_down_ ? LSP_EXIT_AFTER_SHUTDOWN : LSP_EXIT_WITHOUT_SHUTDOWN;
}

bool Server::read_one() {
  std::string body;
  if (!reader_.next(body)) return false;
  // Parsing without exceptions turns bad JSON into a discarded value; it stays in the queue so its
  // Parse error answer comes in its turn.
  queue_.push_back(Json::parse(body, nullptr, false));
  return true;
}

void Server::handle(const Json& message) {
  // The id of an unparsed message is unknown, so the error goes out with a null id.
  if (message.is_discarded()) return answer_error(nullptr, PARSE_ERROR, "Parse error");
  if (!message.is_object()) return answer_error(nullptr, INVALID_REQUEST, "Invalid Request");
  const bool has_id = message.contains("id");
  // An id of the wrong type is answered as null, because it cannot be echoed.
  const Json id = has_id && valid_id(message["id"]) ? message["id"] : Json(nullptr);
  if (!message.contains("method")) {
    // A response to the server: it sends no requests, so nothing waits for one.
    if (has_id && (message.contains("result") || message.contains("error"))) return;
    return answer_error(id, INVALID_REQUEST, "Invalid Request");
  }
  // Only the exact string "2.0" is accepted.
  const bool version_ok = message.contains("jsonrpc") && message["jsonrpc"] == "2.0";
  if (!version_ok || !message["method"].is_string() || (has_id && !valid_id(message["id"])))
    return answer_error(id, INVALID_REQUEST, "Invalid Request");
  const std::string method = message["method"].get<std::string>();
  const Json params = message.contains("params") ? message["params"] : Json(nullptr);
  // The presence of "id" alone makes a request; a null id was already refused above.
  if (has_id) return handle_request(id, method, params);
  handle_notification(method, params);
}

void Server::handle_request(const Json& id, const std::string& method, const Json& params) {
  // Order matters: before initialize even shutdown gets ServerNotInitialized, and after shutdown
  // every request, initialize included, gets InvalidRequest.
  if (!initialized_ && method != "initialize") return answer_error(id, SERVER_NOT_INITIALIZED, "Server not initialized");
  if (shut_down_) return answer_error(id, INVALID_REQUEST, "The server has been shut down");
  if (initialized_ && method == "initialize") return answer_error(id, INVALID_REQUEST, "initialize was sent before");
  // Checked after the lifecycle, so a cancelled request that arrives before initialize still gets
  // ServerNotInitialized.
  if (cancelled_later(id)) return answer_error(id, REQUEST_CANCELLED, "Request cancelled");
  const Method* found = find_method(method);
  // A notification name sent with an id, such as textDocument/didOpen, is answered MethodNotFound.
  if (found == nullptr || found->request == nullptr) return answer_error(id, METHOD_NOT_FOUND, "Method not found");
  // BadParams is a runtime_error, so both param errors have to be caught before the generic
  // std::exception, which is reported as InternalError.
  try {
    answer(id, (this->*(found->request))(params));
  } catch (const BadParams& problem) {
    answer_error(id, INVALID_PARAMS, problem.what());
  } catch (const Json::exception& problem) {
    answer_error(id, INVALID_PARAMS, problem.what());
  } catch (const std::exception& problem) {
    answer_error(id, INTERNAL_ERROR, problem.what());
  }
}

void Server::handle_notification(const std::string& method, const Json& params) {
  // exit is honoured in any state, even before initialize or without shutdown.
  if (method == "exit") {
    exited_ = true;
    return;
  }
  // Before initialize, notifications other than exit are dropped without an answer.
  if (!initialized_) return;
  const Method* found = find_method(method);
  if (found == nullptr || found->notification == nullptr) return;
  try {
    (this->*(found->notification))(params);
  } catch (const std::exception& problem) {
    // A notification has no answer, so a failure is only logged and the message is otherwise
    // ignored.
    log_ << "ruduro: " << method << " ignored: " << problem.what() << '\n';
    log_.flush();
  }
}

// Looks only at messages read but not yet handled, so a cancel for a request that has already been
// answered finds nothing. Ids compare as JSON values, so "1" and 1 differ.
bool Server::cancelled_later(const Json& id) const {
  for (const Json& m : queue_) {
    if (!m.is_object() || !m.contains("method") || m["method"] != "$/cancelRequest") continue;
    if (m.contains("params") && m["params"].is_object() && m["params"].contains("id") && m["params"]["id"] == id)
      return true;
  }
  return false;
}

void Server::send(const Json& message) {
  // Replacing invalid UTF-8 keeps dump from throwing on strings taken from the client.
  const std::string body = message.dump(-1, ' ', false, Json::error_handler_t::replace);
  // A write that fails ends the loop, because the client can no longer be reached.
  if (!channel_.write(frame_message(body))) exited_ = true;
}

void Server::answer(const Json& id, Json result) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void Server::answer_error(const Json& id, int code, std::string_view message) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

// --------------------------------------------------------- documents ----

// Composed as text: the diagnostics of a large document are many.
void Server::publish(const Document& document) {
  // A document of no known kind has no rules to check, so nothing is published for it.
  if (!document.kind) return;
  std::string body = R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":)";
  // Dumping the uri through Json gives it proper JSON quoting and escaping inside the hand-built
  // text.
  body += Json(document.uri).dump(-1, ' ', false, Json::error_handler_t::replace);
  body += R"(,"version":)";
  body += std::to_string(document.version);
  body += R"(,"diagnostics":)";
  body += diagnostics_text(document, encoding_);
  body += "}}";
  if (!channel_.write(frame_message(body))) exited_ = true;
}

void Server::publish_pending() {
  // A uri whose document is gone since it was queued is skipped.
  for (const std::string& uri : unpublished_) {
    const auto found = documents_.find(uri);
    if (found != documents_.end()) publish(found->second);
  }
  unpublished_.clear();
}

Document& Server::document_named(const Json& text_document) {
  // Used by the notifications that need an open document, so an unknown uri there is only logged.
  const auto found = documents_.find(string_member(text_document, "uri"));
  if (found == documents_.end()) throw BadParams("the document is not open");
  return found->second;
}

// An unopened document yields null rather than an error, so requests about it get an empty answer;
// a missing textDocument or uri still throws.
const Document* Server::find_document(const Json& params) const {
  const auto found = documents_.find(string_member(member(params, "textDocument"), "uri"));
  return found == documents_.end() ? nullptr : &found->second;
}

// ---------------------------------------------------------- handlers ----

Json Server::initialize(const Json& params) {
  // Set before the answer is built, so every request after this one passes the lifecycle check.
  initialized_ = true;
  encoding_ = negotiate_encoding(params);
  return {{"capabilities",
           {{"positionEncoding", encoding_name(encoding_)},
            {"textDocumentSync", {{"openClose", true}, {"change", SYNC_INCREMENTAL}, {"save", {{"includeText", false}}}}},
            {"hoverProvider", true},
            {"completionProvider", {{"resolveProvider", false}}},
            {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
            {"semanticTokensProvider", {{"legend", semantic_token_legend()}, {"full", true}}}}},
          {"serverInfo", {{"name", SERVER_NAME}, {"version", SERVER_VERSION}}}};
}

Json Server::shutdown(const Json& /*params*/) {
  shut_down_ = true;
  // Documents stay open; from now on requests are refused, and only exit still changes the state.
  return nullptr;
}

Json Server::hover(const Json& params) {
  const Document* document = find_document(params);
  if (document == nullptr) return nullptr;
  // The position is read only after the document is found, so a bad position on an unopened
  // document gives null, not InvalidParams.
  return hover_at(*document, read_position(member(params, "position")), encoding_);
}

Json Server::completion(const Json& params) {
  const Document* document = find_document(params);
  if (document == nullptr) return nullptr;
  return completion_at(*document, read_position(member(params, "position")), encoding_);
}

Json Server::code_action(const Json& params) {
  const Document* document = find_document(params);
  if (document == nullptr) return Json::array();
  const Json& range = member(params, "range");
  const TextPosition start = read_position(member(range, "start"));
  const TextPosition end = read_position(member(range, "end"));
  return code_actions(*document, std::min(start.line, end.line), std::max(start.line, end.line), encoding_);
}

Json Server::semantic_tokens_full(const Json& params) {
  const Document* document = find_document(params);
  if (document == nullptr) return nullptr;
  return semantic_tokens(*document, encoding_);
}

// Nothing to do: the server counts as initialized from the initialize request.
void Server::initialized(const Json& /*params*/) {}

void Server::did_open(const Json& params) {
  const Json& item = member(params, "textDocument");
  Document document;
  document.uri = string_member(item, "uri");
  document.kind = kind_of_file_name(document.uri);
  // The file name's extension decides first; languageId is consulted only when the extension names
  // no kind.
  if (!document.kind && item.contains("languageId") && item["languageId"].is_string())
    document.kind = kind_named(item["languageId"].get<std::string>());
  // A missing or non-integer version keeps the Document default.
  if (item.contains("version") && item["version"].is_number_integer()) document.version = item["version"].get<int64_t>();
  set_text(document, string_member(item, "text"));
  // Queued before the move, because after the move document.uri may no longer hold the uri.
  unpublished_.insert(document.uri);
  documents_[document.uri] = std::move(document);
}

void Server::did_change(const Json& params) {
  const Json& item = member(params, "textDocument");
  Document& document = document_named(item);
  if (item.contains("version") && item["version"].is_number_integer()) document.version = item["version"].get<int64_t>();
  const Json& changes = member(params, "contentChanges");
  if (!changes.is_array()) throw BadParams("contentChanges is not an array");
  // Changes apply in order, each to the text the previous one left; a change without a range
  // replaces the whole text.
  for (const Json& change : changes) {
    const std::string text = string_member(change, "text");
    if (!change.contains("range")) {
      set_text(document, text);
      continue;
    }
    const Json& range = change["range"];
    apply_change(document, read_position(member(range, "start")), read_position(member(range, "end")), text,
                 encoding_);
  }
  unpublished_.insert(document.uri);
}

void Server::did_close(const Json& params) {
  Document& document = document_named(member(params, "textDocument"));
  const bool had_kind = document.kind.has_value();
  // Copied because the reference dies with the erase on the next line.
  const std::string uri = document.uri;
  documents_.erase(uri);
  unpublished_.erase(uri);
  // Empty diagnostics clear what the client shows; this is sent only for a kind that could have
  // had diagnostics published, and carries no version since the document is gone.
  if (had_kind)
    send({{"jsonrpc", "2.0"},
          {"method", "textDocument/publishDiagnostics"},
          {"params", {{"uri", uri}, {"diagnostics", Json::array()}}}});
}

void Server::did_save(const Json& /*params*/) {}

int run_language_server(ByteChannel& channel, std::ostream& log) {
  // Each call builds a fresh Server, so documents and lifecycle state last for one run only.
  Server server(channel, log);
  return server.run();
}
