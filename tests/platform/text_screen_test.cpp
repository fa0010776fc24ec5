// The text screen's cells: a write that covers one half of a double-byte character blanks
// the other half, so that no row keeps half a character.
#include "platform/text_screen.h"

#include <gtest/gtest.h>

namespace kal {
namespace {

TEST(TextScreen, AWriteOverHalfACharacterBlanksItsOtherHalf) {
  struct Case {
    int col;
    const char* written;
    const char* row;  // the row's first 6 cells after "ＡＢ" at column 0 and the write
  };
  const Case cases[] = {
      {1, "x", " xＢ  "},   // over the second byte of Ａ
      {2, "x", "Ａx   "},   // over the first byte of Ｂ
      {1, "yz", " yz   "},  // over the second byte of Ａ and the first of Ｂ
      {1, "測", " 測   "},  // a double-byte character across both
      {2, "ｱ", "Ａｱ   "},   // a half-width katakana is one cell
      {0, "Ｃ", "ＣＢ  "},  // a whole character over a whole one
      {4, "x", "ＡＢx "},   // past both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    TextScreen s;
    s.put("ＡＢ");
    s.locate(c.col, 0);
    s.put(c.written);
    EXPECT_EQ(s.row_text(0).substr(0, 6), c.row);
  }
}

}  // namespace
}  // namespace kal
