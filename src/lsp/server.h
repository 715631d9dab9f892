// The language server: JSON-RPC 2.0 messages over the framed byte channel,
// the protocol's lifecycle (initialize, initialized, shutdown, exit), open
// documents kept in sync incrementally, diagnostics published for each
// document whose text changed, and the requests of language_features.h.
//
// Messages are taken in order. Everything already waiting in the input is
// read before the next message is handled, so a $/cancelRequest reaches a
// request that has not started (it is answered with RequestCancelled), and
// diagnostics are published only when no further message waits: a burst of
// changes gives one publication, for the final text.
#pragma once

#include <iosfwd>

#include "lsp/message_stream.h"

// Exit statuses: after shutdown and exit, and on every other end.
inline constexpr int LSP_EXIT_AFTER_SHUTDOWN = 0;
inline constexpr int LSP_EXIT_WITHOUT_SHUTDOWN = 1;

// Serves the client on channel until exit or the end of the input; problems
// with the input are reported on log. Returns the exit status.
int run_language_server(ByteChannel& channel, std::ostream& log);
