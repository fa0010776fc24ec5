// Whole sessions in which no point of the job is replaced, moved or dropped without the
// user's word: a series stored from a start number over the job's points, the name the
// program proposes over a point of that name, a point corrected into the next free
// number, a new job over points not saved, the height tool's point not taken, a pick
// with no point pending and the CAD's registration with a later point refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/session_fixtures.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

using test::point_line;

std::vector<std::string> answers(std::initializer_list<const char*> typed) {
  std::vector<std::string> out;
  for (const char* a : typed) out.push_back(*a ? std::string("answer ") + a : std::string("answer"));
  return out;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A point of a saved point file: its name and coordinates, in the file's order.
struct Row {
  std::string name;
  double x, y, z;
  bool operator==(const Row& o) const {
    return name == o.name && std::abs(x - o.x) < 5e-5 && std::abs(y - o.y) < 5e-5 && std::abs(z - o.z) < 5e-5;
  }
};
std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << r.name << " " << r.x << " " << r.y << " " << r.z;
}
std::vector<Row> rows_of(const std::string& file) {
  std::vector<Row> out;
  std::istringstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    Row r;
    if (words >> r.name >> r.x >> r.y >> r.z) out.push_back(r);
  }
  return out;
}

void expect_point(const test::SavedPoints& pts, const std::string& name, double x, double y, double z) {
  const auto at = pts.find(name);
  ASSERT_NE(at, pts.end()) << name;
  EXPECT_DOUBLE_EQ(at->second.x, x) << name;
  EXPECT_DOUBLE_EQ(at->second.y, y) << name;
  EXPECT_DOUBLE_EQ(at->second.z, z) << name;
}

// The job of six points A .. E and 測点１; 7 座標変換 → 4 多角断面 with the start number 3
// (the proposal is 7): the points 3 to 6 are named and the user asked. N asks the start
// number again (Enter: 7), and the profile A → B goes after the job's points: the job's
// file keeps its six points as they were. Y stores the profile from 3 on, over C and D;
// then the save offered before the profile replaces the job writes every point the job
// had, E and 測点１ among them (before, the number was taken without a word and the save
// wrote A and B alone).
TEST(PointsKeptSession, AStartNumberOverTheJobsPointsIsAskedAbout) {
  const std::string job_points =
      point_line("A", 1000, 2000, 50) + point_line("B", 1100, 2050, 52.5) +
      point_line("C", 1150.0005, 2150, 51.0005) + point_line("D", 1050, 2200, 49.999) +
      point_line("E", 1050, 2201.0005, 49.999) + point_line("測点１", 1000, 2100, 55.123);
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "Y: over C and D" : "N, then the proposal");
    test::TempDir home;
    const fs::path job = home.path() / "rt.PRN";
    test::write_file(job, job_points + "\x1a\r\n");
    std::vector<std::string> s = answers({"7", "4", "3"});
    s = s + (replace ? answers({"Y"}) : answers({"N", ""}));
    s = s + answers({"A", "B", ""}) + std::vector<std::string>{"dialog " + test::utf8("rt縦断.PRN")} +
        answers({"Y"}) + std::vector<std::string>{"msgbox ok", "dialog rt.PRN", "msgbox ok", "msgbox ok"} +
        answers({""});
    auto r = test::run_session(s, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, " 点番 3 から 6 までには点が 4 点あります（C … 測点１）"))
        << test::utf8(r.transcript);
    EXPECT_EQ(test::occurrences(r.transcript, "始点登録[L,N] No. "), replace ? 1u : 2u)
        << test::utf8(r.transcript);
    // The job's file, line by line: the profile's points over C and D are A (height 50,
    // chainage 0) and B (52.5 at the length of A-B, sqrt(100² + 50²) = 111.8034, to the mm).
    const std::vector<Row> rows = rows_of(test::read_file(job));
    const std::vector<Row> expected =
        replace ? std::vector<Row>{{"A", 1000, 2000, 50},
                                   {"B", 1100, 2050, 52.5},
                                   {"A", 50, 0, 0},
                                   {"B", 52.5, 111.803, 0},
                                   {"E", 1050, 2201.0005, 49.999},
                                   {"測点１", 1000, 2100, 55.123}}
                : std::vector<Row>{{"A", 1000, 2000, 50},           {"B", 1100, 2050, 52.5},
                                   {"C", 1150.0005, 2150, 51.0005}, {"D", 1050, 2200, 49.999},
                                   {"E", 1050, 2201.0005, 49.999},  {"測点１", 1000, 2100, 55.123}};
    EXPECT_EQ(rows, expected) << test::utf8(test::read_file(job));
  }
}

// After T99999999 the program proposes T10000000 (its number cut to eight digits), the
// name of point 2 at (2, 2). 各種座標 12 直線延長 from A (1000, 2000) towards B (1030, 2040),
// whose direction is (30, 40) / 50: L = 10 named T99999999 stands at (1006, 2008); L = 20
// with the proposal taken by Enter names point 2 and asks before replacing it; N asks the
// name again, and Z1 is stored at the next free number at (1012, 2016). Point 2 keeps
// (2, 2). Before, Enter, Enter stored the point over it.
TEST(PointsKeptSession, TheProposedNameOfAnExistingPointIsAskedBeforeItIsReplaced) {
  test::TempDir home;
  const fs::path job = home.path() / "T.PRN";
  test::write_file(job, point_line("T9999999", 1, 1) + point_line("T10000000", 2, 2) +
                            point_line("A", 1000, 2000, 10) + point_line("B", 1030, 2040, 11) + "\x1a\r\n");
  const auto s = answers({"2", "12", "A", "B", "10", "T99999999", "", "20", "", "", "N", "Z1", "", "Q", "",
                          "", "5", "4", "1"}) +
                 std::vector<std::string>{"dialog out.PRN"} + answers({""});
  auto r = test::run_session(s, home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, " 点番 2 には点 T10000000 があります"))
      << test::utf8(r.transcript);
  const test::SavedPoints pts = test::saved_points(test::read_file(home.path() / "out.PRN"));
  EXPECT_EQ(pts.size(), 6u) << test::read_file(home.path() / "out.PRN");
  expect_point(pts, "T10000000", 2, 2, 0);
  expect_point(pts, "T99999999", 1006, 2008, 0);
  expect_point(pts, "Z1", 1012, 2016, 0);
}

// 座標管理 1 → 6 訂正 on a job of five points, at number 6 (the next free one): NEWP at
// (100, 200, 3) is the job's point at once: the coordinate list shows it at 6, the status
// line counts 6 points and the job's save writes it. Before, the list said ｱﾘﾏｾﾝ and the
// save wrote five points.
TEST(PointsKeptSession, APointCorrectedIntoTheNextFreeNumberIsCounted) {
  test::TempDir home;
  const fs::path job = home.path() / "J.PRN";
  std::string points;
  for (int i = 1; i <= 5; ++i) points += point_line("P" + std::to_string(i), i, i);
  test::write_file(job, points + "\x1a\r\n");
  const auto s =
      answers({"5", "1", "6", "1", "6", "NEWP", "100", "200", "3", "", "", "Q", "2", "6", "Q", "4", "1"}) +
      std::vector<std::string>{"dialog out.PRN"};
  auto r = test::run_session(s, home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "ｱﾘﾏｾﾝ")) << test::utf8(r.transcript);
  const test::SavedPoints pts = test::saved_points(test::read_file(home.path() / "out.PRN"));
  EXPECT_EQ(pts.size(), 6u) << test::read_file(home.path() / "out.PRN");
  expect_point(pts, "NEWP", 100, 200, 3);
  expect_point(pts, "P5", 5, 5, 0);
}

// 座標管理 1 → 0 名XY enters NEWP beside A, not saved; then 11 新規 → Y asks the save question
// that END asks ("…保存してからクリアしますか", then "保存しないでクリアしますか"): Cancel at both keeps
// the job, which then saved holds A and NEWP; OK at the second clears it (before, 新規 → Y
// dropped NEWP without a question).
TEST(PointsKeptSession, ANewJobOverPointsNotSavedAsksFirst) {
  for (const bool clear : {false, true}) {
    SCOPED_TRACE(clear ? "cleared without saving" : "kept");
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    test::write_file(job, point_line("A", 1000, 2000, 50) + "\x1a\r\n");
    auto s = answers({"5", "1", "0", "", "NEWP", "1", "2", "", "Q", "11", "Y"}) +
             std::vector<std::string>{"msgbox cancel", clear ? "msgbox ok" : "msgbox cancel"};
    if (!clear) s = s + answers({"4", "1"}) + std::vector<std::string>{"dialog out.PRN"};
    s = s + answers({""});
    auto r = test::run_session(s, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(
        r.transcript,
        "[msgbox 測量カルボ: 登録・変更した点が保存されていません。保存してからクリアしますか (?)]"))
        << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, "[msgbox 測量カルボ: 保存しないでクリアしますか (?)]"))
        << test::utf8(r.transcript);
    EXPECT_EQ(test::contains(r.screen, "(0/9999)"), clear) << test::utf8(r.screen);
    if (!clear) {
      const test::SavedPoints pts = test::saved_points(test::read_file(home.path() / "out.PRN"));
      EXPECT_EQ(pts.size(), 2u) << test::read_file(home.path() / "out.PRN");
      expect_point(pts, "NEWP", 1, 2, 0);
    }
  }
}

// 各種座標 12 直線延長 from B (Z 20) towards A (Z 10); the height tool "P": 5, then Z, Z = 0 and
// Enter at the point prompt (no point taken): the height is the 0 typed and the length 0;
// Enter registers the stake at B with Z = 0 (before, the height of A found last, 10).
TEST(PointsKeptSession, TheHeightToolWithoutAPointTakenKeepsTheHeightTyped) {
  test::TempDir home;
  const fs::path job = home.path() / "J.PRN";
  test::write_file(job, point_line("A", 100, 0, 10) + point_line("B", 100, 100, 20) + "\x1a\r\n");
  const auto s =
      answers({"2", "12", "B", "A", "P", "5", "Z", "0", "", "", "", "", "Q", "", "", "5", "4", "1"}) +
      std::vector<std::string>{"dialog out.PRN"} + answers({""});
  auto r = test::run_session(s, home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "(Z= 0   L= 0 )")) << test::utf8(r.transcript);
  const test::SavedPoints pts = test::saved_points(test::read_file(home.path() / "out.PRN"));
  expect_point(pts, "T.1", 100, 100, 0);
}

// The line editor's 2 直線の延長 (the CAD's registration) from A (1000, 2000) towards
// B (1030, 2040), whose direction is (30, 40) / 50: L = 10 stands at (1006, 2008). The
// name C typed names the point C: its number taken, C is replaced. Named N1 at the next
// free number instead, and a later point of the same command at L = 1E20, whose figures
// the job's file cannot hold, refused: N1 stays whole (its one pair of vertices, from D to
// it), and C and the lines are as they were (before, the refused point drew its vertices).
TEST(PointsKeptSession, TheCadRegistrationKeepsEachPointWholeAndARefusedOneLeavesNothing) {
  struct Case {
    const char* title;
    std::vector<std::string> typed;  // after the line editor's 2, A, B and L = 10
    std::vector<Row> saved;
  };
  const Row a{"A", 1000, 2000, 0}, b{"B", 1030, 2040, 0}, c{"C", 500, 500, 0}, d{"D", 600, 600, 0};
  const Case cases[] = {
      {"C named", answers({"C", "", "", "Q", ""}), {a, b, {"C", 1006, 2008, 0}, d}},
      {"a later point refused",
       answers({"N1", "", "1E20", "N2", "", "", ""}),
       {a, b, c, d, {"N1", 1006, 2008, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    test::TempDir home;
    const fs::path job = home.path() / "J.PRN";
    test::write_file(job, point_line("A", 1000, 2000) + point_line("B", 1030, 2040) +
                              point_line("C", 500, 500) + point_line("D", 600, 600) + "\x1a\r\n");
    const auto s = answers({"", "2", "A", "B", "10"}) + c.typed + answers({"5", "4", "1"}) +
                   std::vector<std::string>{"dialog out.PRN"};
    auto r = test::run_session(s, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_FALSE(test::contains(r.transcript, "上書きしますか")) << test::utf8(r.transcript);
    EXPECT_EQ(rows_of(test::read_file(home.path() / "out.PRN")), c.saved)
        << test::utf8(test::read_file(home.path() / "out.PRN"));
    EXPECT_TRUE(test::contains(r.screen, "[SEN= 2 / ")) << test::utf8(r.screen);
  }
}

// A fresh run with no job: 座標管理 12 (the mouse calibration), "P" at its X=: the point
// prompt is asked (no point list is pending), and Enter there takes none: the
// calibration says no click was made. 12 検索 then starts from point 1, as in any fresh
// run (before, "NO. 0" was taken without a question and the search showed "検索点 " with
// no name).
TEST(PointsKeptSession, NoPointZeroIsTakenWithoutAQuestion) {
  test::TempDir home;
  auto r = test::run_session(answers({"5", "12", "P", "", "", "", "12", "", ""}), home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "NO. 0 ")) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "X=? P")) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "＋ の中心がクリックされていません")) << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, " 検索点  1")) << test::utf8(r.transcript);
}

}  // namespace
}  // namespace kal
