// The DOS numbering of result codes, which every host service reports (0 is
// success), and the nearest of them to a host errno. Each code is named once
// here; the file, directory and printer services and the fatal path use them.
#pragma once

inline constexpr int ERR_FILE_NOT_FOUND = 2;
inline constexpr int ERR_PATH_NOT_FOUND = 3;
inline constexpr int ERR_TOO_MANY_OPEN = 4;
inline constexpr int ERR_ACCESS_DENIED = 5;
inline constexpr int ERR_DISK_READ = 100;
inline constexpr int ERR_DISK_WRITE = 101;
inline constexpr int ERR_OUT_OF_MEMORY = 203;

// The DOS code of a host errno, or fallback when none fits better.
int dos_code_or(int error_number, int fallback);
// The DOS result code nearest to a host errno: EIO a read error, access
// denied when nothing fits.
int dos_error_from_errno(int error_number);
