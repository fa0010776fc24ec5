// Find-and-replace in point names: a text is found only where it stands as whole
// characters, never in the second byte of a double-byte character ("ア" is 0x83 0x41,
// its second byte an "A").
#include "point_fixture.h"
#include "points/names_marks.h"

namespace kal {
namespace {

struct NamesReplace : test::PointFixture {};

TEST_F(NamesReplace, TextIsFoundOnlyAsWholeCharacters) {
  struct Case {
    const char* find;
    const char* replacement;
    std::vector<std::string> after;  // the names of points 1..4
  } cases[] = {
      {"A", "Z", {"アB", "Zア", "ZB", "アZ"}},
      // An empty replacement takes the whole character out, never one byte of it.
      {"A", "", {"アB", "ア", "B", "ア"}},
      {"ア", "", {"B", "A", "AB", "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::utf8(c.find + std::string(" → ") + c.replacement));
    Kalvori& k = start({"answer " + test::utf8(c.find), "answer " + test::utf8(c.replacement)});
    const char* names[] = {"アB", "Aア", "AB", "アA"};
    for (long i = 1; i <= 4; ++i) {
      put(k, i, names[i - 1], 0, static_cast<double>(i));
      k.points.point_selection[i - 1] = static_cast<int>(i);
    }
    k.work.selection_pos = 0;
    k.work.selection_last = 3;
    replace_in_selected_names(k);
    for (long i = 1; i <= 4; ++i) EXPECT_EQ(k.points.point_names[i], c.after[i - 1]) << i;
  }
}

}  // namespace
}  // namespace kal
