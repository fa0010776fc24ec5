#include "area/lot_file.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "frame/kalvori.h"
#include "frame/work_files.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/point_file.h"
#include "points/point_name.h"

namespace kal {

Sjis lot_file_path(const Kalvori& k) { return k.work.work_folder + "K.D"; }
Sjis survey_csv_path(const Kalvori& k) { return k.work.work_folder + "K.csv"; }

void delete_work_file(Kalvori& k, const Sjis& path) {
  // (Deleted as the user chose: what a reading of it did not take goes with it, unasked.)
  k.pf.files.forget_partly_read(path);
  if (k.pf.files.exists(path)) k.pf.files.kill(path, WritePurpose::ProgramFile);
}

namespace {

constexpr int kLotChannel = 4;
constexpr int kCopyChannel = 7;

}  // namespace

void open_lot_file(Kalvori& k) {
  k.pf.files.open(lot_file_path(k), FileMode::Append, kLotChannel, WritePurpose::ProgramFile);
}
void delete_lot_file(Kalvori& k) { delete_work_file(k, lot_file_path(k)); }
void write_lot_record(Kalvori& k, std::string_view record) { k.pf.fprint(kLotChannel, record, nl); }
void begin_lot_rewrite(Kalvori& k) {
  k.pf.files.close({kCopyChannel});
  k.pf.files.recreate(lot_file_path(k), kCopyChannel, WritePurpose::ProgramFile);
}
void write_lot_rewrite_line(Kalvori& k, std::string_view line) { k.pf.fprint(kCopyChannel, line, nl); }
void end_lot_rewrite(Kalvori& k) { k.pf.files.close({kCopyChannel}); }

void empty_lot_file(Kalvori& k) {
  k.lots.parcels_kept.clear();
  k.pf.files.close({4});
  // A parcel file that cannot be emptied (a full disk, no free inode) is told at the main
  // menu; the program goes on without it.
  const Sjis path = lot_file_path(k);
  write_work_file(k, path, [&] { k.pf.files.open_emptied(path, 4, WritePurpose::ProgramFile); });
}

namespace {

// What a file keeps of the parcels of a parcel file's text: each block's name, type,
// points and triangles, in order; not the serial numbers, which a parcel deleted and
// recorded again the same changes.
Sjis parcels_content(std::string_view text) {
  Sjis out;
  auto point = [&out](const LotPointRef& r) { out += number_to_string(r.number) + "," + r.name + ","; };
  for (const LotBlock& b : parse_lot_blocks(text)) {
    out += "D," + b.name + "," + b.type + ",";
    for (const LotPointRef& r : b.boundary) point(r);
    if (b.has_triangles) out += "E,";
    for (const auto& t : b.triangles)
      for (const LotPointRef& r : t) point(r);
    out += b.ended ? "\n" : "-\n";
  }
  return out;
}

}  // namespace

void note_parcels_kept(Kalvori& k) { k.lots.parcels_kept = parcels_content(read_lot_file_text(k)); }

bool parcels_unsaved(Kalvori& k) { return parcels_content(read_lot_file_text(k)) != k.lots.parcels_kept; }

void note_survey_table_kept(Kalvori& k) {
  k.lots.survey_table_kept = k.pf.files.read_file(survey_csv_path(k));
}

bool survey_table_unsaved(Kalvori& k) {
  // (No table, or an empty one, is nothing to lose.)
  const Sjis now = k.pf.files.read_file(survey_csv_path(k));
  return !now.empty() && now != k.lots.survey_table_kept;
}

namespace {

// A record of a block through its table; a value it cannot hold refuses the write.
Sjis lot_record(const RecordLayout& layout, const std::vector<Sjis>& values) {
  return record_line(layout, values, "K.D");
}

// A number field as this program writes one: a blank, digits (a point, a sign), a blank.
bool written_number(std::string_view t) {
  if (t.size() < 3 || t.front() != ' ' || t.back() != ' ') return false;
  const std::string_view n = sjis_trim_view(t);
  return !n.empty() && number_end(n, 0) == n.size();
}

}  // namespace

std::vector<RecordPointFields> record_point_fields(
    std::string_view rest, bool triangle, const std::function<bool(double, std::string_view)>& bears) {
  const RecordLayout& layout = triangle ? records::kLotTriangle : records::kLotBoundary;
  const std::size_t pairs = triangle ? 3 : 1;
  // Names holding commas: the split whose points bear their names (each such point
  // outweighs every number), then whose numbers read as numbers and are written as this
  // program writes them; the first of equals.
  auto weigh = [&](const std::vector<Sjis>& f) {
    int s = 0;
    for (std::size_t p = 0; p < pairs; ++p) {
      const Sjis& number = f[1 + 2 * p];
      if (written_number(number)) s += 1;
      if (bears && bears(value_or_zero(sjis_trim_view(number)), sjis_trim_view(f[2 + 2 * p]))) s += 8;
    }
    return s;
  };
  const std::vector<Sjis> f = read_record(layout, Sjis(triangle ? "E01," : "B01,") + Sjis(rest), weigh);
  std::vector<RecordPointFields> out(pairs);
  for (std::size_t p = 0; p < pairs; ++p) out[p] = {f[1 + 2 * p], f[2 + 2 * p]};
  return out;
}

namespace {

// The blocks of a parcel file's text. With a table of `capacity` points, a boundary or
// triangle record whose point number is no number of the table is left out (and named
// in `report`).
std::vector<LotBlock> parse_blocks(std::string_view bytes, double capacity, ReadReport* report) {
  std::vector<LotBlock> blocks;
  TextCursor in(bytes);
  in.commas_only();
  bool open = false;
  auto number_of = [](const Sjis& t) { return value_or_zero(t); };
  auto no_point = [capacity](double n) {
    return capacity >= 0 && (n < 0 || n > capacity || n != std::floor(n));
  };
  while (!in.eof()) {
    const std::string_view line = in.line_view();
    const Sjis code = lot_record_code(line);
    const bool has_fields = line.find(',') != std::string_view::npos;
    std::vector<Sjis> f;
    if ((code == records::kLotBoundary.code || code == records::kLotTriangle.code) && has_fields) {
      // Names may hold commas: the record's pairs as the record splits into them.
      for (const RecordPointFields& r :
           record_point_fields(lot_record_rest(line), code == records::kLotTriangle.code)) {
        f.push_back(sjis_trim(r.number));
        f.push_back(lot_record_name(r.name));
      }
    } else if (code == records::kLotHead.code && has_fields) {
      // The head record by its table: the parcel's number, its name and its type. A number
      // that is no number is told with its line; the block is read all the same.
      const RecordLayout& head = records::kLotHead;
      const std::vector<Sjis> fields = read_record(head, Sjis(head.code) + "," + Sjis(lot_record_rest(line)));
      f.assign(fields.begin() + 1, fields.end());
      const LayoutField& number = head["画地番号"];
      if (report && !field_number(f[0]))
        report->bad(in.line_number(), FieldMisfit{&number, f[0], Misfit::NotANumber}.message());
    }
    const long at = in.line_number();
    f.resize(std::max<std::size_t>(f.size(), 6));
    if ((code == records::kLotBoundary.code && no_point(number_of(f[0]))) ||
        (code == records::kLotTriangle.code &&
         (no_point(number_of(f[0])) || no_point(number_of(f[2])) || no_point(number_of(f[4]))))) {
      if (report) report->bad(at, "点番号が表にない " + code + " を飛ばしました");
      continue;
    }
    if (code == records::kLotHead.code) {
      LotBlock b;
      b.serial = number_of(f[0]);
      b.name = f[1];
      b.type = f[2];
      blocks.push_back(std::move(b));
      open = true;
      continue;
    }
    if (!open) continue;
    LotBlock& b = blocks.back();
    if (code == records::kLotBoundary.code) {
      b.boundary.push_back({number_of(f[0]), f[1]});
    } else if (code == records::kLotTrianglesStart.code) {
      b.has_triangles = true;
    } else if (code == records::kLotTriangle.code) {
      b.triangles.push_back({LotPointRef{number_of(f[0]), f[1]}, LotPointRef{number_of(f[2]), f[3]},
                             LotPointRef{number_of(f[4]), f[5]}});
    } else if (code == records::kLotEnd.code) {
      b.ended = true;
      open = false;
    }
  }
  return blocks;
}

}  // namespace

double lot_record_point(const Kalvori& k, const LotPointRef& ref) {
  return static_cast<double>(held_point(k, PointRef{ref.number, ref.name}, Namesake::Last));
}

namespace {

// K.D's boundary and triangle records rewritten: `change` is given each point of a
// record with its number and name fields and may change them (true when it did). The
// file is written again only when a record changed; every other byte stays.
void rewrite_lot_records(Kalvori& k, const std::function<bool(const LotPointRef&, Sjis&, Sjis&)>& change) {
  Files& f = k.pf.files;
  f.close({4});
  const Sjis path = lot_file_path(k);
  if (!f.exists(path)) return;
  const Sjis bytes = read_file_bytes(k, path);
  Sjis out;
  bool changed = false;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    end = end == Sjis::npos ? bytes.size() : end + 1;
    Sjis line = bytes.substr(at, end - at);
    at = end;
    const Sjis code = lot_record_code(line);
    const bool boundary = code == records::kLotBoundary.code, triangle = code == records::kLotTriangle.code;
    if ((boundary || triangle) && line.find(',') != Sjis::npos) {
      std::vector<LotBlock> b = lone_record_block(line);
      std::vector<LotPointRef> refs;
      if (!b.empty() && boundary && !b[0].boundary.empty()) refs.push_back(b[0].boundary[0]);
      if (!b.empty() && triangle && !b[0].triangles.empty())
        refs.assign(b[0].triangles[0].begin(), b[0].triangles[0].end());
      // The number and name fields by turns (a name may hold commas).
      std::vector<RecordPointFields> fields = record_point_fields(lot_record_rest(line), triangle);
      bool moved = false;
      for (std::size_t i = 0; i < refs.size() && i < fields.size(); ++i)
        moved = change(refs[i], fields[i].number, fields[i].name) || moved;
      if (moved) {
        const std::size_t text_end = line.find_last_not_of("\r\n");
        const Sjis line_end = text_end == Sjis::npos ? line : line.substr(text_end + 1);
        std::vector<Sjis> values{code};
        for (const RecordPointFields& f : fields) {
          values.push_back(f.number);
          values.push_back(f.name);
        }
        line = lot_record(triangle ? records::kLotTriangle : records::kLotBoundary, values) + line_end;
        changed = true;
      }
    }
    out += line;
  }
  if (!changed) return;
  f.recreate(path, 4, WritePurpose::ProgramFile);
  k.pf.fprint(4, out);
  f.close({4});
}

}  // namespace

void renumber_lot_records(Kalvori& k, const std::vector<double>& new_number) {
  rewrite_lot_records(k, [&](const LotPointRef& ref, Sjis& number, Sjis&) {
    const double d = lot_record_point(k, ref);
    if (d < 1 || d >= static_cast<double>(new_number.size()) || d != std::floor(d)) return false;
    const double to = new_number[static_cast<std::size_t>(d)];
    if (to == d && ref.number == d) return false;
    number = number_to_string(to) + " ";
    return true;
  });
}

void rename_lot_records(Kalvori& k, double point, const Sjis& old_name) {
  const Sjis& now = k.points.point_names.at(point);
  if (same_name(now, old_name)) return;
  rewrite_lot_records(k, [&](const LotPointRef& ref, Sjis&, Sjis& name) {
    if (ref.number != point || !same_name(ref.name, old_name)) return false;
    name = written_name_keeping_wide_blank(now);
    return true;
  });
}

std::vector<LotBlock> parse_lot_blocks(std::string_view bytes) { return parse_blocks(bytes, -1, nullptr); }

std::vector<LotBlock> lone_record_block(std::string_view line) {
  return parse_blocks(Sjis(records::kLotHead.code) + ",0,,,\r\n" + Sjis(line) + "\r\n", -1, nullptr);
}

Sjis lot_record_name(std::string_view field) { return Sjis(name_field_keeping_wide_blank(field)); }

Sjis lot_record_code(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return record_code(records::kLotEnd, line);
}

std::string_view lot_record_rest(std::string_view line) {
  const std::size_t comma = line.find(',');
  return comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
}

Sjis read_lot_file_text(Kalvori& k) {
  const Sjis path = lot_file_path(k);
  return k.pf.files.exists(path) ? k.pf.files.read_file(path) : Sjis();
}

std::vector<LotBlock> read_lot_blocks(Kalvori& k) {
  k.pf.files.close({4});
  Sjis path = lot_file_path(k);
  if (!k.pf.files.exists(path)) return {};
  return parse_blocks(read_file_bytes(k, path), static_cast<double>(k.points.point_capacity), nullptr);
}

void check_lot_file(Kalvori& k) {
  k.pf.files.close({4});
  const Sjis path = lot_file_path(k);
  if (!k.pf.files.exists(path)) return;
  ReadReport report;
  report.file = "K.D";
  parse_blocks(read_file_bytes(k, path), static_cast<double>(k.points.point_capacity), &report);
  show_read_report(k, report);
}

std::optional<Sjis> parcel_name_refusal(const Sjis& name) {
  if (name.find(',') != Sjis::npos) return Sjis(" 地番に , は使えません");
  const RecordLayout& head = records::kLotHead;
  if (const auto misfit = check_field(head, head["地番"], name)) return " " + misfit->message();
  return std::nullopt;
}

Sjis fitted_lot_name(std::string_view name) {
  return left_whole_chars(name, static_cast<std::size_t>(records::kLotHead["地番"].bytes()));
}

// (The record's reader takes its name without the blanks about it: a name is recorded,
// and found, without them.)
Sjis lot_name_of_answer(const Sjis& answer) { return fitted_lot_name(sjis_trim_view(mid_view(answer, 2))); }

std::optional<Sjis> lot_name_shortening(std::string_view name) {
  const Sjis fitted = fitted_lot_name(name);
  if (fitted.size() == name.size()) return std::nullopt;
  return shortened_message(records::kLotHead["地番"], name) + " → " + fitted;
}

Sjis fitted_lot_head(std::string_view line, ReadReport& report, long line_number) {
  // The SIMA file's parcel line by its table: the parcel's name is its text's first slot.
  const RecordLayout& head = records::kSimaParcelHead;
  if (!is_record(head, line) || slots_in(head, line) < 3) return Sjis(line);
  const std::vector<Sjis> f = read_record(head, line);
  const Sjis& text = f[2];
  if (!line.ends_with(text)) return Sjis(line);
  const std::size_t name_end = std::min(text.find(','), text.size());
  const std::string_view name = std::string_view(text).substr(0, name_end);
  const std::optional<Sjis> said = lot_name_shortening(name);
  if (!said) return Sjis(line);
  report.bad(line_number, *said);
  // Every other byte of the line as it came.
  return Sjis(line.substr(0, line.size() - text.size())) + fitted_lot_name(name) + text.substr(name_end);
}

namespace {

// The head record through its table; a name the record cannot hold was refused at its
// prompt (parcel_name_refusal), so what reaches here fits.
Sjis head_record(double serial, const Sjis& name, const Sjis& type) {
  const std::vector<Sjis> values{records::kLotHead.code, number_to_string(serial) + " ", name, type};
  return record_line(records::kLotHead, values, "K.D");
}

// The B01 record of point n on channel 4.
void print_boundary_record(Kalvori& k, double n) {
  k.pf.fprint(4, lot_boundary_record(n, k.points.point_names.at(n)), nl);
}

}  // namespace

Sjis lot_boundary_record(double number, std::string_view name) {
  return lot_record(records::kLotBoundary, {records::kLotBoundary.code, number_to_string(number) + " ",
                                            Sjis(written_name_keeping_wide_blank(name))});
}

Sjis lot_triangle_record(const std::array<LotPointRef, 3>& corners) {
  std::vector<Sjis> values{records::kLotTriangle.code};
  for (const LotPointRef& c : corners) {
    values.push_back(number_to_string(c.number) + " ");
    values.push_back(Sjis(written_name_keeping_wide_blank(c.name)));
  }
  return lot_record(records::kLotTriangle, values);
}

Sjis lot_mark_record(std::string_view code) {
  for (const RecordLayout* mark :
       {&records::kLotTrianglesStart, &records::kLotTrianglesEnd, &records::kLotEnd})
    if (code == mark->code) return code_record(*mark);
  throw std::logic_error("K.D: no mark record " + Sjis(code));
}

void start_lot_block(Kalvori& k, double serial, const Sjis& name, const Sjis& type) {
  k.pf.files.open(lot_file_path(k), FileMode::Append, 4, WritePurpose::ProgramFile);
  k.lots.pending_lot_header = head_record(serial, name, type);
}

void write_boundary_record(Kalvori& k) {
  if (k.lots.lot_file_mode != 1) return;
  Platform& pf = k.pf;
  Sjis& header = k.lots.pending_lot_header;
  if (!header.empty()) {
    pf.fprint(4, header, nl);
    header.clear();
  }
  print_boundary_record(k, k.work.last_point);
}

void append_lot_block(Kalvori& k, double serial, const Sjis& name, const Sjis& type,
                      const std::vector<double>& points) {
  Platform& pf = k.pf;
  pf.files.close({4});
  pf.files.open(lot_file_path(k), FileMode::Append, 4, WritePurpose::ProgramFile);
  pf.fprint(4, head_record(serial, name, type), nl);
  for (double n : points) print_boundary_record(k, n);
  pf.fprint(4, lot_mark_record(records::kLotEnd.code), nl);
  pf.files.close({4});
}

void abandon_lot_block(Kalvori& k) {
  LotTables& a = k.lots;
  Files& f = k.pf.files;
  a.lot_file_mode = 0;
  f.close({4});
  if (!a.pending_lot_header.empty()) {
    // Nothing of the block was written yet.
    a.pending_lot_header.clear();
    return;
  }
  const Sjis path = lot_file_path(k);
  if (!f.exists(path)) return;
  // The block being recorded is the last one of the file: everything from its head line
  // on goes.
  Sjis bytes = f.read_file(path);
  // (Its head line: the last line known by the head record's code.)
  std::size_t head = Sjis::npos;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
    if (lot_record_code(std::string_view(bytes).substr(at, end - at)) == records::kLotHead.code) head = at;
    at = end;
  }
  if (head == Sjis::npos) return;
  bytes.resize(head);
  f.recreate(path, 4, WritePurpose::ProgramFile);
  k.pf.fprint(4, bytes);
  f.close({4});
  k.work.lot_block_flag = 0;
}

void end_lot_block(Kalvori& k) {
  if (k.lots.pending_lot_header.empty()) {
    k.pf.fprint(4, lot_mark_record(records::kLotEnd.code), nl);
  }
  k.lots.pending_lot_header.clear();
  k.pf.files.close({4});
}

}  // namespace kal
