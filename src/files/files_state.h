// The naming of the edit file and its backup, the outcome of the name entry,
// and the host services (files, directory, printer) the program reaches
// through narrow seams.
#pragma once

#include <string>

struct FileService;
struct DirectoryService;
struct PrinterSink;

struct FileNaming {
  std::string file_name = "Undefined";  // 12 characters after the name entry
  int extension_mark = 0;               // position (2..9) of the extension's point
  std::string backup_name;              // file_name with .BAK at extension_mark
  std::string listing_name;             // file_name of the last file found or created
  bool found_existing = false;          // the named file exists
  bool created_new = false;             // a new one-line file was made in memory
  bool name_escaped = false;            // the user pressed ESC at the name entry
};

struct HostServices {
  FileService* files = nullptr;           // text files: read, write, delete, rename
  DirectoryService* directory = nullptr;  // wildcard search of the current folder
  PrinterSink* printer = nullptr;         // the printer stream, open for the whole run
};
