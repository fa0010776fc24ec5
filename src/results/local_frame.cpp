// The local set-out frame at registration: the point in hand in local coordinates, and
// the "+" command's move of a point onto the frame's axis.
#include <cmath>

#include "frame/numeric.h"
#include "results/results.h"

namespace kal {

namespace {

double sgn(long double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Keeps the divisions defined at the origin (a single-precision constant).
constexpr long double kNoZero = static_cast<long double>(1e-20f);

}  // namespace

void convert_to_local(Kalvori& k) {
  Work& w = k.work;
  long double dx = static_cast<long double>(w.cur_x) - w.local_origin_x;
  long double dy = static_cast<long double>(w.cur_y) - w.local_origin_y;
  long double r = std::sqrt(dx * dx + dy * dy);
  w.local_radius = static_cast<double>(r);
  long double a = static_cast<long double>(acos_degrees(static_cast<double>(dx / (r + kNoZero)))) *
                      sgn(dy + w.tiny_value) -
                  w.local_rotation;
  w.local_angle = static_cast<double>(a);
  w.cur_x = static_cast<double>(cos_degrees(w.local_angle) * r);
  w.cur_y = static_cast<double>(sin_degrees(w.local_angle) * r);
  double R = w.local_curve_radius;
  if (R != 0) {
    long double cx = w.cur_x, cy = w.cur_y;
    long double r2 = std::sqrt(cx * cx + cy * cy) + kNoZero;
    w.local_radius = static_cast<double>(r2);
    w.local_angle = static_cast<double>(acos_degrees(static_cast<double>(cx / r2)) * sgn(cy));
    w.cur_x = static_cast<double>(static_cast<long double>(w.pi) * R * w.local_angle / 180);
    w.cur_y = static_cast<double>(R - r2 * sgn(R));
  }
  w.local_offset_y = w.cur_y;
  w.cur_x = w.cur_x + w.local_chainage_offset;
}

void offset_point(Kalvori& k) {
  Work& w = k.work;
  if (w.local_mode == 1 && k.settings.ZE != 4) return;
  double R = w.local_curve_radius;
  if (R != 0) {
    double a = w.local_rotation + w.local_angle;
    w.cur_x = cos_degrees(a) * std::fabs(R) + w.local_origin_x;
    w.cur_y = sin_degrees(a) * std::fabs(R) + w.local_origin_y;
    w.registration_offset = std::fabs(R);
  } else {
    double a = w.local_rotation + 270;
    w.cur_x = cos_degrees(a) * w.local_offset_y + w.register_x;
    w.cur_y = sin_degrees(a) * w.local_offset_y + w.register_y;
    w.registration_offset = w.local_offset_y;
  }
}

}  // namespace kal
