// The serial transfers of the transfer program against the instrument simulator: SIMA
// records, the SD frame and its "E30" lines, program files and the digitizer; each
// send and receive both ways, failed lines, the table's end, and the abort key and a
// close request breaking into a wait.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <tuple>

#include "console/prompt.h"
#include "point_table_raw.h"
#include "transfer/transfer_fixture.h"

namespace kal {
namespace {

using Sim = test::InstrumentSimulator;
using test::TransferProgram;

constexpr const char* kFailed = "通信に失敗しました";

struct SerialTransfer : TransferProgram {
  Kalvori& begin(std::vector<std::string> script) {
    Kalvori& k = TransferProgram::begin(std::move(script));
    k.pf.rt.close_procedure = [&k](Win w) { close_request(k, w); };
    return k;
  }
  bool shown(const std::string& sjis_text) { return count(test::utf8(sjis_text)) > 0; }
  // Points F<i> at X = Y = Z = i in the numbers from `first` to `last`: the job before a
  // receive stored from the number after them.
  void points_up_to(double first, double last) {
    for (double i = first; i <= last; ++i) set_point(i, "F" + std::to_string(static_cast<int>(i)), i, i, i);
  }
  // `sjis_text` is on the screen before the port's speed is asked, that is before
  // anything is sent.
  bool shown_before_sending(const std::string& sjis_text) {
    const std::string t = transcript();
    const std::size_t at = t.find(test::utf8(sjis_text));
    return at != std::string::npos && at < t.find(test::utf8("ｽﾋﾟ-ﾄﾞ"));
  }
  // The device starts sending once the program has opened its port.
  void device_sends(const std::string& bytes, bool then_hang_up = false) {
    std::vector<Sim::Step> steps{Sim::line_set(), Sim::send(bytes)};
    // The line drops once the program has taken what came.
    if (then_hang_up) steps.insert(steps.end(), {Sim::delay(300), Sim::hang_up()});
    sim.run(std::move(steps));
  }
  struct Received {
    const char* name;
    double x, y, z;
  };
  // The points stored from table number `first` on: each name as held, its values by hand.
  void expect_received(const PointTable& t, double first, const std::vector<Received>& want) {
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(want[i].name);
      const double at = first + static_cast<double>(i);
      EXPECT_EQ(t.point_names.at(at), want[i].name);
      EXPECT_DOUBLE_EQ(t.point_x.at(at), want[i].x);
      EXPECT_DOUBLE_EQ(t.point_y.at(at), want[i].y);
      EXPECT_DOUBLE_EQ(t.point_z.at(at), want[i].z);
      EXPECT_EQ(t.point_codes.at(at), "98");
    }
  }
  struct Typed {
    std::string name;
    double x, y, z;
    std::string back;  // the name the receive gives back
  };
  // The points typed, sent with transfer item `item` ("2" D, "3" SIMA; the send's answers
  // `send_answers` after the range, the device waiting for `end_mark`), then received with
  // the same item into an empty table: each comes back as `back` with its values (`exact`:
  // to the bit; otherwise within a few units of the last place). `after_send` checks what
  // the send showed.
  void expect_own_send_received_back(const std::string& item, const std::vector<Typed>& typed,
                                     std::size_t send_answers, const char* end_mark, bool exact,
                                     const std::function<void()>& after_send) {
    const int n = static_cast<int>(typed.size());
    std::vector<std::string> script = {"answer " + item, "answer 1", "answer 1-",
                                       "answer " + std::to_string(n)};
    script.insert(script.end(), send_answers, "answer");
    begin(script);
    for (int i = 0; i < n; ++i) set_point(i + 1, typed[i].name, typed[i].x, typed[i].y, typed[i].z);
    sim.run({Sim::expect(end_mark)});
    run_program_8();
    const std::string sent = sim.received();
    ASSERT_EQ(sim.fault(), "");
    after_send();

    Kalvori& k = begin({"answer " + item, "answer 2", "answer 1", "answer", "answer"});
    device_sends(sent);
    EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
    const PointTable& t = k.points;
    ASSERT_EQ(t.point_count, n) << transcript();
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(typed[i].name);
      EXPECT_EQ(t.point_names.at(i + 1), typed[i].back);
      if (exact) {
        EXPECT_EQ(t.point_x.at(i + 1), typed[i].x);
        EXPECT_EQ(t.point_y.at(i + 1), typed[i].y);
        EXPECT_EQ(t.point_z.at(i + 1), typed[i].z);
      } else {
        EXPECT_DOUBLE_EQ(t.point_x.at(i + 1), typed[i].x);
        EXPECT_DOUBLE_EQ(t.point_y.at(i + 1), typed[i].y);
        EXPECT_DOUBLE_EQ(t.point_z.at(i + 1), typed[i].z);
      }
    }
    EXPECT_FALSE(shown("読めない所")) << transcript();
  }
};

// ---- SIMA ----

TEST_F(SerialTransfer, SimaSendWritesTheLineRecordsAndLogsTheCutNames) {
  Kalvori& k =
      begin({"answer 3", "answer 1", "answer 1-", "answer 3", "answer", "answer", "answer", "answer"});
  k.settings.ZA = "JOB";
  set_point(1, "P1", 12345.6789, -0.5, 10.25);
  set_point(2, "ABCDEFGHIJ", 1, 2, 3);
  // 9 bytes: the eighth is the first half of the last character, which is left out whole.
  set_point(3, "A測点基準", -100.12344, 200, 0);
  const std::string sent =
      "G00,1,JOB,\r\nA00,\r\n"
      "A01,    1 ,P1      ,   12345.6789 ,      -0.5000 ,     10.2500 ,\r\n"
      "A01,    2 ,ABCDEFGH,       1.0000 ,       2.0000 ,      3.0000 ,\r\n"
      "A01,    3 ,A測点基 ,    -100.1234 ,     200.0000 ,      0.0000 ,\r\n"
      "A99,\r\n";
  sim.run({Sim::expect(sent)});
  EXPECT_EQ(run_program_8().to, Entry::RepeatLastProgram);
  EXPECT_EQ(sim.fault(), "");
  EXPECT_EQ(sim.received(), sent);
  EXPECT_FALSE(k.pf.files.is_open(1));
  const std::string r = results();
  EXPECT_NE(r.find("    2 の ABCDEFGHIJ       は ABCDEFGH で送りました\r\n"), std::string::npos)
      << test::utf8(r);
  EXPECT_NE(r.find("    3 の A測点基準        は A測点基  で送りました\r\n" + std::string(99, ' ')),
            std::string::npos)
      << test::utf8(r);
  // The names are told before the port is opened; nothing more is asked after the send.
  EXPECT_TRUE(shown_before_sending("次の名前で送ります")) << transcript();
  EXPECT_TRUE(shown_before_sending(" ABCDEFGHIJ → ABCDEFGH"));
  EXPECT_TRUE(shown_before_sending(" A測点基準 → A測点基"));
  EXPECT_FALSE(shown("削った測点"));
}

TEST_F(SerialTransfer, SimaReceiveStoresTheRecordsFromTheStartNumber) {
  // Blanks around a field and inside a name are dropped (the receive shows "P 1" as P1);
  // an exponent is read as a number; the Ctrl+Z after the end record ends the receive.
  Kalvori& k = begin({"answer 3", "answer 2", "answer 3", "answer", "answer"});
  set_point(1, "OLD", 9, 9, 9);
  points_up_to(2, 2);  // 3 is the next free number
  device_sends(
      "G00,1,JOB,\r\nA00,\r\nA01,    7 ,P 1,100.5,-20,1.5E2,\r\nA01,8,Q2,1234,5678.12345,0,\r\n"
      "A99,\r\n\x1a");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  EXPECT_EQ(sim.fault(), "");
  const PointTable& t = k.points;
  EXPECT_EQ(t.point_count, 4);
  EXPECT_EQ(t.point_names.at(3), "P1");
  EXPECT_DOUBLE_EQ(t.point_x.at(3), 100.5);
  EXPECT_DOUBLE_EQ(t.point_y.at(3), -20);
  EXPECT_DOUBLE_EQ(t.point_z.at(3), 150);
  EXPECT_EQ(t.point_codes.at(3), "98");
  EXPECT_EQ(t.point_names.at(4), "Q2");
  EXPECT_EQ(t.point_x.at(4), 1234);
  EXPECT_EQ(t.point_y.at(4), 5678.12345);
  EXPECT_EQ(t.point_codes.at(4), "98");
  EXPECT_EQ(t.point_names.at(1), "OLD");
  EXPECT_FALSE(k.pf.files.is_open(1));
}

TEST_F(SerialTransfer, SimaReceiveTakesNoParcelLinesFromTheLine) {
  // An "I99" end record before the points' end: the points before it are stored and the
  // lines after it are not written anywhere.
  Kalvori& k = begin({"answer 3", "answer 2", "answer", "answer", "answer"});
  device_sends("A00,\r\nA01,1,P1,1,2,3,\r\nI99,\r\nB01,1,P1,\r\nA01,2,P2,4,5,6,\r\nA99,\x1a");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  EXPECT_EQ(k.points.point_count, 1);
  EXPECT_EQ(k.points.point_names.at(1), "P1");
  EXPECT_FALSE(k.pf.files.is_open(4));
}

TEST_F(SerialTransfer, SimaReceiveEndsAfterTheEndRecordWhenTheDeviceFallsSilent) {
  // Nothing after "A99,": the wait for one more character times out, which ends the
  // receive normally and leaves no failure behind for the next receive.
  Kalvori& k = begin({"answer 3", "answer 2", "answer", "answer", "answer"});
  device_sends("A00,\r\nA01,1,P1,1,2,3,\r\nA99,");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  EXPECT_EQ(k.points.point_count, 1);
  EXPECT_EQ(k.points.point_names.at(1), "P1");
  EXPECT_EQ(k.pf.rt.com_failed, 0);
}

// Blanks inside a received number are dropped, as the screen shows the field (and those
// of a name: "P 9" is P9): "1 2.5" is
// 12.5 and "12 345.678" 12345.678, not the 1 and 12 before the blank. A field that is no
// number without its blanks either keeps the leading number ("1.5 m" is 1.5) and is
// named with its line, as the SIMA file's reader names it.
TEST_F(SerialTransfer, SimaReceiveReadsANumberWithBlanksInsideIt) {
  Kalvori& k = begin({"answer 3", "answer 2", "answer 5", "answer", "answer", "answer"});
  points_up_to(1, 4);  // 5 is the next free number
  device_sends(
      "G00,1,XA01,\r\nA00,\r\nA01,1,S1,10.5,20,30,\r\nA01, 7 ,P 9 ,1 2.5, -3 ,,\r\n"
      "A01,8,Q,12 345.678,- 4.5,1.5 m,\r\nA99,\r\n\x1a");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  const PointTable& t = k.points;
  ASSERT_EQ(t.point_count, 7);
  expect_received(t, 5, {{"S1", 10.5, 20, 30}, {"P9", 12.5, -3, 0}, {"Q", 12345.678, -4.5, 1.5}});
  EXPECT_TRUE(shown(" 5行目: 数値でない欄があります: 1.5 m")) << transcript();
  EXPECT_FALSE(shown("数値でない欄があります: 1 2.5")) << transcript();
}

TEST_F(SerialTransfer, AStaleLineFailureDoesNotFailTheNextReceive) {
  // A failure flag left set before the port is opened (as a time-out after a SIMA end
  // record left it) is cleared by the opening.
  Kalvori& k = begin({"answer 2", "answer 2", "answer", "answer", "answer"});
  k.pf.rt.com_failed = 1;
  device_sends("P1         1.000       2.000       3.000\r\n\x1a\r\n");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  EXPECT_FALSE(shown(kFailed));
  EXPECT_EQ(k.points.point_count, 1);
  EXPECT_EQ(k.points.point_names.at(1), "P1");
}

// A D line whose name holds a colon or a comma is stored as it came: the name whole, the
// coordinates from their columns (9-19, 21-31, 33-43), as for any other name. B,2's Z
// columns hold "6.125 90": its leading number is taken and the field named with its line.
TEST_F(SerialTransfer, DReceiveKeepsANameWithAColonOrAComma) {
  Kalvori& k = begin({"answer 2", "answer 2", "answer", "answer", "answer", "answer"});
  device_sends(
      "A:1        1.000       2.000       3.000\r\n"
      "B,2        4.500      -5.250       6.125 90\r\n"
      "P3         7.000       8.000       9.000\r\n\x12\r\n");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  const PointTable& t = k.points;
  ASSERT_EQ(t.point_count, 3);
  expect_received(t, 1, {{"A:1", 1, 2, 3}, {"B,2", 4.5, -5.25, 6.125}, {"P3", 7, 8, 9}});
  EXPECT_TRUE(shown(" 2行目: 数値でない欄があります: 6.125 90")) << transcript();
}

// Each coordinate of a received line is read whole: this program's own send puts each
// number one column to the right of a data collector's, its last digit in the column
// between two fields. A number that runs on into the next field's columns cannot be told
// from it: the line is named and its point not stored.
TEST_F(SerialTransfer, DReceiveReadsEachCoordinateWholeOrTellsTheLine) {
  Kalvori& k = begin({"answer 2", "answer 2", "answer", "answer", "answer", "answer"});
  device_sends(
      "P1         12345.678   -2345.678      12.346 91\r\n"
      "P2        12345.678   -2345.678      12.346\r\n"
      "P3        123456789012.5      2.000       3.000\r\n"
      "P4" +
      std::string(11, ' ') + "-0.001      -0.001      -0.001\r\n\x12\r\n");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  const PointTable& t = k.points;
  ASSERT_EQ(t.point_count, 3) << transcript();
  expect_received(t, 1,
                  {{"P1", 12345.678, -2345.678, 12.346},
                   {"P2", 12345.678, -2345.678, 12.346},
                   {"P4", -0.001, -0.001, -0.001}});
  EXPECT_TRUE(
      shown(" 3行目: X 123456789012.5 が次の欄まで続いているので読めません（この点は読みませんでした）"))
      << transcript();
}

// A D device that ends without an end line: falling silent after a whole line ends the
// receive with the points it sent; breaking off inside a line (silent, or hung up) is a
// failed receive, told so, with the whole lines before it stored and counted.
TEST_F(SerialTransfer, DReceiveCutOffInsideALineIsAFailure) {
  const std::string whole =
      "S1      10.0        20.0        30.0\r\n"
      "S2      11.0        21.0        31.0\r\n";
  const struct {
    const char* what;
    std::string bytes;
    bool hang_up, failed;
  } cases[] = {
      {"silent after whole lines", whole, false, false},
      {"silent inside a line", whole + "S3      1", false, true},
      {"hung up inside a line", whole + "S3      12.0", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // (OLD7 stands ahead of the start number: the store asks, and Y goes on.)
    Kalvori& k = begin({"answer 2", "answer 2", "answer 5", "answer Y", "answer", "answer"});
    set_point(1, "OLD", 9, 9, 9);
    set_point(7, "OLD7", 7, 7, 7);
    device_sends(c.bytes, c.hang_up);
    const Jump left = run_program_8();
    const PointTable& t = k.points;
    // The name in columns 1-8, held without its trailing blanks also where the receive
    // failed (a point typed as "S1" is found); the values in columns 9-19, 21-31 and 33-43.
    expect_received(t, 5, {{"S1", 10, 20, 30}, {"S2", 11, 21, 31}});
    EXPECT_EQ(k.pf.rt.com_failed, 0);
    EXPECT_FALSE(k.pf.files.is_open(1));
    if (c.failed) {
      EXPECT_EQ(left.to, Entry::RepeatLastProgram);
      EXPECT_TRUE(shown(kFailed)) << transcript();
      // The count takes in what is stored, up to OLD7 at 7.
      EXPECT_EQ(t.point_count, 7);
      // The cut line stored nothing.
      EXPECT_EQ(t.point_names.at(7), "OLD7");
      EXPECT_EQ(t.point_x.at(7), 7);
    } else {
      EXPECT_EQ(left.to, Entry::FinishComputation);
      EXPECT_FALSE(shown(kFailed)) << transcript();
      EXPECT_EQ(t.point_count, 6);
    }
  }
}

TEST_F(SerialTransfer, OwnSimaSendReceivedGivesThePointsBack) {
  begin({"answer 3", "answer 1", "answer 1-", "answer 2", "answer", "answer", "answer"});
  set_point(1, "T-1", 1234.5678, -98765.4321, 12.3456);
  set_point(2, "境界12", 0.0001, 0, -7.5);
  sim.run({Sim::expect("A99,\r\n")});
  run_program_8();
  const std::string sent = sim.received();
  ASSERT_EQ(sim.fault(), "");

  Kalvori& k = begin({"answer 3", "answer 2", "answer 5", "answer", "answer"});
  points_up_to(1, 4);  // 5 is the next free number
  device_sends(sent);
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  const PointTable& t = k.points;
  EXPECT_EQ(t.point_count, 6);
  EXPECT_EQ(t.point_names.at(5), "T-1");
  EXPECT_DOUBLE_EQ(t.point_x.at(5), 1234.5678);
  EXPECT_DOUBLE_EQ(t.point_y.at(5), -98765.4321);
  EXPECT_DOUBLE_EQ(t.point_z.at(5), 12.3456);
  EXPECT_EQ(t.point_names.at(6), "境界12");
  EXPECT_DOUBLE_EQ(t.point_x.at(6), 0.0001);
  EXPECT_DOUBLE_EQ(t.point_y.at(6), 0);
  EXPECT_DOUBLE_EQ(t.point_z.at(6), -7.5);
}

// A job named with a comma goes into the head record with "_" for the comma, said before
// anything is sent; the program's own receive of the stream takes its point and tells
// nothing (the comma would have made a fourth field "A01", a nameless point record).
TEST_F(SerialTransfer, AJobNameWithACommaIsSentWholeInTheHeadRecordAndReceivedBack) {
  Kalvori& sender = begin({"answer 3", "answer 1", "answer 1", "answer", "answer", "answer"});
  sender.settings.ZA = "現場,A01";
  set_point(1, "P1", 1, 2, 3);
  sim.run({Sim::expect("A99,\r\n")});
  run_program_8();
  ASSERT_EQ(sim.fault(), "");
  const std::string sent = sim.received();
  EXPECT_EQ(sent.substr(0, sent.find("A00,")), "G00,1,現場_A01,\r\n") << test::utf8(sent);
  EXPECT_TRUE(shown_before_sending(" 仕事名 現場,A01 は区切りや制御の文字を含むので 現場_A01 にしました"))
      << transcript();

  Kalvori& k = begin({"answer 3", "answer 2", "answer", "answer", "answer"});
  device_sends(sent + "\x1a");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  EXPECT_FALSE(shown("行目")) << transcript();
  const PointTable& t = k.points;
  ASSERT_EQ(t.point_count, 1);
  EXPECT_EQ(t.point_names.at(1), "P1");
  EXPECT_DOUBLE_EQ(t.point_x.at(1), 1);
  EXPECT_DOUBLE_EQ(t.point_y.at(1), 2);
  EXPECT_DOUBLE_EQ(t.point_z.at(1), 3);
}

// The end record stands as a record of its own: a point named A99 is a point, and the
// points after it are received too.
TEST_F(SerialTransfer, SimaReceiveTakesAPointNamedA99AsAPoint) {
  Kalvori& k = begin({"answer 3", "answer 2", "answer", "answer", "answer"});
  device_sends(
      "G00,1,JOB,\r\nA00,\r\n"
      "A01,    1 ,A99     ,     -50.0000 ,       5.0000 ,      1.5000 ,\r\n"
      "A01,    2 ,P2      ,       1.0000 ,       2.0000 ,      3.0000 ,\r\n"
      "A99,\r\n\x1a");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  const PointTable& t = k.points;
  ASSERT_EQ(t.point_count, 2);
  EXPECT_EQ(t.point_names.at(1), "A99");
  EXPECT_EQ(t.point_x.at(1), -50);
  EXPECT_EQ(t.point_y.at(1), 5);
  EXPECT_EQ(t.point_z.at(1), 1.5);
  EXPECT_EQ(t.point_names.at(2), "P2");
  EXPECT_EQ(t.point_z.at(2), 3);
  EXPECT_FALSE(shown("読めない所")) << transcript();
}

// What the SIMA send sends, the SIMA receive gives back: every name a surveyor types as
// it was (a name the receive would split is sent under the name the screen shows, a name
// longer than the 8 bytes of the record is cut and logged, a name led by zeros keeps
// them), and the values to the record's 4 decimals, from zero to the widest that fit.
TEST_F(SerialTransfer, OwnSimaSendReceivedGivesEveryTypedPointBack) {
  const std::vector<Typed> typed = {
      {"P:1", 100.25, 200.5, 1.5, "P:1"},
      {"P,1", 101.25, 10, 0, "P_1"},
      {"A B", -3.5, 4.75, -0.25, "A_B"},
      {"A99", -50, 5, 1.5, "A99"},
      {"NULL", 0, 0, 0, "NULL"},
      {"境界杭境界杭境界杭境界", 99999999.9999, -9999999.9999, -999999.9999, "境界杭_1"},
      {"0-1", 1, 2, 3, "0-1"},
      {"01-2", 4, 5, 6, "01-2"},
      {"007", 10, 11, 12, "007"},
      {"A01", 0.0001, -0.0001, 0.0001, "A01"},
      {"001", 1, 1, 1, "001"},
      {"0", 2, 2, 2, "0"},
      {"0.5", 3, 3, 3, "0.5"},
      {"12", 4, 4, 4, " 12"},
      {"012A", 5, 5, 5, "012A"},
      {"境界杭境界杭境界", 6, 6, 6, "境界杭_2"},
      {"ABCDEFGHIJKLM", 7, 7, 7, "ABCDEFGH"},
  };
  expect_own_send_received_back("3", typed, 6, "A99,\r\n", true, [this] {
    // Every name sent as another is told so before anything is sent: a blank the receive
    // drops, and two names whose first 8 bytes are one get names of their own.
    for (const char* told : {" P,1 → P_1", " A B → A_B", " 境界杭境界杭境界杭境界 → 境界杭_1",
                             " 境界杭境界杭境界 → 境界杭_2", " ABCDEFGHIJKLM → ABCDEFGH"})
      EXPECT_TRUE(shown_before_sending(told)) << told << transcript();
    EXPECT_FALSE(shown(" P:1 →"));
  });
}

// What the D send sends, the D receive gives back: names of up to 8 bytes as they were
// (a colon, a comma, a blank and record codes included; a longer name is cut and logged,
// a name led by zeros keeps them), and the values rounded to the millimetre, from zero
// to the widest that fit. The receive reads the columns of a data collector's line, one
// to the left of the send's, each number whole: the third decimal, in the column between
// two fields, is read with its number.
TEST_F(SerialTransfer, OwnDSendReceivedGivesEveryTypedPointBack) {
  const std::vector<Typed> typed = {
      {"P:1", 100.253, 200.507, 1.509, "P:1"},
      {"P,1", 101.25, 10, 0, "P,1"},
      {"A B", -3.5, 4.75, -0.25, "A B"},
      {"A99", -50.001, 5.999, 1.501, "A99"},
      {"NULL", 0, 0, 0, "NULL"},
      {"境界杭境界杭境界杭境界", 9999999.999, -999999.999, -999999.999, "境界杭_1"},
      {"P1", 12345.678, -2345.678, 12.346, "P1"},
      {"0-1", 1, 2, 3, "0-1"},
      {"01-2", 4, 5, 6, "01-2"},
      {"007", 10, 11, 12, "007"},
      {"A01", 0.01, -0.01, 0.01, "A01"},
      {"001", 1, 1, 1, "001"},
      {"0", 2, 2, 2, "0"},
      {"0.5", 3, 3, 3, "0.5"},
      {"12", 4, 4, 4, " 12"},
      {"012A", 5, 5, 5, "012A"},
      {"境界杭境界杭境界", 6, 6, 6, "境界杭_2"},
      {"ABCDEFGHIJKLM", 7, 7, 7, "ABCDEFGH"},
      {"\"Q", 8, 8, 8, "_Q"},
  };
  expect_own_send_received_back("2", typed, 5, "\x1a\r\n", false, [this] {
    // Every name sent as another is told so before anything is sent (a double quote that
    // would open a quoted line too); a comma is no cut. Two names whose first 8 bytes are
    // one get names of their own.
    for (const char* told : {" 境界杭境界杭境界杭境界 → 境界杭_1", " 境界杭境界杭境界 → 境界杭_2",
                             " ABCDEFGHIJKLM → ABCDEFGH", " \"Q → _Q"})
      EXPECT_TRUE(shown_before_sending(told)) << told << transcript();
    EXPECT_FALSE(shown(" P,1 →"));
  });
}

// A point whose coordinate is too long for its field is not sent: the send says so in
// its own words before the port is opened (no speed question), and nothing goes down the
// line.
TEST_F(SerialTransfer, ASendOfAValueTooLongForItsFieldSaysNothingWasSent) {
  const std::vector<std::string> scripts[] = {
      {"answer 2", "answer 1", "answer 1-", "answer 2", "answer", "answer"},  // D
      {"answer 3", "answer 1", "answer 1-", "answer 2", "answer", "answer"},  // SIMA
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script[0]);
    begin(script);
    set_point(1, "K1", 1, 2, 3);
    // 8 whole digits: the D field holds 7, the SIMA field 8 (with its sign 7).
    set_point(2, "FAR", -12345678, 2, 3);
    EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
    EXPECT_EQ(sim.received(), "");
    EXPECT_TRUE(shown("送れない点があります")) << transcript();
    EXPECT_TRUE(shown(" FAR X=-12345678"));
    EXPECT_TRUE(shown("何も送信しませんでした"));
    EXPECT_FALSE(shown("保存しませんでした"));
    EXPECT_FALSE(shown("OK=[Y,N]"));
  }
}

// ---- failed lines in every receive ----

// A receive whose line fails (the device hangs up, or falls silent for longer than the
// time-out) reports the failure and keeps what came whole before it.
struct FailedLine : SerialTransfer, ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(FailedLine, KeepsWhatCameBefore) {
  const auto [protocol, hang_up] = GetParam();
  test::TempDir folder;
  const std::string bas = folder.str() + "PART.BAS";
  struct Case {
    std::vector<std::string> script;
    std::string bytes;  // the device's data before the line fails
  };
  const Case cases[] = {
      // A SIMA record cut off inside: only the whole lines before it are points.
      {{"answer 3", "answer 2", "answer 3", "answer", "answer"}, "A00,\r\nA01,1,P1,1,2,3,\r\nA01,2,P2,4,"},
      {{"answer 6", "answer 3", "answer 3", "answer", "answer"}, "\x02\r\nE30SO,P1,1,2,3,90,\r\nE30SO,P2,4"},
      {{"answer 6", "answer 1", "answer", "answer"}, "\x02\r\n*ST1\r\n' 1.000"},
      {{"answer 10", "answer 1", "dialog " + bas, "answer", "answer"}, "10 A\r\n20 B\r\n30 C"},
  };
  const Case& c = cases[protocol];
  Kalvori& k = begin(c.script);
  set_point(1, "OLD", 9, 9, 9);
  points_up_to(2, 2);  // 3 is the next free number
  device_sends(c.bytes, hang_up);
  Jump left = run_program_8();
  EXPECT_EQ(left.to, Entry::RepeatLastProgram);
  EXPECT_TRUE(shown(kFailed));
  EXPECT_FALSE(k.pf.files.is_open(1));
  EXPECT_FALSE(k.pf.files.is_open(2));
  EXPECT_EQ(k.pf.rt.com_failed, 0);
  if (protocol <= 1) {
    // The points stored stay, and the count takes them in: P1 stands at 3.
    EXPECT_EQ(k.points.point_count, 3);
    EXPECT_EQ(k.points.point_names.at(3), "P1");
    EXPECT_DOUBLE_EQ(k.points.point_x.at(3), 1);
    EXPECT_DOUBLE_EQ(k.points.point_z.at(3), 3);
    EXPECT_EQ(k.points.point_x.at(4), 0);
  } else if (protocol == 2) {
    ASSERT_EQ(k.work.field_book_count, 1);
    EXPECT_EQ(k.fieldbook.field_book_records.at(1), "*ST1");
  } else {
    EXPECT_EQ(test::read_file(bas), "10 A\r\n20 B\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(SimaSdFieldBookProgramFile, FailedLine,
                         ::testing::Combine(::testing::Range(0, 4), ::testing::Bool()));

// ---- SD ----

TEST_F(SerialTransfer, SdDataSendFramesTheFieldBookMemory) {
  Kalvori& k = begin({"answer 6", "answer 2", "answer", "answer"});
  set_field_book_record(k.fieldbook, 0, "*ST1              BS1                1.450 ");
  set_field_book_record(k.fieldbook, 1, "' 100.000  90.0000  45.3000  1.500 A1");
  set_field_book_record(k.fieldbook, 2, "T 50.000");
  set_field_book_count(k.work, 2);
  const std::string sent =
      "\x02\r\n*ST1              BS1                1.450 \r\n' 100.000  90.0000  45.3000  1.500 A1\r\n"
      "T 50.000\r\n\x03\r\n";
  sim.run({Sim::expect(sent)});
  run_program_8();
  EXPECT_EQ(sim.fault(), "");
  EXPECT_EQ(sim.received(), sent);
  EXPECT_FALSE(k.pf.files.is_open(1));
  // The coordinate-management menu follows.
  EXPECT_TRUE(shown(" 1:座標入力"));
}

TEST_F(SerialTransfer, SdDataReceiveStoresWholeLinesInTheFieldBook) {
  // The port runs at the speed chosen.
  Kalvori& k = begin({"answer 6", "answer 1", "answer 2400", "answer"});
  device_sends("\x02\r\n*ST9  A\r\n' 12.345  note\r\n\x03\r\n");
  Jump left = run_program_8();
  EXPECT_EQ(k.pf.serial.speed(0), 2400);
  EXPECT_EQ(left.to, Entry::Program);
  EXPECT_EQ(left.arg, 8);
  // Into an empty memory the first line (the STX line) is the station line.
  EXPECT_EQ(k.fieldbook.field_book_records.at(0), "\x02");
  ASSERT_EQ(k.work.field_book_count, 2);
  EXPECT_EQ(k.fieldbook.field_book_records.at(1), "*ST9  A");
  EXPECT_EQ(k.fieldbook.field_book_records.at(2), "' 12.345  note");
}

const std::string kSdCoordinates =
    "\x02\r\n"
    "E30SO, 1, .5,-12.25, 0,90,\r\n"
    "E30SO,P2, 12345.678, 2, 3,01TREE,\r\n"
    "\x03\r\n";

TEST_F(SerialTransfer, SdCoordinateSendWritesE30LinesInFreeFormat) {
  Kalvori& k = begin({"answer 6", "answer 4", "answer 1-", "answer 2", "answer", "answer", "answer"});
  set_point(1, " 1", 0.5, -12.25, 0);
  TableWrites::codes(k.points.point_codes).at(1) = "90";
  set_point(2, "P2", 12345.678, 2, 3);
  TableWrites::codes(k.points.point_codes).at(2) = "01TREE";
  sim.run({Sim::expect(kSdCoordinates)});
  EXPECT_EQ(run_program_8().to, Entry::RepeatLastProgram);
  EXPECT_EQ(sim.fault(), "");
  EXPECT_EQ(sim.received(), kSdCoordinates);
  EXPECT_TRUE(count("[sound notify.wav]") == 1) << transcript();
  EXPECT_FALSE(k.pf.files.is_open(1));
}

TEST_F(SerialTransfer, SdCoordinateReceiveReadsE30LinesUpToDc2) {
  Kalvori& k = begin({"answer 6", "answer 3", "answer 3", "answer", "answer"});
  points_up_to(1, 2);  // 3 is the next free number
  device_sends(kSdCoordinates.substr(0, kSdCoordinates.size() - 3) +
               "E30,,1.5E1,-2D-1,7,\r\nXX other\r\nE30SO,Q,1,2\r\n\x12 and more\r\nE30SO,LATE,1,1,1,,\r\n");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  const PointTable& t = k.points;
  EXPECT_EQ(t.point_count, 6);
  // The default name is normalised with the others; the code comes back without the
  // comma the send put after it.
  EXPECT_EQ(t.point_names.at(3), " 1");
  EXPECT_DOUBLE_EQ(t.point_x.at(3), 0.5);
  EXPECT_DOUBLE_EQ(t.point_y.at(3), -12.25);
  EXPECT_EQ(t.point_codes.at(3), "90");
  EXPECT_EQ(t.point_names.at(4), "P2");
  EXPECT_DOUBLE_EQ(t.point_x.at(4), 12345.678);
  EXPECT_EQ(t.point_codes.at(4), "01TREE");
  // An empty name; numbers with exponents.
  EXPECT_EQ(t.point_names.at(5), "");
  EXPECT_DOUBLE_EQ(t.point_x.at(5), 15);
  EXPECT_DOUBLE_EQ(t.point_y.at(5), -0.2);
  EXPECT_DOUBLE_EQ(t.point_z.at(5), 7);
  // Fields missing at the end read as nothing.
  EXPECT_EQ(t.point_names.at(6), "Q");
  EXPECT_DOUBLE_EQ(t.point_y.at(6), 2);
  EXPECT_DOUBLE_EQ(t.point_z.at(6), 0);
  EXPECT_NE(t.point_names.at(7), "LATE");
}

// Each field of a received record is read whole by its place, whatever the length of
// the others: an E30 record of a 97-byte name keeps X, Y and Z (it was stored at X 1,
// Y 0, Z 0) and a code holding a comma. A blank that came down the SIMA line inside a
// name is no part of it, as in its numbers: "P 1" is the P1 the receive shows.
TEST_F(SerialTransfer, ReceivedRecordsReadEachFieldWhole) {
  const std::string long_name(97, 'M');
  Kalvori& k = begin({"answer 6", "answer 3", "answer", "answer", "answer"});
  device_sends("\x02\r\nE30SO," + long_name + ",11,12,13,C,D,\r\n\x03\r\n");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  ASSERT_EQ(k.points.point_count, 1);
  EXPECT_EQ(k.points.point_names.at(1), long_name);
  EXPECT_DOUBLE_EQ(k.points.point_x.at(1), 11);
  EXPECT_DOUBLE_EQ(k.points.point_y.at(1), 12);
  EXPECT_DOUBLE_EQ(k.points.point_z.at(1), 13);
  EXPECT_EQ(k.points.point_codes.at(1), "C,D");

  Kalvori& s = begin({"answer 3", "answer 2", "answer", "answer", "answer"});
  device_sends("G00,1,job,\r\nA00,\r\nA01,1,P 1,100.5,200.25,3,\r\nA99,\r\n\x1a");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  ASSERT_EQ(s.points.point_count, 1);
  EXPECT_EQ(s.points.point_names.at(1), "P1");
  EXPECT_DOUBLE_EQ(s.points.point_x.at(1), 100.5);
}

TEST_F(SerialTransfer, SdCoordinateLineWithoutANameCommaIsReportedAndLeftOut) {
  Kalvori& k = begin({"answer 6", "answer 3", "answer", "answer", "answer", "answer", "answer"});
  device_sends("E30SO,P1,1,2,3,,\r\nE30SO,NOCOMMA\r\nE30SO,P2,4,5,6,,\r\n\x03\r\n");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  EXPECT_EQ(k.points.point_count, 2);
  EXPECT_EQ(k.points.point_names.at(1), "P1");
  EXPECT_EQ(k.points.point_names.at(2), "P2");
  EXPECT_DOUBLE_EQ(k.points.point_z.at(2), 6);
  EXPECT_TRUE(shown(" 受信したデータに読めない所があります")) << transcript();
  EXPECT_TRUE(shown(" 2行目: ")) << transcript();
}

// A received figure beyond what a coordinate holds (beyond the largest double, 400 digits)
// or beyond what the job's point file holds (1E20, nine whole digits) is no figure of its
// point: the point is named with its line and the figure, and left out; the
// points before and after it are taken whole, nothing stored as 0, and the program goes on
// to its main menu. The digitizer's next point takes the name of the one left out.
TEST_F(SerialTransfer, ReceivesLeaveOutAPointWithAFigureTheJobCannotHoldAndNameIt) {
  const std::string nines(400, '9');
  // A figure beyond a double is named as received; one a double holds, with its axis and
  // all its digits, as the file readers name it.
  struct Figure {
    std::string sent, named;
  };
  const Figure figures[] = {{"1.8e308", "1.8e308"},
                            {"1E20", "X=1" + std::string(20, '0')},
                            {nines, nines},
                            {"100000000", "X=100000000"}};
  // A D line: the name's 8 columns, then X, Y and Z in columns of 11 with a blank
  // between; a figure too long for the X column (which the receive refuses by its
  // columns) stands as Z, the last, read whole.
  auto d_line = [](const std::string& name, const std::string& x, const std::string& y,
                   const std::string& z) {
    auto column = [](const std::string& v) {
      return std::string(v.size() < 11 ? 11 - v.size() : 0, ' ') + v;
    };
    return name + std::string(8 - name.size(), ' ') + column(x) + " " + column(y) + " " + column(z) + "\r\n";
  };
  struct Road {
    const char* what;
    std::vector<std::string> script;
    std::function<std::string(const std::string&)> bytes;  // P1, P2 with the figure as X, P3
    const char* line;                                      // the line of P2
    const char* names[2];                                  // the names P1 and P3 are stored under
    bool heights;                                          // the road takes Z
  };
  const Road roads[] = {
      {"SIMA",
       {"answer 3", "answer 2", "answer", "answer", "answer", "answer"},
       [](const std::string& x) {
         return "A00,\r\nA01,1,P1,1,2,3,\r\nA01,2,P2," + x + ",5,6,\r\nA01,3,P3,7,8,9,\r\nA99,\x1a";
       },
       " 3行目: ",
       {"P1", "P3"},
       true},
      {"SD",
       {"answer 6", "answer 3", "answer", "answer", "answer", "answer"},
       [](const std::string& x) {
         return "E30SO,P1,1,2,3,,\r\nE30SO,P2," + x + ",5,6,,\r\nE30SO,P3,7,8,9,,\r\n\x03\r\n";
       },
       " 2行目: ",
       {"P1", "P3"},
       true},
      {"D",
       {"answer 2", "answer 2", "answer", "answer", "answer", "answer"},
       [&](const std::string& x) {
         const bool fits = x.size() <= 11;
         return d_line("P1", "1", "2", "3") + d_line("P2", fits ? x : "4", "5", fits ? "6" : x) +
                d_line("P3", "7", "8", "9") + "\x12\r\n";
       },
       " 2行目: ",
       {"P1", "P3"},
       true},
      {"digitizer",
       {"answer 7", "answer", "answer", "answer", "answer q"},
       [](const std::string& x) { return "X=1\r\nY=2\r\nX=" + x + "\r\nY=5\r\nX=7\r\nY=8\r\nF0\r\n"; },
       " 3行目: ",
       {"T.1", "T.2"},
       false},
  };
  for (const Road& road : roads) {
    for (const Figure& figure : figures) {
      SCOPED_TRACE(std::string(road.what) + " " + figure.sent.substr(0, 12));
      Kalvori& k = begin(road.script);
      k.work.name_prefix = "T.";
      k.work.name_number = 0;
      device_sends(road.bytes(figure.sent));
      EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
      const PointTable& t = k.points;
      EXPECT_EQ(t.point_count, 2) << transcript();
      EXPECT_EQ(t.point_names.at(1), road.names[0]);
      EXPECT_EQ(t.point_names.at(2), road.names[1]);
      EXPECT_EQ(t.point_x.at(1), 1);
      EXPECT_EQ(t.point_y.at(1), 2);
      EXPECT_EQ(t.point_z.at(1), road.heights ? 3 : 0);
      EXPECT_EQ(t.point_x.at(2), 7);
      EXPECT_EQ(t.point_y.at(2), 8);
      EXPECT_EQ(t.point_z.at(2), road.heights ? 9 : 0);
      EXPECT_TRUE(
          shown(road.line + std::string("大きすぎて扱えない数値のある点を読みませんでした: ") + figure.named))
          << transcript();
      EXPECT_FALSE(shown("0にしました")) << transcript();
      // The main menu draws the job with the received points.
      try {
        main_menu(k);
      } catch (const EndProgram&) {
      } catch (const ProgramError& e) {
        ADD_FAILURE() << "error " << e.number << " at " << e.line;
      }
    }
  }
}

// A coordinate with a unit or a remark after it ("12.5 m", "100.5m", "5.000 13AB") is
// its leading number, as a typed answer is read, and each such field is named with its
// line, as the file readers of the same records name it; the report takes one answer
// and the answer after it is the next prompt's. The SIMA receive keeps the blanks inside
// a field as the others do, so its third value reads 5 too.
TEST_F(SerialTransfer, ReceivesTakeTheLeadingNumberOfAColumnAndNameIt) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
    std::string bytes;
    double z;
  };
  const Case cases[] = {
      {"SIMA",
       {"answer 3", "answer 2", "answer", "answer", "answer", "answer", "answer 99"},
       "A00,\r\nA01,1,P1,12.5 m,100.5m,5.000 13AB,\r\nA99,\x1a",
       5},
      {"SD",
       {"answer 6", "answer 3", "answer", "answer", "answer", "answer", "answer 99"},
       "E30SO,P1,12.5 m,100.5m,5.000 13AB,CODE,\r\n\x03\r\n",
       5},
      {"D",
       {"answer 2", "answer 2", "answer", "answer", "answer", "answer", "answer 99"},
       "P1           12.5 m      100.5m  5.000 13AB\r\n\x12\r\n",
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kalvori& k = begin(c.script);
    device_sends(c.bytes);
    EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
    const PointTable& t = k.points;
    EXPECT_EQ(t.point_count, 1);
    EXPECT_EQ(t.point_names.at(1), "P1");
    EXPECT_DOUBLE_EQ(t.point_x.at(1), 12.5);
    EXPECT_DOUBLE_EQ(t.point_y.at(1), 100.5);
    EXPECT_DOUBLE_EQ(t.point_z.at(1), c.z);
    for (const char* field : {"12.5 m", "100.5m"})
      EXPECT_TRUE(shown(std::string("数値でない欄があります: ") + field)) << transcript();
    // The answer after the receive's own is left for the next prompt.
    try {
      prompt_number(k);
      EXPECT_EQ(k.work.input_value, 99);
    } catch (const EndProgram&) {
      ADD_FAILURE() << "the receive took the next answer\n" << transcript();
    }
  }
}

TEST_F(SerialTransfer, ReceivesStopAtTheEndOfThePointTable) {
  // The test table has 20 numbers, 18 in use: from 19 on, two points fit; the rest is
  // refused with a message and the two stored are the job's.
  struct Case {
    const char* what;
    std::vector<std::string> script;
    std::string bytes;
  };
  const std::string d_line = "P1         1.000       2.000       3.000\r\n";
  const Case cases[] = {
      {"D",
       {"answer 2", "answer 2", "answer 19", "answer", "answer", "answer"},
       d_line + d_line + d_line + "\x12\r\n"},
      {"SD",
       {"answer 6", "answer 3", "answer 19", "answer", "answer", "answer"},
       "E30,P1,1,2,3,,\r\nE30,P1,1,2,3,,\r\nE30,P1,1,2,3,,\r\n\x03\r\n"},
      {"SIMA",
       {"answer 3", "answer 2", "answer 19", "answer", "answer", "answer"},
       "A00,\r\nA01,1,P1,1,2,3,\r\nA01,1,P1,1,2,3,\r\nA01,1,P1,1,2,3,\r\nA99,\x1a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kalvori& k = begin(c.script);
    points_up_to(1, 18);
    device_sends(c.bytes);
    EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
    EXPECT_EQ(k.points.point_count, 20);
    EXPECT_EQ(k.points.point_names.at(19), "P1");
    EXPECT_EQ(k.points.point_names.at(20), "P1");
    EXPECT_DOUBLE_EQ(k.points.point_z.at(20), 3);
    EXPECT_TRUE(shown("上限")) << transcript();
  }
}

TEST_F(SerialTransfer, OwnSdCoordinateSendReceivedGivesThePointsBack) {
  // The name with a comma is told before the send, with the name it is sent under.
  begin({"answer 6", "answer 4", "answer 1-", "answer 4", "answer", "answer", "answer", "answer"});
  set_point(1, " 1", 1234.567, -0.001, 98.76);
  TableWrites::codes(p->k.points.point_codes).at(1) = "90";
  set_point(2, "杭A", -45678.9012, 0.5, 0);
  TableWrites::codes(p->k.points.point_codes).at(2) = "12道路";
  set_point(3, "X", 1e-7, 99999999.123, -5);
  TableWrites::codes(p->k.points.point_codes).at(3) = "";
  set_point(4, "B,C", 1, 2, 3);
  sim.run({Sim::expect("\x03\r\n")});
  run_program_8();
  const std::string sent = sim.received();
  ASSERT_EQ(sim.fault(), "");
  EXPECT_TRUE(shown_before_sending(" B,C → B_C")) << transcript();
  // In a send's words: nothing is saved.
  EXPECT_TRUE(shown_before_sending("次の名前で送ります"));
  EXPECT_FALSE(shown("保存します"));

  Kalvori& k = begin({"answer 6", "answer 3", "answer", "answer", "answer"});
  device_sends(sent);
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  const PointTable& t = k.points;
  EXPECT_EQ(t.point_count, 4);
  const struct {
    std::string name, code;
    double x, y, z;
  } want[] = {{" 1", "90", 1234.567, -0.001, 98.76},
              {"杭A", "12道路", -45678.9012, 0.5, 0},
              {"X", "", 1e-7, 99999999.123, -5},
              {"B_C", "", 1, 2, 3}};
  for (int i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.point_names.at(i), want[i - 1].name);
    EXPECT_EQ(t.point_codes.at(i), want[i - 1].code);
    EXPECT_EQ(t.point_x.at(i), want[i - 1].x);
    EXPECT_EQ(t.point_y.at(i), want[i - 1].y);
    EXPECT_EQ(t.point_z.at(i), want[i - 1].z);
  }
}

// ---- program files ----

TEST_F(SerialTransfer, ProgramFileReceivedIntoTheChosenFileOnly) {
  test::TempDir folder;
  const std::string file = folder.str() + "PROG.BAS";
  Kalvori& k = begin({"answer 10", "answer 1", "dialog " + file, "answer", "answer"});
  k.work.file_extension = ".PRN";
  // LF bytes are dropped; a line of byte 26 and a blank is no end line; lines that look
  // like paths are program text and name no file.
  device_sends("10 PRINT \"A\"\r\n20 GO\nTO 10\r\n\x1a \r\n../../EVIL.BAS\r\n/tmp/x\r\n\x1a\r\n");
  EXPECT_EQ(run_program_8().to, Entry::RepeatLastProgram);
  EXPECT_EQ(test::read_file(file),
            "10 PRINT \"A\"\r\n20 GOTO 10\r\n\x1a \r\n../../EVIL.BAS\r\n/tmp/x\r\n\x1a\r\n");
  std::size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder.path()))
    files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
  EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path().parent_path() / "EVIL.BAS"));
  EXPECT_EQ(k.work.file_extension, ".PRN");
  EXPECT_FALSE(k.pf.files.is_open(1));
  EXPECT_FALSE(k.pf.files.is_open(2));
}

TEST_F(SerialTransfer, ProgramFileSentLineByLineWithTheEndLine) {
  test::TempDir folder;
  struct Case {
    std::string file, sent;
  };
  // A received file sends its own end line as an ordinary line, then the end line. A file
  // whose lines end in LF alone (saved by an editor on Linux) or CR alone is sent line by
  // line as well (it went out as one line with its LFs inside).
  const Case cases[] = {{"10 A\r\n20 B\r\n\x1a\r\n", "10 A\r\n20 B\r\n\x1a\r\n\x1a\r\n"},
                        {"", "\x1a\r\n"},
                        {"10 A\n20 B\n", "10 A\r\n20 B\r\n\x1a\r\n"},
                        {"10 A\r20 B\r", "10 A\r\n20 B\r\n\x1a\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    test::write_file(folder.path() / "SEND.BAS", c.file);
    Kalvori& k = begin({"answer 10", "answer 2", "dialog " + folder.str() + "SEND.BAS", "answer", "answer"});
    k.work.file_extension = ".Y";
    const std::size_t before = sim.received().size();
    sim.run({Sim::expect(c.sent)});
    EXPECT_EQ(run_program_8().to, Entry::RepeatLastProgram);
    EXPECT_EQ(sim.fault(), "");
    EXPECT_EQ(sim.received().substr(before), c.sent);
    EXPECT_EQ(k.work.file_extension, ".Y");
    EXPECT_FALSE(k.pf.files.is_open(1));
  }
}

// ---- digitizer ----

TEST_F(SerialTransfer, DigitizerStoresEachXLineAndTheLineAfterIt) {
  Kalvori& k = begin({"answer 7", "answer", "answer", "answer 3", "answer q"});
  k.work.name_prefix = "D";
  k.work.name_number = 0;
  set_point(1, "OLD", 9, 9, 9);
  points_up_to(2, 2);  // 3 is the next free number
  // A line of the device that is no X line is shown and skipped; a comma ends an item.
  device_sends("X=  1234.567\r\nY= -987.654\r\nhello\r\nx=5\r\nX=10,5\r\nY=20\r\n F0 \r\n");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  EXPECT_EQ(sim.fault(), "");
  const PointTable& t = k.points;
  EXPECT_EQ(t.point_count, 4);
  EXPECT_EQ(t.point_names.at(3), "D1");
  EXPECT_EQ(t.point_x.at(3), 1234.567);
  EXPECT_EQ(t.point_y.at(3), -987.654);
  EXPECT_EQ(t.point_z.at(3), 0);
  EXPECT_EQ(t.point_names.at(4), "D2");
  EXPECT_EQ(t.point_x.at(4), 10);
  EXPECT_EQ(t.point_y.at(4), 20);
  EXPECT_TRUE(shown("    3  D1        X=   1234.567  Y=   -987.654"));
  EXPECT_TRUE(shown("hello"));
  // After F0 the name proposed is the one after the last point.
  EXPECT_TRUE(shown("読取り自動点名[Q]=D3"));
  EXPECT_FALSE(k.pf.files.is_open(1));
}

// A coordinate is read whole from column 3 whatever the line's length (one of 13 columns
// and more, one short), by the one number rule; a reply whose value is no number is shown
// and no point stored for it, and the next reply takes the name.
TEST_F(SerialTransfer, DigitizerReadsEachValueWholeAndTellsAReplyItCannotRead) {
  Kalvori& k = begin({"answer 7", "answer", "answer", "answer 3", "answer q"});
  k.work.name_prefix = "D";
  k.work.name_number = 0;
  points_up_to(1, 2);
  device_sends("X=         1234.5678\r\nY=-987.654\r\nX=1.5a\r\nY=2\r\nX=3\r\nY=  4\r\nF0\r\n");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  EXPECT_EQ(sim.fault(), "");
  const PointTable& t = k.points;
  EXPECT_EQ(t.point_count, 4);
  EXPECT_EQ(t.point_names.at(3), "D1");
  EXPECT_EQ(t.point_x.at(3), 1234.5678);
  EXPECT_EQ(t.point_y.at(3), -987.654);
  EXPECT_EQ(t.point_names.at(4), "D2");
  EXPECT_EQ(t.point_x.at(4), 3);
  EXPECT_EQ(t.point_y.at(4), 4);
  EXPECT_TRUE(shown(" 読めない応答なので、この点は読みませんでした: X=1.5a")) << transcript();
}

// ---- breaking into a wait ----

TEST_F(SerialTransfer, AbortKeyBreaksIntoAWaitOnTheLine) {
  // The digitizer has no time-out and the D receive waits 3 s here: the abort key ends
  // either wait at once.
  const std::vector<std::string> scripts[] = {
      {"answer 7", "answer", "answer", "answer", "key F2"},
      {"answer 2", "answer 2", "answer", "answer", "answer", "key F2"},
  };
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.front());
    Kalvori& k = begin(script);
    EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
    // The wait had begun.
    EXPECT_TRUE(shown("読取り可能（EXIT=F0)") || shown("ｼﾞｭﾝﾋﾞ OK"));
    EXPECT_TRUE(shown("強制中止しました"));
    EXPECT_FALSE(shown(kFailed));
    EXPECT_EQ(k.points.point_count, 0);
  }
}

TEST_F(SerialTransfer, CloseRequestDuringAWaitAsksAndTheReceiveGoesOnWhenRefused) {
  Kalvori& k = begin({"answer 2", "answer 2", "answer", "answer", "answer", "close main", "msgbox cancel"});
  device_sends("P1         1.000       2.000       3.000\r\n\x1a\r\n");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  EXPECT_TRUE(count("[msgbox") == 1) << transcript();
  EXPECT_EQ(k.points.point_count, 1);

  begin({"answer 7", "answer", "answer", "answer", "close main", "msgbox ok"});
  EXPECT_EQ(run_program_8().to, Entry::MainMenu);
  EXPECT_TRUE(count("[msgbox") == 1) << transcript();
}

// ---- the D layout's mended cuts and numbers ----

TEST_F(SerialTransfer, DLayoutCutsNamesOnACharacterBoundaryAndReadsExponents) {
  begin({"answer 2", "answer 1", "answer 1", "answer", "answer", "answer", "answer"});
  set_point(1, "A測点基準", 1, 2, 3);
  const std::string sent = "A測点基        1.000       2.000       3.000 \r\n\x1a\r\n";
  sim.run({Sim::expect(sent)});
  run_program_8();
  EXPECT_EQ(sim.received(), sent);

  begin({"answer 2", "answer 2", "answer", "answer", "answer"});
  device_sends("P9            1.5E2       2.5D1       -1E-1\r\n\x12\r\n");
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  EXPECT_EQ(p->k.points.point_names.at(1), "P9");
  EXPECT_DOUBLE_EQ(p->k.points.point_x.at(1), 150);
  EXPECT_DOUBLE_EQ(p->k.points.point_y.at(1), 25);
  EXPECT_DOUBLE_EQ(p->k.points.point_z.at(1), -0.1);
}

// 300 points sent at once, three times what the 4,096-byte receive buffer holds: the
// program reads the port as fast as the data comes and stores every point.
TEST_F(SerialTransfer, AFloodOfDLinesIsStoredWhole) {
  Kalvori& k = begin({"answer 2", "answer 2", "answer", "answer", "answer"});
  k.points.point_capacity = 400;
  delete_all_points(k);
  k.points.point_selection.redim(400);
  k.points.calc_points.redim(800);
  std::string bytes;
  for (int i = 1; i <= 300; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "P%-7d%11.3f %11.3f %11.3f\r\n", i, i * 1.5, i * -0.25, i % 7 * 1.0);
    bytes += line;
  }
  bytes += "\x12\r\n";
  ASSERT_GT(bytes.size(), 3u * 4096);
  device_sends(bytes);
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation) << transcript();
  ASSERT_EQ(k.points.point_count, 300) << transcript();
  for (long i = 1; i <= 300; ++i) {
    ASSERT_EQ(k.points.point_names.at(i), "P" + std::to_string(i)) << i;
    ASSERT_DOUBLE_EQ(k.points.point_x.at(i), i * 1.5) << i;
    ASSERT_DOUBLE_EQ(k.points.point_y.at(i), i * -0.25) << i;
    ASSERT_DOUBLE_EQ(k.points.point_z.at(i), i % 7) << i;
  }
}

}  // namespace
}  // namespace kal
