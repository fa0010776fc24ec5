// The connection-line store: one vertex per index 0..2 x point_capacity.
#pragma once
#include <cstdint>

#include "platform/sjis.h"
#include "platform/table.h"

namespace kal {

struct LineStore {
  Table<std::int16_t> line_vertex_point;
  Table<Sjis> line_vertex_name;
  Table<std::int16_t> line_vertex_type;
  Table<std::int16_t> line_vertex_layer;
  Table<Sjis> line_vertex_arc;
  double line_vertex_count = 0;
  double line_file_loaded = 0;
  // The number of vertices the last read of a connection-line file gave: vertices
  // 1..line_count_saved are the old ones when the file is written again.
  double line_count_saved = 0;
  Table<std::int16_t> layer_flags;
};

}  // namespace kal
