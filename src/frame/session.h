// Setting up one running program: its folders, the lock of its work folder, and the
// run itself.
#pragma once
#include <string>

#include "platform/platform.h"

namespace kal {

struct FolderSetup {
  Folders folders;
  int lock_fd = -1;   // held for the life of the run
  std::string error;  // empty when the folders are usable
};

// home, program and start are native UTF-8 paths. Creates home/windows/ and the work
// folder; a work folder locked by another running instance gives way to work-2/ and so
// on, which gets a copy of work/KALVORI.DEF when it has none.
FolderSetup prepare_folders(const std::string& home, const std::string& program, const std::string& start);
void release_folders(FolderSetup& setup);

// Runs the program on a platform whose folders and command line are set; the exit
// status (0 END or script used up, 2 untrapped error, 3 script fault).
int run_kalvori(Platform& pf);

}  // namespace kal
