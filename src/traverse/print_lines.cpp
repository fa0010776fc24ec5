// The station, observation and set-out leg lines of the results file (channel 5).
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "results/results.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

using traverse_detail::angle_text_of;

namespace {

constexpr int kResults = 5;

void write(Kalvori& k, const Sjis& text) { k.pf.fprint(kResults, text); }
void end_line(Kalvori& k) { k.pf.fprint(kResults, nl); }

// The forms of the traverse book's simple lines.
const BookField kMark{"記号", FieldKind::Text};
const BookForm kVerticalAngle{"トラバース 鉛直角", "  &&&         &", {kMark, {"鉛直角", FieldKind::Angle}}};
const BookForm kVerticalNumber{"トラバース 高低差", "  &&#######.###", {kMark, {"z"}}};
const BookForm kStationAngle{
    "トラバース 器械点 方向角", "               A=&         &", {{"A", FieldKind::Angle}}};
const BookForm kStationHeights{"トラバース 器械点 標高", "  Z=#######.###  i=#######.###", {{"Z"}, {"i"}}};
const BookForm kObservation{"トラバース 観測",
                            "               &&&         &  &&#######.###",
                            {kMark, {"水平角", FieldKind::Angle}, kMark, {"距離"}}};
const BookForm kTargetHeight{"トラバース 目標高", "  f=##.###", {{"f"}}};
const BookForm kSetoutLeg{"トラバース 逆 辺",
                          "               A=&         &  H=&         &  L=#######.###",
                          {{"A", FieldKind::Angle}, {"H", FieldKind::Angle}, {"L"}}};
const BookForm kSetoutSlope{"トラバース 逆 斜距離",
                            "               z=#######.###  s=#######.###  V=&         &",
                            {{"z"}, {"s"}, {"V", FieldKind::Angle}}};
const BookForm kSetoutGradient{"トラバース 逆 勾配", "               %=#######.###", {{"勾配"}}};
const BookForm kSetoutSums{"トラバース 逆 累計", "  -=#######.###  /=#######.###", {{"-"}, {"/"}}};

int column_width(Kalvori& k, int i) { return float_to_int16(k.print_columns.print_column_widths.at(i)); }
bool column_on(Kalvori& k, int i) { return k.print_columns.print_column_flags.at(i) == 1; }

// A name in `width` bytes with blanks after it (up to eight); a longer name shortened
// before the character that would cross the column's end, and said.
Sjis padded_name(Kalvori& k, const Sjis& name, int width) {
  const Sjis bare = sjis_trim(name);
  if (width <= 0) return Sjis();
  if (bare.size() <= static_cast<std::size_t>(width)) return left(bare + "        ", width);
  return print_column_name(k, bare, width);
}

// An angle's text in its column, or whole and named.
Sjis angle_column(Kalvori& k, int col, const Sjis& text) { return print_column_figure(k, col, text); }

// A number column: width w(i), w(i) - c decimals.
Sjis decimals_column(Kalvori& k, int i, double v, int c) { return print_column_number(k, i, v, c); }

// The vertical part of an observation line: the angle text of V, or z as a number.
void print_vertical_field(Kalvori& k) {
  Work& w = k.work;
  if (w.distance_mode != 1) {
    angle_text_of(k, dms_to_degrees(w.obs_vertical_angle));
    if (w.calculation_print_mode <= 1)
      write(k, book_line(k, kVerticalAngle, {w.vertical_angle_text, w.angle_text}));
  } else if (w.calculation_print_mode <= 1) {
    write(k, book_line(k, kVerticalNumber, {w.vertical_angle_text, w.obs_vertical_angle}));
  }
}

}  // namespace

// The print mode: only the modes offered; Enter keeps the simple one.
const Question kPrintMode{.label = " 印刷ﾓｰﾄﾞ選択   1:簡易   2:標準   3:項目変更  1",
                          .topic = 365,
                          .prompt = prompt_number,
                          .takes = Question::Takes::Choice,
                          .enter = Question::Enter::Default,
                          .choices = {1, 2, 3}};

double traverse_detail::ask_print_mode_answer(Kalvori& k) {
  k.pf.print(nl);
  const Answer a = ask(k, kPrintMode);
  return a.is_value() ? a.value : 0;
}

void print_station_line(Kalvori& k) {
  Work& w = k.work;
  if (k.settings.ZD > 2) return;
  w.direction_angle = angle_at_most_one_turn(w.direction_angle);
  w.cur_x = w.occupied_x;
  w.cur_y = w.occupied_y;
  w.found_z = w.station_height;
  w.cur_name = w.occupied_name;
  w.last_point = w.station_point_no;
  w.point_index = 0;
  angle_text_of(k, w.direction_angle);
  write(k, book_line(k, kStationAngle, {w.angle_text}));
  if (w.instrument_height != 0)
    write(k, book_line(k, kStationHeights, {w.station_height, w.instrument_height}));
  end_line(k);
}

void print_observation_line(Kalvori& k) {
  Work& w = k.work;
  const double& horizontal_angle = w.sheet_origin_x;
  const double& observed_distance = w.drawing_scale;
  const double& vertical_value = w.char_size;
  w.work_v = horizontal_angle;
  w.obs_slope_distance = observed_distance;
  w.obs_vertical_angle = vertical_value;
  w.saved_target_height = w.target_height;
  print_observation_values(k);
}

void print_observation_values(Kalvori& k) {
  Work& w = k.work;
  w.vertical_angle_text = "V=";
  w.value_label = "S=";
  if (w.distance_mode == 1) {
    w.vertical_angle_text = "z=";
    w.value_label = "L=";
  }
  w.observed_angle_text = angle_text_of(k, dms_to_degrees(w.work_v));
  bool simple = w.calculation_print_mode <= 1;
  if (k.settings.ZD <= 2) {
    if (simple) {
      end_line(k);
      write(k,
            book_line(k, kObservation, {w.angle_prompt, w.angle_text, w.value_label, w.obs_slope_distance}));
    }
    if (!w.vertical_answer.empty() && w.obs_vertical_angle != w.tiny_value) {
      print_vertical_field(k);
      if (w.saved_target_height != 0 && simple)
        write(k, book_line(k, kTargetHeight, {w.saved_target_height}));
    }
    if (simple) end_line(k);
  }
  if (simple) return;
  // Column layout: columns 0 to 6 of the row the caller completes.
  Sjis& row = w.result_line;
  row.clear();
  if (column_on(k, 0)) row += padded_name(k, w.station_print_name, column_width(k, 0));
  if (column_on(k, 1)) {
    row += print_column_number(k, 1, w.instrument_height, 4);
  }
  if (column_on(k, 2)) row += "  " + padded_name(k, w.print_name_field, column_width(k, 2) - 2);
  if (column_on(k, 3)) {
    row += print_column_number(k, 3, w.saved_target_height, 4);
  }
  if (column_on(k, 4)) row += angle_column(k, 4, w.observed_angle_text);
  if (column_on(k, 5)) {
    row += print_column_number(k, 5, w.obs_slope_distance, 7);
  }
  // Without a vertical angle converted above, the last angle text is that of H.
  if (column_on(k, 6)) row += angle_column(k, 6, w.angle_text);
}

void print_setout_leg(Kalvori& k) {
  Work& w = k.work;
  TraverseState& t = k.traverse;
  const double& horizontal_angle = w.sheet_origin_x;
  w.saved_angle_text = angle_text_of(k, w.direction_angle);
  const Sjis h_text = angle_text_of(k, dms_to_degrees(horizontal_angle));
  bool simple = w.reverse_traverse_print_mode <= 1;
  Sjis& row = w.result_line;
  // Item 5 of the traverse menu is the radial reverse traverse (a contour pitch typed
  // after the item does not change which).
  bool radial = std::lround(w.menu_k) == 5;
  if (simple) {
    write(k,
          book_line(k, kSetoutLeg, {w.saved_angle_text, h_text, round_distance(k, w.horizontal_distance)}));
    end_line(k);
  } else {
    if (column_on(k, 7)) row += decimals_column(k, 7, w.height_difference, 7);
    if (column_on(k, 8)) row += angle_column(k, 8, w.saved_angle_text);
    if (column_on(k, 9)) {
      t.angle_column_position = static_cast<long>(row.size());
      if (w.print_line_count == 1) {
        row += radial ? "   (基準点) " : Sjis(12, ' ');
      } else if (radial) {
        row += angle_column(k, 9, h_text);
      } else {
        row += Sjis(12, ' ');
        t.pending_included_angle = h_text;
      }
    }
    if (column_on(k, 10)) row += decimals_column(k, 10, w.horizontal_distance, 7);
    if (column_on(k, 11)) row += decimals_column(k, 11, w.horizontal_distance / w.grid_scale_factor, 7);
  }
  if (k.settings.ZE == 3) {
    angle_text_of(k, dms_to_degrees(w.leg_vertical_angle));
    if (simple) {
      write(k, book_line(k, kSetoutSlope, {w.height_difference, w.leg_slope_distance, w.angle_text}));
      end_line(k);
      write(k, book_line(k, kSetoutGradient, {w.contour_gradient}));
      if (w.cum_slope_distance != 0)
        write(k, book_line(k, kSetoutSums, {w.total_distance, w.cum_slope_distance}));
      end_line(k);
    } else {
      if (column_on(k, 12)) row += decimals_column(k, 12, w.total_distance, 7);
      if (column_on(k, 13)) row += decimals_column(k, 13, w.leg_slope_distance, 7);
      if (column_on(k, 14)) row += decimals_column(k, 14, w.cum_slope_distance, 7);
      if (column_on(k, 15)) row += angle_column(k, 15, w.angle_text);
      if (column_on(k, 16)) row += decimals_column(k, 16, w.contour_gradient, 6);
    }
  }
  if (simple) {
    end_line(k);
    return;
  }
  if (column_on(k, 17)) row += "  " + w.result_point_name;
  if (radial || !column_on(k, 9)) {
    write(k, row);
    end_line(k);
    w.print_line_count += 1;
  } else {
    // Each row waits for the next leg, whose horizontal angle is its included angle.
    w.print_line_count += 1;
    if (w.print_line_count > 2) {
      const Sjis& held = t.pending_result_line;
      long pos = t.angle_column_position;
      int w9 = column_width(k, 9);
      write(k, left(held, pos) + angle_column(k, 9, t.pending_included_angle) + mid(held, pos + w9 + 1));
      end_line(k);
    }
  }
  t.pending_result_line = row;
}

}  // namespace kal
