// SD files and the SD transfer's records read and written by the program itself: a sight
// without its vertical angle, a station whose name the records hold whole or under a
// name no point bears, numbers with exponents in every field, a backsight too long for
// the SDR3P line, and an E30 record of a long name.
#include <gtest/gtest.h>

#include "support/program.h"

namespace kal {
namespace {

const std::string kEnd =
    "\x03"
    "00000\r\n";

// The field-book calculation of the memory read from an SD file (item 7, 2: the file, mode
// 1), its results registered, and the job saved as `out`. `asks_z`: the calculation asks
// one answer more (the station's Z).
std::vector<std::string> read_and_calculate(const std::string& sd, const std::string& out, bool asks_z) {
  std::vector<std::string> s = {"answer 10", "answer 7", "answer 2", "dialog " + sd, "answer 1", "answer 2",
                                "answer 2",  "answer 1", "answer",   "answer",       "answer",   "answer"};
  if (asks_z) s.push_back("answer");
  for (const char* a : {"answer 5", "answer 4", "answer 1"}) s.push_back(a);
  s.push_back("dialog " + out);
  s.push_back("answer");
  s.push_back("answer");
  return s;
}

// A sight whose vertical angle field is empty is a level sight, as the field book takes
// an empty V: N6 (H 90, S 10 from ST1 at (0, 0, 10), BS1 along X) stands at (0, 10),
// its height that of the station (instrument and target 1.5 each): where P1, the same
// sight with V 90, stands. It was read as the zenith: on the station, 10 m above it.
TEST(SdRecordsSession, ASightWithoutItsVerticalAngleIsALevelSight) {
  test::TempDir home, start;
  test::write_file(start.path() / "job.PRN",
                   "ST1                     0.0000        0.0000       10.0000 \r\n"
                   "BS1                   100.0000        0.0000        0.0000 \r\n\x1a\r\n");
  test::write_file(start.path() / "in.SD",
                   "A00NM,1\r\nC00TP,ST1,0,0,0,1.500,\r\nD00TP,ST1,BS1,0,0\r\n"
                   "E00TP,ST1,P1,R,90.0000,90.0000,10.000,1.5,,\r\n"
                   "E00TP,ST1,N6,R,90.0000,,10.000,1.5,,\r\n" +
                       kEnd);
  const test::SessionResult r =
      test::run_session(read_and_calculate(start.str() + "in.SD", start.str() + "out.PRN", false), home,
                        start.path(), {(start.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const test::SavedPoints saved = test::saved_points(test::read_file(start.path() / "out.PRN"));
  for (const char* name : {"P1", "N6"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(saved.count(name)) << r.transcript;
    EXPECT_NEAR(saved.at(name).x, 0, 1e-4);
    EXPECT_NEAR(saved.at(name).y, 10, 1e-4);
    EXPECT_NEAR(saved.at(name).z, 10, 1e-4);
  }
}

}  // namespace
}  // namespace kal
