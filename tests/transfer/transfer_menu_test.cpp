// The transfer program (main-menu program 8): its menu, where each answer leads, and the
// field book sent and received through it against the instrument simulator.
#include <gtest/gtest.h>

#include "point_table_raw.h"
#include "transfer/transfer_fixture.h"

namespace kal {
namespace {

using Sim = test::InstrumentSimulator;
using test::TransferProgram;

const std::string kLine1 = test::utf8(" 1:名処理  2:座標通信  3:SIMA通信  4:野帳ﾌｧｲﾙ  5:野帳通信");
const std::string kLine2 = test::utf8(" 6:SD通信  7:デジ読取  8:BMP読取   9:DXF読込  10:BAS通信");
const std::string kNotYet = test::utf8("この項目はまだ使えません");

TEST_F(TransferProgram, MenuAnswersLeadWhereTheyShould) {
  struct Case {
    std::vector<std::string> script;
    Entry left;
    int arg;
    std::size_t menus;    // how many times the menu was shown
    std::size_t not_yet;  // how many times the item was refused
  };
  const Case cases[] = {
      {{"answer"}, Entry::FinishComputation, 0, 1, 0},
      {{"answer 0.4"}, Entry::FinishComputation, 0, 1, 0},
      {{"answer 11"}, Entry::FinishComputation, 0, 1, 0},
      // 9.5 is item 10, the program-file menu; 3 is outside it.
      {{"answer 9.5", "answer 3"}, Entry::RepeatLastProgram, 0, 1, 0},
      {{"answer 3", "answer 0"}, Entry::RepeatLastProgram, 0, 1, 0},
      {{"answer 6", "answer 6"}, Entry::RepeatLastProgram, 0, 1, 0},
      // The digitizer refused before its port is opened.
      {{"answer 7", "answer n"}, Entry::FinishComputation, 0, 1, 0},
      // The D menu left with an answer outside it: the transfer program again.
      {{"answer 2", "answer 3"}, Entry::RepeatLastProgram, 0, 1, 0},
      // A D send with no point chosen: no speed question, the transfer program again.
      {{"answer 2", "answer 1", "answer"}, Entry::RepeatLastProgram, 0, 1, 0},
      // A negative item is no item: asked again with its reason, the menu put again.
      {{"answer -1", "answer"}, Entry::FinishComputation, 0, 2, 0},
      // The field-book file menu left with 0: the transfer menu again.
      {{"answer 4", "answer 0"}, Entry::MainMenu, 0, 2, 0},
      // The field-book exchange: an answer outside its menu re-runs the program.
      {{"answer 5", "answer 3"}, Entry::RepeatLastProgram, 0, 1, 0},
      // The port settings refused: back to the transfer program.
      {{"answer 5", "answer 1", "answer", "answer n"}, Entry::Program, 8, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.front() + (c.script.size() > 1 ? " " + c.script[1] : ""));
    begin(c.script);
    Jump left = run_program_8();
    EXPECT_EQ(left.to, c.left) << transcript();
    EXPECT_EQ(left.arg, c.arg);
    EXPECT_EQ(count(kLine1), c.menus);
    EXPECT_EQ(count(kLine2), c.menus);
    EXPECT_EQ(count(kNotYet), c.not_yet);
  }
}

TEST_F(TransferProgram, NameProcessingNormalisesEveryNameAndSelectsAllPoints) {
  // 0.5 rounds to item 1.
  Kalvori& k = begin({"answer 0.5"});
  set_point(1, "  007 ", 1, 1);
  set_point(2, "0A1", 2, 2);
  set_point(3, "000", 3, 3);
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  // Names take the form every read gives them: blanks around them go, leading zeros are
  // the name's own ("007" is another point than 7, "0A1" than "A1").
  EXPECT_EQ(k.points.point_names.at(1), "007");
  EXPECT_EQ(k.points.point_names.at(2), "0A1");
  EXPECT_EQ(k.points.point_names.at(3), "000");
  EXPECT_EQ(k.work.selection_last, 2);
  EXPECT_EQ(k.work.menu_k, 0.5);
}

TEST_F(TransferProgram, FieldBookSentThroughTheMenu) {
  Kalvori& k = begin({"answer 5", "answer 2", "answer", "answer"});
  set_field_book_record(k.fieldbook, 0, "*ST1              BS1                1.450 ");
  set_field_book_count(k.work, 1);
  set_field_book_record(k.fieldbook, 1, "' 100.000  90.0000  45.3000  1.500 A1");
  const std::string sent =
      "*ST1              BS1                1.450 \r\n"
      "' 100.000  90.0000  45.3000  1.500 A1\r\n\x1a\r\n";
  sim.run({Sim::expect(sent)});
  run_program_8();
  EXPECT_EQ(sim.fault(), "");
  EXPECT_EQ(sim.received(), sent);
  EXPECT_FALSE(k.pf.files.is_open(1));
  // The speed question took the default.
  EXPECT_EQ(k.work.drawing_scale, 9600);
}

TEST_F(TransferProgram, FieldBookReceivedThroughTheMenuEndsInTheTransferProgram) {
  Kalvori& k = begin({"answer 5", "answer 1", "answer 4800", "answer"});
  // Sent once the program has opened its port (opening empties the buffer).
  sim.run({Sim::line_set(), Sim::send("*ST9\r\n' 12.345 A2\r\nN B3\r\n\x03\r\n")});
  Jump left = run_program_8();
  EXPECT_EQ(sim.fault(), "");
  EXPECT_EQ(left.to, Entry::Program);
  EXPECT_EQ(left.arg, 8);
  ASSERT_EQ(k.work.field_book_count, 2);
  EXPECT_EQ(k.fieldbook.field_book_records.at(0), "*ST9");
  EXPECT_EQ(k.fieldbook.field_book_records.at(1), "' 12.345 A2");
  EXPECT_EQ(k.fieldbook.field_book_records.at(2), "N B3");
  EXPECT_EQ(k.work.drawing_scale, 4800);
  EXPECT_FALSE(k.pf.files.is_open(1));
}

// A point as the D send writes it: name in 8 columns, X, Y, Z as "#######.###" each
// after one blank, a blank and the code.
const std::string kTimedOut = test::utf8("  15秒間データが来ないので、ここで受信を終えました");
const std::string kDLine = "P1         12345.678      -0.500      10.000 01\r\n";

TEST_F(TransferProgram, CoordinatesSentInTheDLayout) {
  Kalvori& k =
      begin({"answer 2", "answer 1", "answer 1-", "answer 2", "answer", "answer", "answer", "answer"});
  set_point(1, "P1", 12345.678, -0.5, 10);
  TableWrites::codes(k.points.point_codes).at(1) = "01";
  set_point(2, "LONGNAME9", 1, 2, 3);
  const std::string sent = kDLine + "LONGNAME       1.000       2.000       3.000 \r\n\x1a\r\n";
  sim.run({Sim::expect(sent)});
  EXPECT_EQ(run_program_8().to, Entry::RepeatLastProgram);
  EXPECT_EQ(sim.fault(), "");
  EXPECT_EQ(sim.received(), sent);
  EXPECT_FALSE(k.pf.files.is_open(1));
  // The cut name is kept in the results file with its place in the list.
  EXPECT_NE(results().find("    2 の LONGNAME9        は LONGNAME で送りました。"), std::string::npos)
      << results();
}

TEST_F(TransferProgram, PointsReceivedBeforeATimeOutStayInTheJob) {
  // A device that sends its points and no end line: the read after the last point times
  // out, which ends its data; the points already stored are the job's.
  Kalvori& k = begin({"answer 2", "answer 2", "answer 3", "answer", "answer"});
  set_point(1, "OLD1", 1, 1);
  set_point(2, "OLD2", 2, 2);
  sim.run({Sim::line_set(), Sim::send(kDLine)});
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  EXPECT_EQ(k.points.point_count, 3);
  EXPECT_EQ(k.points.point_names.at(3), "P1");
  EXPECT_DOUBLE_EQ(k.points.point_x.at(3), 12345.678);
  EXPECT_FALSE(k.pf.files.is_open(1));
  // The end on the time-out is told, not passed off as the end of the data.
  EXPECT_EQ(count(kTimedOut), 1u) << transcript();
}

TEST_F(TransferProgram, AReceiveThatPausesPastTheTimeOutSaysWhereItEnded) {
  // The device sends P1 and P2, pauses longer than the time-out (3 s in these tests), then
  // sends P3 and its end line. The receive ends on the time-out with P1 and P2 stored at 3
  // and 4 (P2 at X 20, Y 30, Z 1 from its columns 9-19, 21-31, 33-43) and says so: P3 came
  // after the end and is not in the job.
  Kalvori& k = begin({"answer 2", "answer 2", "answer 3", "answer", "answer"});
  set_point(1, "OLD1", 1, 1);
  set_point(2, "OLD2", 2, 2);
  const std::string p2 = "P2           20.000      30.000       1.000\r\n";
  const std::string p3 = "P3           40.000      50.000       2.000\r\n";
  sim.run({Sim::line_set(), Sim::send(kDLine + p2), Sim::delay(4500), Sim::send(p3 + "\x12\r\n")});
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  EXPECT_EQ(k.points.point_count, 4);
  EXPECT_EQ(k.points.point_names.at(4), "P2");
  EXPECT_DOUBLE_EQ(k.points.point_x.at(4), 20);
  EXPECT_DOUBLE_EQ(k.points.point_y.at(4), 30);
  EXPECT_DOUBLE_EQ(k.points.point_z.at(4), 1);
  for (double i = 1; i <= k.points.point_capacity; ++i) EXPECT_NE(k.points.point_names.at(i), "P3") << i;
  EXPECT_EQ(count(kTimedOut), 1u) << transcript();
  // The words come before the job's points are taken up (the chime of a read).
  EXPECT_LT(transcript().find(kTimedOut), transcript().find("chimes.wav")) << transcript();
}

TEST_F(TransferProgram, CoordinatesReceivedInTheDLayout) {
  // Start number 3; a line in the send layout (one column off) is read whole, its third
  // decimals kept; leading blanks move the columns; a comma is part of the name (a line this short has
  // no coordinate columns); the own end line ends it.
  // (OLD stands at 5, in the received points' way: the store asks, and Y replaces it.)
  Kalvori& k = begin({"answer 2", "answer 2", "answer 3", "answer Y", "answer", "answer"});
  set_point(5, "OLD", 9, 9, 9);
  sim.run({Sim::line_set(), Sim::send(kDLine + "   Q7      1234        -5.25\r\nB,7 1 2\r\n\x1a\r\n")});
  EXPECT_EQ(run_program_8().to, Entry::FinishComputation);
  EXPECT_EQ(sim.fault(), "");
  const PointTable& t = k.points;
  EXPECT_EQ(t.point_count, 5);
  EXPECT_EQ(t.point_names.at(3), "P1");
  EXPECT_DOUBLE_EQ(t.point_x.at(3), 12345.678);
  EXPECT_DOUBLE_EQ(t.point_y.at(3), -0.5);
  EXPECT_DOUBLE_EQ(t.point_z.at(3), 10);
  EXPECT_EQ(t.point_codes.at(3), "98");
  EXPECT_EQ(t.point_names.at(4), "Q7");
  EXPECT_DOUBLE_EQ(t.point_x.at(4), 1234);
  EXPECT_DOUBLE_EQ(t.point_y.at(4), -5.25);
  EXPECT_EQ(t.point_names.at(5), "B,7 1 2");
  EXPECT_EQ(t.point_x.at(5), 0);
  EXPECT_FALSE(k.pf.files.is_open(1));
}

}  // namespace
}  // namespace kal
