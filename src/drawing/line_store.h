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
  // A full store was told since the last question or the last computation: the vertices it
  // refuses after that are refused without words (told once, not once a vertex).
  bool full_told = false;
};

struct Kalvori;

// Appends point last_point with current_line_type and current_layer. In line input
// (palette_mode 1) with the lines shown, every segment already joining the same two
// points (on the current layer, or on any with erase_line_mode 1) is cut first: its
// vertex becomes pen-up, is wiped from the view and loses its arc. A full store takes
// nothing: the message "結線の数が上限を超えました" is shown and false returned.
bool append_line_vertex(Kalvori& k);

}  // namespace kal
