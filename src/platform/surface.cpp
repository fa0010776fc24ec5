#include "platform/surface.h"

namespace kal {

namespace {
constexpr std::uint32_t rgb(int r, int g, int b) {
  return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
         static_cast<std::uint32_t>(b);
}
}  // namespace

double fixed_text_width(double em, const Sjis& text) {
  double width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool wide = is_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
    width += wide ? em : em / 2;
    if (wide) ++i;
  }
  return width;
}

std::uint32_t drawing_colour_rgb(int code) {
  static const std::uint32_t table[16] = {
      rgb(0, 0, 0),     rgb(128, 128, 128), rgb(0, 0, 128),     rgb(0, 0, 255),
      rgb(128, 0, 0),   rgb(255, 0, 0),     rgb(128, 0, 128),   rgb(255, 0, 255),
      rgb(0, 128, 0),   rgb(0, 255, 0),     rgb(0, 128, 128),   rgb(0, 255, 255),
      rgb(128, 128, 0), rgb(255, 255, 0),   rgb(192, 192, 192), rgb(255, 255, 255)};
  return table[code & 15];
}

std::uint32_t text_colour_rgb(int code, int mode) {
  if (mode == 0 || mode == 1) {
    const int c = code & 7;
    return drawing_colour_rgb(c == 0 ? 1 : 2 * c);
  }
  static const std::uint32_t table[8] = {rgb(0, 0, 0),     rgb(0, 0, 255),    rgb(255, 0, 0),
                                         rgb(255, 0, 255), rgb(0, 255, 0),    rgb(0, 255, 255),
                                         rgb(255, 255, 0), rgb(255, 255, 255)};
  return table[code & 7];
}

}  // namespace kal
