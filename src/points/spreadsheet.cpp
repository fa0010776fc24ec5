#include "points/spreadsheet.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "area/lot_file.h"
#include "console/outside_programs.h"
#include "console/view.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/csv_fields.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/point_file.h"
#include "points/point_links.h"
#include "points/point_name.h"

namespace kal {

Sjis point_sheet_line(const Kalvori& k, double i) {
  const PointTable& p = k.points;
  // Each number in its picture with a blank after it; one wider than its picture whole.
  auto number = [](double v, const char* picture) { return print_using(picture, {v}) + " "; };
  std::vector<Sjis> values{p.point_names.at(i), number(p.point_x.at(i), "#######.#####"),
                           number(p.point_y.at(i), "#######.#####"), number(p.point_z.at(i), "#####.####"),
                           "'" + p.point_codes.at(i)};
  Sjis line;
  // A name or a code is held without control bytes; one that holds any is written with
  // "_" for them, as the point file's save writes it.
  if (write_record(records::kPointSheetRow, values, line)) {
    for (std::size_t v : {std::size_t{0}, std::size_t{4}})
      for (char& c : values[v])
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    line = record_line(records::kPointSheetRow, values, "x.csv");
  }
  return line;
}

namespace {

// The number each point of `was` has in `now`, the table read back from the sheet (0 for
// a row deleted there): the point of the same name at the same place (X, Y, Z), else the
// next of the same name in the order of the rows, so that points of one name keep their
// order; else the point of its own row when that row is at its place and no other point
// took it (a point renamed in the sheet, also to a name another point has: its number
// goes into `renamed`). Names are found by the name rule's lookup.
std::vector<double> sheet_row_numbers(const PointTable& was, const PointTable& now,
                                      std::vector<long>& renamed) {
  const long old_count = static_cast<long>(was.point_count), new_count = static_cast<long>(now.point_count);
  std::vector<double> to(static_cast<std::size_t>(std::max(old_count, 0L)) + 1, 0);
  std::vector<bool> taken(static_cast<std::size_t>(std::max(new_count, 0L)) + 1, false);
  auto same_place = [&](long i, long j) {
    return was.point_x[i] == now.point_x[j] && was.point_y[i] == now.point_y[j] &&
           was.point_z[i] == now.point_z[j];
  };
  for (const bool by_place : {true, false}) {
    for (long i = 1; i <= old_count; ++i) {
      if (to[static_cast<std::size_t>(i)] != 0) continue;
      for (long j : points_named(now, was.point_names[i], NameLookup::Record)) {
        if (taken[static_cast<std::size_t>(j)] || (by_place && !same_place(i, j))) continue;
        to[static_cast<std::size_t>(i)] = static_cast<double>(j);
        taken[static_cast<std::size_t>(j)] = true;
        break;
      }
    }
  }
  for (long i = 1; i <= old_count && i <= new_count; ++i) {
    if (to[static_cast<std::size_t>(i)] != 0 || taken[static_cast<std::size_t>(i)] || !same_place(i, i))
      continue;
    to[static_cast<std::size_t>(i)] = static_cast<double>(i);
    taken[static_cast<std::size_t>(i)] = true;
    renamed.push_back(i);
  }
  return to;
}

// A vertex the codes of the sheet's rows drew as they were read.
struct DrawnVertex {
  std::int16_t point, type, layer;
  Sjis name;
};

// Takes the vertices the read drew from the codes (those after `before`) out of the store.
std::vector<DrawnVertex> take_drawn_vertices(LineStore& l, long before) {
  std::vector<DrawnVertex> drawn;
  for (long v = before + 1; v <= static_cast<long>(l.line_vertex_count); ++v) {
    drawn.push_back({l.line_vertex_point.at(v), l.line_vertex_type.at(v), l.line_vertex_layer.at(v),
                     l.line_vertex_name.at(v)});
    set_vertex_type(l, v, 0);
  }
  set_vertex_count(l, static_cast<double>(before));
  return drawn;
}

// The lines the codes draw of rows the sheet added, after the store's own: the rows that
// came back from the job's points have theirs already. Where a row between two is left
// out, the next starts a new run.
void add_drawn_vertices_of_new_rows(LineStore& l, const std::vector<DrawnVertex>& drawn,
                                    const std::vector<double>& new_number) {
  std::set<long> old_rows;
  for (double n : new_number)
    if (n > 0) old_rows.insert(static_cast<long>(n));
  bool run_broken = true;
  for (const DrawnVertex& d : drawn) {
    if (old_rows.count(d.point)) {
      run_broken = true;
      continue;
    }
    if (l.line_vertex_count + 1 > l.line_vertex_point.bound()) return;
    const double v = l.line_vertex_count + 1;
    set_vertex_point(l, v, d.point);
    set_vertex_name(l, v, d.name);
    set_vertex_type(l, v, run_broken ? 9 : d.type);
    set_vertex_layer(l, v, d.layer);
    set_vertex_count(l, v);
    run_broken = false;
  }
}

}  // namespace

[[noreturn]] void input_points_by_spreadsheet(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  const Sjis sheet = w.work_folder + "x.csv";
  w.file_path = sheet;
  pf.files.recreate(sheet, 2, WritePurpose::ProgramFile);
  pf.fprint(2, "  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]", nl);
  for (double i = 1; i <= p.point_count; ++i) pf.fprint(2, point_sheet_line(k, i), nl);
  pf.files.close({2});

  windows_not_topmost(k);
  w.help_topic = 305;
  show_help(k);
  run_outside_program(k, "EXCEL.EXE", sheet, true);
  windows_topmost(k);

  // The edited file is read whole before anything of the table changes: a sheet that
  // was moved or deleted, or saved empty, leaves the points as they were. (A sheet given
  // back in UTF-8 is read in Shift-JIS; one holding a character Shift-JIS has no form for
  // is refused by the reading, naming its line.)
  Sjis bytes = pf.files.exists(sheet) ? read_file_bytes(k, sheet) : Sjis();
  if (bytes.empty()) {
    pf.print(nl);
    pf.color(2);
    pf.print(" x.csv が読めません。点データは変更していません。", nl);
    pf.color(7);
    go_to(Entry::FinishComputation);
  }
  LineStore kept_lines = k.lines;
  PointTable kept_points = begin_points_read_anew(k);
  w.point_index = 1;
  long rows_not_taken = 0;
  // (Left in any way before the table is whole again, by an error or by F2 at the read's
  // report, the points and lines go back as they were.)
  try {
    rows_not_taken = read_point_text(k, bytes, true);
  } catch (...) {
    put_vertices_back(k.lines, std::move(kept_lines));
    put_points_back(k, std::move(kept_points));
    throw;
  }
  // A row the read did not take (told with the words that nothing was changed) would
  // delete its point and the lines drawn to it: the edit is taken whole or not at all. The
  // sheet stays in the work folder.
  if (rows_not_taken > 0) {
    put_vertices_back(k.lines, std::move(kept_lines));
    put_points_back(k, std::move(kept_points));
    go_to(Entry::FinishComputation);
  }
  pf.files.kill(sheet, WritePurpose::ProgramFile);
  // The job's own lines follow their rows (below); the codes draw lines only for a job that
  // had none, and otherwise for the rows the sheet added.
  const long own_vertices = static_cast<long>(kept_lines.line_vertex_count);
  std::vector<DrawnVertex> drawn;
  if (own_vertices > 0) drawn = take_drawn_vertices(k.lines, own_vertices);
  // Rows moved, deleted or inserted are points renumbered: the connection lines, the
  // route's points and the parcel records of K.D follow their points as through a
  // deletion, worked out on the table as it was (so that a line drawn to the second of
  // two points of one name stays on it).
  std::vector<long> renamed;
  const std::vector<double> new_number = sheet_row_numbers(kept_points, k.points, renamed);
  // A point renamed in the sheet: its lines, route records and parcel records take the
  // new name.
  take_points_read_anew(k, std::move(kept_points), new_number, renamed);
  add_drawn_vertices_of_new_rows(k.lines, drawn, new_number);
  // The route's points are found again by the names their records hold.
  std::vector<long> held;
  for (long s : route_point_slots(k))
    if (k.route.route_data[s] >= 1) held.push_back(s);
  relink_route_points(k, held);
  after_point_file_read(k);
}

}  // namespace kal
