// Bitmap reading: a small BMP made here becomes the view's background picture, fitted
// to the view; clicks store points under the mouse; a file that is not a bitmap is
// reported and the program goes on.
#include "transfer/bitmap_points.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "console/view.h"
#include "frame/frame.h"
#include "platform/bitmap_header.h"
#include "points/point_table.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

std::string le32(long v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((static_cast<unsigned long>(v) >> (8 * i)) & 0xff);
  return s;
}

// A 24-bit Windows bitmap of w x h grey pixels (a negative h is stored top-down).
std::string bmp(long w, long h) {
  const long row = (w * 3 + 3) / 4 * 4;
  const long data = row * std::labs(h);
  std::string s = "BM" + le32(54 + data) + le32(0) + le32(54);
  s += le32(40) + le32(w) + le32(h) + std::string("\x01\x00\x18\x00", 4) + le32(0) + le32(data) + le32(2835) +
       le32(2835) + le32(0) + le32(0);
  return s + std::string(static_cast<std::size_t>(data), '\x80');
}

TEST(BitmapHeader, SizesOfBitmapsAndOfOtherFiles) {
  struct Case {
    std::string bytes;
    bool ok;
    double w, h;
  };
  const std::string core =
      "BM" + le32(26) + le32(0) + le32(26) + le32(12) + std::string("\x40\x01\xc8\x00", 4);
  const Case cases[] = {
      {bmp(400, 300), true, 400, 300},
      {bmp(3, -2), true, 3, 2},  // top-down
      {core, true, 320, 200},    // OS/2 core header
      {"GIF89a" + std::string(40, '\0'), false, 0, 0},
      {"BM" + le32(30) + le32(0) + le32(26) + le32(7) + le32(1) + le32(1), false, 0, 0},
      {bmp(0, 5), false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    double w = 0, h = 0;
    EXPECT_EQ(bitmap_size(c.bytes, w, h), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

struct BitmapReading : ::testing::Test {
  std::unique_ptr<test::TestProgram> p;
  test::TempDir home;

  // Reads `file` with the script's answers in a view 800 units wide and 1000 high at
  // scale 1, its origin at world 0, 0; gives where the reading left. The job holds
  // `points` points before it (F1, F2, ... at X = Y = their number).
  Entry read(const std::string& bytes, const std::vector<std::string>& answers, long points = 0) {
    fs::path file = fs::path(home.str()) / "plan.bmp";
    test::write_file(file, bytes);
    std::vector<std::string> script = {"dialog " + file.string()};
    script.insert(script.end(), answers.begin(), answers.end());
    p = test::configured_program(script);
    Kalvori& k = p->k;
    for (long i = 1; i <= points; ++i)
      store_point(k, static_cast<double>(i), "F" + std::to_string(i), static_cast<double>(i),
                  static_cast<double>(i), 0);
    p->backend.resize_window(Win::View, 800, 1000);
    k.work.mouse_y_factor = 1;
    k.work.background_picture_on = 1;
    k.work.name_prefix = "P";
    k.work.name_number = 6;
    try {
      read_bmp_points(k);
    } catch (const Jump& j) {
      return j.to;
    } catch (const EndProgram&) {
      return Entry::MainMenu;
    }
  }
  const DrawOp* last_picture() {
    const DrawOp* found = nullptr;
    for (const DrawOp& op : p->backend.ops(Win::View))
      if (op.kind == DrawOp::Picture) found = &op;
    return found;
  }
};

TEST_F(BitmapReading, PictureFittedIntoTheViewLessItsMargins) {
  // The view less 30 across and 100 down: 770 by 900.
  struct Case {
    long w, h;
    double scale;
  };
  const Case cases[] = {{400, 300, 770.0 / 400}, {300, 900, 1}, {770, 900, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(read(bmp(c.w, c.h), {"answer Q"}), Entry::FinishComputation);
    Work& w = p->k.work;
    EXPECT_DOUBLE_EQ(w.background_scale, c.scale);
    EXPECT_EQ(w.background_loaded, 1);
    draw_background_picture(p->k);
    const DrawOp* pic = last_picture();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->text, w.file_path);
    EXPECT_DOUBLE_EQ(pic->x2, c.w * c.scale);
    EXPECT_DOUBLE_EQ(pic->y2, c.h * c.scale);
  }
}

TEST_F(BitmapReading, ClicksStorePointsUnderTheMouse) {
  // Two clicks with the proposed name P7; Enter at the third pick goes back to the name,
  // which then proposes P9; "Q" ends. At scale 1 a click u, v in the view is world
  // Y = u and X = h - v, h the height of the view's drawing area.
  std::vector<std::string> answers = {"answer", "answer",  "click view 100 200", "click view 300 450",
                                      "answer", "answer q"};
  EXPECT_EQ(read(bmp(40, 30), answers), Entry::FinishComputation);
  const PointTable& t = p->k.points;
  const double h = p->backend.client_height(Win::View);
  EXPECT_EQ(t.point_count, 2);
  EXPECT_EQ(t.point_names.at(1), "P7");
  EXPECT_EQ(t.point_names.at(2), "P8");
  EXPECT_DOUBLE_EQ(t.point_x.at(1), h - 200);
  EXPECT_DOUBLE_EQ(t.point_y.at(1), 100);
  EXPECT_DOUBLE_EQ(t.point_x.at(2), h - 450);
  EXPECT_DOUBLE_EQ(t.point_y.at(2), 300);
  EXPECT_EQ(t.point_z.at(2), 0);
  const std::string tr = p->backend.transcript();
  EXPECT_NE(tr.find(test::utf8("読取り自動点名[Q]= P9")), std::string::npos) << tr;
  EXPECT_NE(tr.find(test::utf8("    2 P8")), std::string::npos) << tr;
}

// An answer of blanks at the name names nothing: the proposed P7 is taken, as for Enter,
// not a first point without a name and P7 on the point after it.
TEST_F(BitmapReading, ABlankNameTakesTheProposedOne) {
  EXPECT_EQ(read(bmp(40, 30),
                 {"answer   ", "answer", "click view 100 200", "click view 300 450", "answer", "answer q"}),
            Entry::FinishComputation);
  const PointTable& t = p->k.points;
  EXPECT_EQ(t.point_count, 2);
  EXPECT_EQ(t.point_names.at(1), "P7");
  EXPECT_EQ(t.point_names.at(2), "P8");
}

TEST_F(BitmapReading, AFileThatIsNoBitmapIsReported) {
  for (const std::string& bytes : {std::string("  0\nSECTION\n"), std::string(), std::string("BM")}) {
    EXPECT_EQ(read(bytes, {"answer"}), Entry::RepeatLastProgram);
    EXPECT_EQ(p->k.work.background_loaded, 0);
    EXPECT_NE(p->backend.transcript().find(test::utf8("plan.bmp はビットマップ(BMP)ファイルではありません")),
              std::string::npos)
        << p->backend.transcript();
  }
}

TEST_F(BitmapReading, APointNumberPastTheTableEndsTheReadingKeepingThePoints) {
  // The table holds 20 points, 19 in use; from number 20 on, the second click is refused.
  EXPECT_EQ(
      read(bmp(40, 30), {"answer", "answer 20", "click view 100 200", "click view 300 450", "answer"}, 19),
      Entry::FinishComputation);
  EXPECT_EQ(p->k.points.point_count, 20);
  EXPECT_EQ(p->k.points.point_names.at(20), "P7");
  EXPECT_NE(p->backend.transcript().find(test::utf8("点番号は 1 から 20 までです")), std::string::npos);
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// A whole session: program 8, item 8, two clicks on the picture, the job saved.
TEST(BitmapSession, ClickedPointsAreSavedWithTheJob) {
  test::TempDir home;
  const std::string picture = home.str() + "plan.bmp", prn = home.str() + "job.PRN";
  test::write_file(picture, bmp(64, 48));
  test::SessionResult r = test::run_session(
      {"answer 8", "answer 8", "dialog " + picture, "answer B1", "answer", "click view 2000 1500",
       "click view 2500 1500", "answer", "answer Q", "answer 5", "answer 4", "answer 1", "dialog " + prn},
      home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const std::string text = test::read_file(prn);
  // Two lines and the end line: B1 and B2 on one row of the view (the same X), B2 east
  // of B1, both at Z 0.
  const std::size_t end1 = text.find("\r\n"), end2 = text.find("\r\n", end1 + 2);
  ASSERT_NE(end2, std::string::npos) << text;
  EXPECT_EQ(text.substr(end2), "\r\n\x1a\r\n");
  std::istringstream l1(text.substr(0, end1)), l2(text.substr(end1 + 2, end2 - end1 - 2));
  std::string n1, n2;
  double x1, y1, z1, x2, y2, z2;
  l1 >> n1 >> x1 >> y1 >> z1;
  l2 >> n2 >> x2 >> y2 >> z2;
  EXPECT_EQ(n1, "B1");
  EXPECT_EQ(n2, "B2");
  EXPECT_EQ(x1, x2);
  EXPECT_LT(y1, y2);
  EXPECT_EQ(z1, 0);
  EXPECT_EQ(z2, 0);
}

}  // namespace
}  // namespace kal
