// The printed drawing and the print output on the headless printer (A4, printable
// 190 x 277 mm): the work results in columns and pages, the cover under the sheet, the
// text size 0, arcs bounded by the page, any sheet turn, and contour texts.
#include "drawing/print.h"

#include <gtest/gtest.h>

#include <cmath>

#include "frame/numeric.h"
#include "point_table_raw.h"
#include "points/job_fixture.h"
#include "results/result_menu_items.h"
#include "results/results.h"

namespace kal {
namespace {

using test::JobProgram;

// A job at 1:500 (20 printer units of 0.1 mm per metre), the sheet's origin at the
// world origin, no points selected.
struct PrintJob : JobProgram {
  explicit PrintJob(std::vector<std::string> script) : JobProgram(std::move(script)) {
    Work& w = k.work;
    w.drawing_scale = 500;
    w.plot_factor = 20;
    w.paper_width = 0.19;
    w.paper_height = 0.12;
    w.selection_last = -1;
    w.char_size = 12;
    for (long i = 0; i <= 15; ++i) k.lines.layer_flags[i] = 0;
    backend.keep_pages(true);  // the tests read the printed pages
  }
  std::string results_path() { return k.work.work_folder + "PRINTR.DAT"; }
  // The print output, which ends by going to an entry.
  Entry print_output() {
    open_printer(k);
    return run([&] { print_drawing_output(k); });
  }
  const std::vector<PrintedPage>& pages() { return backend.printed_pages(); }
};

// The first text op of the page showing `text`, or null.
const DrawOp* text_op(const PrintedPage& page, const std::string& text) {
  for (const DrawOp& op : page.ops)
    if (op.kind == DrawOp::Text && op.text == text) return &op;
  return nullptr;
}

std::vector<DrawOp> ops_of(const std::vector<DrawOp>& ops, DrawOp::Kind kind) {
  std::vector<DrawOp> out;
  for (const DrawOp& op : ops)
    if (op.kind == kind) out.push_back(op);
  return out;
}

std::string numbered(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "LINE %03d", i);
  return buf;
}

TEST(PrintOutput, WorkResultsFillColumnsThenANewPage) {
  PrintJob p({"answer", "answer"});  // black ink; text size 9
  std::string book;
  for (int i = 1; i <= 400; ++i) book += numbered(i) + "\r\n";
  test::write_file(p.results_path(), book);
  p.k.work.print_heading_line = "HEAD";
  p.k.work.plot_result_text = 1;
  EXPECT_EQ(p.print_output(), Entry::RepeatLastProgram);
  ASSERT_EQ(p.pages().size(), 2u);
  // Size 9: a line pitch of 3.5 x 9 = 31.5 units; a line of 8 one-byte characters is
  // 8 x 9 x 254 / 72 / 2 = 127 units wide. The first column starts 5 mm under the
  // sheet (1200 + 50) at margin 140 with the heading; a column is full when
  // y + 7 x 9 > 2770, so it holds 46 lines. Later columns stand 140 + 127 and then
  // 100 + 127 units further right with margin 100; the ninth (x = 1856) would pass the
  // page width 1900, so line 369 begins page 2 at (0, 100) with margin 140.
  struct Where {
    int page;
    std::string text;
    double x, y;
  };
  const Where expected[] = {{0, "HEAD", 140, 1250},         {0, numbered(1), 140, 1281.5},
                            {0, numbered(46), 140, 2699},   {0, numbered(47), 367, 1281.5},
                            {0, numbered(93), 594, 1281.5}, {0, numbered(323), 1729, 1281.5},
                            {0, numbered(368), 1729, 2699}, {1, "HEAD", 140, 100},
                            {1, numbered(369), 140, 131.5}, {1, numbered(400), 140, 1108}};
  for (const Where& e : expected) {
    const DrawOp* op = text_op(p.pages()[e.page], e.text);
    ASSERT_NE(op, nullptr) << e.text;
    EXPECT_NEAR(op->x1, e.x, 1e-3) << e.text;
    EXPECT_NEAR(op->y1, e.y, 1e-3) << e.text;
  }
  // The second column has its own heading at its top.
  std::size_t headings = 0;
  for (const DrawOp& op : ops_of(p.pages()[0].ops, DrawOp::Text)) headings += op.text == "HEAD";
  EXPECT_EQ(headings, 8u);
  // Everything under the sheet is covered down to the foot of the page, from one line
  // width under the sheet's foot (its frame stays whole).
  std::vector<DrawOp> fills = ops_of(p.pages()[0].ops, DrawOp::FilledBox);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].colour, 15);
  EXPECT_NEAR(fills[0].y1, 1201, 1e-3);
  EXPECT_NEAR(fills[0].x2, 1900, 1e-3);
  EXPECT_NEAR(fills[0].y2, 2770, 1e-3);
  // The results file is emptied.
  EXPECT_EQ(test::read_file(p.results_path()), "");
}

// The same two pages printed on a backend that nobody asked for them: counted and named
// in the transcript, none of their drawing calls kept.
TEST(PrintOutput, PagesNobodyAskedForAreNotKept) {
  PrintJob p({"answer", "answer"});
  p.backend.keep_pages(false);
  std::string book;
  for (int i = 1; i <= 400; ++i) book += numbered(i) + "\r\n";
  test::write_file(p.results_path(), book);
  p.k.work.print_heading_line = "HEAD";
  p.k.work.plot_result_text = 1;
  EXPECT_EQ(p.print_output(), Entry::RepeatLastProgram);
  EXPECT_EQ(p.backend.pages_printed(), 2u);
  const std::string& notes = p.backend.transcript();
  const std::size_t second = notes.find("[page 2");
  ASSERT_NE(second, std::string::npos) << notes;
  EXPECT_NE(notes.find(numbered(369), second), std::string::npos) << notes;
  EXPECT_TRUE(p.pages().empty());
}

TEST(PrintOutput, ResultsUnderASheetThatFillsThePageBeginOnTheNext) {
  // The sheet's foot at 279 mm (and at 272 mm, leaving less than two line pitches) on a
  // page of 277 mm: no line fits under it, so the results begin page 2 with the heading at
  // (140, 100); one at 250 mm takes the heading and 4 lines of 3.15 mm in each of 8
  // columns under 255 mm, and the last 8 lines go to page 2.
  const struct {
    double paper_height;
    std::size_t pages;
    int first_page;
    double first_y;
  } cases[] = {{0.279, 2, 1, 131.5}, {0.272, 2, 1, 131.5}, {0.25, 2, 0, 2581.5}};
  for (const auto& c : cases) {
    PrintJob p({"answer", "answer"});
    std::string book;
    for (int i = 1; i <= 40; ++i) book += numbered(i) + "\r\n";
    test::write_file(p.results_path(), book);
    p.k.work.print_heading_line = "HEAD";
    p.k.work.plot_result_text = 1;
    p.k.work.paper_height = c.paper_height;
    p.print_output();
    ASSERT_EQ(p.pages().size(), c.pages) << c.paper_height;
    const DrawOp* first = text_op(p.pages()[c.first_page], numbered(1));
    ASSERT_NE(first, nullptr) << c.paper_height;
    EXPECT_NEAR(first->x1, 140, 1e-3) << c.paper_height;
    EXPECT_NEAR(first->y1, c.first_y, 1e-3) << c.paper_height;
    // Every line of the results lies whole on its page.
    int lines = 0;
    for (const PrintedPage& page : p.pages())
      for (const DrawOp& op : ops_of(page.ops, DrawOp::Text))
        if (op.text.rfind("LINE ", 0) == 0) {
          ++lines;
          EXPECT_LE(op.y1 + 31.5, 2770) << op.text << " at " << c.paper_height;
          EXPECT_LE(op.x1 + 127, 1900) << op.text << " at " << c.paper_height;
        }
    EXPECT_EQ(lines, 40) << c.paper_height;
  }
}

TEST(PrintOutput, SeparatorsLeaveALineAndRepeatTheHeading) {
  PrintJob p({"answer", "answer"});
  const std::string wide = "B" + std::string(100, 'x');
  test::write_file(p.results_path(), "_\r\n_\r\nA=1\r\n" + wide + "\r\n_\r\nC\r\n");
  p.k.work.print_heading_line = "HEAD";
  p.k.work.plot_result_text = 1;
  p.print_output();
  ASSERT_EQ(p.pages().size(), 1u);
  const PrintedPage& page = p.pages()[0];
  // The leading "_" lines print nothing; "A=1" holds "=", so no heading above it; the
  // "_" in the middle leaves one pitch empty and writes the heading.
  EXPECT_NEAR(text_op(page, "A=1")->y1, 1250, 1e-3);
  EXPECT_NEAR(text_op(page, wide)->y1, 1281.5, 1e-3);
  EXPECT_NEAR(text_op(page, "HEAD")->y1, 1344.5, 1e-3);
  EXPECT_NEAR(text_op(page, "C")->y1, 1376, 1e-3);
  EXPECT_EQ(text_op(page, "_"), nullptr);
}

TEST(PrintOutput, TitleOnlyWithoutWorkResultsAndNoCoverOnATallSheet) {
  PrintJob p({"answer"});
  test::write_file(p.results_path(), std::string(200, 'x') + "\r\n");
  p.k.work.plot_result_text = 0;
  p.k.work.paper_height = 1.0;  // a sheet taller than the page: nothing may blank it
  EXPECT_EQ(p.print_output(), Entry::Program);
  ASSERT_EQ(p.pages().size(), 1u);
  const PrintedPage& page = p.pages()[0];
  const DrawOp* title = text_op(page, "JOB   S=1/ 500    2026/01/01");
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(title->x1, 100, 1e-3);
  EXPECT_NEAR(title->y1, 9970, 1e-3);
  EXPECT_TRUE(ops_of(page.ops, DrawOp::FilledBox).empty());
  EXPECT_EQ(test::read_file(p.results_path()).size(), 202u);
}

TEST(PrintOutput, PrintAndPlotOfTheResultMenuPrintsThePointsAndTheResults) {
  PrintJob p({"answer", "answer"});
  Kalvori& k = p.k;
  p.set_point(1, "A", 100, 200, 0, "90");
  p.set_point(2, "B", 160, 280, 0, "90");
  p.set_point(3, "C", 130, 240, 0, "90");
  TableWrites::count(k.points.point_count, 3);
  const double calc[] = {1, 2, 2, 3};
  for (int i = 0; i < 4; ++i) k.points.calc_points[i] = calc[i];
  k.work.calc_point_count = 4;
  test::write_file(p.results_path(), "RESULT 1\r\n" + std::string(120, 'x') + "\r\n");
  k.work.plot_result_text = 1;
  EXPECT_EQ(p.run([&] { plot_results(k); }), Entry::RepeatLastProgram);
  ASSERT_EQ(p.pages().size(), 1u);
  const PrintedPage& page = p.pages()[0];
  // Paper 0.12 m by 0.194 m: S = floor(1.1 x max(60 / 0.12, 80 / 0.194)) = 550, then
  // floor(550 x 1.1) = 605.
  EXPECT_NE(text_op(page, "JOB   S=1/ 605    2026/01/01"), nullptr);
  for (const char* name : {"A", "B", "C"}) EXPECT_NE(text_op(page, name), nullptr) << name;
  const DrawOp* first = text_op(page, "RESULT 1");
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->x1, 140, 1e-3);
  EXPECT_NEAR(first->y1, 1250, 1e-3);
  EXPECT_EQ(test::read_file(p.results_path()), "");
  EXPECT_EQ(k.work.calc_point_count, 0);
}

TEST(PrintOutput, TextSizeZeroAbandonsTheJobAndKeepsTheResults) {
  PrintJob p({"answer", "answer 0"});
  const std::string book = std::string(150, 'x') + "\r\n";
  test::write_file(p.results_path(), book);
  p.k.work.plot_result_text = 1;
  EXPECT_EQ(p.print_output(), Entry::FinishComputation);
  EXPECT_TRUE(p.pages().empty());
  EXPECT_NE(p.backend.transcript().find("print job abandoned"), std::string::npos);
  EXPECT_FALSE(p.pf.printer.in_doc());
  EXPECT_FALSE(p.pf.printer.has_device());
  EXPECT_EQ(test::read_file(p.results_path()), book);
}

// A full circle of `radius` metres about point 1 at (north, east).
void circle_about(PrintJob& p, double north, double east, const std::string& radius) {
  p.set_point(1, "P", north, east, 0, "90");
  TableWrites::count(p.k.points.point_count, 1);
  p.add_vertex(1, "P", 9, 1);
  p.add_vertex(1, "P", 0, 1, radius);
}

std::vector<DrawOp> drawn(PrintJob& p) {
  p.k.work.print_setup_flag = 1;
  p.k.work.plot_lines_mode = 1;
  open_printer(p.k);
  print_drawing(p.k);
  p.pf.printer.end_doc();
  return p.pages().at(0).ops;
}

TEST(PrintedDrawing, ArcsArePrintedWhereverTheyReachThePage) {
  // Centre 425 m east at 1:500: 850 mm right of the sheet's corner, beyond 800 mm, and
  // its radius of 350 m (700 mm) reaches back onto the page: one circle call.
  {
    PrintJob p({});
    p.k.work.paper_height = 0.277;
    circle_about(p, 50, 425, "350");
    std::vector<DrawOp> circles = ops_of(drawn(p), DrawOp::Circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(circles[0].x1, 8500, 1e-3);
    EXPECT_NEAR(circles[0].y1, 2770 - 1000, 1e-3);
    EXPECT_NEAR(circles[0].r, 7000, 1e-3);
    EXPECT_EQ(circles[0].start, circles[0].end);  // the whole circle
  }
  // Radius 500 m (1000 mm): chords, of which only those reaching the page are printed.
  {
    PrintJob p({});
    p.k.work.paper_height = 0.277;
    circle_about(p, 50, 550, "500");
    std::size_t chords = 0;
    for (const DrawOp& op : drawn(p)) {
      if (op.kind != DrawOp::Line) continue;
      ++chords;
      EXPECT_TRUE(std::fmin(op.x1, op.x2) <= 1900 && std::fmax(op.x1, op.x2) >= 0) << op.x1 << " " << op.x2;
      EXPECT_TRUE(std::fmin(op.y1, op.y2) <= 2770 && std::fmax(op.y1, op.y2) >= 0) << op.y1 << " " << op.y2;
      // Every chord end lies on the circle of 10000 units about (11000, 1770).
      EXPECT_NEAR(std::hypot(op.x2 - 11000, op.y2 - 1770), 10000, 0.01);
    }
    // The page holds the part of the circle from 5.74 degrees above west (sin = 1000 /
    // 10000) to 10.19 below it (sin = 1770 / 10000): about 80 of the 1800 chords of 0.2
    // degrees.
    EXPECT_NEAR(static_cast<double>(chords), 80, 3);
  }
  // Far off the page: nothing.
  {
    PrintJob p({});
    circle_about(p, 50, 2000, "10");
    for (const DrawOp& op : drawn(p)) EXPECT_NE(op.kind, DrawOp::Circle);
  }
}

TEST(PrintedDrawing, ArcAnglesStayWithinATurnWhateverTheSheetsTurn) {
  // A full circle about the sheet's origin starts and ends at 90 degrees (south) less
  // the sheet's turn, brought into 0..360.
  const std::pair<double, double> cases[] = {{0, 90}, {30.30, 59.5}, {800, 10}, {-400, 130}, {720, 90}};
  for (auto [turn, angle] : cases) {
    PrintJob p({});
    p.k.work.sheet_rotation = turn;
    circle_about(p, 0, 0, "5");
    bool found = false;
    for (const DrawOp& op : drawn(p)) {
      if (op.kind != DrawOp::Circle) continue;
      found = true;
      EXPECT_NEAR(op.start, angle / 360, 1e-9) << turn;
      EXPECT_EQ(op.start, op.end) << turn;
    }
    EXPECT_TRUE(found) << turn;
  }
}

TEST(PrintedDrawing, ContourTextsAtTheWholeMetresOfALayer10Segment) {
  // Climbing from 12.3 m to 17.8 m: the levels 13 to 17, 15 written whole; downhill the
  // same levels in the other order.
  struct Case {
    double za, zb;
    std::vector<std::string> texts;
  };
  const Case cases[] = {{12.3, 17.8, {"3", "4", "15", "6", "7"}},
                        {17.8, 12.3, {"7", "6", "15", "4", "3"}},
                        {13.0, 15.0, {"4", "15"}},
                        {15.0, 13.0, {"15", "4"}}};
  for (const Case& c : cases) {
    PrintJob p({});
    p.set_point(1, "A", 10, 10, c.za, "90");
    p.set_point(2, "B", 10, 60, c.zb, "90");
    TableWrites::count(p.k.points.point_count, 2);
    p.add_vertex(1, "A", 9, 10);
    p.add_vertex(2, "B", 0, 10);
    std::vector<std::string> texts;
    double last_x = -1;
    for (const DrawOp& op : drawn(p)) {
      if (op.kind == DrawOp::Line) ADD_FAILURE() << "a contour segment draws no line";
      if (op.kind != DrawOp::Text) continue;
      texts.push_back(op.text);
      // Each further along the segment from A, which runs east on the page.
      EXPECT_GT(op.x1, last_x);
      last_x = op.x1;
    }
    EXPECT_EQ(texts, c.texts) << c.za << " " << c.zb;
  }
}

const DrawOp* graphic_text_op(const std::vector<DrawOp>& ops, const std::string& text) {
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::GraphicText && op.text == text) return &op;
  return nullptr;
}

TEST(PrintedDrawing, LotNamesTriangleNumbersAndTheirSurveyFields) {
  PrintJob p({});
  Kalvori& k = p.k;
  LotTables& a = k.lots;
  a.label_x.redim(10);
  a.label_y.redim(10);
  a.label_texts.redim(20);
  for (Table<Sjis>& column : a.survey_table) column.redim(10);
  // Parcel "12-3" at 50 m, 50 m: (1000, 1200 - 1000) on the page; a triangle at 20 m,
  // 20 m; one parcel just above the sheet (skipped) and one on its top edge (printed).
  const struct {
    double x, y;
    const char* text;
  } labels[] = {{50, 50, "12-3"}, {20, 20, "^12"}, {60.5, 50, "OUT"}, {60, 80, "EDGE"}};
  for (int i = 0; i < 4; ++i) {
    a.label_x[i] = labels[i].x;
    a.label_y[i] = labels[i].y;
    a.label_texts[i] = labels[i].text;
  }
  k.work.lot_label_count = 4;
  // Its land-survey row: the columns starred in row 1 ("出力図中") are written.
  for (int c : {5, 7, 8}) a.survey_table[c][1] = "*";
  a.survey_table[4][4] = "12-3";
  a.survey_table[5][4] = " 宅地 ";
  a.survey_table[6][4] = "not starred";
  a.survey_table[7][4] = " 123.45 ";
  a.survey_table[8][4] = " 120.00 ";
  a.land_survey_row_count = 5;
  k.work.lot_display_mode = 1;
  std::vector<DrawOp> ops = drawn(p);
  struct Expected {
    std::string text;
    double x, y;
    int colour;
  };
  // c = 12: a lot name at (x - 6n, y - 12), its fields 2c further down each at
  // (x - 6n, ...) in red (2); a triangle number at (x - 5n, y - 9).
  const Expected expected[] = {{"12-3", 1000 - 24, 200 - 12, 0},
                               {"( 宅地 )", 1000 - 48, 200 - 12 + 24, 2},
                               {"(123.45㎡)", 1000 - 60, 200 - 12 + 48, 2},
                               {"120.00㎡", 1000 - 48, 200 - 12 + 72, 2},
                               {"12", 400 - 10, 800 - 9, 0},
                               {"EDGE", 1600 - 24, 0 - 12, 0}};
  PrintedPage page;
  page.ops = ops;
  for (const Expected& e : expected) {
    const DrawOp* op = text_op(page, e.text);
    ASSERT_NE(op, nullptr) << e.text;
    EXPECT_NEAR(op->x1, e.x, 1e-3) << e.text;
    EXPECT_NEAR(op->y1, e.y, 1e-3) << e.text;
    EXPECT_EQ(op->colour, e.colour) << e.text;
  }
  EXPECT_EQ(text_op(page, "OUT"), nullptr);
  EXPECT_EQ(text_op(page, "not starred"), nullptr);
  std::vector<DrawOp> circles = ops_of(page.ops, DrawOp::Circle);
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_NEAR(circles[0].x1, 400, 1e-3);
  EXPECT_NEAR(circles[0].y1, 800, 1e-3);
  EXPECT_NEAR(circles[0].r, 13.2, 1e-3);
  // After an additional plot the lots are left out.
  PrintJob q({});
  q.k.work.additional_plot = 1;
  q.k.work.lot_label_count = 0;
  EXPECT_TRUE(ops_of(drawn(q), DrawOp::Text).empty());
}

TEST(PrintedDrawing, GridLinesThatCrossTheSheetWithALabelAtEachEnd) {
  // G = 100, S = 1000, W = 0.2, H = 0.28, X0 = 1000: of the lines of constant X from
  // -300 to 2400 only 1100 and 1200 cross the sheet (1000 lies on its foot); of constant
  // Y (Y0 = 0) 100 only.
  PrintJob p({});
  Work& w = p.k.work;
  w.drawing_scale = 1000;
  w.plot_factor = 10;
  w.paper_width = 0.2;
  w.paper_height = 0.28;
  w.sheet_origin_x = 1000;
  w.grid_interval = 100;
  std::vector<DrawOp> ops = drawn(p);
  std::vector<DrawOp> lines = ops_of(ops, DrawOp::Line);
  ASSERT_EQ(lines.size(), 3u);
  // X = 1100 is 100 mm above the foot: from the left edge to the right one.
  EXPECT_NEAR(lines[0].x1, 0, 1e-3);
  EXPECT_NEAR(lines[0].y1, 2800 - 1000, 1e-3);
  EXPECT_NEAR(lines[0].x2, 2000, 1e-3);
  EXPECT_NEAR(lines[1].y1, 2800 - 2000, 1e-3);
  // Y = 100: from the top edge to the foot, 100 mm from the left.
  EXPECT_NEAR(lines[2].x1, 1000, 1e-3);
  EXPECT_NEAR(lines[2].y1, 0, 1e-3);
  EXPECT_NEAR(lines[2].y2, 2800, 1e-3);
  // Labels turned on the side edges, level on the top and the foot.
  const DrawOp* x_label = graphic_text_op(ops, " X= 1100");
  ASSERT_NE(x_label, nullptr);
  EXPECT_EQ(x_label->turn, 1);
  const DrawOp* y_label = graphic_text_op(ops, " Y= 100");
  ASSERT_NE(y_label, nullptr);
  EXPECT_EQ(y_label->turn, 0);
}

TEST(PrintedDrawing, InkColoursLayerColoursHiddenLayersAndMissingPoints) {
  struct Case {
    double ink, lines_mode, layer_input;
    int line_colour, name_colour;
  };
  // Colour ink with layer colours: each segment in its layer (3); with one colour the
  // chosen one (6); black ink: everything 0; any other ink value: texts black, lines in
  // the chosen colour.
  const Case cases[] = {{1, 2, 6, 3, 3}, {1, 1, 6, 6, 3}, {0, 2, 6, 0, 0}, {2, 2, 6, 6, 0}};
  for (const Case& c : cases) {
    PrintJob p({});
    Kalvori& k = p.k;
    p.set_point(1, "A", 10, 10, 0, "90");
    p.set_point(2, "B", 10, 60, 0, "90");
    p.set_point(3, "C", 40, 60, 0, "90");
    TableWrites::count(k.points.point_count, 3);
    p.add_vertex(1, "A", 9, 3);
    p.add_vertex(2, "B", 0, 3);
    p.add_vertex(3, "C", 0, 4);  // a hidden layer: not printed
    p.add_vertex(5, "E", 0, 3);  // beyond point_count: neither C-E nor E-A
    p.add_vertex(1, "A", 0, 3);
    k.lines.layer_flags[4] = -1;
    test::select_all(k, 1);
    k.drawing.print_ink_mode = c.ink;
    k.work.layer_input = c.layer_input;
    k.work.plot_names_flag = 1;
    k.work.mark_char = "+";
    p.k.work.print_setup_flag = 1;
    open_printer(k);
    k.work.plot_lines_mode = c.lines_mode;
    print_drawing(k);
    k.pf.printer.end_doc();
    PrintedPage page = p.pages().at(0);
    std::vector<DrawOp> lines = ops_of(page.ops, DrawOp::Line);
    ASSERT_EQ(lines.size(), 1u) << c.ink << " " << c.lines_mode;  // A-B only
    EXPECT_EQ(lines[0].colour, c.line_colour) << c.ink << " " << c.lines_mode;
    ASSERT_NE(text_op(page, "A"), nullptr);
    EXPECT_EQ(text_op(page, "A")->colour, c.name_colour) << c.ink;
    ASSERT_NE(text_op(page, "＋"), nullptr);  // "+" printed in its double-byte form
  }
}

TEST(PrintMenu, NotesForProfileAndRatioThenTheMenuAndAnEmptyAnswerAbandons) {
  PrintJob p({"answer"});
  p.k.work.profile_drawing_on = 1;
  p.k.work.view_axis_ratio = 10;
  print_menu(p.k);
  const std::string t = test::sjis(p.backend.transcript());
  const std::size_t profile = t.find("縦断面図のプリント出力はＤＸＦでしてください");
  const std::size_t ratio = t.find("縦横異縮尺のプリント出力はＤＸＦでしてください");
  const std::size_t menu = t.find(" 1:設定  2:追加ﾌﾟﾛｯﾄ  3:追加結線  4:ﾌﾟﾘﾝﾄ出力 ");
  ASSERT_NE(profile, std::string::npos) << p.backend.transcript();
  EXPECT_LT(profile, ratio);
  EXPECT_LT(ratio, menu);
  EXPECT_NE(menu, std::string::npos);
  EXPECT_NE(t.find("print job abandoned"), std::string::npos);
  EXPECT_TRUE(p.pages().empty());
  EXPECT_FALSE(p.pf.printer.has_device());
  // A scale of 0 has no printer units per metre: error 11 when the menu is shown.
  PrintJob q({"answer"});
  q.k.work.drawing_scale = 0;
  try {
    print_menu(q.k);
    ADD_FAILURE() << "the menu was shown";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.number, 11);
  }
}

}  // namespace
}  // namespace kal
