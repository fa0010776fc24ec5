// The observation record store: number fields cut to their columns, the station and
// observation layouts read back, the name lookup of a record.
#include <gtest/gtest.h>

#include "fieldbook/fieldbook_internal.h"
#include "results/results.h"
#include "traverse/traverse.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

using test::TraverseFixture;

// A configured program whose work holds an observation's values, formatted into its
// fields as the record store takes them.
std::unique_ptr<test::TestProgram> formatted_observation(double distance, double vertical, double horizontal,
                                                         double target, double data_type) {
  auto program = test::configured_program();
  Work& w = program->k.work;
  w.drawing_scale = distance;
  w.char_size = vertical;
  w.sheet_origin_x = horizontal;
  w.target_height = target;
  w.field_book_data_type = data_type;
  return program;
}

TEST(RecordFields, CutFromTheFourDecimalText) {
  struct Case {
    double v;
    int k, d;
    const char* field;
  } cases[] = {
      {123.4567, 4, 3, " 123.456"},   // the fourth decimal is dropped, not rounded
      {12345.678, 4, 3, "2345.678"},  // the leading digit is lost
      {90, 4, 4, "  90.0000"},       {359.5959, 4, 4, " 359.5959"}, {1.5, 3, 3, "  1.500"},
      {-12.5, 4, 4, " -12.5000"},    {0, 4, 3, "   0.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(record_number_field(c.v, c.k, c.d), c.field) << c.v;
}

TEST(RecordFields, ObservationFieldsAreCutByTheFieldRule) {
  // A distance over 9999.999 m loses its leading digit rather than spilling over its
  // columns; the target height takes 7 characters for traverse data, 8 for level data,
  // and the distance 8 for traverse data, 7 for level data.
  struct Case {
    double distance, vertical, horizontal, target, data_type;
    const char *s, *v, *h, *f;
  } cases[] = {
      {12345.678, 90.1234, 359.5959, 1.5, 0, "2345.678", "  90.1234", " 359.5959", "  1.500"},
      {52.06, -12.5, 0, 1.2345, 1, " 52.060", " -12.5000", "   0.0000", "  1.2345"},
  };
  for (const Case& c : cases) {
    auto program = formatted_observation(c.distance, c.vertical, c.horizontal, c.target, c.data_type);
    Kalvori& k = program->k;
    Work& w = k.work;
    format_observation_fields(k);
    EXPECT_EQ(w.slope_distance_text, c.s) << c.distance;
    EXPECT_EQ(w.vertical_angle_text, c.v) << c.vertical;
    EXPECT_EQ(w.horizontal_angle_text, c.h) << c.horizontal;
    EXPECT_EQ(w.target_height_text, c.f) << c.target;
  }
}

// The records written for an observation, from its formatted fields, byte for byte: the
// radial observation's sight and its leg (a height wider than the leg's field, a name
// wider than the sight's and a level distance of seven characters each kept as written),
// and the field book's typed sight and levelling sight and backsight.
TEST(RecordFields, ObservationRecordsAsWritten) {
  struct Case {
    const char* what;
    double data_type, distance, vertical, horizontal, target;
    const char *name, *leg_height;
    const char *sight, *leg;
  } cases[] = {
      {"a sight and its leg", 0, 12.34567, 90.1234, 359.5959, 1.5, "P1", "1.400",
       "'  12.345  90.1234 359.5959  1.500 P1       ", "T  12.345  90.1234 359.5959  1.500 P1       1.400"},
      {"a leg without a height", 0, 12.34567, 90.1234, 359.5959, 1.5, "P1", "",
       "'  12.345  90.1234 359.5959  1.500 P1       ", "T  12.345  90.1234 359.5959  1.500 P1       "},
      {"a leg's height wider than its field", 0, 12.34567, 90.1234, 359.5959, 1.5, "P1", "1234.567",
       "'  12.345  90.1234 359.5959  1.500 P1       ",
       "T  12.345  90.1234 359.5959  1.500 P1       1234.567"},
      {"a cut distance, a negative angle, a name of nine bytes", 0, 12345.678, -12.5, 359.5959, 1.5,
       "ABCDEFGHI", "1.400", "'2345.678 -12.5000 359.5959  1.500 ABCDEFGHI",
       "T2345.678 -12.5000 359.5959  1.500 ABCDEFGHI1.400"},
      {"a double-byte name", 0, 0, 90, 0, 0, "境界杭１", "-1.400",
       "'   0.000  90.0000   0.0000  0.000 境界杭１ ", "T   0.000  90.0000   0.0000  0.000 境界杭１ -1.400"},
      {"a level distance of seven characters", 1, 52.06, 90.1234, 359.5959, 1.5, "P1", "1.400",
       "' 52.060  90.1234 359.5959  1.500 P1       ", "T 52.060  90.1234 359.5959  1.500 P1        1.400"},
      {"a level distance and a leg's wide height", 1, 52.06, 90.1234, 359.5959, 1.5, "P1", "1234.567",
       "' 52.060  90.1234 359.5959  1.500 P1       ", "T 52.060  90.1234 359.5959  1.500 P1       1234.567"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto program = formatted_observation(c.distance, c.vertical, c.horizontal, c.target, c.data_type);
    Kalvori& k = program->k;
    Work& w = k.work;
    w.observed_point_name = c.name;
    format_observation_fields(k);
    EXPECT_EQ(observation_sight_record(w), c.sight);
    EXPECT_EQ(observation_leg_record(w, c.leg_height), c.leg);
  }
  struct BookCase {
    const char* what;
    double data_type, distance, target;
    const char *code, *name, *record;
  } book[] = {
      {"a typed sight", 0, 12.34567, 1.5, "'", "P1", "'  12.345  90.1234 359.5959  1.500 P1"},
      {"a typed sight of a double-byte name", 0, 9999.999, 0.001, "'", "境界杭１",
       "'9999.999  90.1234 359.5959  0.001 境界杭１"},
      {"a levelling sight", 1, 25, 1.2345, "'", "BM1",
       "'BM1"
       "       "
       " 25.000"
       "  1.2345"},
      {"a levelling backsight", 2, 999.9994, -0.5, "^", "境界杭１", "^境界杭１  999.999 -0.5000"},
  };
  for (const BookCase& c : book) {
    SCOPED_TRACE(c.what);
    auto program = test::configured_program();
    Kalvori& k = program->k;
    Work& w = k.work;
    w.drawing_scale = c.distance;
    w.char_size = 90.1234;
    w.sheet_origin_x = 359.5959;
    w.target_height = c.target;
    w.field_book_data_type = c.data_type;
    format_observation_fields(k);
    EXPECT_EQ(c.data_type == 0 ? fieldbook_detail::sight_record(c.name, w)
                               : fieldbook_detail::level_record(c.code, c.name, w),
              c.record);
  }
}

TEST(RecordFields, WhetherTheLeadingDigitsFit) {
  struct Case {
    double v;
    bool fits;
  } cases[] = {{9999.999, true}, {10000, false}, {12345.678, false}, {0.001, true},
               {-999.9, true},   {-1000, false}, {9999.99996, false}};
  for (const Case& c : cases) EXPECT_EQ(record_field_fits(c.v, 4), c.fits) << c.v;
}

// An observation the calculation cannot read is named by the value its field holds, from
// its first character up to the blank after it, not the next field's digits that stand
// within its columns.
TEST(RecordFields, AnUnreadableValueIsQuotedAsWritten) {
  const struct {
    const char* record;
    const char* quoted;  // nullptr: readable
  } cases[] = {
      {"' 100.000  90.0000 120.0000  1.500 Q1       ", nullptr},
      {"'3.403E38  90.0000 120.0000  1.500 Q1       ", "3.403E38"},
      {"'  100 1.236e39  80.0000     1.500 Q1       ", "236e39"},
      {"' 100.000 270.00003.403E+38  1.600 Q2       ", "3.403E+38"},
      {"T 100.000 270.0000  45.30001.0E+38 Q3        1.500", "1.0E+38"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    const auto bad = unreadable_observation_value(c.record);
    if (!c.quoted) {
      EXPECT_FALSE(bad) << *bad;
    } else {
      ASSERT_TRUE(bad);
      EXPECT_EQ(*bad, c.quoted);
    }
  }
}

TEST(RecordLayout, LongAndShortStationRecords) {
  // 1 + 17 + 17 + " 0.000" is the shortest long record: 41 characters.
  Sjis shortest_long = "*P1" + Sjis(15, ' ') + "P2" + Sjis(15, ' ') + " 0.000";
  ASSERT_EQ(shortest_long.size(), 41u);
  EXPECT_TRUE(is_long_station_record(shortest_long));
  EXPECT_FALSE(is_long_station_record("*" + Sjis(39, 'A')));
  EXPECT_TRUE(is_long_station_record("*" + Sjis(40, 'A')));
  // Blanks and full-width blanks around the record do not count.
  EXPECT_FALSE(is_long_station_record("  *" + Sjis(39, 'A') + "　 "));
}

struct RecordRead : TraverseFixture {};

TEST_F(RecordRead, StationRecordInBothLayouts) {
  Kalvori& k = start();
  set_field_book_record(k.fieldbook, 1, "*P1" + Sjis(15, ' ') + "ｵｳﾀﾞﾝ" + Sjis(12, ' ') + " 1.450");
  set_field_book_record(k.fieldbook, 2, "*ST1" + Sjis(6, ' ') + "BS1" + Sjis(6, ' ') + " 1.450");
  k.work.field_book_index = 1;
  parse_station_record(k);
  EXPECT_EQ(k.work.file_path, "P1" + Sjis(14, ' '));
  EXPECT_EQ(k.work.work_text_b, "ｵｳﾀﾞﾝ" + Sjis(11, ' '));
  // The recorded height reads as the typed one did.
  EXPECT_EQ(k.work.instrument_height, 1.45);
  EXPECT_EQ(k.work.instrument_height_set, k.work.instrument_height);
  k.work.field_book_index = 2;
  parse_station_record(k);
  EXPECT_EQ(k.work.file_path, "ST1     ");
  EXPECT_EQ(k.work.work_text_b, "BS1     ");
  EXPECT_EQ(k.work.instrument_height, 1.45);
}

TEST_F(RecordRead, ObservationRecordAndTheZeroDirection) {
  struct Case {
    const char* h;
    double zero, expected;
  } cases[] = {
      {"  45.3000", 0, 45.3}, {"  90.0000", 999, 270}, {"   0.0000", 999, 0},
      {"  45.3000", 45.3, 0}, {"  45.3000", 10, 35.3}, {"  10.0000", 45.3, 324.3},
  };
  for (const Case& c : cases) {
    Kalvori& k = start();
    set_field_book_record(k.fieldbook, 1, Sjis("' 123.456  89.3000") + c.h + "  1.500 A1       ");
    set_field_book_note(k.fieldbook, 1, "95(ﾃｽﾄ)");
    k.work.field_book_index = 1;
    k.work.zero_direction = c.zero;
    get_record_kind(k);
    EXPECT_EQ(k.work.annotation_text, "'");
    parse_observation_record(k);
    EXPECT_DOUBLE_EQ(k.work.drawing_scale, 123.456);
    EXPECT_DOUBLE_EQ(k.work.char_size, 89.3);
    EXPECT_NEAR(k.work.sheet_origin_x, c.expected, 1e-9) << c.h << " " << c.zero;
    EXPECT_DOUBLE_EQ(k.work.target_height, 1.5);
    EXPECT_EQ(k.work.cur_name, "A1");
    EXPECT_EQ(k.work.point_code_text, "95(ﾃｽﾄ)");
  }
}

TEST_F(RecordRead, LegRecordKeepsTheCodeAndCutsTheName) {
  Kalvori& k = start();
  set_field_book_record(k.fieldbook, 1, "T 100.000  90.0000 180.0000  0.000 ABCDEFGHI 1.500");
  set_field_book_note(k.fieldbook, 1, "91");
  k.work.point_code_text = "kept";
  k.work.field_book_index = 1;
  get_record_kind(k);
  parse_observation_record(k);
  EXPECT_EQ(k.work.point_code_text, "kept");
  EXPECT_EQ(k.work.cur_name, "ABCDEFGH");
  EXPECT_DOUBLE_EQ(k.work.sheet_origin_x, 180);
}

TEST_F(RecordRead, FindPointForRecord) {
  Kalvori& k = start();
  set_point(3, "B", 1, 2, 3);
  set_point(5, "B", 4, 5, 6);
  k.work.work_text_d = "B   ";
  find_point_for_record(k);
  EXPECT_EQ(k.work.last_point, 3);
  EXPECT_EQ(k.work.work_text_d, "B");
  load_point(k);
  EXPECT_EQ(k.work.cur_x, 1);
  EXPECT_EQ(k.work.cur_y, 2);
  EXPECT_EQ(k.work.found_z, 3);
  EXPECT_EQ(k.work.cur_name, "B");
  k.work.work_text_d = "C";
  find_point_for_record(k);
  EXPECT_EQ(k.work.last_point, 0);
  // A name recorded with the blank of a name held so finds it: "12" is the point named 12.
  set_point(7, " 12", 7, 8, 9);
  k.work.work_text_d = "12";
  find_point_for_record(k);
  EXPECT_EQ(k.work.last_point, 7);
}

TEST_F(RecordRead, AppendRaisesTheCount) {
  Kalvori& k = start();
  append_field_book_record(k, "1");
  append_field_book_record(k, "*A");
  EXPECT_EQ(k.work.field_book_count, 2);
  EXPECT_EQ(k.fieldbook.field_book_records.at(2), "*A");
}

}  // namespace
}  // namespace kal
