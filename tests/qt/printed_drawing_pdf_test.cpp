// The printed drawing through the desktop printer: a small job printed at 1:500 into a
// PDF file, the page rendered with pdftoppm at 254 dots per inch (one pixel = 0.1 mm)
// and the lines measured on it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "console/function_keys.h"
#include "drawing/cad_menu.h"
#include "drawing/print.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/qt/qt_backend.h"
#include "point_table_raw.h"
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

// The PDF files in a folder.
std::vector<fs::path> pdfs_in(const fs::path& folder) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".pdf") out.push_back(e.path());
  return out;
}

// The first page of a PDF file in grey at 254 dpi (one pixel of 0.1 mm), rendered into
// `dir`; a page of no pixels when it cannot be rendered.
Gray first_page(const fs::path& pdf, const fs::path& dir) {
  const std::string cmd =
      "pdftoppm -r 254 -gray -f 1 -l 1 '" + pdf.string() + "' '" + (dir / "page").string() + "'";
  if (std::system(cmd.c_str()) != 0) return Gray{};
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".pgm") return read_pgm(e.path());
  return Gray{};
}

// The longest run of dark pixels along any row (or column) from `from` to `to`, with
// where it starts.
struct DarkRun {
  int length = 0, along = 0, at = 0;  // at: the row (or column) it lies in
};
DarkRun longest_run(const Gray& g, bool rows, int from = 0, int to = 1 << 30) {
  DarkRun best;
  const int lines = rows ? g.height : g.width, cells = rows ? g.width : g.height;
  for (int l = std::max(0, from); l < std::min(lines, to + 1); ++l) {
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

// A program on the desktop backend for routines called directly: the current folder,
// the job's folder and the work folder given, room for 20 points.
struct DesktopJob {
  QtBackend be;
  Platform pf{be};
  Kalvori k{pf};
  DesktopJob(const fs::path& current, const fs::path& job_folder, const fs::path& work, const char* job) {
    pf.files.change_directory(current.string() + "/");
    k.work.data_folder = job_folder.string() + "/";
    k.work.work_folder = work.string() + "/";
    k.frame.help_texts.dim(1100);
    k.points.point_capacity = 20;
    dimension_shared_tables(k);
    k.settings.ZA = job;
  }
};

// The print job opened and ended by the print output, which goes on to the CAD menu;
// the texts of the message boxes it showed, each answered with Enter.
QStringList print_output(Kalvori& k) {
  QStringList boxes;
  QTimer t;
  QObject::connect(&t, &QTimer::timeout, [&] {
    if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes << b->text();
      QTest::keyClick(b, Qt::Key_Return);
    }
  });
  t.start(10);
  open_printer(k);
  try {
    print_drawing_output(k);
  } catch (const Jump&) {
  }
  return boxes;
}

// Three points A, B, C joined by two lines, printed at 1:500 on a sheet of 190 x 277 mm:
// A at the world origin, B 50 m east of it, C 30 m north of B, so the print shows 100 mm
// across and 60 mm up, A standing 100 mm above the sheet's foot and 40 mm from its left.
// The first page of the PDF file written into `dir`.
Gray print_l_shape(DesktopJob& job, const fs::path& dir) {
  Kalvori& k = job.k;
  auto set_point = [&](long i, const char* name, double x, double y) {
    rename_point(k, i, name);
    CoordinateWrites::set(k.points.point_x, i, x);
    CoordinateWrites::set(k.points.point_y, i, y);
    TableWrites::codes(k.points.point_codes)[i] = "90";
  };
  set_point(1, "A", 0, 0);
  set_point(2, "B", 0, 50);
  set_point(3, "C", 30, 50);
  TableWrites::count(k.points.point_count, 3);
  LineStore& l = k.lines;
  const int types[4] = {0, 9, 0, 0};
  for (int v = 1; v <= 3; ++v) {
    set_vertex_point(l, v, static_cast<std::int16_t>(v));
    set_vertex_name(l, v, k.points.point_names[v]);
    set_vertex_type(l, v, static_cast<std::int16_t>(types[v]));
    set_vertex_layer(l, v, 1);
  }
  set_vertex_count(l, 3);

  Work& w = k.work;
  w.drawing_scale = 500;
  w.plot_factor = 10000 / w.drawing_scale;
  w.paper_width = 0.19;
  w.paper_height = 0.277;
  w.sheet_origin_x = -50;
  w.sheet_origin_y = -20;
  w.print_setup_flag = 1;  // the settings below stand; no question is asked
  w.plot_lines_mode = 1;
  w.layer_input = 0;
  w.char_size = 12;
  w.selection_last = -1;  // no points: only the lines and the title line
  w.plot_result_text = 0;

  print_output(k);

  const std::vector<fs::path> pdfs = pdfs_in(dir);
  EXPECT_EQ(pdfs.size(), 1u);
  if (pdfs.size() != 1) return Gray{};
  return first_page(pdfs[0], dir);
}

// Where the lines of print_l_shape stand on a page whose printable area begins `left`
// and `top` pixels (0.1 mm) from the sheet's corner.
void expect_l_shape_at(const Gray& g, int left, int top) {
  ASSERT_GT(g.width, 0) << "the page could not be rendered";
  // A4 at 254 dpi: 2100 x 2970 pixels of 0.1 mm.
  EXPECT_NEAR(g.width, 2100, 2);
  EXPECT_NEAR(g.height, 2970, 2);
  // A at (40, 277 - 100) mm from the printable area's corner, B 100 mm right of it, C
  // 60 mm above B.
  DarkRun across = longest_run(g, true);
  EXPECT_NEAR(across.length, 1000, 3);
  EXPECT_NEAR(across.along, left + 400, 3);
  EXPECT_NEAR(across.at, top + 1770, 3);
  DarkRun up = longest_run(g, false);
  EXPECT_NEAR(up.length, 600, 3);
  EXPECT_NEAR(up.along, top + 1170, 3);
  EXPECT_NEAR(up.at, left + 1400, 3);
}

bool have_pdftoppm() { return std::system("command -v pdftoppm > /dev/null 2>&1") == 0; }

TEST(PrintedDrawingPdf, LinesAtOneTo500MeasureTrueOnThePage) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a real printer is set up";
  if (!have_pdftoppm()) GTEST_SKIP() << "pdftoppm (poppler-utils) is missing";
  test::TempDir folder;
  const fs::path& dir = folder.path();
  fs::create_directories(dir / "work");
  DesktopJob job(dir, dir, dir / "work", "PDF");
  // The printable area of a PDF page is the whole page.
  expect_l_shape_at(print_l_shape(job, dir), 0, 0);
}

// Margins the user sets in the print dialog's page set-up (drawing settings, 用紙設定)
// narrow the printable area as a printer's own would: the sheet proposed, the warning
// about a larger sheet and the drawing's origin all go by it.
TEST(PrintedDrawingPdf, MarginsSetInThePageSetUpNarrowThePrintableArea) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a real printer is set up";
  if (!have_pdftoppm()) GTEST_SKIP() << "pdftoppm (poppler-utils) is missing";
  test::TempDir folder;
  const fs::path& dir = folder.path();
  fs::create_directories(dir / "work");
  DesktopJob job(dir, dir, dir / "work", "MRG");
  Kalvori& k = job.k;

  // The print dialog: its page set-up ("Properties") given 10 mm margins all round, then
  // the proposed sheet height and width accepted with Enter.
  bool properties_opened = false, margins_set = false;
  std::set<std::string> answered;
  QTimer t;
  QObject::connect(&t, &QTimer::timeout, [&] {
    QWidget* d = QApplication::activeModalWidget();
    if (!d) {
      const std::string row = k.pf.screen.row_text(k.pf.screen.cursor_row());
      for (const char* label : {"ﾀﾃ=", "ﾖｺ="}) {
        if (row.find(utf8_to_sjis(label)) != std::string::npos && answered.insert(label).second)
          QTest::keyClick(job.be.widget(Win::Main), Qt::Key_Return);
      }
    } else if (auto* print = qobject_cast<QPrintDialog*>(d)) {
      if (properties_opened) {
        print->accept();
        return;
      }
      properties_opened = true;
      auto* properties = print->findChild<QPushButton*>(QStringLiteral("properties"));
      if (!properties) {
        ADD_FAILURE() << "the print dialog has no page set-up";
        print->reject();
        return;
      }
      QTimer::singleShot(0, properties, &QPushButton::click);
    } else if (auto* setup = qobject_cast<QDialog*>(d)) {
      for (const char* name : {"topMargin", "bottomMargin", "leftMargin", "rightMargin"}) {
        if (auto* margin = setup->findChild<QDoubleSpinBox*>(QString::fromLatin1(name))) {
          margin->setValue(10);
          margins_set = true;
        }
      }
      setup->accept();
    }
  });
  t.start(10);
  k.work.view_scale = 1;  // the sheet's frame is drawn in the view
  k.work.view_axis_ratio = 1;
  k.work.drawing_scale = 500;
  k.settings.TN = k.settings.TZ = k.settings.T = 1000;  // the readout of the prompts
  choose_paper_size(k);
  t.stop();
  ASSERT_TRUE(margins_set);
  // 190 x 277 mm printable, less the 3 mm the sheet proposal keeps off its edges.
  Work& w = k.work;
  EXPECT_NEAR(w.paper_width, 0.187, 1e-6);
  EXPECT_NEAR(w.paper_height, 0.274, 1e-6);

  // A sheet of 200 x 280 mm does not fit into 190 x 277 mm: said before the print.
  w.paper_width = 0.2;
  w.paper_height = 0.28;
  open_printer(k);
  k.pf.printer.abort_doc();
  k.pf.printer.release();
  bool warned = false;
  for (int r = 0; r < TextScreen::kRows; ++r)
    warned = warned || k.pf.screen.row_text(r).find(utf8_to_sjis("印刷範囲(190×277mm)")) != std::string::npos;
  EXPECT_TRUE(warned);

  // The drawing starts at the printable area's corner, 10 mm in from the page's.
  expect_l_shape_at(print_l_shape(job, dir), 100, 100);
}

// Dark pixels in the box from (x1, y1) to (x2, y2), ends included, clipped to the page.
int dark_in(const Gray& g, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = std::max(0, y1); y <= std::min(g.height - 1, y2); ++y)
    for (int x = std::max(0, x1); x <= std::min(g.width - 1, x2); ++x) n += g.dark(x, y);
  return n;
}

// A plain lot of four corners, 100 m east-west and 60 m north-south, on the sheet the
// CAD program starts with (198 x 279 mm), its frame on, and the work results under it.
TEST(PrintedDrawingPdf, DefaultSheetWholeOnThePageAndTheResultsBeginOnIt) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a real printer is set up";
  if (std::system("command -v pdftoppm > /dev/null 2>&1 && command -v pdftotext > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "pdftoppm or pdftotext (poppler-utils) is missing";
  test::TempDir folder;
  const fs::path dir = folder.path();
  fs::create_directories(dir / "work");
  DesktopJob job(dir, dir, dir / "work", "LOT");
  Kalvori& k = job.k;

  const struct {
    const char* name;
    double x, y;
  } corners[] = {{"K1", 0, 0}, {"K2", 0, 100}, {"K3", 60, 100}, {"K4", 60, 0}};
  LineStore& l = k.lines;
  for (int i = 1; i <= 4; ++i) {
    rename_point(k, i, corners[i - 1].name);
    CoordinateWrites::set(k.points.point_x, i, corners[i - 1].x);
    CoordinateWrites::set(k.points.point_y, i, corners[i - 1].y);
    TableWrites::codes(k.points.point_codes)[i] = "90";
    k.points.point_selection[i - 1] = static_cast<std::int16_t>(i);
  }
  TableWrites::count(k.points.point_count, 4);
  for (int v = 1; v <= 5; ++v) {  // K1-K2-K3-K4-K1
    const int p = v == 5 ? 1 : v;
    set_vertex_point(l, v, static_cast<std::int16_t>(p));
    set_vertex_name(l, v, k.points.point_names[p]);
    set_vertex_type(l, v, static_cast<std::int16_t>(v == 1 ? 9 : 0));
    set_vertex_layer(l, v, 1);
  }
  set_vertex_count(l, 5);

  // The CAD program's first entry: S = floor(1.1 x max(60 / 0.279, 100 / 0.198)) = 555,
  // X0 = floor(-(0.279 x 555 - 60) / 2) = -48, Y0 = floor(-(0.198 x 555 - 100) / 2) = -5.
  Work& w = k.work;
  w.paper_height = f32(0.279f);
  w.paper_width = f32(0.198f);
  w.sheet_rotation = 0;
  w.view_axis_ratio = 1;
  w.selection_last = 3;
  w.plot_names_flag = 1;
  set_up_plot_view(k);
  ASSERT_EQ(w.drawing_scale, 555);
  ASSERT_EQ(w.sheet_origin_x, -48);
  ASSERT_EQ(w.sheet_origin_y, -5);
  w.plot_factor = 10000 / w.drawing_scale;
  w.print_setup_flag = 1;
  w.plot_lines_mode = 1;
  w.layer_input = 0;
  w.char_size = 12;
  w.plot_mark_mode() = "10";
  w.mark_char = "+";
  w.plot_frame_flag = 1;
  w.plot_result_text = 1;
  std::string results = "FIRST RESULTS LINE\r\n";
  for (int i = 0; i < 20; ++i) results += "MORE RESULTS " + std::to_string(i) + "\r\n";
  std::ofstream(dir / "work" / "PRINTR.DAT", std::ios::binary) << results;

  QTest::keyClick(job.be.widget(Win::Main), Qt::Key_Return);  // results text size 9
  print_output(k);

  const std::vector<fs::path> pdfs = pdfs_in(dir);
  ASSERT_EQ(pdfs.size(), 1u);
  const Gray g = first_page(pdfs[0], dir);
  ASSERT_GT(g.width, 0) << "the page could not be rendered";
  EXPECT_NEAR(g.width, 2100, 2);
  EXPECT_NEAR(g.height, 2970, 2);
  // The frame's foot runs 198 mm along 279 mm down, its right edge 279 mm down at 198 mm:
  // nothing of the sheet is cut.
  DarkRun foot = longest_run(g, true, 2000);
  EXPECT_NEAR(foot.length, 1980, 4);
  EXPECT_NEAR(foot.at, 2790, 3);
  DarkRun right = longest_run(g, false, 1000);
  EXPECT_NEAR(right.length, 2790, 4);
  EXPECT_NEAR(right.at, 1980, 3);
  // Every corner: its mark "＋" (5 points, its corner 0.8 mm left of and 0.96 mm above the
  // point) and its name 1.6 mm right of it. A world point lies at x = (Y + 5) / 555 m and
  // y = 279 mm - (X + 48) / 555 m.
  for (const auto& c : corners) {
    const int x = static_cast<int>(std::lround((c.y + 5) / 555 * 10000));
    const int y = static_cast<int>(std::lround(2790 - (c.x + 48) / 555 * 10000));
    EXPECT_GT(dark_in(g, x - 8, y - 10, x + 8, y + 8), 20) << c.name << " mark at " << x << ", " << y;
    EXPECT_GT(dark_in(g, x + 16, y - 10, x + 60, y + 10), 20) << c.name << " name at " << x << ", " << y;
  }
  // The first line of the results stands on the first page.
  std::string text;
  const std::string cmd = "pdftotext -f 1 -l 1 '" + pdfs[0].string() + "' -";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
  ::pclose(pipe);
  EXPECT_NE(text.find("FIRST RESULTS LINE"), std::string::npos) << text;
}

// The PDF file goes to the job's folder, wherever the last file dialog left the current
// folder, and the program says where it is.
TEST(PrintedDrawingPdf, WrittenInTheJobsFolderAndItsPathTold) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a real printer is set up";
  test::TempDir folder;
  const fs::path dir = folder.path();
  for (const char* sub : {"job", "elsewhere", "work"}) fs::create_directories(dir / sub);
  DesktopJob job(dir / "elsewhere", dir / "job", dir / "work", "JOB");
  Kalvori& k = job.k;
  Work& w = k.work;
  w.drawing_scale = 500;
  w.plot_factor = 20;
  w.paper_width = 0.19;
  w.paper_height = 0.277;
  w.print_setup_flag = 1;
  w.selection_last = -1;
  w.plot_result_text = 0;

  const QStringList boxes = print_output(k);
  EXPECT_TRUE(pdfs_in(dir / "elsewhere").empty());
  const std::vector<fs::path> written = pdfs_in(dir / "job");
  ASSERT_EQ(written.size(), 1u);
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].contains(QString::fromStdString(written[0].string()))) << boxes[0].toStdString();
}

// F6 on the desktop: each way of saying no (the Cancel button, Esc, the box's close
// button) leaves the handler, so every F6 prints at most the copies the user asked for;
// each copy is a PDF file in the job's folder, wherever the last file dialog left the
// current folder, and the program names it.
TEST(HardCopy, CancelEscOrClosingTheBoxLeavesAndEachCopyIsNamedInTheJobsFolder) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a real printer is set up";
  test::TempDir folder;
  const fs::path dir = folder.path();
  for (const char* sub : {"job", "elsewhere", "work"}) fs::create_directories(dir / sub);
  DesktopJob job(dir / "elsewhere", dir / "job", dir / "work", "JOB");

  enum class No { CancelButton, Esc, CloseBox };
  struct Case {
    No no;
    int copies;  // answered OK before the no
  };
  const Case cases[] = {{No::CancelButton, 0}, {No::Esc, 1}, {No::CloseBox, 2}, {No::CancelButton, 1}};
  std::size_t written = 0;
  for (const Case& c : cases) {
    const std::size_t before = written;
    int asked = 0;
    QStringList told;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
      auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!b) return;
      if (!b->text().contains(QStringLiteral(u"ハードコピーします"))) {
        told << b->text();
        QTest::keyClick(b, Qt::Key_Return);
        return;
      }
      if (++asked > 6) {
        // A box that cannot be left: the folders go, so that the next copy fails and
        // the test ends.
        fs::remove_all(dir / "job");
        fs::remove_all(dir / "elsewhere");
      }
      EXPECT_EQ(b->windowTitle(), QStringLiteral(u"ダイナミックビュー"));
      if (asked <= c.copies) {
        QTest::keyClick(b, Qt::Key_Return);
      } else if (c.no == No::Esc) {
        QTest::keyClick(b, Qt::Key_Escape);
      } else if (c.no == No::CloseBox) {
        b->close();
      } else if (QAbstractButton* cancel = b->button(QMessageBox::Cancel)) {
        cancel->click();
      } else {
        QTest::keyClick(b, Qt::Key_Escape);  // no Cancel button: the user tries Esc
      }
    });
    t.start(10);
    try {
      hard_copy_view(job.k);
    } catch (const ProgramError& e) {
      ADD_FAILURE() << "the box was asked " << asked << " times; error " << e.number;
      return;
    }
    EXPECT_EQ(asked, c.copies + 1);
    const std::vector<fs::path> pdfs = pdfs_in(dir / "job");
    written = pdfs.size();
    EXPECT_EQ(written, before + c.copies);
    EXPECT_TRUE(pdfs_in(dir / "elsewhere").empty());
    // Each copy named in a box of its own.
    ASSERT_EQ(told.size(), c.copies);
    for (const QString& text : told) {
      bool named = false;
      for (const fs::path& p : pdfs) named = named || text.contains(QString::fromStdString(p.string()));
      EXPECT_TRUE(named) << text.toStdString();
    }
  }
}

TEST(PrintedDrawingPdf, PrintableAreaAndAnAbandonedJobLeaveNoFile) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a real printer is set up";
  test::TempDir folder;
  const fs::path& dir = folder.path();
  fs::create_directories(dir);
  QtBackend be;
  Platform pf(be);
  pf.files.change_directory(dir.string() + "/");
  // Without a printer: a PDF file of A4 pages, printable to their edges.
  EXPECT_NEAR(pf.printer.device_caps(4), 210, 0.01);
  EXPECT_NEAR(pf.printer.device_caps(6), 297, 0.01);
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
