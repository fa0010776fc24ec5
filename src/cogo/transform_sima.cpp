// The SIMA longitudinal-profile and cross-section files: listed points written as
// profile records (H01) and, section by section, as a centre point (I01) and its
// section points (I02), each list sorted by Y unless the user says not to.

#include "cogo/transform.h"
#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "points/point_file_menu.h"
#include "points/point_list.h"
#include "results/finish.h"
#include "results/results.h"

namespace kal {

void sort_list_by_y(Kalvori& k, double from) {
  PointTable& p = k.points;
  const double last = k.work.selection_last;
  if (sjis_upper(k.transform.sima_sort_answer) == "N") return;
  auto& list = p.point_selection;
  for (double i = from; i <= last - 1; ++i) {
    for (double j = i + 1; j <= last; ++j) {
      // Equal Y exchanges too: the order of equal points follows from this procedure.
      if (p.point_y.at(list.at(i)) >= p.point_y.at(list.at(j))) std::swap(list.at(i), list.at(j));
    }
  }
}

namespace {

// The name fields of the listed points (point_selection 0..selection_last), as the
// coordinate SIMA save writes names: without leading blanks, a name the reader would cut
// or empty under the name that save gives it (told first), and filled to the field's 16
// bytes or whole when longer. A coordinate too long for its field refuses the save, the
// points named: it would shift the record's fields.
std::vector<Sjis> record_names(Kalvori& k, const char* z_picture, const RecordLayout& layout) {
  const PointTable& p = k.points;
  refuse_points_not_fitting(k, {"######.###", z_picture, [](const Kalvori&, double v) { return v; }});
  const std::vector<RenamedPoint> renamed = points_to_rename(k, NameFile::Sima);
  refuse_names_not_fitting(k, renamed, layout);
  tell_renamed_points(k, renamed);
  std::vector<Sjis> names;
  for (double e = 0; e <= k.work.selection_last; ++e)
    names.push_back(sjis_ltrim(p.point_names.at(p.point_selection.at(e))));
  for (const RenamedPoint& r : renamed) names.at(static_cast<std::size_t>(r.entry)) = r.written;
  for (Sjis& name : names)
    if (name.size() < 16) name.append(16 - name.size(), ' ');
  return names;
}

// Whether the points are sorted, and whether the cross sections follow the profile:
// Enter is "Y"; only "N" declines.
const Question kSort = yes_or_no_question("ソートしますか[Y,N]Y ");
const Question kOnToSections = yes_or_no_question("横断面SIMAへ行きますか[Y,N]Y ");

void ask_sort(Kalvori& k) { k.transform.sima_sort_answer = ask_yes_or_no(k, kSort) ? "Y" : "N"; }

// A record of the file by its table: its code, the name field, each number in its picture
// with a blank after it and, for a profile point, its mark 1 (the names and numbers were
// checked before).
Sjis sima_record(const RecordLayout& layout, const Sjis& name,
                 std::initializer_list<std::pair<double, const char*>> numbers) {
  std::vector<Sjis> values{layout.code, name};
  for (const auto& [v, picture] : numbers) values.push_back(print_using(picture, {v}) + " ");
  if (values.size() < layout.fields.size()) values.push_back("1");
  return record_line(layout, values, "SIMA");
}

// A note line (Z00) by its table.
Sjis note_record(const char* text) {
  const std::vector<Sjis> values{records::kSimaNote.code, text};
  return record_line(records::kSimaNote, values, "SIMA");
}

// A start record (H00, I00) by its table: its code and empty fields.
Sjis start_record(const RecordLayout& layout) {
  const std::vector<Sjis> values{layout.code, "", ""};
  return record_line(layout, values, "SIMA");
}

// The file written, closed, and the results file open again for the items that follow
// (the menu's other items write result lines).
void close_sima_file(Kalvori& k) {
  Files& f = k.pf.files;
  f.close({1});
  keep_results_file_open(k);
}

// The cross-section part, from the sort question on, into the open channel 1.
void write_cross_section_part(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  ask_sort(k);
  pf.print("横断入力", nl);
  pf.fprint(1, note_record("/  横断面  /"), nl);
  pf.fprint(1, start_record(records::kSimaSectionStart), nl);
  for (;;) {
    pf.print("中心測点＋横断測点", nl);
    prompt_point_list(k);
    sort_list_by_y(k, 1);
    if (w.selection_last == -1) break;
    const std::vector<Sjis> names = record_names(k, "######.###", records::kSimaSectionCentre);
    const double centre = p.point_selection.at(0);
    const char* const picture = "######.###";
    pf.fprint(1,
              sima_record(records::kSimaSectionCentre, names[0],
                          {{p.point_y.at(centre), picture},
                           {p.point_x.at(centre), picture},
                           {p.point_z.at(centre), picture}}),
              nl);
    for (double e = 1; e <= w.selection_last; ++e) {
      const double n = p.point_selection.at(e);
      pf.fprint(1,
                sima_record(records::kSimaSectionPoint, names.at(static_cast<std::size_t>(e)),
                            {{p.point_y.at(n), picture}, {p.point_x.at(n), picture}}),
                nl);
    }
  }
  pf.fprint(1, code_record(records::kSimaSectionEnd), nl);
  close_sima_file(k);
}

// The save dialog for the profile or section file. The file is a side file of the job: the
// job keeps its name, and the name of the chosen file is returned for the header.
Sjis choose_sima_file(Kalvori& k, WriteRoad road) {
  Work& w = k.work;
  const Sjis extension = w.file_extension;
  w.file_extension = ".SIM";
  choose_save_file(k, road);
  w.file_extension = extension;
  if (w.file_path.empty()) repeat_last_program(k);
  return file_stem_of(w.file_path);
}

}  // namespace

void write_sima_profile(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  const Sjis file_name = choose_sima_file(k, WriteRoad::SimaProfile);
  pf.print("縦断入力", nl);
  ask_sort(k);
  select_points_for_output(k);
  sort_list_by_y(k, 0);
  pf.fprint(1, file_head_record(k, records::kSimaHead, {records::kSimaHead.code, "02", file_name}), nl);
  pf.fprint(1, note_record("/  縦断面  /"), nl);
  pf.fprint(1, start_record(records::kSimaProfileStart), nl);
  const std::vector<Sjis> names = record_names(k, "#####.###", records::kSimaProfilePoint);
  for (double e = 0; e <= w.selection_last; ++e) {
    const double n = p.point_selection.at(e);
    pf.fprint(1,
              sima_record(records::kSimaProfilePoint, names.at(static_cast<std::size_t>(e)),
                          {{p.point_y.at(n), "######.###"},
                           {p.point_x.at(n), "######.###"},
                           {p.point_z.at(n), "#####.###"}}),
              nl);
  }
  pf.fprint(1, code_record(records::kSimaProfileEnd), nl);
  if (!ask_yes_or_no(k, kOnToSections)) {
    close_sima_file(k);
    return;
  }
  write_cross_section_part(k);
}

void write_sima_cross_sections(Kalvori& k) {
  choose_sima_file(k, WriteRoad::SimaSections);
  open_output_file(k, WritePurpose::UserOutput);
  write_cross_section_part(k);
}

}  // namespace kal
