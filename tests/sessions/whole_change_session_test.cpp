// Whole sessions of commands that change many points at once (the sheet's edit, the
// renames, the transformations' list and the set-out conversion) met with a point the
// job's file cannot hold: the command's change is taken whole or not at all, and the job
// saved afterwards holds every point, name and line as it was read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

std::string point_line(const std::string& name, double x, double y, double z, const char* code = "90") {
  char line[512];
  std::snprintf(line, sizeof line, "%-16s %13.4f %13.4f %13.4f %s\r\n", name.c_str(), x, y, z, code);
  return line;
}

// The answers that save the job's points and lines as out.PRN (out.SEN) in `home`.
std::vector<std::string> saved_as_out(const test::TempDir& home) {
  return {"answer 5", "answer 4", "answer 1", "dialog " + (home.path() / "out.PRN").string(), "answer"};
}

// The names of a saved point file in their order (each line's first word).
std::vector<std::string> saved_names(const std::string& file) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < file.size()) {
    std::size_t end = file.find('\n', at);
    if (end == std::string::npos) end = file.size();
    const std::string line = file.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] == '\x1a') continue;
    names.push_back(line.substr(0, line.find(' ')));
  }
  return names;
}

// 座標管理 1 → 11: the sheet given back with K2 renamed to a name of 202 bytes, K3's X
// 1E20 and K4's X 123456789 (nine whole digits). The rows are told as not read, and the
// edit is refused whole: K1..K4 and the line through them are saved as they were read (the
// build before deleted K2, K3 and K4 and the line with them).
TEST(WholeChangeSession, ASheetWithRowsTheReadCannotTakeLeavesTheJobAsItWas) {
  test::TempDir home;
  const fs::path job = home.path() / "J.PRN";
  test::write_file(job, point_line("K1", 10, 20, 0, "10") + point_line("K2", 11, 21, 0, "10") +
                            point_line("K3", 12, 22, 0, "10") + point_line("K4", 13, 23, 0, "10") +
                            "\x1a\r\n");
  test::write_file(
      home.path() / "J.SEN",
      "*10\r\n*10\r\n*10\r\n*10\r\n'    1=K1               9  1 \r\n'    2=K2               0  1 \r\n"
      "'    3=K3               0  1 \r\n'    4=K4               0  1 \r\n\x03\r\n");
  // The sheet as the edit gives it back (Shift-JIS).
  test::write_file(home.path() / "sheet.csv",
                   "  \x93\x5f\x96\xbc,   X,   Y,   Z,  \x91\xae\x90\xab\r\nK1, 10 , 20 , 0 , 10\r\nK2" +
                       std::string(200, 'N') +
                       ", 11 , 21 , 0 , 10\r\nK3, 1E20 , 22 , 0 , 10\r\n"
                       "K4, 123456789 , 23 , 0 , 10\r\n");
  std::vector<std::string> script = {"answer 5", "answer 1", "edit sheet.csv", "answer 11", "answer"};
  for (const std::string& line : saved_as_out(home)) script.push_back(line);
  auto r = test::run_session(script, home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "読めない行があるので、点データは変更していません"))
      << test::utf8(r.transcript);
  const std::string saved = test::read_file(home.path() / "out.PRN");
  EXPECT_EQ(saved_names(saved), (std::vector<std::string>{"K1", "K2", "K3", "K4"})) << saved;
  const test::SavedPoints points = test::saved_points(saved);
  ASSERT_EQ(points.count("K4"), 1u);
  EXPECT_EQ(points.at("K3").x, 12);
  EXPECT_EQ(points.at("K4").x, 13);
  EXPECT_EQ(test::vertex_points(home.path() / "out.SEN"), (std::vector<int>{1, 2, 3, 4}));
}

// Renames of one answer of which one would give a point that stays a name its job's file
// cannot hold (the point file's 115 bytes): no point is renamed, the refused name is told,
// and the job saves as it was read.
//  - 点名置換 (5 → 1 → 8) on X1, X+110 Z, X3: "X" → "YYYYYYYY" would make the second 118 bytes.
//  - 同名変更 (5 → 1 → 9, 2) on S, S, L+114 Z, L+114 Z: the second S would be *S, the second
//    long name 116 bytes.
// And a copy that goes needs no name the file holds: four copies of one point of a name of
// 113 bytes (同点編集 3) leave the one point, as the build before left it.
TEST(WholeChangeSession, RenamesOfOneAnswerAreTakenWholeOrNotAtAll) {
  const std::string x110 = "X" + std::string(110, 'Z'), l115 = "L" + std::string(114, 'Z');
  const std::string n113 = "N" + std::string(112, 'Q');
  struct Case {
    const char* what;
    std::string job;
    std::vector<std::string> script;
    std::vector<std::string> names;  // as saved
    bool refused;
  };
  const std::vector<Case> cases = {
      {"name replacement",
       point_line("X1", 10, 10, 0) + point_line(x110, 20, 20, 0) + point_line("X3", 30, 30, 0) + "\x1a\r\n",
       {"answer 5", "answer 1", "answer 8", "answer 1", "answer 2", "answer 3", "answer", "answer X",
        "answer YYYYYYYY", "answer"},
       {"X1", x110, "X3"},
       true},
      {"namesakes renamed",
       point_line("S", 10, 10, 0) + point_line("S", 11, 11, 0) + point_line(l115, 20, 20, 0) +
           point_line(l115, 21, 21, 0) + "\x1a\r\n",
       {"answer 5", "answer 1", "answer 9", "answer 2", "answer"},
       {"S", "S", l115, l115},
       true},
      {"copies removed",
       point_line(n113, 5, 5, 0) + point_line(n113, 5, 5, 0) + point_line(n113, 5, 5, 0) +
           point_line(n113, 5, 5, 0) + "\x1a\r\n",
       {"answer 5", "answer 1", "answer 9", "answer 3", "answer"},
       {n113},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = home.path() / "J.PRN";
    test::write_file(job, c.job);
    std::vector<std::string> script = c.script;
    for (const std::string& line : saved_as_out(home)) script.push_back(line);
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(test::contains(r.transcript, "どの点の名前も変えませんでした"), c.refused)
        << test::utf8(r.transcript);
    const std::string saved = test::read_file(home.path() / "out.PRN");
    EXPECT_EQ(saved_names(saved), c.names) << saved;
  }
}

// The transformations' list mode and the set-out conversion of a list, of which one point
// would take a figure the job's file cannot hold (P2): every point of the list is checked
// before the first is changed, and the job saves with every point as it was read.
//  - ﾉｰﾏﾙ変換 (7 → 1), lines A-B → A-B, scale 1000, list P1 P2 P3 on their own numbers
//    ("U"): P1 → 10,000 fits, P2 → 200,000,000 does not.
//  - ﾐﾗｰ変換 (7 → 6), the same.
//  - ﾉｰﾏﾙ変換 stored from number 3 (P1's): B' over P1, P1' over P2, then P2' refused - the
//    build before had lost P2's own point.
//  - X,Y → x,y (2 → 12, "+", list "O"), on the base line A (-1000, 0) → B (-990, 0), "U":
//    P1 → x 1,010 fits, P2 → x 100,000,990 does not.
TEST(WholeChangeSession, AListWithAPointTheFileCannotHoldChangesNoPoint) {
  const std::string j_job = point_line("A", 0, 0, 0) + point_line("B", 100, 0, 0) +
                            point_line("P1", 10, 0, 0) + point_line("P2", 200000, 0, 0) +
                            point_line("P3", 20, 0, 0) + "\x1a\r\n";
  struct Case {
    const char* what;
    std::string job;
    std::vector<std::string> script;
    std::vector<std::pair<std::string, double>> x;  // each point's X as saved
  };
  const std::vector<std::pair<std::string, double>> j_points = {
      {"A", 0}, {"B", 100}, {"P1", 10}, {"P2", 200000}, {"P3", 20}};
  const std::vector<Case> cases = {
      {"normal transformation, own numbers",
       j_job,
       {"answer 7", "answer 1", "answer A", "answer B", "answer A", "answer B", "answer 1000", "answer 3",
        "answer U", "answer P1", "answer P2", "answer P3", "answer", "answer"},
       j_points},
      {"mirror transformation, own numbers",
       j_job,
       {"answer 7", "answer 6", "answer A", "answer B", "answer A", "answer B", "answer 1000", "answer 3",
        "answer U", "answer P1", "answer P2", "answer P3", "answer", "answer"},
       j_points},
      {"normal transformation from a number",
       j_job,
       {"answer 7", "answer 1", "answer A", "answer B", "answer A", "answer B", "answer 1000", "answer 3",
        "answer 3", "answer Y", "answer B", "answer P1", "answer P2", "answer", "answer"},
       j_points},
      {"conversion to the local frame",
       point_line("A", -1000, 0, 0) + point_line("B", -990, 0, 0) + point_line("P1", 10, 0, 0) +
           point_line("P2", 99999990, 0, 0) + point_line("P3", 20, 0, 0) + "\x1a\r\n",
       {"answer 2", "answer 12", "answer A", "answer B", "answer +", "answer O", "answer P1", "answer P2",
        "answer P3", "answer", "answer U", "answer"},
       {{"A", -1000}, {"B", -990}, {"P1", 10}, {"P2", 99999990}, {"P3", 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = home.path() / "J.PRN";
    test::write_file(job, c.job);
    std::vector<std::string> script = c.script;
    script.push_back("answer");  // the calculation book passed
    for (const std::string& line : saved_as_out(home)) script.push_back(line);
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, "どの点も変えませんでした")) << test::utf8(r.transcript);
    const std::string saved = test::read_file(home.path() / "out.PRN");
    const test::SavedPoints points = test::saved_points(saved);
    ASSERT_EQ(points.size(), c.x.size()) << saved;
    for (const auto& [name, x] : c.x) {
      SCOPED_TRACE(name);
      ASSERT_EQ(points.count(name), 1u) << saved;
      EXPECT_EQ(points.at(name).x, x);
      EXPECT_EQ(points.at(name).y, 0);
    }
  }
}

}  // namespace
}  // namespace kal
