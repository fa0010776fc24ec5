#include "platform/bitmap_header.h"

#include <cstdint>
#include <cstdlib>

namespace kal {

namespace {

std::uint32_t u32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

std::uint16_t u16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}

}  // namespace

bool bitmap_size(std::string_view bytes, double& width, double& height) {
  // BITMAPFILEHEADER (14 bytes), then the info header, whose first field is its size.
  if (bytes.size() < 18 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const std::uint32_t info = u32(bytes, 14);
  long w = 0, h = 0;
  if (info == 12 && bytes.size() >= 22) {
    // The OS/2 core header: 16-bit width and height.
    w = u16(bytes, 18);
    h = u16(bytes, 20);
  } else if (info >= 40 && bytes.size() >= 26) {
    w = static_cast<std::int32_t>(u32(bytes, 18));
    h = static_cast<std::int32_t>(u32(bytes, 22));
  } else {
    return false;
  }
  if (w <= 0 || h == 0) return false;
  width = static_cast<double>(w);
  height = static_cast<double>(std::labs(h));
  return true;
}

}  // namespace kal
