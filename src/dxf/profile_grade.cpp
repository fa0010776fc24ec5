// The planned grade line of the profile drawing: a table column at every vertical change
// point, the small diagram of each grade in the grade row with its grade and length, the
// grade line with its vertical curves, and per curve a dimension line with its length and
// radius and the ordinates at its auxiliary points.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "dxf/dxf.h"
#include "dxf/dxf_profile.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "route/vertical_alignment.h"

namespace kal {

namespace {

// The texts of the grade line are 3 mm high at the width factor 0.7, whatever the mode.
constexpr double kTextHeight = 3;
const double kTextWidth = f32(0.7f);

struct ChangePoint {
  double td, z, vcl;
};

ChangePoint change_point(const Kalvori& k, long i) {
  const Table<double>& v = k.route.vertical_alignment;
  return {v[3 * i], v[3 * i + 1], v[3 * i + 2]};
}

double planned_height(Kalvori& k, double chainage) {
  k.work.chainage_td = chainage;
  planned_height_at_chainage(k);
  return k.work.cur_z;
}

// Whether the item table has a grade row (item 14), where the grade diagrams stand.
bool has_grade_row(const Kalvori& k) {
  const RouteTables& r = k.route;
  for (double row = 0; row <= r.profile_last_row; row += 1)
    if (r.profile_row_items.at(row) == 14) return true;
  return false;
}

// The walk along a vertical curve goes by whole metres. A curve that would take more chords
// than kMostCurveChords, and a chainage so far out that a metre does not move it, take a
// coarser step instead: the smallest of 1, 2 or 5 times a power of ten that does.
constexpr double kMostCurveChords = 2000;
// The ordinates of one curve that a coarser walk visits on its way lie no further from the
// BVC than this many metres or intervals; those past it are left out, and said to be.
constexpr double kMostCurveOrdinates = 10000;
constexpr double kMostCurveSearch = 100 * kMostCurveOrdinates;
// The last bits of a chainage worked out from a number of intervals.
constexpr double kChainageNoise = 1e-6;
// Two grades closer than this are one: heights to the millimetre over runs of kilometres
// change a grade by 1e-7 at the least, the rounding of the quotients by 1e-16.
constexpr double kSameGrade = 1e-9;
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

double curve_walk_step(double bvc, double evc, double vcl) {
  const double far = std::max(std::fabs(bvc), std::fabs(evc)) * std::numeric_limits<double>::epsilon();
  const double need = std::max(vcl / kMostCurveChords, far);
  if (!(need > 1)) return 1;
  const double decade = std::pow(10.0, std::floor(std::log10(need)));
  for (const double m : {1.0, 2.0, 5.0})
    if (m * decade >= need) return m * decade;
  return 10 * decade;
}

double centred_x(double middle, const Sjis& text) {
  return middle - static_cast<double>(text.size()) * kTextHeight * kTextWidth / 2;
}

// The column of the change point in hand at `chainage`, its row 11 showing `planned`.
void column_at(Kalvori& k, double chainage, double planned) {
  Work& w = k.work;
  double& column_height = k.dxf.grade_from_height;
  const double kept = column_height;
  w.cur_x = profile_x(k, chainage);
  w.chainage_td = chainage;
  column_height = planned;
  write_change_point_column(k);
  column_height = kept;
}

// The grade line on to (chainage, its planned height), which becomes the current point.
void grade_to(Kalvori& k, double chainage) {
  DxfState& d = k.dxf;
  d.grade_to_chainage = chainage;
  d.grade_to_height = planned_height(k, chainage);
  write_grade_segment(k);
  d.grade_from_chainage = d.grade_to_chainage;
  d.grade_from_height = d.grade_to_height;
}

void plan_line(Kalvori& k, double x1, double y1, double x2, double y2) {
  profile_line(k, write_plan_line, x1, y1, x2, y2);
}

void frame_line(Kalvori& k, double x1, double y1, double x2, double y2) {
  profile_line(k, write_frame_line, x1, y1, x2, y2);
}

void value_text(Kalvori& k, double x, double y, double turn, const Sjis& text) {
  profile_text(k, write_value_text, x, y, kTextHeight, kTextWidth, turn, text);
}

// The diagram of the grade into change point i in the grade row, from the pen (x, m):
// a rise from the bottom to the top of the row (or a fall), with its grade and length.
void grade_diagram(Kalvori& k, const ChangePoint& before, const ChangePoint& at, double& pen_x) {
  const DxfState& d = k.dxf;
  const double r = d.circle_row_half_height - kTextWidth;
  const double m = d.circle_row_base + d.circle_row_half_height;
  const double length = at.td - before.td;
  const double rise = at.z - before.z;
  const double s = sign_of(rise);
  const double t = divide(length, k.work.drawing_scale) * 1000 * f32(0.1f);
  const double xi = profile_x(k, at.td);
  const double xa = pen_x + t, ya = m - s * r;
  const double xb = xi - r - t, yb = m + s * r;
  plan_line(k, pen_x, m, xa, m);
  plan_line(k, xa, m, xa, ya);
  plan_line(k, xa, ya, xb, yb);
  const double dx = xb - xa, dy = yb - ya;
  const double span = std::sqrt(dy * dy + dx * dx);
  double turn = span == 0 ? 0 : acos_degrees(dx / span + f32(1e-10f)) * sign_of(dy);
  const double decimals14 = k.route.profile_item_decimals.at(14);
  const Sjis grade =
      rise == 0 ? Sjis("Level")
                : "i=" + sjis_trim(format_decimals_right(divide(rise, length) * 100, decimals14, 10)) + "%";
  const double x = centred_x((xa + xb) / 2, grade);
  double y = dy / (dx + f32(1e-10f)) * (x - xa) + ya;
  if (dx < 10) {
    y = ya;
    turn = 0;
  }
  value_text(k, x, y, turn, grade);
  value_text(k, x, y - 3, turn,
             "L=" + sjis_trim(format_decimals_right(length, k.route.profile_item_decimals.at(3), 8)) + "m");
  plan_line(k, xb, yb, xb, m);
  plan_line(k, xb, m, xi - r, m);
  pen_x = xi + r;
}

// The ordinate of the curve at change point `at` for chainage p with planned height fh:
// the planned height less the grade line through the change point, upright 5 mm above
// the dimension line.
void ordinate_label(Kalvori& k, const ChangePoint& at, double g1, double g2, double dimension_y, double x,
                    double p, double fh) {
  const double y = fh - (at.z + (p - at.td) * (p <= at.td ? g1 : g2));
  Sjis sign = "y=-";
  if (y > 0) sign = "y=+";
  if (std::floor(y * 1000 + 0.5) / 1000 == 0) sign = "y=±";
  value_text(k, x, dimension_y + 5, 90,
             sign + sjis_trim(format_decimals_right(std::fabs(y), k.route.profile_item_decimals.at(14), 8)));
}

void vertical_curve(Kalvori& k, const ChangePoint& at) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  const RouteTables& r = k.route;
  const double bvc = at.td - at.vcl / 2, evc = bvc + at.vcl;
  planned_height(k, bvc);
  const double g1 = w.work_t, g2 = w.work_r;
  double dim = std::min(profile_y(k, planned_height(k, bvc)), profile_y(k, planned_height(k, evc))) -
               r.profile_leader_length;
  if (dim < r.profile_dl_sheet_pos + 5) dim = r.profile_dl_sheet_pos + 7;
  const double ub = profile_x(k, bvc);
  const double ue = ub + divide(at.vcl, w.drawing_scale) * 1000;
  const double stroke = f32(0.6f);
  frame_line(k, ub, dim, ue, dim);
  frame_line(k, ub, dim, ub + 3, dim + stroke);
  frame_line(k, ue - 3, dim + stroke, ue, dim);
  const Sjis vcl_text = "VCL=" + format_decimals(at.vcl, r.profile_item_decimals.at(3));
  const double middle = (ub + ue) / 2;
  value_text(k, centred_x(middle, vcl_text), dim - 3, 0, vcl_text);
  // Between equal grades (to the rounding of their quotients) the curve bends nowhere and
  // has no radius: none is written.
  if (std::fabs(g2 - g1) > kSameGrade) {
    const double radius = std::floor(std::fabs(divide(at.vcl, g2 - g1 + f32(1e-12f))) + 0.5);
    value_text(k, w.cur_x, dim - 6, 0, "VCR=" + number_to_string(radius));
  }
  const double held = r.profile_aux_interval != 0 ? r.profile_aux_interval : at.vcl / 2;
  k.route.profile_setting_g = held;
  // The interval as it was typed: a short answer is held in single precision (0.2 as
  // 0.200000003), which would put every multiple of it just short of a whole number of
  // intervals.
  const double a = typed_decimal(held);
  const double span = std::fabs(a);
  // The ordinates are sought no further than `reach` metres from the BVC, and when that
  // falls short of the EVC, those past `sought_to` are left out (below).
  double reach = std::numeric_limits<double>::infinity(), sought_to = reach;
  // An auxiliary point lies a whole number of intervals from the BVC (to the rounding of
  // heights); a walk point stands for it when it lies no more than half a metre past it
  // (before it, for a negative interval; half a metre to the last bits of the quotient), so
  // an interval longer than a metre marks no walk point a metre or more from its own.
  auto auxiliary = [&](double here) {
    // A curve too short to halve has no interval, nor has an endless one: their one
    // auxiliary point is the BVC.
    if (std::isinf(a)) return here == bvc;
    const double q = a == 0 ? 0 : divide(here - bvc, a);
    // A quotient a hair below a whole number (the last bits of the division: the point a
    // micrometre or less before) is that whole number.
    double whole = std::floor(q);
    const double noise = std::max(kChainageNoise, std::fabs(here - bvc) * 4 * kEpsilon);
    if ((whole + 1 - q) * span <= noise) whole += 1;
    const double past = q - whole;
    return round_height(k, std::max(past, 0.0)) == 0 && (past <= 0 || past * span <= 0.5 + 1e-9) &&
           here - bvc <= reach;
  };
  auto walk_point = [&](double here) {
    grade_to(k, here);
    const double fh = d.grade_from_height;
    d.vc_point_kind = 2;
    if (here == at.td) d.vc_point_kind = r.profile_dl_sheet_pos - dim;
    if (here == bvc || here == evc) d.vc_point_kind = -2;
    if (auxiliary(here)) {
      const double x = profile_x(k, here);
      frame_line(k, x, profile_y(k, fh), x, dim + d.vc_point_kind);
      ordinate_label(k, at, g1, g2, dim, x, here, fh);
    }
    if (d.vc_point_kind != 2) column_at(k, here, fh);
  };
  // The number of chords is known before the walk starts, and every step moves the chainage.
  const double step = curve_walk_step(bvc, evc, at.vcl);
  const double last_step = std::floor(at.vcl / step);
  // A walk by metres reaches TD and EVC when they lie a whole number of metres from the
  // BVC, and every auxiliary point that does; a coarser step that passes them by visits
  // them on its way.
  const bool coarse = step > 1;
  const bool td_due = coarse && std::floor(at.vcl / 2) == at.vcl / 2;
  const bool evc_due = coarse && std::floor(at.vcl) == at.vcl;
  std::vector<double> on_the_way;
  if (td_due) on_the_way.push_back(at.td);
  if (evc_due) on_the_way.push_back(evc);
  if (coarse) {
    // The whole metres a walk by metres would mark, sought among every metre of the curve
    // or, for an interval of 2 m or more, beside each interval's end, whichever are fewer;
    // at most kMostCurveOrdinates of them past the BVC, and no more than kMostCurveSearch
    // metres or intervals sought, so the work goes with the ordinates drawn.
    double found = 0;
    auto visit = [&](double metres) {
      if (metres < 1 || metres > at.vcl || !auxiliary(bvc + metres)) return;
      ++found;
      if (std::fmod(metres, step) == 0) return;
      if ((td_due && metres == at.vcl / 2) || (evc_due && metres == at.vcl)) return;
      on_the_way.push_back(bvc + metres);
    };
    if (span < 2) {
      const double metres = std::floor(at.vcl);
      double m = 1;
      for (; m <= metres && found < kMostCurveOrdinates && m <= kMostCurveSearch; m += 1) visit(m);
      if (m <= metres) reach = sought_to = m - 1;
    } else {
      const double intervals = std::floor(at.vcl / span);
      double j = 1;
      for (; j <= intervals && found < kMostCurveOrdinates && j <= kMostCurveSearch; j += 1) {
        const double metres = std::floor(j * span);
        visit(metres);
        visit(metres + 1);
      }
      if (j <= intervals) {
        sought_to = (j - 1) * span;
        reach = sought_to + 0.5;
      }
    }
  }
  std::sort(on_the_way.begin(), on_the_way.end());
  on_the_way.erase(std::unique(on_the_way.begin(), on_the_way.end()), on_the_way.end());
  std::size_t next = 0;
  double walked_to = bvc;
  for (double i = 0; i <= last_step && bvc + i * step <= evc; i += 1) {
    const double here = bvc + i * step;
    for (; next < on_the_way.size() && on_the_way[next] <= here; ++next)
      if (on_the_way[next] < here) walk_point(on_the_way[next]);
    walk_point(here);
    walked_to = here;
  }
  for (; next < on_the_way.size(); ++next)
    if (on_the_way[next] > walked_to) walk_point(on_the_way[next]);
  if (sought_to < at.vcl) {
    const double decimals = r.profile_item_decimals.at(3);
    auto chainage = [&](double c) { return sjis_trim(format_decimals(c, decimals)); };
    k.pf.print(nl,
               " 縦断曲線 TD=" + chainage(at.td) + " の縦距は多すぎるので、追加距離 " +
                   chainage(bvc + sought_to) + " より先 (EVC " + chainage(evc) + " まで) は書きませんでした",
               nl);
  }
  const PointTable& p = k.points;
  for (double i = 1; i <= p.point_count; i += 1) {
    const double c = p.point_y.at(i);
    const Sjis mark = mid(p.point_codes.at(i), 2, 1);
    if (!(c > bvc && c < evc) || (mark != "5" && mark != "7")) continue;
    ordinate_label(k, at, g1, g2, dim, profile_x(k, c), c, planned_height(k, c));
  }
}

}  // namespace

void write_profile_grade_line(Kalvori& k, long last) {
  DxfState& d = k.dxf;
  const bool diagrams = has_grade_row(k);
  const ChangePoint first = change_point(k, 0);
  d.grade_from_chainage = first.td;
  d.grade_from_height = first.z;
  d.vc_point_kind = 0;
  d.change_point_height = first.z;
  column_at(k, first.td, first.z);
  double pen_x = profile_x(k, first.td) + d.circle_row_half_height - f32(0.7f);
  for (long i = 1; i <= last; ++i) {
    const ChangePoint before = change_point(k, i - 1);
    const ChangePoint at = change_point(k, i);
    d.vc_point_kind = 0;
    d.change_point_height = at.z;
    column_at(k, at.td, planned_height(k, at.td));
    if (diagrams) grade_diagram(k, before, at, pen_x);
    if (i == last) {
      grade_to(k, at.td);
      break;
    }
    grade_to(k, at.td - at.vcl / 2);
    if (at.vcl != 0) vertical_curve(k, at);
  }
  d.vc_point_kind = 0;
}

}  // namespace kal
