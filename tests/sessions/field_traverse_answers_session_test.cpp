// Hurried answers at the field book's pass and at the end of a traverse series, typed
// into the whole program: what the field book then stores, and the title the traverse's
// calculation book is printed under.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

using test::contains;

struct PassCase {
  const char* typed;              // the hurried answer at the pass
  std::vector<std::string> then;  // what follows it, up to the point's name
  const char* record;             // the sight stored (klvb.y's last line)
};

// The traverse field book from station A on backsight B, instrument height 1.5: the pass's
// S= answered hastily, then a sight of V Enter (90), H 120 and the name P1. A word, a
// number with more after it or one no coordinate may hold is asked again at S= and takes
// the distance typed next; full-width digits are the number they show; "Ｐ" is the turning
// point command (refused: no sight yet) and the pass comes again.
TEST(FieldBookPassAnswers, TheDistanceStoredIsTheOneTyped) {
  const char* const kStation = "\r\n*A                B                 1.500   \r\n";
  const std::vector<PassCase> cases = {
      // 25.5 m at V 90, H 120, target height 1.5 (the instrument height): the record's
      // columns are the distance in 8 with 3 decimals, the angles in 9 with 4.
      {"25.5", {"answer", "answer 120", "answer P1"}, "'  25.500  90.0000 120.0000  1.500 P1       "},
      {"3abc",
       {"answer 25.5", "answer", "answer 120", "answer P1"},
       "'  25.500  90.0000 120.0000  1.500 P1       "},
      {"1,234.5",
       {"answer 25.5", "answer", "answer 120", "answer P1"},
       "'  25.500  90.0000 120.0000  1.500 P1       "},
      {"1E300",
       {"answer 25.5", "answer", "answer 120", "answer P1"},
       "'  25.500  90.0000 120.0000  1.500 P1       "},
      {"-1E300",
       {"answer 25.5", "answer", "answer 120", "answer P1"},
       "'  25.500  90.0000 120.0000  1.500 P1       "},
      {"Ｐ",
       {"answer 25.5", "answer", "answer 120", "answer P1"},
       "'  25.500  90.0000 120.0000  1.500 P1       "},
      // １２．５ is 12.5 m.
      {"１２．５", {"answer", "answer 120", "answer P1"}, "'  12.500  90.0000 120.0000  1.500 P1       "},
  };
  for (const PassCase& c : cases) {
    test::TempDir home, start;
    std::vector<std::string> script = {"answer 10",
                                       "answer 3",
                                       "answer 0",
                                       "answer A",
                                       "answer B",
                                       "answer 1.5",
                                       std::string("answer ") + c.typed};
    script.insert(script.end(), c.then.begin(), c.then.end());
    script.push_back("answer");                                // Enter at the next pass leaves the input
    for (std::string& line : script) line = test::utf8(line);  // scripts are UTF-8
    const test::SessionResult r = test::run_session(script, home, start.path());
    EXPECT_EQ(r.status, 0) << c.typed << r.stderr_text;
    EXPECT_EQ(test::read_file(home.path() / "work" / "klvb.y"), kStation + std::string(c.record) + "\r\n")
        << c.typed << "\n"
        << r.transcript;
  }
}

// The level field book: run start A at the provisional height 0, backsight 1.5; the
// foresight FS= answered hastily, then the name T1. The foresight's staff reading is
// stored in the record with 4 decimals (a field of 14, blank-filled).
TEST(FieldBookPassAnswers, TheLevelReadingStoredIsTheOneTyped) {
  const struct {
    const char* typed;
    std::vector<std::string> then;
    const char* reading;
  } cases[] = {
      {"1.234", {"answer T1"}, "1.2340"},
      {"3abc", {"answer 1.234", "answer T1"}, "1.2340"},
      {"1,234.5", {"answer 1.234", "answer T1"}, "1.2340"},
      {"１．２", {"answer T1"}, "1.2000"},
  };
  for (const auto& c : cases) {
    test::TempDir home, start;
    std::vector<std::string> script = {"answer 10",
                                       "answer 3",
                                       "answer 1",
                                       "answer A",
                                       "answer",
                                       "answer 1.5",
                                       std::string("answer ") + c.typed};
    script.insert(script.end(), c.then.begin(), c.then.end());
    script.push_back("answer");
    for (std::string& line : script) line = test::utf8(line);
    const test::SessionResult r = test::run_session(script, home, start.path());
    EXPECT_EQ(r.status, 0) << c.typed << r.stderr_text;
    const std::string book = test::read_file(home.path() / "work" / "klvb.y");
    EXPECT_TRUE(contains(book, "\r\n'T1          0.000  " + std::string(c.reading) + "        \r\n"))
        << c.typed << "\n"
        << book;
  }
}

// A radial traverse from A on backsight B: one sight (30 deg, 100 m, z 2.5) named P1, the
// series ended by an answer at H= that holds nothing, no new station, and the book
// printed. The series' end leaves the book untitled, so the print asks the work name and
// heads the page with it; blanks or a full-width blank end the series as Enter does (not
// a title of blanks). Ended by Q instead, the book keeps the menu answer "2" as its title,
// or the whole answer where a title was typed after the item number.
TEST(TraverseBookTitle, TheTitleIsTheMenuAnswerOrTheWorkNameAsked) {
  const char* const kJob =
      "A                    1000.0000     1000.0000       50.0000 \r\n"
      "B                    1000.0000     1100.0000        0.0000 \r\n"
      "\x1a\r\n";
  const struct {
    const char* end;         // the answer that ends the series
    bool asks_work_name;     // whether the print asks "作業名＝"
    const char* title;       // the page header's title field (22 wide)
    const char* item = "2";  // the traverse menu's answer
  } cases[] = {
      {"answer", true, "GENBA                 "},
      {"answer    ", true, "GENBA                 "},
      {"answer 　", true, "GENBA                 "},
      {"answer Q", false, "2                     "},
      {"answer Q", false, "2 ROUTE1              ", "2 ROUTE1"},
      {"answer Q", false, "2　路線1 北           ", "2　路線1 北"},
  };
  for (const auto& c : cases) {
    test::TempDir home;
    test::write_file(home.path() / "J.PRN", kJob);
    std::vector<std::string> script = {"answer 1",   "answer " + std::string(c.item),
                                       "answer A",   "answer B",
                                       "answer 1.5", "answer 30",
                                       "answer 100", "answer 2.5",
                                       "answer",     "answer P1",
                                       "answer",     c.end};
    // Ended by Enter: Enter at the station leaves for the menu, Enter there for the results.
    if (c.asks_work_name) script.insert(script.end(), {"answer", "answer"});
    script.push_back("answer 1");  // the result menu's print
    if (c.asks_work_name) script.push_back("answer GENBA");
    script.insert(script.end(), {"answer", "answer", "answer", "print ok", "answer", "answer"});
    for (std::string& line : script) line = test::utf8(line);
    const test::SessionResult r =
        test::run_session(script, home, home.path(), {(home.path() / "J.PRN").string()});
    EXPECT_EQ(r.status, 0) << c.end << r.stderr_text;
    EXPECT_EQ(contains(r.transcript, "作業名＝"), c.asks_work_name) << c.end << "\n" << r.transcript;
    const std::string pages = test::read_file(home.path() / "work" / "P.D");
    EXPECT_TRUE(contains(pages, "  " + std::string(c.title) + "現場=J")) << c.end << "\n" << pages;
  }
}

}  // namespace
}  // namespace kal
