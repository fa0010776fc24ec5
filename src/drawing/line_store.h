// The connection-line store: one vertex per index 0..2 x point_capacity.
#pragma once
#include <cstdint>
#include <source_location>
#include <string_view>

#include "platform/job_records.h"
#include "platform/sjis.h"
#include "platform/table.h"

namespace kal {

// The writer of the vertices: defined in line_store.cpp alone, behind the roads below.
struct LineWrites;

struct LineStore {
  // The vertices 1..line_vertex_count, read freely: each is written only through the
  // roads below (scripts/check-point-writes.sh keeps it so).
  RecordTable<std::int16_t, LineWrites> line_vertex_point;
  RecordTable<Sjis, LineWrites> line_vertex_name;
  RecordTable<std::int16_t, LineWrites> line_vertex_type;
  RecordTable<std::int16_t, LineWrites> line_vertex_layer;
  RecordTable<Sjis, LineWrites> line_vertex_arc;
  RecordCount<LineWrites> line_vertex_count;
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

// The ways into the vertex store: vertex v's point number, name copy, line type, layer and
// arc text (error 9 outside the store), the vertex count, and every vertex emptied, the
// store made to indexes 0..bound.
using VertexLoc = std::source_location;
void set_vertex_point(LineStore& l, double v, std::int16_t point, VertexLoc loc = VertexLoc::current());
void set_vertex_name(LineStore& l, double v, std::string_view name, VertexLoc loc = VertexLoc::current());
void set_vertex_type(LineStore& l, double v, std::int16_t type, VertexLoc loc = VertexLoc::current());
void set_vertex_layer(LineStore& l, double v, std::int16_t layer, VertexLoc loc = VertexLoc::current());
void set_vertex_arc(LineStore& l, double v, std::string_view arc, VertexLoc loc = VertexLoc::current());
void set_vertex_count(LineStore& l, double n);
void empty_vertices(LineStore& l, long bound);
// The store as it was kept (a read that failed or was not taken).
void put_vertices_back(LineStore& l, LineStore kept);

// Appends point last_point with current_line_type and current_layer. In line input
// (palette_mode 1) with the lines shown, every segment already joining the same two
// points (on the current layer, or on any with erase_line_mode 1) is cut first: its
// vertex becomes pen-up, is wiped from the view and loses its arc. A full store takes
// nothing: the message "結線の数が上限を超えました" is shown and false returned.
bool append_line_vertex(Kalvori& k);

}  // namespace kal
