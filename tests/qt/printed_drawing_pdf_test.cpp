// The printed drawing through the desktop printer: a small job printed at 1:500 into a
// PDF file, the page rendered with pdftoppm at 254 dots per inch (one pixel = 0.1 mm)
// and the lines measured on it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QPrinterInfo>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "drawing/print.h"
#include "frame/frame.h"
#include "platform/qt/qt_backend.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

struct Gray {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  bool dark(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] < 160; }
};

// A binary PGM as pdftoppm -gray writes it.
Gray read_pgm(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string magic;
  int maxval = 0;
  Gray g;
  in >> magic >> g.width >> g.height >> maxval;
  in.get();
  g.pixels.resize(static_cast<std::size_t>(g.width) * g.height);
  in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  return g;
}

// The longest run of dark pixels along any row (or column), with where it starts.
struct DarkRun {
  int length = 0, along = 0, at = 0;  // at: the row (or column) it lies in
};
DarkRun longest_run(const Gray& g, bool rows) {
  DarkRun best;
  const int lines = rows ? g.height : g.width, cells = rows ? g.width : g.height;
  for (int l = 0; l < lines; ++l) {
    int start = 0, n = 0;
    for (int c = 0; c <= cells; ++c) {
      bool d = c < cells && (rows ? g.dark(c, l) : g.dark(l, c));
      if (d) {
        if (n++ == 0) start = c;
      } else {
        if (n > best.length) best = {n, start, l};
        n = 0;
      }
    }
  }
  return best;
}

TEST(PrintedDrawingPdf, LinesAtOneTo500MeasureTrueOnThePage) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a real printer is set up";
  if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "pdftoppm (poppler-utils) is missing";
  test::TempDir folder;
  const fs::path& dir = folder.path();
  fs::create_directories(dir / "work");
  QtBackend be;
  Platform pf(be);
  Kalvori k(pf);
  pf.files.change_directory(dir.string() + "/");
  k.work.work_folder = dir.string() + "/work/";
  k.frame.help_texts.dim(1100);
  k.points.point_capacity = 20;
  dimension_shared_tables(k);
  k.settings.ZA = "PDF";

  // A at the world origin, B 50 m east of it, C 30 m north of B: at 1:500 the print
  // shows 100 mm across and 60 mm up.
  auto set_point = [&](long i, const char* name, double x, double y) {
    k.points.point_names[i] = name;
    k.points.point_x[i] = x;
    k.points.point_y[i] = y;
    k.points.point_codes[i] = "90";
  };
  set_point(1, "A", 0, 0);
  set_point(2, "B", 0, 50);
  set_point(3, "C", 30, 50);
  k.points.point_count = 3;
  LineStore& l = k.lines;
  const int types[4] = {0, 9, 0, 0};
  for (int v = 1; v <= 3; ++v) {
    l.line_vertex_point[v] = static_cast<std::int16_t>(v);
    l.line_vertex_name[v] = k.points.point_names[v];
    l.line_vertex_type[v] = static_cast<std::int16_t>(types[v]);
    l.line_vertex_layer[v] = 1;
  }
  l.line_vertex_count = 3;

  Work& w = k.work;
  w.drawing_scale = 500;
  w.plot_factor = 10000 / w.drawing_scale;
  w.paper_width = 0.19;
  w.paper_height = 0.277;
  w.sheet_origin_x = -50;  // A stands 100 mm above the sheet's foot and 40 mm from its left
  w.sheet_origin_y = -20;
  w.print_setup_flag = 1;  // the settings below stand; no question is asked
  w.plot_lines_mode = 1;
  w.layer_input = 0;
  w.char_size = 12;
  w.selection_last = -1;  // no points: only the lines and the title line
  w.plot_result_text = 0;

  open_printer(k);
  try {
    print_drawing_output(k);
  } catch (const Jump&) {
  }

  std::vector<fs::path> pdfs;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".pdf") pdfs.push_back(e.path());
  ASSERT_EQ(pdfs.size(), 1u);
  const fs::path out = dir / "page";
  std::string cmd = "pdftoppm -r 254 -gray -f 1 -l 1 '" + pdfs[0].string() + "' '" + out.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  fs::path pgm;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".pgm") pgm = e.path();
  ASSERT_FALSE(pgm.empty());
  Gray g = read_pgm(pgm);
  // A4 at 254 dpi: 2100 x 2970 pixels of 0.1 mm.
  EXPECT_NEAR(g.width, 2100, 2);
  EXPECT_NEAR(g.height, 2970, 2);
  // The printable area starts 10 mm from the page's edges: A at (10 + 40, 10 + 277 - 100)
  // mm, B 100 mm right of it, C 60 mm above B.
  DarkRun across = longest_run(g, true);
  EXPECT_NEAR(across.length, 1000, 3);
  EXPECT_NEAR(across.along, 500, 3);
  EXPECT_NEAR(across.at, 1870, 3);
  DarkRun up = longest_run(g, false);
  EXPECT_NEAR(up.length, 600, 3);
  EXPECT_NEAR(up.along, 1270, 3);
  EXPECT_NEAR(up.at, 1500, 3);
}

TEST(PrintedDrawingPdf, PrintableAreaAndAnAbandonedJobLeaveNoFile) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a real printer is set up";
  test::TempDir folder;
  const fs::path& dir = folder.path();
  fs::create_directories(dir);
  QtBackend be;
  Platform pf(be);
  pf.files.change_directory(dir.string() + "/");
  // Without a printer: A4 with 10 mm margins.
  EXPECT_NEAR(pf.printer.device_caps(4), 190, 0.01);
  EXPECT_NEAR(pf.printer.device_caps(6), 277, 0.01);
  // A job of two pages abandoned after the first went out: no file stays.
  pf.printer.select_default();
  pf.printer.start_doc("JOB");
  pf.printer.start_page();
  pf.printer.line(0, 0, 1000, 1000, 0);
  pf.printer.end_page();
  auto pdfs = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().extension() == ".pdf";
    return n;
  };
  EXPECT_EQ(pdfs(), 1);  // being written
  pf.printer.line(0, 0, 1000, 1000, 0);
  pf.printer.abort_doc();
  EXPECT_EQ(pdfs(), 0);
}

}  // namespace
}  // namespace kal
