// Whole sessions that use the view and the function keys at the main menu.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kal
