// The field book over the serial port, against the instrument simulator on a
// pseudo-terminal: receiving in both modes, the end lines, a time-out, a memory that is
// full, and a send received back into an empty memory.
#include <gtest/gtest.h>

#include "fieldbook/fieldbook.h"
#include "support/serial_link.h"

namespace kal {
namespace {

using Sim = test::InstrumentSimulator;

struct FieldBookLink : test::SerialLinkFixture {
  void fill(const std::vector<Sjis>& records) {
    for (const Sjis& r : records) {
      set_field_book_count(p->k.work, p->k.work.field_book_count + 1);
      set_field_book_record(p->k.fieldbook, p->k.work.field_book_count, r);
      set_field_book_note(p->k.fieldbook, p->k.work.field_book_count, "note");
    }
  }
  // Lines sent by the simulator once the program has opened its port (the opening empties
  // the input buffer).
  void peer_sends(const std::string& bytes) { sim.run({Sim::line_set(), Sim::send(bytes)}); }
  const Sjis& record(double i) { return p->k.fieldbook.field_book_records.at(i); }
  const Sjis& note(double i) { return p->k.fieldbook.field_book_notes.at(i); }
};

// "1" receives in the field-book mode, "1.1" from another device; speed and confirmation.
std::vector<std::string> receive(const char* choice) {
  return {std::string("answer ") + choice, "answer", "answer"};
}

const std::string kSeventy = "'" + std::string(43, 'r') + std::string(26, 'n');

TEST_F(FieldBookLink, OtherDeviceLinesAreRecordsWhole) {
  std::vector<std::string> script = receive("1.1");
  script.push_back("answer");  // the report of the line cut
  Kalvori& k = begin(script);
  peer_sends("START\r\nA\r\n\r\nB\r\n" + kSeventy + "\r\n" + std::string(300, 'x') + "\r\n\x12\r\n");
  EXPECT_EQ(run_until_jump(field_book_communication), Entry::Program);  // the transfer program
  EXPECT_EQ(sim.fault(), "");
  ASSERT_EQ(k.work.field_book_count, 4);
  EXPECT_EQ(record(0), "START");
  EXPECT_EQ(record(1), "A");
  EXPECT_EQ(record(2), "B");
  EXPECT_EQ(record(3), kSeventy);
  EXPECT_EQ(note(3), "");
  // A line longer than any record is cut, and said so with the line of the receive.
  EXPECT_EQ(record(4), std::string(250, 'x'));
  EXPECT_NE(transcript().find(test::utf8(" 6行目: 長すぎる行(300バイト)の 250 バイトから後を捨てました")),
            std::string::npos)
      << transcript();
  EXPECT_FALSE(k.pf.files.is_open(1));
}

TEST_F(FieldBookLink, FieldBookModeSplitsRecordAndNoteAndRefusesBeyondTheMemory) {
  // 18 of the 20 records in use: the start line replaces no record, two records fit. The
  // memory takes 20 bytes of a received note: the 26 of the second line are shortened and
  // said (the report takes an Enter).
  std::vector<std::string> script = receive("1");
  script.push_back("answer");
  Kalvori& k = begin(script);
  fill(std::vector<Sjis>(18, "old"));
  set_field_book_record(k.fieldbook, 0, "station");
  peer_sends("START\r\n" + kSeventy + "\r\nC\r\nD\r\nE\r\n\x03\r\n");
  run_until_jump(field_book_communication);
  ASSERT_EQ(k.work.field_book_count, 20);
  EXPECT_EQ(record(0), "station");
  EXPECT_EQ(record(18), "old");
  EXPECT_EQ(record(19), kSeventy.substr(0, 44));
  EXPECT_EQ(note(19), kSeventy.substr(44, 20));
  EXPECT_NE(transcript().find(" 2" + test::utf8("行目: 備考 ") + kSeventy.substr(44) +
                              test::utf8(" を 20 バイトまでに縮めました")),
            std::string::npos)
      << transcript();
  EXPECT_EQ(record(20), "C");
  EXPECT_NE(transcript().find(test::utf8("2 件は野帳メモリーに入らないので受け取りませんでした")),
            std::string::npos)
      << transcript();
}

// A received note whose twentieth byte is the first of a double-byte character keeps
// the nineteen before it, never half the character.
TEST_F(FieldBookLink, AReceivedNoteIsShortenedBeforeACharacter) {
  std::vector<std::string> script = receive("1");
  script.push_back("answer");
  Kalvori& k = begin(script);
  const std::string sent_note = std::string(19, 'n') + "\x83\x41" + "z";
  peer_sends("START\r\n'" + std::string(43, 'r') + sent_note + "\r\n\x03\r\n");
  run_until_jump(field_book_communication);
  ASSERT_EQ(k.work.field_book_count, 1);
  EXPECT_EQ(note(1), std::string(19, 'n'));
  EXPECT_NE(transcript().find(test::utf8("バイトまでに縮めました")), std::string::npos) << transcript();
}

TEST_F(FieldBookLink, ObservationTheCalculationCannotReadIsNamedAndLeftOut) {
  // A slope distance just above single precision: the calculation would stop on it.
  std::vector<std::string> script = receive("1");
  script.push_back("answer");  // the report
  Kalvori& k = begin(script);
  const std::string good = "' 100.000  90.0000  45.0000  1.500 A1       ";
  peer_sends("START\r\n'3.403E38  90.0000  45.0000  1.500 A2       \r\n" + good + "\r\n\x03\r\n");
  EXPECT_EQ(run_until_jump(field_book_communication), Entry::Program);
  ASSERT_EQ(k.work.field_book_count, 1);
  EXPECT_EQ(record(1), good);
  EXPECT_NE(transcript().find(test::utf8(" 2行目: 読めない数値のある観測を飛ばしました: 3.403E38")),
            std::string::npos)
      << transcript();
}

// A received line with bytes that are no Shift-JIS character (a lead byte at its end, bytes
// that are no character alone, a code of no character) is told as an error of the line
// (53), the line shown with those bytes by their values, before it is echoed or stored:
// the memory keeps only the lines before it, and nothing broken reaches the screen.
TEST_F(FieldBookLink, ALineWithBytesThatAreNoShiftJisIsToldAndNotStored) {
  const struct {
    std::string sent;
    Sjis shown;
  } cases[] = {
      {"ABC\x82", "ABC<82>"},
      {"X\xFFY\xA0Z", "X<FF>Y<A0>Z"},
      {"\x85\x40 測点", "<85><40> 測点"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Kalvori& k = begin(receive("1.1"));
    peer_sends("START\r\n" + c.sent + "\r\nAFTER\r\n\x12\r\n");
    int error = 0;
    try {
      run_until_jump(field_book_communication);
    } catch (const ProgramError& e) {
      error = e.number;
    }
    EXPECT_EQ(error, 53);
    ASSERT_TRUE(k.pf.serial.last_line_error.has_value());
    EXPECT_EQ(k.pf.serial.last_line_error->reason,
              "受信した行「" + c.shown + "」にシフトJISの文字でないバイトがあります（<>の中はその値）");
    EXPECT_EQ(record(0), "START");
    EXPECT_EQ(k.work.field_book_count, 0);
    EXPECT_EQ(transcript().find("\xEF\xBF\xBD"), std::string::npos) << transcript();
    EXPECT_EQ(transcript().find("AFTER"), std::string::npos) << transcript();
    k.pf.files.close_all();
    k.pf.serial.last_line_error.reset();
  }
}

TEST_F(FieldBookLink, ATimeOutKeepsWhatCameAndReports) {
  Kalvori& k = begin(receive("1"));
  peer_sends("START\r\nA\r\nB\r\n");
  EXPECT_EQ(run_until_jump(field_book_communication), Entry::RepeatLastProgram);
  EXPECT_EQ(k.work.field_book_count, 2);
  EXPECT_EQ(record(2), "B");
  EXPECT_NE(transcript().find(test::utf8("通信に失敗しました")), std::string::npos);
}

// What a send of the memory below puts on the line.
const std::string kSent =
    "*ST1              BS1                1.450 \r\n"
    "' 100.000  90.0000  45.3000  1.500 A1\r\n"
    "T  50.000  95.3000 270.0000  1.600 T2        1.400\r\n"
    "N ﾃｽﾄ\r\n\x1a\r\n";

TEST_F(FieldBookLink, SendWritesStationLineRecordsAndEndLine) {
  // Element 0, the records without notes, the end line of byte 26; the results file
  // stays open.
  Kalvori& k = begin({"answer 2", "answer", "answer"});
  set_field_book_record(k.fieldbook, 0, "*ST1              BS1                1.450 ");
  fill({"' 100.000  90.0000  45.3000  1.500 A1", "T  50.000  95.3000 270.0000  1.600 T2        1.400",
        "N ﾃｽﾄ"});
  sim.run({Sim::expect(kSent)});
  run_until_jump(field_book_communication);
  EXPECT_EQ(sim.fault(), "");
  EXPECT_EQ(sim.received(), kSent);
  EXPECT_TRUE(k.pf.files.is_open(5));
  EXPECT_FALSE(k.pf.files.is_open(1));
}

TEST_F(FieldBookLink, OwnSendIsReceivedUpToItsEndLine) {
  // The receive ends at the line of byte 26 at once, storing nothing for it.
  Kalvori& k = begin(receive("1"));
  peer_sends(kSent);
  EXPECT_EQ(run_until_jump(field_book_communication), Entry::Program);
  EXPECT_EQ(sim.fault(), "");
  ASSERT_EQ(k.work.field_book_count, 3);
  EXPECT_EQ(record(0), "*ST1              BS1                1.450 ");
  EXPECT_EQ(record(1), "' 100.000  90.0000  45.3000  1.500 A1");
  EXPECT_EQ(record(2), "T  50.000  95.3000 270.0000  1.600 T2        1.400");
  EXPECT_EQ(record(3), "N ﾃｽﾄ");
}

}  // namespace
}  // namespace kal
