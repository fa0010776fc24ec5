// The curve row of the profile table: the elements of a key point's curve read from the
// route table, the stepped line piece by piece, and its labels (section lengths, IP
// number, intersection angle, radius, tangent and secant lengths, clothoid parameters).
#include <cmath>

#include "dxf/dxf.h"
#include "dxf/dxf_profile.h"
#include "frame/numeric.h"
#include "platform/number_text.h"

namespace kal {

namespace {

double curve_decimals(const Kalvori& k) { return k.route.profile_item_decimals.at(10); }

Sjis curve_number(const Kalvori& k, double v) { return sjis_trim(format_decimals(v, curve_decimals(k))); }

// The length of a label text on the sheet in the current text size and width.
double label_length(const Kalvori& k, const Sjis& text) {
  const RouteTables& r = k.route;
  return static_cast<double>(text.size()) * r.profile_text_size * r.profile_text_width *
         k.dxf.text_width_mode_factor;
}

}  // namespace

void find_ip_curve_elements(Kalvori& k) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  const RouteTables& r = k.route;
  const double half_row = r.profile_row_heights.at(d.profile_row_index) / 2.0 - 1;
  Sjis name = k.points.point_names.at(w.point_index);
  w.curve_radius = 0;
  w.clothoid_a1 = 0;
  w.clothoid_a2 = 0;
  // The IP number: the number at the first digit of the key point's name. A name without
  // a digit names no IP.
  while (!name.empty() && !(name[0] >= '0' && name[0] <= '9')) name.erase(0, 1);
  d.ip_number_text = name.empty() ? Sjis() : sjis_trim(number_to_string(string_to_number(name)));
  const Sjis wanted = "IP." + d.ip_number_text;
  for (long s = 6; s <= 999 && !name.empty(); ++s) {
    const Sjis& label = r.route_labels.at(static_cast<double>(s));
    if (mid(label, 12, 8).find(wanted) == Sjis::npos) continue;
    // The angle stands in the label with four decimals of packed DDD.MMSS; read as a short
    // number it would come in single precision (45.3000 as 45.2999992, 45-30-40), so it
    // is taken back to its four decimals.
    w.intersection_angle = round_4_decimals(string_to_number(sjis_trim(mid(label, 26, 10))));
    w.curve_radius = r.route_data.at(static_cast<double>(s + 1));
    w.clothoid_a1 = r.route_data.at(static_cast<double>(s + 2));
    w.clothoid_a2 = r.route_data.at(static_cast<double>(s + 3));
    k.route.profile_setting_c = half_row * sign_of(w.intersection_angle);
    const double a = dms_to_degrees(w.intersection_angle);
    w.tangent_length = tan_degrees(a / 2) * w.curve_radius;
    w.secant_length = (divide(1, cos_degrees(a / 2)) - 1) * w.curve_radius;
    w.angle_deg = dms_to_degrees(std::fabs(w.intersection_angle)) + f32(0.00005f);
    angle_to_dms_text(k);
    return;
  }
  // An IP missing from the route table: no curve, and none of the last IP's elements.
  w.intersection_angle = 0;
  k.route.profile_setting_c = half_row;
  w.tangent_length = 0;
  w.secant_length = 0;
  w.angle_deg = f32(0.00005f);
  angle_to_dms_text(k);
}

void write_curve_row_segment(Kalvori& k) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  w.sheet_u2 = d.curve_row_x;
  w.sheet_v2 = d.curve_row_y;
  w.contour_level = d.curve_row_next_x;
  w.work_o = d.curve_row_next_y;
  write_plan_line(k);
  d.curve_row_x = w.contour_level;
  d.curve_row_y = w.work_o;
}

void write_length_label(Kalvori& k) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  const RouteTables& r = k.route;
  d.profile_text_h = r.profile_text_size;
  d.profile_text_w = r.profile_text_width * d.text_width_mode_factor;
  d.profile_text_turn = 0;
  const double unit = std::pow(10.0, curve_decimals(k));
  auto rounded = [&](double v) { return std::floor(unit * v + 0.5) / unit; };
  w.annotation_text = w.value_label + curve_number(k, rounded(k.points.point_y.at(w.point_index)) -
                                                          rounded(d.curve_row_chainage));
  w.cur_x = (d.curve_row_x + d.curve_row_next_x) / 2 -
            static_cast<double>(w.annotation_text.size()) * d.profile_text_h * d.profile_text_w / 2;
  d.curve_label_x = w.cur_x;
  write_value_text(k);
  w.annotation_text.clear();
}

void write_length_label_on_line(Kalvori& k) {
  k.work.cur_y = k.route.profile_setting_b;
  write_length_label(k);
}

void write_a1_label(Kalvori& k) {
  Work& w = k.work;
  w.cur_y -= k.route.profile_text_size;
  w.annotation_text = "A1=" + curve_number(k, w.clothoid_a1);
  write_value_text(k);
}

void write_a2_label(Kalvori& k) {
  Work& w = k.work;
  w.cur_y -= k.route.profile_text_size;
  w.annotation_text = "A2=" + curve_number(k, w.clothoid_a2);
  write_value_text(k);
}

void write_ip_radius_labels(Kalvori& k) {
  Work& w = k.work;
  w.annotation_text = "IP." + k.dxf.ip_number_text;
  write_value_text(k);
  w.cur_y -= k.route.profile_text_size;
  w.annotation_text = "IA=" + sjis_trim(w.angle_text);
  write_value_text(k);
  w.cur_x += label_length(k, w.annotation_text) + 4;
  w.annotation_text = "R=" + curve_number(k, w.curve_radius);
  write_value_text(k);
}

void write_tl_sl_labels(Kalvori& k) {
  Work& w = k.work;
  w.cur_y -= k.route.profile_text_size;
  w.cur_x = k.dxf.curve_label_x;
  w.annotation_text = "TL=" + curve_number(k, std::fabs(w.tangent_length));
  write_value_text(k);
  w.cur_x += label_length(k, w.annotation_text) + 4;
  w.annotation_text = "SL=" + curve_number(k, w.secant_length);
  write_value_text(k);
}

void write_ip_angle_labels(Kalvori& k) {
  Work& w = k.work;
  const DxfState& d = k.dxf;
  w.cur_y = k.route.profile_setting_b + k.route.profile_text_size * sign_of(-w.intersection_angle);
  w.annotation_text = "IP." + d.ip_number_text;
  w.cur_x = d.curve_row_next_x -
            static_cast<double>(w.annotation_text.size()) * d.profile_text_h * d.profile_text_w / 2;
  write_value_text(k);
  w.cur_y -= k.route.profile_text_size;
  w.annotation_text = "IA=" + sjis_trim(w.angle_text);
  write_value_text(k);
}

}  // namespace kal
