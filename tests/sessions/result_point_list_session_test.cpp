// Whole sessions of the result menu's point list: the points of a computation saved as a
// list and read back with the point-list input's "F", to choose the points to delete.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/program.h"

namespace kal {
namespace {

using test::run_session;

std::string prn_line(const std::string& name, double x, double y) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%-16s%14.4f%14.4f%14.4f \r\n", name.c_str(), x, y, 0.0);
  return buf;
}

TEST(ResultPointListSession, AListReadBackSelectsExactlyThePointsWritten) {
  test::TempDir home;
  auto at = [&home](const std::string& name) { return (home.path() / name).string(); };
  // Point 3's name holds a comma followed by the number of point 5, point 4's a colon.
  const struct {
    const char* name;
    double x;
  } points[] = {{"A1", 100}, {"A2", 110}, {"K,5", 120}, {"M:6", 130}, {"E5", 140}, {"A6", 150}};
  std::string job;
  for (const auto& p : points) job += prn_line(p.name, p.x, 200);
  test::write_file(at("K.PRN"), job + "\x1a\r\n");
  // The coordinate print-out of points 3, 4 and 1 saved as the list L.DD; the list read
  // back to delete its points; the job saved.
  auto r = run_session({"answer 5", "answer 3", "answer 3", "answer 4", "answer 1", "answer", "answer",
                        "answer 3", "answer 2", "dialog L.DD", "answer",              // the list
                        "answer 5", "answer 6", "answer F", "dialog L.DD", "answer",  // the deletion
                        "answer 4", "answer 1", "dialog OUT.PRN"},
                       home, home.path(), {at("K.PRN")});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  const auto left = test::saved_points(test::read_file(at("OUT.PRN")));
  // The three listed points are gone; E5 and A6 (points 5 and 6) and A2 stay as they were.
  ASSERT_EQ(left.size(), 3u) << test::utf8(test::read_file(at("OUT.PRN")));
  for (const char* name : {"A2", "E5", "A6"}) EXPECT_EQ(left.count(name), 1u) << name;
  EXPECT_EQ(left.at("E5").x, 140);
  EXPECT_EQ(left.at("A6").x, 150);
}

TEST(ResultPointListSession, ANameHoldingAControlByteIsLeftOutAndItsNumberStillSelectsThePoint) {
  // Point 2's name holds a tab (read from a file whose first line has none). Its line of
  // the list is its number alone in the 14-column zone, and that is said; read back, the
  // number selects point 2 as the name did.
  test::TempDir home;
  auto at = [&home](const std::string& name) { return (home.path() / name).string(); };
  test::write_file(at("K.PRN"), prn_line("A1", 100, 200) + prn_line("B\tC", 110, 200) +
                                    prn_line("A3", 120, 200) + "\x1a\r\n");
  auto r = run_session({"answer 5", "answer 3", "answer 2", "answer 1", "answer", "answer", "answer 3",
                        "answer 2", "dialog L.DD", "answer",                          // the list
                        "answer 5", "answer 6", "answer F", "dialog L.DD", "answer",  // the deletion
                        "answer 4", "answer 1", "dialog OUT.PRN"},
                       home, home.path(), {at("K.PRN")});
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(at("L.DD")),
            " 2" + std::string(12, ' ') + "\r\n 1" + std::string(12, ' ') + "A1\r\n");
  EXPECT_TRUE(test::contains(r.transcript,
                             " 点名 B\tC は区切りや制御の文字を含むので書けません（番号だけ書きました）"))
      << test::utf8(r.transcript);
  const auto left = test::saved_points(test::read_file(at("OUT.PRN")));
  ASSERT_EQ(left.size(), 1u) << test::utf8(test::read_file(at("OUT.PRN")));
  EXPECT_EQ(left.count("A3"), 1u);
}

}  // namespace
}  // namespace kal
