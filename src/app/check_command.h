// Checking edit files from the command line. Each file is read by the same
// reading rules as the editor's load (editor/record_reader.h) and examined by
// the same line rules as the check on ESC (syntax/line_rules.h), but the walk
// goes on after an invalid line so that every one is reported, on the output
// stream, as
//
//   FILE:LINE:COLUMN: reason
//
// LINE counts the file's own records from 1, the empty ones that loading
// drops included, so another editor jumps to the right place; COLUMN is
// where the fault starts. A file that yields no line is, in the editor, one
// line holding the new-line mark, and is reported as that line 1. Files are
// streamed: memory does not grow with their length. Only the reports of a
// file that has shown no CR yet are held back (a later CR would void them),
// so a long Unix text file full of errors costs memory for its reports.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/file_service.h"
#include "syntax/file_kinds.h"
#include "program_state.h"

// Exit statuses of a check; a file not read wins over invalid lines.
inline constexpr int CHECK_ALL_VALID = 0;
inline constexpr int CHECK_INVALID_LINES = 1;
inline constexpr int CHECK_FILE_NOT_READ = 2;

struct CheckRequest {
  std::optional<FileKind> kind;    // the kind of every file; unset: by each name's extension
  std::vector<std::string> files;  // the names as given, in order
};

// Checks the files in turn through files: reports invalid lines on out, a
// file that cannot be read or whose kind cannot be told and the summary on
// err. Returns one of the CHECK_ statuses.
int check_files(FileService& files, const CheckRequest& request, std::ostream& out, std::ostream& err);
