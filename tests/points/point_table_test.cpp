// Emptying the point table: every slot as start-up leaves it, whatever it held and
// whether the capacity changed since.
#include <functional>

#include "point_table_raw.h"
#include "points/auto_names.h"
#include "points/job_fixture.h"
#include "points/point_file.h"
#include "points/point_fixture.h"

namespace kal::test {
namespace {

struct PointTableClear : PointFixture {};

TEST_F(PointTableClear, EverySlotEmptyWithItsDefaultName) {
  Kalvori& k = start({}, 1200);
  PointTable& p = k.points;
  LineStore& l = k.lines;
  for (int pass = 0; pass < 3; ++pass) {
    for (long i = 0; i <= p.point_capacity; i += 7) put(k, i, "P" + std::to_string(i), 1.5, -2, 3, "12CODE");
    set_vertex_count(l, 3);
    set_vertex_name(l, 2 * p.point_capacity, "P1");
    set_vertex_arc(l, 1, "A");
    set_vertex_type(l, 5, 9);
    // The last pass after a change of capacity (9 to 10, 99 to 100 and 999 to 1000 inside).
    if (pass == 2) p.point_capacity = 1500;
    for (int look = 0; look < 2; ++look) ASSERT_EQ(p.point_names.named("P700", 1200), std::vector<long>{700});
    delete_all_points(k);
    ASSERT_EQ(p.point_names.bound(), p.point_capacity);
    ASSERT_EQ(l.line_vertex_name.bound(), 2 * p.point_capacity);
    EXPECT_EQ(p.point_names[0], "");
    for (long i = 1; i <= p.point_capacity; ++i) ASSERT_EQ(p.point_names[i], number_to_string(i)) << i;
    for (long i = 0; i <= p.point_capacity; ++i) {
      ASSERT_EQ(p.point_x[i], 0);
      ASSERT_EQ(p.point_y[i], 0);
      ASSERT_EQ(p.point_z[i], 0);
      ASSERT_EQ(p.point_codes[i], "");
    }
    EXPECT_EQ(l.line_vertex_count, 0);
    for (long v = 0; v <= 2 * p.point_capacity; ++v) {
      ASSERT_EQ(l.line_vertex_name[v], "");
      ASSERT_EQ(l.line_vertex_arc[v], "");
      ASSERT_EQ(l.line_vertex_type[v], 0);
    }
    // The lookups by name see the new names.
    EXPECT_EQ(p.point_names.named(" 700", p.point_capacity), std::vector<long>{700});
    EXPECT_TRUE(p.point_names.named("P700", p.point_capacity).empty());
  }
}

// Points named by their own number at X = 0 (the load gives "3" the form " 3" of a
// default name) are points all the same: the count keeps them; emptied slots leave it.
TEST(PointCount, PointsReadUnderTheirOwnNumberAtXZeroStayCounted) {
  JobProgram p({"answer"});
  p.k.work.point_index = 1;
  read_point_text(p.k, "P1 1 2 3 90\r\n2 0 5 0 91\r\n3 0.000 0.000 0.000\r\n\x1a\r\n");
  p.run([&] { after_point_file_read(p.k); });
  ASSERT_EQ(p.k.points.point_names[3], " 3");
  recount_points(p.k);
  EXPECT_EQ(p.k.points.point_count, 3);
  EXPECT_EQ(p.k.work.next_point_no, 4);
  empty_point_slot(p.k, 3);
  recount_points(p.k);
  EXPECT_EQ(p.k.points.point_count, 2);
  empty_point_slot(p.k, 2);
  recount_points(p.k);
  EXPECT_EQ(p.k.points.point_count, 1);
}

// The form names read are held in: as written, blanks around them gone, and a name led
// by a digit 1 to 9 behind one blank, as the default names are; leading zeros, a sign or
// a point are the name's own. A file's "1" is point 1's name, as it always was.
TEST(PointNames, ANameReadIsHeldAsWritten) {
  const struct {
    const char* read;
    const char* kept;
  } cases[] = {
      {"0012", "0012"}, {"007", "007"},  {" 0.50", "0.50"}, {"-1", "-1"},    {"0", "0"},
      {"000", "000"},   {"0-1", "0-1"},  {"01-2", "01-2"},  {"1-2", " 1-2"}, {"012A", "012A"},
      {"0A1", "0A1"},   {"12A", " 12A"}, {" 00B ", "00B"},  {"A12", "A12"},  {"0.0", "0.0"},
      {"1", " 1"},      {" 12", " 12"},  {"12 ", " 12"},    {"0.5", "0.5"},  {"A B", "A B"},
  };
  JobProgram p({"answer"});
  for (long i = 1; i <= static_cast<long>(std::size(cases)); ++i) rename_point(p.k, i, cases[i - 1].read);
  TableWrites::count(p.k.points.point_count, static_cast<double>(std::size(cases)));
  p.run([&] { after_point_file_read(p.k); });
  for (long i = 1; i <= static_cast<long>(std::size(cases)); ++i)
    EXPECT_EQ(p.k.points.point_names[i], cases[i - 1].kept) << cases[i - 1].read;
}

// A name that reads as a number beyond the range of numbers loads like any other name.
TEST(PointCount, ANameBeyondTheRangeOfNumbersLoads) {
  // Also as the last point, whose name the automatic names go on from.
  for (const char* text : {"2E40 1 2 3 90\r\nB 4 5 6\r\n\x1a\r\n", "B 4 5 6\r\n2E40 1 2 3 90\r\n\x1a\r\n"}) {
    JobProgram p({"answer"});
    p.k.work.point_index = 1;
    read_point_text(p.k, text);
    EXPECT_EQ(p.run([&] { after_point_file_read(p.k); }), Entry::FinishComputation);
    EXPECT_TRUE(p.k.points.point_names[1] == " 2E40" || p.k.points.point_names[2] == " 2E40");
    EXPECT_EQ(p.k.points.point_count, 2);
  }
}

// The automatic names go on from the last point's name, also when a number in it is
// beyond the range of numbers: a name that ends in one goes on from its last digits, a name
// that starts with one is split at its last digits.
TEST(PointCount, AutomaticNamesGoOnFromANameBeyondTheRangeOfNumbers) {
  JobProgram p;
  const struct {
    const char* name;
    const char* prefix;
    double number;
  } cases[] = {{"ABCDEFGHIJKLMNOP2E40", "ABCDEFGHIJKLMNOP2E", 40}, {"2E40", " 2E", 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    p.k.work.cur_name = c.name;
    p.k.work.name_number = 7;
    EXPECT_NO_THROW(split_point_name(p.k));
    EXPECT_EQ(p.k.work.name_prefix, c.prefix);
    EXPECT_EQ(p.k.work.name_number, c.number);
  }
}

// The next automatic name counts up the digits that end the whole name, however long it
// is: the name proposed after one of more than 16 bytes is that name with its number one
// more, never a piece of it with a part of a character.
TEST(PointCount, AutomaticNamesCountUpTheWholeName) {
  JobProgram p;
  const struct {
    const char* name;
    const char* next;
  } cases[] = {
      {"AＢＣＤＥＦＧＨＩ1", "AＢＣＤＥＦＧＨＩ2"},  // 18 bytes, a character across byte 16
      {"ABCDEFGHIJKLMNOPQ1", "ABCDEFGHIJKLMNOPQ2"},  // 18 bytes, a letter at byte 17
      {"測点ＡＢＣＤＥＦＧＨ99", "測点ＡＢＣＤＥＦＧＨ100"},
      {"A12", "A13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    p.k.work.cur_name = c.name;
    split_point_name(p.k);
    next_point_name(p.k);
    EXPECT_EQ(p.k.work.cur_name, Sjis(c.next));
  }
}

// A name the job's file cannot hold (116 bytes; 114 and a double-byte character across the
// 115th byte of the name field, in a point-file job and a SIMA job alike) is refused by
// every road of the store, named with the field's room, and the point is left as it was;
// the widest name the field holds (113 bytes and 終) is taken.
TEST(PointStore, ANameTheJobsFileCannotHoldIsRefusedByEveryRoad) {
  const std::string widest = std::string(113, 'A') + "終";
  const std::string too_long[] = {std::string(116, 'A'), std::string(114, 'A') + "終"};
  const struct {
    const char* what;
    std::function<void(Kalvori&, const Sjis&)> name;
  } roads[] = {
      {"the store", [](Kalvori& k, const Sjis& n) { store_point(k, 2, n, 5, 6, 7); }},
      {"the rename", [](Kalvori& k, const Sjis& n) { rename_point(k, 2, n); }},
      {"many renamed at once",
       [](Kalvori& k, const Sjis& n) {
         PointRenames renames(k, 2);
         renames.give_name(2, n);
         renames.finish();
       }},
  };
  for (const char* job : {"", "/jobs/J.SIM"}) {
    for (const auto& road : roads) {
      SCOPED_TRACE(std::string(road.what) + " " + job);
      for (const std::string& name : too_long) {
        JobProgram p({"answer"});
        p.k.points.figures_file = job;
        p.set_point(1, "A", 1, 2, 3, "");
        p.set_point(2, "B", 3, 4, 5, "");
        TableWrites::count(p.k.points.point_count, 2);
        EXPECT_EQ(p.run([&] { road.name(p.k, name); }), Entry::FinishComputation);
        EXPECT_EQ(p.k.points.point_names[2], "B");
        EXPECT_EQ(p.k.points.point_x[2], 3);
        EXPECT_TRUE(contains(sjis(p.screen_text()), " 点名 " + name + " は 115 バイトの欄に入りません"))
            << p.screen_text();
      }
      JobProgram p;
      p.k.points.figures_file = job;
      p.set_point(2, "B", 3, 4, 5, "");
      road.name(p.k, widest);
      EXPECT_EQ(p.k.points.point_names[2], widest);
    }
  }
}

}  // namespace
}  // namespace kal::test
