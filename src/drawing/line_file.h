// The connection-line file ".SEN" beside a job's point file, and the route file ".RSN":
// point codes ("*"), connection vertices ("'"), route slots ("/"), vertical alignment
// ("^"), the profile-drawing settings ("~1".."~5") and the end line CHR$(3).
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "frame/kalvori.h"

namespace kal {

struct ReadReport;

// Writes the job's ".SEN" when INT(direction_angle + 0.1) = 1; first marks new vertices
// that repeat an old segment (by name copies, layer and type) with line type 9.
void write_line_file(Kalvori& k);
// Route, vertical and profile records and the end line on channel 1 (open for output);
// closes channel 1. The profile records are written while the set-up is the job's (its
// settings used, the drawing on, or a conversion's drawing to come), the drawing's
// switch among them. A type name written otherwise than it is held is said (with `tell`:
// not for a look at what a save would write).
void write_line_file_tables(Kalvori& k, bool tell = true);

// The profile-drawing settings as a save writes them: the records "~1" to "~5", one line
// each without its line end. Without `work_values` the fields a drawing works out for
// itself are left empty.
std::vector<Sjis> profile_record_lines(const Kalvori& k, bool work_values = true);

// Reads the job's ".SEN" (line_file_loaded 1), or sets line_file_loaded 0 when there is
// none. Damaged records are skipped and reported; the rest is kept. Route tables or a
// profile set-up changed since the job's save stay unsaved.
void read_line_file(Kalvori& k);
// After a load: an append (direction_angle 4) reads no line file; a read of the job gives
// it the profile set-up its line file holds, or none (the start values).
void read_line_file_on_load(Kalvori& k);

// The route (route_data), the vertical alignment and the profile-drawing records as a
// save of the job writes them into its line file were just saved whole with the job, or
// read with it into tables that held no route and no alignment or that were as saved.
void mark_route_tables_saved(Kalvori& k);
// A route or a vertical alignment was typed, changed or read from a route file, or the
// profile drawing's set-up was changed, since the job was last saved or read. Tables that
// hold neither a route point nor a change point, with no profile drawing, have nothing to
// lose; the labels that a route computation writes beside the values are no change of
// the surveyor's.
bool route_tables_unsaved(Kalvori& k);
// The same for the route and the vertical alignment alone (what an alignment file's
// reading replaces).
bool route_or_alignment_unsaved(Kalvori& k);

// The records of a line or route file's text into the tables. With `relink` the
// vertices and named route points find their points again by name. Returns the number
// of vertex records read.
struct LineFileCounts {
  long codes = 0, vertices = 0, route = 0, vertical = 0;
  bool end_line = false;
  // Route and alignment records the tables do not hold as the file wrote them (a value
  // put in place of one that could not be taken, a record passed over), each told in the
  // report: how many, and the line of the first.
  long not_kept = 0, first_not_kept = 0;
  void not_kept_at(long line) {
    if (not_kept++ == 0 || line < first_not_kept) first_not_kept = line;
  }
};
// The lines (runs of vertices from a line type 9 on) as the reader stores them, where a
// vertex is left out: the line is broken there, and a line left with one vertex dropped.
struct VertexRuns {
  long first = 0;           // the first vertex of the line being read; 0 before any
  bool cut = false;         // a vertex of the line was left out
  bool start_next = false;  // the next vertex starts a line, the one before it left out
  // A vertex of line type 9 (or one after a vertex left out) starts a line.
  void start(const Kalvori& k, LineFileCounts& n, long at, ReadReport& report);
  void leave_out(const Kalvori& k, LineFileCounts& n, long at, ReadReport& report);
  // The vertices end (the end of the file, or the next line).
  void end(const Kalvori& k, LineFileCounts& n, long at, ReadReport& report);
};
LineFileCounts read_line_records(Kalvori& k, Sjis bytes, bool relink, ReadReport& report);

// One vertex record ("'") as read_line_records reads it, before its point is looked up:
// the point number, the name (a view into the record), line type, layer and arc text.
struct VertexFields {
  double point = 0, type = 0, layer = 0;
  std::string_view name, arc;
};
// Any vertex record, its blanks at both ends trimmed: false for one that is skipped (a
// point number that cannot be read, a layout not known, an arc that cannot be drawn);
// a type or layer that cannot be read is taken as 9 or 1. Each is reported under line `n`.
bool read_vertex_record(std::string_view line, long n, ReadReport& report, VertexFields& f);
// The same for a record laid out as write_line_file writes it without an arc, read in one
// pass; false for any other record (and for a number or layer out of range), which
// read_vertex_record then takes.
bool read_written_vertex_record(std::string_view line, VertexFields& f);

// The fields of the usual vertex record, before its arc text, written straight at `d` as
// records::kLineVertex places them: "'", the point number in its five columns, "=", the
// name filled to its 16 bytes, the line type, the layer in its two columns, each followed
// by a blank (29 bytes). The end of what was written; nullptr (the bytes at `d` meaning
// nothing) for a vertex whose name is longer than its field or a number wider than its
// columns, which is written by the table (vertex_record_by_table).
char* put_usual_vertex(char* d, std::int16_t point, std::string_view name, std::int16_t type,
                       std::int16_t layer);
// Any vertex record by the table records::kLineVertex, without its line end. A value the
// record cannot hold as it stands is written as the reader would take it, and `told` gets
// the words that say so with the value's text: a name longer than its field shortened at
// a character boundary (its point found again by its number), a control byte as "_", a
// line type wider than its column as 9 (no line), a layer wider than its columns as 1.
// A point number wider than its columns cannot be written: none, and the vertex is left
// out (the caller breaks its line there).
std::optional<Sjis> vertex_record_by_table(std::int16_t point, std::string_view name, std::int16_t type,
                                           std::int16_t layer, std::string_view arc, std::vector<Sjis>& told);

// A route slot value the series computation cannot use: why, and the value put in its
// place; or, for a record that cannot be computed at all, that the record is left out.
struct UnusableRouteValue {
  Sjis why;
  double instead;
  bool record_left_out = false;
};
// Checks the value of route slot `s` (the slots before it already in `route`) against
// what the slot means: the header, the start point, then the IP records of point, R, A1
// and A2 up to the end record (R 9999). The file reader and the typed route input both
// refuse what it names.
std::optional<UnusableRouteValue> unusable_route_value(long s, double v, const Table<double>& route);

}  // namespace kal
