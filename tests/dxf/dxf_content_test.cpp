// The plot's content: a point's entities on a plain and a turned sheet, the mark
// symbols, contour marks, circles and arcs, the polyline of a stretched sheet, duplicate
// segments, the parcel labels and the work-results text.
#include <gtest/gtest.h>

#include <cmath>

#include "dxf/dxf_fixture.h"
#include "point_table_raw.h"

namespace kal {
namespace {

using test::DxfEntity;
using test::DxfProgram;

std::vector<const DxfEntity*> on_layer(const std::vector<DxfEntity>& e, const std::string& layer,
                                       const std::string& type = "") {
  std::vector<const DxfEntity*> out;
  for (const DxfEntity& x : e)
    if (x.text(8) == layer && (type.empty() || x.type == type)) out.push_back(&x);
  return out;
}
// The pointers point into the entities: never into a temporary.
std::vector<const DxfEntity*> on_layer(std::vector<DxfEntity>&&, const std::string&,
                                       const std::string& = "") = delete;

// A plot of point 1 alone with every text and the POINT entity, marks as `mode` and
// `choice` say, no grid, no lines and no results text.
struct PointPlot : DxfProgram {
  PointPlot() {
    Work& w = k.work;
    set_point(1, "P1", 1050, 2030, 12.345, "95ABC");
    TableWrites::count(k.points.point_count, 1);
    k.points.point_selection[0] = 1;
    w.selection_last = 0;
    w.sheet_origin_x = 1000;
    w.sheet_origin_y = 2000;
    w.drawing_scale = 500;
    w.view_axis_ratio = 1;
    w.char_size = 2;
    w.dxf_3d = 1;
    w.dxf_point_entities = 1;
    w.plot_names_flag = 1;
    w.menu_k = 2;         // elevation decimals
    w.target_height = 1;  // code texts
    w.work_text_c = "0";
    w.work_text_h = "";
    w.dxf_mark_size = 1.5;
    w.plot_lines_mode = 0;
    w.plot_result_text = 1;
    w.additional_plot = 1;
  }
  std::vector<DxfEntity> plot() {
    return written([&] {
      write_dxf_plot(k);
      k.pf.files.close({6});
    });
  }
};

TEST(DxfContent, PointEntitiesAndTheirTexts) {
  PointPlot p;
  auto e = p.plot();
  // 50 m north and 30 m east of the origin at 1:500: (60, 100), height 24.69 mm.
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].type, "POINT");
  EXPECT_EQ(e[0].groups, (std::vector<std::pair<int, std::string>>{
                             {8, "ポイント"}, {10, " 60 "}, {20, " 100 "}, {30, " 24.69 "}}));
  // The name 0.8 text heights right and centred on the point; the elevation one height
  // below, the code one above.
  EXPECT_EQ(e[1].text(8), "点名");
  EXPECT_EQ(e[1].text(1), "Ｐ１");
  EXPECT_EQ(e[1].text(10), " 61.6 ");
  EXPECT_EQ(e[1].text(20), " 99 ");
  EXPECT_EQ(e[1].text(41), "0.7");
  EXPECT_EQ(e[2].text(8), "標高");
  EXPECT_EQ(e[2].text(1), "12.35");
  EXPECT_EQ(e[2].text(20), " 97 ");
  EXPECT_EQ(e[3].text(8), "コ-ド");
  EXPECT_EQ(e[3].text(1), "ABC");
  EXPECT_EQ(e[3].text(20), " 101 ");
  EXPECT_EQ(p.k.points.calc_points[p.k.points.point_capacity + 1], 1);

  // Turned by 30 degrees: (60 cos 30 - 100 sin 30, 60 sin 30 + 100 cos 30).
  p.k.work.sheet_rotation = 30;
  e = p.plot();
  EXPECT_EQ(e[0].text(10), " 1.961524 ");
  EXPECT_EQ(e[0].text(20), " 116.60254 ");

  // 2-D, names from the second byte, the omitted prefix, no code, height 0.
  p.k.work.sheet_rotation = 0;
  p.k.work.dxf_3d = 0;
  p.k.work.plot_names_flag = 2;
  p.k.work.target_height = 0;
  p.set_point(1, "XA-7", 1050, 2030, 0, "9");
  p.k.work.omitted_name_prefix = "A-";
  e = p.plot();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[1].text(1), "");  // "7" from its second byte on
  for (const DxfEntity& x : e) EXPECT_FALSE(x.has(30));
}

TEST(DxfContent, MarkSymbols) {
  struct Case {
    const char* mode;
    const char* choice;
    const char* code;
    std::vector<std::string> kinds;
  };
  const Case cases[] = {
      {"10", "＋", "95", {"CIRCLE", "CIRCLE"}},  // ○・
      {"10", "＋", "90", {"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "VERTEX", "VERTEX", "SEQEND"}},
      {"10", "＋", "9", {"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "VERTEX", "VERTEX", "SEQEND"}},
      {"10", "＋", "96", {"TEXT"}},  // §
      {"0", "", "95", {}},
      {"0", "+", "90", {"POLYLINE", "VERTEX", "VERTEX", "VERTEX", "VERTEX", "VERTEX", "SEQEND"}},
      {"0", "●", "90", {"CIRCLE", "CIRCLE", "CIRCLE", "CIRCLE", "CIRCLE"}},
  };
  for (const Case& c : cases) {
    PointPlot p;
    p.k.work.work_text_c = c.mode;
    p.k.work.work_text_h = c.choice;
    p.set_point(1, "P1", 1050, 2030, 12.345, c.code);
    std::vector<std::string> kinds;
    const auto e = p.plot();
    for (const DxfEntity* x : on_layer(e, "マ-ク")) kinds.push_back(x->type);
    // SEQEND has no layer: count it from the file.
    const std::string bytes = test::read_file(p.work_copy());
    if (bytes.find("SEQEND") != std::string::npos) kinds.push_back("SEQEND");
    EXPECT_EQ(kinds, c.kinds) << c.choice << " " << c.code;
  }
  // ○・ at size 1.5: radii 0.75 and 0.075 about the point.
  PointPlot p;
  p.k.work.work_text_c = "10";
  auto e = p.plot();
  auto circles = on_layer(e, "マ-ク");
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[0]->text(40), " .75 ");
  EXPECT_EQ(circles[1]->text(40), " .075 ");
  EXPECT_EQ(circles[0]->text(10), " 60 ");
  // § as a text half a mark size left of and below the point, as high as the mark.
  p.set_point(1, "P1", 1050, 2030, 12.345, "96");
  e = p.plot();
  auto text = on_layer(e, "マ-ク");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text[0]->text(10), " 59.25 ");
  EXPECT_EQ(text[0]->text(20), " 99.25 ");
  EXPECT_EQ(text[0]->text(40), " 1.5 ");
  EXPECT_EQ(text[0]->text(1), "§");
  // ■: six nested squares in one polyline; the sixth pass on the point itself.
  p.k.work.work_text_c = "0";
  p.k.work.work_text_h = "■";
  e = p.plot();
  auto square = on_layer(e, "マ-ク", "VERTEX");
  ASSERT_EQ(square.size(), 30u);
  EXPECT_EQ(square[0]->text(10), " 60.75 ");
  EXPECT_EQ(square[0]->text(20), " 100.75 ");
  EXPECT_EQ(square[5]->text(10), " 60.6 ");
  EXPECT_EQ(square[29]->text(10), " 60 ");
  EXPECT_EQ(square[29]->text(20), " 100 ");
}

// Vertices 1.. of the store as (point, type, layer, arc).
struct Lines : DxfProgram {
  Lines() {
    Work& w = k.work;
    w.drawing_scale = 500;
    w.view_axis_ratio = 1;
    w.sheet_origin_x = 0;
    w.sheet_origin_y = 0;
    w.dxf_3d = 0;
    w.plot_lines_mode = 1;
    w.plot_result_text = 1;
    w.distance_decimals = 0;
    w.dxf_mark_size = 1.5;
  }
  std::vector<DxfEntity> write() {
    return written([&] { write_dxf_connection_lines(k); });
  }
};

TEST(DxfContent, ContourMarksAtWholeMetres) {
  Lines l;
  l.set_point(1, "A", 0, 0, 12, "90");
  l.set_point(2, "B", 0, 30, 15, "90");
  TableWrites::count(l.k.points.point_count, 2);
  l.add_vertex(1, "A", 9, 10);
  l.add_vertex(2, "B", 0, 10);
  auto e = l.write();
  std::vector<std::string> labels;
  for (const DxfEntity* x : on_layer(e, "コンタ")) labels.push_back(x->text(1));
  EXPECT_EQ(labels, (std::vector<std::string>{"3", "4", "15"}));
  EXPECT_TRUE(on_layer(e, "10").empty());
  // 13 m lies at 30 / 3.001 m east of A (the 0.001 keeps a level segment finite), twice
  // that in mm at 1:500.
  auto points = on_layer(e, "ポイント");
  ASSERT_EQ(points.size(), 3u);
  EXPECT_NEAR(points[0]->number(10), 2 * 30 / 3.001, 1e-3);
  // Falling: 15 at the first end, then 14 and 13.
  Lines f;
  f.set_point(1, "A", 0, 0, 15, "90");
  f.set_point(2, "B", 0, 30, 12, "90");
  TableWrites::count(f.k.points.point_count, 2);
  f.add_vertex(1, "A", 9, 10);
  f.add_vertex(2, "B", 0, 10);
  labels.clear();
  e = f.write();
  for (const DxfEntity* x : on_layer(e, "コンタ")) labels.push_back(x->text(1));
  EXPECT_EQ(labels, (std::vector<std::string>{"15", "4", "3"}));
}

TEST(DxfContent, CirclesArcsAndPolylines) {
  Lines l;
  l.set_point(1, "C", 0, 0, 0, "90");
  l.set_point(2, "E", 0, 10, 0, "90");   // east of the centre
  l.set_point(3, "S", -10, 0, 0, "90");  // south of it
  TableWrites::count(l.k.points.point_count, 3);
  // A circle of radius 12.5 about C, and the quarter arc E-S about C (radius 10, the
  // smaller arc, clockwise on the plan).
  l.add_vertex(1, "C", 9, 1);
  l.add_vertex(1, "C", 0, 1, " 12.5  0");
  l.add_vertex(2, "E", 9, 1);
  l.add_vertex(3, "S", 0, 1, " 10  0");
  auto e = l.write();
  auto circle = on_layer(e, "1", "CIRCLE");
  ASSERT_EQ(circle.size(), 1u);
  EXPECT_EQ(circle[0]->text(40), " 25 ");
  EXPECT_EQ(circle[0]->text(6), "CONTINUOUS");
  auto arc = on_layer(e, "1", "ARC");
  ASSERT_EQ(arc.size(), 1u);
  EXPECT_NEAR(arc[0]->number(10), 0, 1e-6);
  EXPECT_NEAR(arc[0]->number(20), 0, 1e-6);
  // Angles compared as directions: an end angle of 0 and one of 360 are the same east.
  auto off = [](double angle, double expected) { return std::remainder(angle - expected, 360.0); };
  EXPECT_NEAR(off(arc[0]->number(50), 270), 0, 1e-6);
  EXPECT_NEAR(off(arc[0]->number(51), 360), 0, 1e-6);
  // Both ends at points plotted with "○・": each pulled in by 180 x 1.5 x 500 /
  // (2000 x pi x 10) = 2.1485917 degrees.
  l.k.work.work_text_c = "0";
  l.k.work.plot_mark_text = "○・";
  l.k.points.calc_points[l.k.points.point_capacity + 2] = 1;
  l.k.points.calc_points[l.k.points.point_capacity + 3] = 1;
  e = l.write();
  arc = on_layer(e, "1", "ARC");
  ASSERT_EQ(arc.size(), 1u);
  EXPECT_NEAR(off(arc[0]->number(50), 270 + 2.1485917), 0, 1e-6);
  EXPECT_NEAR(off(arc[0]->number(51), 360 - 2.1485917), 0, 1e-6);

  // On a sheet stretched two to one the circle is a polyline of 21 vertices, half as
  // tall as wide: radius 12.5 m is 25 mm east, 12.5 mm north.
  l.k.work.view_axis_ratio = 2;
  e = l.write();
  auto vertices = on_layer(e, "1", "VERTEX");
  ASSERT_EQ(vertices.size(), 42u);
  EXPECT_NEAR(vertices[0]->number(10), 25, 1e-6);
  EXPECT_NEAR(vertices[5]->number(10), 0, 1e-4);
  EXPECT_NEAR(vertices[5]->number(20), 12.5, 1e-6);
  EXPECT_NEAR(vertices[20]->number(10), 25, 1e-6);
  EXPECT_TRUE(on_layer(e, "1", "CIRCLE").empty());
}

TEST(DxfContent, LaterCopiesOfTraverseAndAreaSegmentsAreDropped) {
  Lines l;
  l.set_point(1, "A", 0, 0, 0, "90");
  l.set_point(2, "B", 0, 10, 0, "90");
  TableWrites::count(l.k.points.point_count, 2);
  // A-B-A on layer 6, and A-B twice on layer 5.
  l.add_vertex(1, "A", 9, 6);
  l.add_vertex(2, "B", 0, 6);
  l.add_vertex(1, "A", 0, 6);
  l.add_vertex(1, "A", 9, 5);
  l.add_vertex(2, "B", 0, 5);
  l.add_vertex(1, "A", 9, 5);
  l.add_vertex(2, "B", 0, 5);
  auto e = l.write();
  EXPECT_EQ(on_layer(e, "6", "LINE").size(), 1u);
  EXPECT_EQ(on_layer(e, "5", "LINE").size(), 2u);
  // The copy is left out of the drawing only: the job keeps it as it was.
  EXPECT_EQ(l.k.lines.line_vertex_type[3], 0);
}

TEST(DxfContent, DuplicateSegmentsOfAMixedStoreAsThePairwiseRuleGivesThem) {
  // 400 vertices among four points on the layers 5, 6 and 8, some pen-up, against the
  // rule checked pair by pair: vertex b is left out of the drawing when an earlier vertex
  // a on its layer with its line type, drawn when its turn came, joins the same two names
  // either way round. The drawing holds a LINE for each drawn vertex left in, with the
  // name of its line type, in vertex order; the job's lines stay as they were.
  Lines l;
  const char* const names[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) l.set_point(i + 1, names[i], 0, 10 * i, 0, "90");
  TableWrites::count(l.k.points.point_count, 4);
  unsigned seed = 7;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  const int layers[] = {5, 6, 8};
  for (int v = 0; v < 400; ++v) {
    const int point = static_cast<int>(next(4));
    l.add_vertex(point + 1, names[point], next(4) == 0 ? 9 : static_cast<int>(next(9)), layers[next(3)]);
  }
  const LineStore& s = l.k.lines;
  std::vector<int> type(401), layer(401), point(401);
  std::vector<std::string> name(401);
  for (int v = 0; v <= 400; ++v) {
    type[v] = s.line_vertex_type[v];
    layer[v] = s.line_vertex_layer[v];
    point[v] = s.line_vertex_point[v];
    name[v] = s.line_vertex_name[v];
  }
  std::vector<bool> left_out(401, false);
  for (int a = 1; a <= 399; ++a) {
    if ((layer[a] != 6 && layer[a] != 8) || type[a] == 9 || left_out[a]) continue;
    for (int b = a + 1; b <= 400; ++b)
      if (layer[b] == layer[a] && type[b] == type[a] &&
          ((name[a - 1] == name[b - 1] && name[a] == name[b]) ||
           (name[a] == name[b - 1] && name[a - 1] == name[b])))
        left_out[b] = true;
  }
  const char* const type_names[] = {"CONTINUOUS", "DOT",    "HIDDEN2", "HIDDEN",  "HIDDENX2",
                                    "DASHDOT",    "CENTER", "DIVIDE",  "DIVIDEX2"};
  std::vector<std::string> expected;
  int dropped = 0;
  for (int v = 1; v <= 400; ++v) {
    if (type[v] == 9) continue;
    if (left_out[v]) {
      ++dropped;
      continue;
    }
    expected.push_back(std::to_string(layer[v]) + " " + type_names[type[v]]);
  }
  std::vector<std::string> drawn;
  for (const DxfEntity& x : l.write())
    if (x.type == "LINE") drawn.push_back(x.text(8) + " " + x.text(6));
  EXPECT_EQ(drawn, expected);
  EXPECT_GT(dropped, 20);
  for (int v = 0; v <= 400; ++v) {
    EXPECT_EQ(s.line_vertex_type[v], type[v]) << v;
    EXPECT_EQ(s.line_vertex_point[v], point[v]) << v;
  }
}

TEST(DxfContent, ParcelLabelsWithTheirMarkedFields) {
  DxfProgram p;
  Work& w = p.k.work;
  LotTables& lots = p.k.lots;
  w.drawing_scale = 500;
  w.view_axis_ratio = 1;
  w.char_size = 2;
  w.lot_label_count = 2;
  lots.label_x.redim(5);
  lots.label_y.redim(5);
  lots.label_texts.redim(5);
  lots.label_x[0] = 10;
  lots.label_y[0] = 20;
  lots.label_texts[0] = "^12";
  lots.label_x[1] = 50;
  lots.label_y[1] = 50;
  lots.label_texts[1] = "12-3";
  for (auto& column : lots.survey_table) column.redim(10);
  lots.area_tables_ready = 1;
  lots.land_survey_row_count = 5;
  lots.survey_table[6].at(1) = "*";
  lots.survey_table[8].at(1) = "*";
  lots.survey_table[4].at(4) = "12-3";
  lots.survey_table[8].at(4) = "123.45";
  w.lot_display_mode = 1;
  w.show_items_in_drawings = 0;
  auto e = p.written([&] { write_dxf_lot_labels(p.k); });
  ASSERT_EQ(e.size(), 4u);
  // The triangle number centred in its circle at (40, 20).
  EXPECT_EQ(e[0].text(8), "三斜番号");
  EXPECT_EQ(e[0].text(1), "１２");
  EXPECT_NEAR(e[0].number(10), 40 - 2 * 2 * 0.6 * 1.1 / 2, 1e-5);
  EXPECT_EQ(e[1].type, "CIRCLE");
  EXPECT_NEAR(e[1].number(40), 1.4, 1e-6);
  // The lot number, then the area of column 8 two lines below (column 6 is empty).
  EXPECT_EQ(e[2].text(8), "地番");
  EXPECT_EQ(e[2].text(1), "１２－３");
  EXPECT_EQ(e[3].text(8), "地番外");
  EXPECT_EQ(e[3].text(1), "１２３．４５㎡");
  EXPECT_NEAR(e[3].number(20), 100 - 1 - 2 * 2 * 1.2, 1e-5);
}

TEST(DxfContent, WorkResultsTextRightOfThePaper) {
  struct Case {
    const char* full_width;
    std::vector<std::string> texts;
  };
  const Case cases[] = {{"answer 1", {"Ａ１　ｌｉｎｅ", "", "ｘｙｚ"}},
                        {"answer", {"　A1 line", "", "　xyz"}}};
  for (const Case& c : cases) {
    // Enter keeps the size 3.
    DxfProgram p({"answer", c.full_width});
    Work& w = p.k.work;
    w.paper_width = 0.2;
    w.paper_height = 0.3;
    w.plot_result_text = 0;
    test::write_file(p.home.path() / "PRINTR.DAT", "A1 line\r\n_\r\nxyz\r\n");
    auto e = p.written([&] { write_dxf_results_text(p.k); });
    ASSERT_EQ(e.size(), 3u);
    std::vector<std::string> texts;
    for (const DxfEntity& x : e) {
      texts.push_back(x.text(1));
      EXPECT_EQ(x.text(8), "結果");
      EXPECT_EQ(x.text(10), " 300 ");
      EXPECT_EQ(x.text(40), " 3 ");
      EXPECT_EQ(x.text(41), "0.8");
    }
    EXPECT_EQ(texts, c.texts);
    // Each line 1.2 text heights below the one before, from the paper's top edge.
    EXPECT_EQ(e[0].text(20), " 300 ");
    EXPECT_NEAR(e[2].number(20), 300 - 2 * 3 * 1.2, 1e-5);
    EXPECT_EQ(w.plot_result_text, 1);
    EXPECT_EQ(w.char_size, 3);
  }
}

}  // namespace
}  // namespace kal
