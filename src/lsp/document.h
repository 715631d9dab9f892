// An open document as the server keeps it: its lines (UTF-8, without their
// ends; a line ends at CR LF, LF or CR as the protocol says) and, for each
// line, what the shared line examination (syntax/line_examiner.h) found.
//
// The lines are the file's records, numbered from 0 as the client counts
// them: the document's own lines. Of each, the first 76 characters form the
// line the editor would hold; an empty line is dropped unless the line kept
// before it reads MESSAGE in columns 3 to 9; a Ctrl-Z (code 26, also typed as
// its glyph U+2192) ends the file, and nothing after it is examined. A
// document that yields no line is judged as the one line holding the
// new-line mark. A Unix text file or a file whose lines all end in CR LF reads
// so under --check too; a file mixing both is split at every line end here.
//
// Each line keeps one byte of state: the walk after it (message pending,
// STOP seen, an empty line kept next), whether it was kept, whether the rules
// found it invalid and whether it holds text past column 76 or a character
// without a code page 437 code. An edit re-examines only the changed lines
// and the lines after them until the walk agrees again with the one before
// the edit; a publication reads the state bytes and judges again only the
// lines that have something to report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/text_positions.h"
#include "syntax/file_kinds.h"
#include "syntax/line_rules.h"

// Line state bits.
inline constexpr uint8_t STATE_MESSAGE_PENDING = 1;  // the next kept line is message text
inline constexpr uint8_t STATE_STOP_SEEN = 2;        // no later line is examined
inline constexpr uint8_t STATE_KEEP_EMPTY = 4;       // an empty line next is kept
inline constexpr uint8_t STATE_CARRIED = 7;          // the bits a line hands to the next
inline constexpr uint8_t STATE_KEPT = 8;             // the line is a line of the editor
inline constexpr uint8_t STATE_INVALID = 16;         // the rules reject it
inline constexpr uint8_t STATE_EXTRA = 32;           // text past column 76 or a character without a code
inline constexpr uint8_t STATE_REPORTS = STATE_INVALID | STATE_EXTRA;

inline constexpr size_t NO_LINE = static_cast<size_t>(-1);

// A document line read as the file's record.
struct LineRecord {
  unsigned char chars[LINE_WIDTH]{};  // the kept characters (codes); '?' for one without a code
  size_t length = 0;                // kept characters, 0..76
  size_t characters = 0;            // characters before any Ctrl-Z
  bool ends_file = false;           // the line holds a Ctrl-Z
  bool bad_char = false;            // a character before any Ctrl-Z has no code
};

// Reads a document line as a record.
LineRecord read_line_record(std::string_view line);

// The examination of one line given the state the lines before it left.
struct LineFacts {
  uint8_t state = 0;        // the line's state byte
  LineVerdict verdict;      // valid when the line was not examined
  LineRecord record;
};

// Examines line (number index) after `carried` (the state bits of the line
// before it; 0 for the first).
LineFacts examine_document_line(FileKind kind, std::string_view line, uint8_t carried);

struct Document {
  std::string uri;
  std::optional<FileKind> kind;  // unset: no diagnostics
  int64_t version = 0;
  std::vector<std::string> lines;  // at least one
  std::vector<uint8_t> states;     // one per line; meaningful up to examined_end
  size_t end_line = NO_LINE;       // the first line holding a Ctrl-Z
  size_t examined_end = 0;         // lines [0, examined_end) have a state
};

// Sets the whole text and examines every line.
void set_text(Document& document, std::string_view text);

// A position as the client sends it.
struct TextPosition {
  uint32_t line;
  uint32_t character;  // in the negotiated encoding
};

// Replaces the text between from and to (clamped to the document) with text,
// then re-examines what the change can have changed. Returns the number of
// lines examined again.
size_t apply_change(Document& document, TextPosition from, TextPosition to, std::string_view text,
                    PositionEncoding encoding);

// The state the lines before line left (0 for line 0).
uint8_t carried_before(const Document& document, size_t line);

// Whether no line of the document is a line of the editor.
bool yields_no_line(const Document& document);

// Splits text at CR LF, LF and CR into lines (at least one).
std::vector<std::string> split_lines(std::string_view text);
