// Parcels removed from K.D: the file written again without the parcel's block,
// and the parcel's area lines switched off in the connection lines.
#include <vector>

#include "area/area.h"
#include "area/lot_file.h"
#include "frame/frame.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/point_file.h"

namespace kal {

namespace {

constexpr int kLotChannel = 4;

// Whether the line is a record of the layout: its first field whole is the table's code.
bool is_lot_record(const Sjis& line, const RecordLayout& layout) {
  return lot_record_code(line) == layout.code;
}

// Switches off the first area line (layer 6, line type 0) that runs from point `from`
// to point `to`.
void switch_off_segment(Kalvori& k, double from, double to) {
  LineStore& l = k.lines;
  for (long v = 2; v <= static_cast<long>(l.line_vertex_count); ++v) {
    if (l.line_vertex_point[v - 1] != from || l.line_vertex_point[v] != to) continue;
    if (l.line_vertex_type[v] != 0 || l.line_vertex_layer[v] != 6) continue;
    set_vertex_type(l, v, 9);
    return;
  }
}

// The lines of a block after its head line up to its end: the area lines of its
// boundary switched off, each point found shown with its count. The block ends at its
// D99 record, or at the next head line or the end of the file when that is missing;
// returns the index of the first line after the block.
std::size_t drop_block(Kalvori& k, const std::vector<Sjis>& lines, std::size_t i) {
  Platform& pf = k.pf;
  double count = 0, first = 0, previous = 0, point = 0;
  for (; i < lines.size(); ++i) {
    const Sjis& line = lines[i];
    if (is_lot_record(line, records::kLotHead)) break;
    if (is_lot_record(line, records::kLotEnd)) {
      if (first != 0 && point != 0) switch_off_segment(k, point, first);
      return i + 1;
    }
    // (A boundary record holds its point's number and name after its code's comma.)
    if (!is_lot_record(line, records::kLotBoundary) || line.find(',') == Sjis::npos) continue;
    std::vector<LotBlock> b = lone_record_block(line);
    const LotPointRef ref = b.empty() || b[0].boundary.empty() ? LotPointRef{} : b[0].boundary[0];
    const Sjis& name = ref.name;
    count += 1;
    // The point the recall of the parcel takes: the recorded point while it bears the
    // name, else the last of the name.
    point = lot_record_point(k, ref);
    if (point != 0) pf.print(count, zone, name, nl);
    if (count == 1) first = point;
    if (count > 1 && previous != 0 && point != 0) switch_off_segment(k, previous, point);
    previous = point;
  }
  if (first != 0 && point != 0) switch_off_segment(k, point, first);
  return i;
}

}  // namespace

void delete_lot_block(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  Files& f = pf.files;
  const Sjis lot = lot_file_path(k);
  std::vector<Sjis> lines;
  f.close({kLotChannel});
  if (f.exists(lot)) {
    // Read whole: a line of any length (a file edited by hand) is kept as it is.
    TextCursor in(read_file_bytes(k, lot));
    while (!in.eof()) lines.push_back(in.line());
  }
  // The parcels kept are written beside the parcel file and take its place once whole: a
  // kill or a full disk meanwhile leaves the old parcels.
  begin_lot_rewrite(k);
  for (std::size_t i = 0; i < lines.size();) {
    const Sjis& line = lines[i];
    // Head and end records are known by their code, the line's first field whole, and the
    // parcel number is compared with the head record's name field as a whole.
    if (is_lot_record(line, records::kLotHead)) {
      std::vector<LotBlock> head = parse_lot_blocks(line + "\r\n");
      if (!head.empty() && head[0].name == w.file_path) {
        const Sjis number = w.file_path;
        i = drop_block(k, lines, i + 1);
        pf.color(5);
        pf.print(number, "を削除しました", nl);
        pf.color(7);
        w.file_path = "\\";
        w.redraw_request = 1;
        play_sound(k, "recycle.wav");
        continue;
      }
    }
    write_lot_rewrite_line(k, line);
    ++i;
  }
  end_lot_rewrite(k);
}

bool delete_lot(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  for (;;) {
    a.parcel_delete_mode = 1;
    if (!select_lot(k)) return false;
    w.file_path = sjis_trim(lot_name_of_answer(w.file_path));
    if (w.file_path.empty()) return true;
    delete_lot_block(k);
  }
}

}  // namespace kal
