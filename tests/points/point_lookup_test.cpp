// The point lookup: numbers, names, prefixes, several matches, the commands.
#include "points/point_lookup.h"

#include "point_fixture.h"

namespace kal {
namespace {

struct Lookup : test::PointFixture {
  // 1 BM1, 2 A1, 3 A2, 4 empty, 5 A1, 6 " 1-2" (as typed names led by a digit are stored),
  // 7 P, 8 L, 9 9AB (as a file may bring it), 10 T.10
  Kalvori& table(std::vector<std::string> script, long capacity = 20) {
    Kalvori& k = start(std::move(script), capacity);
    put(k, 1, "BM1", 100, 200, 5.5, "90");
    put(k, 2, "A1", 110, 230);
    put(k, 3, "A2", 120, 240);
    put(k, 5, "A1", 300, 400);
    put(k, 6, " 1-2", 500, 600);
    put(k, 7, "P", 1, 1);
    put(k, 8, "L", 2, 2);
    put(k, 9, "9AB", 3, 3);
    put(k, 10, "T.10", 4, 4);
    k.work.last_point = 6;
    k.work.lookup_retry = 0;
    return k;
  }
};

TEST_F(Lookup, NumbersNamesAndFailures) {
  struct Case {
    const char* answer;
    double point;  // 0: the lookup fails
    bool says_not_found;
  } cases[] = {
      {"10", 10, false},  // the last point
      {"10 ", 10, false},
      // Only a whole number is a point number; anything more is a name, never the point
      // its leading digits number.
      {"3.4", 0, true},
      {"9ZZ", 0, true},
      {"9AB", 9, false},
      {"1-2", 6, false},  // the name stored behind its blank
      {"^1-2", 6, false},
      {"1-2X", 0, true},
      {"3.0", 3, false},
      {"11", 0, true},  // past the last point: no point of that number, looked up as a name
      {"12A", 0, true},
      {"20", 0, true},  // up to the capacity, still no point
      {"21", 0, true},  // above it: a name
      {"0", 0, true},
      {"012", 0, true},
      {"+5", 0, true},
      {"5=", 0, false},  // a prefix: the names led by " 5" are listed, none is taken
      {"BM1", 1, false},
      {"A2", 3, false},
      {"^4", 4, false},       // the default name of slot 4
      {"a2", 0, true},        // letter case counts
      {"", 0, false},         // empty: fails without a message
      {"\x82\x50", 0, true},  // a full-width digit is no number
      // Numbers with an exponent are the doubles they spell: far above the table, a name.
      {"1E1", 10, false},
      {"3.5E38", 0, true},
      {"1E300", 0, true},
      {"2E40P1", 0, true},
  };
  for (const Case& c : cases) {
    Kalvori& k = table({});
    find_point_by_name(k, c.answer);
    if (c.point != 0) {
      EXPECT_EQ(k.work.cur_y, c.point) << c.answer;
      EXPECT_EQ(k.work.lookup_failed, 0) << c.answer;
      EXPECT_EQ(k.work.cur_name, k.points.point_names.at(c.point)) << c.answer;
      EXPECT_EQ(k.work.marked_point, c.point);
      EXPECT_EQ(k.work.found_x, k.points.point_x.at(c.point));
      EXPECT_EQ(k.work.found_y, k.points.point_y.at(c.point));
      EXPECT_EQ(k.work.work_text_g, c.answer) << c.answer;
    } else {
      EXPECT_EQ(k.work.cur_y, 6) << c.answer;  // the current point
      EXPECT_EQ(k.work.lookup_failed, k.work.tiny_value) << c.answer;
    }
    EXPECT_EQ(contains(transcript(), "ｱﾘﾏｾﾝ"), c.says_not_found) << c.answer;
  }
}

// Where a new point is entered, the number after the last point is taken though no point
// is stored there yet; a number further on is refused (it would leave numbers without
// points between), and past the table's end it is a name.
TEST_F(Lookup, FreeNumbersWhereAPointIsEntered) {
  struct Case {
    const char* answer;
    double point;  // 0: the lookup fails
  } cases[] = {{"3", 3}, {"11", 11}, {"12A", 0}, {"11.5", 0}, {"20", 0}, {"21", 0}, {"A2", 3}, {"ZZ", 0}};
  for (const Case& c : cases) {
    Kalvori& k = table({});
    find_point_or_free_number(k, c.answer);
    if (c.point != 0) {
      EXPECT_EQ(k.work.cur_y, c.point) << c.answer;
      EXPECT_EQ(k.work.lookup_failed, 0) << c.answer;
    } else {
      EXPECT_EQ(k.work.lookup_failed, k.work.tiny_value) << c.answer;
    }
  }
}

// A number names the point stored under it, or, past the last point, the point of that
// name: held behind its blank as every read file gives it, or as a file brought it in
// without one. "^" and the number reach the point named by it whatever its number.
TEST_F(Lookup, ANumberPastTheLastPointFindsThePointOfThatName) {
  struct Case {
    const char* stored;
    const char* answer;
    double point;
  } cases[] = {{"15", "15", 2}, {" 15", "15", 2}, {" 101", "101", 2}, {" 3", "^3", 2}, {" 3", "3", 3}};
  for (const Case& c : cases) {
    Kalvori& k = table({});
    rename_point(k, 2, c.stored);
    find_point_by_name(k, c.answer);
    EXPECT_EQ(k.work.cur_y, c.point) << c.answer;
    EXPECT_EQ(k.work.lookup_failed, 0) << c.answer;
  }
}

// "P" asks for coordinates only at the full entry, whose caller's question offers it.
// Elsewhere it is a name: given by name, and at the lookup's own question after a name
// no point has ("[M,L,J,I,Q] NO.", which does not offer it), the point named P (7) is
// found; "p" names no point and is asked again. No answer there gives the pick's mark,
// which no caller of these entries takes for a point.
TEST_F(Lookup, PAsksForCoordinatesOnlyAtTheFullEntry) {
  Kalvori& k = table({});
  find_point_or_pick(k, "p");
  EXPECT_EQ(k.work.cur_y, k.work.tiny_value);
  struct Case {
    const char* answer;
    std::vector<std::string> asked_again;
  } cases[] = {{"P", {}}, {"NOSUCH", {"answer P"}}, {"NOSUCH", {"answer p", "answer P"}}};
  for (const Case& c : cases) {
    Kalvori& k2 = table(c.asked_again);
    k2.work.lookup_retry = 1;
    find_point_by_name(k2, c.answer);
    EXPECT_EQ(k2.work.cur_y, 7) << c.answer << " " << c.asked_again.size();
    EXPECT_EQ(k2.work.lookup_failed, 0) << c.answer << " " << c.asked_again.size();
    EXPECT_EQ(test::occurrences(transcript(), "[M,L,J,I,Q] 10 "), c.asked_again.size()) << transcript();
  }
}

TEST_F(Lookup, SeveralMatchesAskWhichPoint) {
  struct Case {
    std::vector<std::string> script;
    double point;
  } cases[] = {{{"answer"}, 2},
               {{"answer 5"}, 5},
               {{"answer Q"}, 0},
               // Only a number offered names a point: 3 is A2, 99 and 0 no point, 5.5 and
               // a word none; each is asked again with the points listed again.
               {{"answer 99", "answer 3", "answer 0", "answer 5.5", "answer X", "answer 5"}, 5}};
  for (const Case& c : cases) {
    Kalvori& k = table(c.script);
    find_point_by_name(k, "A1");
    std::string t = transcript();
    EXPECT_TRUE(contains(t, " 2 5 の点番に A1 あり No.2")) << t;
    if (c.script.size() > 1) {
      EXPECT_TRUE(contains(t,
                           "No.2? 99\r\n 示された点番を入れて下さい\r\n 2 5 の点番に A1 あり No.2? 3\r\n"
                           " 示された点番を入れて下さい\r\n"))
          << t;
      EXPECT_TRUE(contains(t, "No.2? X\r\n 数値ではありません\r\n")) << t;
    }
    if (c.point) {
      EXPECT_EQ(k.work.cur_y, c.point);
      EXPECT_FALSE(contains(t, "ｱﾘﾏｾﾝ"));
    } else {
      EXPECT_EQ(k.work.lookup_failed, k.work.tiny_value);
      EXPECT_TRUE(contains(t, "ｱﾘﾏｾﾝ")) << t;
    }
  }
}

TEST_F(Lookup, ClickInThePickBoxChoosesTheHighestInside) {
  Kalvori& k = table({"answer"});
  put(k, 12, "A1", 305, 405);
  k.work.help_topic = 270;
  k.work.pick_box_x_min = 290, k.work.pick_box_x_max = 310;
  k.work.pick_box_y_min = 390, k.work.pick_box_y_max = 410;
  find_point_by_name(k, "A1");
  EXPECT_EQ(k.work.cur_y, 12);
  EXPECT_TRUE(contains(transcript(), " 2 5 12 の点番に A1 あり No.12")) << transcript();
}

TEST_F(Lookup, PrefixListsAndFailsQuietly) {
  Kalvori& k = table({});
  find_point_by_name(k, "A=");
  EXPECT_TRUE(contains(transcript(), "A1,A2,A1,( 3 )")) << transcript();
  EXPECT_FALSE(contains(transcript(), "ｱﾘﾏｾﾝ"));
  EXPECT_EQ(k.work.lookup_failed, k.work.tiny_value);
  Kalvori& k2 = table({});
  find_point_by_name(k2, "=");
  EXPECT_TRUE(contains(transcript(), "( 10 )")) << transcript();
}

TEST_F(Lookup, RetryAsksAgainAfterAFailure) {
  Kalvori& k = table({"answer A2"});
  k.work.lookup_retry = 1;
  find_point_by_name(k, "XX");
  EXPECT_EQ(k.work.cur_y, 3);
  EXPECT_EQ(k.work.lookup_failed, 0);
  EXPECT_TRUE(contains(transcript(), "ｱﾘﾏｾﾝ"));
}

TEST_F(Lookup, CommandsThatLeaveTheProgram) {
  struct Case {
    const char* answer;
    Entry to;
  } cases[] = {{"Q", Entry::RepeatLastProgram},
               {"q", Entry::RepeatLastProgram},
               {"W", Entry::Program},
               {"z", Entry::ShowAllPoints}};
  for (const Case& c : cases) {
    Kalvori& k = table({});
    EXPECT_EQ(test::jump_of([&] { find_point_by_name(k, c.answer); }), c.to) << c.answer;
  }
}

TEST_F(Lookup, NamesByHundreds) {
  // Current point 200 of 250 lists 201..250; of 200 it lists 101..200.
  struct Case {
    long count;
    const char* footer;
    const char* hundreds;
  } cases[] = {{250, "( 201 ～ 250 )", "[ 0  1  2  ]*100  2 "}, {200, "( 101 ～ 200 )", "[ 0  1  ]*100  2 "}};
  for (const Case& c : cases) {
    Kalvori& k = start({"answer"}, 300);
    put(k, c.count, "LAST", 1, 1);
    k.work.last_point = 200;
    find_point_by_name(k, "J");
    std::string t = transcript();
    EXPECT_TRUE(contains(t, c.footer)) << t;
    EXPECT_TRUE(contains(t, c.hundreds)) << t;
    // Enter after the last hundred ends as a failed lookup without a message.
    EXPECT_EQ(k.work.lookup_failed, k.work.tiny_value);
    EXPECT_FALSE(contains(t, "ｱﾘﾏｾﾝ"));
  }
}

// At the hundreds prompt a number names a hundred; a number with more after it is no
// hundred but a name, looked up as one (it was the hundred its leading digits spell).
TEST_F(Lookup, NamesByHundredsTakesOnlyANumberAsAHundred) {
  struct Case {
    const char* answer;
    bool lists_second_hundred;
  } cases[] = {{"1", true}, {"１", true}, {"1abc", false}, {"1,234.5", false}, {"1.5abc", false}};
  for (const Case& c : cases) {
    Kalvori& k = start({"answer " + test::utf8(c.answer), "answer LAST"}, 300);
    put(k, 250, "LAST", 1, 1);
    k.work.last_point = 50;
    k.work.lookup_retry = 0;
    find_point_by_name(k, "J");
    const std::string t = transcript();
    EXPECT_TRUE(contains(t, "( 1 ～ 100 )")) << t;
    EXPECT_EQ(contains(t, "( 101 ～ 200 )"), c.lists_second_hundred) << c.answer << t;
    if (c.lists_second_hundred) {
      EXPECT_EQ(k.work.cur_y, 250) << c.answer;  // the name typed at the next prompt
    } else {
      EXPECT_EQ(k.work.lookup_failed, k.work.tiny_value) << c.answer;
      EXPECT_TRUE(contains(t, "ｱﾘﾏｾﾝ")) << c.answer;
    }
  }
}

TEST_F(Lookup, NamesByHundredsTakesANameTypedAtItsPrompt) {
  Kalvori& k = table({"answer A2"});
  find_point_by_name(k, "j");
  EXPECT_TRUE(contains(transcript(), "( 1 ～ 10 )")) << transcript();
  EXPECT_EQ(k.work.cur_y, 3);
}

TEST_F(Lookup, NamesByHundredsOnAnEmptyTableStaysInTheTable) {
  Kalvori& k = start({});
  k.work.last_point = 1;
  k.work.lookup_retry = 0;
  find_point_by_name(k, "J");  // must not read outside the table
  EXPECT_EQ(k.work.lookup_failed, k.work.tiny_value);
}

TEST_F(Lookup, ScreenPlotLookupLeavesTheViewAlone) {
  Kalvori& k = table({});
  k.settings.ZEG = -1;
  k.work.view_width_px = 1000, k.work.view_height_px = 1000;
  find_point_by_name(k, "1");
  std::size_t drawn = p->backend.ops(Win::View).size();
  EXPECT_GT(drawn, 0u);
  Kalvori& k2 = table({});
  k2.settings.ZEG = -1;
  k2.work.view_width_px = 1000, k2.work.view_height_px = 1000;
  k2.work.work_text_b = "\r";
  find_point_by_name(k2, "1");
  EXPECT_EQ(k2.work.cur_y, 1);
  EXPECT_EQ(p->backend.ops(Win::View).size(), 0u);
}

TEST_F(Lookup, PickKeysHint) {
  Kalvori& k = table({});
  k.pf.print("abc");
  show_pick_keys(k);
  EXPECT_EQ(k.pf.screen.cursor_column(), 0);
  EXPECT_EQ(k.pf.screen.row_text(0).substr(44, 15), "[M,L,J,I,Q] 10 ");
  EXPECT_EQ(k.pf.screen.cell(56, 0).fg, 5);
  EXPECT_EQ(k.pf.screen.text_color(), 7);
}

}  // namespace
}  // namespace kal
