// Diagnostics, hovers, completions, quick fixes and semantic tokens. A line
// is cut into spans once (cut_line) and each feature reads the spans; the
// meanings come from the help texts (syntax/help_texts.h), whose command
// lines read "WORD[, WORD] ....Meaning".
#include "lsp/language_features.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "syntax/help_texts.h"
#include "syntax/line_examiner.h"

namespace {

// The "source" field of every diagnostic.
constexpr std::string_view SOURCE = "ruduro";
// DiagnosticSeverity and CompletionItemKind values as the Language Server Protocol numbers them.
constexpr int SEVERITY_ERROR = 1;
constexpr int SEVERITY_WARNING = 2;
constexpr int COMPLETION_KIND_KEYWORD = 14;
// The largest Levenshtein distance at which a known word is offered as a fix; "ab" and "ba" are 2
// apart and still qualify.
constexpr size_t MAX_FIX_DISTANCE = 2;
// Zero-based index of the macro command field.
constexpr int MACRO_COMMAND_INDEX = 2;  // column 3

// How far a fault's range reaches from its column.
enum class Extent : uint8_t { Char, Word, Line };

// Maps a rule fault to the diagnostic's code and to how far its range reaches from the fault's
// column.
struct FaultCode {
  LineFault fault;
  std::string_view code;
  Extent extent;
};

// A fault missing from this table gets an empty code and a one-character range (see
// append_rule_diagnostic).
inline constexpr std::array<FaultCode, 19> FAULT_CODES{{
    {LineFault::EmptyLine, "empty-line", Extent::Line},
    {LineFault::NewLineMarkInEmptyLine, "new-line-mark-empty-line", Extent::Line},
    {LineFault::NewLineMarkInColumn1, "new-line-mark-column-1", Extent::Char},
    {LineFault::DelayDigitExpected, "delay-digit-expected", Extent::Char},
    {LineFault::BlankExpectedInColumn2, "blank-expected-column-2", Extent::Char},
    {LineFault::CommandExpected, "command-expected", Extent::Char},
    {LineFault::CommandTooLong, "command-too-long", Extent::Word},
    {LineFault::UnknownCommand, "unknown-command", Extent::Word},
    {LineFault::NotANumber, "not-a-number", Extent::Word},
    {LineFault::OutOfRange, "out-of-range", Extent::Word},
    {LineFault::PlusInColumn1, "plus-in-column-1", Extent::Char},
    {LineFault::ImportValueExpected, "value-expected", Extent::Char},
    {LineFault::ImportValueTooLong, "value-too-long", Extent::Word},
    {LineFault::CharNotAllowed, "char-not-allowed", Extent::Char},
    {LineFault::DigitAfterPointExpected, "digit-after-point-expected", Extent::Char},
    {LineFault::BlankAfterValueExpected, "blank-after-value-expected", Extent::Char},
    {LineFault::FunctionTypeExpected, "function-type-expected", Extent::Char},
    {LineFault::BlankAfterFunctionTypeExpected, "blank-after-function-type-expected", Extent::Char},
    {LineFault::UnknownFunctionType, "unknown-function-type", Extent::Word},
}};

// Codes of the two diagnostics that come from the record rather than from the rules.
constexpr std::string_view PAST_COLUMN_CODE = "past-column-76";
constexpr std::string_view NO_CODE_CODE = "no-code-page-437-code";

// Linear search; nullptr for a fault not in the table.
const FaultCode* find_fault_code(LineFault fault) {
  for (const FaultCode& entry : FAULT_CODES)
    if (entry.fault == fault) return &entry;
  return nullptr;
}

// ------------------------------------------------------------ positions ----

Json position_json(std::string_view line, size_t line_number, size_t characters, PositionEncoding encoding) {
  // characters counts record characters; units_before turns it into units of the negotiated
  // encoding over the document line.
  return {{"line", line_number}, {"character", units_before(line, characters, encoding)}};
}

// Both ends lie on the same line; every range built here stays within one line.
Json range_json(std::string_view line, size_t line_number, size_t start, size_t end, PositionEncoding encoding) {
  return {{"start", position_json(line, line_number, start, encoding)},
          {"end", position_json(line, line_number, end, encoding)}};
}

// -------------------------------------------------------------- spans ----

bool is_blank(unsigned char c) { return c == ' '; }

// The span of what follows a field that ends at `end`: after the blank that
// must follow it, the rest of the line up to its last non-blank.
void add_comment(std::vector<Span>& spans, const LineRecord& record, size_t end) {
  // A comment exists only after a blank that follows the field, and trailing blanks are not part
  // of it. Example: for "3 BEEP  hi  " with the field ending at 6, start skips to 8 and last drops
  // to 10, so the span is [8, 10).
  if (end >= record.length || !is_blank(record.chars[end])) return;
  size_t start = end;
  while (start < record.length && is_blank(record.chars[start])) ++start;
  size_t last = record.length;
  while (last > start && is_blank(record.chars[last - 1])) --last;
  if (start < last) spans.push_back({start, last, SpanRole::Comment, false});
}

// Index of the first character at or after start that the table does not accept, looked up
// upper-cased when upper is set.
size_t run_end(const LineRecord& record, size_t start, const CharTable& table, bool upper) {
  size_t end = start;
  while (end < record.length && table[upper ? upper_case(record.chars[end]) : record.chars[end]]) ++end;
  return end;
}

// An upper-cased copy of record characters [start, end), used to look up words regardless of case.
std::string upper_text(const LineRecord& record, size_t start, size_t end) {
  std::string text;
  for (size_t i = start; i < end; ++i) text += static_cast<char>(upper_case(record.chars[i]));
  return text;
}

bool is_command_word(std::string_view word) {
  return std::any_of(COMMAND_WORDS.begin(), COMMAND_WORDS.end(), [&](const CommandWord& c) { return c.word == word; });
}

bool is_function_type(std::string_view word) {
  return std::find(FUNCTION_TYPES.begin(), FUNCTION_TYPES.end(), word) != FUNCTION_TYPES.end();
}

// '#' at start and the value run after it.
Span numeric_span(const LineRecord& record, size_t start) {
  // The '#' is always in the span, so it is never empty; the value after it is whatever run
  // NUMERIC_TABLE accepts, and it is marked known.
  return {start, run_end(record, start + 1, NUMERIC_TABLE, false), SpanRole::NumericValue, true};
}

void cut_macro_line(std::vector<Span>& spans, const LineRecord& record, uint8_t carried) {
  if (record.length == 0) return;
  // After STOP the whole line is a comment; a pending message makes the whole line message text
  // instead.
  if ((carried & STATE_STOP_SEEN) != 0) return spans.push_back({0, record.length, SpanRole::Comment, false});
  if ((carried & STATE_MESSAGE_PENDING) != 0)
    return spans.push_back({0, record.length, SpanRole::MessageText, false});
  // A digit in column 1 is a delay digit whatever follows it; column 2 is not checked here.
  if (is_digit(record.chars[0])) spans.push_back({0, 1, SpanRole::DelayDigit, true});
  if (record.length <= MACRO_COMMAND_INDEX) return;
  Span field{};
  if (record.chars[MACRO_COMMAND_INDEX] == '#') {
    field = numeric_span(record, MACRO_COMMAND_INDEX);
  } else {
    const size_t end = run_end(record, MACRO_COMMAND_INDEX, COMMAND_TABLE, true);
    // No command character in column 3 means no field and therefore no comment span either.
    if (end == MACRO_COMMAND_INDEX) return;
    field = {MACRO_COMMAND_INDEX, end, SpanRole::CommandWord,
             is_command_word(upper_text(record, MACRO_COMMAND_INDEX, end))};
  }
  spans.push_back(field);
  add_comment(spans, record, field.end);
}

void cut_import_line(std::vector<Span>& spans, const LineRecord& record) {
  // One leading blank is skipped. The value is the run of non-blanks after it, so a line starting
  // with two blanks has no value span.
  size_t start = record.length > 0 && is_blank(record.chars[0]) ? 1 : 0;
  size_t end = start;
  while (end < record.length && !is_blank(record.chars[end])) ++end;
  if (end == start) return;
  spans.push_back({start, end, SpanRole::ImportValue, true});
  add_comment(spans, record, end);
}

void cut_puzzle_line(std::vector<Span>& spans, const LineRecord& record) {
  if (record.length == 0) return;
  Span field{};
  if (record.chars[0] == '#') {
    field = numeric_span(record, 0);
  } else {
    // Function types are read from column 1 through the upper-cased table; known only if the word
    // is in FUNCTION_TYPES.
    const size_t end = run_end(record, 0, FUNCTION_TYPE_TABLE, true);
    if (end == 0) return;
    field = {0, end, SpanRole::FunctionType, is_function_type(upper_text(record, 0, end))};
  }
  spans.push_back(field);
  add_comment(spans, record, field.end);
}

// carried matters only for macro lines, where STOP and pending message text change what the line
// holds.
std::vector<Span> cut_line(FileKind kind, const LineRecord& record, uint8_t carried) {
  std::vector<Span> spans;
  switch (kind) {
    case FileKind::Macro:
      cut_macro_line(spans, record, carried);
      break;
    case FileKind::Import:
      cut_import_line(spans, record);
      break;
    case FileKind::Puzzle:
      cut_puzzle_line(spans, record);
      break;
  }
  return spans;
}

// --------------------------------------------------------- help texts ----

// A command line of the help: the words it explains and what they mean.
// cppcheck sees the members read only through std::optional and thinks them unused.
struct HelpMeaning {
  std::string_view words;    // cppcheck-suppress unusedStructMember ; "BEEP" or "UP, DOWN"
  std::string_view meaning;  // cppcheck-suppress unusedStructMember ; "Attention Bell"
};

// The dot leader starts at " .". The words come before it and the meaning after the last dot.
// Example: "BEEP ....Attention Bell" gives "BEEP" and "Attention Bell". A text without " ." is not
// a command line.
std::optional<HelpMeaning> split_help_text(std::string_view text) {
  const size_t dots = text.find(" .");
  if (dots == std::string_view::npos) return std::nullopt;
  size_t meaning = dots + 1;
  while (meaning < text.size() && text[meaning] == '.') ++meaning;
  return HelpMeaning{text.substr(0, dots), text.substr(meaning)};
}

// Exact, case-sensitive match against each ", "-separated entry. Example: "UP, DOWN" yields "UP"
// (0 to 2), then "DOWN" (4 to 8), and then start 10 ends the loop.
bool lists_word(std::string_view words, std::string_view word) {
  size_t start = 0;
  while (start <= words.size()) {
    size_t end = words.find(", ", start);
    if (end == std::string_view::npos) end = words.size();
    if (words.substr(start, end - start) == word) return true;
    start = end + 2;
  }
  return false;
}

// What the help says a word of the commands level means ("BEEP", "0-9", "#").
std::string_view help_meaning(std::string_view word) {
  // The first help line that lists word wins; an empty view when none does.
  for (const HelpText& text : COMMANDS_TEXTS) {
    const std::optional<HelpMeaning> meaning = split_help_text(text.text);
    if (meaning && lists_word(meaning->words, word)) return meaning->meaning;
  }
  return {};
}

// The title of the help section that names a function type, and the name as
// the help spells it.
std::string function_type_help(std::string_view type) {
  // Remembers the last title seen and splits every other text at blanks. A name that matches the
  // type regardless of case yields "Title: Name" in the help's own spelling. Titles are never
  // matched themselves, and the result is empty when no name matches.
  std::string_view title;
  for (const HelpText& text : COMMANDS_TEXTS) {
    if (text.role == HelpRole::Title) {
      title = text.text;
      continue;
    }
    size_t start = 0;
    while (start < text.text.size()) {
      while (start < text.text.size() && text.text[start] == ' ') ++start;
      size_t end = text.text.find(' ', start);
      if (end == std::string_view::npos) end = text.text.size();
      const std::string_view name = text.text.substr(start, end - start);
      if (same_ignoring_case(name, type)) return std::string(title) + ": " + std::string(name);
      start = end;
    }
  }
  return {};
}

// Must equal the title texts of FILE_SYNTAX_TEXTS exactly, or line_form finds no section.
std::string_view kind_title(FileKind kind) {
  switch (kind) {
    case FileKind::Macro:
      return "MACRO:";
    case FileKind::Import:
      return "Import:";
    case FileKind::Puzzle:
      return "Puzzle:";
  }
  return {};
}

// The line form of a kind from the file-syntax level, as a Markdown block.
std::string line_form(FileKind kind) {
  // After the kind's title, the texts indented deeper than it are collected until the next title.
  // With no matching title the result is an empty code block.
  std::string block = "```text\n";
  int title_col = 0;
  bool inside = false;
  for (const HelpText& text : FILE_SYNTAX_TEXTS) {
    if (text.role == HelpRole::Title) {
      inside = text.text == kind_title(kind);
      title_col = text.col;
      continue;
    }
    if (inside && text.col > title_col) block.append(text.text).append("\n");
  }
  return block + "```";
}

// ---------------------------------------------------------- diagnostics ----

size_t fault_end(const LineRecord& record, size_t start, Extent extent) {
  // Char covers one character. Word reaches the next blank and covers at least one. Line reaches
  // the record's end but never before start, so a fault on an empty record yields the empty range
  // [0, 0).
  switch (extent) {
    case Extent::Char:
      return start + 1;
    case Extent::Word: {
      size_t end = start;
      while (end < record.length && !is_blank(record.chars[end])) ++end;
      return std::max(end, start + 1);
    }
    case Extent::Line:
      return std::max(record.length, start);
  }
  return start + 1;
}

// A diagnostic as JSON text, composed directly: a publication of a large
// document holds thousands, and building each as a JSON value first costs
// several times more.
void append_diagnostic(std::string& out, std::string_view line, size_t line_number, size_t start, size_t end,
                       int severity, std::string_view code, std::string_view message, PositionEncoding encoding) {
  // Diagnostics are separated by commas; each ends in '}', and diagnostics_text adds the brackets.
  if (!out.empty() && out.back() == '}') out += ',';
  const std::string number = std::to_string(line_number);
  out += R"({"range":{"start":{"line":)";
  out += number;
  out += R"(,"character":)";
  out += std::to_string(units_before(line, start, encoding));
  out += R"(},"end":{"line":)";
  out += number;
  out += R"(,"character":)";
  out += std::to_string(units_before(line, end, encoding));
  out += R"(}},"severity":)";
  out += std::to_string(severity);
  out += R"(,"code":")";
  out += code;
  out += R"(","source":")";
  out += SOURCE;
  out += R"(","message":)";
  // Only the message goes through the JSON library for escaping; the replace handler substitutes
  // U+FFFD for invalid UTF-8 instead of throwing. Codes and the source are fixed texts written as
  // they are.
  out += Json(message).dump(-1, ' ', false, Json::error_handler_t::replace);
  out += '}';
}

void append_rule_diagnostic(std::string& out, std::string_view line, size_t line_number, const LineRecord& record,
                            const LineVerdict& verdict, PositionEncoding encoding) {
  const FaultCode* code = find_fault_code(verdict.fault);
  // The verdict's column counts from 1; the record index counts from 0.
  const auto start = static_cast<size_t>(verdict.column - 1);
  const size_t end = fault_end(record, start, code != nullptr ? code->extent : Extent::Char);
  append_diagnostic(out, line, line_number, start, end, SEVERITY_ERROR, code != nullptr ? code->code : "",
                    verdict.reason(), encoding);
}

std::string code_point_name(char32_t c) {
  constexpr std::string_view hex = "0123456789ABCDEF";
  std::string digits;
  // Four hex digits, or five above U+FFFF: 0x7F becomes "U+007F" and 0x1F600 becomes "U+1F600".
  for (int shift = c > 0xFFFF ? 16 : 12; shift >= 0; shift -= 4) digits += hex[(c >> shift) & 15];
  return "U+" + digits;
}

void append_extra_diagnostics(std::string& out, std::string_view line, size_t line_number, const LineRecord& record,
                              PositionEncoding encoding) {
  // The range runs from column 76 to the last character and is measured on the whole line, so it
  // covers the text the record did not keep.
  if (record.characters > LINE_WIDTH)
    append_diagnostic(out, line, line_number, LINE_WIDTH, record.characters, SEVERITY_WARNING, PAST_COLUMN_CODE,
                      "text past column 76: the editor drops it when it loads the file", encoding);
  if (!record.bad_char) return;
  size_t index = 0;
  // Decodes the line again and counts characters in step, stopping at record.characters so nothing
  // from a Ctrl-Z on is reported. Each character without a code gets its own one-character error.
  for (size_t at = 0; at < line.size() && index < record.characters; ++index) {
    const Decoded c = decode_utf8(line, at);
    at += c.bytes;
    if (document_char_code(c.code_point) >= 0) continue;
    append_diagnostic(out, line, line_number, index, index + 1, SEVERITY_ERROR, NO_CODE_CODE,
                      "character " + code_point_name(c.code_point) +
                          " has no code page 437 code: the file cannot be written with it",
                      encoding);
  }
}

LineFacts facts_of(const Document& document, size_t line) {
  // Examines the line again from the stored bits of the line before; the document needs a kind and
  // the line must have a state.
  return examine_document_line(*document.kind, document.lines[line], carried_before(document, line));
}

void append_line_diagnostics(std::string& out, const Document& document, size_t line_number,
                             PositionEncoding encoding) {
  const LineFacts facts = facts_of(document, line_number);
  const std::string& line = document.lines[line_number];
  if (!facts.verdict.valid) append_rule_diagnostic(out, line, line_number, facts.record, facts.verdict, encoding);
  append_extra_diagnostics(out, line, line_number, facts.record, encoding);
}

// ------------------------------------------------------------- fixes ----

// The candidates within MAX_FIX_DISTANCE of word, nearest first.
template <class Words, class WordOf>
std::vector<std::string_view> close_words(std::string_view word, const Words& words, WordOf word_of) {
  // stable_sort keeps the word list's own order among candidates at equal distance.
  std::vector<std::pair<size_t, std::string_view>> found;
  for (const auto& entry : words) {
    const std::string_view candidate = word_of(entry);
    const size_t distance = edit_distance(word, candidate);
    if (distance <= MAX_FIX_DISTANCE) found.emplace_back(distance, candidate);
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string_view> result;
  result.reserve(found.size());
  for (const auto& f : found) result.push_back(f.second);
  return result;
}

// The edit is a WorkspaceEdit whose changes map the document's uri to the single text edit.
Json quick_fix(const Document& document, std::string title, const Json& diagnostic_json, Json range,
               std::string_view new_text, bool preferred) {
  Json edit = {{"range", std::move(range)}, {"newText", new_text}};
  return {{"title", std::move(title)},
          {"kind", "quickfix"},
          {"diagnostics", Json::array({diagnostic_json})},
          {"isPreferred", preferred},
          {"edit", {{"changes", {{document.uri, Json::array({std::move(edit)})}}}}}};
}

bool is_missing_blank(LineFault fault) {
  return fault == LineFault::BlankExpectedInColumn2 || fault == LineFault::BlankAfterValueExpected ||
         fault == LineFault::BlankAfterFunctionTypeExpected;
}

void add_line_fixes(Json& out, const Document& document, size_t line_number, PositionEncoding encoding) {
  const LineFacts facts = facts_of(document, line_number);
  if (facts.verdict.valid) return;
  const std::string& line = document.lines[line_number];
  std::string diagnostic_text;
  append_rule_diagnostic(diagnostic_text, line, line_number, facts.record, facts.verdict, encoding);
  // The diagnostic is built by the same code as the published one and then parsed, so the action
  // names a diagnostic equal to the one the client holds.
  const Json diagnostic_json = Json::parse(diagnostic_text);
  const auto start = static_cast<size_t>(facts.verdict.column - 1);
  // A missing blank is fixed by an insertion, a range of zero width at the fault's column.
  if (is_missing_blank(facts.verdict.fault)) {
    out.push_back(quick_fix(document, "Insert a blank", diagnostic_json,
                            range_json(line, line_number, start, start, encoding), " ", true));
    return;
  }
  const bool command = facts.verdict.fault == LineFault::UnknownCommand;
  if (!command && facts.verdict.fault != LineFault::UnknownFunctionType) return;
  const size_t end = fault_end(facts.record, start, Extent::Word);
  // Upper-cased before comparing, so a word typed in lower case still finds its known spelling.
  // The nearest candidate is the preferred fix. Faults other than the ones handled here get no
  // fix.
  const std::string word = upper_text(facts.record, start, end);
  const std::vector<std::string_view> words =
      command ? close_words(word, COMMAND_WORDS, [](const CommandWord& c) { return c.word; })
              : close_words(word, FUNCTION_TYPES, [](std::string_view f) { return f; });
  for (size_t i = 0; i < words.size(); ++i)
    out.push_back(quick_fix(document, "Change to " + std::string(words[i]), diagnostic_json,
                            range_json(line, line_number, start, end, encoding), words[i], i == 0));
}

// ------------------------------------------------------------ tokens ----

// Legend order: number, keyword, comment, string.
std::optional<int> token_type(const Span& span) {
  // The numbers index the legend of semantic_token_legend; an unknown word gets no token.
  switch (span.role) {
    case SpanRole::DelayDigit:
    case SpanRole::NumericValue:
    case SpanRole::ImportValue:
      return 0;
    case SpanRole::CommandWord:
    case SpanRole::FunctionType:
      if (span.known) return 1;
      return std::nullopt;
    case SpanRole::Comment:
      return 2;
    case SpanRole::MessageText:
      return 3;
  }
  return std::nullopt;
}

std::optional<Span> span_at(const std::vector<Span>& spans, size_t character) {
  for (const Span& span : spans)
    if (character >= span.start && character < span.end) return span;
  // The position just after a word still names it, as when a cursor ends it.
  for (const Span& span : spans)
    if (character == span.end && span.role != SpanRole::Comment) return span;
  return std::nullopt;
}

std::string hover_text(const LineRecord& record, const Span& span) {
  switch (span.role) {
    case SpanRole::DelayDigit:
      return "**0-9**: " + std::string(help_meaning("0-9"));
    case SpanRole::NumericValue:
      return "**#**: " + std::string(help_meaning("#"));
    case SpanRole::CommandWord: {
      const std::string word = upper_text(record, span.start, span.end);
      if (!span.known) return {};
      return "**" + word + "**: " + std::string(help_meaning(word));
    }
    case SpanRole::FunctionType: {
      if (!span.known) return {};
      return "**" + upper_text(record, span.start, span.end) + "**: " +
             function_type_help(upper_text(record, span.start, span.end));
    }
    case SpanRole::ImportValue:
    case SpanRole::Comment:
    case SpanRole::MessageText:
      return {};
  }
  return {};
}

Json completion_item(std::string_view word, std::string documentation, Json range) {
  return {{"label", word},
          {"kind", COMPLETION_KIND_KEYWORD},
          {"documentation", {{"kind", "markdown"}, {"value", std::move(documentation)}}},
          {"textEdit", {{"range", std::move(range)}, {"newText", word}}}};
}

bool starts_with_ignoring_case(std::string_view word, std::string_view prefix) {
  return prefix.size() <= word.size() && same_ignoring_case(word.substr(0, prefix.size()), prefix);
}

// The field a completion fills at character, with the typed prefix: Macro
// command words from column 3, Puzzle function types from column 1.
std::optional<std::pair<size_t, std::string>> completion_field(FileKind kind, const LineRecord& record,
                                                                uint8_t carried, size_t character) {
  // A macro line needs a digit and a blank in columns 1 and 2 and no pending message or STOP.
  // Every character from the field start to the cursor must belong to the field. Example: "3 BE"
  // with the cursor at 4 yields (2, "BE"), while a cursor in column 1 or 2 yields nothing. A
  // puzzle cursor at 0 yields an empty prefix, so every function type is offered.
  size_t start = 0;
  const CharTable* table = &FUNCTION_TYPE_TABLE;
  switch (kind) {
    case FileKind::Macro:
      if ((carried & (STATE_MESSAGE_PENDING | STATE_STOP_SEEN)) != 0) return std::nullopt;
      if (record.length < 2 || !is_digit(record.chars[0]) || !is_blank(record.chars[1])) return std::nullopt;
      start = MACRO_COMMAND_INDEX;
      table = &COMMAND_TABLE;
      break;
    case FileKind::Puzzle:
      if (record.length > 0 && record.chars[0] == '#') return std::nullopt;
      break;
    case FileKind::Import:
      return std::nullopt;
  }
  if (character < start || character > record.length) return std::nullopt;
  for (size_t i = start; i < character; ++i)
    if (!(*table)[upper_case(record.chars[i])]) return std::nullopt;
  return std::make_pair(start, upper_text(record, start, character));
}

}  // namespace

// Levenshtein distance kept in one row: diagonal holds the previous row's value at j - 1 before it
// is overwritten. Example: "BEP" against "BEEP" gives 1, one insertion.
size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

Json semantic_token_legend() {
  // The order must match the indices returned by token_type.
  return {{"tokenTypes", {"number", "keyword", "comment", "string"}}, {"tokenModifiers", Json::array()}};
}

std::string diagnostics_text(const Document& document, PositionEncoding encoding) {
  std::string out;
  if (document.kind) {
    for (size_t i = 0; i < document.examined_end; ++i)
      if ((document.states[i] & STATE_REPORTS) != 0) append_line_diagnostics(out, document, i, encoding);
    if (yields_no_line(document)) {
      const LineVerdict verdict = examine_lineless_file(*document.kind);
      if (!verdict.valid) append_rule_diagnostic(out, document.lines[0], 0, LineRecord{}, verdict, encoding);
    }
  }
  return "[" + out + "]";
}

Json document_diagnostics(const Document& document, PositionEncoding encoding) {
  return Json::parse(diagnostics_text(document, encoding));
}

Json hover_at(const Document& document, TextPosition position, PositionEncoding encoding) {
  // Lines past examined_end (after the Ctrl-Z) get no hover.
  if (!document.kind || position.line >= document.examined_end) return nullptr;
  const LineFacts facts = facts_of(document, position.line);
  const std::string& line = document.lines[position.line];
  const std::vector<Span> spans = cut_line(*document.kind, facts.record, carried_before(document, position.line));
  // The client's offset is turned into a record character index before the spans are searched.
  const std::optional<Span> span = span_at(spans, characters_before(line, position.character, encoding));
  if (!span) return nullptr;
  const std::string text = hover_text(facts.record, *span);
  if (text.empty()) return nullptr;
  // The meaning comes first, then the kind's line form from the help; the range highlights the
  // whole span.
  return {{"contents", {{"kind", "markdown"}, {"value", text + "\n\n" + line_form(*document.kind)}}},
          {"range", range_json(line, position.line, span->start, span->end, encoding)}};
}

namespace {

// The words of the kind's field that begin with prefix, with their help.
Json completion_items(FileKind kind, std::string_view prefix, const Json& range) {
  Json items = Json::array();
  // Macro offers command words with their help meaning; otherwise function types are offered,
  // since completion_field never yields a field for Import.
  if (kind == FileKind::Macro) {
    for (const CommandWord& c : COMMAND_WORDS)
      if (starts_with_ignoring_case(c.word, prefix))
        items.push_back(completion_item(c.word, std::string(help_meaning(c.word)), range));
    return items;
  }
  for (std::string_view f : FUNCTION_TYPES)
    if (starts_with_ignoring_case(f, prefix)) items.push_back(completion_item(f, function_type_help(f), range));
  return items;
}

}  // namespace

Json completion_at(const Document& document, TextPosition position, PositionEncoding encoding) {
  Json items = Json::array();
  if (document.kind && position.line < document.examined_end) {
    const std::string& line = document.lines[position.line];
    const LineRecord record = read_line_record(line);
    const size_t character = characters_before(line, position.character, encoding);
    const auto field = completion_field(*document.kind, record, carried_before(document, position.line), character);
    if (field)
      items = completion_items(*document.kind, field->second,
                               range_json(line, position.line, field->first, character, encoding));
  }
  return {{"isIncomplete", false}, {"items", std::move(items)}};
}

Json code_actions(const Document& document, size_t first_line, size_t last_line, PositionEncoding encoding) {
  Json out = Json::array();
  if (!document.kind) return out;
  // last_line is inclusive and the range is cut to the examined lines. Only invalid lines get
  // fixes; lines with only extra diagnostics get none.
  const size_t end = std::min(last_line + 1, document.examined_end);
  for (size_t i = first_line; i < end; ++i)
    if ((document.states[i] & STATE_INVALID) != 0) add_line_fixes(out, document, i, encoding);
  return out;
}

Json semantic_tokens(const Document& document, PositionEncoding encoding) {
  std::vector<uint32_t> data;
  if (document.kind) {
    uint32_t previous_line = 0;
    uint32_t previous_start = 0;
    for (size_t i = 0; i < document.examined_end; ++i) {
      const std::string& line = document.lines[i];
      const LineRecord record = read_line_record(line);
      // Spans come out in ascending start within a line: delay digit, then field, then comment.
      // The relative encoding needs this order.
      for (const Span& span : cut_line(*document.kind, record, carried_before(document, i))) {
        const std::optional<int> type = token_type(span);
        if (!type) continue;
        const uint32_t start = units_before(line, span.start, encoding);
        const uint32_t length = units_before(line, span.end, encoding) - start;
        const auto line_number = static_cast<uint32_t>(i);
        data.insert(data.end(), {line_number - previous_line, line_number == previous_line ? start - previous_start : start,
                                 length, static_cast<uint32_t>(*type), 0});
        previous_line = line_number;
        previous_start = start;
      }
    }
  }
  return {{"data", std::move(data)}};
}
