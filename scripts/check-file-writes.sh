#!/bin/sh
# Fails when a source outside the file layer writes, appends, truncates, renames, copies
# over or removes a file itself. Every such write goes through Files (src/platform/files.h),
# which takes the write's purpose and asks the write gate (src/platform/write_gate.h).
#
# The one allowed place: the file layer, src/platform/file_*.cpp and src/platform/job_*.cpp
# (files, channels, the job's save and its lock, and file_native.cpp for the few files
# the process names outside the program's roads: the headless run's screen, transcript
# and page log, a work folder's run lock, the headless stand-in for the user's editor, a
# PDF the printer abandoned).
#
# Banned everywhere else in src/ (C, C++ and Qt):
#   fopen/freopen/fdopen with a mode that writes ("w", "a", "+"), creat(),
#   open()/openat() with O_WRONLY, O_CREAT, O_TRUNC or O_APPEND, std::ofstream,
#   std::fstream, rename()/renameat(), remove(), unlink()/unlinkat(), truncate(),
#   ftruncate(), mkstemp()/mkostemp(), link()/symlink(),
#   std::filesystem::remove, remove_all, rename, copy, copy_file, resize_file,
#   QFile writes (open with WriteOnly, ReadWrite, Append or Truncate; QFile::remove,
#   rename, copy, resize), QSaveFile, QDir::remove/rename/removeRecursively, and an
#   image or document saved by path (.save("..." or .save(path...)).
# A line of a comment is not looked at.
set -eu
cd "$(dirname "$0")/.."

# The file layer as CMakeLists.txt names its sources (kal_files, kal_native_files), not a
# pattern a new file could match.
allowed='^src/platform/(file_channels|file_errors|file_input|file_ops|file_paths|folder_listing|job_files|job_lock|job_save|write_gate|file_native)\.cpp:|^src/platform/raw/(files|native)/'
banned='fopen[[:space:]]*\([^,]*,[[:space:]]*"[^"]*[wa+]|freopen[[:space:]]*\(|fdopen[[:space:]]*\([^,]*,[[:space:]]*"[^"]*[wa+]|(^|[^a-z_])creat[[:space:]]*\(|O_WRONLY|O_CREAT|O_TRUNC|O_APPEND|ofstream|std::fstream|(^|[^a-z_])rename(at)?[[:space:]]*\(|(^|[^a-z_.>])remove[[:space:]]*\(|std::remove[[:space:]]*\(|(^|[^a-z_])unlink(at)?[[:space:]]*\(|(^|[^a-z_])f?truncate[[:space:]]*\(|mko?stemp|(^|[^a-z_])(sym)?link[[:space:]]*\(|filesystem::(remove|remove_all|rename|copy|copy_file|resize_file)[[:space:]]*\(|fs::(remove|remove_all|rename|copy|copy_file|resize_file)[[:space:]]*\(|QIODevice::(WriteOnly|ReadWrite|Append|Truncate)|QFile::(remove|rename|copy|resize)|QSaveFile|QDir::(remove|rename|removeRecursively)|\.removeRecursively[[:space:]]*\(|\.save[[:space:]]*\([^)]'

found=$(grep -rnE "$banned" src |
  grep -vE "$allowed" |
  grep -vE '^[^:]*:[0-9]+:[[:space:]]*//' || true)
if [ -n "$found" ]; then
  echo "A file is written, renamed or removed outside the file layer (use Files, with the write's purpose):"
  echo "$found"
  exit 1
fi
echo "check-file-writes: every write of src/ goes through the file layer"
