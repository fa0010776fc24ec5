// The mark question of the DXF plot settings on the screen: the answer as entered is
// printed again where it began, on the question's own row, whether the question stood in
// the middle of the text region or on its last row (where the line end after the answer
// scrolls the region), and whether it was typed or clicked in the list above it.
#include <gtest/gtest.h>

#include "dxf/dxf.h"
#include "support/program.h"

namespace kal {
namespace {

TEST(DxfPlotMark, AnswerShownAgainWhereItBeganOnTheQuestionsRow) {
  struct Case {
    const char* title;
    bool last_row;     // the question on the region's last row
    int click_column;  // -1: `typed` typed; else the list's cell clicked
    std::string typed;
    std::string row;     // the question's row afterwards
    std::string mode;    // work_text_c
    std::string chosen;  // work_text_h
  };
  // The list "[ 0:ﾅｼ 10:登録 ・ ＊ ◎ ..." has "10:登録" from column 7 and "◎" at 21. A
  // typed answer stands after "? "; a click puts the number it reads over the "? ".
  const std::vector<Case> cases = {
      {"typed", false, -1, "10", "マーク = ＋? 10", "10", "＋"},
      {"typed on the last row", true, -1, "10", "マーク = ＋? 10", "10", "＋"},
      {"the list's 0 typed", false, -1, "0", "マーク = ＋? 0", "0", ""},
      {"clicked mark", false, 21, "", "マーク = ＋◎", "0", "◎"},
      {"clicked mark on the last row", true, 21, "", "マーク = ＋◎", "0", "◎"},
      {"clicked item on the last row", true, 9, "", "マーク = ＋10:登録", "10", "＋"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const int last = 38;  // the full region of 39 rows
    const int list_row = c.last_row ? last - 1 : 10;
    const std::vector<std::string> script =
        c.click_column < 0 ? std::vector<std::string>{"answer " + c.typed}
                           : std::vector<std::string>{"click main " + std::to_string(c.click_column * 8 + 4) +
                                                      " " + std::to_string(list_row * 18 + 9)};
    auto p = test::configured_program(script);
    Kalvori& k = p->k;
    TextScreen& s = k.pf.screen;
    ASSERT_EQ(s.area_rows(), last + 1);
    s.locate(0, list_row - 1);
    k.pf.print("前の行", nl);
    ask_plot_mark(k);
    // On the last row, scrolled up by one row at the answer's line end.
    const int question = c.last_row ? list_row : list_row + 1;
    EXPECT_EQ(s.row_text(question - 1).substr(0, 8), "[ 0:ﾅｼ 1");
    EXPECT_EQ(test::utf8(s.row_text(question)), test::utf8(c.row + std::string(63 - c.row.size(), ' ')));
    // Nothing below it; the next question starts on the next row.
    EXPECT_EQ(s.row_text(question + 1), std::string(63, ' '));
    EXPECT_EQ(s.cursor_row(), question + 1);
    EXPECT_EQ(s.cursor_column(), 0);
    EXPECT_EQ(test::utf8(k.work.work_text_c), test::utf8(c.mode));
    EXPECT_EQ(test::utf8(k.work.work_text_h), test::utf8(c.chosen));
  }
}

}  // namespace
}  // namespace kal
