// State of the instrument-station program that no other subsystem keeps.
#pragma once
#include "platform/sjis.h"

namespace kal {

struct StationState {
  // "BM " when the saved instrument height was found from a benchmark, else empty.
  Sjis benchmark_marker;
  // The last guidance measurement that showed the height difference to its target: the
  // measured rod height and the target height then in force. benchmark_measured is set
  // by such a measurement and cleared when the benchmark dialogue starts.
  double benchmark_rod_height = 0, benchmark_target_height = 0;
  bool benchmark_measured = false;
  // The registration mode of a converted point list: "U" updates the source points,
  // anything else stores new points.
  Sjis conversion_mode;
};

}  // namespace kal
