// The waiting pass of a prompt: follows the pointer over the view, redraws on request,
// keeps the view and the navigator minimised with the main window and shows the
// position under the pointer in the view's caption.
#include "console/waiting_pass.h"

#include "console/view.h"
#include "frame/numeric.h"
#include "platform/number_text.h"

namespace kal {

namespace {

// The free number text padded with 9 blanks and cut to `width` characters.
Sjis caption_field(double v, int width = 12) {
  return left(number_to_string(v) + Sjis(9, ' '), width);
}

PassResult from_redraw(Kalvori& k) {
  Work& w = k.work;
  Backend& be = k.pf.be;
  if (w.redraw_request == 1) {
    redraw_view(k);
    return PassResult::Rearm;
  }
  if (be.is_minimized(Win::Main)) {
    be.minimize(Win::View);
    if (w.no_help_file != 1) be.minimize(Win::Nav);
  }
  Sjis caption = "X=" + caption_field(round_coordinate(k, w.mouse_x)) + "Y=" +
                 caption_field(round_coordinate(k, w.mouse_y));
  be.set_caption(Win::View, caption);
  return PassResult::Continue;
}

}  // namespace

PassResult waiting_pass(Kalvori& k) {
  Work& w = k.work;
  Backend& be = k.pf.be;
  double px = be.mouse_state(Win::View, 0);
  double py = be.mouse_state(Win::View, 1);
  w.mouse_y = px * w.view_scale + w.view_origin_y;
  w.mouse_x = w.view_origin_x + (w.view_height_px - py * w.mouse_y_factor) * w.view_scale *
                                    w.view_axis_ratio;
  if (w.answer_ready == 1) {
    be.set_mouse_pointer(Win::View, 0);
    return PassResult::EndPrompt;
  }
  return from_redraw(k);
}

PassResult waiting_pass_from_redraw(Kalvori& k) { return from_redraw(k); }

bool view_key(Kalvori& k, int code) {
  Work& w = k.work;
  switch (code) {
    case 9:
    case '\\': {
      w.view_font_offset = w.view_font_offset == 4 ? 0 : w.view_font_offset + 1;
      DrawOp font{DrawOp::FontSize};
      font.r = w.view_font_size + w.view_font_offset;
      k.pf.draw(Win::View, font);
      w.redraw_request = 1;
      return true;
    }
    case 18:
      w.view_origin_x = w.found_x - w.view_half_height * w.view_scale * w.view_axis_ratio;
      w.view_origin_y = w.found_y - w.view_half_width * w.view_scale;
      return true;
    case 28: w.view_origin_y += w.view_half_width * w.view_scale / 2; return true;
    case 29: w.view_origin_y -= w.view_half_width * w.view_scale / 2; return true;
    case 30: w.view_origin_x += w.view_half_height * w.view_scale * w.view_axis_ratio / 2; return true;
    case 31: w.view_origin_x -= w.view_half_height * w.view_scale * w.view_axis_ratio / 2; return true;
    case 11:
    case ':':
      w.view_scale = w.view_scale / 0.5;
      zoom_view_in(k);
      return true;
    case 19:
    case '[': zoom_view_in(k); return true;
    case 20:
    case ']': zoom_view_out(k); return true;
    case 21:
    case ';': fit_view_to_all_points(k); return true;
    default:
      return false;
  }
}

}  // namespace kal
