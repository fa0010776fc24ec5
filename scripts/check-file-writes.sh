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
#   image or document saved by path (.save("..." or .save(path...)),
#   a stream buffer of a file (std::filebuf, basic_filebuf) or an open mode that writes
#   (ios::out, app, trunc): the symbols of a buffer opened for reading are those of one
#   opened for writing, so the sources that read files by a stream (scripts/check-symbols.py
#   names them) hold std::ifstream alone,
#   an asm statement (a system call made by hand names no symbol the linker sees),
#   mknod/mkfifo, a file's modes, owner or times changed (chmod, chown, utime and kin;
#   std::filesystem::permissions, last_write_time), symlinks made (copy_symlink,
#   create_symlink, create_directory_symlink), a program started over the process
#   (fexecve, execveat), a call fetched by name (dlsym, dlvsym, dlopen) or made by number
#   (syscall).
# The one place besides the file layer: the desktop keeps Qt's runtime folder to its owner
# (chmod in src/platform/qt/qt_backend.cpp, which scripts/check-symbols.py lets it call).
# A line of a comment is not looked at. Out of reach of this text check: a call spelt by a
# macro or a token paste; scripts/check-symbols.py sees those by their symbols.
set -eu
cd "$(dirname "$0")/.."

# The file layer as CMakeLists.txt names its sources (kal_files, kal_native_files), not a
# pattern a new file could match.
allowed='^src/platform/(file_channels|file_errors|file_input|file_ops|file_paths|folder_listing|job_files|job_lock|job_save|write_gate|file_native)\.cpp:|^src/platform/raw/(files|native)/'
banned='fopen[[:space:]]*\([^,]*,[[:space:]]*"[^"]*[wa+]|freopen[[:space:]]*\(|fdopen[[:space:]]*\([^,]*,[[:space:]]*"[^"]*[wa+]|(^|[^a-z_])creat[[:space:]]*\(|O_WRONLY|O_CREAT|O_TRUNC|O_APPEND|ofstream|std::fstream|(^|[^a-z_])rename(at)?[[:space:]]*\(|(^|[^a-z_.>])remove[[:space:]]*\(|std::remove[[:space:]]*\(|(^|[^a-z_])unlink(at)?[[:space:]]*\(|(^|[^a-z_])f?truncate[[:space:]]*\(|mko?stemp|(^|[^a-z_])(sym)?link[[:space:]]*\(|filesystem::(remove|remove_all|rename|copy|copy_file|resize_file)[[:space:]]*\(|fs::(remove|remove_all|rename|copy|copy_file|resize_file)[[:space:]]*\(|QIODevice::(WriteOnly|ReadWrite|Append|Truncate)|QFile::(remove|rename|copy|resize)|QSaveFile|QDir::(remove|rename|removeRecursively)|\.removeRecursively[[:space:]]*\(|\.save[[:space:]]*\([^)]|filebuf|ios(_base)?::(out|app|trunc)\b|(^|[^a-zA-Z0-9_])(__)?asm(__)?([^a-zA-Z0-9_]|$)|(^|[^a-z_])(mknod(at)?|mkfifo(at)?|f?chmod(at)?|[lf]?chown(at)?|l?utimes?|f?utimens(at)?|fexecve|execveat|dlv?sym|dl[m]?open|syscall)[[:space:]]*\(|(filesystem|fs)::(permissions|copy_symlink|create_(directory_)?symlink)[[:space:]]*\(|(filesystem|fs)::last_write_time[[:space:]]*\([^;)]*,[^;]*time'

found=$(grep -rnE "$banned" src |
  grep -vE "$allowed" |
  grep -vE '^src/platform/qt/qt_backend\.cpp:[0-9]+:.*::chmod\(dir\.c_str\(\), 0700\)' |
  grep -vE '^[^:]*:[0-9]+:[[:space:]]*//' || true)
if [ -n "$found" ]; then
  echo "A file is written, renamed or removed outside the file layer (use Files, with the write's purpose):"
  echo "$found"
  exit 1
fi
echo "check-file-writes: every write of src/ goes through the file layer"
