// The point-list input: list expressions and the lists they give, and the sort.
#include "points/point_list.h"

#include <random>

#include "point_fixture.h"

namespace kal {
namespace {

struct PointList : test::PointFixture {
  // 1 BM1 (100,200) mark 3, 2 A1 (110,230), 3 A2 (100,200), 4 empty, 5 9AB (105,205) mark 3,
  // 6..9 empty, 10 T.10 (5,5); count 10, current point 6.
  Kalvori& table(std::vector<std::string> script) {
    Kalvori& k = start(std::move(script));
    put(k, 1, "BM1", 100, 200, 0, "93X");
    put(k, 2, "A1", 110, 230, 0, "91");
    put(k, 3, "A2", 100, 200);
    put(k, 5, "9AB", 105, 205, 0, "93");
    put(k, 10, "T.10", 5, 5);
    k.work.last_point = 6;
    return k;
  }
};

TEST_F(PointList, ExpressionsAndTheirLists) {
  struct Case {
    std::vector<std::string> answers;
    std::vector<int> list;
  } cases[] = {
      {{}, {}},
      {{"5-", "2"}, {5, 4, 3, 2}},
      {{"2-", "5"}, {2, 3, 4, 5}},
      {{"7-", "7"}, {7}},
      {{"3-", ""}, {3, 4, 5, 6, 7, 8, 9, 10}},  // an empty end is the END shown, the last number
      {{"BM1-", "A2"}, {1, 2, 3}},              // names at both ends
      {{"2-", "4", "2-", "4"}, {2, 3, 4, 2, 3, 4}},
      {{"2-", "4", "2-", "4", "S", "J"}, {2, 3, 4}},
      {{"XX-"}, {}},  // an unknown start adds nothing
      {{"="}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {{"^="}, {4, 5, 6, 7, 8, 9}},  // names held behind a blank: the defaults and 9AB
      {{"3="}, {1, 5}},              // mark 3
      {{"12="}, {}},
      {{"9A="}, {5}},  // a name prefix
      {{"A="}, {2, 3}},
      {{"/", "", "", "", ""}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {{"/", "100", "200", "106", "206"}, {1, 3, 5}},
      {{"/", "106", "206", "100", "200"}, {1, 3, 5}},  // corners in any order
      {{"1+", "0"}, {1, 3}},                           // the centre and its twin
      {{"1+", "10"}, {1, 3, 5}},
      {{"+"}, {}},  // no centre, no square
      {{"H"}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {{"=", "H"}, {}},
      {{"2", "5", "H"}, {1, 3, 4, 6, 7, 8, 9, 10}},
      {{"2", "5", "*"}, {}},
      {{"2", "5", "*", "7"}, {7}},
      {{"BM1"}, {1}},
      {{"^4"}, {4}},
      {{"XX"}, {}},
      {{"15"}, {}},        // past the last point: no point, nothing added
      {{"2-", "XX"}, {}},  // an end that names no point adds nothing
      {{"2-", "15"}, {}},  // nor one past the last point
      {{"2", "15", "5"}, {2, 5}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> script;
    for (const std::string& a : c.answers) script.push_back("answer " + a);
    script.push_back("answer");
    Kalvori& k = table(script);
    k.work.selection_pos = 3;
    prompt_point_list(k);
    std::string what =
        c.answers.empty() ? "(none)" : c.answers[0] + (c.answers.size() > 1 ? " " + c.answers[1] : "");
    EXPECT_EQ(list(k), c.list) << what;
    EXPECT_EQ(k.work.selection_pos, 0) << what;
    EXPECT_EQ(k.work.input_text, "") << what;
    EXPECT_EQ(k.work.lookup_retry, 0);
  }
}

TEST_F(PointList, InvertingFlagsTheListBeforeItAsPlotted) {
  // The DXF line add trims lines at the marks of the points "H" inverted from.
  Kalvori& k = table({"answer 2", "answer 5", "answer H", "answer"});
  const long base = k.points.point_capacity;
  k.points.calc_points[base + 7] = 1;
  prompt_point_list(k);
  for (long i = 1; i <= 10; ++i) EXPECT_EQ(k.points.calc_points[base + i], i == 2 || i == 5 ? 1 : 0) << i;
}

TEST_F(PointList, EmptyTableSelectsNothing) {
  for (const char* a : {"*", "H", "=", "+"}) {
    Kalvori& k = start({std::string("answer ") + a, "answer"});
    prompt_point_list(k);
    EXPECT_EQ(list(k), std::vector<int>{}) << a;
  }
}

TEST_F(PointList, HintCountsTheEntriesAndEchoesTheNames) {
  Kalvori& k = table({"answer 1-", "answer 10", "answer"});
  prompt_point_list(k);
  std::string t = transcript();
  EXPECT_TRUE(contains(t, "[[-,+,=],*,/,H,M,L,J,I,S,F,Q] 0 ")) << t;
  EXPECT_TRUE(contains(t, "END= 10 ")) << t;
  EXPECT_TRUE(contains(t, "BM1,A1,A2, 4,9AB, 6, 7, 8, 9,T.10,\r\n")) << t;
  EXPECT_TRUE(contains(t, "[[-,+,=],*,/,H,M,L,J,I,S,F,Q] 10 ")) << t;
}

TEST_F(PointList, HintStaysHiddenWhileTheFieldBookHoldsARun) {
  Kalvori& k = table({"answer"});
  k.work.quiet_prompt_flag = 5;
  prompt_point_list(k);
  EXPECT_FALSE(contains(transcript(), "[[-,+,=]"));
}

TEST_F(PointList, TheListHoldsAtMostCapacityPlusOneEntries) {
  // Capacity 20, every number a point: 21 entries fit; the 22nd (point 2) is left out
  // with the reason, and the list of 21 stays for the Enter that ends it.
  Kalvori& k = table({"answer 1-", "answer 20", "answer 1-", "answer 1", "answer 2", "answer"});
  put(k, 20, "T20", 1, 1);
  prompt_point_list(k);
  EXPECT_EQ(k.work.selection_last, 20);
  EXPECT_EQ(list(k).front(), 1);
  EXPECT_EQ(list(k).back(), 1);
  const std::string full = " 一覧は 21 点までなので、ここから後は入れませんでした\r\n";
  std::size_t told = 0;
  for (std::size_t at = transcript().find(full); at != std::string::npos;
       at = transcript().find(full, at + 1))
    ++told;
  EXPECT_EQ(told, 1u) << transcript();
}

TEST_F(PointList, ResultPointFile) {
  Kalvori& k = table({"answer F", "dialog job.DD", "answer"});
  test::write_file(p->home.path() / "job.DD",
                   " 3            A2\r\n 1            BM1\r\n 10           T.10\r\n");
  k.settings.ZA = "KEEP";
  k.work.file_extension = ".PRN";
  prompt_point_list(k);
  EXPECT_EQ(list(k), (std::vector<int>{3, 1, 10}));
  EXPECT_EQ(k.settings.ZA, "KEEP");
  EXPECT_EQ(k.work.file_extension, ".PRN");
  EXPECT_TRUE(contains(transcript(), "A2,BM1,T.10,\r\n")) << transcript();
}

// A line as the result menu writes it holds one number, whatever its name holds; a line
// typed by hand may still list several numbers apart by commas.
TEST_F(PointList, AWrittenLinesNameSelectsNoFurtherPoint) {
  Kalvori& k = table({"answer F", "dialog job.DD", "answer"});
  put(k, 3, "K,5", 100, 200);
  put(k, 10, "M:6,7", 5, 5);
  test::write_file(p->home.path() / "job.DD",
                   " 3            K,5\r\n 10           M:6,7\r\n 2\r\n4,6\r\n 1            \r\n");
  prompt_point_list(k);
  EXPECT_EQ(list(k), (std::vector<int>{3, 10, 2, 4, 6, 1}));
  EXPECT_FALSE(contains(transcript(), "job.DD に読めない所があります")) << transcript();
}

// A damaged list keeps the entries it can read and names the lines it could not, each
// with the reason it was left out.
TEST_F(PointList, DamagedResultPointFiles) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> list;
    const char* note;  // a line of the report, or none
  } cases[] = {
      {"a thirteen-digit number",
       " 3  A2\r\n1234567890123\r\n 1  BM1\r\n",
       {3, 1},
       " 2行目: 点番号でないので飛ばしました: 1234567890123\r\n"},
      // A figure is named whole; a long text by its start, cut before a character.
      {"a number of forty digits",
       "1234567890123456789012345678901234567890\r\n 3\r\n",
       {3},
       " 1行目: 点番号でないので飛ばしました: 1234567890123456789012345678901234567890\r\n"},
      {"a long name",
       "A境界杭境界杭境界杭境界杭境界杭境界杭境界杭\r\n 3\r\n",
       {3},
       " 1行目: 点番号でないので飛ばしました: 「A境界杭境界杭境界杭境界杭境界杭」で始まる 43 "
       "バイトの欄\r\n"},
      {"a single blank", " ", {}, nullptr},
      {"no number", "A2\r\n 3\r\n", {3}, " 1行目: 点番号でないので飛ばしました: A2\r\n"},
      {"numbers that are no point",
       " 21\r\n -1\r\n 2.5\r\n 2,5\r\n",
       {2, 5},
       " 1行目: 点番号でないので飛ばしました: 21\r\n"},
      // A number is its field's whole text: "1O" (a letter O for a zero) is no point 1.
      {"a letter after the figures",
       " 3\r\n2,1O,12m\r\n",
       {3, 2},
       " 2行目: 点番号でないので飛ばしました: 1O\r\n"},
      // Point numbers start at 1: a 0 written alone stands for no point.
      {"the number 0", "   0 Z\r\n   2 P2\r\n", {2}, " 1行目: 点番号でないので飛ばしました: 0 Z\r\n"},
      {"the number 0 with a name no point bears",
       "     0        ZZ\r\n 2\r\n",
       {2},
       " 1行目: この名の点がないので飛ばしました: ZZ\r\n"},
      {"more entries than the table holds",
       [] {
         std::string s;
         for (int i = 0; i < 23; ++i) s += " 1\r\n";
         return s;
       }(),
       std::vector<int>(21, 1), " 22行目: 点数が上限を超えたので、ここから後は読みません\r\n"},
  };
  for (const Case& c : cases) {
    Kalvori& k = table({"answer F", "dialog job.DD", "answer", "answer"});
    test::write_file(p->home.path() / "job.DD", c.bytes);
    prompt_point_list(k);
    EXPECT_EQ(list(k), c.list) << c.what;
    const std::string t = transcript();
    EXPECT_EQ(contains(t, "job.DD に読めない所があります"), c.note != nullptr) << c.what << t;
    if (c.note) {
      EXPECT_TRUE(contains(t, c.note)) << c.what << t;
    }
  }
}

TEST_F(PointList, CancelledFileStartsTheProgramAgain) {
  Kalvori& k = table({"answer f", "dialog cancel"});
  EXPECT_EQ(test::jump_of([&] { prompt_point_list(k); }), Entry::RepeatLastProgram);
}

TEST_F(PointList, CaretStandsForABlank) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"^12", " 12"}, {"^1234567890123456", " 123456789012"}, {"A^", "A^"}, {"", ""}};
  for (const Case& c : cases) {
    Sjis t = c.in;
    blank_leading_caret(t);
    EXPECT_EQ(t, c.out) << c.in;
  }
}

// --- the sort ---

struct Sort : test::PointFixture {
  Kalvori& with_list(std::vector<std::string> script, std::vector<int> entries, long capacity = 20) {
    Kalvori& k = start(std::move(script), capacity);
    for (std::size_t i = 0; i < entries.size(); ++i)
      k.points.point_selection[static_cast<long>(i)] = static_cast<std::int16_t>(entries[i]);
    k.work.selection_last = static_cast<double>(entries.size()) - 1;
    return k;
  }
};

TEST_F(Sort, ByCoordinateInEitherDirection) {
  struct Case {
    const char* answer;
    std::vector<int> list;
  } cases[] = {
      {"X", {2, 3, 1}}, {"x", {1, 3, 2}},  // X 5, 20, 10
      {"Y", {1, 2, 3}}, {"y", {3, 2, 1}},  // Y 30, 20, 10
      {"z", {1, 2, 3}}, {"Z", {3, 2, 1}},  // Z 1, 2, 3
      {"j", {1, 2, 3}}, {"b", {1, 2, 3}}, {"xx", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    Kalvori& k = with_list({std::string("answer ") + c.answer}, {1, 2, 3});
    put(k, 1, "P1", 5, 30, 1);
    put(k, 2, "P2", 20, 20, 2);
    put(k, 3, "P3", 10, 10, 3);
    sort_point_selection(k);
    EXPECT_EQ(list(k), c.list) << c.answer;
  }
}

TEST_F(Sort, EqualKeysComeOutReversed) {
  for (const char* a : {"x", "X"}) {
    Kalvori& k = with_list({std::string("answer ") + a}, {4, 7});
    put(k, 4, "P4", 1, 1);
    put(k, 7, "P7", 1, 2);
    sort_point_selection(k);
    EXPECT_EQ(list(k), (std::vector<int>{7, 4})) << a;
  }
  // X 1, 2, 1: the two points at X 1 change places.
  Kalvori& k = with_list({"answer x"}, {1, 2, 3});
  put(k, 1, "P1", 1, 0);
  put(k, 2, "P2", 2, 0);
  put(k, 3, "P3", 1, 0);
  sort_point_selection(k);
  EXPECT_EQ(list(k), (std::vector<int>{3, 1, 2}));
  Kalvori& k2 = with_list({"answer"}, {1, 2, 3});
  for (long i = 1; i <= 3; ++i) put(k2, i, "B", 0, 0);
  sort_point_selection(k2);
  EXPECT_EQ(list(k2), (std::vector<int>{3, 2, 1}));
}

// The order of the exchange sort the list sort has always given: each entry swapped
// with every later one whose key is not beyond it.
std::vector<int> exchange_sorted(std::vector<int> list, std::vector<double> keys, bool descending) {
  for (std::size_t i = 0; i + 1 < list.size(); ++i)
    for (std::size_t j = i + 1; j < list.size(); ++j)
      if (descending ? keys[i] <= keys[j] : keys[i] >= keys[j]) {
        std::swap(keys[i], keys[j]);
        std::swap(list[i], list[j]);
      }
  return list;
}

TEST_F(Sort, ManyTiesInTheOrderOfTheExchangeSort) {
  std::mt19937 rng(5);
  for (int round = 0; round < 60; ++round) {
    std::size_t n = 2 + rng() % 40;
    std::vector<int> entries;
    for (std::size_t i = 0; i < n; ++i) entries.push_back(1 + static_cast<int>(rng() % 50));  // repeats too
    std::vector<double> x(51);
    for (double& v : x) v = static_cast<double>(rng() % 4);  // many equal keys
    const bool descending = round % 2 == 1;
    Kalvori& k = with_list({descending ? "answer X" : "answer x"}, entries, 60);
    for (long i = 1; i <= 50; ++i) put(k, i, "P" + std::to_string(i), x[static_cast<std::size_t>(i)], 0);
    std::vector<double> keys;
    for (int e : entries) keys.push_back(x[static_cast<std::size_t>(e)]);
    sort_point_selection(k);
    ASSERT_EQ(list(k), exchange_sorted(entries, keys, descending)) << round;
  }
}

TEST_F(Sort, ByNameDefaultAscending) {
  // Default names of 9, 10 and 100 in numeric order, before A1; A2 before A10, A before A1.
  Kalvori& k = with_list({"answer"}, {50, 100, 10, 9, 51, 52, 53}, 200);
  put(k, 50, "A1", 1, 1);
  put(k, 51, "A10", 1, 1);
  put(k, 52, "A2", 1, 1);
  put(k, 53, "A", 1, 1);
  sort_point_selection(k);
  EXPECT_EQ(list(k), (std::vector<int>{9, 10, 100, 53, 50, 52, 51}));
  EXPECT_TRUE(contains(transcript(), "ソート種類  [ a A x X y Y z Z J (a=名,大=昇,小=降)] a "))
      << transcript();
  Kalvori& k2 = with_list({"answer A"}, {50, 100, 10, 9, 51, 52, 53}, 200);
  put(k2, 50, "A1", 1, 1);
  put(k2, 51, "A10", 1, 1);
  put(k2, 52, "A2", 1, 1);
  put(k2, 53, "A", 1, 1);
  sort_point_selection(k2);
  EXPECT_EQ(list(k2), (std::vector<int>{51, 52, 50, 53, 100, 10, 9}));
}

TEST_F(Sort, NameKeys) {
  EXPECT_EQ(build_name_sort_key(" 12"), std::string(15, ' ') + "12");
  EXPECT_EQ(build_name_sort_key("123"), std::string(13, ' ') + "123");
  EXPECT_EQ(build_name_sort_key("A"), "A" + std::string(15, ' ') + "0");
  EXPECT_EQ(build_name_sort_key("T.10"), "T." + std::string(14, ' ') + "10");
  EXPECT_EQ(build_name_sort_key("1A"), "1A" + std::string(15, ' ') + "0");
  EXPECT_LT(build_name_sort_key("A2"), build_name_sort_key("A10"));
  EXPECT_LT(build_name_sort_key("A"), build_name_sort_key("A1"));
}

TEST_F(Sort, RepeatsRemoved) {
  Kalvori& k = with_list({"answer J"}, {1, 2, 3, 2, 4, 1});
  sort_point_selection(k);
  EXPECT_EQ(list(k), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(k.work.selection_last, 3);
}

TEST_F(Sort, ShortListsStayAsTheyAre) {
  for (const char* a : {"a", "X", "J"}) {
    Kalvori& k = with_list({std::string("answer ") + a}, {5});
    sort_point_selection(k);
    EXPECT_EQ(list(k), std::vector<int>{5});
    Kalvori& k2 = with_list({std::string("answer ") + a}, {});
    sort_point_selection(k2);
    EXPECT_EQ(k2.work.selection_last, -1);
  }
}

}  // namespace
}  // namespace kal
