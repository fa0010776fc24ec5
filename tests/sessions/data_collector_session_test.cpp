// Field-book item 7 in the program itself: a station and a sight typed into the field
// book, written as an SD file and as an SDR3P file, and the SD file read back.
#include <gtest/gtest.h>

#include "support/program.h"

namespace kal {
namespace {

TEST(DataCollectorSession, TypedSightWrittenAsSdAndSdr3pAndReadBack) {
  test::TempDir home, start;
  const std::string sd = start.str() + "site.SD", s3p = start.str() + "site.S3P";
  test::SessionResult r =
      test::run_session({"answer 10",   "answer 3", "answer 0",      "answer A",  "answer B",
                         "answer 1.5",                                             // station A, backsight B
                         "answer 25.5", "answer",   "answer 120",    "answer P1",  // one sight
                         "answer",                                                 // the menu again
                         "answer 7",    "answer 1", "dialog " + sd,                // SD file
                         "answer 7",    "answer 4", "dialog " + s3p,               // SDR3P file
                         "answer 7",    "answer 2", "dialog " + sd,  "answer",     // read back
                         "answer 1",    "answer 4", "answer",        "answer",    "answer"},  // browsed
                        home, start.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  const std::string date = "26/01/01";
  std::string text = test::read_file(sd);
  // The clock of the run: the time stands in the header's fourth field.
  const std::string time = text.substr(text.find(date) + 9, 8);
  EXPECT_EQ(text, "A00NM,1,SET3000 Ver 01-10," + date + "," + time +
                      ",11311,102\r\n"
                      "B00NM,site,3,2111,\r\n"
                      "B10NM,1.00000000,0\r\n"
                      "G00TS," +
                      date + "," + time +
                      "\r\n"
                      "B20NM,:,SET3000,022222,1,0\r\n"
                      "C00TP,A,0.000,0.000,0.000, 1.500,\r\n"
                      "C10NM,,,,0\r\n"
                      "C20NM,1,1,\r\n"
                      "G00TS," +
                      date + "," + time + "\r\nG00TS," + date + "," + time +
                      "\r\n"
                      "E10NM,A,B,,,\r\n"
                      "D00TP,A,B,0.0000,0.0000\r\n"
                      "E00TP,A,P1,R,120.0000,90.0000,25.500,1.500,,\r\n"
                      "\x03"
                      "00000\r\n");
  const std::string sdr3p = test::read_file(s3p);
  EXPECT_EQ(sdr3p.substr(0, 11), "H01        ");
  EXPECT_NE(sdr3p.find("\r\nJ01        site       \r\n"), std::string::npos) << sdr3p;
  EXPECT_NE(sdr3p.find("\r\nK01        A                1.500 B=P=C                \r\n"), std::string::npos);
  EXPECT_NE(
      sdr3p.find("\r\nD27R0001   B                0.000     0.0000    90.0000      0.000             \r\n"),
      std::string::npos);
  EXPECT_NE(
      sdr3p.find("\r\nD27R0002   P1               1.500   120.0000    90.0000     25.500             \r\n"
                 "D00        000\r\n\x03"
                 "00000\r\n"),
      std::string::npos)
      << sdr3p;
  // Read back in mode 1 and browsed: the station in the short layout.
  EXPECT_NE(r.transcript.find("*A        B         1.500  "), std::string::npos) << r.transcript;
}

}  // namespace
}  // namespace kal
