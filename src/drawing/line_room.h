// Room in the connection-line store, one rule for every routine that appends to it.
#pragma once

namespace kal {

struct Kalvori;

// Whether the store has room for `vertices` more. A full store takes nothing: it says
// "結線の数が上限を超えました" and the caller goes on without the vertices (a computation
// keeps its points, a line input its lines so far).
bool line_store_has_room(Kalvori& k, double vertices = 1);

}  // namespace kal
