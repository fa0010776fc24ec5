// Whole sessions through the point table's one store and rename: a computed point
// registered over an existing number, a sheet row renamed to a name another point has,
// a line file an earlier build wrote after a rename, and the start numbers of a series of
// points past the next free one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

std::string point_line(const std::string& name, double x, double y, double z = 0) {
  char line[96];
  std::snprintf(line, sizeof line, "%-16s %13.4f %13.4f %13.4f \r\n", name.c_str(), x, y, z);
  return line;
}

std::vector<std::string> lines_of(const std::string& file, const std::string& start) {
  std::vector<std::string> out;
  std::istringstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(start, 0) == 0) out.push_back(line);
  }
  return out;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A (0, 0), B (20, 0), C (20, 20) and, in the second case, another A at (100, 100).
// Parcel @1 is recorded on 1, 2, 3 (200 m2); then 各種座標 12 (直線延長) from 1 toward 2,
// L = 10, is stored as Z on number 1: Z stands at (10, 0). The parcel recalled is the
// triangle (10, 0), (20, 0), (20, 20): 10 x 20 / 2 = 100 m2, and K.D names Z. (Before, the
// record kept the name A and, beside the namesake, took the other A: the triangle
// (100, 100), (20, 0), (20, 20) gives |100 (0 - 20) + 20 (20 - 100) + 20 (100 - 0)| / 2 =
// 800 m2.)
TEST(PointStoreSession, APointRegisteredOverAnExistingNumberKeepsItsParcel) {
  const std::vector<std::string> record = {"answer 6", "answer 4", "answer 2", "answer @1",
                                           "answer",   "answer 1", "answer 2", "answer 3",
                                           "answer",   "answer Q", "answer 0", "answer"};
  const std::vector<std::string> register_over_1 = {"answer 2",  "answer 12", "answer 1", "answer 2",
                                                    "answer 10", "answer Z",  "answer 1", "answer",
                                                    "answer",    "answer",    "answer Q", "answer"};
  const std::vector<std::string> recall = {"answer 6", "answer 4", "answer 2", "answer @1", "answer"};
  for (const bool namesake : {false, true}) {
    SCOPED_TRACE(namesake ? "a namesake A at (100, 100)" : "no namesake");
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    test::write_file(job, point_line("A", 0, 0) + point_line("B", 20, 0) + point_line("C", 20, 20) +
                              (namesake ? point_line("A", 100, 100) : "") + "\x1a\r\n");
    auto r = test::run_session(record + register_over_1 + recall, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::vector<std::string> areas = lines_of(r.transcript, "S=");
    ASSERT_EQ(areas.size(), 2u) << test::utf8(r.transcript);
    EXPECT_NE(areas[0].find(" 200.0000000 "), std::string::npos) << areas[0];
    EXPECT_NE(areas[1].find(" 100.0000000 "), std::string::npos) << areas[1];
    EXPECT_EQ(lines_of(test::read_file(home.path() / "work" / "K.D"), "B01"),
              (std::vector<std::string>{"B01, 1 ,Z,", "B01, 2 ,B,", "B01, 3 ,C,"}));
  }
}

// The line A-B-C-D drawn in the line editor, then the sheet's row 3 (C at 100, 100)
// renamed to A, the name of point 1, and the job saved: the point keeps its place in the
// line under its new name (before, the segments B-C and C-D were dropped at the save).
TEST(PointStoreSession, ASheetRowRenamedToAnotherPointsNameKeepsItsLines) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, point_line("A", 0, 0) + point_line("B", 0, 100) + point_line("C", 100, 100) +
                            point_line("D", 100, 0) + "\x1a\r\n");
  const std::string heading = "  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]";
  test::write_file(home.path() / "edited.csv", heading + "\r\n" +
                                                   "A,       0.00000 ,       0.00000 ,     0.0000 , '\r\n"
                                                   "B,       0.00000 ,     100.00000 ,     0.0000 , '\r\n"
                                                   "A,     100.00000 ,     100.00000 ,     0.0000 , '\r\n"
                                                   "D,     100.00000 ,       0.00000 ,     0.0000 , '\r\n");
  auto r = test::run_session(
      {"answer", "answer 1", "answer A", "answer B", "answer C", "answer D", "answer", "answer", "answer",
       "answer", "answer 5", "answer 1", "edit " + (home.path() / "edited.csv").string(), "answer 11",
       "answer 5", "answer 4", "answer 1", "dialog " + (home.path() / "out.PRN").string(), "answer"},
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(lines_of(test::read_file(home.path() / "out.SEN"), "'"),
            (std::vector<std::string>{"'    1=A                9  1 ", "'    2=B                0  1 ",
                                      "'    3=A                0  1 ", "'    4=D                0  1 "}))
      << test::utf8(test::read_file(home.path() / "out.SEN"));
}

// A pair the earlier build wrote after its sheet renamed P3 to P3X: the line file still
// names the vertex "3=P3". Opened and saved again, the vertex stays on point 3 (P3X), so
// that the square P1-P2-P3X-P4-P1 keeps its four sides, and the opening names the old name.
TEST(PointStoreSession, AnOldLineFileKeepsAVertexOnItsNumberWhenItsNameIsStale) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, point_line("P1", 0, 0) + point_line("P2", 0, 20) + point_line("P3X", 20, 20) +
                            point_line("P4", 20, 0) + "\x1a\r\n");
  test::write_file(home.path() / "job.SEN",
                   "*\r\n*\r\n*\r\n*\r\n'    1=P1               9  1 \r\n'    2=P2               0  1 \r\n"
                   "'    3=P3               0  1 \r\n'    4=P4               0  1 \r\n'    1=P1              "
                   " 0  1 \r\n\x03\r\n");
  auto r = test::run_session(
      {"answer", "answer 5", "answer 4", "answer 1", "dialog " + (home.path() / "re.PRN").string(), "answer"},
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "点名 P3 の点がないので、点番号 3 の点 (P3X) につなぎました"))
      << test::utf8(r.transcript);
  EXPECT_EQ(lines_of(test::read_file(home.path() / "re.SEN"), "'"),
            (std::vector<std::string>{"'    1=P1               9  1 ", "'    2=P2               0  1 ",
                                      "'    3=P3X              0  1 ", "'    4=P4               0  1 ",
                                      "'    1=P1               0  1 "}))
      << test::utf8(r.transcript);
}

// The start number of a series of points past the next free one is refused with the
// reason, as at ﾃﾝﾊﾞﾝ=, and asked again: the manual's connecting traverse from A (backsight
// B) to C, D in a job of 4 stored from 50, then from 5; the DXF import's start number 50
// in a job of 3, then Enter. No numbers are left between the job's points and the new
// ones (before, 5 to 49 were saved as points at 0, 0).
TEST(PointStoreSession, AStartNumberPastTheNextFreeOneIsRefused) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, point_line("A", 1000, 1000) + point_line("B", 1200, 800) +
                            point_line("C", 1080, 1360) + point_line("D", 1000, 1500) + "\x1a\r\n");
  std::vector<std::string> s;
  for (const char* a :
       {"1",       "3",  "6",        "",         "3",       "A",  "B",  "",         "112.2250",
        "130.003", "90", "P1",       "211.2155", "131.527", "90", "P2", "146.4840", "120.832",
        "90",      "C",  "234.1122", "161.245",  "90",      "D",  "",   "10",       "1",
        "50",      "5",  "",         "",         "",        "",   "",   "",         "",
        "",        "",   "",         "5",        "4",       "1"})
    s.push_back(std::string("answer ") + a);
  s.push_back("dialog " + (home.path() / "out.PRN").string());
  s.push_back("answer");
  auto r = test::run_session(s, home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, " 点番 50 は使えません。新しい点は 5 番までです"))
      << test::utf8(r.transcript);
  const test::SavedPoints pts = test::saved_points(test::read_file(home.path() / "out.PRN"));
  EXPECT_EQ(pts.size(), 6u) << test::read_file(home.path() / "out.PRN");

  // The DXF import: one POINT into a job of 3.
  test::TempDir home2;
  const fs::path job2 = home2.path() / "job.PRN";
  test::write_file(job2, point_line("A", 100, 0, 10) + point_line("B", 100, 100, 20) +
                             point_line("C", 0, 200) + "\x1a\r\n");
  test::write_file(
      home2.path() / "in.DXF",
      "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n  8\r\nL1\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n"
      " 30\r\n0.0\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  auto d = test::run_session({"answer 8", "answer 9", "dialog " + (home2.path() / "in.DXF").string(),
                              "answer 1", "answer", "answer", "answer 50", "answer"},
                             home2, home2.path(), {job2.string()});
  ASSERT_EQ(d.status, 0) << d.stderr_text << test::utf8(d.transcript);
  EXPECT_TRUE(test::contains(d.transcript, " 点番 50 は使えません。新しい点は 4 番までです"))
      << test::utf8(d.transcript);
}

// Every point deleted, then the duplicate edit (each of its three kinds) on the empty
// table: its compaction has no slot in use to keep, so the job saved over its file holds
// no point (before, slot 1 was kept as a point "1" at (0, 0, 0)).
TEST(PointStoreSession, TheDuplicateEditOnAnEmptyTableMakesNoPoint) {
  for (const char* kind : {"1", "2", "3"}) {
    SCOPED_TRACE(kind);
    test::TempDir home;
    const fs::path job = home.path() / "J5.PRN";
    test::write_file(job, point_line("P1", 100, 100, 10) + point_line("P2", 150, 120, 11) +
                              point_line("P3", 130, 180, 12) + "\x1a\r\n");
    const std::vector<std::string> delete_all = {"answer 5", "answer 6", "answer 1-", "answer 3",
                                                 "answer",   "answer 2", "answer Q"};
    const std::vector<std::string> duplicates = {"answer 1", "answer 9", std::string("answer ") + kind,
                                                 "answer 2", "answer Q"};
    const std::vector<std::string> save = {"answer 4", "answer 1", "dialog J5.PRN", "msgbox ok"};
    const auto r =
        test::run_session(delete_all + duplicates + save, home, home.path(), {job.string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_TRUE(test::contains(r.transcript, "(0/9999)")) << r.transcript;
    EXPECT_FALSE(test::contains(r.transcript, "(1/9999)")) << r.transcript;
    const std::string saved = test::read_file(job);
    EXPECT_TRUE(lines_of(saved, "1 ").empty()) << saved;
    EXPECT_TRUE(lines_of(saved, "P").empty()) << saved;
  }
}

// A picture of 40 x 30 pixels, 24 bits, as the bitmap reading opens it.
std::string small_bitmap() {
  const int w = 40, h = 30, row = (w * 3 + 3) / 4 * 4;
  std::string pixels(static_cast<std::size_t>(row * h), '\x80');
  auto le = [](std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  const auto size = static_cast<std::uint32_t>(54 + pixels.size());
  return "BM" + le(size, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(w, 4) + le(h, 4) + le(1, 2) + le(24, 2) +
         le(0, 4) + le(static_cast<std::uint32_t>(pixels.size()), 4) + le(2835, 4) + le(2835, 4) + le(0, 4) +
         le(0, 4) + pixels;
}

// The bitmap reading: a click stores P3; then at " 読取り ＯＫ" only "F" stores another
// point (P4, at the spot last clicked); "f" and "Ｆ" go back to the naming of the next
// points, where Q ends the reading.
TEST(PointStoreSession, OnlyACapitalFStoresAnotherPointAtThePicturesPick) {
  for (const std::string answer : {"F", "f", "Ｆ"}) {
    SCOPED_TRACE(answer);
    test::TempDir home;
    const fs::path job = home.path() / "j.PRN";
    test::write_file(job, point_line("P1", 100, 200) + point_line("P2", 150, 260) + "\x1a\r\n");
    test::write_file(home.path() / "pic.BMP", small_bitmap());
    std::vector<std::string> script = {"answer 8",        "answer 8", "dialog pic.BMP",
                                       "answer",          "answer",   "click view 1000 1000",
                                       "answer " + answer};
    // After the second point the pick is asked again, which Enter leaves for the naming.
    if (answer == "F") script.push_back("answer");
    script = script + std::vector<std::string>{"answer Q", "answer 5",     "answer 4",
                                               "answer 1", "dialog r.PRN", "answer"};
    for (std::string& line : script) line = test::utf8(line);
    const auto r = test::run_session(script, home, home.path(), {job.string()}, {.seconds = 60});
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    const std::string saved = test::read_file(home.path() / "r.PRN");
    EXPECT_EQ(lines_of(saved, "P3").size(), 1u) << saved;
    EXPECT_EQ(lines_of(saved, "P4").size(), answer == "F" ? 1u : 0u) << saved << r.transcript;
  }
}

}  // namespace
}  // namespace kal
