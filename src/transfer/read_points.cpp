#include "transfer/read_points.h"

#include "drawing/point_plot.h"
#include "frame/frame.h"
#include "points/auto_names.h"
#include "points/point_table.h"

namespace kal {

void store_read_point(Kalvori& k, double x, double y, const Sjis& pending) {
  Work& w = k.work;
  PointTable& p = k.points;
  const double i = w.point_index;
  store_point(k, i, pending, x, y, 0);
  w.cur_x = x;
  w.cur_y = y;
  w.cur_name = pending;
  plot_current_point(k);
  play_sound(k, "ding.wav");
  raise_point_count(k, i);
}

void advance_read_point(Kalvori& k, Sjis& pending) {
  Work& w = k.work;
  w.point_index += 1;
  w.cur_name = pending;
  split_point_name(k);
  next_point_name(k);
  pending = w.cur_name;
}

}  // namespace kal
