// The label of a route slot that names a point: "$ " and the name in twelve bytes, so that
// what the label holds after it (an IP's number, its angle) stands where its readers look.
#include <gtest/gtest.h>

#include "points/job_fixture.h"
#include "route/route_tables.h"

namespace kal {
namespace {

TEST(RoutePointLabel, TheNameTakesTenBytesWhateverItsLength) {
  struct Case {
    const char* name;
    const char* label;
    bool said;  // the name was shortened, and the screen says so
  };
  const Case cases[] = {
      {"", "$           ", false},
      {"A", "$ A         ", false},
      {" 5", "$  5        ", false},
      {"ABCDEFGHIJ", "$ ABCDEFGHIJ", false},
      {"ABCDEFGHIJK", "$ ABCDEFGHIJ", true},
      // A終点ポイント: the tenth byte is the first of ン.
      {"A終点ポイント", "$ A終点ポイ ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::JobProgram p;
    const Sjis label = route_point_label(p.k, c.name);
    EXPECT_EQ(label, c.label);
    EXPECT_EQ(test::sjis(p.backend.transcript()).find("10 バイトまで") != std::string::npos, c.said);
    // An IP's label: the profile drawing reads the angle, sign and all, from byte 26.
    const Sjis ip = label + "IP.1      " + "IA=" + "-30.0000";
    EXPECT_EQ(mid(ip, 26, 10), "-30.0000");
  }
}

}  // namespace
}  // namespace kal
