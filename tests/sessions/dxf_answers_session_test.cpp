// Whole sessions of the DXF questions answered as a hurried surveyor answers them: the
// mark of the points typed as a word that starts with digits, and the line add's
// "OK [NO= 9,YES= ENT]" given an answer it does not offer. The positions are worked out
// here by hand from the job and the sheet (1:500 from the origin: 1 m is 2 mm).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dxf/dxf_readers.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::DxfEntity;

// A (0, 0), B (3, 4) and C (0, 4), heights 0.
const char* const kJob =
    "A                       0.0000        0.0000        0.0000 \r\n"
    "B                       3.0000        4.0000        0.0000 \r\n"
    "C                       0.0000        4.0000        0.0000 \r\n"
    "\x1a\r\n";

// The traverse program's line A-B, then the CAD program with the sheet at 1:500 from the
// origin and its DXF item on `drawing`.
std::vector<std::string> up_to_the_dxf_menu(const fs::path& drawing) {
  return {"answer 1",
          "answer 6",
          "answer A",
          "answer B",
          "answer",
          "answer",
          "answer",
          "answer",
          "answer 9",
          "answer 4",
          "answer 3",
          "answer 500",
          "answer 0",
          "answer 0",
          "answer",
          "answer 6",
          "dialog " + drawing.string()};
}

// The session up to the DXF menu and then `after_menu`, in a home of its own; the
// drawing's entities, and the transcript in `transcript`.
std::vector<DxfEntity> run(const std::vector<std::string>& after_menu, std::string& transcript) {
  test::TempDir home;
  const fs::path drawing = home.path() / "job.DXF";
  test::write_file(home.path() / "job.PRN", kJob);
  std::vector<std::string> script = up_to_the_dxf_menu(drawing);
  script.insert(script.end(), after_menu.begin(), after_menu.end());
  auto r = test::run_session(script, home, home.path(), {(home.path() / "job.PRN").string()});
  EXPECT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  transcript = r.transcript;
  return test::dxf_entities(test::read_file(drawing));
}

// The marks answered at "マーク = ＋" (item 1, every other setting Enter): a word is drawn
// as it stands, one text of 1.5 mm a character centred on each point, even when it starts
// with digits ("3abc" is no 3, "1,234.5" no 1); a number other than 0 and 10 draws the
// cross, one polyline a point. A text stands half its size left of and below the point:
// A at (-0.75, -0.75), B (4 m east, 3 m north: 8, 6 mm) at (7.25, 5.25).
TEST(DxfAnswersSession, AMarkTypedAsAWordIsDrawnAsThatWord) {
  struct Case {
    const char* typed;
    std::vector<std::string> characters;  // drawn at each point; none: the cross
  } cases[] = {
      {"3abc", {"３", "ａ", "ｂ", "ｃ"}},
      {"1,234.5", {"１", "，", "２", "３", "４", "．", "５"}},
      {"5", {}},
      {"1E300", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string t;
    std::vector<std::string> settings = {"answer 1", "answer", "answer", "answer",
                                         "answer",   "answer", "answer", std::string("answer ") + c.typed};
    for (int i = 0; i < 6; ++i) settings.push_back("answer");  // size .. OK, the menu left
    const std::vector<DxfEntity> e = run(settings, t);
    std::vector<std::string> texts;
    int crosses = 0;
    const DxfEntity* first_at_b = nullptr;
    for (const DxfEntity& x : e) {
      if (x.text(8) != "マ-ク") continue;
      if (x.type == "POLYLINE") ++crosses;
      if (x.type != "TEXT") continue;
      texts.push_back(x.text(1));
      if (!first_at_b && x.text(10) == " 7.25 ") first_at_b = &x;
    }
    if (c.characters.empty()) {
      EXPECT_TRUE(texts.empty());
      EXPECT_EQ(crosses, 3);
      continue;
    }
    EXPECT_EQ(crosses, 0);
    std::vector<std::string> three;
    for (int point = 0; point < 3; ++point)
      three.insert(three.end(), c.characters.begin(), c.characters.end());
    EXPECT_EQ(texts, three);
    ASSERT_NE(first_at_b, nullptr);
    EXPECT_EQ(first_at_b->text(20), " 5.25 ");
    EXPECT_EQ(first_at_b->text(1), c.characters.front());
  }
}

// The line add's confirmation takes 9 (either width) or "NO=" to take the chain back and
// Enter to write it; anything else ("NO", "Y", a point's name typed in haste) is asked
// again and writes nothing. The chain A-C: one line of layer 1 from A (0, 0) to C (4 m
// east: 8, 0 mm).
TEST(DxfAnswersSession, TheLineConfirmationTakesOnlyNineOrEnter) {
  struct Case {
    std::vector<std::string> answers;  // at "OK [NO= 9,YES= ENT]"
    int lines;
    int asked_again;
  } cases[] = {
      {{"answer NO", "answer 9"}, 0, 1},
      {{"answer P1", "answer Y", "answer"}, 1, 2},
      {{"answer ９"}, 0, 0},
      {{"answer NO="}, 0, 0},
      {{"answer"}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.front());
    std::string t;
    std::vector<std::string> add = {"answer 3", "answer 1", "answer", "answer A", "answer C", "answer"};
    for (const std::string& a : c.answers) add.push_back(test::utf8(a));  // the script is UTF-8
    add.insert(add.end(), {"answer 9", "answer"});  // the line type's exit, the menu left
    const std::vector<DxfEntity> e = run(add, t);
    int lines = 0;
    for (const DxfEntity& x : e) {
      if (x.type != "LINE" || x.text(8) != "1") continue;
      ++lines;
      EXPECT_EQ(x.text(10), " 0 ");
      EXPECT_EQ(x.text(20), " 0 ");
      EXPECT_EQ(x.text(11), " 8 ");
      EXPECT_EQ(x.text(21), " 0 ");
    }
    EXPECT_EQ(lines, c.lines) << test::utf8(t);
    std::size_t refused = 0;
    for (std::size_t at = t.find("9 か Enter を入れて下さい"); at != std::string::npos;
         at = t.find("9 か Enter を入れて下さい", at + 1))
      ++refused;
    EXPECT_EQ(refused, static_cast<std::size_t>(c.asked_again)) << test::utf8(t);
  }
}

// "登録結線[0,1]" takes the two values it shows: 2 is asked again with the reason. The
// connection line A-B (the traverse's layer 8, from A at 0, 0 to B at 8, 6 mm) is drawn
// for 1 and not for 0.
TEST(DxfAnswersSession, TheLinesQuestionTakesOnlyTheValuesItShows) {
  struct Case {
    const char* then;
    int lines;
  } cases[] = {{"answer 1", 1}, {"answer 0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.then);
    std::string t;
    std::vector<std::string> settings = {"answer 1", "answer 2", c.then};
    for (int i = 0; i < 12; ++i) settings.push_back("answer");  // the rest, OK, the menu left
    int lines = 0;
    for (const DxfEntity& x : run(settings, t)) {
      if (x.type != "LINE" || x.text(8) != "8") continue;
      ++lines;
      EXPECT_EQ(x.text(11), " 8 ");
      EXPECT_EQ(x.text(21), " 6 ");
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(test::contains(t, "登録結線[0,1] 1 ? 2\r\n 示された番号を入れて下さい\r\n登録結線[0,1] 1 ? "))
        << test::utf8(t);
  }
}

}  // namespace
}  // namespace kal
