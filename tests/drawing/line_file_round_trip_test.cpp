// The line file written from values the prompts take and read back by the program's own
// reader: codes, vertices, the route, the vertical alignment and the profile set-up come
// back as they were, each case on a job of its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "drawing/line_file.h"
#include "point_table_raw.h"
#include "points/job_fixture.h"
#include "points/point_file.h"
#include "route/profile_values.h"

namespace kal {
namespace {

using test::JobProgram;

// Names a surveyor may type at the name prompt: separators of other formats, blanks,
// the SIMA end record's name, a word other programs take for no value, 20 bytes of
// double-byte characters, leading zeros.
const char* const kNames[] = {"P:1", "P,1", "A B", "A99", "NULL", "境界杭境界杭境界杭境", "007", "0"};
constexpr long kNameCount = sizeof kNames / sizeof kNames[0];

// The base job: a point of each name with a code, a line through all of them, a route
// of two IPs and a vertical alignment of two change points, the profile drawing on with
// its first use made.
void base_job(JobProgram& p) {
  const char* codes[] = {"13", "05A", "9:X", "1,2", "A B", "基準", "007", ""};
  for (long i = 1; i <= kNameCount; ++i)
    p.set_point(i, kNames[i - 1], 100.0 * i, -50.0 * i, 0.25 * i, codes[i - 1]);
  TableWrites::count(p.k.points.point_count, kNameCount);
  for (long i = 1; i <= kNameCount; ++i) p.add_vertex(i, kNames[i - 1], i == 1 ? 9 : 1, 1 + i % 15);
  set_vertex_arc(p.k.lines, 3, "R=25.5");
  p.k.lines.line_count_saved = p.k.lines.line_vertex_count;
  RouteTables& r = p.k.route;
  const double route[] = {0, 20, 1, 0, 1000, 1, 2, 50, 0, 0, 3, 0, 0, 0, 4, 9999};
  for (long s = 0; s < 16; ++s) set_route_value(r, s, route[s]);
  const double vertical[] = {0, 100, 40, 120, 101.5, 9999};
  for (long s = 0; s < 6; ++s) set_alignment_value(r, s, vertical[s]);
  Work& w = p.k.work;
  w.profile_drawing_on = 1;
  r.profile_settings_initialised = 1;
  r.profile_datum_level = 80;
  r.profile_start_margin = 25;
  r.profile_end_margin = 30;
  r.profile_last_row = 11;
  r.profile_text_size = 2.5;
  r.profile_text_width = 0.75;
  r.profile_type_name = "道路";
  for (long j = 0; j <= 12; ++j) {
    r.profile_row_items[j] = static_cast<std::int16_t>(j + 1);
    r.profile_row_heights[j] = 15;
    r.profile_item_decimals[j] = 3;
  }
  w.direction_angle = 1;
  w.first_attribute_point = 1;
  w.first_line_record = 1;
}

struct Case {
  const char* what;
  std::function<void(JobProgram&)> change;
};

// Every value of the tables the line file carries, compared one by one.
void expect_same_tables(const Kalvori& a, const Kalvori& b) {
  for (long i = 1; i <= kNameCount; ++i) EXPECT_EQ(b.points.point_codes[i], a.points.point_codes[i]) << i;
  ASSERT_EQ(b.lines.line_vertex_count, a.lines.line_vertex_count);
  for (long v = 1; v <= a.lines.line_vertex_count; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(b.lines.line_vertex_point[v], a.lines.line_vertex_point[v]);
    EXPECT_EQ(b.lines.line_vertex_type[v], a.lines.line_vertex_type[v]);
    EXPECT_EQ(b.lines.line_vertex_layer[v], a.lines.line_vertex_layer[v]);
    EXPECT_EQ(b.lines.line_vertex_arc[v], a.lines.line_vertex_arc[v]);
  }
  for (long s = 0; s <= 999; ++s) {
    EXPECT_EQ(b.route.route_data[s], a.route.route_data[s]) << "route " << s;
    EXPECT_EQ(b.route.vertical_alignment[s], a.route.vertical_alignment[s]) << "vertical " << s;
  }
  for (char record : {'1', '2'})
    for (int field = 1; field <= 16; ++field) {
      if (const double* va = profile_scalar(a, {record, field})) {
        EXPECT_EQ(*profile_scalar(b, {record, field}), *va) << "~" << record << " field " << field;
      }
    }
  EXPECT_EQ(b.route.profile_type_name, a.route.profile_type_name);
  EXPECT_EQ(b.route.profile_row_items.raw(), a.route.profile_row_items.raw());
  EXPECT_EQ(b.route.profile_row_heights.raw(), a.route.profile_row_heights.raw());
  EXPECT_EQ(b.route.profile_item_decimals.raw(), a.route.profile_item_decimals.raw());
}

TEST(LineFileRoundTrip, EveryRecordComesBackAsWritten) {
  const Case cases[] = {
      {"the base job", [](JobProgram&) {}},
      {"the profile drawing switched off keeps its set-up",
       [](JobProgram& p) { p.k.work.profile_drawing_on = 0; }},
      {"zero and far heights in the alignment",
       [](JobProgram& p) {
         const double vertical[] = {0, 0, 0, 1e6, -99999.999, 9999};
         for (long s = 0; s < 6; ++s) set_alignment_value(p.k.route, s, vertical[s]);
       }},
      {"a route started far down the chainage with the finest interval",
       [](JobProgram& p) {
         set_route_value(p.k.route, 0, 1e6);
         set_route_value(p.k.route, 1, 0.001);
         set_route_value(p.k.route, 4, 1000);  // the finest rounding offered
       }},
      {"profile values at the edges of their prompts",
       [](JobProgram& p) {
         RouteTables& r = p.k.route;
         r.profile_datum_level = -99999.999;
         r.profile_last_row = 31;
         r.profile_text_size = 0.5;
         r.profile_text_width = 100;
         p.k.work.view_axis_ratio = 0.001;
         p.k.work.profile_vertical_scale = 1;
         p.k.work.profile_horizontal_scale = 100000;
       }},
      // The first use holds the text size 2.4 and width 0.7 in single precision:
      // 2.4f = 10066330 / 2^22 = 2.400000095367431640625, written to 15 digits as
      // 2.40000009536743; 0.7f = 11744051 / 2^24 = 0.699999988079071044921875, written
      // .699999988079071. Typed, 2.4 and 70 % are held as doubles and written "2.4", ".7".
      {"the first use's text size and width",
       [](JobProgram& p) {
         p.k.route.profile_text_size = static_cast<double>(2.4f);
         p.k.route.profile_text_width = static_cast<double>(0.7f);
       }},
      {"a typed text size and width",
       [](JobProgram& p) {
         p.k.route.profile_text_size = 2.4;
         p.k.route.profile_text_width = 70.0 / 100;
       }},
      {"a type name of ten bytes and no row",
       [](JobProgram& p) {
         p.k.route.profile_type_name = "簡易道路縦";
         p.k.route.profile_last_row = -1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JobProgram a;
    base_job(a);
    c.change(a);
    a.choose(a.home.str() + "J.PRN");
    write_line_file(a.k);
    const std::string text = test::read_file(a.home.str() + "J.SEN");
    if (std::string(c.what) == "the first use's text size and width") {
      EXPECT_NE(text.find(", 2.40000009536743 , .699999988079071 ,"), std::string::npos) << text;
    }
    if (std::string(c.what) == "a typed text size and width") {
      EXPECT_NE(text.find(", 2.4 , .7 ,"), std::string::npos) << text;
    }
    // Read by a program holding the same points and nothing else.
    JobProgram b;
    for (long i = 1; i <= kNameCount; ++i) rename_point(b.k, i, a.k.points.point_names[i]);
    TableWrites::count(b.k.points.point_count, kNameCount);
    ReadReport report;
    const LineFileCounts n = read_line_records(b.k, text, true, report);
    set_vertex_count(b.k.lines, static_cast<double>(n.vertices));
    EXPECT_TRUE(report.notes.empty()) << (report.notes.empty() ? "" : test::utf8(report.notes[0])) << "\n"
                                      << test::utf8(text);
    expect_same_tables(a.k, b.k);
  }
}

}  // namespace
}  // namespace kal
