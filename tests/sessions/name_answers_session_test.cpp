// Whole sessions of answers that are names and texts: a point named with a letter the
// input method types in full width ("Ｈ", "Ｑ") or in lower case ("f") is that point at
// every question that takes names, never the command the letter stands for in capitals;
// a blank typed as a text to find or to put in is that text; Enter at the end of a range
// takes the end the question shows; a click on the settings screen's menu chooses the
// item it lands on. The coordinates expected are worked out in the comments.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "support/program.h"

namespace kal {
namespace {

using test::run_session;

// A point file line: name, X, Y and Z in the job file's columns.
std::string point_line(const std::string& name, double x, double y, double z = 0) {
  char text[128];
  std::snprintf(text, sizeof text, "%-16s%14.4f%14.4f%14.4f \r\n", name.c_str(), x, y, z);
  return text;
}

struct NameAnswerSession : ::testing::Test {
  test::TempDir home;
  std::string prn() const { return (home.path() / "job.PRN").string(); }
  std::string saved() const { return (home.path() / "out.PRN").string(); }
  // The session of `script` (UTF-8 lines) on the job `points`, then the coordinate menu's
  // file menu writes the job to out.PRN.
  test::SessionResult run(const std::string& points, std::vector<std::string> script) {
    test::write_file(prn(), points + "\x1a\r\n");
    for (std::string& line : script) line = test::utf8(line);  // scripts are UTF-8
    for (const char* a : {"answer 5", "answer 4", "answer 1"}) script.push_back(a);
    script.push_back("dialog " + saved());
    script.push_back("answer");
    return run_session(script, home, home.path(), {prn()});
  }
  // The names of the saved job.
  std::set<std::string> saved_names() const {
    std::set<std::string> names;
    for (const auto& [name, xyz] : test::saved_points(test::read_file(saved()))) names.insert(name);
    return names;
  }
};

// The deletion of the coordinate menu (6) with the point list answered: a full-width
// letter, in either case, is the point of that name, never the list's command that letter
// is in half width (H inverts, S sorts, F reads a list file); "h" is the invert command.
TEST_F(NameAnswerSession, ThePointListTakesFullWidthLettersAsNames) {
  const std::string job = point_line("A0", 0, 0) + point_line("B100", 100, 0) + point_line("Ｈ", 50, 5) +
                          point_line("Ｓ", 50, -5) + point_line("Ｆ", 60, 0) + point_line("ｈ", 70, 0);
  const std::set<std::string> all = {"A0", "B100", "Ｈ", "Ｓ", "Ｆ", "ｈ"};
  struct Case {
    std::vector<std::string> list;  // the list's answers
    std::set<std::string> deleted;
  };
  const Case cases[] = {
      {{"Ｈ"}, {"Ｈ"}},
      {{"Ｓ"}, {"Ｓ"}},
      {{"Ｆ"}, {"Ｆ"}},
      {{"ｈ"}, {"ｈ"}},
      {{"Ｓ", "Ｆ"}, {"Ｓ", "Ｆ"}},
      // Ｈ, then the list inverted: every point but Ｈ.
      {{"Ｈ", "h"}, {"A0", "B100", "Ｓ", "Ｆ", "ｈ"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> script = {"answer 5", "answer 6"};
    for (const std::string& a : c.list) script.push_back("answer " + a);
    script.push_back("answer");  // the list ends, its points are deleted
    script.push_back("answer");  // back to the main menu
    auto r = run(job, script);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    std::set<std::string> left = all;
    for (const std::string& d : c.deleted) left.erase(d);
    EXPECT_EQ(saved_names(), left) << c.list.front() << "\n" << test::utf8(r.transcript);
  }
}

// The foot of a perpendicular (各種座標 3) from A0 (0, 0) to B100 (100, 0): the third
// point named at the pick's NO. by a full-width letter that is a command there in half
// width (Ｑ leaves, Ｉ types a point), or at its X= after P ("f" and "Ｆ": only a capital F
// is the click). The foot of (x, 5) on the X axis is (x, 0), registered as T.1.
TEST_F(NameAnswerSession, APickTakesFullWidthAndLowerCaseLettersAsNames) {
  const std::string job = point_line("A0", 0, 0) + point_line("B100", 100, 0) + point_line("f", 50, 5) +
                          point_line("Ｆ", 30, 5) + point_line("Ｑ", 20, -5) + point_line("Ｉ", 70, 5);
  struct Case {
    std::vector<std::string> third;  // the answers naming the third point
    double x;                        // the foot's X
  };
  const Case cases[] = {
      {{"answer P", "answer f"}, 50},
      {{"answer P", "answer Ｆ"}, 30},
      {{"answer Ｑ"}, 20},
      {{"answer Ｉ"}, 70},
  };
  for (const Case& c : cases) {
    std::vector<std::string> script = {"answer 2", "answer 3", "answer A0", "answer B100"};
    script.insert(script.end(), c.third.begin(), c.third.end());
    // Enter at the name and number of T.1, at the next C and A, at the menu and at the
    // result menu: back to the main menu.
    for (int i = 0; i < 6; ++i) script.push_back("answer");
    auto r = run(job, script);
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const auto points = test::saved_points(test::read_file(saved()));
    ASSERT_TRUE(points.count("T.1")) << c.third.back() << "\n" << test::utf8(r.transcript);
    EXPECT_NEAR(points.at("T.1").x, c.x, 5e-5) << c.third.back();
    EXPECT_NEAR(points.at("T.1").y, 0, 5e-5) << c.third.back();
  }
}

// The point input's number question (mode 1, the name alone): "Ｑ" is the point Ｑ,
// renamed R at its place (3, 8), never the way out of the input (Enter at the next
// number's name, then Q leaves).
TEST_F(NameAnswerSession, ThePointInputTakesAFullWidthQAsAName) {
  auto r = run(point_line("A", 0, 0) + point_line("Ｑ", 3, 8),
               {"answer 5", "answer 1", "answer 1", "answer Ｑ", "answer R", "answer", "answer Q", "answer"});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const auto points = test::saved_points(test::read_file(saved()));
  EXPECT_EQ(saved_names(), (std::set<std::string>{"A", "R"})) << test::utf8(r.transcript);
  ASSERT_TRUE(points.count("R"));
  EXPECT_EQ(points.at("R").x, 3);
  EXPECT_EQ(points.at("R").y, 8);
}

// The name replace (座標管理 1, 8): a blank, half- or full-width, typed as the text to
// find or as the one put in its place is that text; only an empty line is Enter. A name's
// blank is saved as "_".
TEST_F(NameAnswerSession, ABlankIsTheTextOfTheNameReplace) {
  struct Case {
    const char* name;
    const char* find;
    const char* put;
    const char* shown;  // the name after the replace
    const char* saved;
  };
  const Case cases[] = {
      {"A 1", " ", "-", "A-1", "A-1"},    {"A　1", "　", "-", "A-1", "A-1"}, {"A-1", "-", " ", "A 1", "A_1"},
      {"A-1", "-", "　", "A　1", "A　1"}, {"A-1", "-", "_", "A_1", "A_1"},
  };
  for (const Case& c : cases) {
    auto r = run(point_line("K", 10, 20),
                 {"answer 5", "answer 1", "answer 0", "answer", std::string("answer ") + c.name, "answer 1",
                  "answer 2", "answer", "answer Q", "answer", "answer 5", "answer 1", "answer 8", "answer 2",
                  "answer", std::string("answer ") + c.find, std::string("answer ") + c.put, "answer"});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_TRUE(test::contains(r.transcript, " ---> " + std::string(c.shown) + "\r\n"))
        << c.name << " [" << c.find << "] [" << c.put << "]\n"
        << test::utf8(r.transcript);
    EXPECT_EQ(saved_names(), (std::set<std::string>{"K", c.saved})) << c.name << " [" << c.find << "]";
  }
}

// The end of a range of the deletion's point list ("2-"): the number typed, or Enter,
// which takes the END the question shows (4); a full-width blank is a name no point has,
// so nothing is deleted.
TEST_F(NameAnswerSession, EnterAtTheRangeEndTakesTheEndShown) {
  const std::string job =
      point_line("A", 100, 0) + point_line("B", 100, 100) + point_line("C", 0, 200) + point_line("D", 50, 50);
  struct Case {
    const char* end;
    std::set<std::string> left;
  };
  const Case cases[] = {
      {"answer 4", {"A"}},
      {"answer", {"A"}},
      {"answer 　", {"A", "B", "C", "D"}},
  };
  for (const Case& c : cases) {
    auto r = run(job, {"answer 5", "answer 6", "answer 2-", c.end, "answer", "answer"});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_EQ(saved_names(), c.left) << c.end << "\n" << test::utf8(r.transcript);
  }
}

// The settings screen opened by F4 at X= of the point input: a click on an item of its
// menu row (the "3" of "3:終了", column 26 of row 20 in 8 x 18 cells) chooses that item and
// leaves the screen; X= is put again and Q1 entered at (100, 200).
TEST_F(NameAnswerSession, AClickOnTheSettingsMenuChoosesTheItem) {
  for (const char* at : {"click main 212 369", "click main 204 369"}) {
    auto r = run(point_line("A", 0, 0), {"answer 5", "answer 1", "answer 0", "answer", "answer Q1", "key F4",
                                         at, "answer 100", "answer 200", "answer", "answer Q", "answer"});
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const auto points = test::saved_points(test::read_file(saved()));
    ASSERT_TRUE(points.count("Q1")) << at << "\n" << test::utf8(r.transcript);
    EXPECT_EQ(points.at("Q1").x, 100);
    EXPECT_EQ(points.at("Q1").y, 200);
  }
}

}  // namespace
}  // namespace kal
