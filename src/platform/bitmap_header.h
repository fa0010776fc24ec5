// The size of a Windows bitmap (".BMP") from its file header, for the picture loader
// shared by both backends: the program measures the picture itself, the backend only
// draws it.
#pragma once
#include <string_view>

namespace kal {

// Width and height in pixels of the bitmap whose file bytes (at least its headers) are
// given; false when the bytes are not a bitmap (no "BM" signature, an unknown info
// header, or an empty picture). A bottom-up and a top-down bitmap give the same height.
bool bitmap_size(std::string_view bytes, double& width, double& height);

}  // namespace kal
