// The program's work files in its work folder (the results file, the parcels): a write of
// one that fails never stops the program. What failed is told once, at the main menu, with
// the file and what to do; the program goes on without the file, and the job's save and
// END stay within reach.
#pragma once
#include <functional>

#include "frame/kalvori.h"

namespace kal {

// Runs `write`, a write of the work file `path`: true when it went through. A failure
// raised by it (a full disk, a quota, a folder that cannot be written) is caught: its
// words (the file, why, what to do) wait for the main menu, which tells them once, until
// a write of the file goes through again.
bool write_work_file(Kalvori& k, const Sjis& path, const std::function<void()>& write);

// The work files that could not be written since the last main menu, told there once.
void tell_work_file_failures(Kalvori& k);

}  // namespace kal
