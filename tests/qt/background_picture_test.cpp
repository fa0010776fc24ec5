// A bitmap read as the view's background picture, drawn by the desktop view: the
// picture fills the rectangle the fit gave it from the view's top-left corner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdio>
#include <fstream>

#include "console/view.h"
#include "frame/kalvori.h"
#include "platform/qt/qt_backend.h"

namespace kal {
namespace {

constexpr double kPxPerUnit = 96.0 / 254.0;

std::string le32(long v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<unsigned long>(v) >> (8 * i)) & 0xff);
  return s;
}

TEST(DesktopBackgroundPicture, BitmapFillsItsFittedRectangle) {
  // A red bitmap 20 pixels wide and 10 high (rows of 60 bytes, blue-green-red).
  const std::string path = QDir::tempPath().toStdString() + "/kalvori-background-test.bmp";
  {
    std::string s = "BM" + le32(54 + 600) + le32(0) + le32(54) + le32(40) + le32(20) + le32(10) +
                    std::string("\x01\x00\x18\x00", 4) + le32(0) + le32(600) + le32(2835) + le32(2835) +
                    le32(0) + le32(0);
    for (int i = 0; i < 200; ++i) s += std::string("\x00\x00\xff", 3);
    std::ofstream(path, std::ios::binary) << s;
  }
  QtBackend be;
  Platform pf{be};
  Kalvori k(pf);
  be.show_window(Win::View, true);
  be.maximize(Win::View);
  DrawOp black{DrawOp::Background};
  black.colour = 0;
  pf.draw(Win::View, black);
  pf.draw(Win::View, DrawOp{DrawOp::Clear});
  Work& w = k.work;
  w.background_picture = path;
  w.background_bmp_height = 20;  // the width
  w.background_bmp_width = 10;   // the height
  w.background_scale = 30;       // 600 by 300 units
  w.background_loaded = 1;
  w.background_picture_on = 1;
  draw_background_picture(k);
  QImage img = be.picture(Win::View);
  auto red = [&](double u, double v) {
    QRgb p = img.pixel(static_cast<int>(u * kPxPerUnit), static_cast<int>(v * kPxPerUnit));
    return qRed(p) == 255 && qGreen(p) == 0 && qBlue(p) == 0;
  };
  EXPECT_TRUE(red(10, 10));
  EXPECT_TRUE(red(580, 280));
  EXPECT_FALSE(red(640, 150));
  EXPECT_FALSE(red(300, 330));
  std::remove(path.c_str());
}

}  // namespace
}  // namespace kal
