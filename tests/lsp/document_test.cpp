// Documents and their diagnostics: a table of texts with every diagnostic
// expected; the same texts written as files and checked by --check give the
// same lines, columns and reasons; edits re-examine incrementally to the same
// states as a fresh examination; positions convert exactly in each encoding.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/check_command.h"
#include "lsp/document.h"
#include "lsp/language_features.h"
#include "host/memory_files.h"

namespace {

using Lines = std::vector<std::string>;

// A kind found from the URI's extension wins. The language id is used only when the extension
// names no kind, and a document of neither stays without a kind.
Document open_document(const std::string& uri, const std::string& text, const std::string& language = "") {
  Document document;
  document.uri = uri;
  document.kind = kind_of_file_name(uri);
  if (!document.kind) document.kind = kind_named(language);
  set_text(document, text);
  return document;
}

// "LINE:START-END code: message", positions in the encoding's units.
Lines shown(const Json& diagnostics) {
  // Only the start line is printed, and the end character is read as lying on that same line.
  Lines out;
  for (const Json& d : diagnostics)
    out.push_back(std::to_string(d["range"]["start"]["line"].get<int>()) + ":" +
                  std::to_string(d["range"]["start"]["character"].get<int>()) + "-" +
                  std::to_string(d["range"]["end"]["character"].get<int>()) + " " + d["code"].get<std::string>() +
                  ": " + d["message"].get<std::string>());
  return out;
}

struct DocumentCase {
  std::string name;
  std::string uri;
  std::string text;
  Lines expected;  // UTF-16 positions
  std::string language = "";
};

// "1 BEEP " is 7 characters, so this line is 81 long and the diagnostic covers characters 76 to
// 81, past column 76 counted from 1.
const std::string PAST = std::string(74, 'x');

const DocumentCase DOCUMENT_CASES[] = {
    {"Macro faults and the walk", "file:///d/A.MAM",
     "1 BEEP\n1 BEPE\n12 BEEP\n1 ON_KEY x\n1 MESSAGE\nnot examined\n1 #100 comment\n\n1 stop\n1 BEPE\n",
     {"1:2-6 unknown-command: unknown command word 'BEPE'", "2:1-2 blank-expected-column-2: blank expected in column 2",
      "3:2-8 unknown-command: unknown command word 'ON_KEY'", "6:3-6 out-of-range: value out of range -99 to 99"}},
    {"Past column 76 and characters without a code", "file:///d/B.mag",
     "1 BEEP " + PAST + "\n\xF0\x9F\x98\x80 BEEP\n1 BEEP \xC3\xA9\xE2\x82\xAC\n",
     {"0:76-81 past-column-76: text past column 76: the editor drops it when it loads the file",
      "1:0-2 delay-digit-expected: delay digit expected in column 1",
      "1:0-2 no-code-page-437-code: character U+1F600 has no code page 437 code: the file cannot be written with it",
      "2:8-9 no-code-page-437-code: character U+20AC has no code page 437 code: the file cannot be written with it"}},
    {"Import reasons stay within the text", "file:///d/C.imp", " 1234567.\r\n5.\r\n5;x\r\n123456789\r\n",
     {"0:8-9 digit-after-point-expected: digit expected after '.'",
      "1:1-2 digit-after-point-expected: digit expected after '.'",
      "2:1-2 blank-after-value-expected: a blank must follow the value",
      "3:0-9 value-too-long: value longer than 8 characters"}},
    {"Puzzle reasons", "file:///d/D.PZL", "2D-POINT1\nPARABOLASINE\nLINE,x\n#5\n",
     {"0:0-9 unknown-function-type: unknown function type '2D-POINT1'",
      "1:0-12 unknown-function-type: unknown function type 'PARABOLAS...'",
      "2:4-5 blank-after-function-type-expected: a blank must follow the function type"}},
    {"An empty document is the line with the new-line mark", "file:///d/E.MAM", "",
     {"0:0-0 new-line-mark-empty-line: new-line mark left in an empty line"}},
    {"Only empty lines", "file:///d/E.PZL", "\n\n", {"0:0-0 new-line-mark-empty-line: new-line mark left in an empty line"}},
    {"Ctrl-Z ends the file, typed or as its glyph", "file:///d/F.MAM", "1 BEEP\n1 BE\x1A" "x\n1 BEPE\n",
     {"1:2-4 unknown-command: unknown command word 'BE'"}},
    {"The glyph of Ctrl-Z", "file:///d/G.MAM", "1 BE\xE2\x86\x92\n1 BEPE\n", {"0:2-4 unknown-command: unknown command word 'BE'"}},
    {"An empty line after MESSAGE is message text", "file:///d/H.MAM", "1 MESSAGE\n\n1 BEPE\n",
     {"2:2-6 unknown-command: unknown command word 'BEPE'"}},
    {"No known kind, no diagnostics", "file:///d/notes.txt", "1 BEPE\n", {}},
    {"The language id when the extension tells nothing", "file:///d/notes.txt", "LINEX\n",
     {"0:0-5 unknown-function-type: unknown function type 'LINEX'"}, "puzzle"},
};

TEST(DocumentDiagnostics, Table) {
  for (const DocumentCase& c : DOCUMENT_CASES) {
    const Document document = open_document(c.uri, c.text, c.language);
    // The positions are asked for in UTF-16, matching the expected strings.
    EXPECT_EQ(shown(document_diagnostics(document, PositionEncoding::Utf16)), c.expected) << c.name;
  }
}

// The document's characters as the file's code page 437 bytes.
std::string as_file_bytes(const std::string& text) {
  std::string bytes;
  for (size_t at = 0; at < text.size();) {
    const Decoded c = decode_utf8(text, at);
    at += c.bytes;
    const int code = document_char_code(c.code_point);
    bytes += static_cast<char>(code < 0 ? '?' : code);
  }
  return bytes;
}

// --check reads every document of the table, written with LF or CR LF line
// ends, to the same lines, columns and reasons as the server's rule
// diagnostics.
TEST(DocumentDiagnostics, SameAsTheCheck) {
  for (const DocumentCase& c : DOCUMENT_CASES) {
    const Document document = open_document(c.uri, c.text, c.language);
    // Documents with no kind are skipped, since --check needs one.
    if (!document.kind) continue;
    Lines from_server;
    // UTF-32 counts one unit per character, as a code page 437 file has one byte per character.
    // Adding 1 turns the 0-based line and character into the 1-based line and column that --check
    // prints.
    for (const Json& d : document_diagnostics(document, PositionEncoding::Utf32)) {
      const std::string code = d["code"].get<std::string>();
      // These two reasons are left out; the comparison covers the rule diagnostics only.
      if (code == "past-column-76" || code == "no-code-page-437-code") continue;
      from_server.push_back("F:" + std::to_string(d["range"]["start"]["line"].get<int>() + 1) + ":" +
                            std::to_string(d["range"]["start"]["character"].get<int>() + 1) + ": " +
                            d["message"].get<std::string>());
    }
    for (bool crlf : {false, true}) {
      std::string bytes;
      // Every line gets a line end, the last one included, so LF and CR LF files differ only in
      // their line ends.
      for (const std::string& line : split_lines(as_file_bytes(c.text))) bytes += line + (crlf ? "\r\n" : "\n");
      MemoryFiles files;
      files.files["F"] = bytes;
      std::ostringstream out, err;
      check_files(files, CheckRequest{document.kind, {"F"}}, out, err);
      Lines from_check;
      std::istringstream lines(out.str());
      for (std::string line; std::getline(lines, line);) from_check.push_back(line);
      EXPECT_EQ(from_server, from_check) << c.name << (crlf ? " (CR LF)" : " (LF)");
    }
  }
}

// Random edits, applied incrementally, leave the states a fresh examination
// of the resulting text gives.
TEST(DocumentEdits, IncrementalAgreesWithWhole) {
  const std::vector<std::string> pieces = {"1 BEEP", "1 MESSAGE", "text", "1 STOP", "", "1 BEPE", "\n", "\n",
                                           "\x1A", "x", " ", "1 #5", "\r\n", "\xC3\xA9"};
  // The fixed seed makes the edits repeat, so a failing step number reproduces.
  std::mt19937 random(12);
  for (FileKind kind : {FileKind::Macro, FileKind::Import}) {
    Document document = open_document(kind == FileKind::Macro ? "file:///A.MAM" : "file:///A.IMP",
                                      "1 BEEP\n1 MESSAGE\n\n1 BEPE\n1 STOP\n1 x\n");
    for (int step = 0; step < 3000; ++step) {
      // pick(n) returns 0 to n inclusive, so a position may sit one past the last line or at a
      // line's very end.
      const auto pick = [&](size_t n) { return static_cast<uint32_t>(random() % (n + 1)); };
      TextPosition from{pick(document.lines.size()), 0};
      from.character = pick(from.line < document.lines.size() ? document.lines[from.line].size() : 0);
      // The end may lie up to two lines later and up to 8 units in, possibly past that line's end
      // or past the last line.
      TextPosition to{from.line + pick(2), pick(8)};
      std::string text;
      // Zero pieces make the edit a pure deletion. The pieces include CR LF, Ctrl-Z, a two-byte
      // character, MESSAGE and STOP, which change the walk.
      for (uint32_t n = pick(2); n > 0; --n) text += pieces[random() % pieces.size()];
      apply_change(document, from, to, text, PositionEncoding::Utf8);
      std::string whole;
      // The lines hold no line ends, so joining them with LF rebuilds text a fresh document splits
      // into the same lines.
      for (size_t i = 0; i < document.lines.size(); ++i) whole += (i > 0 ? "\n" : "") + document.lines[i];
      const Document fresh = open_document(document.uri, whole);
      ASSERT_EQ(document.lines, fresh.lines) << step;
      ASSERT_EQ(document.end_line, fresh.end_line) << step;
      ASSERT_EQ(document.examined_end, fresh.examined_end) << step;
      // States are compared only up to examined_end; later entries are not compared.
      for (size_t i = 0; i < fresh.examined_end; ++i) ASSERT_EQ(document.states[i], fresh.states[i]) << step << " line " << i;
    }
  }
}

// A typed character in a long file re-examines its line and the next, where
// the walk agrees again; MESSAGE typed re-examines until the walk agrees.
TEST(DocumentEdits, ReexaminesOnlyUntilTheWalkAgrees) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "1 BEEP\n";
  Document document = open_document("file:///L.MAM", text);
  EXPECT_EQ(apply_change(document, {5000, 6}, {5000, 6}, "X", PositionEncoding::Utf16), 2u);
  EXPECT_EQ(shown(document_diagnostics(document, PositionEncoding::Utf16)),
            Lines{"5000:2-7 unknown-command: unknown command word 'BEEPX'"});
  // "1 BEEP" to "1 STOP": every later line is now past the end of the walk.
  EXPECT_EQ(apply_change(document, {5000, 2}, {5000, 7}, "STOP", PositionEncoding::Utf16), 5001u);
  // Putting BEEP back walks on through the same 5001 lines, and no diagnostic remains.
  EXPECT_EQ(apply_change(document, {5000, 2}, {5000, 6}, "BEEP", PositionEncoding::Utf16), 5001u);
  EXPECT_TRUE(document_diagnostics(document, PositionEncoding::Utf16).empty());
}

struct PositionCase {
  PositionEncoding encoding;
  std::vector<uint32_t> units;  // before each character 0..4 of the line
};

// "a", U+00E9, U+20AC, U+1F600, "b": 1, 2, 3, 4 and 1 bytes.
TEST(TextPositions, EachEncodingCountsExactly) {
  // The byte total is 1+2+3+4+1 = 11. UTF-16 gives U+1F600 two units, so the line is 6 units;
  // UTF-32 counts 5.
  const std::string line = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b";
  const PositionCase cases[] = {
      {PositionEncoding::Utf8, {0, 1, 3, 6, 10, 11}},
      {PositionEncoding::Utf16, {0, 1, 2, 3, 5, 6}},
      {PositionEncoding::Utf32, {0, 1, 2, 3, 4, 5}},
  };
  for (const PositionCase& c : cases)
    for (size_t characters = 0; characters < c.units.size(); ++characters) {
      EXPECT_EQ(units_before(line, characters, c.encoding), c.units[characters]) << characters;
      EXPECT_EQ(characters_before(line, c.units[characters], c.encoding), characters);
    }
  // Inside a character or past the end: the boundary before it, the end.
  EXPECT_EQ(characters_before(line, 4, PositionEncoding::Utf16), 3u);
  EXPECT_EQ(characters_before(line, 8, PositionEncoding::Utf8), 3u);
  EXPECT_EQ(characters_before(line, 99, PositionEncoding::Utf16), 5u);
  // Unit 4 rounds down to the boundary before U+1F600, which is byte 6.
  EXPECT_EQ(byte_offset(line, 4, PositionEncoding::Utf16), 6u);
}

}  // namespace
