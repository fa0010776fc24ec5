// The calculation items of the traverse books (defaults by traverse kind and heights,
// widths by rounding unit, the selection screen) and the registration start number.
#include <gtest/gtest.h>

#include <set>

#include "frame/frame.h"
#include "point_table_raw.h"
#include "traverse/traverse.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

struct CalculationItems : test::TraverseFixture {
  std::set<int> items_on() {
    std::set<int> on;
    for (int i = 0; i <= 22; ++i)
      if (p->k.print_columns.print_column_flags.at(i) == 1) on.insert(i);
    return on;
  }
  std::string transcript() { return p->backend.transcript(); }
};

TEST_F(CalculationItems, DefaultsFollowTheTraverseKindAndTheHeights) {
  struct Case {
    double type, instrument_height;
    const char* sight;  // a record of the store
    std::set<int> on;
  } cases[] = {
      {0, 1.5, "", {2, 3, 4, 5, 6, 17, 18, 19, 20}},
      {2, 0, "", {2, 4, 5, 6, 17, 18, 20}},
      {2, 0, "'  10.000  90.0000   0.0000  0.000 P", {2, 4, 9, 17, 18, 20}},
      {1, 1.5, "", {0, 1, 2, 3, 4, 5, 6, 17, 18, 19, 20}},
      {1, 0, "", {0, 2, 4, 5, 6, 17, 18, 20}},
      {1, 0, "T  10.000  90.0000   0.0000  0.000 P", {0, 2, 4, 9, 17, 18, 20}},
      {3, 1.5, "", {0, 1, 2, 3, 4, 5, 6, 7, 14, 15, 16, 17, 18, 19, 20}},
      {4, 0, "", {0, 2, 4, 5, 6, 7, 14, 15, 17, 18, 20}},
      {3, 0, "T  10.000  90.0000   0.0000  0.000 P", {0, 2, 4, 7, 9, 14, 15, 17, 18, 20}},
      // Only the exact text "90.0000" marks a horizontal sight; heights observed ignore it.
      {3, 0, "T  10.000   90.000   0.0000  0.000 P", {0, 2, 4, 5, 6, 7, 14, 15, 17, 18, 20}},
      {3, 0, "T  10.000 090.0000   0.0000  0.000 P", {0, 2, 4, 5, 6, 7, 14, 15, 17, 18, 20}},
      {1, 1.5, "'  10.000  90.0000   0.0000  0.000 P", {0, 1, 2, 3, 4, 5, 6, 17, 18, 19, 20}},
  };
  for (const Case& c : cases) {
    Kalvori& k = start();
    k.traverse.traverse_type = c.type;
    k.work.instrument_height = c.instrument_height;
    k.work.calculation_print_mode = 2;
    append_field_book_record(k, "*A                B                 1.500");
    if (*c.sight) append_field_book_record(k, c.sight);
    k.work.report_title = "before";
    set_up_calculation_items(k);
    EXPECT_EQ(items_on(), c.on) << c.type << " " << c.instrument_height << " " << c.sight;
    static const char* const titles[] = {"before", "開放ﾄﾗﾊﾞｰｽ計算書", "放射ﾄﾗﾊﾞｰｽ計算書", "結合ﾄﾗﾊﾞｰｽ計算書",
                                         "閉合ﾄﾗﾊﾞｰｽ計算書"};
    EXPECT_EQ(k.work.report_title, titles[static_cast<int>(c.type)]);
    // Nothing asked, nothing written (the grid distance is off).
    EXPECT_EQ(results(), "");
  }
}

TEST_F(CalculationItems, WidthsAndHeadingPiecesFollowTheUnits) {
  struct Case {
    double unit;
    double height, distance, difference, xy, z;
  } cases[] = {{10, 5, 8, 8, 10, 8}, {100, 6, 9, 9, 11, 9}, {1000, 7, 10, 10, 12, 10}};
  for (const Case& c : cases) {
    Kalvori& k = start();
    k.settings.T = k.settings.TN = k.settings.TZ = c.unit;
    k.traverse.traverse_type = 3;
    k.work.instrument_height = 1;
    k.work.calculation_print_mode = 2;
    set_up_calculation_items(k);
    const Table<double>& wd = k.print_columns.print_column_widths;
    EXPECT_DOUBLE_EQ(wd.at(1), c.height);
    EXPECT_DOUBLE_EQ(wd.at(3), c.height);
    for (int i : {5, 9, 10}) EXPECT_DOUBLE_EQ(wd.at(i), c.distance) << i;
    for (int i : {11, 12, 13}) EXPECT_DOUBLE_EQ(wd.at(i), c.difference) << i;
    EXPECT_DOUBLE_EQ(wd.at(17), c.xy);
    EXPECT_DOUBLE_EQ(wd.at(19), c.z);
    // The heading: machine station, instrument height, ..., each piece its field's width.
    std::size_t total = 0;
    for (int i = 0; i <= 22; ++i)
      if (k.print_columns.print_column_flags.at(i) == 1) total += static_cast<std::size_t>(wd.at(i));
    EXPECT_EQ(k.work.print_heading_line.size(), total) << c.unit;
  }
  // With T 20 the distance items are 8.3 wide: 8 characters.
  Kalvori& k = start();
  k.settings.T = 20;
  k.work.calculation_print_mode = 2;
  k.work.instrument_height = 1;
  set_up_calculation_items(k);
  EXPECT_NEAR(k.print_columns.print_column_widths.at(5), 8.30103, 1e-5);
  EXPECT_EQ(k.work.print_heading_line.size(), 10u + 7 + 11 + 8 + 10 + 12 + 12 + 10 + 10);
}

TEST_F(CalculationItems, SelectionScreenTogglesByExactTitle) {
  // An open traverse: the corrections are not listed but typing one still switches it.
  Kalvori& k = start({"answer ea", "answer X", "answer EA", "answer " + test::utf8("視高"),
                      "answer " + test::utf8("視高"), "answer DZ", "answer"});
  k.traverse.traverse_type = 1;
  k.work.instrument_height = 1.5;
  k.work.calculation_print_mode = 3;
  k.work.plain_input_mode = -1;
  set_up_calculation_items(k);
  EXPECT_EQ(items_on(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 13, 17, 18, 19, 20}));
  EXPECT_EQ(k.work.plain_input_mode, -1);
  const std::string t = transcript();
  EXPECT_NE(t.find(test::utf8("ﾌﾟﾘﾝﾄ出力項目選択")), std::string::npos) << t;
  EXPECT_NE(t.find(test::utf8(" 機械点  機高 ")), std::string::npos) << t;
  EXPECT_EQ(t.find(" ea "), std::string::npos) << t;
  EXPECT_NE(t.find(test::utf8(" 方向角 ")), std::string::npos) << t;
  // The heading carries the switched items.
  EXPECT_NE(k.work.print_heading_line.find("   ea     DZ   "), std::string::npos)
      << k.work.print_heading_line;
}

TEST_F(CalculationItems, StartNumberAnswers) {
  struct Case {
    std::vector<std::string> script;
    double start;
    bool refused = false;
  } cases[] = {
      {{"answer"}, 7},
      {{"answer 5"}, 5},
      {{"answer l", "answer"}, 7},
      {{"answer L", "key Up", "key Up", "key Enter"}, 5},
      // Past the next free number (7), typed or taken in the browser: refused with the
      // reason and asked again, Enter then taking 7.
      {{"answer 12", "answer"}, 7, true},
      {{"answer L", "key Down", "key Down", "key Enter", "answer"}, 7, true},
  };
  for (const Case& c : cases) {
    Kalvori& k = start(c.script);
    k.work.next_point_no = 7;
    k.work.direction_angle = 33;
    TableWrites::count(k.points.point_count, 6);
    ask_start_point_number(k);
    EXPECT_EQ(k.work.reg_start_no, c.start) << c.script[0];
    EXPECT_EQ(k.traverse.discard_from_no, c.start);
    EXPECT_EQ(k.traverse.start_no_point_count, 6);
    EXPECT_EQ(k.work.direction_angle, 33);
    const std::string why = c.script[0] == "answer 12" ? " 点番 12 は使えません。新しい点は 7 番までです"
                                                       : " 点番 9 は使えません。新しい点は 7 番までです";
    EXPECT_EQ(transcript().find(test::utf8(why.c_str())) != std::string::npos, c.refused) << transcript();
  }
  // "n" abandons the computation; with ZD 1 nothing is asked.
  start({"answer n"});
  EXPECT_EQ(run_until_jump(ask_start_point_number), Entry::RepeatLastProgram);
  start();
  p->k.settings.ZD = 1;
  p->k.work.reg_start_no = 5;
  ask_start_point_number(p->k);
  EXPECT_EQ(p->k.work.reg_start_no, 5);
  EXPECT_EQ(p->backend.transcript(), "");
}

}  // namespace
}  // namespace kal
