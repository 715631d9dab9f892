// What the server tells a client about a document: its diagnostics, a hover,
// completions, quick fixes and semantic tokens, each as the protocol's JSON.
// Positions go out in the negotiated encoding; columns and characters are
// those of document.h. Everything is computed from the line rules, the
// reading rules and the help texts; nothing here keeps state.
#pragma once

#include <cstddef>
#include <string>
#include <nlohmann/json.hpp>

#include "lsp/document.h"
#include "lsp/text_positions.h"

using Json = nlohmann::json;

// The parts of a line that tokens, hovers and completions speak of.
enum class SpanRole : uint8_t {
  DelayDigit,    // Macro column 1
  NumericValue,  // '#' and its value
  CommandWord,   // Macro, from column 3
  FunctionType,  // Puzzle, from column 1
  ImportValue,
  Comment,
  MessageText,
};

struct Span {
  size_t start;  // first character, from 0
  size_t end;    // one past the last
  SpanRole role;
  bool known;    // a command word or function type of the tables
};

// The token types of the semantic-token legend, in legend order.
Json semantic_token_legend();

// Every diagnostic of the document: the rules' verdicts, text past column
// 76, characters without a code page 437 code; as a JSON array's text.
std::string diagnostics_text(const Document& document, PositionEncoding encoding);
// The same as a JSON value.
Json document_diagnostics(const Document& document, PositionEncoding encoding);

// The hover at a position: what the word there means and the line form of
// the kind, in Markdown; null where there is nothing to say.
Json hover_at(const Document& document, TextPosition position, PositionEncoding encoding);

// The completion list at a position: command words in a Macro line's
// command field, function types at the start of a Puzzle line.
Json completion_at(const Document& document, TextPosition position, PositionEncoding encoding);

// The quick fixes for the lines from first_line to last_line.
Json code_actions(const Document& document, size_t first_line, size_t last_line, PositionEncoding encoding);

// The semantic tokens of the whole document, relative-encoded.
Json semantic_tokens(const Document& document, PositionEncoding encoding);

// Edit distance (insertions, deletions, substitutions) between a and b.
size_t edit_distance(std::string_view a, std::string_view b);
