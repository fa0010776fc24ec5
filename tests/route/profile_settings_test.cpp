// The profile's position proposed from the profile points (with its single-precision
// factors), the table bottom from the rows, and the type presets.
#include "route/profile_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "drawing/view_plot.h"
#include "point_table_raw.h"
#include "support/program.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

struct ProfileSettings : test::TraverseFixture {
  // Profile points (code "05": height in X, chainage in Y) and one plan point that must
  // not count.
  void profile_points(const std::vector<std::pair<double, double>>& height_chainage) {
    double i = 1;
    set_point(i, "BM", 9000, -5000);
    TableWrites::codes(p->k.points.point_codes).at(i) = "90";
    for (const auto& [h, c] : height_chainage) {
      i += 1;
      set_point(i, "P", h, c);
      TableWrites::codes(p->k.points.point_codes).at(i) = "05";
    }
  }
};

TEST_F(ProfileSettings, DatumLevelAndScaleTopOnFiveOrTenMetres) {
  start();
  RouteTables& r = p->k.route;
  struct Case {
    double low, high, dl, top;
  };
  for (const Case c : {Case{100.3, 112.7, 94.99999850988391, 119.9999983608723},
                       Case{100.3, 118.0, 94.99999850988391, 124.99999828636649},
                       Case{100.3, 123.0, 89.99999850988391, 139.99999821186069}}) {
    TableWrites::count(p->k.points.point_count, 0);
    profile_points({{c.high, 120}, {c.low, 245.6}, {(c.low + c.high) / 2, 0}});
    profile_extents(p->k);
    EXPECT_DOUBLE_EQ(r.profile_datum_level, c.dl) << c.low << " " << c.high;
    EXPECT_DOUBLE_EQ(r.profile_scale_top, c.top) << c.low << " " << c.high;
    EXPECT_EQ(r.profile_start_chainage, 0);
    EXPECT_EQ(r.profile_end_chainage, 245.6);
  }
  // Below zero: the multiple of 5 m at or below -3.2 less 5, a little above -10.
  TableWrites::count(p->k.points.point_count, 0);
  profile_points({{-3.2, 10}, {4, 20}});
  profile_extents(p->k);
  EXPECT_GT(r.profile_datum_level, -10);
  EXPECT_NEAR(r.profile_datum_level, -10, 1e-6);
}

TEST_F(ProfileSettings, PlannedProfilePointsAreProposedToo) {
  // The planned-profile conversion codes its points "92": heights 100.3 to 112.7 over
  // chainages 0 to 245.6 give DL 95 and the top 120 (the single-precision factors aside).
  start();
  RouteTables& r = p->k.route;
  profile_points({{112.7, 120}, {100.3, 245.6}, {106.5, 0}});
  for (double i = 2; i <= 4; i += 1) TableWrites::codes(p->k.points.point_codes).at(i) = "92";
  profile_extents(p->k);
  EXPECT_NEAR(r.profile_datum_level, 95, 1e-5);
  EXPECT_NEAR(r.profile_scale_top, 120, 1e-5);
  EXPECT_EQ(r.profile_start_chainage, 0);
  EXPECT_EQ(r.profile_end_chainage, 245.6);
}

TEST_F(ProfileSettings, JobWithoutProfilePointsKeepsThePosition) {
  start();
  RouteTables& r = p->k.route;
  profile_points({});
  r.profile_datum_level = 40;
  r.profile_scale_top = 60;
  r.profile_start_chainage = 100;
  r.profile_end_chainage = 300;
  apply_default_profile_rows(p->k);
  profile_extents(p->k);
  EXPECT_EQ(r.profile_datum_level, 40);
  EXPECT_EQ(r.profile_scale_top, 60);
  EXPECT_EQ(r.profile_start_chainage, 100);
  EXPECT_EQ(r.profile_end_chainage, 300);
  // The table bottom is still worked out, and the item names loaded.
  EXPECT_EQ(r.profile_table_bottom, -(126 + 8 + 10));
  EXPECT_EQ(r.profile_item_names.at(11), "計画高");
}

TEST_F(ProfileSettings, TableBottomFromRowsGapsAndTheDatumLineSpacing) {
  start();
  RouteTables& r = p->k.route;
  apply_default_profile_rows(p->k);
  // Road rows 15, 12, 12, 15, 15, 15, 12, 15, 15 (126 mm), eight gaps of 1 mm, the DL
  // line 5 mm above, 10 mm below.
  r.profile_dl_line_spacing = 5;
  compute_profile_table_bottom(p->k);
  EXPECT_EQ(r.profile_table_bottom, -(126 + 5 + 8 + 10));
  r.profile_dl_sheet_pos = 30;
  compute_profile_table_bottom(p->k);
  EXPECT_EQ(r.profile_table_bottom, 30 - (126 + 5 + 8 + 10));
  // A list ended at its first row still counts row 0, and one gap the other way.
  r.profile_dl_sheet_pos = 0;
  r.profile_last_row = -1;
  compute_profile_table_bottom(p->k);
  EXPECT_EQ(r.profile_table_bottom, -15 - 5 + 1 - 10);
}

TEST_F(ProfileSettings, RoadPresetFillsEveryRowAndCode) {
  start();
  RouteTables& r = p->k.route;
  for (long i = 0; i <= 32; ++i) {
    r.profile_item_decimals[i] = 7;
    r.profile_row_heights[i] = 7;
  }
  apply_default_profile_rows(p->k);
  const std::vector<int> items = {14, 13, 12, 11, 4, 3, 2, 1, 10};
  const std::vector<int> heights = {15, 12, 12, 15, 15, 15, 12, 15, 15};
  for (long row = 0; row < 9; ++row) {
    EXPECT_EQ(r.profile_row_items[row], items[row]) << row;
    EXPECT_EQ(r.profile_row_heights[row], heights[row]) << row;
  }
  for (long row = 9; row <= 20; ++row) EXPECT_EQ(r.profile_row_heights[row], 15) << row;
  EXPECT_EQ(r.profile_row_heights[21], 7);
  for (long code = 0; code <= 20; ++code) {
    const bool two = code == 4 || code == 3 || code == 2 || code == 10;
    EXPECT_EQ(r.profile_item_decimals[code], two ? 2 : 3) << code;
  }
  EXPECT_EQ(r.profile_item_decimals[21], 7);
  EXPECT_EQ(r.profile_item_spacing, 1);
  EXPECT_EQ(r.profile_last_row, 8);
}

TEST_F(ProfileSettings, SwitchedOnFromTheMenuTheViewDrawsTheRoadRowsAndTheDatum) {
  // The drawing switched on at the settings menu, then the menu left.
  start({"answer 1", "answer"});
  profile_points({{100.3, 0}, {112.7, 120}, {104, 245.6}});
  Work& w = p->k.work;
  w.view_height_px = w.view_width_px = 1000;
  w.profile_vertical_scale = w.profile_horizontal_scale = 1000;  // as the program starts
  // No program chosen before: leaving goes to the end of the computation.
  EXPECT_EQ(run_until_jump([](Kalvori& k) { profile_drawing_settings(k); }), Entry::FinishComputation);
  EXPECT_EQ(w.profile_drawing_on, 1);
  EXPECT_EQ(p->k.settings.ZEG, 1);
  draw_profile_on_view(p->k);
  std::vector<std::string> texts;
  for (const DrawOp& op : p->backend.ops(Win::View))
    if (op.kind == DrawOp::GraphicText) texts.push_back(op.text);
  auto shown = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  // The road rows, the datum 95 with the two decimals of the ground heights, both scales.
  for (const char* label : {"勾　　配", "盛　　土", "切　　土", "計画高", "地盤高", "追加距離", "単距離",
                            "測　　点", "曲　　線", "DL=95.00", "1:1000"})
    EXPECT_TRUE(shown(label)) << test::utf8(label);
}

TEST_F(ProfileSettings, RowEditorGivenEveryRowHoldsTwentyOneRows) {
  // The road rows 1 to 9 kept, then a code typed for each of the rows 10 to 21.
  std::vector<std::string> script;
  for (int row = 0; row <= 8; ++row)
    for (int i = 0; i < 3; ++i) script.push_back("answer");
  for (int row = 9; row <= 20; ++row)
    for (const char* line : {"answer 7", "answer 12", "answer"}) script.push_back(line);
  start(script);
  RouteTables& r = p->k.route;
  load_profile_item_names(p->k);
  apply_default_profile_rows(p->k);
  run_until_jump(edit_profile_rows);
  EXPECT_EQ(r.profile_last_row, 20);
  EXPECT_EQ(r.profile_row_items[20], 7);
  EXPECT_EQ(r.profile_row_heights[20], 12);
  EXPECT_EQ(r.profile_row_items[8], 10);
  // The names are whole again after the editor's scratch use of code 0.
  EXPECT_EQ(r.profile_item_names.at(0), "空　　白");
  // 126 mm of road rows, twelve of 12 mm, twenty gaps of 1 mm, 10 mm below.
  EXPECT_EQ(r.profile_table_bottom, -(126 + 144 + 20 + 10));
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

TEST_F(ProfileSettings, RowEditorRefusesItemsThatHaveNoName) {
  // Row 1: 28 (past the names), then -1, refused and asked again; 3 taken; the list ends
  // at row 2.
  start({"answer 28", "answer -1", "answer 3", "answer", "answer", "answer E"});
  RouteTables& r = p->k.route;
  load_profile_item_names(p->k);
  apply_default_profile_rows(p->k);
  run_until_jump(edit_profile_rows);
  EXPECT_EQ(r.profile_row_items[0], 3);
  EXPECT_EQ(r.profile_last_row, 0);
  EXPECT_NE(test::sjis(p->backend.transcript()).find(" データミス"), std::string::npos);
}

}  // namespace
}  // namespace kal
