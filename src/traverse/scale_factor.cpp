// The grid scale factor of the plane rectangular coordinate system: from the zone's
// mean earth radius and the east coordinate a quarter of the view's width right of its
// left edge.
#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/numeric.h"
#include "traverse/traverse.h"

namespace kal {

double zone_mean_earth_radius(double zone) {
  if (zone != std::floor(zone) || zone < 1 || zone > 19) return 0;
  switch (static_cast<int>(zone)) {
    case 1:
    case 2:
    case 4:
      return 6368687.889;
    case 3:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      return 6370769.563;
    case 10:
      return 6373655.53;
    case 11:
    case 12:
    case 13:
      return 6376616.253;
    case 18:
      return 6361045.374;
    default:
      return 6364241.795;  // 14 to 17 and 19
  }
}

double grid_scale_factor_at(double y, double r) {
  // The scale at the origin meridian is the single-precision 0.9999 in both places.
  const double k0 = f32(0.9999f);
  double t = (y * y / 2) / (r * r) / (k0 * k0);
  double m = k0 * (1 + t);
  return std::floor(m * 1000000 + 0.5) / 1000000;
}

namespace {

// The plane coordinate system (0: no scale) and the scale factor (Enter: the one shown).
const Question kCoordinateZone{
    .label = "座標系＝", .topic = 366, .prompt = prompt_text, .enter = Question::Enter::Default};
const Question kScaleFactor{.label = "縮尺係数＝",
                            .topic = 306,
                            .prompt = prompt_text,
                            .low = 0,
                            .nonzero = true,
                            .enter = Question::Enter::Default,
                            .below_low = "縮尺係数は 0 より大きい数です",
                            .zero_refusal = "縮尺係数は 0 より大きい数です"};

}  // namespace

void compute_scale_factor(Kalvori& k) {
  Work& w = k.work;
  Settings& s = k.settings;
  for (;;) {
    // A word is no zone (not the zone 0, which leaves the factor at 1).
    const Answer zone = ask(k, kCoordinateZone, s.ZAKE);
    const double z = zone.is_value() ? zone.value : s.ZAKE;
    double r = zone_mean_earth_radius(z);
    // A number outside the table keeps the radius of the last zone; with none yet the
    // factor cannot be formed, so the zone is asked again, with the zone it had (Enter
    // keeps that one, never the number refused).
    if (z != 0 && r <= 0 && w.mean_earth_radius <= 0) {
      k.pf.print("座標系は 1-19 です", nl);
      continue;
    }
    s.ZAKE = z;
    if (r > 0) w.mean_earth_radius = r;
    break;
  }
  if (s.ZAKE != 0) {
    double y = w.view_origin_y + w.view_half_width * w.view_scale / 2;
    w.grid_scale_factor = grid_scale_factor_at(y, w.mean_earth_radius);
  } else {
    w.grid_scale_factor = 1;
  }
}

void offer_scale_factor(Kalvori& k) {
  Work& w = k.work;
  compute_scale_factor(k);
  // A factor of 0 or less would scale every later distance to nothing or reverse it.
  const Answer factor = ask(k, kScaleFactor, w.grid_scale_factor);
  if (factor.is_value()) w.grid_scale_factor = factor.value;
  k.pf.fprint(5, "縮尺係数＝", w.grid_scale_factor, nl);
}

}  // namespace kal
