// Values that do not fit a field of the job's files and of the transfer lines, in the
// program itself: a parcel name holding K.D's quote, a point file's code holding a comma
// and a tab, a SIMA parcel line longer than its field, a spreadsheet code longer than its
// field and a received name whose last character runs past its columns.
//
// The parcel is the triangle K1 (0, 0), K2 (10, 0), K3 (10, 10): half of 10 by 10, 50 m².
#include <gtest/gtest.h>

#include "frame/session.h"
#include "platform/record_tables.h"
#include "support/instrument_simulator.h"
#include "support/program.h"

namespace kal {
namespace {

// A point line as the point file's writer lays it out: the name in 16 columns, a blank,
// X, Y and Z in 13 columns each with a blank after them, then the code.
std::string prn_line(const std::string& name, const char* x, const char* y, const char* z,
                     const std::string& code) {
  auto value = [](const char* v) { return std::string(13 - std::string(v).size(), ' ') + v + " "; };
  return name + std::string(16 - name.size(), ' ') + " " + value(x) + value(y) + value(z) + code + "\r\n";
}

const std::string kTriangle = prn_line("K1", "0.0000", "0.0000", "0.0000", "") +
                              prn_line("K2", "10.0000", "0.0000", "0.0000", "") +
                              prn_line("K3", "10.0000", "10.0000", "0.0000", "") + "\x1a\r\n";

TEST(RecordFilesSession, ParcelNameHoldingAQuoteIsAskedAgainAndTheParcelIsFoundByItsName) {
  // "AB read back from K.D would be the quoted field AB,1, and the parcel never found.
  test::TempDir home;
  test::write_file(home.path() / "job.PRN", kTriangle);
  const test::SessionResult r =
      test::run_session({"answer 6", "answer 4", "answer 2", "answer @\"AB", "answer @AB", "answer",
                         "answer 1", "answer 2", "answer 3", "answer", "answer Q",
                         // The parcel recalled by its name: its points come from K.D.
                         "answer 4", "answer 4", "answer @AB", "answer Q"},
                        home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, " 地番 \"AB は区切りや制御の文字を含むので書けません\r\n"))
      << r.transcript;
  EXPECT_EQ(test::read_file(home.path() / "work" / "K.D"),
            "D00, 1 ,AB,1,\r\nB01, 1 ,K1,\r\nB01, 2 ,K2,\r\nB01, 3 ,K3,\r\nD99,\r\n");
  // Measured twice: once typed, once recalled.
  EXPECT_EQ(test::occurrences(r.transcript, "面積=      50.00"), 2u) << r.transcript;
}

TEST(RecordFilesSession, PointFileCodeHoldingACommaOrATabComesBackAsWritten) {
  // Read as comma-separated, P1's code would come back "1 A B" and P2's "2 X".
  test::TempDir home;
  const std::string job = prn_line("P1", "10.0000", "20.0000", "1.0000", "1,A B") +
                          prn_line("P2", "10.0000", "30.0000", "1.0000", "2\tX") + "\x1a\r\n";
  test::write_file(home.path() / "job.PRN", job);
  const test::SessionResult r =
      test::run_session({"answer 5", "answer 4", "answer 1", "dialog out.PRN", "answer", "answer"}, home,
                        home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(test::read_file(home.path() / "out.PRN"), job);
}

TEST(RecordFilesSession, SimaParcelLineLongerThanItsFieldIsShortenedBeforeACharacterAndSaid) {
  // A parcel number is held in 20 bytes: 19 A and 地 (two bytes) would end one byte past
  // them, so the number read is the 19 A, said with its line, and written so.
  test::TempDir home;
  const std::string name = std::string(19, 'A') + "地番";
  const std::string sima =
      "G00,1,J,\r\nA00,\r\n"
      "A01,    1 ,K1              ,       0.000000 ,       0.000000 ,     0.0000 ,\r\n"
      "A01,    2 ,K2              ,      10.000000 ,       0.000000 ,     0.0000 ,\r\n"
      "A01,    3 ,K3              ,      10.000000 ,      10.000000 ,     0.0000 ,\r\n"
      "A99,\r\nD00, 1 ," +
      name + ",1,\r\nB01, 1 ,K1,\r\nB01, 2 ,K2,\r\nB01, 3 ,K3,\r\nD99,\r\n";
  test::write_file(home.path() / "job.SIM", sima);
  const test::SessionResult r =
      test::run_session({"answer", "answer 5", "answer 5", "answer 1", "dialog out.SIM", "answer", "answer"},
                        home, home.path(), {(home.path() / "job.SIM").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string out = test::read_file(home.path() / "out.SIM");
  EXPECT_TRUE(test::contains(out, "\r\nA99,\r\nD00, 1 ," + std::string(19, 'A') +
                                      ",1,\r\nB01, 1 ,K1,\r\nB01, 2 ,K2,\r\nB01, 3 ,K3,\r\nD99,\r\n"))
      << out;
  EXPECT_TRUE(test::contains(r.transcript, " 7行目: 地番 " + name + " を 20 バイトまでに縮めました → " +
                                               std::string(19, 'A') + "\r\n"))
      << test::utf8(r.transcript);
}

TEST(RecordFilesSession, SpreadsheetCodeLongerThanItsFieldIsShortenedBeforeACharacterAndSaid) {
  // After its apostrophe a code keeps 50 bytes: 49 A and 地 would end one byte past them.
  test::TempDir home;
  const std::string code = std::string(49, 'A') + "地";
  test::write_file(home.path() / "job.PRN", "P1 10 20 30 '" + code + "\r\nP2 10 30 30 '1\r\n");
  const test::SessionResult r =
      test::run_session({"answer", "answer 5", "answer 4", "answer 1", "dialog out.PRN", "answer", "answer"},
                        home, home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(test::contains(r.transcript, " 1行目: 記号 " + code + " を 50 バイトまでに縮めました\r\n"))
      << r.transcript;
  EXPECT_EQ(test::read_file(home.path() / "out.PRN"),
            prn_line("P1", "10.0000", "20.0000", "30.0000", std::string(49, 'A')) +
                prn_line("P2", "10.0000", "30.0000", "30.0000", "1") + "\x1a\r\n");
}

TEST(RecordFilesSession, ReceivedNameRunningPastItsColumnsIsToldAndNotHalved) {
  // The D receive's name is columns 1-8: ABCDEFG地 ends in column 9, and its first eight
  // bytes end inside 地. The line is told and passed by; the lines around it are read
  // from their columns (X 9-19, Y 21-31, Z 33-43).
  using Sim = test::InstrumentSimulator;
  const std::vector<std::string> script = {"answer 8", "answer 2",       "answer 2",  "answer",   "answer",
                                           "answer",   "answer",         "key End",   "answer 5", "answer 4",
                                           "answer 1", "dialog out.PRN", "answer 11", "msgbox ok"};
  test::TestProgram p(script);
  Sim sim;
  sim.map_port(p.home.path(), 0);
  p.pf.serial.timeout_scale = 0.2;
  p.pf.serial.clock_for_test = sim.silence_clock();
  sim.run({Sim::line_set(), Sim::send("P1           10.000      20.000      30.000\r\n"
                                      "ABCDEFG地    11.000      21.000      31.000\r\n"
                                      "P3           12.000      22.000      32.000\r\n\x12\r\n")});
  const int status = run_kalvori(p.pf);
  const std::string& t = p.backend.transcript();
  EXPECT_EQ(status, 0) << t;
  EXPECT_TRUE(test::contains(
      t, test::utf8(" 2行目: 点名 ABCDEFG地 は 8 バイトの欄に入りません（この点は読みませんでした）")))
      << t;
  const test::SavedPoints saved = test::saved_points(test::read_file(p.home.path() / "out.PRN"));
  ASSERT_EQ(saved.size(), 2u) << test::read_file(p.home.path() / "out.PRN");
  ASSERT_EQ(saved.count("P1"), 1u);
  ASSERT_EQ(saved.count("P3"), 1u);
  EXPECT_DOUBLE_EQ(saved.at("P3").x, 12);
  EXPECT_DOUBLE_EQ(saved.at("P3").y, 22);
  EXPECT_DOUBLE_EQ(saved.at("P3").z, 32);
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// The line as its table places the values, without the blanks that fill it out.
std::string placed(const RecordLayout& layout, const std::vector<Sjis>& values) {
  Sjis line;
  EXPECT_FALSE(write_record(layout, values, line)) << layout.format;
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

std::vector<std::string> lines_of(const std::string& file) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t end = file.find("\r\n", at);
    out.push_back(file.substr(at, end - at));
    at = end == std::string::npos ? file.size() : end + 2;
  }
  return out;
}

TEST(RecordFilesSession, SavedPointAndVertexLinesStandWhereTheirTablesPlaceThem) {
  // Three points joined by a line (their codes' first digits: 9 starts it, 1 continues),
  // saved as a point file and its line file.
  test::TempDir home;
  test::write_file(
      home.path() / "job.PRN",
      "K1 0 0 0 9\r\nKUI-1234567890AB -12345.6789 99999.5 1.25 1X\r\n終点 10 10 -3 1\r\n\x1a\r\n");
  const test::SessionResult r =
      test::run_session({"answer 5", "answer 4", "answer 1", "dialog out.PRN", "answer", "answer"}, home,
                        home.path(), {(home.path() / "job.PRN").string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::vector<std::string> prn = lines_of(test::read_file(home.path() / "out.PRN"));
  ASSERT_EQ(prn.size(), 4u);
  const RecordLayout& p = records::kPointFileLine;
  EXPECT_EQ(prn[0], placed(p, {"K1", "0.0000", "0.0000", "0.0000", "9"}));
  EXPECT_EQ(prn[1], placed(p, {"KUI-1234567890AB", "-12345.6789", "99999.5000", "1.2500", "1X"}));
  EXPECT_EQ(prn[2], placed(p, {"終点", "10.0000", "10.0000", "-3.0000", "1"}));
  EXPECT_EQ(prn[3], "\x1a");
  // The vertex records of the line file: the point's number, "=", its name, the line
  // type and the layer.
  const std::string sen = test::read_file(home.path() / "out.SEN");
  const RecordLayout& v = records::kLineVertex;
  for (const std::vector<Sjis>& vertex :
       std::vector<std::vector<Sjis>>{{"'", "1", "=", "K1", "9", "1", ""},
                                      {"'", "2", "=", "KUI-1234567890AB", "1", "1", ""},
                                      {"'", "3", "=", "終点", "1", "1", ""}})
    EXPECT_TRUE(test::contains(sen, "\r\n" + placed(v, vertex) + " \r\n") ||
                sen.starts_with(placed(v, vertex) + " \r\n"))
        << placed(v, vertex) << "\n"
        << sen;
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

// The three serial receives read a coordinate as the files of their records read it: a
// field without a decimal point ("-11") is the number it spells, and a field holding
// more than a number ("20.5m") is named with the line it came on (its leading number
// taken), never taken untold. P1 (10, 20, 30) and P2 (-11, 20.5, 31) are saved.
TEST(RecordFilesSession, AReceivedCoordinateHoldingMoreThanANumberIsNamedWithItsLine) {
  using Sim = test::InstrumentSimulator;
  // The D receive's columns: the name 1-8, X 9-19, Y 21-31, Z 33-43.
  auto d_line = [](const std::string& name, const std::string& x, const std::string& y,
                   const std::string& z) {
    auto column = [](const std::string& v) { return std::string(11 - v.size(), ' ') + v; };
    return name + std::string(8 - name.size(), ' ') + column(x) + " " + column(y) + " " + column(z) + "\r\n";
  };
  struct Road {
    const char* what;
    std::vector<std::string> script;
    std::string device;
    const char* told;
  };
  const Road roads[] = {
      {"D receive",
       {"answer 8", "answer 2", "answer 2"},
       d_line("P1", "10.000", "20.000", "30.000") + d_line("P2", "-11", "20.5m", "31") + "\x12\r\n",
       " 2行目: 数値でない欄があります: 20.5m"},
      {"SIMA receive",
       {"answer 8", "answer 3", "answer 2"},
       "A00,\r\nA01,1,P1,10,20,30,\r\nA01,2,P2,-11,20.5m,31,\r\nA99,\x1a",
       " 3行目: 数値でない欄があります: 20.5m"},
      {"SD receive",
       {"answer 8", "answer 6", "answer 3"},
       "E30SO,P1,10,20,30,,\r\nE30SO,P2,-11,20.5m,31,,\r\n\x03\r\n",
       " 2行目: 数値でない欄があります: 20.5m"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    std::vector<std::string> script = road.script;
    script.insert(script.end(), {"answer", "answer", "answer", "answer", "key End", "answer 5", "answer 4",
                                 "answer 1", "dialog out.PRN", "answer 11", "msgbox ok"});
    test::TestProgram p(script);
    Sim sim;
    sim.map_port(p.home.path(), 0);
    p.pf.serial.timeout_scale = 0.2;
    p.pf.serial.clock_for_test = sim.silence_clock();
    sim.run({Sim::line_set(), Sim::send(road.device)});
    const int status = run_kalvori(p.pf);
    const std::string& t = p.backend.transcript();
    EXPECT_EQ(status, 0) << t;
    EXPECT_TRUE(test::contains(t, test::utf8(road.told))) << t;
    const test::SavedPoints saved = test::saved_points(test::read_file(p.home.path() / "out.PRN"));
    ASSERT_EQ(saved.size(), 2u) << test::read_file(p.home.path() / "out.PRN");
    ASSERT_EQ(saved.count("P2"), 1u);
    EXPECT_DOUBLE_EQ(saved.at("P1").x, 10);
    EXPECT_DOUBLE_EQ(saved.at("P1").z, 30);
    EXPECT_DOUBLE_EQ(saved.at("P2").x, -11);
    EXPECT_DOUBLE_EQ(saved.at("P2").y, 20.5);
    EXPECT_DOUBLE_EQ(saved.at("P2").z, 31);
  }
}

}  // namespace
}  // namespace kal
