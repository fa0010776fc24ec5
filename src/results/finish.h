// The end-of-computation point and the results file.
#pragma once
#include "frame/kalvori.h"
#include "results/results.h"

namespace kal {

[[noreturn]] void finish_computation(Kalvori& k);
void reset_results_file(Kalvori& k);

}  // namespace kal
