// The reasons a profile setting's value is refused with: every field's, for values past
// each bound, names the bound in figures a surveyor reads, never in exponent form.
#include "route/profile_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/session_text.h"

namespace kal {
namespace {

TEST(ProfileValues, EveryReasonShowsItsBoundWithoutAnExponent) {
  const double values[] = {1e200, -1e200, 1e151,  -2e150, 1e20,    -1e20,
                           1e5,   -5,     0.0001, 700,    -0.0001, std::numeric_limits<double>::infinity()};
  const test::QuotedTexts given;
  int refused = 0;
  for (char record : {'1', '2', '3', '4', '5'})
    for (int field = 1; field <= 16; ++field)
      for (double v : values) {
        const std::optional<Sjis> why = unusable_profile_value({record, field}, v);
        if (!why) continue;
        ++refused;
        for (const test::TextFault& f : test::text_faults(*why + "\n", given, {}))
          ADD_FAILURE() << "field ~" << record << "," << field << " at " << v << ": " << f.kind << " "
                        << f.shown;
      }
  EXPECT_GT(refused, 100);
  // A height names the coordinates' bound, either side of it.
  EXPECT_EQ(unusable_profile_value({'2', 2}, 1e151), Sjis("始点追加距離は ±10の150乗 までです"));
  EXPECT_EQ(unusable_profile_value({'2', 2}, -1e151), Sjis("始点追加距離は ±10の150乗 までです"));
  EXPECT_EQ(unusable_profile_value({'2', 2}, -1e150), std::nullopt);
}

}  // namespace
}  // namespace kal
