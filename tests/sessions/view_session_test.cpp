// Whole sessions that use the view and the function keys at the main menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "frame/session.h"
#include "support/program.h"

namespace kal {
namespace {

TEST(ViewSession, SettingsScreenFromF4ChangesAndSavesAValue) {
  test::TempDir home;
  std::string def = (home.path() / "work" / "KALVORI.DEF").string();
  auto r = test::run_session({"wheel view 1000 1000 120", "key F3", "key F4",
                              // "100" in the TN row, then "1:設定保存" into KALVORI.DEF, then "3:終了".
                              "click main 123 77", "click main 11 365", "dialog " + def, "click main 203 365",
                              "answer 11", "msgbox ok"},
                             home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(" 1:設定保存  2:設定読込  3:終了 "), std::string::npos);
  std::string saved = test::read_file(def);
  EXPECT_NE(saved.find("座標丸め [ 10 100 1000 ] TN= 100 \r\n"), std::string::npos) << test::utf8(saved);
}

// A job named on the command line is drawn once at the first main menu, though the
// window layout set up at the start asks for a redraw as well: the whole view, with its
// points' names and lines, and no second drawing of it.
TEST(ViewSession, AJobLoadedAtTheStartIsDrawnOnce) {
  test::TestProgram p({"answer 11", "msgbox ok"});
  std::string prn, sen;
  char buf[120];
  const long n = 200;
  for (long i = 1; i <= n; ++i) {
    std::snprintf(buf, sizeof buf, "P%-15ld%14.4f%14.4f%14.4f \r\n", i, 100.0 + i % 20 * 5.5,
                  200.0 + i / 20 * 7.25, 10.0);
    prn += buf;
    sen += "*\r\n";
  }
  for (long i = 1; i + 1 <= n; i += 2)
    for (long e : {i, i + 1}) {
      std::snprintf(buf, sizeof buf, "'%5ld=P%-15ld%2d%3d \r\n", e, e, e == i ? 9 : 1, 2);
      sen += buf;
    }
  test::write_file(p.home.path() / "job.PRN", prn + "\x1a\r\n");
  test::write_file(p.home.path() / "job.SEN", sen + "\x03\r\n");
  p.pf.command_line = (p.home.path() / "job.PRN").string();
  ASSERT_EQ(run_kalvori(p.pf), 0);
  const std::vector<DrawOp>& shown = p.backend.ops(Win::View);
  std::set<std::string> names;
  long lines = 0;
  for (const DrawOp& op : shown) {
    if (op.kind == DrawOp::Text && op.text.size() > 1 && op.text[0] == 'P') names.insert(op.text);
    if (op.kind == DrawOp::Line) ++lines;
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(n));
  EXPECT_GE(lines, n / 2);
  // Everything the view was given beyond the drawing it shows: the set-up at the start
  // and a clear or two, far from a second drawing of the job.
  EXPECT_LT(p.backend.draw_calls(Win::View), shown.size() + 40);
}

}  // namespace
}  // namespace kal
