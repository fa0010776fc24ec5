#include "transfer/sima_file.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "area/lot_file.h"
#include "console/prompt.h"
#include "drawing/line_file.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/coordinate_menu.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "points/point_file_menu.h"
#include "points/point_name.h"

namespace kal {

namespace {

constexpr char kDc2 = 18;

// The printed form of a number: its number text and one blank (" 3 ").
Sjis printed(double v) { return number_to_string(v) + " "; }

// A parcel line of a file appended after `offset` points of the job: the point numbers of
// its boundary and triangle records name the file's points, which now stand `offset`
// further on. The record is split into its numbers and names as a parcel record is read
// (a name may hold commas): by the file's points that bear the names, then by numbers
// written as numbers are written. Other lines, and every line of a file read in place,
// stay as they are.
Sjis parcel_line_after(const Kalvori& k, std::string_view line, double offset) {
  const bool boundary = is_record(records::kSimaBoundary, line),
             triangle = is_record(records::kSimaTriangle, line);
  if (offset == 0 || (!boundary && !triangle)) return Sjis(line);
  // (The file's points read so far stand before the point index.)
  std::vector<RecordPointFields> pairs =
      record_point_fields(line.substr(4), triangle, [&](double n, std::string_view name) {
        return n >= 1 && n == std::floor(n) && n + offset < k.work.point_index &&
               same_name(k.points.point_names.at(n + offset), name);
      });
  std::vector<Sjis> values{Sjis(line.substr(0, 3))};
  for (RecordPointFields& f : pairs) {
    const double n = value_or_zero(sjis_trim(f.number));
    if (n >= 1 && n == std::floor(n)) f.number = printed(n + offset);
    values.push_back(f.number);
    values.push_back(f.name);
  }
  Sjis out;
  if (write_record(triangle ? records::kLotTriangle : records::kLotBoundary, values, out)) return Sjis(line);
  return out;
}

// A boundary record (B01) of another program that carries fields after the point's name
// ("B01,1,P1,0.000,0.000,": the point's coordinates): the record as the parcel file holds
// it, its name the longest run of its fields from the third on that a point of the file
// bears (the point of its number, or any point of the file of that name); nothing for a
// record whose whole rest is the name of a point (a name may hold commas) or that no point
// bears either way. The file's points stand after the job's first `offset`.
std::optional<Sjis> boundary_without_extra_fields(const Kalvori& k, std::string_view line, double offset) {
  if (!is_record(records::kSimaBoundary, line)) return std::nullopt;
  const std::string_view rest = lot_record_rest(line);
  const std::size_t after_number = rest.find(',');
  if (after_number == std::string_view::npos) return std::nullopt;
  const std::string_view number = rest.substr(0, after_number);
  // The fields after the number: the name, and what a peer wrote after it.
  std::string_view fields = rest.substr(after_number + 1);
  while (!fields.empty() && (fields.back() == ' ' || fields.back() == '\r')) fields.remove_suffix(1);
  if (!fields.empty() && fields.back() == ',') fields.remove_suffix(1);
  const PointTable& p = k.points;
  const double n = value_or_zero(sjis_trim(number));
  auto borne = [&](std::string_view candidate) {
    if (n >= 1 && n == std::floor(n) && n + offset < k.work.point_index &&
        same_name(p.point_names.at(n + offset), candidate))
      return true;
    for (const long i : points_named(p, candidate, NameLookup::Record))
      if (i > offset && i < k.work.point_index) return true;
    return false;
  };
  if (sjis_trim_view(fields).empty() || borne(fields)) return std::nullopt;
  // (A comma is no byte of a double-byte character: the fields split between characters.)
  for (std::size_t comma = fields.rfind(','); comma != std::string_view::npos && comma > 0;
       comma = fields.rfind(',', comma - 1)) {
    const std::string_view candidate = fields.substr(0, comma);
    if (!sjis_trim_view(candidate).empty() && borne(candidate))
      return Sjis(line.substr(0, line.size() - rest.size())) + Sjis(number) + "," + Sjis(candidate) + ",";
  }
  return std::nullopt;
}

// The header records a reading of the points passes over as it stands: the job's head
// and the starts of the points, a profile and its cross sections, which a save writes anew.
bool known_head_record(std::string_view code) {
  for (const RecordLayout* r : {&records::kSimaHead, &records::kSimaPointsStart, &records::kSimaProfileStart,
                                &records::kSimaSectionStart})
    if (code == r->code) return true;
  return false;
}

// The name of a parcel as its head record (D00) gives it: the text after its serial, without
// the comma that closes it.
Sjis parcel_name(std::string_view head) {
  std::string_view rest = lot_record_rest(head);
  const std::size_t comma = rest.find(',');
  rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  while (!rest.empty() && (rest.back() == ',' || rest.back() == ' ' || rest.back() == '\r'))
    rest.remove_suffix(1);
  return sjis_trim(rest);
}

}  // namespace

[[noreturn]] void sima_file_menu(Kalvori& k) {
  Work& w = k.work;
  w.file_extension = ".SIM";
  w.first_attribute_point = 1;
  w.first_line_record = 1;
  k.pf.print(" 1:座標+画地ｶｷｺﾐ  1.1:座標ｶｷｺﾐ  2:1ﾌﾞｶｷｺﾐ  3:ﾖﾐｺﾐ  4:ﾂｲｶﾖﾐｺﾐ", nl);
  k.pf.print(" 5:ｴﾃﾞｨﾀ ");
  switch (ask_file_menu_item(k, 114)) {
    case 1:
    case 2:
      write_sima_file(k);
    case 3:
    case 4:
      load_sima_file(k, true);
    case 5:
      // A chosen file of this kind in the editor.
      open_file_in_editor(k);
      back_to_coordinate_menu(k);
    default:
      back_to_coordinate_menu(k);
  }
}

// ---- writing ----

void refuse_sima_points_not_fitting(Kalvori& k, SimaRecords records) {
  if (records == SimaRecords::Line) {
    refuse_points_not_fitting(
        k, {"########.####", "#######.####", [](const Kalvori&, double v) { return v; }}, true);
    return;
  }
  refuse_points_not_fitting(k, sima_file_fields());
  refuse_names_not_fitting(k, points_to_rename(k, NameFile::Sima), records::kSimaPoint);
}

Sjis sima_head_record(Kalvori& k) {
  return file_head_record(k, records::kSimaHead, {records::kSimaHead.code, "1", k.settings.ZA});
}

long write_sima_points(Kalvori& k, SimaRecords records, const Sjis& head) {
  Platform& pf = k.pf;
  PointTable& p = k.points;
  const bool on_line = records == SimaRecords::Line;
  refuse_sima_points_not_fitting(k, records);
  // Names the reader would not give back are written under other names (a send names
  // them before it opens the port).
  std::vector<RenamedPoint> renamed = points_to_rename(k, on_line ? NameFile::SerialSima : NameFile::Sima);
  if (!on_line) tell_renamed_points(k, renamed);
  std::size_t next_renamed = 0;
  pf.fprint(1, head.empty() ? sima_head_record(k) : head, nl);
  pf.fprint(1, code_record(records::kSimaPointsStart), nl);
  long last = static_cast<long>(k.work.selection_last);
  long cut = 0;
  // The record's fields as its table takes them: the number and each value in its picture
  // with the blank after it; a file's name filled with blanks to 16 bytes (a longer one
  // whole), the serial line's to its 8.
  const RecordLayout& layout = on_line ? records::kSimaLinePoint : records::kSimaPoint;
  PictureFormat number_picture("#####"), xy_picture(on_line ? "########.####" : "########.######"),
      z_picture("#######.####");
  const int xy_decimals = on_line ? 4 : 6;
  const std::size_t name_columns = on_line ? 8 : 16;
  auto field = [](Sjis& f, double v, int positions, int decimals, PictureFormat& picture) {
    f.clear();
    // A value at a half of its last decimal goes through the picture's rounding.
    if (!append_plain_field(f, v, positions, decimals)) picture.append_number(f, v);
    f += ' ';
  };
  std::vector<Sjis> values(layout.fields.size());
  values[0] = layout.code;
  Sjis name, line;
  // A file takes the records a block at a time; the serial line one record a write.
  OutputBlock block(pf, 1);
  for (long e = 0; e <= last; ++e) {
    long i = p.point_selection.at(static_cast<double>(e));
    name.assign(sjis_ltrim_view(p.point_names.at(i)));
    const bool longer = name.size() > 8;
    const Sjis held = on_line && longer ? name : Sjis();
    if (next_renamed < renamed.size() && renamed[next_renamed].entry == e)
      name = renamed[next_renamed++].written;
    if (name.size() < name_columns) name.append(name_columns - name.size(), ' ');
    // The serial line numbers a record by its point, a file by its place in the list.
    field(values[1], static_cast<double>(on_line ? i : e + 1), 5, 0, number_picture);
    values[2] = name;
    field(values[3], p.point_x[i], 8, xy_decimals, xy_picture);
    field(values[4], p.point_y[i], 8, xy_decimals, xy_picture);
    field(values[5], p.point_z[i], 7, 4, z_picture);
    // The names and values were checked before anything was written.
    line = record_line(layout, values, "SIMA");
    line += "\r\n";
    if (on_line) {
      // A longer name is sent cut to its 8 bytes (the name rule's name, told before the
      // port was opened) and logged.
      if (longer) {
        ++cut;
        log_cut_name(k, e + 1, held, sjis_rtrim(name), false);
      }
      pf.fprint(1, line);
    } else {
      block.text() += line;
      block.added();
    }
  }
  block.flush();
  pf.fprint(1, code_record(records::kSimaPointsEnd), nl);
  return cut;
}

void write_sima_parcels(Kalvori& k, std::string_view kd_bytes, ReadReport& unresolved) {
  Platform& pf = k.pf;
  TextCursor kd(kd_bytes);
  kd.commas_only();
  double parcel = 1;
  bool last_empty = false;
  // A parcel block runs from a line starting "D00" to a line starting "D99". A block left
  // open (a break while it was recorded) ends at the next "D00" line or at the end of the
  // file, and is closed here so that it does not take in the next parcel.
  bool in_block = false;
  long count = 0;
  Sjis parcel_text, first, previous, before;
  // A record is known by its code, its first field whole, as the parcel file's reader
  // knows it.
  auto is_head = [](const Sjis& line) { return lot_record_code(line) == records::kLotHead.code; };
  auto close_block = [&] {
    pf.fprint(1, code_record(records::kSimaParcelEnd), nl);
    in_block = false;
  };
  // The point a record names, as the recall of the parcel takes it: the recorded number
  // while that point bears the name, so that a parcel keeps its own point among points
  // of one name; else the last point of the name; none for a record whose point was
  // deleted (number 0). A number that is no number is passed by: the name decides.
  auto recorded_point = [&k](const Sjis& number, const Sjis& name) -> long {
    const Sjis n = sjis_trim(number);
    if (sjis_trim(name).empty()) return 0;
    const double recorded = n == "0" ? 0 : spells_number(n) ? value_or_zero(n) : -1;
    return static_cast<long>(lot_record_point(k, {recorded, name}));
  };
  // The points written under another name than their own (their records precede the
  // parcels, every point in number order).
  std::map<long, Sjis> written_names;
  for (const RenamedPoint& r : points_to_rename(k, NameFile::Sima))
    written_names[k.points.point_selection.at(static_cast<double>(r.entry))] = r.written;
  auto unknown = [&](const Sjis& name) {
    unresolved.bad(kd.line_number(), sjis_trim(parcel_text) + " の点 " + name + " がありません");
  };
  // A parcel record by its table; one holding a value the record cannot hold is told with
  // its line in K.D and left out.
  auto parcel_record = [&](const RecordLayout& layout, const std::vector<Sjis>& values) {
    Sjis out;
    if (const auto misfit = write_record(layout, values, out)) {
      unresolved.bad(kd.line_number(), sjis_trim(parcel_text) + ": " + misfit->message());
      return;
    }
    pf.fprint(1, out, nl);
  };
  while (!kd.eof()) {
    Sjis line = kd.line();
    if (in_block && is_head(line)) close_block();
    if (!in_block) {
      if (line.empty() && last_empty) continue;
      last_empty = line.empty();
      if (!is_head(line)) {
        pf.fprint(1, line, nl);
        continue;
      }
      // The parcel's text: the K.D line after its serial's comma (its name and type), by
      // its table shortened at a character boundary where it is longer than its field, and
      // said. A head without that comma has no text, nor the comma before it.
      const std::string_view after_code = lot_record_rest(line);
      const std::size_t comma = after_code.find(',');
      const bool has_text = comma != std::string_view::npos;
      const RecordLayout& head = records::kSimaParcelHead;
      const LayoutField& field = head["画地"];
      Sjis text(has_text ? after_code.substr(comma + 1) : std::string_view());
      if (shortens(field, text)) {
        pf.color(5);
        pf.print(" ", shortened_message(field, text), nl);
        pf.color(7);
      }
      parcel_text = has_text ? "," + fitted_value(field, text) : Sjis();
      Sjis record;
      std::vector<Sjis> values{head.code, printed(parcel), text};
      if (const auto misfit = write_record(head, values, record)) {
        // (A control byte that a file from elsewhere brought into K.D is written as "_".)
        unresolved.bad(kd.line_number(), misfit->message());
        values[2] = value_without_delimiters(head, field, text);
        record = record_line(head, values, "SIMA");
      }
      if (!has_text) record.pop_back();
      pf.fprint(1, record, nl);
      parcel += 1;
      in_block = true;
      count = 0;
      first.clear();
      previous.clear();
      before.clear();
      continue;
    }
    // One record of the parcel, field by field; a record is known by its code, its first
    // field (a later field that spells one is a field of its record).
    TextCursor rec(line);
    rec.commas_only();
    bool first_field = true;
    do {
      Sjis f = rec.field();
      if (f == records::kSimaBoundary.code && first_field) {
        // The name is the rest of the record up to its closing comma: a name that holds
        // a comma stays whole.
        Sjis number;
        if (!rec.ended_line()) number = rec.field();
        Sjis name(rec.ended_line() ? Sjis() : lot_record_name(rec.line_view()));
        if (!name.empty() && name.back() == ',') name.pop_back();
        name = lot_record_name(name);
        ++count;
        if (name == previous || name == first || name == before) {
          pf.color(7);
          pf.print(parcel_text, " ", name);
          pf.color(5);
          pf.print(" 不具合あり修正します", nl);
        } else {
          if (count == 1) first = name;
          before = previous;
          previous = name;
          long pt = recorded_point(number, name);
          if (pt == 0) {
            unknown(name);
          } else {
            // Under the name its point record was written with.
            const auto as_written = written_names.find(pt);
            const std::vector<Sjis> values{records::kSimaBoundary.code, printed(static_cast<double>(pt)),
                                           as_written == written_names.end() ? name : as_written->second};
            parcel_record(records::kSimaBoundary, values);
          }
        }
      } else if (f == records::kSimaTriangle.code && first_field) {
        // The names may hold commas: the record split where its points bear the names.
        const std::vector<RecordPointFields> v =
            record_point_fields(rec.ended_line() ? std::string_view() : rec.line_view(), true,
                                [&k](double n, std::string_view name) {
                                  const PointTable& p = k.points;
                                  return n >= 1 && n <= p.point_count && n == std::floor(n) &&
                                         same_name(p.point_names.at(n), name);
                                });
        std::vector<Sjis> values{records::kSimaTriangle.code};
        bool whole = true;
        for (const RecordPointFields& r : v) {
          const Sjis name = lot_record_name(r.name);
          long pt = recorded_point(sjis_trim(r.number), name);
          if (pt == 0) {
            unknown(name);
            whole = false;
            continue;
          }
          // Under the name its point record was written with, as the boundary records.
          const auto as_written = written_names.find(pt);
          values.push_back(printed(static_cast<double>(pt)));
          values.push_back(as_written == written_names.end() ? name : as_written->second);
        }
        if (whole) parcel_record(records::kSimaTriangle, values);
      } else if ((f == records::kSimaTrianglesStart.code || f == records::kSimaTrianglesEnd.code) &&
                 first_field) {
        // The marks of the triangles: the code alone, by its table.
        pf.fprint(1,
                  code_record(f == records::kSimaTrianglesStart.code ? records::kSimaTrianglesStart
                                                                     : records::kSimaTrianglesEnd),
                  nl);
        break;
      } else if (f == records::kSimaParcelEnd.code && first_field) {
        close_block();
        last_empty = true;
        break;
      } else {
        if (!f.empty()) pf.fprint(1, f + ",");
        if (f.empty() || rec.ended_line()) pf.fprint(1, nl);
      }
      first_field = false;
    } while (!rec.ended_line());
  }
  if (in_block) close_block();
}

[[noreturn]] void write_sima_file(Kalvori& k) {
  save_sima_file(k);
  back_to_coordinate_menu(k);
}

bool save_job_with_parcels(Kalvori& k) {
  take_whole_job_save(k, ".SIM");
  return save_sima_file(k);
}

bool save_sima_file(Kalvori& k) {
  Platform& pf = k.pf;
  Work& w = k.work;
  JobNameUntilSaved job(k);
  // Chosen points are a file of their own: the job keeps its files and its name.
  const bool whole = w.menu_k != 2;
  choose_save_file(k, whole ? WriteRoad::JobSave : WriteRoad::PartialSave);
  if (w.file_path.empty()) return false;
  if (whole) name_job_after_chosen_file(k);
  // A save of every point is checked before the line file is written, so that a refused
  // save leaves the job's .SEN as it was too.
  if (w.menu_k != 2) {
    select_every_point(k);
    refuse_sima_points_not_fitting(k);
  }
  // The SIMA file and its line file replace the old ones together, or neither does.
  pf.files.begin_job_save();
  write_line_file(k);
  choose_output_points(k);
  write_sima_points(k);
  double v = w.menu_k;
  const bool every_point = float_floor(v) == 1;
  ReadReport unresolved;
  unresolved.file = k.settings.ZA + w.file_extension;
  bool parcels_written = false;
  if (!(float_floor(10 * v + 0.5) == 11 || v == 2)) {
    Sjis kd = lot_file_path(k);
    if (pf.files.exists(kd)) {
      pf.files.open(kd, FileMode::Input, 4);
      write_sima_parcels(k, read_file_bytes(k, kd), unresolved);
    }
    parcels_written = every_point;
  }
  // The files of the save; the results file stays open for the computation's results.
  pf.files.close({1, 4});
  pf.files.commit_job_save();
  if (whole) job.saved();
  if (parcels_written) note_parcels_kept(k);
  if (pf.files.exists(survey_csv_path(k)) &&
      side_file_may_be_written(k, WriteRoad::SurveyTableBeside, companion_file(k, ".csv"))) {
    pf.files.copy(survey_csv_path(k), companion_file(k, ".csv"), WritePurpose::UserOutput);
    note_survey_table_kept(k);
  }
  if (!unresolved.notes.empty()) {
    // The save's own words for what it left out: the parcels and their points (a read tells
    // them with the lines of its file), not the lines of the work file it wrote them from.
    std::vector<Sjis> left_out;
    for (const Sjis& note : unresolved.notes) {
      const std::size_t at = note.find("行目: ");
      left_out.push_back(" " +
                         (at == Sjis::npos ? note : note.substr(at + std::string_view("行目: ").size())));
    }
    list_points_and_wait(k, " 画地の点が見つからないので書かなかった所があります", left_out);
  }
  if (every_point) {
    mark_points_saved(k);
    mark_route_tables_saved(k);
    note_job_file(k);
  }
  note_points_left_out(k);
  return true;
}

// ---- reading ----

void read_sima_records(Kalvori& k, Sjis bytes, ReadReport& report, SimaRecords records) {
  Platform& pf = k.pf;
  Work& w = k.work;
  PointTable& p = k.points;
  TextCursor in(std::move(bytes));
  in.commas_only();
  report.take_ctrl_z(in);
  bool ended = false;  // the end record of the points was met
  long last_line = 0;
  const double points_before = w.point_index - 1;
  std::vector<std::string_view> v;  // the fields of a point record, kept from record to record
  // The profile points (H01) read, by name and field texts: a cross section's centre (I01)
  // that is one of them is that point again, not a second one.
  std::set<std::vector<std::string_view>> profile_points;
  // Boundary records of another program that carry fields after the point's name: the
  // record is read by the fields this format knows, the rest passed over and said once.
  long extra_fields = 0, first_extra = 0;
  // The boundary and triangle records of the parcels as K.D keeps them, with their lines
  // and parcels.
  struct ParcelPoints {
    long line;
    Sjis parcel, record;
  };
  std::vector<ParcelPoints> parcel_points;
  bool first_record = true;
  while (!in.eof()) {
    // A record is known by its code, the first field of its line alone: a job's or a
    // point's name that spells a code ("G00,1,A99,", "A01,1,H01,...") is a field of its
    // record. What is left of a record's line once it is read is passed over.
    if (!first_record && !in.ended_line()) {
      in.line_view();
      if (in.eof()) break;
    }
    first_record = false;
    const std::string_view f = in.field_view();
    last_line = in.line_number();
    const bool dc2 = f.size() == 1 && f[0] == kDc2;
    if (dc2 || in.eof()) {
      ended = dc2 || f == records::kSimaPointsEnd.code || f == records::kSimaSectionEnd.code;
      break;
    }
    // The point records, each known by its table's code.
    const RecordLayout* const point_records[] = {&records::kSimaPoint, &records::kSimaProfilePoint,
                                                 &records::kSimaSectionCentre, &records::kSimaSectionPoint};
    auto point_record = [&point_records](std::string_view code) -> const RecordLayout* {
      for (const RecordLayout* r : point_records)
        if (code == r->code) return r;
      return nullptr;
    };
    const RecordLayout* const record = point_record(f);
    bool a01 = record == &records::kSimaPoint;
    // A cross section's centre (I01) is a point of its own, laid out as a profile point:
    // name, Y, X and the height the user gave it; its section points (I02) have no height.
    if (record) {
      long at = in.line_number();
      // A record's fields after its code stand where its table places them: the name and
      // the coordinates. A section point (I02) is read at the slots of its centre's record:
      // the program writes it without a height, another program's record may hold one.
      const RecordLayout& point = a01                                     ? records::kSimaPoint
                                  : record == &records::kSimaProfilePoint ? records::kSimaProfilePoint
                                                                          : records::kSimaSectionCentre;
      auto slot = [&point](const char* label) { return static_cast<std::size_t>(point[label].place - 2); };
      // Fields up to the last coordinate; a profile point and a section's centre compare
      // them (name, Y, X, Z).
      const std::size_t want = std::max({slot("点名"), slot("X"), slot("Y"), slot("Z")}) + 1;
      v.clear();
      while (v.size() < want && !in.ended_line() && !in.eof()) v.push_back(in.field_view());
      const std::size_t name_at = slot("点名");
      if (v.size() <= name_at) {
        report.bad(at, "点名のない " + Sjis(f) + " を飛ばしました");
        continue;
      }
      const bool short_record = v.size() < want;
      if (short_record) report.bad(at, "欄が足りない " + Sjis(f) + " を 0 で補いました");
      v.resize(want);
      if (record == &records::kSimaProfilePoint) profile_points.insert(v);
      if (record == &records::kSimaSectionCentre && profile_points.contains(v)) continue;
      if (w.point_index > p.point_capacity) {
        report.bad(at, "点数が上限を超えたので、ここから後は読みません");
        // The file is not the job's whole: a save over it would lose the rest.
        if (!in.ended_line()) in.line_view();  // the rest of the record's line
        report.passed_over(at, lines_left(in) - 1);
        ended = true;
        break;
      }
      // A plain decimal is read in one pass; other texts are checked and read as written.
      double xyz[3];
      const std::string_view texts[3] = {v[slot("X")], v[slot("Y")], v[slot("Z")]};
      // An empty X or Y of a record whose fields are all there is 0, and said once a record.
      // An empty height is a height of 0 in this format (a point written without one), as a
      // section point's height, which is no field of its own: nothing is said of it.
      if (!short_record && records == SimaRecords::File &&
          std::any_of(texts, texts + 2, [](std::string_view t) { return sjis_trim_view(t).empty(); }))
        report.bad(at, "空の数値の欄を 0 としました: " + Sjis(sjis_trim_view(v[name_at])));
      for (int j = 0; j < 3; ++j) {
        const std::string_view t = texts[j];
        if (records == SimaRecords::Line) {
          // Blanks inside a number that came down the line are no part of it: "1 2.5" is
          // 12.5, as the receive showed it. A field that is no number without its blanks
          // either ("12.5 m") is the number it starts with.
          Sjis digits(t);
          std::erase(digits, ' ');
          xyz[j] = received_coordinate(spells_number(digits) ? std::string_view(digits) : t, report, at);
          continue;
        }
        // (Read as a point file's figure is, its digits extended by six zeros: a figure of
        // two or more significant digits is a double, so one value gives the same digits
        // from either file.)
        if (const auto quick = plain_decimal_value(sjis_trim_view(t), 6)) {
          xyz[j] = *quick;
          continue;
        }
        // A figure beyond what a coordinate (or a double) holds is not taken as 0: the point
        // is not taken, its figure named as the file holds it. A field that holds more than
        // a number is read by the number it begins with, and that is said.
        xyz[j] = value_or_zero(t);
        const std::string_view s = sjis_trim_view(t);
        const std::string_view lead = s.substr(0, number_end(s, 0));
        if (!usable_coordinate(xyz[j]) || (!lead.empty() && !spells_number(lead))) {
          xyz[j] = figure_not_taken(t, report, at);
        } else if (!t.empty() && !spells_number(t)) {
          report.bad(at, bad_number_note(t, xyz[j]));
        }
      }
      double i = w.point_index;
      // Blanks that came down the line inside a name are no part of it either: the
      // receive shows "P 1" as P1, and the point is the P1 it shows.
      // A name is held without the blanks of either width at its end.
      Sjis name(sjis_rtrim_view(v[name_at]));
      if (records == SimaRecords::Line) std::erase(name, ' ');
      // (A point not taken is told, and noted, by its figure or its name.)
      if (!hold_read_figures(k, xyz, report, at) || !hold_read_name(k, name, report, at)) continue;
      store_point(k, i, name, xyz[0], xyz[1], xyz[2]);
      w.point_index += 1;
    } else if (f == records::kSimaProfileEnd.code) {
      // The end of a profile file's points: cross sections may follow.
      ended = true;
    } else if (!sjis_trim_view(f).empty() && !known_head_record(f) && f != records::kSimaPointsEnd.code &&
               f != records::kSimaSectionEnd.code) {
      // A record this reading does not take (a note, another program's record): a save over
      // the file would lose it.
      report.passed_over(last_line);
    } else if (f == records::kSimaPointsEnd.code || f == records::kSimaSectionEnd.code) {
      ended = true;
      if (!in.ended_line()) in.line_view();
      // Received records end here: no parcel lines are taken from the serial line.
      if (in.eof() || records == SimaRecords::Line) break;
      // A parcel's name is kept as K.D holds it: shortened where it is longer, and told.
      Sjis parcel;
      while (!in.eof()) {
        const std::string_view line = in.line_view();
        if (lot_record_code(line) == records::kSimaParcelHead.code) parcel = parcel_name(line);
        // A point record after the end of the points (a file put together by hand) is
        // no point of the job: it is told, and kept in K.D with the parcel lines.
        const std::string_view code = line.substr(0, line.find(','));
        if (point_record(code)) {
          report.bad(in.line_number(), "点の終わり " + Sjis(f) + " の後の点の記録は点として読みませんでした");
        }
        Sjis taken(line);
        if (auto known = boundary_without_extra_fields(k, line, points_before)) {
          if (extra_fields++ == 0) first_extra = in.line_number();
          taken = std::move(*known);
        }
        Sjis kept = parcel_line_after(k, fitted_lot_head(taken, report, in.line_number()), points_before);
        write_lot_record(k, kept);
        if (is_record(records::kSimaBoundary, kept) || is_record(records::kSimaTriangle, kept))
          parcel_points.push_back({in.line_number(), parcel, std::move(kept)});
      }
      break;
    }
  }
  if (!ended) report.cut_short(last_line);
  auto count_of = [](long n) { return sjis_trim(number_to_string(static_cast<double>(n))); };
  if (extra_fields > 0) {
    report.told(first_extra,
                "境界の記録 B01 の点名の後の欄を読まずに飛ばしました (" + count_of(extra_fields) + " 件)");
    report.passed_over(first_extra, extra_fields);
  }
  // A boundary or triangle point the job's points do not hold, told here with the file's
  // line: the parcel's save cannot write its record.
  if (!parcel_points.empty()) {
    const double count = p.point_count;
    set_point_count(k, w.point_index - 1);
    for (const ParcelPoints& r : parcel_points)
      for (const LotBlock& b : lone_record_block(r.record)) {
        std::vector<LotPointRef> refs = b.boundary;
        for (const auto& corners : b.triangles) refs.insert(refs.end(), corners.begin(), corners.end());
        for (const LotPointRef& ref : refs)
          if (lot_record_point(k, ref) == 0)
            report.bad(r.line, "画地 " + r.parcel + " の点 " + sjis_trim(ref.name) + " がありません");
      }
    set_point_count(k, count);
  }
}

[[noreturn]] void load_sima_file(Kalvori& k, bool ask_file) {
  Platform& pf = k.pf;
  Work& w = k.work;
  if (ask_file && w.direction_angle == 3 && !may_read_in_place(k)) back_to_coordinate_menu(k);
  Sjis kept = k.settings.ZA;
  // Read in place of the table, or into an empty one: the table is then the file's.
  const bool whole = w.direction_angle == 3 || (k.points.point_count < 1 && k.lines.line_vertex_count < 1);
  if (ask_file && w.direction_angle == 4 && !whole) {
    // Appended to the job's points, the file leaves the job its name, folder and kind.
    choose_file_to_use(k);
    if (w.file_path.empty()) back_to_coordinate_menu(k);
  } else if (ask_file) {
    choose_open_file(k);
    if (w.file_path.empty()) back_to_coordinate_menu(k);
  }
  show_loading_message(k);
  if (w.direction_angle == 3) {
    delete_all_points(k);
    w.point_index = 1;
    w.lot_label_count = 0;
    delete_lot_file(k);
    delete_work_file(k, survey_csv_path(k));
  }
  pf.files.open(w.file_path, FileMode::Input, 1);
  pf.files.eof(1);  // a file that could not be opened fails here
  // A file read whole is the job's kind of file from here: its figures bound the table's.
  if (whole) k.points.figures_file = w.file_path;
  if (w.direction_angle == 4) {
    k.settings.ZA = kept;
    w.point_index = k.points.point_count + 1;
  } else {
    // The land-survey table of the job read; an append keeps the job's own.
    name_job_after_chosen_file(k);
    Sjis csv = job_file(k, ".csv");
    if (pf.files.exists(csv)) {
      // (The job's table takes the place of the one there was, as the read chose.)
      pf.files.forget_partly_read(survey_csv_path(k));
      pf.files.copy(csv, survey_csv_path(k), WritePurpose::ProgramFile);
    }
  }
  open_lot_file(k);
  ReadReport report;
  // The file read, which an append does not make the job's.
  report.file = file_name_of(w.file_path);
  report.of_file(pf.files, w.file_path);
  read_sima_records(k, pf.files.take_input(1), report);
  pf.files.close_all();
  // Parcels read in place are the file's; parcels appended are the job's own from now on,
  // kept by no file until they are saved.
  if (w.direction_angle != 4) {
    note_parcels_kept(k);
    note_survey_table_kept(k);
  }
  set_point_count(k, w.point_index - 1);
  w.grid_scale_factor = 1;
  show_read_report(k, report);
  read_line_file_on_load(k);
  k.points.read_whole = whole;
  if (whole) note_job_file(k);
  // Nothing read in place is the running computation's to take back.
  if (w.direction_angle == 3) keep_read_job_from_deletion(k);
  go_to(Entry::AfterPointFileRead);
}

}  // namespace kal
