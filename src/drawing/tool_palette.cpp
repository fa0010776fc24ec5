#include "drawing/tool_palette.h"

#include <cmath>

#include "drawing/point_plot.h"
#include "drawing/view_graphics.h"

namespace kal {

namespace {

// The labels of the line-type rows 0..8, by old_windows_flag.
const char* const kTypeLabels[2][9] = {
    {"0-----", "1･ ･ ･", "2- - - ", "3－ － ", "4― ―", "5―･―", "6--･--", "7―･･－", "8--‥--"},
    {"0―――", "1･ ･ ･", "2-----", "3－－－", "4― ―", "5―･―･", "6－-－-", "7―･･―", "8－--－"}};

}  // namespace

void draw_tool_palette(Kalvori& k) {
  Work& w = k.work;
  const PointTable& p = k.points;
  if (k.settings.ZEF == 1 && w.readout_mode >= 1 && w.palette_mode >= 1) {
    const bool white = k.settings.RG == 15;
    w.tool_frame_colour = white ? 5 : 9;
    w.palette_fill_colour = white ? 11 : 15;
    const int frame = static_cast<int>(w.tool_frame_colour), fill = static_cast<int>(w.palette_fill_colour);
    view_font_size(k, w.view_font_size);
    view_box(k, 0, 20, 120, 50, static_cast<int>(k.settings.RG), true);
    const double shown = w.palette_mode == 2 ? p.point_count : w.last_point;
    const Sjis name = shown >= 0 && shown <= p.point_capacity ? p.point_names.at(shown) : Sjis();
    view_text_at(k, 0, 24, 2, " " + name, -1);
    view_box(k, 0, 50, 80, 890, fill, true);
    const double c = w.current_line_type;
    view_box(k, 0, 40 * c + 50, 80, 40 * c + 90, frame, true);
    if (w.erase_line_mode == 1) view_box(k, 0, 530, 80, 570, frame, false);
    const auto& labels = kTypeLabels[w.old_windows_flag == 1 ? 1 : 0];
    for (int t = 0; t <= 8; ++t) view_text_at(k, 2, 40 * t + 60, 0, labels[t]);
    view_text_at(k, 2, 420, 0, "9 null");
    view_text_at(k, 2, 460, 0, "３点円");
    view_text_at(k, 10, 500, 0, "back");
    view_text_at(k, 2, 540, 0, "線潰し");
    // The layer rows, two layers a row; the row of the current layer is marked. The
    // layer last answered at a layer prompt (layer_input) is not the palette's to change.
    const double current_row = std::floor(w.current_layer / 2);
    if (w.current_layer == 0) w.current_layer = 1;
    view_box(k, 0, 40 * current_row + 570, 80, 40 * current_row + 610, frame, true);
    for (int layer = 0; layer <= 14; layer += 2) {
      const int row = layer / 2;
      view_point(k, 10, 580 + 40 * row, -1);
      view_text(k, row, layer == 10 ? Sjis("ｺﾝﾀ ") : Sjis("    "), 1);
      if (k.lines.layer_flags.at(layer) == -1) view_text(k, 0, "×");
    }
    if (w.palette_mode == 2) {
      view_box(k, 80, 50, 120, 450, fill, true);
      view_box(k, 80, 40 * w.point_mark + 50, 120, 40 * w.point_mark + 90, frame, true);
      for (int m = 1; m <= 9; ++m)
        view_text_at(k, 90, 40 * m + 60, 0, mark_glyph(Sjis(1, static_cast<char>('0' + m))));
    }
  }
  view_font_size(k, w.view_font_size + w.view_font_offset);
}

}  // namespace kal
