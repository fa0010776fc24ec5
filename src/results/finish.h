// The end-of-computation point and the results file.
#pragma once
#include "frame/kalvori.h"
#include "results/results.h"

namespace kal {

[[noreturn]] void finish_computation(Kalvori& k);
void reset_results_file(Kalvori& k);
// The results file cut back to its first `size` bytes (where a station's block began), then
// open on channel 5 for appending.
void cut_results_file(Kalvori& k, long size);

}  // namespace kal
