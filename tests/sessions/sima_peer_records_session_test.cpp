// Whole sessions of a SIMA file another program wrote, whose parcel boundary records carry
// more fields than this program writes (the point's coordinates after its name): each is
// read by the fields the format knows, the rest passed over and said once with the SIMA
// file's own line, and a save over the file asks first, since it would not write them.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

const char* const kJob = "Q9                      1.0000        1.0000        1.0000 \r\n\x1a\r\n";

// A 10 m square P1 .. P4 and its parcel 12-1; `boundary` is the text after each boundary
// record's name: "" as this program writes it, or the fields a peer adds.
std::string square_sima(bool extra_fields) {
  const char* const corners[4][3] = {{"P1", "0.000", "0.000"},
                                     {"P2", "0.000", "10.000"},
                                     {"P3", "10.000", "10.000"},
                                     {"P4", "10.000", "0.000"}};
  std::string s = "G00,01,peer,\r\nA00,\r\n";
  for (int i = 0; i < 4; ++i)
    s += "A01," + std::to_string(i + 1) + "," + corners[i][0] + "," + corners[i][1] + "," + corners[i][2] +
         ",0.000,\r\n";
  s += "A99,\r\nD00,1,12-1,\r\n";
  for (int i = 0; i < 4; ++i) {
    s += "B01," + std::to_string(i + 1) + "," + corners[i][0] + ",";
    if (extra_fields) s += std::string(corners[i][1]) + "," + corners[i][2] + ",";
    s += "\r\n";
  }
  return s + "D99,\r\n";
}

// The boundary records of a SIMA file, their fields after the code.
std::vector<std::string> boundary_records(const fs::path& sim) {
  std::vector<std::string> out;
  std::istringstream in(test::read_file(sim));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("B01,", 0) == 0) out.push_back(line.substr(4));
  }
  return out;
}

TEST(SimaPeerRecordsSession, BoundaryRecordsWithMoreFieldsGiveTheParcelItsArea) {
  struct Case {
    const char* what;
    bool extra_fields;
  };
  for (const Case& c : {Case{"as this program writes them", false}, Case{"a field more", true}}) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    test::write_file(home.path() / "j.PRN", kJob);
    const fs::path sim = home.path() / "a.SIM";
    test::write_file(sim, square_sima(c.extra_fields));
    std::vector<std::string> script = {"answer 5", "answer 5", "answer 3", "dialog " + sim.string()};
    if (c.extra_fields) script.push_back("answer");  // the words about the fields passed over
    script.insert(script.end(),
                  {"answer 6", "answer 4", "answer 4", "answer @12-1", "answer Q", "answer", "answer"});
    auto r = test::run_session(script, home, home.path(), {(home.path() / "j.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    // Said once, at the first such record's line of the SIMA file (the ninth).
    EXPECT_EQ(
        test::contains(r.transcript, " 9行目: 境界の記録 B01 の点名の後の欄を読まずに飛ばしました (4 件)"),
        c.extra_fields)
        << r.transcript;
    EXPECT_FALSE(test::contains(r.transcript, "画地の点")) << r.transcript;
    // The square's area, 100 square metres.
    EXPECT_TRUE(test::contains(r.transcript, "100.0000")) << r.transcript;
  }
}

TEST(SimaPeerRecordsSession, ASaveOverThePeersFileAsksFirstAndKeepsTheBoundary) {
  struct Case {
    const char* what;
    const char* answer;  // to the question before the file is replaced
    bool replaced;
  };
  for (const Case& c : {Case{"replaced", "msgbox ok", true}, Case{"kept", "msgbox cancel", false}}) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    test::write_file(home.path() / "j.PRN", kJob);
    const fs::path sim = home.path() / "b.SIM";
    const std::string peer = square_sima(true);
    test::write_file(sim, peer);
    std::vector<std::string> script = {
        "answer 5", "answer 5", "answer 3", "dialog " + sim.string(), "answer",
        "answer 5", "answer 5", "answer 1", "dialog " + sim.string(), c.answer};
    if (!c.replaced) script.push_back("dialog cancel");
    script.insert(script.end(), {"answer", "answer", "answer"});
    auto r = test::run_session(script, home, home.path(), {(home.path() / "j.PRN").string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(test::contains(r.transcript, "書かれたとおりに読込んでいない 9行目からの 4 か所"))
        << r.transcript;
    if (!c.replaced) {
      EXPECT_EQ(test::read_file(sim), peer);
      continue;
    }
    // The parcel keeps its four boundary points, by number and name.
    const std::vector<std::string> want = {" 1 ,P1,", " 2 ,P2,", " 3 ,P3,", " 4 ,P4,"};
    EXPECT_EQ(boundary_records(sim), want) << test::read_file(sim);
  }
}

// A peer's points without heights (the height field empty) are read as the job at start
// without a word, each at height 0, and saved so; an empty X or Y is still told.
TEST(SimaPeerRecordsSession, PointsWithoutHeightsAreReadAtHeightZeroWithoutAWord) {
  test::TempDir home;
  const fs::path sim = home.path() / "job.SIM";
  test::write_file(sim,
                   "G00,01,genba,\r\nA00,\r\nA01,1,P1,100.000,200.000,,\r\nA01,2,P2,110.000,210.000,,\r\n"
                   "A01,3,P3,120.000,-220.500,,\r\nA99,\r\n");
  const fs::path out = home.path() / "out.PRN";
  auto r = test::run_session(
      {"answer 5", "answer 4", "answer 1", "dialog " + out.string(), "answer 11", "msgbox ok"}, home,
      home.path(), {sim.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_FALSE(test::contains(r.transcript, "読めない所")) << r.transcript;
  EXPECT_FALSE(test::contains(r.transcript, "行目")) << r.transcript;
  EXPECT_EQ(test::read_file(out),
            "P1                    100.0000      200.0000        0.0000 \r\n"
            "P2                    110.0000      210.0000        0.0000 \r\n"
            "P3                    120.0000     -220.5000        0.0000 \r\n\x1a\r\n")
      << r.transcript;
}

}  // namespace
}  // namespace kal
