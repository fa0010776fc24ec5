// The end-of-computation point and the results file.
#pragma once
#include "frame/kalvori.h"
#include "results/results.h"

namespace kal {

[[noreturn]] void finish_computation(Kalvori& k);
void reset_results_file(Kalvori& k);
// The same at a pass of the main menu: where no empty file can be made beside the results
// file (a disk with no free inode), it is cut to nothing in place and opened for appending,
// so that the last computation's results are never shown as the next one's; the failure is
// raised all the same.
void empty_results_file(Kalvori& k);
// The results file open on channel 5 for appending where it is not (a save or a read
// closed every file): the results that follow are written there. Where it cannot be opened
// (its work file cannot be made), the failure is told at the main menu, and channel 5 takes
// the results and drops them, so that the computation goes on and ends.
void keep_results_file_open(Kalvori& k);
// Channel 5 left open as keep_results_file_open leaves it where the results file cannot be
// opened.
void drop_results_where_not_open(Kalvori& k);
// The computation ends: results it printed that were dropped are told at the main menu.
void note_dropped_results(Kalvori& k);
// The rows just written to the results file are what a print gives the user (the rows
// of the land-survey table extracted): the result menu offers them at the end of the
// computation even where they are fewer bytes than a computation's results must be to
// be offered.
void offer_printed_rows(Kalvori& k);
// The results file cut back to its first `size` bytes (where a station's block began), then
// open on channel 5 for appending.
void cut_results_file(Kalvori& k, long size);

}  // namespace kal
