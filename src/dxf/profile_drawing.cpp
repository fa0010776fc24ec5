// The profile drawing of the DXF plot: the text mode, the set-up, the station loop with
// the station lines and the item table's rows (values, curve diagram, planned heights,
// cut and fill, typed lines), then the closing frame, the height scale, the scale sign
// and the station flags.
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "dxf/dxf.h"
#include "dxf/dxf_profile.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "route/profile_settings.h"
#include "route/profile_values.h"
#include "route/vertical_alignment.h"

namespace kal {

namespace {

const double kTick = f32(0.7f);
constexpr double kHighestItem = 27;  // the item codes that have names: 0 to 27

Sjis mark_of(const Kalvori& k, double point) { return mid(k.points.point_codes.at(point), 2, 1); }

bool starts_with(const Sjis& s, const char* head) { return s.rfind(head, 0) == 0; }
bool ends_with(const Sjis& s, char c) { return !s.empty() && s.back() == c; }

// v rounded half up to the decimals of item `item`.
double rounded_to_item(const Kalvori& k, double item, double v) {
  const double unit = std::pow(10.0, k.route.profile_item_decimals.at(item));
  return std::floor(v * unit + 0.5) / unit;
}

// Characters of a text, a double-byte character counting one.
double character_count(const Sjis& s) {
  double n = 0;
  for (std::size_t i = 0; i < s.size(); ++i, n += 1)
    if (is_lead_byte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ++i;
  return n;
}

void frame_line(Kalvori& k, double x1, double y1, double x2, double y2) {
  profile_line(k, write_frame_line, x1, y1, x2, y2);
}

void frame_text(Kalvori& k, double x, double y, double height, double width, double turn, const Sjis& text) {
  profile_text(k, write_frame_text, x, y, height, width, turn, text);
}

// The texts' width: Enter is mode 1.
const Question kTextMode{.label = " 文字列   1:Rodidモード  2:汎用CADモード  1",
                         .topic = 144,
                         .prompt = prompt_number,
                         .takes = Question::Takes::Choice,
                         .enter = Question::Enter::Default,
                         .choices = {1, 2}};

void ask_text_mode(Kalvori& k) {
  DxfState& d = k.dxf;
  const RouteTables& r = k.route;
  k.pf.print(nl);
  const Answer mode = ask(k, kTextMode);
  d.row_value_width_factor = r.profile_text_width;
  d.text_width_mode_factor = 1;
  if (mode.is_value() && mode.value == 2) {
    d.row_value_width_factor = r.profile_text_width * f32(0.8f);
    d.text_width_mode_factor = f32(0.8f);
  }
}

// The curve state at the start of the drawing: the curves entered and left by the key
// points before the start chainage.
void scan_curves_before_start(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  const RouteTables& r = k.route;
  for (w.point_index = 1; w.point_index <= p.point_count; w.point_index += 1) {
    if (mark_of(k, w.point_index) != "5") continue;
    if (p.point_y.at(w.point_index) >= r.profile_start_chainage) break;
    const Sjis& name = p.point_names.at(w.point_index);
    if (starts_with(name, "BC") || (starts_with(name, "KA") && ends_with(name, '1'))) {
      find_ip_curve_elements(k);
    } else if (starts_with(name, "EC") || (starts_with(name, "KA") && ends_with(name, '2'))) {
      w.intersection_angle = 0;
      k.route.profile_setting_c = 0;
    }
  }
}

// The distance from the DL line down to the bottom of the gap below row `row`.
double row_offset_of(const Kalvori& k, double row) {
  const RouteTables& r = k.route;
  double offset = r.profile_dl_line_spacing;
  for (double i = 0; i <= row; i += 1) offset += r.profile_row_heights.at(i) + r.profile_item_spacing;
  return offset;
}

// The curve row's middle line, the set-off of the curve level and the station's x.
void set_curve_row_levels(Kalvori& k, double row, double station_x) {
  RouteTables& r = k.route;
  const double height = r.profile_row_heights.at(row);
  r.profile_setting_b = r.profile_dl_sheet_pos - row_offset_of(k, row) + r.profile_item_spacing + height / 2;
  r.profile_setting_d = station_x;
  r.profile_setting_c = (height / 2 - 1) * sign_of(k.work.intersection_angle);
}

void set_up(Kalvori& k, long& grade_end) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  RouteTables& r = k.route;
  r.profile_setting_f = 0;
  w.intersection_angle = 0;
  d.value_text_shift = 0;
  d.same_chainage_found = 0;
  // Nothing of an earlier drawing carries over.
  d.cumulative_slope_distance = 0;
  d.grade_circles_drawn = 0;
  d.circle_row_half_height = 0;
  d.circle_row_base = 0;
  w.station_interval = r.route_data.at(1);
  if (w.station_interval == 0) w.station_interval = 20;
  for (d.profile_row_index = 0; d.profile_row_index < 20; d.profile_row_index += 1)
    if (r.profile_row_items.at(d.profile_row_index) == 10) break;
  scan_curves_before_start(k);
  d.row_text_inset = r.profile_item_spacing == 0 ? f32(1.8f) : 1;
  w.char_size = r.profile_text_size;
  r.profile_dl_sheet_pos = profile_y(k, r.profile_datum_level);
  // The diagram starts at the start chainage at the level the curves before it leave,
  // whether or not a station stands there.
  d.curve_row_x = profile_x(k, r.profile_start_chainage);
  d.curve_row_chainage = r.profile_start_chainage;
  d.curve_row_y = 0;
  if (d.profile_row_index <= r.profile_last_row) {
    set_curve_row_levels(k, d.profile_row_index, d.curve_row_x);
    d.curve_row_y = r.profile_setting_b + r.profile_setting_c;
  }
  // The alignment is read up to its end marker only, and only with two change points
  // at distinct chainages or more.
  // (A marker on change point 0 leaves a single change point: no grade line.)
  grade_end = r.vertical_alignment.at(2) == 9999 ? -1 : vertical_alignment_end(k);
  if (grade_end >= 1 && !change_points_distinct(k, grade_end)) grade_end = -1;
  if (grade_end >= 1) {
    r.profile_setting_f = r.vertical_alignment[3 * grade_end];
    write_profile_grade_line(k, grade_end);
  }
}

// The profile station before point i in the table (mark "5" or "7"); 0 when there is
// none.
double station_before(const Kalvori& k, double i) {
  for (double j = i - 1; j >= 1; j -= 1) {
    const Sjis mark = mark_of(k, j);
    if (mark == "5" || mark == "7") return j;
  }
  return 0;
}

// The differences of station i to the profile station before it, and its planned
// height. A plan point between two stations is no part of the profile.
void station_values(Kalvori& k, bool grade_line) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  const PointTable& p = k.points;
  const RouteTables& r = k.route;
  const double i = w.point_index, before = station_before(k, i);
  const double chainage = p.point_y.at(i);
  if (chainage <= 0) {
    d.height_step = d.slope_distance = d.cumulative_slope_distance = 0;
    d.inclination_angle = d.stream_gradient = 0;
  } else {
    d.height_step = rounded_to_item(k, 4, p.point_x.at(i)) - rounded_to_item(k, 4, p.point_x.at(before));
    d.chainage_step = rounded_to_item(k, 3, chainage) - rounded_to_item(k, 3, p.point_y.at(before));
    const double step_length = std::sqrt(d.height_step * d.height_step + d.chainage_step * d.chainage_step);
    d.slope_distance = rounded_to_item(k, 6, step_length);
    d.cumulative_slope_distance += d.slope_distance;
    // The angle and the gradient come from the differences themselves (the slope distance
    // shown is rounded and would flatten a gentle slope to 0); a step of no length has
    // neither, and a step of no chainage no gradient: their rows show no text.
    d.inclination_angle = step_length == 0 ? 0 : acos_degrees(d.chainage_step / step_length);
    d.stream_gradient = d.chainage_step == 0 ? 0 : d.height_step / d.chainage_step * 100;
  }
  d.planned_height_known = 0;
  if (grade_line && r.vertical_alignment.at(0) <= chainage && chainage <= r.profile_setting_f) {
    w.chainage_td = chainage;
    planned_height_at_chainage(k);
    d.station_planned_height = w.cur_z;
    d.planned_minus_ground = rounded_to_item(k, 11, w.cur_z) - rounded_to_item(k, 4, p.point_x.at(i));
    d.planned_height_known = 1;
  }
}

// Row of item 2: the distance to the nearest station of mark "5" towards chainage 0.
void single_distance_row(Kalvori& k, double row) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  const PointTable& p = k.points;
  const double i = w.point_index;
  if (mark_of(k, i) == "7") return;
  const double yi = p.point_y.at(i);
  bool found = false;
  d.single_distance = 99999999999.0;
  d.same_chainage_found = 0;
  for (double j = 1; j <= p.point_count; j += 1) {
    if (j == i || mark_of(k, j) != "5") continue;
    const double yj = p.point_y.at(j);
    if (yi == 0) {
      d.single_distance = 0;
      found = true;
      break;
    }
    if (yj == yi && d.same_chainage_found == 0 && d.value_text_shift == 0) d.same_chainage_found = 1;
    if (d.same_chainage_found != 0) continue;
    if (yi >= 0 && yj < yi && yi - yj < d.single_distance) {
      d.single_distance = rounded_to_item(k, 2, yi) - rounded_to_item(k, 2, yj);
      found = true;
    } else if (yi < 0 && yj > yi && yj - yi < d.single_distance) {
      d.single_distance = rounded_to_item(k, 2, yj) - rounded_to_item(k, 2, yi);
      found = true;
    }
  }
  const long n = fit_row_text(k, row);
  // A station with no neighbour towards chainage 0 shows no single distance.
  if (found)
    w.annotation_text = format_decimals_right(d.single_distance, k.route.profile_item_decimals.at(2), n);
  if (d.value_text_shift == 1) d.skip_value_text = 1;
}

// Rows of items 1 and 3 to 9.
void value_row(Kalvori& k, double row, double item) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  const PointTable& p = k.points;
  const RouteTables& r = k.route;
  const double i = w.point_index;
  const double chainage = p.point_y.at(i);
  const long n = fit_row_text(k, row);
  auto number = [&](double v) { return format_decimals_right(v, r.profile_item_decimals.at(item), n); };
  switch (static_cast<int>(item)) {
    case 1: {
      const Sjis& name = p.point_names.at(i);
      // The name's last character, whole: a double-byte one (ケ, １) is none of ".", "P"
      // or a digit, whatever its second byte.
      const Sjis trimmed = sjis_trim(name);
      const bool single = !trimmed.empty() && !is_trail_position(trimmed, trimmed.size() - 1);
      const char last = single ? trimmed.back() : '\0';
      const bool keeps_name =
          r.profile_plus_stake_names == 0 || last == '.' || last == 'P' || (last >= '0' && last <= '9');
      if (keeps_name) {
        w.annotation_text =
            string_to_fullwidth(left_whole_chars(name, static_cast<std::size_t>(std::max(n, 0L))));
      } else {
        const double past = chainage - std::floor(divide(chainage, w.station_interval)) * w.station_interval;
        w.annotation_text = "+" + sjis_trim(format_decimals_right(past, r.profile_item_decimals.at(3), n));
      }
      break;
    }
    case 3:
      w.annotation_text = number(chainage);
      if (d.value_text_shift == 1) d.skip_value_text = 1;
      break;
    case 4:
      w.annotation_text = number(p.point_x.at(i));
      break;
    case 5:
      w.annotation_text = number(d.slope_distance);
      break;
    case 6:
      w.annotation_text = number(d.cumulative_slope_distance);
      break;
    case 7:
      w.annotation_text = number(d.height_step);
      break;
    case 8:
      w.annotation_text = number(d.inclination_angle);
      if (chainage > 0 && d.chainage_step == 0 && d.height_step == 0) d.skip_value_text = 1;
      break;
    case 9:
      w.annotation_text = number(d.stream_gradient);
      if (chainage > 0 && d.chainage_step == 0) d.skip_value_text = 1;
      break;
  }
}

// The curve row of the station in hand: the stepped line and the labels at key points
// and at the last station.
void curve_row(Kalvori& k, double row) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  RouteTables& r = k.route;
  const PointTable& p = k.points;
  const double i = w.point_index;
  const double c = p.point_y.at(i);
  set_curve_row_levels(k, row, profile_x(k, c));
  if (c <= r.profile_start_chainage) {
    d.curve_row_y = r.profile_setting_b + r.profile_setting_c;
    d.curve_row_x = r.profile_setting_d;
    d.curve_row_chainage = c;
  }
  const double mid_y = r.profile_setting_b, sx = r.profile_setting_d;
  const double low = mid_y - r.profile_row_heights.at(row) / 2.0;
  const double s = r.profile_text_size;
  const Sjis& name = p.point_names.at(i);
  auto end_point = [&](double x, double y) {
    d.curve_row_next_x = x;
    d.curve_row_next_y = y;
  };
  auto label_on_line = [&](const char* caption) {
    w.value_label = caption;
    write_length_label_on_line(k);
  };
  auto label_at = [&](const char* caption, double y) {
    w.value_label = caption;
    w.cur_y = y;
    write_length_label(k);
  };
  auto segment_to = [&](double x, double y) {
    end_point(x, y);
    write_curve_row_segment(k);
  };
  auto mark = [&] { d.curve_row_chainage = c; };
  auto curve_start = [&] {
    find_ip_curve_elements(k);
    end_point(sx, mid_y);
    label_on_line("L=");
    write_curve_row_segment(k);
    segment_to(sx, mid_y + r.profile_setting_c);
    mark();
  };
  const double sign = sign_of(w.intersection_angle);
  const bool ka = starts_with(name, "KA"), ke = starts_with(name, "KE");
  if (starts_with(name, "BC")) {
    curve_start();
  } else if (starts_with(name, "EC") && c != d.curve_row_chainage) {
    end_point(sx, d.curve_row_y);
    label_at("CL=", low + 2);
    w.cur_y = low + 2 + 3 * s;
    write_ip_radius_labels(k);
    write_tl_sl_labels(k);
    write_curve_row_segment(k);
    segment_to(sx, mid_y);
    mark();
  } else if (ka && ends_with(name, '1')) {
    find_ip_curve_elements(k);
    end_point(sx, d.curve_row_y);
    label_on_line("L=");
    write_curve_row_segment(k);
    mark();
  } else if (ke && ends_with(name, '1') && w.clothoid_a1 != 0) {
    end_point(sx, mid_y + r.profile_setting_c);
    label_at("L1=", mid_y - s * sign);
    write_a1_label(k);
    write_curve_row_segment(k);
    mark();
  } else if (ke && ends_with(name, '1')) {
    curve_start();
  } else if (ke && ends_with(name, '2') && w.clothoid_a2 != 0) {
    end_point(sx, d.curve_row_y);
    label_at("CL=", low + 4);
    w.cur_y = low + 4 + 2 * s;
    write_ip_radius_labels(k);
    write_curve_row_segment(k);
    mark();
  } else if (ke && ends_with(name, '2')) {
    end_point(sx, d.curve_row_y);
    label_at("CL=", low + 2);
    w.cur_y = low + 2 + 2 * s;
    write_ip_radius_labels(k);
    write_curve_row_segment(k);
    segment_to(sx, mid_y);
    mark();
  } else if (ka && ends_with(name, '2')) {
    end_point(sx, mid_y);
    label_at("L2=", mid_y - s * sign);
    write_a2_label(k);
    write_curve_row_segment(k);
    mark();
  } else if (starts_with(name, "IP")) {
    find_ip_curve_elements(k);
    end_point(sx - 1.5, mid_y);
    label_on_line("L=");
    write_curve_row_segment(k);
    end_point(sx, mid_y + r.profile_setting_c);
    write_ip_angle_labels(k);
    write_curve_row_segment(k);
    segment_to(sx + 1.5, mid_y);
    mark();
  }
  if (c >= r.profile_end_chainage) {
    end_point(sx, d.curve_row_y);
    if (d.curve_row_y == mid_y) {
      label_on_line("L=");
      write_curve_row_segment(k);
    } else {
      label_at("CL=", low + 2);
      w.cur_y = low + 2 + 3 * s;
      write_ip_radius_labels(k);
      write_tl_sl_labels(k);
      write_curve_row_segment(k);
    }
  }
  w.annotation_text.clear();
}

// Rows of items 11 to 27.
void remaining_row(Kalvori& k, double row, double item) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  const RouteTables& r = k.route;
  const int code = static_cast<int>(item);
  auto number = [&](double v) {
    const long n = fit_row_text(k, row);
    return format_decimals_right(v, r.profile_item_decimals.at(item), n);
  };
  const bool known = d.planned_height_known == 1;
  static const double kLineTypes[5] = {2, 4, 5, 7, 1};
  if (code == 11) {
    if (known && d.value_text_shift == 0) w.annotation_text = number(d.station_planned_height);
    if (d.value_text_shift == 1) d.skip_value_text = 1;
  } else if (code == 12) {
    if (known && d.planned_minus_ground <= 0) w.annotation_text = number(std::fabs(d.planned_minus_ground));
  } else if (code == 13) {
    if (known && d.planned_minus_ground > 0) w.annotation_text = number(std::fabs(d.planned_minus_ground));
  } else if (code == 15) {
    if (known) w.annotation_text = number(d.planned_minus_ground);
  } else if (code >= 16 && code <= 20) {
    d.profile_line_type = kLineTypes[code - 16];
    interpolate_line_height_text(k);
  } else if (code >= 21 && code <= 25) {
    d.profile_line_type = kLineTypes[code - 21];
    // The row's circles stand on its lower edge (0.7 above the boundary without gaps).
    const double base = r.profile_dl_sheet_pos - d.profile_row_offset;
    w.work_o = base + (r.profile_item_spacing == 0 ? kTick : r.profile_item_spacing);
    write_line_grade_circles(k);
  }
}

void station_rows(Kalvori& k) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  const RouteTables& r = k.route;
  const double dl = r.profile_dl_sheet_pos;
  const double s = r.profile_item_spacing;
  const double last = r.profile_last_row;
  const double station_x = w.cur_x;
  for (d.profile_row_index = 0; d.profile_row_index <= last; d.profile_row_index += 1) {
    const double row = d.profile_row_index;
    const double offset = d.profile_row_offset;
    w.cur_x = station_x;
    if (row < last) {
      w.cur_y = s != 0 ? dl - offset : dl - offset - kTick;
      w.work_o = s != 0 ? dl - offset + s : dl - offset + kTick;
      write_vertical_line(k);
    } else if (s == 0) {
      w.cur_y = dl - offset;
      w.work_o = dl - offset + kTick;
      write_vertical_line(k);
    }
    const double item = r.profile_row_items.at(row);
    w.annotation_text.clear();
    if (item == 2) single_distance_row(k, row);
    else if (item >= 1 && item <= 9) value_row(k, row, item);
    else if (item == 10) curve_row(k, row);
    else if (item >= 11) remaining_row(k, row, item);
    w.cur_x = station_x;
    if (d.skip_value_text != 1 && !w.annotation_text.empty()) write_row_value_text(k);
    d.profile_row_offset += r.profile_row_heights.at(row + 1) + s;
    d.skip_value_text = 0;
  }
}

void station_loop(Kalvori& k, bool grade_line) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  const PointTable& p = k.points;
  const RouteTables& r = k.route;
  const double dl = r.profile_dl_sheet_pos;
  const double count = p.point_count;
  for (w.point_index = 1; w.point_index <= count; w.point_index += 1) {
    const double c = p.point_y.at(w.point_index);
    const Sjis mark = mark_of(k, w.point_index);
    if (c < r.profile_start_chainage || c > r.profile_end_chainage || (mark != "5" && mark != "7")) continue;
    w.cur_y = profile_y(k, p.point_x.at(w.point_index));
    w.cur_x = profile_x(k, c);
    w.work_o = dl;
    write_vertical_line(k);
    if (r.profile_item_spacing == 0) {
      w.cur_y = dl - r.profile_dl_line_spacing;
      w.work_o = dl - r.profile_dl_line_spacing - kTick;
      write_vertical_line(k);
    }
    d.profile_row_offset = r.profile_dl_line_spacing + r.profile_row_heights.at(0) + r.profile_item_spacing;
    d.value_text_shift = 0;
    d.skip_value_text = 0;
    if (d.same_chainage_found == 1) {
      d.value_text_shift = 1;
      d.same_chainage_found = 0;
    }
    station_values(k, grade_line);
    station_rows(k);
  }
}

void height_scale(Kalvori& k, double x1) {
  const RouteTables& r = k.route;
  RouteTables& rw = k.route;
  const Work& w = k.work;
  const double dl = r.profile_dl_sheet_pos;
  rw.profile_round_step = profile_scale_step(w.drawing_scale * w.view_axis_ratio);
  const double step = r.profile_round_step;
  const double decimals = r.profile_item_decimals.at(4);
  double h = r.profile_datum_level;
  double top = dl;
  // A scale top far beyond the datum ends the scale after 10000 m.
  for (int n = 0; n < 10000; ++n) {
    h += 1;
    const double v = profile_y(k, h);
    if (height_scale_label_tick(k, h, step)) {
      frame_line(k, x1, v, x1 - 15, v);
      frame_text(k, x1 - 15, v, f32(2.8f), kTick, 0, sjis_trim(format_decimals_right(h, decimals, 10)));
      top = v;
    } else if (step == f32(0.2f)) {
      frame_line(k, x1, v, x1 - 5, v);
      top = v;
    }
    if (h >= r.profile_scale_top) {
      // With no tick drawn the axis runs up to the scale's top.
      if (top == dl) top = v;
      break;
    }
  }
  frame_line(k, x1, dl, x1, top);
}

void scale_sign(Kalvori& k, double x0) {
  const Work& w = k.work;
  const double dl = k.route.profile_dl_sheet_pos;
  auto scale_text = [](double denominator) {
    return "1:" + sjis_trim(number_to_string(std::floor(denominator + 0.5)));
  };
  frame_line(k, x0 - 5, dl + 10, x0 + 10, dl + 10);
  frame_text(k, x0 - 2, dl + 6.5, 2.5, kTick, 0, scale_text(w.drawing_scale));
  frame_line(k, x0 + 10, dl + 30, x0 + 10, dl + 10);
  frame_text(k, x0 + 13, dl + 13, 2.5, kTick, 90, scale_text(w.drawing_scale * w.view_axis_ratio));
  frame_line(k, x0 + 10, dl + 30, x0 - 5, dl + 10);
}

void station_flags(Kalvori& k) {
  const PointTable& p = k.points;
  double last_x = 9999999, last_top = 9999999, last_length = 0;
  for (double i = p.point_count; i >= 1; i -= 1) {
    if (mark_of(k, i) != "2") continue;
    const double u = profile_x(k, p.point_y.at(i));
    const double v = profile_y(k, p.point_x.at(i)) + 50;
    double top = v + 50;
    if (last_x - u < last_length) top = last_top + 5;
    frame_line(k, u, v, u, top);
    const Sjis text = station_flag_text(k, p.point_y.at(i), p.point_codes.at(i), 8, 100);
    const double length = static_cast<double>(text.size()) * 2.5 * kTick * k.dxf.text_width_mode_factor + 5;
    frame_line(k, u + cos_degrees(20) * length, top + sin_degrees(20) * length, u, top);
    frame_text(k, u, top, 2.5, kTick, 20, text);
    last_x = u;
    last_top = top;
    last_length = length;
  }
}

}  // namespace

void write_profile_frame(Kalvori& k) {
  const RouteTables& r = k.route;
  const double dl = r.profile_dl_sheet_pos;
  const double x0 = profile_x(k, r.profile_start_chainage) - r.profile_start_margin - 30;
  const double xe = profile_x(k, r.profile_end_chainage) + r.profile_end_margin;
  const double x1 = x0 + 30 - r.profile_item_spacing;
  const double x2 = x1 + r.profile_item_spacing;
  frame_line(k, x0, dl, xe, dl);
  frame_text(
      k, x0, dl, f32(2.8f), kTick, 0,
      "DL=" + sjis_trim(format_decimals_right(r.profile_datum_level, r.profile_item_decimals.at(4), 10)));
  double y = dl - r.profile_dl_line_spacing;
  for (double row = 0; row <= r.profile_last_row; row += 1) {
    const double height = r.profile_row_heights.at(row);
    frame_line(k, x0, y, x1, y);
    frame_line(k, x2, y, xe, y);
    const double y2 = y - height;
    frame_line(k, x0, y2, x1, y2);
    frame_line(k, x2, y2, xe, y2);
    for (double x : {x0, x1, x2, xe}) frame_line(k, x, y2, x, y);
    const Sjis& name = r.profile_item_names.at(r.profile_row_items.at(row));
    frame_text(k, x0 + 2, y2 + height / 2 - 2.5, 5,
               divide(5, character_count(name)) * k.dxf.text_width_mode_factor, 0, name);
    y = y2 - r.profile_item_spacing;
  }
  height_scale(k, x1);
  scale_sign(k, x0);
  station_flags(k);
}

namespace {

// What keeps the profile from being drawn, named with its value; nothing when it can be.
Sjis profile_drawing_fault(const Kalvori& k) {
  const RouteTables& r = k.route;
  const Work& w = k.work;
  auto named = [](const Sjis& name, double v) {
    return " 縦断設定 " + name + " " + sjis_trim(number_to_string(v));
  };
  for (double row = 0; row <= r.profile_last_row; row += 1) {
    const double item = r.profile_row_items.at(row);
    if (item < 0 || item > kHighestItem || r.profile_item_names.at(item).empty())
      return named(profile_value_name({'5', static_cast<int>(row) + 1}), item);
  }
  if (!(r.profile_text_size > 0)) return named(profile_value_name({'2', 8}), r.profile_text_size);
  if (!(r.profile_text_width > 0)) return named(profile_value_name({'2', 9}), r.profile_text_width * 100);
  if (w.drawing_scale == 0) return named("縮尺", w.drawing_scale);
  if (w.view_axis_ratio == 0) return named(profile_value_name({'1', 12}), w.view_axis_ratio);
  return {};
}

}  // namespace

void write_dxf_route(Kalvori& k) {
  // Rows whose item has no name, a text of no size or width or a sheet of no scale cannot
  // be drawn; the drawing is left out whole rather than broken off half-way, and what
  // keeps it from being drawn is named.
  const Sjis why = profile_drawing_fault(k);
  if (!why.empty()) {
    k.pf.print(nl, " データミス", nl, why, nl);
    return;
  }
  ask_text_mode(k);
  long grade_end = -1;
  set_up(k, grade_end);
  station_loop(k, grade_end >= 1);
  write_profile_frame(k);
}

}  // namespace kal
