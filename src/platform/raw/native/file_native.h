// Files the process writes outside the program's roads, by their native paths: the
// headless run's screen, transcript and page log named on its command line, the lock
// file of a run's work folder, the file the headless stand-in for the user's editor
// writes and the PDF file a print abandoned by the printer left. Every other write goes
// through Files and its write gate; these are here so that the file layer stays the one
// place that writes, renames or removes a file.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace kal::native_files {

// `bytes` as the whole file `path`: written beside it and put in its place (through a
// link, the file it names). A device or a pipe there is written to as it is, never
// replaced. False on a failure (the old file stays).
bool write_whole(const std::string& path, std::string_view bytes);
// A log file made anew at `path`, open for writing; null on a failure.
std::FILE* open_log(const std::string& path);
// The log cut back to its first `size` bytes (flushed first): false on a failure.
bool cut_log(std::FILE* log, long size);
// The lock file of a work folder, opened (made where missing) for reading and writing, or
// where that is refused and the file is there, for reading (a lock takes no write): the
// descriptor, or -1 with errno telling why it could not be opened for writing.
int open_run_lock(const std::string& path);
// The file `to` replaced by a copy of `from`, made beside it and put in its place whole:
// false on a failure (`to` as it was).
bool copy_over(const std::string& from, const std::string& to);
// The file `path` removed: false where it was not.
bool remove_file(const std::string& path);

}  // namespace kal::native_files
