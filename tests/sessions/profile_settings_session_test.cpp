// Whole sessions of the profile drawing settings: reached from the CAD menu and after a
// multi-angle section, the first-use defaults, the position proposed from the profile
// points, scales and the ratio (a ratio of 0 refused), a type chosen by a click, the
// spacing and text screens, the row editor, and every value saved with the job in the
// settings records of the line file.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

using namespace std::string_literals;

// Profile points (code "05"): the ground height in X, the chainage in Y. Heights 100.3 to
// 112.7, chainages 0 to 245.6.
const char* const kProfileJob =
    "NO.0                  100.3000        0.0000        0.0000 05\r\n"
    "NO.1                  106.5000       20.0000        0.0000 05\r\n"
    "NO.2                  112.7000       40.0000        0.0000 05\r\n"
    "+5                    108.0000       45.5000        0.0000 05\r\n"
    "END                   104.0000      245.6000        0.0000 05\r\n"
    "\x1a\r\n";

// The fields of a settings record "~n," of a line file, blanks trimmed.
std::vector<std::string> settings_record(const std::string& sen, char n) {
  std::istringstream in(sen);
  std::string line;
  const std::string mark = std::string("~") + n + ",";
  while (std::getline(in, line)) {
    if (line.rfind(mark, 0) != 0) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream f(line.substr(3));
    std::string field;
    while (std::getline(f, field, ',')) {
      const auto a = field.find_first_not_of(' '), b = field.find_last_not_of(' ');
      fields.push_back(a == std::string::npos ? "" : field.substr(a, b - a + 1));
    }
    return fields;
  }
  return {};
}

std::size_t count_of(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// From the CAD program's item 2 to the end: the program left with Enter at the settings
// and CAD menus, and the job saved through the coordinate management as out.PRN.
std::vector<std::string> with_save(std::vector<std::string> script, const std::string& out) {
  for (const std::string& line : {std::string("answer"), std::string("answer"), std::string("answer 5"),
                                  std::string("answer 4"), std::string("answer 1"), "dialog " + out})
    script.push_back(line);
  return script;
}

TEST(ProfileSettingsSession, FirstUseScalesTypeSpacingAndTextSavedWithTheJob) {
  test::TempDir home;
  const auto job = home.path() / "prof.PRN";
  test::write_file(job, kProfileJob);
  const std::string out = (home.path() / "out.PRN").string();
  // The type menu stands on row 4 after the item menu's choice; "3:簡易" from column 19.
  auto r = test::run_session(with_save({"answer 9",  "answer 2",  // CAD menu, profile settings
                                        "answer 3",  "answer",     "answer",
                                        "answer",    "answer",                           // position
                                        "answer 2",  "answer 100", "answer 500",         // V 100, H 500
                                        "answer 2",  "answer 0",   "answer",             // ratio 0
                                        "answer 4",  "answer 1",   "click main 172 81",  // type 簡易
                                        "answer 2",  "answer 25",  "answer",
                                        "answer 6",  "answer",     "answer",
                                        "answer 10",  // spacings
                                        "answer 3",  "answer 2.5", "answer 80",
                                        "answer 1",  "answer",     // texts
                                        "answer",    "answer 1"},  // back, the drawing on
                                       out),
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string& t = r.transcript;
  // First use: road type, the axis ratio 1; the position proposed on 5 m from the points.
  EXPECT_NE(t.find("   縦断描画  ON OFF   ﾀｲﾌﾟ=道路縦比率＝ 1 \r\n"), std::string::npos) << test::utf8(t);
  EXPECT_NE(t.find("ＤＬ＝ 95 ? \r\nＤＬｽｹｰﾙ天高＝ 120 ? \r\n始点追加距離＝ 0 ? \r\n終点追加距離＝ 245.6 ? "),
            std::string::npos)
      << test::utf8(t);
  // 1:100 over 1:500: the ratio 0.2 shows as the exaggeration 5; then the horizontal
  // scale proposed from a vertical 0 is 0, which is refused.
  EXPECT_NE(t.find(" 縮尺 横 [20,50,100,200,400,500,1000,2000]= 100 ? 500"), std::string::npos);
  EXPECT_NE(t.find(" 縮尺 横 [20,50,100,200,400,500,1000,2000]= 0 ? \r\n 縦横の比が０になる縮尺は使えません"),
            std::string::npos)
      << test::utf8(t);
  EXPECT_GE(count_of(t, "縦比率＝ 5 \r\n"), 3u);
  EXPECT_NE(t.find(" 縮尺 縦 [20,50,100,200,400,500,1000,2000]= 100 ? 0"), std::string::npos);
  // The text width is asked in percent.
  EXPECT_NE(t.find("値文字幅％[50,60,70,80,90,100]＝ 70 ? 80"), std::string::npos) << test::utf8(t);
  // The switch from the CAD menu turns the drawing on.
  EXPECT_NE(t.find("   縦断描画  ON OFF   ﾀｲﾌﾟ=簡易"), std::string::npos);

  const std::string sen = test::read_file(home.path() / "out.SEN");
  // DL and scale top on 5 m from heights 100.3 to 112.7, with the single-precision
  // factor 0.2: 94.99999850988391 and 119.9999983608723. The table of the simple type:
  // four rows of 15 mm, three gaps of 2 mm, the DL line 6 mm above and 10 mm below.
  EXPECT_EQ(settings_record(sen, '1'),
            (std::vector<std::string>{"94.9999985098839", "0", "0", "-82", "0", "0", "0", "0", "簡易", "100",
                                      "500", ".2", "1", "25", "20", "3"}))
      << test::utf8(sen);
  EXPECT_EQ(settings_record(sen, '2'),
            (std::vector<std::string>{"1", "0", "245.6", "0", "6", "2", "2", "2.5", ".8", "119.999998360872",
                                      "0", "60", "10", "0", "1", "1"}))
      << test::utf8(sen);
  // The road rows of the first use under the simple type's four; every entry of the
  // tables, the first use giving the codes and rows 0 to 20 three decimals and 15 mm.
  auto then_zeros = [](std::vector<std::string> v) {
    v.resize(33, "0");
    return v;
  };
  EXPECT_EQ(settings_record(sen, '3'), then_zeros({"3", "3", "2", "2", "2", "3", "3", "3", "3", "3", "2",
                                                   "3", "3", "3", "3", "3", "3", "3", "3", "3", "3"}));
  EXPECT_EQ(settings_record(sen, '4'),
            then_zeros({"15", "15", "15", "15", "15", "15", "12", "15", "15", "15", "15",
                        "15", "15", "15", "15", "15", "15", "15", "15", "15", "15"}));
  EXPECT_EQ(settings_record(sen, '5'), then_zeros({"4", "3", "2", "1", "4", "3", "2", "1", "10"}));
}

TEST(ProfileSettingsSession, SpacingsNoSheetHoldsAreAskedAgainAndTheJobSaves) {
  // The spacing screen (item 4, then 2) of the first use: lengths on the sheet past the
  // largest sheet (100 m, 100000 mm) each named and asked again, the value before shown;
  // the job then saves with the values taken.
  test::TempDir home;
  const auto job = home.path() / "prof.PRN";
  test::write_file(job, kProfileJob);
  const std::string out = (home.path() / "out.PRN").string();
  auto r = test::run_session(with_save({"answer 9", "answer 2", "answer 4", "answer 2",  // the spacing screen
                                        "answer 1.7D308", "answer 25",                   // start
                                        "answer -1.7D308", "answer",                     // end
                                        "answer 100001", "answer 7",                     // DL line
                                        "answer 1.7D308", "answer 3",                    // rows
                                        "answer 1D300", "answer 100000",                 // leader
                                        "answer 5", "answer", "answer 1"},  // back, the drawing on
                                       out),
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string& t = r.transcript;
  EXPECT_FALSE(test::contains(t, "行でエラー")) << test::utf8(t);
  const std::string why = "\r\n 用紙に収まらない長さです\r\n";
  for (const std::string& asked :
       {"始点空間mm ＝ 20 ? 1.7D308" + why + "始点空間mm ＝ 20 ? 25\r\n",
        "終点空間mm ＝ 20 ? -1.7D308" + why + "終点空間mm ＝ 20 ? \r\n",
        "ＤＬﾗｲﾝ間mm＝ 5 ? 100001" + why + "ＤＬﾗｲﾝ間mm＝ 5 ? 7\r\n",
        "項目間隔mm ＝ 1 ? 1.7D308" + why + "項目間隔mm ＝ 1 ? 3\r\n",
        "ﾊﾞｰﾁｶﾙ y値引出長mm＝ 60 ? 1D300" + why + "ﾊﾞｰﾁｶﾙ y値引出長mm＝ 60 ? 100000\r\n"})
    EXPECT_TRUE(test::contains(t, asked)) << test::utf8(asked) << test::utf8(t);
  const std::string sen = test::read_file(home.path() / "out.SEN");
  // The road type's nine rows (126 mm), eight gaps of 3 mm, the DL line 7 mm above and 10
  // mm below: the table's bottom 167 mm below the DL line.
  const std::vector<std::string> first = settings_record(sen, '1');
  ASSERT_EQ(first.size(), 16u) << test::utf8(sen);
  EXPECT_EQ(first[3], "-167");
  EXPECT_EQ(first[13], "25");
  EXPECT_EQ(first[14], "20");
  const std::vector<std::string> second = settings_record(sen, '2');
  ASSERT_EQ(second.size(), 16u) << test::utf8(sen);
  EXPECT_EQ(second[4], "7");
  EXPECT_EQ(second[5], "3");
  EXPECT_EQ(second[11], "100000");
  EXPECT_EQ(second[12], "5");
}

TEST(ProfileSettingsSession, RowEditorAddsARowPastTheListAndQuitsKeepingTheRow) {
  test::TempDir home;
  const auto job = home.path() / "prof.PRN";
  test::write_file(job, kProfileJob);
  const std::string out = (home.path() / "out.PRN").string();
  std::vector<std::string> script = {"answer 9", "answer 2", "answer 4",
                                     "answer 1", "answer 3",   // simple type
                                     "answer 1", "answer 7"};  // editor
  for (int row = 0; row < 4; ++row)
    for (int i = 0; i < 3; ++i) script.push_back("answer");    // rows 1 to 4 kept
  for (const char* line : {"answer 0", "answer 10", "answer",  // row 5: an empty row of 10 mm
                           "answer",                           // row 6 shown "E": the list ends
                           "answer 1", "answer 7", "answer 9", "answer", "answer",  // row 1: code 9
                           "answer q",                                              // quit at row 2
                           "answer", "answer 1"})
    script.push_back(line);
  auto r = test::run_session(with_save(script, out), home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string& t = r.transcript;
  EXPECT_NE(t.find("  0:空白        1:測　　点    2:単距離      3:追加距離    4:地盤高  "), std::string::npos)
      << test::utf8(t);
  EXPECT_NE(t.find("上から　１ 行目の項目＝ 4:地盤高? "), std::string::npos) << test::utf8(t);
  EXPECT_NE(t.find("上から　５ 行目の項目＝ E? 0"), std::string::npos) << test::utf8(t);
  EXPECT_NE(t.find("項目幅 [10,12,15,17,18,20]＝ 15 mm ? 10\r\n数値丸め [1,2,3]＝ 3 桁 ? \r\n"),
            std::string::npos)
      << test::utf8(t);
  EXPECT_NE(t.find("上から　６ 行目の項目＝ E? \r\n"), std::string::npos) << test::utf8(t);
  // The second run: code 9 on the first row, then "Q" at the second, which stays.
  EXPECT_NE(t.find("上から　１ 行目の項目＝ 4:地盤高? 9"), std::string::npos) << test::utf8(t);
  EXPECT_NE(t.find("上から　２ 行目の項目＝ 3:追加距離? q"), std::string::npos) << test::utf8(t);

  const std::string sen = test::read_file(home.path() / "out.SEN");
  const std::vector<std::string> one = settings_record(sen, '1');
  ASSERT_EQ(one.size(), 16u) << test::utf8(sen);
  // Rows 15, 15, 15, 15, 10 (70 mm), four gaps of 2 mm, the DL line 5 mm, 10 mm below.
  EXPECT_EQ(one[3], "-93");
  EXPECT_EQ(one[8], "");  // the type chosen by a typed number has no name
  EXPECT_EQ(one[15], "4");
  std::vector<std::string> items = {"9", "3", "2", "1", "0", "3", "2", "1", "10"};
  items.resize(33, "0");  // every entry of the table
  EXPECT_EQ(settings_record(sen, '5'), items);
  EXPECT_EQ(settings_record(sen, '4')[4], "10");
}

// The profile records of a saved line file, each line whole.
std::vector<std::string> profile_record_lines(const std::string& sen) {
  std::vector<std::string> out;
  std::istringstream in(sen);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("~", 0) == 0) out.push_back(line);
  return out;
}

TEST(ProfileSettingsSession, TypedPositionIntervalAndTextPastTheirBoundsAreAskedAgainAndTheBoundsReadBack) {
  // At the position, spacing and text screens: values no drawing or line file can hold
  // (1D200, 1.7D308; a text size of 0, below 0) named with their bound and asked again, a
  // letter, NaN or INF told as no number; then each field at an end of its bound. The DXF is drawn with them,
  // the job saved, and opened again: it reads back without a word and saves the same
  // records.
  struct Ends {
    const char *top, *start, *end, *aux, *size, *width;
    std::vector<std::string> second;  // the saved "~2," fields 2, 3, 8, 9, 10 and 13
  };
  const std::string kE150 = "1" + std::string(150, '0');  // written whole, as every figure
  const Ends ends[] = {
      {"1E150",
       "-1E150",
       "1E150",
       "-1E150",
       "594",
       "10000",
       {"-" + kE150, kE150, "594", "100", kE150, "-" + kE150}},
      {"-1E150",
       "1E150",
       "-1E150",
       "1E150",
       ".5",
       "10",
       {kE150, "-" + kE150, ".5", ".1", "-" + kE150, kE150}},
  };
  for (const Ends& e : ends) {
    SCOPED_TRACE(e.size);
    test::TempDir home;
    const auto job = home.path() / "prof.PRN";
    test::write_file(job, kProfileJob);
    const std::string out = (home.path() / "out.PRN").string(), drawing = (home.path() / "prof.DXF").string();
    std::vector<std::string> script = {"answer 9",       "answer 2",
                                       "answer 3",       "answer",  // CAD, settings, DL
                                       "answer 1D200",   "answer " + std::string(e.top),
                                       "answer 1.7D308", "answer " + std::string(e.start),
                                       "answer 1D200",   "answer " + std::string(e.end),
                                       "answer 4",       "answer 3"};  // the text screen
    for (const char* refused : {"0", "-1", "A", "NaN", "INF", "1.7D308"})
      script.push_back("answer " + std::string(refused));
    for (const std::string& a : {"answer " + std::string(e.size),
                                 "answer 1D200"s,
                                 "answer 9.99"s,
                                 "answer " + std::string(e.width),
                                 "answer 1"s,
                                 "answer 0"s,
                                 "answer 2"s,
                                 "answer"s,
                                 "answer"s,
                                 "answer"s,
                                 "answer"s,
                                 "answer"s,  // spacings
                                 "answer 1D200"s,
                                 "answer " + std::string(e.aux),
                                 "answer"s,
                                 "answer 1"s,
                                 "answer"s,  // the drawing on, back to CAD
                                 "answer 6"s,
                                 "dialog " + drawing,
                                 "answer"s,
                                 "answer 1"s,  // the DXF
                                 "answer 5"s,
                                 "answer 4"s,
                                 "answer 1"s,
                                 "dialog " + out})
      script.push_back(a);
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::string& t = r.transcript;
    EXPECT_FALSE(test::contains(t, "行でエラー")) << test::utf8(t);
    EXPECT_FALSE(test::contains(t, "データミス")) << test::utf8(t);
    EXPECT_FALSE(test::contains(t, "ファイルは作りませんでした")) << test::utf8(t);
    const std::string height = "までです\r\n";
    for (const std::string& asked :
         {"ＤＬｽｹｰﾙ天高＝ 120 ? 1D200\r\n ＤＬｽｹｰﾙ天高は ±10の150乗 " + height + "ＤＬｽｹｰﾙ天高＝ 120 ? " +
              e.top,
          "始点追加距離＝ 0 ? 1.7D308\r\n 始点追加距離は ±10の150乗 " + height + "始点追加距離＝ 0 ? " +
              e.start,
          "終点追加距離＝ 245.6 ? 1D200\r\n 終点追加距離は ±10の150乗 " + height + "終点追加距離＝ 245.6 ? " +
              e.end,
          std::string("値文字ｻｲｽﾞmm [1.8  2  2.2  2.5  3]＝ 2.4 ? INF\r\n 数値ではありません\r\n"),
          "値文字幅％[50,60,70,80,90,100]＝ 70 ? 9.99\r\n 値文字幅％は 10 から 10000 " + height +
              "値文字幅％",
          "ﾊﾞｰﾁｶﾙ補助点間隔m[0,5,10]＝ 0 ? 1D200\r\n ﾊﾞｰﾁｶﾙ補助点間隔mは ±10の150乗 " + height +
              "ﾊﾞｰﾁｶﾙ補助点間隔m[0,5,10]＝ 0 ? " + e.aux})
      EXPECT_TRUE(test::contains(t, asked)) << test::utf8(asked) << "\n" << test::utf8(t);
    // Six answers at the text size, each asked again.
    EXPECT_EQ(count_of(t, " 値文字ｻｲｽﾞmmは 0.5 から 594 までです\r\n値文字ｻｲｽﾞmm"), 3u) << test::utf8(t);
    EXPECT_EQ(count_of(t, " 数値ではありません\r\n値文字ｻｲｽﾞmm"), 3u) << test::utf8(t);
    EXPECT_TRUE(std::filesystem::exists(drawing));

    const std::string sen = test::read_file(home.path() / "out.SEN");
    const std::vector<std::string> second = settings_record(sen, '2');
    ASSERT_EQ(second.size(), 16u) << test::utf8(sen);
    EXPECT_EQ((std::vector<std::string>{second[1], second[2], second[7], second[8], second[9], second[12]}),
              e.second);
    EXPECT_EQ(second[14], "1");
    EXPECT_EQ(second[15], "0");

    // Opened again and saved: the same records, and no word from the reading.
    const std::string again = (home.path() / "again.PRN").string();
    auto q =
        test::run_session({"answer 5", "answer 4", "answer 1", "dialog " + again}, home, home.path(), {out});
    ASSERT_EQ(q.status, 0) << q.stderr_text << test::utf8(q.transcript);
    EXPECT_FALSE(test::contains(q.transcript, "にしました")) << test::utf8(q.transcript);
    EXPECT_EQ(profile_record_lines(test::read_file(home.path() / "again.SEN")), profile_record_lines(sen));
  }
}

TEST(ProfileSettingsSession, RowHeightsNoSheetHoldsAreAskedAgainAndTheNextRowsStillAsked) {
  // The row editor: the first row's height answered past the 16-bit store (32768, 1E6,
  // 1D150, 30 digits) and below 0, each named and asked again, then 594 mm, the A1 sheet's
  // height; the second row is still asked, and Q ends the editor.
  test::TempDir home;
  const auto job = home.path() / "prof.PRN";
  test::write_file(job, kProfileJob);
  const std::string out = (home.path() / "out.PRN").string();
  std::vector<std::string> script = {"answer 9", "answer 2", "answer 4", "answer 1", "answer 7", "answer"};
  const char* refused[] = {"32768", "1E6", "1D150", "123456789012345678901234567890", "-1", "594.5"};
  for (const char* a : refused) script.push_back("answer " + std::string(a));
  for (const char* a :
       {"answer 594", "answer", "answer", "answer 18", "answer", "answer Q", "answer", "answer 1"})
    script.push_back(a);
  auto r = test::run_session(with_save(script, out), home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string& t = r.transcript;
  EXPECT_FALSE(test::contains(t, "行でエラー")) << test::utf8(t);
  // (The 30 digits run past the window's line, which shows none of them.)
  const std::string why = "\r\n 項目幅(1 行目)は 0 から 594 mm (A1 用紙の高さ) までです\r\n";
  for (const char* a : refused) {
    if (std::string(a).size() >= 30) continue;
    EXPECT_TRUE(test::contains(t, "15 mm ? " + (a + why))) << a << test::utf8(t);
  }
  EXPECT_EQ(count_of(t, why + "項目幅 [10,12,15,17,18,20]＝ 15 mm ? "), 6u) << test::utf8(t);
  const std::size_t second_row = t.find("上から　２ 行目の項目＝ 13:盛　　土? ");
  ASSERT_NE(second_row, std::string::npos) << test::utf8(t);
  EXPECT_NE(t.find("項目幅 [10,12,15,17,18,20]＝ 12 mm ? 18", second_row), std::string::npos)
      << test::utf8(t);
  const std::string sen = test::read_file(home.path() / "out.SEN");
  const std::vector<std::string> first = settings_record(sen, '1');
  ASSERT_EQ(first.size(), 16u) << test::utf8(sen);
  // The road type's rows 594 + 18 + 12 + 15 + 15 + 15 + 12 + 15 + 15 = 711 mm, eight gaps
  // of 1 mm, the DL line 5 mm above and 10 mm below.
  EXPECT_EQ(first[3], "-734");
  std::istringstream heights(sen.substr(sen.find("~4,")));
  std::string line;
  std::getline(heights, line);
  EXPECT_EQ(line.substr(0, 15), "~4, 594 , 18 , ");
  // Opened again and saved: the same records, and no word from the reading.
  const std::string again = (home.path() / "again.PRN").string();
  auto q =
      test::run_session({"answer 5", "answer 4", "answer 1", "dialog " + again}, home, home.path(), {out});
  ASSERT_EQ(q.status, 0) << q.stderr_text << test::utf8(q.transcript);
  EXPECT_FALSE(test::contains(q.transcript, "にしました")) << test::utf8(q.transcript);
  EXPECT_EQ(profile_record_lines(test::read_file(home.path() / "again.SEN")), profile_record_lines(sen));
}

TEST(ProfileSettingsSession, MultiAngleSectionLeadsToTheSettingsWithItsProfileProposed) {
  test::TempDir home;
  const auto job = home.path() / "sec.PRN";
  test::write_file(job,
                   "A                       0.0000        0.0000       10.0000 \r\n"
                   "B                       0.0000      100.0000       15.0000 \r\n"
                   "C                     100.0000      100.0000       12.0000 \r\n"
                   "\x1a\r\n");
  const std::string profile = (home.path() / "SECP.PRN").string();
  // Transformation item 4 from point 4 (the next free one) over A, B, C; the profile saved
  // and loaded as the
  // job; the result menu passed; the settings, their position, the vertical grade menu
  // and back to the transformation menu.
  auto r = test::run_session(
      {"answer 7", "answer 4", "answer 4", "answer A", "answer B", "answer C", "answer", "dialog " + profile,
       "answer Y", "answer", "answer 3", "answer", "answer", "answer", "answer", "answer 5", "answer"},
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::string& t = r.transcript;
  // On, as the main menu turned it; heights 10 to 15 over chainages 0 to 200.
  EXPECT_NE(t.find("   縦断描画  ON OFF   ﾀｲﾌﾟ=道路縦比率＝ 1 \r\n"), std::string::npos) << test::utf8(t);
  EXPECT_NE(t.find("ＤＬ＝ 5 ? \r\nＤＬｽｹｰﾙ天高＝ 25 ? \r\n始点追加距離＝ 0 ? \r\n終点追加距離＝ 200 ? "),
            std::string::npos)
      << test::utf8(t);
  // Item 5 is the vertical grade menu, whose Enter starts the transformation program again.
  const std::size_t left = t.find("5:縦断勾配 ? 5\r\n 1:データ入力  2:計算  3:クリア ");
  ASSERT_NE(left, std::string::npos) << test::utf8(t);
  EXPECT_NE(t.find("4:多角断面", left), std::string::npos) << test::utf8(t);
}

}  // namespace
}  // namespace kal
