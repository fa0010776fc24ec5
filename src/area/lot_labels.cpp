// The parcel labels: the parcel list read from K.D, the labels at the middle of each
// parcel, and their plot into the view.
#include "area/area.h"
#include "area/lot_file.h"
#include "console/view.h"
#include "platform/number_text.h"

namespace kal {

namespace {

// The point a boundary record names for its label: the point the recall of the parcel
// takes (the recorded number when that point still has the name, else the last point
// with the name), else the recorded number.
double label_point(const Kalvori& k, const LotPointRef& ref) {
  const double found = lot_record_point(k, ref);
  return found > 0 ? found : ref.number;
}

// The land-survey row of a parcel label; one is added when the table has none.
void ensure_survey_row(Kalvori& k, const Sjis& text) {
  LotTables& a = k.lots;
  auto& t = a.survey_table;
  if (!t[4].dimensioned()) return;
  long rows = static_cast<long>(a.land_survey_row_count);
  for (long r = 0; r < rows; ++r)
    if (t[4][r] == text) return;
  double row = a.land_survey_row_count;
  // A full table takes no more rows; that is said once until the table is read again.
  if (row > t[4].bound()) {
    if (a.survey_table_full_said == 0) k.pf.print(nl, "土地調査表が一杯なので地番の行を加えられません", nl);
    a.survey_table_full_said = 1;
    return;
  }
  long paren = instr(text, "(");
  long source = -1;
  if (paren > 0) {
    Sjis base = left(text, paren - 1);
    for (long r = 0; r < rows && source < 0; ++r) {
      Sjis cell = t[4][r];
      Sjis bare;
      for (char c : cell)
        if (c != ' ') bare += c;
      if (bare == base) source = r;
    }
  }
  if (source >= 0) {
    for (auto& column : t) column.at(row) = column[source];
    t[4].at(row) = text;
    t[9].at(row) = "用地";
    // The land taken keeps the register data of its parcel, but not its measured area:
    // that is the taken land's own, stored when it is computed.
    t[8].at(row).clear();
  } else {
    t[4].at(row) = text;
    t[9].at(row) = "元地";
    t[16].at(row) = "aa" + sjis_trim(number_to_string(a.land_survey_row_count - 4));
  }
  a.land_survey_row_count = a.land_survey_row_count + 1;
}

// The items of a parcel's land-survey row under its label: the columns marked "*" in row
// 0 (the parcel number, which is the label itself, left out), one line each, from the
// first row of the parcel that the display mode shows.
void plot_label_items(Kalvori& k, const Sjis& text, double c, double r, int colour) {
  const Work& w = k.work;
  const auto& t = k.lots.survey_table;
  if (!t[4].dimensioned()) return;
  const long rows = static_cast<long>(k.lots.land_survey_row_count);
  long row = -1;
  for (long i = 0; i < rows && row < 0; ++i)
    if (t[4][i] == text && survey_row_shown(k, i)) row = i;
  if (row < 0) return;
  const double step = w.lot_display_mode == 2 ? 20 : 2 * w.view_char_size;
  double offset = 0;
  for (long column = 0; column <= 15; ++column) {
    if (column == 4 || t[column][0] != "*") continue;
    offset += step;
    const Sjis& item = t[column][row];
    view_text(k, c - 5 * static_cast<double>(item.size()), r - 2 + offset, colour, item);
  }
}

}  // namespace

bool label_has_room(Kalvori& k, bool say) {
  if (k.work.lot_label_count <= k.lots.label_x.bound()) return true;
  if (say) k.pf.print(nl, "ラベルが一杯なので地番を表示できません", nl);
  return false;
}

void load_lot_file(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  Platform& pf = k.pf;
  const PointTable& p = k.points;
  std::vector<LotBlock> blocks = read_lot_blocks(k);
  w.plot_lines_mode = 1;
  const bool rebuild = w.lot_block_flag == 0;
  if (rebuild) w.lot_label_count = 0;
  bool labels_full = false;
  const bool run_on = pf.be.window_height(Win::Main) / 18 - 4 < a.listed_parcel_count / 4;
  for (const LotBlock& b : blocks) {
    Sjis name = b.name;
    if (name.empty()) name = "*" + sjis_trim(number_to_string(w.plot_lines_mode));
    w.plot_lines_mode = w.plot_lines_mode + 1;
    if (run_on) {
      pf.print(name, ",");
    } else {
      pf.print(name, zone);
    }
    print_lot_table_rows(k, name);
    // A block without boundary points has no middle to put a label at.
    if (!rebuild || b.boundary.empty()) continue;
    if (!label_has_room(k, !labels_full)) {
      labels_full = true;
      continue;
    }
    long double sum_x = 0, sum_y = 0;
    double count = 0;
    for (const LotPointRef& ref : b.boundary) {
      double n = label_point(k, ref);
      // A deleted point has no place: the label stands at the middle of the others.
      if (n == 0 && ref.number == 0 && !sjis_trim_view(ref.name).empty()) continue;
      sum_x += p.point_x.at(n);
      sum_y += p.point_y.at(n);
      count += 1;
    }
    double i = w.lot_label_count;
    if (count == 0) count = static_cast<double>(b.boundary.size());
    a.label_x.at(i) = static_cast<double>(sum_x / count);
    a.label_y.at(i) = static_cast<double>(sum_y / count);
    a.label_texts.at(i) = name;
    w.lot_label_count = w.lot_label_count + 1;
  }
  a.listed_parcel_count = w.plot_lines_mode;
  if (pf.screen.cursor_column() != 0) pf.print(nl);
  plot_lot_labels(k);
  w.lot_block_flag = 1;
  if (a.parcel_area_total == 0 || a.parcel_delete_mode != 0) return;
  pf.color(5);
  // The parcel as answered, less the "@" that names a parcel of the file; a lot number
  // typed plainly is shown whole.
  const Sjis& answer = w.file_path;
  const Sjis parcel = left_whole_chars(mid(answer, !answer.empty() && answer[0] == '@' ? 2 : 1), 20);
  pf.print(print_using("地番＝&          &面積=########.##㎡  累積=########.##㎡####筆",
                       {parcel, a.last_lot_area, a.parcel_area_total, a.parcel_count_total}),
           nl);
  pf.color(7);
  a.last_lot_area = 0;
}

void plot_lot_labels(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  if (w.lot_label_count == 0) return;
  DrawOp style{DrawOp::LineStyle};
  style.colour = 0;
  k.pf.draw(Win::View, style);
  for (long i = 0; i < static_cast<long>(w.lot_label_count); ++i) {
    double c = view_column_of(k, a.label_y[i]);
    double r = view_row_of(k, a.label_x[i]);
    const Sjis& text = a.label_texts[i];
    if (!text.empty() && text[0] == '^') {
      Sjis caption = left_whole_chars(mid(text, 2), 3);
      view_text(k, c - 5 * static_cast<double>(caption.size()), r - 9, 8, caption);
      DrawOp circle{DrawOp::Circle};
      circle.x1 = c;
      circle.y1 = r;
      circle.r = 15;
      circle.colour = 8;
      k.pf.draw(Win::View, circle);
      continue;
    }
    ensure_survey_row(k, text);
    const int colour = static_cast<int>(w.accent_colour);
    view_text(k, c - 5 * static_cast<double>(text.size()), r - 2, colour, text);
    if (w.lot_display_mode != 0 && w.show_items_on_screen == 0) plot_label_items(k, text, c, r, colour);
  }
}

}  // namespace kal
