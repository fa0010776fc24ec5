// Whole sessions in which the lines and the route stay on the points they were drawn or
// typed to: through the duplicate edit, the line editor's removal of repeated lines and
// the save's own, a point renamed, the table closing up after a deletion, and a job read
// again after its points were renumbered. Each job is saved and its point and line files
// checked there.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

// A point file line as the program writes one: the name in 16 bytes, X, Y, Z in 14, a
// blank and the code text.
std::string point_line(const std::string& name, double x, double y, const std::string& code = "") {
  char line[96];
  std::snprintf(line, sizeof line, "%-16s%14.4f%14.4f%14.4f %s\r\n", name.c_str(), x, y, 0.0, code.c_str());
  return line;
}

// A vertex record as the program writes one: number, name, line type, layer 1.
std::string vertex(int number, const std::string& name, int type) {
  char line[64];
  std::snprintf(line, sizeof line, "'%5d=%-16s %d  1 ", number, name.c_str(), type);
  return line;
}

std::vector<std::string> records(const std::string& file, char mark) {
  std::vector<std::string> out;
  std::istringstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == mark) out.push_back(line);
  }
  return out;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The whole job saved as out.PRN from the coordinate menu, and from the main menu.
std::vector<std::string> save_from_menu(const test::TempDir& home) {
  return {"answer 4", "answer 1", "dialog " + (home.path() / "out.PRN").string()};
}
std::vector<std::string> save_as(const test::TempDir& home) {
  return std::vector<std::string>{"answer 5"} + save_from_menu(home);
}

// A (0, 0) code 90, B (10, 0), a copy of A, C (10, 10), each code 10: the codes draw A-B,
// B-A (to the copy) and A-C (from the copy), line type 1. The duplicate edit (5, 1, 9)
// with each answer, then the job saved. The copy, point 3, is removed by answers 1 and 3
// and C moves down to 3: the copy's vertices go to the A kept, point 1, so the three
// lines still join A, B and C as drawn. Answer 2 only renames the copy *A, which keeps
// its lines under that name.
TEST(PointLinksSession, TheDuplicateEditKeepsEveryLineOnItsPoint) {
  struct Case {
    const char* answer;
    std::vector<std::string> names;  // of the points saved, in order
    std::vector<std::string> vertices;
  } cases[] = {
      {"1", {"A", "B", "C"}, {vertex(1, "A", 9), vertex(2, "B", 1), vertex(1, "A", 1), vertex(3, "C", 1)}},
      {"3", {"A", "B", "C"}, {vertex(1, "A", 9), vertex(2, "B", 1), vertex(1, "A", 1), vertex(3, "C", 1)}},
      {"2",
       {"A", "B", "*A", "C"},
       {vertex(1, "A", 9), vertex(2, "B", 1), vertex(3, "*A", 1), vertex(4, "C", 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    test::write_file(job, point_line("A", 0, 0, "90") + point_line("B", 10, 0, "10") +
                              point_line("A", 0, 0, "10") + point_line("C", 10, 10, "10") + "\x1a\r\n");
    auto r = test::run_session(
        std::vector<std::string>{"answer 5", "answer 1", "answer 9", std::string("answer ") + c.answer} +
            save_from_menu(home),
        home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const test::SavedPoints pts = test::saved_points(test::read_file(home.path() / "out.PRN"));
    ASSERT_EQ(pts.size(), c.names.size()) << test::read_file(home.path() / "out.PRN");
    EXPECT_EQ(records(test::read_file(home.path() / "out.SEN"), '\''), c.vertices)
        << test::utf8(test::read_file(home.path() / "out.SEN"));
  }
}

// A (0, 0), B (100, 0) and a second A at (0, 100). A line from the second A to B joins
// other points than a line from the first A to B: neither the line editor's item 7 nor
// the save takes it for a repeat of the other (drawn by number, 3 then 2, after the line
// file was read). A line between the same two points, the other way round, is one, and
// item 7 takes it away.
TEST(PointLinksSession, ALineBetweenPointsOfTheSameNamesIsNoRepeat) {
  const std::string job_points =
      point_line("A", 0, 0) + point_line("B", 100, 0) + point_line("A", 0, 100) + "\x1a\r\n";
  struct Case {
    const char* what;
    std::string sen;                  // the job's line file
    std::vector<std::string> script;  // from the main menu up to the save
    std::vector<std::string> vertices;
  } cases[] = {
      {"item 7: A(0,100)-B and B-A(0,0) after A(0,0)-B",
       vertex(1, "A", 9) + "\r\n" + vertex(2, "B", 0) + "\r\n" + vertex(3, "A", 9) + "\r\n" +
           vertex(2, "B", 0) + "\r\n" + vertex(2, "B", 9) + "\r\n" + vertex(1, "A", 0) + "\r\n\x03\r\n",
       {"answer", "answer 7", "answer"},
       // The last run (B-A) is pen-up now, with no segment: its two vertices are left out.
       {vertex(1, "A", 9), vertex(2, "B", 0), vertex(3, "A", 9), vertex(2, "B", 0)}},
      {"the save: A(0,100)-B drawn after A(0,0)-B was read",
       vertex(1, "A", 9) + "\r\n" + vertex(2, "B", 0) + "\r\n\x03\r\n",
       {"answer", "answer 1", "answer 3", "answer 2", "answer", "answer", "answer", "answer"},
       {vertex(1, "A", 9), vertex(2, "B", 0), vertex(3, "A", 9), vertex(2, "B", 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    test::write_file(job, job_points);
    test::write_file(home.path() / "job.SEN", c.sen);
    auto r = test::run_session(c.script + save_as(home), home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(records(test::read_file(home.path() / "out.SEN"), '\''), c.vertices)
        << test::utf8(r.transcript);
  }
}

// A (0, 0), B (100, 0), a second A at (0, 100) with a line from it to B. The second A
// renamed C, by the correction (5, 1, 6, item 2) or by the point input of names (5, 1, 1):
// the line stays on it, now C at (0, 100), and is read back there.
TEST(PointLinksSession, ARenamedPointKeepsItsLine) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
  } cases[] = {
      {"the correction",
       {"answer 5", "answer 1", "answer 6", "answer 2", "answer 3", "answer C", "answer Q"}},
      {"the point input", {"answer 5", "answer 1", "answer 1", "answer 3", "answer C", "answer", "answer Q"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    test::write_file(job,
                     point_line("A", 0, 0) + point_line("B", 100, 0) + point_line("A", 0, 100) + "\x1a\r\n");
    test::write_file(home.path() / "job.SEN",
                     vertex(3, "A", 9) + "\r\n" + vertex(2, "B", 0) + "\r\n\x03\r\n");
    auto r = test::run_session(c.script + save_from_menu(home), home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const test::SavedPoints pts = test::saved_points(test::read_file(home.path() / "out.PRN"));
    ASSERT_EQ(pts.count("C"), 1u);
    EXPECT_DOUBLE_EQ(pts.at("C").y, 100);
    EXPECT_EQ(records(test::read_file(home.path() / "out.SEN"), '\''),
              (std::vector<std::string>{vertex(3, "C", 9), vertex(2, "B", 0)}));
  }
}

// The route records of a saved line file: each slot's value (columns 2-17) and its label.
struct RouteRecord {
  double value;
  std::string label;
};
std::vector<RouteRecord> route_records(const std::string& sen) {
  std::vector<RouteRecord> out;
  for (const std::string& r : records(sen, '/')) {
    std::string label = r.size() > 17 ? r.substr(17) : "";
    while (!label.empty() && label.back() == ' ') label.pop_back();
    out.push_back({std::stod(r.substr(1, 16)), label});
  }
  return out;
}

// The series route (3, 6): the start BP, one IP with R 20, the end EP; computed, so that
// the route records carry the names ("$ " + the name in ten bytes), the job then saved.
std::vector<std::string> typed_route(const std::string& ip) {
  return {"answer 3",     "answer 6",  "answer 1", "answer",   "answer BP", "answer",
          "answer " + ip, "answer 20", "answer 0", "answer 0", "answer",    "answer EP",
          "answer 9999",  "answer 3",  "answer",   "answer",   "answer"};
}

// BP (0, 0), EP (100, 100) and the IP (100, 0), numbered 1, 2, 3, the route computed and
// saved; the saved point file then renumbered by hand (the IP before EP: IP 2, EP 3) and
// read again with its line file, and saved. The IP's record (slot 6) must hold 2 and the
// end's (slot 10) 3, whatever the length of the IP's name: 9 and 10 characters fill the
// label's name, 12 are cut there.
TEST(PointLinksSession, TheRoutesPointsFollowARenumberingThroughARead) {
  for (const std::string ip : {"IP1", "IPPOINT01", "IPPOINT012", "IPPOINT01234"}) {
    SCOPED_TRACE(ip);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    test::write_file(
        job, point_line("BP", 0, 0) + point_line("EP", 100, 100) + point_line(ip, 100, 0) + "\x1a\r\n");
    auto r = test::run_session(typed_route(ip) + save_as(home), home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    std::vector<RouteRecord> route = route_records(test::read_file(home.path() / "out.SEN"));
    ASSERT_GE(route.size(), 11u) << test::utf8(test::read_file(home.path() / "out.SEN"));
    ASSERT_EQ(route[6].value, 3);
    ASSERT_EQ(route[10].value, 2);
    // Lines 2 and 3 of the saved points swapped.
    std::istringstream in(test::read_file(home.path() / "out.PRN"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    std::swap(lines[1], lines[2]);
    std::string renumbered;
    for (const std::string& line : lines) renumbered += line;
    test::TempDir again;
    const fs::path job2 = again.path() / "job.PRN";
    test::write_file(job2, renumbered);
    fs::copy_file(home.path() / "out.SEN", again.path() / "job.SEN");
    auto r2 = test::run_session(save_as(again), again, again.path(), {job2.string()});
    ASSERT_EQ(r2.status, 0) << r2.stderr_text << test::utf8(r2.transcript);
    route = route_records(test::read_file(again.path() / "out.SEN"));
    ASSERT_GE(route.size(), 11u);
    EXPECT_EQ(route[5].value, 1);
    EXPECT_EQ(route[6].value, 2);
    EXPECT_EQ(route[10].value, 3);
    EXPECT_EQ(r2.transcript.find(test::sjis("路線の点")), std::string::npos) << test::utf8(r2.transcript);
  }
}

// BP (0, 0), X (50, 50), the IP (100, 0) and EP (100, 100), numbered 1 to 4, the route
// typed BP - IP - EP; X deleted (5, 6): the IP moves down to 2 and EP to 3, and the
// route's records with them (slots 5, 6 and 10: 1, 2, 3). Deleting the IP itself leaves
// its record without a point (0), which the computation refuses, rather than on EP.
TEST(PointLinksSession, TheRoutesPointsFollowADeletion) {
  struct Case {
    const char* deleted;
    double start, ip, end;
  } cases[] = {{"2", 1, 2, 3}, {"3", 1, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    test::write_file(job, point_line("BP", 0, 0) + point_line("X", 50, 50) + point_line("IP", 100, 0) +
                              point_line("EP", 100, 100) + "\x1a\r\n");
    std::vector<std::string> script = {
        "answer 3",    "answer 6",  "answer 1", "answer",   "answer BP", "answer",
        "answer IP",   "answer 20", "answer 0", "answer 0", "answer",    "answer EP",
        "answer 9999", "answer",    "answer",   "answer 5", "answer 6",  std::string("answer ") + c.deleted,
        "answer"};
    auto r = test::run_session(script + save_from_menu(home), home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::vector<RouteRecord> route = route_records(test::read_file(home.path() / "out.SEN"));
    ASSERT_GE(route.size(), 11u) << test::utf8(r.transcript);
    EXPECT_EQ(route[5].value, c.start);
    EXPECT_EQ(route[6].value, c.ip);
    EXPECT_EQ(route[10].value, c.end);
  }
}

// BP (0, 0), IP (100, 0), EP (100, 100) and another point named IP at (50, 50), numbered
// 1 to 4, the route typed BP - point 2 - EP; point 2 deleted and the job saved: the IP's
// record holds no point (0). Read again and saved, it still holds none: the other IP
// only shares the name.
TEST(PointLinksSession, ARouteRecordWhosePointWasDeletedTakesNoNamesakeAtARead) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, point_line("BP", 0, 0) + point_line("IP", 100, 0) + point_line("EP", 100, 100) +
                            point_line("IP", 50, 50) + "\x1a\r\n");
  const std::vector<std::string> script = {"answer 3", "answer 6",  "answer 1",    "answer",   "answer BP",
                                           "answer",   "answer 2",  "answer 20",   "answer 0", "answer 0",
                                           "answer",   "answer EP", "answer 9999", "answer",   "answer",
                                           "answer 5", "answer 6",  "answer 2",    "answer"};
  auto r = test::run_session(script + save_from_menu(home), home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  std::vector<RouteRecord> route = route_records(test::read_file(home.path() / "out.SEN"));
  ASSERT_GE(route.size(), 11u) << test::utf8(r.transcript);
  ASSERT_EQ(route[6].value, 0);
  test::TempDir again;
  const fs::path job2 = again.path() / "job.PRN";
  fs::copy_file(home.path() / "out.PRN", job2);
  fs::copy_file(home.path() / "out.SEN", again.path() / "job.SEN");
  auto r2 = test::run_session(save_as(again), again, again.path(), {job2.string()});
  ASSERT_EQ(r2.status, 0) << r2.stderr_text << test::utf8(r2.transcript);
  route = route_records(test::read_file(again.path() / "out.SEN"));
  ASSERT_GE(route.size(), 11u);
  EXPECT_EQ(route[5].value, 1);
  EXPECT_EQ(route[6].value, 0);
  EXPECT_EQ(route[10].value, 2);
}

// BP (0, 0), IP (100, 0), EP (100, 100), numbered 1 to 3, the route BP - IP - EP typed; the
// points then edited in the spreadsheet with the rows of IP and EP swapped (EP 2, IP 3):
// the route's records follow them (slot 6: 3, slot 10: 2).
TEST(PointLinksSession, TheRoutesPointsFollowRowsMovedInTheSpreadsheet) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(
      job, point_line("BP", 0, 0) + point_line("IP", 100, 0) + point_line("EP", 100, 100) + "\x1a\r\n");
  const fs::path edited = home.path() / "edited.csv";
  test::write_file(edited,
                   std::string("  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]\r\n"
                               "BP,       0.00000 ,       0.00000 ,     0.0000 , '\r\n"
                               "EP,     100.00000 ,     100.00000 ,     0.0000 , '\r\n"
                               "IP,     100.00000 ,       0.00000 ,     0.0000 , '\r\n"));
  const std::vector<std::string> script = {"answer 3", "answer 6", "answer 1", "answer", "answer BP",
                                           "answer", "answer IP", "answer 20", "answer 0", "answer 0",
                                           "answer", "answer EP", "answer 9999", "answer", "answer",
                                           // The spreadsheet input (5, 1, 11).
                                           "answer 5", "answer 1", "edit " + edited.string(), "answer 11"};
  auto r = test::run_session(script + save_as(home), home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const std::vector<RouteRecord> route = route_records(test::read_file(home.path() / "out.SEN"));
  ASSERT_GE(route.size(), 11u) << test::utf8(r.transcript);
  EXPECT_EQ(route[5].value, 1);
  EXPECT_EQ(route[6].value, 3);
  EXPECT_EQ(route[10].value, 2);
}

// X (50, 50), A (0, 0), B (20, 0), and a second A at (100, 100) with a line from it to B;
// the spreadsheet's row of X deleted: the line stays on the second A, now point 3, and B,
// now 2 (not on the first A, now 1).
TEST(PointLinksSession, ALineFollowsTheSecondOfTwoNamesakesThroughTheSpreadsheet) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, point_line("X", 50, 50) + point_line("A", 0, 0) + point_line("B", 20, 0) +
                            point_line("A", 100, 100) + "\x1a\r\n");
  test::write_file(home.path() / "job.SEN", vertex(4, "A", 9) + "\r\n" + vertex(3, "B", 0) + "\r\n\x03\r\n");
  const fs::path edited = home.path() / "edited.csv";
  test::write_file(edited,
                   std::string("  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]\r\n"
                               "A,       0.00000 ,       0.00000 ,     0.0000 , '\r\n"
                               "B,      20.00000 ,       0.00000 ,     0.0000 , '\r\n"
                               "A,     100.00000 ,     100.00000 ,     0.0000 , '\r\n"));
  const std::vector<std::string> script = {"answer 5", "answer 1", "edit " + edited.string(), "answer 11"};
  auto r = test::run_session(script + save_as(home), home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(records(test::read_file(home.path() / "out.SEN"), '\''),
            (std::vector<std::string>{vertex(3, "A", 9), vertex(2, "B", 0)}));
}

// A (0, 0) code 90, B (10, 0) and C (10, 10) code 00, no line file: the codes draw A-B-C.
// The spreadsheet input keeps those lines on their points and draws none of them again
// from the codes: unedited, the line file holds A-B-C once; with B's row deleted, both
// segments at B go with it (as a deletion takes them) and no line joins A and C; rows
// added with codes 90 and 00 draw their own line D-E after them.
TEST(PointLinksSession, TheSpreadsheetNeitherDoublesNorBridgesLinesDrawnFromCodes) {
  const std::string heading = "  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]\r\n";
  const std::string a = "A,       0.00000 ,       0.00000 ,     0.0000 , '90\r\n";
  const std::string b = "B,      10.00000 ,       0.00000 ,     0.0000 , '00\r\n";
  const std::string c = "C,      10.00000 ,      10.00000 ,     0.0000 , '00\r\n";
  struct Case {
    std::string sheet;
    std::vector<std::string> vertices;
  } cases[] = {
      {heading + a + b + c, {vertex(1, "A", 9), vertex(2, "B", 0), vertex(3, "C", 0)}},
      {heading + a + c, {}},
      {heading + a + b + c + "D,      20.00000 ,      20.00000 ,     0.0000 , '90\r\n" +
           "E,      30.00000 ,      20.00000 ,     0.0000 , '00\r\n",
       {vertex(1, "A", 9), vertex(2, "B", 0), vertex(3, "C", 0), vertex(4, "D", 9), vertex(5, "E", 0)}},
  };
  for (const Case& t : cases) {
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    test::write_file(job, point_line("A", 0, 0, "90") + point_line("B", 10, 0, "00") +
                              point_line("C", 10, 10, "00") + "\x1a\r\n");
    const fs::path edited = home.path() / "edited.csv";
    test::write_file(edited, t.sheet);
    const std::vector<std::string> script = {"answer 5", "answer 1", "edit " + edited.string(), "answer 11"};
    auto r = test::run_session(script + save_as(home), home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(records(test::read_file(home.path() / "out.SEN"), '\''), t.vertices) << t.sheet;
  }
}

// BP (0, 0), P1 (100, 0), P2 (100, 100), EP (200, 100): the route BP - P1 - P2 - EP typed and
// computed, then the record of IP 1 taken out ("K") at the route input, and the job saved
// and read again. The records after it move up with their names: slot 6 holds P2 (3) and
// slot 10 EP (4), the end, before and after the read; P1 does not come back.
TEST(PointLinksSession, ARouteRecordTakenOutLeavesTheOthersOnTheirPoints) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, point_line("BP", 0, 0) + point_line("P1", 100, 0) + point_line("P2", 100, 100) +
                            point_line("EP", 200, 100) + "\x1a\r\n");
  const std::vector<std::string> script = {
      "answer 3", "answer 6", "answer 1", "answer", "answer BP", "answer", "answer P1", "answer 0",
      "answer 0", "answer 0", "answer", "answer P2", "answer 0", "answer 0", "answer 0", "answer",
      "answer EP", "answer 9999", "answer 3", "answer", "answer", "answer",
      // The route input again: IP 1's record taken out.
      "answer 3", "answer 6", "answer 1", "answer", "answer", "answer K", "answer Q", "answer", "answer"};
  auto r = test::run_session(script + save_as(home), home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  auto expect_route = [](const std::vector<RouteRecord>& route) {
    ASSERT_GE(route.size(), 12u);
    EXPECT_EQ(route[5].value, 1);
    EXPECT_EQ(route[6].value, 3);
    EXPECT_EQ(route[10].value, 4);
    EXPECT_EQ(route[11].value, 9999);
  };
  expect_route(route_records(test::read_file(home.path() / "out.SEN")));
  test::TempDir again;
  const fs::path job2 = again.path() / "job.PRN";
  fs::copy_file(home.path() / "out.PRN", job2);
  fs::copy_file(home.path() / "out.SEN", again.path() / "job.SEN");
  auto r2 = test::run_session(save_as(again), again, again.path(), {job2.string()});
  ASSERT_EQ(r2.status, 0) << r2.stderr_text << test::utf8(r2.transcript);
  expect_route(route_records(test::read_file(again.path() / "out.SEN")));
}

// The areas shown ("S=") in a transcript, in order.
std::vector<double> areas_shown(const std::string& transcript) {
  std::vector<double> out;
  for (std::size_t at = transcript.find("S="); at != std::string::npos; at = transcript.find("S=", at + 2))
    out.push_back(std::stod(transcript.substr(at + 2, 20)));
  return out;
}

// A (0, 0), B (30, 0), C (30, 20) and a second A at (100, 100), numbered 1 to 4. A parcel
// of the second A, B and C, recorded by number: the sheet shows its area, twice of which
// is |100 (0 - 20) + 30 (20 - 100) + 30 (100 - 0)| = 1400, so 700 m². Written into a SIMA
// file with its points, its record keeps that A, point 4, not the first of the name.
TEST(PointLinksSession, AParcelWrittenToASimaFileKeepsItsOwnPoint) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, point_line("A", 0, 0) + point_line("B", 30, 0) + point_line("C", 30, 20) +
                            point_line("A", 100, 100) + "\x1a\r\n");
  auto r = test::run_session({"answer 6", "answer 4", "answer 2", "answer @12-1", "answer", "answer 4",
                              "answer 2", "answer 3", "answer", "answer Q", "answer 0", "answer", "answer 5",
                              "answer 5", "answer 1", "dialog " + (home.path() / "out.SIM").string()},
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(areas_shown(r.transcript), (std::vector<double>{700})) << test::utf8(r.transcript);
  EXPECT_EQ(records(test::read_file(home.path() / "out.SIM"), 'B'),
            (std::vector<std::string>{"B01, 4 ,A,", "B01, 2 ,B,", "B01, 3 ,C,"}));
}

// A SIMA file appended to a job of three points A, B, C brings three more of the same
// names, A (200, 200), B (240, 200), C (240, 230), and a parcel P9 of its own points 1, 2,
// 3: they are now the job's points 4, 5, 6, and the parcel is recorded with those numbers
// and computed on them: 40 x 30 / 2 = 600 m², not the job's own triangle (300 m²).
TEST(PointLinksSession, AParcelAppendedFromASimaFileIsOnTheAppendedPoints) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job,
                   point_line("A", 0, 0) + point_line("B", 30, 0) + point_line("C", 30, 20) + "\x1a\r\n");
  test::write_file(home.path() / "app.SIM",
                   "G00,1,app,\r\nA00,\r\nA01, 1 ,A,200.0000 ,200.0000 ,0.0000 ,\r\n"
                   "A01, 2 ,B,240.0000 ,200.0000 ,0.0000 ,\r\nA01, 3 ,C,240.0000 ,230.0000 ,0.0000 ,\r\n"
                   "A99,\r\nD00, 1 ,P9,1,\r\nB01, 1 ,A,\r\nB01, 2 ,B,\r\nB01, 3 ,C,\r\nD99,\r\n");
  auto r =
      test::run_session({"answer 5", "answer 5", "answer 4", "dialog " + (home.path() / "app.SIM").string(),
                         "answer 6", "answer 4", "answer 2", "answer @P9", "answer Q"},
                        home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(areas_shown(r.transcript), (std::vector<double>{600})) << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(home.path() / "work" / "K.D"),
            "D00, 1 ,P9,1,\r\nB01, 4 ,A,\r\nB01, 5 ,B,\r\nB01, 6 ,C,\r\nD99,\r\n");
}

// The names of a saved point file, in order.
std::vector<std::string> saved_names(const std::string& prn) {
  std::vector<std::string> out;
  std::istringstream in(prn);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 16 || line[0] == '\x1a') continue;
    std::string name = line.substr(0, 16);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    out.push_back(name);
  }
  return out;
}

// K-1 (0, 0) and A7 (10, 0) with the line K-1 - A7 read from the line file, and A8 at A7's
// place. A line drawn from A8 to K-1 joins another point than A7: the save keeps both
// lines. Drawn from A7 to K-1 it is the same line again: the save writes the line once.
TEST(PointLinksSession, ALineToAPointAtAnothersPlaceIsNoRepeat) {
  struct Case {
    const char* from;
    std::vector<std::string> vertices;
  } cases[] = {
      {"3", {vertex(1, "K-1", 9), vertex(2, "A7", 0), vertex(3, "A8", 9), vertex(1, "K-1", 0)}},
      {"2", {vertex(2, "A7", 9), vertex(1, "K-1", 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    test::write_file(
        job, point_line("K-1", 0, 0) + point_line("A7", 10, 0) + point_line("A8", 10, 0) + "\x1a\r\n");
    test::write_file(home.path() / "job.SEN",
                     vertex(1, "K-1", 9) + "\r\n" + vertex(2, "A7", 0) + "\r\n\x03\r\n");
    auto r = test::run_session(std::vector<std::string>{"answer", "answer 1", std::string("answer ") + c.from,
                                                        "answer 1", "answer", "answer", "answer", "answer"} +
                                   save_as(home),
                               home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(records(test::read_file(home.path() / "out.SEN"), '\''), c.vertices)
        << test::utf8(test::read_file(home.path() / "out.SEN"));
  }
}

// A job of three points A, B, C. A point stored at number 100 would leave 4 .. 99
// without points, saved as points at (0, 0): the number is refused with the reason and
// asked again, at the point input's number (5, 1, 5) and at the registration's ﾃﾝﾊﾞﾝ=
// (a point typed by its coordinates at the station's point prompt, 4, 1, I). 4, the next
// number, takes the point at (5, 6). The job saved holds four points.
TEST(PointLinksSession, ANumberPastTheNextFreeOneIsRefused) {
  struct Case {
    const char* where;
    std::vector<std::string> script;
    const char* name;
  } cases[] = {
      {"the point input",
       {"answer 5", "answer 1", "answer 5", "answer 100", "answer 4", "answer Z", "answer 5", "answer 6",
        "answer 0", "answer", "answer Q", "answer"},
       "Z"},
      {"the registration",
       {"answer 4", "answer 1", "answer I", "answer 5", "answer 6", "answer", "answer Q1", "answer 100",
        "answer Q1", "answer 4", "answer Q"},
       "Q1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    test::write_file(job,
                     point_line("A", 0, 0) + point_line("B", 10, 0) + point_line("C", 10, 10) + "\x1a\r\n");
    auto r = test::run_session(c.script + save_as(home), home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_NE(r.transcript.find(std::string(" 点番 100 は使えません。新しい点は 4 番までです")),
              std::string::npos)
        << test::utf8(r.transcript);
    EXPECT_EQ(saved_names(test::read_file(home.path() / "out.PRN")),
              (std::vector<std::string>{"A", "B", "C", c.name}))
        << test::utf8(r.transcript);
    const test::SavedPoints pts = test::saved_points(test::read_file(home.path() / "out.PRN"));
    if (pts.count(c.name) != 1) {
      ADD_FAILURE() << c.name << " not saved";
      continue;
    }
    EXPECT_DOUBLE_EQ(pts.at(c.name).x, 5);
    EXPECT_DOUBLE_EQ(pts.at(c.name).y, 6);
  }
}

// A, B, C, D numbered 1 to 4 and a saved point list naming C (3) and D (4). A deleted
// first: C is now 2 and D 3. The deletion by that list (5, 6, F) deletes C and D by their
// names, leaving B, not B's neighbour under their old numbers.
TEST(PointLinksSession, ASavedPointListFollowsItsPointsThroughADeletion) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, point_line("A", 0, 0) + point_line("B", 10, 0) + point_line("C", 10, 10) +
                            point_line("D", 0, 10) + "\x1a\r\n");
  test::write_file(home.path() / "list.DD", " 3            C\r\n 4            D\r\n");
  auto r = test::run_session(
      std::vector<std::string>{"answer 5", "answer 6", "answer 1", "answer", "answer 6", "answer F",
                               "dialog " + (home.path() / "list.DD").string(), "answer"} +
          save_from_menu(home),
      home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(saved_names(test::read_file(home.path() / "out.PRN")), (std::vector<std::string>{"B"}))
      << test::utf8(r.transcript);
}

// The parcel 1 on P1 (0, 0), P2 (20, 0), P3 (20, 20), P4 (0, 20), recorded with "@"; then
// P3 renamed P3X in the spreadsheet, on its own row at its own place. The parcel keeps the
// corner under its new name (K.D: "B01, 3 ,P3X,") and is recalled as 20 x 20 = 400 m².
TEST(PointLinksSession, AParcelCornerRenamedInTheSpreadsheetStaysInTheParcel) {
  test::TempDir home;
  const fs::path job = home.path() / "job.PRN";
  test::write_file(job, point_line("P1", 0, 0) + point_line("P2", 20, 0) + point_line("P3", 20, 20) +
                            point_line("P4", 0, 20) + "\x1a\r\n");
  const fs::path edited = home.path() / "edited.csv";
  test::write_file(edited,
                   std::string("  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]\r\n"
                               "P1,       0.00000 ,       0.00000 ,     0.0000 , '\r\n"
                               "P2,      20.00000 ,       0.00000 ,     0.0000 , '\r\n"
                               "P3X,      20.00000 ,      20.00000 ,     0.0000 , '\r\n"
                               "P4,       0.00000 ,      20.00000 ,     0.0000 , '\r\n"));
  auto r = test::run_session({"answer 6",  "answer 4", "answer 2", "answer @1",
                              "answer",    "answer 1", "answer 2", "answer 3",
                              "answer 4",  "answer",   "answer Q", "answer 0",
                              "answer",    "answer 5", "answer 1", "edit " + edited.string(),
                              "answer 11", "answer 6", "answer 4", "answer 2",
                              "answer @1", "answer Q"},
                             home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(records(test::read_file(home.path() / "work" / "K.D"), 'B'),
            (std::vector<std::string>{"B01, 1 ,P1,", "B01, 2 ,P2,", "B01, 3 ,P3X,", "B01, 4 ,P4,"}));
  EXPECT_EQ(areas_shown(r.transcript), (std::vector<double>{400, 400})) << test::utf8(r.transcript);
}

// The point browser (L at the point input's number prompt) on P1 (100, 200) code 10: its
// row edited (Right enters the edit mode at the name) and taken with Enter. A character
// typed past a field's end is refused with the reason and the point kept; a field typed
// over is taken as typed; one not typed into keeps the stored value.
std::vector<std::string> rights(int n, const std::string& then) {
  std::vector<std::string> keys(static_cast<std::size_t>(n), "key Right");
  keys.push_back(then);
  return keys;
}

TEST(PointLinksSession, TheBrowsersRowTakesEachFieldAsTyped) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;  // in the edit mode, before Enter
    const char* name;
    double x, y;
    bool refused;
  } cases[] = {
      {"a thirteen-character name", {"type ABCDEFGHIJKL3"}, "P1", 100, 200, true},
      {"a twelve-character name", {"type ABCDEFGHIJKL"}, "ABCDEFGHIJKL", 100, 200, false},
      // X is columns 19 to 29 of the row, the name's field starting at column 6.
      {"one digit too many in X", rights(13, "type 1234567.1234"), "P1", 100, 200, true},
      {"X typed", rights(14, "type 1234.500"), "P1", 1234.5, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    test::write_file(job, point_line("P1", 100, 200, "10") + point_line("P2", 0, 0) + "\x1a\r\n");
    std::vector<std::string> script = {"answer 5", "answer 1", "answer 5", "answer L", "key Right"};
    script = script + c.keys + std::vector<std::string>{"key Enter", "key Enter", "answer", "answer Q"} +
             save_from_menu(home);
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(r.transcript.find(std::string("欄をはみ出した文字があります")) != std::string::npos, c.refused)
        << test::utf8(r.transcript);
    const std::string prn = test::read_file(home.path() / "out.PRN");
    EXPECT_EQ(saved_names(prn), (std::vector<std::string>{c.name, "P2"})) << prn;
    const test::SavedPoints pts = test::saved_points(prn);
    if (pts.count(c.name) != 1) {
      ADD_FAILURE() << c.name << " not saved";
      continue;
    }
    EXPECT_DOUBLE_EQ(pts.at(c.name).x, c.x);
    EXPECT_DOUBLE_EQ(pts.at(c.name).y, c.y);
  }
}

// Every record kind that holds a point, through every edit of the points: X (50, 50),
// A (0, 0), B (20, 0), C (20, 20), numbered 1 to 4. The kinds come from one table: each
// makes its records on A, B and C before the edit (the line A - B - C in the line file;
// the parcel 1 recorded with "@" and its boundary drawn; the parcel 2 of the coordinate
// triangles, its triangle A B C recorded and drawn; the series route A - B (R 5) - C; a
// saved point list .DD naming A and C under their numbers then), and may use them again
// once the job saved after the edit is read again (the spreadsheet's rows taken back as
// they were written; the point list deleting its points). Each edit, then the job
// saved; the saved job read again and saved once more. Every record stays on its point:
// A, B or C, under its new name and number.
TEST(PointLinksSession, EveryRecordStaysOnItsPointThroughEveryEdit) {
  struct Held {
    int number;
    const char* name;
  };
  struct Case {
    const char* edit;
    std::vector<std::string> script;  // from the main menu; `at_main` when it ends there
    bool at_main;
    Held a, b, c;
    std::vector<std::string> left_by_the_list;  // the points the list's deletion leaves
  };
  const std::string sheet_with_bb =
      "  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]\r\n"
      "X,      50.00000 ,      50.00000 ,     0.0000 , '\r\n"
      "A,       0.00000 ,       0.00000 ,     0.0000 , '\r\n"
      "BB,      20.00000 ,       0.00000 ,     0.0000 , '\r\n"
      "C,      20.00000 ,      20.00000 ,     0.0000 , '\r\n";
  // The point list names A (2) and C (4): it deletes them by name where the list shows its
  // numbers have moved (C's 4 past the table after X was deleted: A is followed to 1 too),
  // and passes over with the reason a name no point bears any more (A renamed) and a name
  // whose number now numbers a point of a name the list does not hold in a list that
  // shows no move (A's 2 after the rows were swapped, C still on 4: renamed or moved, the
  // list cannot tell).
  const Case cases[] = {
      {"none (save and read)", {}, true, {2, "A"}, {3, "B"}, {4, "C"}, {"X", "B"}},
      {"A renamed AA by the correction",
       {"answer 5", "answer 1", "answer 6", "answer 2", "answer 2", "answer AA", "answer Q"},
       false,
       {2, "AA"},
       {3, "B"},
       {4, "C"},
       {"X", "AA", "B"}},
      {"X deleted",
       {"answer 5", "answer 6", "answer 1", "answer"},
       false,
       {1, "A"},
       {2, "B"},
       {3, "C"},
       {"B"}},
      {"B renamed BB in the spreadsheet",
       {"answer 5", "answer 1", "edit SHEET", "answer 11"},
       true,
       {2, "A"},
       {3, "BB"},
       {4, "C"},
       {"X", "BB"}},
      {"the rows of A and B swapped in the spreadsheet",
       {"answer 5", "answer 1", "edit SWAPPED", "answer 11"},
       true,
       {3, "A"},
       {2, "B"},
       {4, "C"},
       {"X", "B", "A"}},
      {"D added at A's place",
       {"answer 5", "answer 1", "answer 5", "answer", "answer D", "answer 0", "answer 0", "answer 0",
        "answer", "answer Q"},
       false,
       {2, "A"},
       {3, "B"},
       {4, "C"},
       {"X", "B", "D"}},
  };
  const std::string sheet_swapped =
      "  点名,   X,   Y,   Z,  属性,,※ 終了は必ず[X][はい][保存][はい][はい]\r\n"
      "X,      50.00000 ,      50.00000 ,     0.0000 , '\r\n"
      "B,      20.00000 ,       0.00000 ,     0.0000 , '\r\n"
      "A,       0.00000 ,       0.00000 ,     0.0000 , '\r\n"
      "C,      20.00000 ,      20.00000 ,     0.0000 , '\r\n";
  // A vertex of the point `h`, of line type `type` on layer `layer`.
  auto on = [](const Held& h, int type, int layer) {
    std::string v = vertex(h.number, h.name, type);
    v[v.size() - 2] = static_cast<char>('0' + layer);
    return v;
  };
  // The route's points: the start (slot 5), the IP (6) and the end (10).
  auto route_points = [](const std::string& sen) {
    const std::vector<RouteRecord> route = route_records(sen);
    if (route.size() < 11) return std::vector<double>{};
    return std::vector<double>{route[5].value, route[6].value, route[10].value};
  };
  // The records of one parcel's block in K.D that begin with `code`.
  auto block_records = [](const std::string& kd, const std::string& parcel, const std::string& code) {
    std::vector<std::string> out;
    bool in = false;
    std::istringstream lines(kd);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.starts_with("D00,")) in = line.starts_with("D00, " + parcel + " ,");
      if (in && line.starts_with(code)) out.push_back(line);
    }
    return out;
  };
  struct Saved {
    const test::SessionResult& r;
    fs::path folder;  // the job's: out.PRN, out.SEN; and the home's work/K.D
  };
  struct RecordKind {
    const char* what;
    std::vector<std::string> make;  // from the main menu back to it, before the edit
    // Its records in the saved line file, in the order made.
    std::function<std::vector<std::string>(const Case&)> vertices;
    // Its own records, checked in the session of the edit.
    std::function<void(const Case&, const Saved&)> check;
    // Whether its records are in the job's files (the line file): checked again once
    // the saved job is read again.
    bool in_job_files = false;
    // Its use once the saved job is read again (from the main menu; ending in the
    // coordinate menu where `use_ends_at_main` is false), and the check of that
    // session's files in place of the line's and the job files' kinds'.
    std::vector<std::string> use_after_read = {};
    bool use_ends_at_main = true;
    std::function<void(const Case&, const Saved&)> check_after_read = nullptr;
  };
  const RecordKind kinds[] = {
      {"the line",
       {},
       [&](const Case& c) {
         return std::vector<std::string>{on(c.a, 9, 1), on(c.b, 0, 1), on(c.c, 0, 1)};
       },
       nullptr,
       true},
      {"the parcel's boundary",
       {"answer 6", "answer 4", "answer 2", "answer @1", "answer", "answer 2", "answer 3", "answer 4",
        "answer", "answer Q", "answer 0", "answer"},
       [&](const Case& c) {
         return std::vector<std::string>{on(c.a, 9, 6), on(c.b, 0, 6), on(c.c, 0, 6), on(c.a, 0, 6)};
       },
       [&](const Case& c, const Saved& s) {
         std::vector<std::string> parcel;
         for (const Held& h : {c.a, c.b, c.c})
           parcel.push_back("B01, " + std::to_string(h.number) + " ," + h.name + ",");
         EXPECT_EQ(block_records(test::read_file(s.folder / "work" / "K.D"), "1", "B01"), parcel)
             << test::utf8(s.r.transcript);
       }},
      {"the triangle's corners",
       {"answer 6", "answer 3", "answer", "answer 0", "answer @2", "answer", "answer 2", "answer 3",
        "answer 4", "answer", "answer 2", "answer 3", "answer 4", "answer", "answer Q", "answer 0", "answer"},
       [&](const Case& c) {
         // The perimeter, then the sides A-B, C-B and C-A as the triangle measures them.
         return std::vector<std::string>{on(c.a, 9, 6), on(c.b, 0, 6), on(c.c, 0, 6), on(c.a, 0, 6),
                                         on(c.a, 9, 6), on(c.b, 6, 6), on(c.c, 9, 6), on(c.b, 6, 6),
                                         on(c.c, 9, 6), on(c.a, 6, 6)};
       },
       [&](const Case& c, const Saved& s) {
         std::string triangle = "E01,";
         for (const Held& h : {c.a, c.b, c.c})
           triangle += " " + std::to_string(h.number) + " ," + h.name + ",";
         EXPECT_EQ(block_records(test::read_file(s.folder / "work" / "K.D"), "2", "E01"),
                   std::vector<std::string>{triangle})
             << test::utf8(s.r.transcript);
       }},
      {"the route",
       {"answer 3", "answer 6", "answer 1", "answer", "answer A", "answer", "answer B", "answer 5",
        "answer 0", "answer 0", "answer", "answer C", "answer 9999", "answer", "answer"},
       [](const Case&) { return std::vector<std::string>{}; },
       [&](const Case& c, const Saved& s) {
         EXPECT_EQ(route_points(test::read_file(s.folder / "out.SEN")),
                   (std::vector<double>{double(c.a.number), double(c.b.number), double(c.c.number)}))
             << test::utf8(s.r.transcript);
       },
       true},
      {"the spreadsheet's rows",
       {},
       [](const Case&) { return std::vector<std::string>{}; },
       nullptr,
       false,
       // The points through the spreadsheet, the sheet taken back as it was written.
       {"answer 5", "answer 1", "answer 11"}},
      {"the point browser's row",
       {},
       [](const Case&) { return std::vector<std::string>{}; },
       nullptr,
       false,
       // The browser (L at the point input's number prompt, 5, 1, 5): B's row, the units
       // digit of its Z typed over (the row's columns 43 to 51 hold "     0.000").
       std::vector<std::string>{"answer 5", "answer 1", "answer 5", "answer L", "DOWN TO B", "key Right"} +
           std::vector<std::string>(41, "key Right") +
           std::vector<std::string>{"type 7", "key Enter", "key Enter", "answer", "answer Q"},
       false,
       [](const Case& c, const Saved& s) {
         const test::SavedPoints pts = test::saved_points(test::read_file(s.folder / "out.PRN"));
         ASSERT_EQ(pts.count(c.b.name), 1u) << test::utf8(s.r.transcript);
         for (const auto& [name, at] : pts) EXPECT_EQ(at.z, name == c.b.name ? 7 : 0) << name;
       }},
      {"the point list",
       {},
       [](const Case&) { return std::vector<std::string>{}; },
       nullptr,
       false,
       // The deletion by a saved list (5, 6, F).
       {"answer 5", "answer 6", "answer F", "dialog LIST", "ENTER IF A IS GONE", "answer"},
       false,
       [](const Case& c, const Saved& s) {
         EXPECT_EQ(saved_names(test::read_file(s.folder / "out.PRN")), c.left_by_the_list)
             << test::utf8(s.r.transcript);
         EXPECT_EQ(s.r.transcript.find("この名の点がないので飛ばしました: A") != std::string::npos,
                   c.a.name != std::string("A"))
             << test::utf8(s.r.transcript);
         EXPECT_EQ(
             s.r.transcript.find("点番2 の名が B に変わっていて、A の点と決められないので飛ばしました") !=
                 std::string::npos,
             c.a.name == std::string("A") && c.a.number != 2 && c.c.number == 4)
             << test::utf8(s.r.transcript);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    test::TempDir home;
    const fs::path job = home.path() / "job.PRN";
    test::write_file(job, point_line("X", 50, 50) + point_line("A", 0, 0) + point_line("B", 20, 0) +
                              point_line("C", 20, 20) + "\x1a\r\n");
    test::write_file(home.path() / "job.SEN", vertex(2, "A", 9) + "\r\n" + vertex(3, "B", 0) + "\r\n" +
                                                  vertex(4, "C", 0) + "\r\n\x03\r\n");
    const fs::path sheet = home.path() / "sheet.csv", swapped = home.path() / "swapped.csv";
    test::write_file(sheet, sheet_with_bb);
    test::write_file(swapped, sheet_swapped);
    const fs::path list = home.path() / "list.DD";
    test::write_file(list, " 2            A\r\n 4            C\r\n");
    auto fixtures = [&](const std::vector<std::string>& lines) {
      std::vector<std::string> out;
      for (const std::string& line : lines) {
        if (line == "DOWN TO B") {
          out.insert(out.end(), static_cast<std::size_t>(c.b.number - 1), "key Down");
          continue;
        }
        // The list's line of a name no point bears, or of a number now another point's in
        // a list that shows no move (C still on 4), is told, with an [Enter].
        if (line == "ENTER IF A IS GONE") {
          if (c.a.name != std::string("A") || (c.a.number != 2 && c.c.number == 4)) out.push_back("answer");
          continue;
        }
        out.push_back(line == "edit SHEET"     ? "edit " + sheet.string()
                      : line == "edit SWAPPED" ? "edit " + swapped.string()
                      : line == "dialog LIST"  ? "dialog " + list.string()
                                               : line);
      }
      return out;
    };
    std::vector<std::string> script;
    std::vector<std::string> line;
    for (const RecordKind& kind : kinds) {
      script = script + kind.make;
      line = line + kind.vertices(c);
    }
    script = script + fixtures(c.script) + (c.at_main ? save_as(home) : save_from_menu(home));
    auto r = test::run_session(script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(records(test::read_file(home.path() / "out.SEN"), '\''), line) << test::utf8(r.transcript);
    for (const RecordKind& kind : kinds) {
      SCOPED_TRACE(kind.what);
      if (kind.check) kind.check(c, Saved{r, home.path()});
    }
    // Read again and saved, after each kind's use of its records where it has one: the
    // line and the route are on the same points.
    for (const RecordKind& kind : kinds) {
      // Only read and saved once, with the first kind.
      if (!kind.use_after_read.empty() || &kind == &kinds[0]) {
        SCOPED_TRACE(std::string("read again: ") + (kind.use_after_read.empty() ? "" : kind.what));
        test::TempDir again;
        const fs::path job2 = again.path() / "job.PRN";
        fs::copy_file(home.path() / "out.PRN", job2);
        fs::copy_file(home.path() / "out.SEN", again.path() / "job.SEN");
        auto r2 = test::run_session(
            fixtures(kind.use_after_read) + (kind.use_ends_at_main ? save_as(again) : save_from_menu(again)),
            again, again.path(), {job2.string()});
        ASSERT_EQ(r2.status, 0) << r2.stderr_text << test::utf8(r2.transcript);
        const Saved saved{r2, again.path()};
        if (kind.check_after_read) {
          kind.check_after_read(c, saved);
          continue;
        }
        EXPECT_EQ(records(test::read_file(again.path() / "out.SEN"), '\''), line)
            << test::utf8(r2.transcript);
        for (const RecordKind& in_files : kinds)
          if (in_files.in_job_files && in_files.check) in_files.check(c, saved);
      }
    }
  }
}

}  // namespace
}  // namespace kal
