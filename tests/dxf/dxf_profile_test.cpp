// The longitudinal-profile drawing of the DXF plot: a route with two curves (one simple,
// one with clothoids) and a vertical alignment of three change points, written as a
// whole drawing and read by ezdxf; the curve labels, the grade line with its vertical
// curve, the height scale, the scale sign and the station flags against values worked
// out by hand; and the faults mended: the alignment read up to its end marker only, no
// values carried from an earlier drawing or IP, rows without a named item refused.
#include "dxf/dxf_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "dxf/dxf_fixture.h"
#include "point_table_raw.h"
#include "route/route_tables.h"
#include "support/program.h"

namespace kal {
namespace {

using test::DxfEntity;
using test::DxfProgram;

// The sheet: chainage c at x = c + 20 mm (1:1000 from chainage -20), height h at
// y = (h - 90) * 10 mm (1:100 from height 90). The datum 95 lies at y = 50.
struct ProfilePlot : DxfProgram {
  explicit ProfilePlot(std::vector<std::string> script = {"answer 1"}) : DxfProgram(std::move(script)) {
    Work& w = k.work;
    RouteTables& r = k.route;
    w.profile_drawing_on = 1;
    w.sheet_origin_x = 90;
    w.sheet_origin_y = -20;
    w.drawing_scale = 1000;
    w.view_axis_ratio = 0.1;
    w.selection_last = -1;
    w.additional_plot = 1;
    w.grid_interval = 0;
    w.plot_lines_mode = 0;
    w.plot_result_text = 1;
    load_profile_item_names(k);
    // Rows: station, chainage, ground, planned height, curve, grade, cut, fill.
    const int items[] = {1, 3, 4, 11, 10, 14, 12, 13};
    const int heights[] = {10, 15, 10, 10, 20, 10, 10, 10};
    for (int i = 0; i < 8; ++i) {
      r.profile_row_items[i] = static_cast<std::int16_t>(items[i]);
      r.profile_row_heights[i] = static_cast<std::int16_t>(heights[i]);
    }
    for (int i = 0; i <= 27; ++i) r.profile_item_decimals[i] = 2;
    r.profile_last_row = 7;
    r.profile_text_size = 2;
    r.profile_text_width = f32(0.7f);
    r.profile_item_spacing = 1;
    r.profile_dl_line_spacing = 5;
    r.profile_datum_level = 95;
    r.profile_scale_top = 110;
    r.profile_start_chainage = 0;
    r.profile_end_chainage = 200;
    r.profile_start_margin = 10;
    r.profile_end_margin = 10;
    r.profile_leader_length = 10;
    r.profile_aux_interval = 0;
    r.profile_flag_numbers = 1;
    set_route_value(r, 1, 20);
    ip_label(6, "IP1", 1, "45.3000", 150, 0, 0);
    ip_label(10, "IP2", 2, "-30.1500", 200, 60, 60);
    // Change points (TD, Z, VCL): a 40 m curve at chainage 100, the end at 200.
    alignment({0, 100, 0, 100, 104, 40, 200, 101, 9999});
    struct Station {
      const char* name;
      double chainage, height;
    };
    const Station stations[] = {{"NO.0", 0, 100},     {"NO.1", 20, 100.5},   {"BC.1", 30, 101},
                                {"NO.2", 40, 101.2},  {"NO.3", 60, 102},     {"EC.1", 80, 103},
                                {"NO.5", 100, 104},   {"KA2-1", 120, 103.5}, {"KE2-1", 130, 103},
                                {"NO.7", 140, 102.5}, {"KE2-2", 160, 102},   {"KA2-2", 170, 101.5},
                                {"NO.10", 200, 101}};
    long n = 0;
    for (const Station& s : stations) set_point(++n, s.name, s.height, s.chainage, 0, "05");
    // Flags in rising chainage, drawn from the last point down.
    set_point(++n, "F1", 102, 60, 0, "02X");
    set_point(++n, "F2", 102, 62, 0, "02橋梁");
    set_point(++n, "F3", 104, 112.5, 0, "02ＢＭ");
    TableWrites::count(k.points.point_count, static_cast<double>(n));
  }
  // The label of an IP record: name field to character 12, "IP." field to 22, "IA=".
  void ip_label(long slot, const std::string& name, int number, const std::string& ia, double radius,
                double a1, double a2) {
    RouteTables& r = k.route;
    std::string label = "$ " + name;
    label.resize(12, ' ');
    std::string ip = "IP." + std::to_string(number);
    ip.resize(10, ' ');
    set_route_label(r, slot, label + ip + "IA=" + ia);
    set_route_value(r, slot + 1, radius);
    set_route_value(r, slot + 2, a1);
    set_route_value(r, slot + 3, a2);
  }
  void alignment(const std::vector<double>& slots) {
    for (long i = 0; i <= k.route.vertical_alignment.bound(); ++i) set_alignment_value(k.route, i, 0);
    for (std::size_t i = 0; i < slots.size(); ++i)
      set_alignment_value(k.route, static_cast<long>(i), slots[i]);
  }
  std::vector<DxfEntity> plot() {
    return written([&] {
      write_dxf_plot(k);
      k.pf.files.close({6});
    });
  }
};

std::vector<const DxfEntity*> on_layer(const std::vector<DxfEntity>& e, const std::string& layer,
                                       const std::string& type = "") {
  std::vector<const DxfEntity*> out;
  for (const DxfEntity& x : e)
    if (x.text(8) == layer && (type.empty() || x.type == type)) out.push_back(&x);
  return out;
}

// The texts on `layer`, as written (full width).
std::vector<std::string> texts(const std::vector<DxfEntity>& e, const std::string& layer) {
  std::vector<std::string> out;
  for (const DxfEntity* x : on_layer(e, layer, "TEXT")) out.push_back(x->text(1));
  return out;
}

const DxfEntity* text_of(const std::vector<DxfEntity>& e, const std::string& layer, const std::string& text) {
  for (const DxfEntity* x : on_layer(e, layer, "TEXT"))
    if (x->text(1) == string_to_fullwidth(text)) return x;
  return nullptr;
}

long count_text(const std::vector<DxfEntity>& e, const std::string& layer, const std::string& text) {
  const std::vector<std::string> t = texts(e, layer);
  return std::count(t.begin(), t.end(), string_to_fullwidth(text));
}

bool has_line(const std::vector<DxfEntity>& e, const std::string& layer, double x1, double y1, double x2,
              double y2) {
  for (const DxfEntity* x : on_layer(e, layer, "LINE"))
    if (std::fabs(x->number(10) - x1) < 1e-5 && std::fabs(x->number(20) - y1) < 1e-5 &&
        std::fabs(x->number(11) - x2) < 1e-5 && std::fabs(x->number(21) - y2) < 1e-5)
      return true;
  return false;
}

TEST(DxfProfile, WholeDrawingReadByEzdxf) {
  ProfilePlot p;
  write_dxf_header_tables(p.k);
  p.k.work.dxf_plotted = 0;
  // The plot with the defaults at the file's close asks the text mode.
  close_dxf_file(p.k);
  const std::string bytes = test::read_file(p.path());
  const std::vector<DxfEntity> e = test::dxf_entities(bytes);
  // Thirteen station lines on "縦断線", the frame, values and plan lines on theirs.
  for (const char* layer : {"縦断枠", "縦断値", "縦断線", "計画線"})
    EXPECT_FALSE(on_layer(e, layer).empty()) << test::utf8(layer);
  long station_lines = 0;
  for (const DxfEntity* x : on_layer(e, "縦断線", "LINE"))
    if (x->number(21) == 50 && x->number(20) > 50) ++station_lines;
  EXPECT_EQ(station_lines, 13);
  // No entity of the profile carries a height.
  for (const char* layer : {"縦断枠", "縦断値", "縦断線", "計画線"})
    for (const DxfEntity* x : on_layer(e, layer)) EXPECT_FALSE(x->has(30) || x->has(31));
  if (!test::ezdxf_available()) GTEST_SKIP() << "ezdxf is not installed";
  const auto r = test::read_with_ezdxf(p.path());
  EXPECT_EQ(r.audit_errors, 0) << r.output;
  auto count = [&](const char* layer, const char* kind) {
    const auto it = r.counts.find({test::utf8(layer), kind});
    return it == r.counts.end() ? 0 : it->second;
  };
  EXPECT_GT(count("縦断線", "LINE"), 13) << r.output;
  // Grade-row circles at the change points 0, 1 and 2 and again at the curve's TD (the
  // curve's BVC and EVC columns have none).
  EXPECT_EQ(count("計画線", "CIRCLE"), 4) << r.output;
  EXPECT_GT(count("縦断値", "TEXT"), 50) << r.output;
}

TEST(DxfProfile, CurveLabelsOfTheKeyPoints) {
  ProfilePlot p;
  const std::vector<DxfEntity> e = p.plot();
  // IA 45-30-00 and R 150: TL = 150 tan 22.75° = 62.90, SL = 150 (sec 22.75° - 1) = 12.65.
  for (const char* label : {"IP.1", "IA=45-30-00", "R=150.00", "TL=62.90", "SL=12.65", "CL=50.00"})
    EXPECT_EQ(count_text(e, "縦断値", label), 1) << label;
  // The clothoid curve: 40 m of straight to KA2-1, 10 m of clothoid, 30 m of arc, 10 m.
  for (const char* label : {"L=40.00", "L1=10.00", "A1=60.00", "CL=30.00", "IP.2", "IA=30-15-00", "R=200.00",
                            "L2=10.00", "A2=60.00"})
    EXPECT_EQ(count_text(e, "縦断値", label), 1) << label;
  // The last station ends the diagram on the straight with its 30 m.
  EXPECT_EQ(count_text(e, "縦断値", "L=30.00"), 2);
  // The curve row: middle line at 50 - (5 + 10+1 + 15+1 + 10+1 + 10+1 + 20+1) + 1 + 10 = -14;
  // IA > 0 sets the curve level 9 mm above it, IA < 0 9 mm below.
  EXPECT_TRUE(has_line(e, "計画線", 50, -14, 50, -5));     // BC.1 steps up
  EXPECT_TRUE(has_line(e, "計画線", 50, -5, 100, -5));     // the arc to EC.1
  EXPECT_TRUE(has_line(e, "計画線", 100, -5, 100, -14));   // and back
  EXPECT_TRUE(has_line(e, "計画線", 140, -14, 150, -23));  // the entry clothoid down
  EXPECT_TRUE(has_line(e, "計画線", 180, -23, 190, -14));  // the exit clothoid up
  // The "CL=50.00" label centred between BC.1 and EC.1: 8 characters of 2 x 0.7 mm.
  const DxfEntity* cl = text_of(e, "縦断値", "CL=50.00");
  ASSERT_NE(cl, nullptr);
  EXPECT_NEAR(cl->number(10), 75 - 8 * 2 * 0.7 / 2, 1e-5);
  // The labels in general-CAD mode: width factor 0.8 x 0.7.
  ProfilePlot cad({"answer 2"});
  const std::vector<DxfEntity> e2 = cad.plot();
  const DxfEntity* cl2 = text_of(e2, "縦断値", "CL=50.00");
  ASSERT_NE(cl2, nullptr);
  EXPECT_NEAR(cl2->number(41), 0.56, 1e-6);
}

TEST(DxfProfile, CurveLabelsStandOnTheTrueLowerEdgeOfAnOddRow) {
  // The curve row 15 mm high (the default height): row 4 runs from 50 - (5 + 11 + 16 + 11
  // + 11) = -4 down to -19, its middle at -11.5. "CL=" stands 2 mm above the lower edge,
  // at -17, and the "IP.1" label three text heights (2 mm) above it, at -11.
  ProfilePlot p;
  p.k.route.profile_row_heights[4] = 15;
  const std::vector<DxfEntity> e = p.plot();
  EXPECT_TRUE(has_line(e, "計画線", 50, -11.5, 50, -5));  // BC.1 steps up 6.5 mm
  const DxfEntity* cl = text_of(e, "縦断値", "CL=50.00");
  const DxfEntity* ip = text_of(e, "縦断値", "IP.1");
  ASSERT_NE(cl, nullptr);
  ASSERT_NE(ip, nullptr);
  EXPECT_NEAR(cl->number(20), -17, 1e-6);
  EXPECT_NEAR(ip->number(20), -11, 1e-6);
}

TEST(DxfProfile, GradeLineVerticalCurveAndRows) {
  ProfilePlot p;
  const std::vector<DxfEntity> e = p.plot();
  // Grades 4/100 and -3/100, each 100 m long.
  for (const char* t : {"i=4.00%", "i=-3.00%"}) EXPECT_EQ(count_text(e, "縦断値", t), 1) << t;
  EXPECT_EQ(count_text(e, "縦断値", "L=100.00m"), 2);
  // The curve: VCL 40, radius 40 / 0.07 = 571.4 -> 571; at TD the parabola lies
  // 0.07 / 80 * 20^2 = 0.35 below the grades' corner (at the leader and at station NO.5).
  EXPECT_EQ(count_text(e, "縦断値", "VCL= 40.00"), 1);
  EXPECT_EQ(count_text(e, "縦断値", "VCR= 571"), 1);
  EXPECT_EQ(count_text(e, "縦断値", "y=-0.35"), 2);
  EXPECT_EQ(count_text(e, "縦断値", "y=±0.00"), 2);
  // The grade piece from the start to the BVC: (0, 100) to (80, 103.2).
  EXPECT_TRUE(has_line(e, "計画線", 20, 100, 100, 132));
  // The dimension line 10 mm below the lower curve end (BVC at 103.2, y 132).
  EXPECT_TRUE(has_line(e, "縦断枠", 100, 122, 140, 122));
  // Station NO.5 at 100: planned 103.65 against ground 104: a cut of 0.35, no fill.
  // (The TD column has the station there, which writes the row itself.)
  EXPECT_EQ(count_text(e, "縦断値", "103.65"), 1);
  EXPECT_GE(count_text(e, "縦断値", "  0.35"), 1);
  // The row text stands upright at the station's x + half a character.
  const DxfEntity* planned = text_of(e, "縦断値", "103.65");
  ASSERT_NE(planned, nullptr);
  EXPECT_EQ(planned->text(50), "90");
}

// A vertical curve between equal grades bends nowhere: it has no radius, and none is
// written (the division guard made one of 40 / 1e-12); its length, its grades and their
// lengths are written as for any curve. Equal to the rounding of their quotients counts
// as equal: 0.1 / 100.3 and 0.1 / 100.3 again, taken from heights and chainages that
// differ in their last bits.
TEST(DxfProfile, ACurveBetweenEqualGradesWritesNoRadius) {
  struct Case {
    const char* title;
    std::vector<double> slots;  // TD, Z, VCL of each change point
    const char* grade;          // both grades as written
    const char* lengths;
  };
  const Case cases[] = {
      {"4 % and 4 %", {0, 100, 0, 100, 104, 40, 200, 108, 9999}, "i=4.00%", "L=100.00m"},
      {"0.0997 % twice, to the rounding",
       {0, 100, 0, 100.3, 100.1, 40, 200.6, 100.2, 9999},
       "i=0.10%",
       "L=100.30m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ProfilePlot p;
    p.alignment(c.slots);
    const std::vector<DxfEntity> e = p.plot();
    EXPECT_EQ(count_text(e, "縦断値", "VCL= 40.00"), 1);
    EXPECT_EQ(count_text(e, "縦断値", c.grade), 2);
    EXPECT_EQ(count_text(e, "縦断値", c.lengths), 2);
    for (const std::string& t : texts(e, "縦断値"))
      EXPECT_NE(t.rfind(string_to_fullwidth("VCR="), 0), 0u) << "a radius is written: " << t;
  }
}

// A row value wider than the characters its row holds is written whole, never cut from
// the left: a 10 mm row of text 2 x 0.7 with an inset of 1 holds (10 - 1) / 1.4 = 6.4,
// so 6 characters; at NO.5 the ground 104 with six decimals (10 characters) and the
// planned height 104 - 0.35 = 103.65 with three (7) are each written whole.
// With plus-stake names on, a station whose name ends in ".", "P" or a digit keeps its
// name and any other is drawn by its distance past the last full station. The last
// character is read whole: ケ (83 50) and １ (82 50) end in the byte of "P" and are no "P".
TEST(DxfProfile, PlusStakeNamesGoByTheWholeLastCharacter) {
  ProfilePlot p;
  p.k.route.profile_plus_stake_names = 1;
  p.set_point(3, "タケ", 101, 30, 0, "05");   // chainage 30: 10 past NO.1
  p.set_point(9, "Ａ１", 103, 130, 0, "05");  // chainage 130: 10 past NO.6
  const std::vector<DxfEntity> e = p.plot();
  EXPECT_EQ(count_text(e, "縦断値", "+10.00"), 2);
  EXPECT_EQ(count_text(e, "縦断値", "タケ"), 0);
  EXPECT_EQ(count_text(e, "縦断値", "Ａ１"), 0);
  EXPECT_EQ(count_text(e, "縦断値", "NO.3"), 1);
}

TEST(DxfProfile, RowValuesWiderThanTheirRowAreWrittenWhole) {
  ProfilePlot p;
  p.k.route.profile_item_decimals[4] = 6;
  p.k.route.profile_item_decimals[11] = 3;
  const std::vector<DxfEntity> e = p.plot();
  EXPECT_EQ(count_text(e, "縦断値", "104.000000"), 1);
  EXPECT_EQ(count_text(e, "縦断値", "103.650"), 1);
  for (const std::string& t : texts(e, "縦断値")) {
    EXPECT_NE(t, string_to_fullwidth("4.000000"));
    EXPECT_NE(t, string_to_fullwidth("03.650"));
  }
}

TEST(DxfProfile, VerticalCurveWalksByWholeMetresUnlessThePaperOrItsLengthForbids) {
  // The curve of change point 1 (TD, 104, VCL) between (0, 100) and (2 TD, 101), drawn at
  // 1:S: its chords from the BVC on, one step apart, the first of zero length. A step is
  // a metre, at any scale, unless the curve would take more than 2000 chords; then it is
  // the next of 1, 2, 5 times a power of ten that is long enough, and TD and EVC, when a
  // whole number of metres from the BVC, are walked to on the way, as is each whole metre
  // a walk by metres marks as an auxiliary point (here of the interval VCL / 2).
  struct Case {
    double td, vcl, scale;
    double step;
    std::vector<double> visited;  // points between the steps, as distances from the BVC
  };
  const std::vector<Case> cases = {
      {100, 40, 1000, 1, {}},     // the ordinary curve
      {100, 45, 500, 1, {}},      // a whole length at a finer scale
      {100, 40.5, 1000, 1, {}},   // no EVC: the grade line goes on from BVC + 40
      {100, 40, 10000, 1, {}},    // a metre is exactly 0.1 mm at 1:10000
      {1100, 2000, 1000, 1, {}},  // the longest curve by whole metres
      {100, 42, 30000, 1, {}},    // a coarse sheet keeps whole metres
      {1100, 2000, 50000, 1, {}},
      {2000, 3000, 1000, 2, {}},  // 1.5 m would do
      // 2.0005 m would do; the EVC, and 2001 m, 0.5 m past TD: 0.00025 intervals, no
      // more than the rounding of heights.
      {3000, 4001, 1000, 5, {2001, 4001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "TD " << c.td << " VCL " << c.vcl << " 1:" << c.scale);
    ProfilePlot p;
    p.k.work.drawing_scale = c.scale;
    p.alignment({0, 100, 0, c.td, 104, c.vcl, 2 * c.td, 101, 9999});
    const std::vector<DxfEntity> e = p.plot();
    const double bvc = c.td - c.vcl / 2, evc = bvc + c.vcl;
    std::vector<double> walk = c.visited;
    for (double i = 0; i * c.step <= c.vcl; i += 1) walk.push_back(i * c.step);
    std::sort(walk.begin(), walk.end());
    auto x = [&](double chainage) { return (chainage + 20) / c.scale * 1000; };
    // The grade line above the datum line (95 m) within the curve.
    const double dl = (95 - 90) / c.scale * 1000 / 0.1;
    std::vector<const DxfEntity*> chords;
    for (const DxfEntity* l : on_layer(e, "計画線", "LINE"))
      if (l->number(20) > dl && l->number(10) >= x(bvc) - 1e-6 && l->number(11) <= x(evc) + 1e-6)
        chords.push_back(l);
    ASSERT_EQ(chords.size(), walk.size());
    for (std::size_t i = 0; i < walk.size(); ++i)
      ASSERT_NEAR(chords[i]->number(11), x(bvc + walk[i]), 1e-5) << i;
  }
}

TEST(DxfProfile, EveryAuxiliaryPointAWalkByMetresMarksKeepsItsOrdinateOnACoarseWalk) {
  // The curve of change point 1 (TD, 104, VCL) between (0, 100) and (2 TD, 101) at 1:1000,
  // auxiliary interval a: a walk by metres gives an ordinate "y=..." at every multiple of a
  // from the BVC that lies on a whole metre, so one every `spacing` metres; a coarser walk
  // (past 2000 m) keeps them all, however many intervals. An interval longer than the curve
  // marks the BVC alone.
  struct Case {
    double td, vcl, interval, spacing;
    double tz = 1000;  // the rounding unit of heights
  };
  const std::vector<Case> cases = {
      {1300, 2000, 5, 5},    // a walk by metres
      {1300, 2100, 5, 5},    // a walk of 2 m: the odd multiples of 5 on its way
      {2000, 3000, 5, 5},    // 2 m
      {3000, 4001, 5, 5},    // 5 m, the EVC off the interval
      {1300, 2100, 2.5, 5},  // the multiples of 2.5 on whole metres
      {1300, 2100, 7, 7},    // every one on the walk's own points
      {1300, 2100, 10, 10},
      {6000, 10000, 4, 4},       // 2500 intervals on a walk of 5 m
      {1300, 2100, 1, 1},        // 2100 intervals on a walk of 2 m
      {3000, 4001, 1.5, 3},      // 2667 intervals, every other one on a whole metre
      {7000, 12000, 5, 5},       // 2400 intervals on a walk of 10 m
      {11000, 20000, 5, 5},      // 4000 intervals
      {1300, 2100, -5, 5},       // a negative interval counts as its size
      {1300, 2100, 2100, 2100},  // the BVC and the EVC
      // Longer than the curve: no walk point a whole number of intervals from the BVC but
      // the BVC, also where the interval's ends are nearer one another than the rounding
      // of heights (200000 m: a metre is 0.000005 intervals).
      {1000, 100, 1000, 1000},
      {1000, 100, 200000, 1000},
      {1000, 100, 1e6, 1000},
      {1000, 100, 1e150, 1000},
      {3000, 4001, 1e6, 1e6},  // and so on a coarse walk
      // Heights to 2 decimals: 1 m past TD is 0.0033 intervals of 300 m, no ordinate.
      {1000, 600, 0, 300, 100},
      // Fine intervals as a short answer holds them (single precision): every whole metre
      // that is a whole number of intervals from the BVC, 101 ordinates on 100 m at 0.2.
      {1000, 100, f32(0.1f), 1},
      {1000, 100, f32(0.2f), 1},
      {1000, 100, f32(0.3f), 3},
      {1000, 100, f32(0.4f), 2},
      {1000, 100, f32(1.1f), 11},
      {1000, 100, f32(0.001f), 1},
      // A 30 km curve at 1.25 m: an ordinate every 5 m, all 6001 (fewer than the most one
      // curve takes) on a walk of 20 m.
      {20000, 30000, 1.25, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "VCL " << c.vcl << " a " << c.interval);
    ProfilePlot p;
    p.k.route.profile_aux_interval = c.interval;
    p.k.settings.TZ = c.tz;
    p.alignment({0, 100, 0, c.td, 104, c.vcl, 2 * c.td, 101, 9999});
    const std::vector<DxfEntity> e = p.plot();
    const double bvc = c.td - c.vcl / 2;
    auto x = [&](double chainage) { return chainage + 20; };  // mm at 1:1000
    std::vector<double> ordinates;
    for (const DxfEntity* t : on_layer(e, "縦断値", "TEXT"))
      if (t->text(1).rfind(string_to_fullwidth("y="), 0) == 0) ordinates.push_back(t->number(10));
    std::sort(ordinates.begin(), ordinates.end());
    const auto count = static_cast<std::size_t>(std::floor(c.vcl / c.spacing)) + 1;
    ASSERT_EQ(ordinates.size(), count);
    for (std::size_t j = 0; j < count; ++j)
      ASSERT_NEAR(ordinates[j] - ordinates[0], x(bvc + c.spacing * static_cast<double>(j)) - x(bvc), 1e-5)
          << j;
  }
}

// A curve with more auxiliary points than one curve takes (10000 metres or intervals from
// the BVC): those up to there keep their ordinates, the rest are left out, and the text
// window says from which chainage on, up to the EVC.
TEST(DxfProfile, OrdinatesPastTheMostOneCurveTakesAreLeftOutAndSaidToBe) {
  struct Case {
    double interval;
    const char* told;
  };
  const Case cases[] = {
      // BVC 5000, EVC 35000: every metre up to 15000 (a walk of 20 m marks the rest alike).
      {1,
       " 縦断曲線 TD=20000.00 の縦距は多すぎるので、追加距離 15000.00 より先 (EVC 35000.00 まで) "
       "は書きませんでした"},
      // 15000 intervals of 2 m: the first 10000 of them, up to 25000.
      {2,
       " 縦断曲線 TD=20000.00 の縦距は多すぎるので、追加距離 25000.00 より先 (EVC 35000.00 まで) "
       "は書きませんでした"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    ProfilePlot p;
    p.k.route.profile_aux_interval = c.interval;
    p.alignment({0, 100, 0, 20000, 104, 30000, 40000, 101, 9999});
    const std::vector<DxfEntity> e = p.plot();
    std::vector<double> ordinates;
    for (const DxfEntity* t : on_layer(e, "縦断値", "TEXT"))
      if (t->text(1).rfind(string_to_fullwidth("y="), 0) == 0) ordinates.push_back(t->number(10));
    std::sort(ordinates.begin(), ordinates.end());
    ASSERT_EQ(ordinates.size(), 10001u);
    for (std::size_t j = 0; j < ordinates.size(); ++j)
      ASSERT_NEAR(ordinates[j] - ordinates[0], c.interval * static_cast<double>(j), 1e-5) << j;
    EXPECT_NE(p.backend.transcript().find(test::utf8(c.told)), std::string::npos) << p.backend.transcript();
  }
}

TEST(DxfProfile, HeightScaleScaleSignAndFlags) {
  ProfilePlot p;
  const std::vector<DxfEntity> e = p.plot();
  // The item-name column's right edge: x0 = 20 - 10 - 30 = -20, x1 = -20 + 30 - 1 = 9.
  // Vertical 1:100: every whole metre from 96 to 110 ticked, 100, 105 and 110 labelled.
  for (double h = 96; h <= 110; h += 1) {
    const double y = (h - 90) * 10;
    const bool labelled = h == 100 || h == 105 || h == 110;
    EXPECT_TRUE(has_line(e, "縦断枠", 9, y, labelled ? -6 : 4, y)) << h;
  }
  EXPECT_EQ(texts(e, "縦断枠").size() > 0, true);
  for (const char* t : {"100.00", "105.00", "110.00", "DL=95.00", "1:1000", "1:100"})
    EXPECT_EQ(count_text(e, "縦断枠", t), 1) << t;
  EXPECT_EQ(count_text(e, "縦断枠", "96.00"), 0);
  EXPECT_TRUE(has_line(e, "縦断枠", 9, 50, 9, 200));  // the axis up to the last tick
  // Flags: F3 at 112.5 (NO.5 + 12.50), F2 at 62 (NO.3 + 2.00), F1 at 60 (NO.3).
  const DxfEntity* f3 = text_of(e, "縦断枠", "NO.5+12.50  ＢＭ");
  const DxfEntity* f2 = text_of(e, "縦断枠", "NO.3+2.00  橋梁");
  const DxfEntity* f1 = text_of(e, "縦断枠", "NO.3X");
  ASSERT_TRUE(f3 && f2 && f1);
  // Poles 50 mm above the point and 50 mm long: F3 at (132.5, 190..240), F2 at (82, 170..220).
  EXPECT_NEAR(f3->number(20), 240, 1e-6);
  EXPECT_NEAR(f2->number(20), 220, 1e-6);
  // F1 stands 2 mm left of F2, closer than F2's flag is long: 5 mm higher.
  EXPECT_NEAR(f1->number(20), 225, 1e-6);
  EXPECT_EQ(f1->text(50), " 20 ");
  // F2's underline: 15 bytes x 2.5 x 0.7 + 5 = 31.25 mm long at 20 degrees.
  const double length = 15 * 2.5 * 0.7 + 5;
  EXPECT_TRUE([&] {
    for (const DxfEntity* x : on_layer(e, "縦断枠", "LINE"))
      if (std::fabs(x->number(10) - (82 + std::cos(20 * M_PI / 180) * length)) < 1e-4 &&
          std::fabs(x->number(20) - (220 + std::sin(20 * M_PI / 180) * length)) < 1e-4)
        return true;
    return false;
  }());
  // The item names take the same width: 4 characters get the width factor 5 / 4.
  const DxfEntity* name = text_of(e, "縦断枠", "追加距離");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(41), " 1.25 ");
}

TEST(DxfProfile, VerticalScaleOf400LabelsEveryTenMetresOnly) {
  ProfilePlot p;
  p.k.work.view_axis_ratio = 0.4;  // 1:400; heights at (h - 90) * 2.5 mm
  const std::vector<DxfEntity> e = p.plot();
  EXPECT_TRUE(has_line(e, "縦断枠", 9, 25, -6, 25));  // 100 labelled
  EXPECT_FALSE(has_line(e, "縦断枠", 9, 37.5, -6, 37.5));
  EXPECT_FALSE(has_line(e, "縦断枠", 9, 37.5, 4, 37.5));  // no short ticks
  EXPECT_EQ(count_text(e, "縦断枠", "105.00"), 0);
  EXPECT_EQ(p.k.route.profile_round_step, f32(0.1f));
}

TEST(DxfProfile, AlignmentReadUpToItsEndMarkerOnly) {
  // A height of 9999 is no end marker: the alignment ends at change point 2.
  ProfilePlot p;
  p.alignment({0, 100, 0, 50, 9999, 0, 100, 102, 9999});
  const std::vector<DxfEntity> e = p.plot();
  EXPECT_EQ(p.k.route.profile_setting_f, 100);
  EXPECT_TRUE(has_line(e, "計画線", 70, (9999.0 - 90) * 10, 120, 120));

  // The marker on change point 0 ends the alignment there: one change point, no grade
  // line and no planned heights, whatever follows in the table.
  ProfilePlot q;
  q.alignment({0, 100, 9999, 50, 102, 0, 100, 103, 9999});
  const std::vector<DxfEntity> e2 = q.plot();
  EXPECT_EQ(q.k.route.profile_setting_f, 0);
  EXPECT_EQ(count_text(e2, "縦断値", "i=4.00%"), 0);
  for (const std::string& t : texts(e2, "縦断値"))
    EXPECT_EQ(t.find(string_to_fullwidth("i=")), std::string::npos);
  EXPECT_TRUE(on_layer(e2, "計画線", "CIRCLE").empty());  // no change-point columns

  // Two change points at one chainage cannot be drawn: no grade line, but no error.
  ProfilePlot r;
  r.alignment({0, 100, 0, 0, 101, 0, 100, 103, 9999});
  const std::vector<DxfEntity> e3 = r.plot();
  EXPECT_EQ(count_text(e3, "縦断値", "i=2.00%"), 0);
  EXPECT_FALSE(on_layer(e3, "縦断枠").empty());
}

TEST(DxfProfile, NothingCarriedFromAnEarlierDrawingOrIp) {
  // The same drawing twice in one run gives the same entities (slope distances, typed-line
  // circles and the diagram's pen start afresh).
  ProfilePlot p({"answer 1", "answer 1"});
  RouteTables& r = p.k.route;
  r.profile_row_items[1] = 6;   // cumulative slope distance instead of the chainage
  r.profile_row_items[7] = 21;  // grade circles of the short-dash line
  set_vertex_count(p.k.lines, 2);
  set_vertex_point(p.k.lines, 1, 2);
  set_vertex_type(p.k.lines, 1, 9);
  set_vertex_layer(p.k.lines, 1, 14);
  set_vertex_point(p.k.lines, 2, 5);
  set_vertex_type(p.k.lines, 2, 2);
  set_vertex_layer(p.k.lines, 2, 14);
  const std::vector<DxfEntity> first = p.plot();
  const std::vector<DxfEntity> second = p.plot();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].groups, second[i].groups) << i;
  // The circles of the typed line: one at the first station, one for its one segment
  // (where it begins, chainage 20), in the row of item 21 only.
  long circles = 0;
  for (const DxfEntity* x : on_layer(first, "計画線", "CIRCLE"))
    if (x->number(20) < -40) ++circles;
  EXPECT_EQ(circles, 2);

  // A second curve whose IP is missing from the route table shows no elements of the
  // first one.
  ProfilePlot q;
  rename_point(q.k, 10, "BC.3");
  rename_point(q.k, 12, "EC.3");
  rename_point(q.k, 8, "NO.6");
  rename_point(q.k, 9, "NO.6A");
  rename_point(q.k, 11, "NO.8");
  const std::vector<DxfEntity> e = q.plot();
  EXPECT_EQ(count_text(e, "縦断値", "TL=62.90"), 1);
  EXPECT_EQ(count_text(e, "縦断値", "TL=0.00"), 1);
  EXPECT_EQ(count_text(e, "縦断値", "IA=0-00-00"), 1);
  EXPECT_EQ(count_text(e, "縦断値", "R=0.00"), 1);
}

TEST(DxfProfile, TypedLineCirclesOneAtTheFirstStationAndOneForEachSegment) {
  struct Vertex {
    double point, type, layer;
  };
  struct Case {
    const char* title;
    std::vector<Vertex> line;
    std::vector<double> circle_x;
  };
  // Points 2, 5 and 10 are NO.1, NO.3 and NO.7 at chainages 20, 60 and 140 (x = 40, 80
  // and 160); the first station, NO.0 at chainage 0, stands at x = 20. Item 21 circles
  // the short-dash line (type 2) on layer 14: a circle at the first station, then one for
  // each vertex of the line's type, where its segment begins along the route.
  const std::vector<Case> cases = {
      {"one segment drawn forward", {{2, 9, 14}, {5, 2, 14}}, {20, 40}},
      {"one segment drawn backward", {{5, 9, 14}, {2, 2, 14}}, {20, 40}},
      {"two segments", {{2, 9, 14}, {5, 2, 14}, {10, 2, 14}}, {20, 40, 80}},
      // A line of another type on layer 14, and one of the type on another layer.
      {"other lines beside it",
       {{2, 9, 14}, {5, 2, 14}, {5, 9, 14}, {10, 4, 14}, {5, 9, 13}, {10, 2, 13}},
       {20, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ProfilePlot p;
    p.k.route.profile_row_items[7] = 21;
    LineStore& l = p.k.lines;
    set_vertex_count(l, static_cast<double>(c.line.size()));
    for (std::size_t i = 0; i < c.line.size(); ++i) {
      const double v = static_cast<double>(i + 1);
      set_vertex_point(l, v, static_cast<std::int16_t>(c.line[i].point));
      set_vertex_type(l, v, static_cast<std::int16_t>(c.line[i].type));
      set_vertex_layer(l, v, static_cast<std::int16_t>(c.line[i].layer));
    }
    const std::vector<DxfEntity> e = p.plot();
    // Row 7 (10 mm high) lies below 50 - (5 + 10+1 + 15+1 + 10+1 + 10+1 + 20+1 + 10+1 +
    // 10+1 + 10+1) = -58; with the 1 mm gap its circles stand on -57: centre -52, radius
    // 5 - 0.7.
    std::vector<double> xs;
    for (const DxfEntity* x : on_layer(e, "計画線", "CIRCLE")) {
      if (x->number(20) > -40) continue;  // the grade row's own circles
      EXPECT_NEAR(x->number(20), -52, 1e-6);
      EXPECT_NEAR(x->number(40), 4.3, 1e-6);
      xs.push_back(x->number(10));
    }
    ASSERT_EQ(xs.size(), c.circle_x.size());
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.circle_x[i], 1e-6) << i;
  }
}

TEST(DxfProfile, RowsWithoutANamedItemDrawNoProfile) {
  ProfilePlot p(std::vector<std::string>{});
  p.k.route.profile_row_items[3] = 28;  // a code past the name table, read from a file
  const std::vector<DxfEntity> e = p.plot();
  for (const char* layer : {"縦断枠", "縦断値", "縦断線", "計画線"}) EXPECT_TRUE(on_layer(e, layer).empty());
  EXPECT_NE(test::sjis(p.backend.transcript()).find(" データミス"), std::string::npos);
  // The row that keeps it from being drawn is named with its item.
  EXPECT_NE(test::sjis(p.backend.transcript()).find(" 縦断設定 項目(4 行目) 28"), std::string::npos)
      << p.backend.transcript();
  // A value text of width 0 (typed as 0 %) likewise.
  ProfilePlot q(std::vector<std::string>{});
  q.k.route.profile_text_width = 0;
  const std::vector<DxfEntity> e2 = q.plot();
  for (const char* layer : {"縦断枠", "縦断値", "縦断線", "計画線"}) EXPECT_TRUE(on_layer(e2, layer).empty());
  EXPECT_NE(test::sjis(q.backend.transcript()).find(" 縦断設定 値文字幅％ 0"), std::string::npos)
      << q.backend.transcript();
}

}  // namespace
}  // namespace kal
