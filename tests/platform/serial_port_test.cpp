// Serial channels against an instrument simulator on a pseudo-terminal: the option text,
// opening, line, field and byte reads, end-of-data, time-outs, garbage, a dropped line
// and a device holding the line with XOFF.
#include "platform/serial_port.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <time.h>

#include "frame/frame.h"
#include "platform/platform.h"
#include "support/instrument_simulator.h"
#include "support/program.h"
#include "transfer/com_port.h"

namespace kal {
namespace {

using test::InstrumentSimulator;
using Sim = InstrumentSimulator;

TEST(ComPortOptions, ReadsTheSystemsOptionTexts) {
  ComPortOptions a, b;
  ASSERT_TRUE(parse_com_options("f8n2X8", a));
  ASSERT_TRUE(parse_com_options("F8N2X8", b));
  EXPECT_EQ(a.data_bits, 8);
  EXPECT_EQ(a.parity, 'N');
  EXPECT_EQ(a.stop_bits, '2');
  EXPECT_EQ(a.flow, 'X');
  EXPECT_EQ(a.receive_timeout_ms, -1);  // no RD: waits for ever
  EXPECT_EQ(a.receive_buffer, 2048);
  EXPECT_EQ(b.stop_bits, a.stop_bits);
  EXPECT_EQ(b.flow, a.flow);

  ComPortOptions t;
  ASSERT_TRUE(parse_com_options("F8N1X8,RB4096,RD15000", t));
  EXPECT_EQ(t.stop_bits, '1');
  EXPECT_EQ(t.receive_buffer, 4096);
  EXPECT_EQ(t.receive_timeout_ms, 15000);
  ASSERT_TRUE(parse_com_options("f8n2X8,rd20000", t));
  EXPECT_EQ(t.receive_timeout_ms, 20000);
  ASSERT_TRUE(parse_com_options(",SD100,CS50,DS60", t));  // keywords in any order, no block
  EXPECT_EQ(t.send_timeout_ms, 100);
  EXPECT_EQ(t.dsr_wait_ms, 60);

  for (const char* bad :
       {"F8N2X8NNNNNN", "F9", "F8Q", "F8N3", "F8N1Z", "F8N2X8,RX10", "F8N2X8,RD", "F8N2X8,RD1A"})
    EXPECT_FALSE(parse_com_options(bad, t)) << bad;
  EXPECT_TRUE(parse_com_options("F8N2X8NNNNN", t));  // eleven characters are allowed
}

struct SerialChannel : ::testing::Test {
  std::unique_ptr<test::TestProgram> p = test::configured_program();
  Sim sim;
  Files& files() { return p->pf.files; }
  Runtime& rt() { return p->pf.rt; }

  void SetUp() override {
    sim.map_port(p->home.path(), 2);  // COM2: is the machine's third port
    p->pf.serial.timeout_scale = 0.01;
    p->pf.serial.clock_for_test = sim.silence_clock();
  }
};

long long monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

TEST_F(SerialChannel, RequestAndReplyWithLineFieldAndByteReads) {
  sim.run({Sim::expect("\x11\r\n"), Sim::send("  12 34:56, x \r"), Sim::send("A\nB\rCD\r", 2),
           Sim::send("\"a,b:c\" d\r"), Sim::send("\x02\x03\x1a\x12\r")});
  files().open("com2:(f8n2X8,RD20000)", FileMode::Input, 3);
  files().print(3, "\x11");
  files().newline(3);
  // A field: leading and trailing blanks go, inner ones stay, the colon ends it; the
  // rest of the line is dropped.
  EXPECT_EQ(files().input_text_field(3), "12 34");
  // A lone LF is dropped; the next line starts after the CR.
  EXPECT_EQ(files().line_input(3), "AB");
  EXPECT_EQ(files().input_chars(3, 3), "CD\r");
  EXPECT_EQ(files().input_text_field(3), "a,b:c");
  // Control characters stay in a line.
  EXPECT_EQ(files().line_input(3), "\x02\x03\x1a\x12");
  EXPECT_EQ(sim.fault(), "");
  files().close({3});
  EXPECT_EQ(sim.received(), "\x11\r\n");
}

TEST_F(SerialChannel, EndOfDataFollowsWhatIsWaiting) {
  sim.run({Sim::expect("go\r\n"), Sim::send("X\r"), Sim::expect("more\r\n"), Sim::send("Y\r")});
  files().open("COM2:(F8N1X8,RB4096,RD15000)", FileMode::Input, 1);
  EXPECT_TRUE(files().eof(1));
  files().print(1, "go");
  files().newline(1);
  EXPECT_EQ(files().line_input(1), "X");
  EXPECT_TRUE(files().eof(1));  // nothing waits right after the last byte
  files().print(1, "more");
  files().newline(1);
  long long until = monotonic_ms() + 5000;
  while (files().eof(1) && monotonic_ms() < until) p->pf.pause(1);
  EXPECT_FALSE(files().eof(1));
  EXPECT_EQ(files().line_input(1), "Y");
}

TEST_F(SerialChannel, SilenceTimesOutAsError78) {
  // The instrument answers only part of a line, then nothing: 78 once the receive
  // time-out has passed, the partial line lost. Under the main handler it only sets
  // com_failed and the read comes back empty.
  sim.run({Sim::expect("\x11\r\n"), Sim::send("0012")});
  files().open("COM2:(f8n2X8,RD20000)", FileMode::Input, 3);
  files().print(3, "\x11");
  files().newline(3);
  rt().arm(ErrorHandler::Main);
  long long t0 = monotonic_ms();
  EXPECT_EQ(files().input_text_field(3), "");
  EXPECT_EQ(rt().com_failed, 1);
  EXPECT_GE(monotonic_ms() - t0, 190);  // 20 s at the test's scale of 1/100
  // Without the main handler the time-out is an error.
  rt().arm(ErrorHandler::None);
  try {
    files().line_input(3);
    ADD_FAILURE() << "no time-out";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.number, 78);
  }
}

TEST_F(SerialChannel, GarbageIsReadAsItComesAndADroppedLineFailsAtOnce) {
  // Bytes that make no reply still make lines: bytes that are no Shift-JIS character
  // make one that is told as an error of the line (53), those bytes shown by their values,
  // and handed over to nothing; a whole line after it is read as it comes. Then the far end
  // hangs up, which fails the next read at once even without a receive time-out.
  files().open("COM2:(f8n2X8)", FileMode::Input, 3);
  sim.run({Sim::send("\xff\xfe\x80garbage\rgarbage\r"), Sim::delay(50), Sim::hang_up()});
  int error = 0;
  try {
    files().line_input(3);
  } catch (const ProgramError& e) {
    error = e.number;
  }
  EXPECT_EQ(error, 53);
  ASSERT_TRUE(p->pf.serial.last_line_error.has_value());
  EXPECT_EQ(p->pf.serial.last_line_error->reason,
            "受信した行「<FF><FE><80>garbage」にシフトJISの文字でないバイトがあります（<>の中はその値）");
  EXPECT_EQ(files().line_input(3), "garbage");
  EXPECT_EQ(sim.fault(), "");
  rt().arm(ErrorHandler::Main);
  EXPECT_EQ(files().line_input(3), "");
  EXPECT_EQ(rt().com_failed, 1);
}

TEST_F(SerialChannel, AWriteWaitsWhileTheDeviceHoldsXoff) {
  // Until the simulator has sent its XOFF, then a little for the terminal to take it.
  auto wait_for_xoff = [&] {
    long long until = monotonic_ms() + 10000;
    while (sim.steps_done() < 1 && monotonic_ms() < until) ::poll(nullptr, 0, 1);
    ::poll(nullptr, 0, 50);
  };
  // Wide margins: the machine may be busy with other tests.
  // The port is open (and its input emptied) before the XOFF is sent.
  files().open("COM2:(f8n2X8)", FileMode::Input, 3);
  sim.run({Sim::send("\x13"), Sim::delay(600), Sim::send("\x11"), Sim::expect("held\r\n")});
  p->pf.pause(1);
  wait_for_xoff();
  long long t0 = monotonic_ms();
  files().print(3, "held");
  files().newline(3);
  EXPECT_GE(monotonic_ms() - t0, 200);
  EXPECT_EQ(sim.fault(), "");
  // With a send time-out the held write fails instead.
  files().close({3});
  files().open("COM2:(f8n2X8,SD5000)", FileMode::Input, 3);
  sim.run({Sim::send("\x13"), Sim::delay(1000), Sim::send("\x11")});
  wait_for_xoff();
  try {
    files().print(3, "blocked");
    ADD_FAILURE() << "no send time-out";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.number, 78);
  }
}

// Errors of the line itself, as a real port counts them (a pseudo-terminal never has
// any, so the test adds them to the port's counts): a break is error 27; a parity error,
// a framing error or an overrun 53; the system's receive buffer running over 61. The read
// that meets one fails, and the report names the reason and the port.
TEST_F(SerialChannel, LineErrorsFailTheReadAndTheReportNamesThePort) {
  using Counts = SerialPorts::LineCounts;
  struct Case {
    long long Counts::*count;
    int number;
    std::string reason;
  };
  const Case cases[] = {
      {&Counts::breaks, 27, "通信回線でブレークを受信しました"},
      {&Counts::parity, 53, "受信したデータにパリティエラーがありました"},
      {&Counts::framing, 53, "受信したデータにフレーミングエラーがありました"},
      {&Counts::overrun, 53, "受信が間に合わず文字が失われました（オーバーラン）"},
      {&Counts::buffer_overrun, 61, "受信したデータの一部が失われました（受信バッファがあふれました）"},
  };
  p = test::configured_program(std::vector<std::string>(std::size(cases), "answer"));
  SetUp();
  Kalvori& k = p->k;
  k.work.no_help_file = 0;
  const std::string device = p->pf.serial.device_path(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    k.frame.help_texts.at(900 + c.number) = "explanation";
    bool faulty = false;
    p->pf.serial.fault_for_test = [&](const std::string& path, Counts& counts) {
      if (faulty && path == device) counts.*c.count += 1;
    };
    files().open("COM2:(f8n2X8,RD20000)", FileMode::Input, 3);
    sim.run({Sim::send("OK\r"), Sim::expect("go\r\n"), Sim::send("BAD\r")});
    rt().arm(ErrorHandler::Main);
    EXPECT_EQ(files().line_input(3), "OK");
    faulty = true;
    files().print(3, "go");
    files().newline(3);
    try {
      files().line_input(3);
      ADD_FAILURE() << "no line error";
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.number, c.number);
      EXPECT_EQ(rt().com_failed, 0);  // not a time-out
      k.work.error_number = e.number;
      k.work.error_line = e.line;
    }
    const std::size_t shown = p->backend.transcript().size();
    try {
      main_error_handler(k);
    } catch (const Jump& j) {
      EXPECT_EQ(j.to, Entry::FinishComputation);
    }
    const std::string report = test::sjis(p->backend.transcript().substr(shown));
    EXPECT_NE(report.find(" " + c.reason + ": " + device), std::string::npos) << test::utf8(report);
    EXPECT_FALSE(p->pf.serial.last_line_error);
    p->pf.serial.fault_for_test = nullptr;
    files().close({3});
    EXPECT_EQ(sim.fault(), "");
  }
}

// ports.ini's rows "COMn=device" by the settings row's table: the key in any case, blanks
// about the key and the device none of them, a comment or a row of no device passed by,
// a device holding "=" whole; no row of the port: the port's own device.
TEST_F(SerialChannel, PortsIniRowsAreFoundByTheirKeys) {
  const std::pair<const char*, const char*> cases[] = {
      {"COM3=/dev/ttyUSB0\r\n", "/dev/ttyUSB0"},       {"; COM3=/dev/a\r\ncom3=/dev/b\r\n", "/dev/b"},
      {"  COM3 = /dev/ttyUSB1 \r\n", "/dev/ttyUSB1"},  {"COM3=\r\nCOM31=/dev/x\nCOM3=/dev/y=z\n", "/dev/y=z"},
      {"COM2=/dev/ttyUSB0\r\nCOM3\r\n", "/dev/ttyS2"},
  };
  for (const auto& [ini, device] : cases) {
    SCOPED_TRACE(ini);
    test::write_file(p->home.path() / "windows" / "ports.ini", ini);
    EXPECT_EQ(p->pf.serial.device_path(2), device);
  }
}

TEST_F(SerialChannel, OpeningErrors) {
  auto error_of = [&](const char* name, int channel) {
    try {
      files().open(name, FileMode::Input, channel);
    } catch (const ProgramError& e) {
      return e.number;
    }
    return 0;
  };
  EXPECT_EQ(error_of("COM2:(F8N2X8NNNNNN)", 3), 5);  // a block of 12 characters
  EXPECT_EQ(error_of("COM2:(F8N2X8,XX1)", 3), 5);
  EXPECT_EQ(error_of("COM7:(F8N2X8)", 3), 60);  // no such port
  EXPECT_EQ(error_of("COM2:(F8N2X8)", 3), 0);
  EXPECT_EQ(error_of("COM2:(F8N2X8)", 4), 60);  // in use
  EXPECT_EQ(error_of("COM2:(F8N2X8)", 3), 52);  // the channel is taken
  files().close({3});
  EXPECT_EQ(error_of("COM2:(F8N2X8)", 4), 0);  // free again
  test::write_file(p->home.path() / "windows" / "ports.ini", "COM3=/nonexistent/tty\r\n");
  files().close({4});
  EXPECT_EQ(error_of("COM2:(F8N2X8)", 3), 60);
  // Speeds: port 0 to 4 only.
  p->pf.serial.set_speed(4, 1234);
  EXPECT_EQ(p->pf.serial.speed(4), 1234);
  try {
    p->pf.serial.set_speed(5, 1200);
    ADD_FAILURE();
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.number, 5);
  }
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

TEST(TransferPort, SpeedQuestionOpensChannelOne) {
  // An empty speed answer gives 9600; 1234 is set as it stands; "n" refuses.
  test::InstrumentSimulator sim;
  auto p =
      test::configured_program({"answer", "answer", "answer 1234", "answer Y", "answer 2400", "answer n"});
  sim.map_port(p->home.path(), 0);
  Kalvori& k = p->k;
  k.settings.COX = 1;
  open_com_port(k);
  EXPECT_EQ(k.pf.serial.speed(0), 9600);
  EXPECT_TRUE(k.pf.files.is_open(1));
  k.pf.files.close({1});
  open_com_port(k);
  EXPECT_EQ(k.pf.serial.speed(0), 1234);
  EXPECT_EQ(k.work.drawing_scale, 1234);
  k.pf.files.close({1});
  try {
    open_com_port(k);
    ADD_FAILURE();
  } catch (const Jump& j) {
    EXPECT_EQ(j.to, Entry::Program);
    EXPECT_EQ(j.arg, 8);
  }
  EXPECT_FALSE(k.pf.files.is_open(1));
  EXPECT_NE(test::sjis(p->backend.transcript()).find("ｽﾋﾟ-ﾄﾞ [300,600,1200,2400,4800,9600] 9600  "),
            std::string::npos);
}

TEST(TransferPort, FailureReportClosesTheChannel) {
  test::InstrumentSimulator sim;
  auto p = test::configured_program();
  sim.map_port(p->home.path(), 0);
  Kalvori& k = p->k;
  handle_com_failure(k);  // nothing failed: nothing shown
  EXPECT_EQ(p->backend.transcript().find("通信"), std::string::npos);
  k.pf.files.open("COM0:(F8N1X8,RB4096,RD15000)", FileMode::Append, 1);
  k.pf.rt.com_failed = 1;
  try {
    handle_com_failure(k);
    ADD_FAILURE();
  } catch (const Jump& j) {
    EXPECT_EQ(j.to, Entry::RepeatLastProgram);
  }
  EXPECT_FALSE(k.pf.files.is_open(1));
  EXPECT_EQ(k.pf.rt.com_failed, 0);
  EXPECT_NE(test::sjis(p->backend.transcript()).find("  通信に失敗しました"), std::string::npos);
}

// No port set (COX 0): after both questions the user is told so in words and the
// transfer menu comes back; nothing is opened (it was error 5, a bare number).
TEST(TransferPort, NoPortSettingIsSaidInWordsAfterBothQuestions) {
  auto p = test::configured_program({"answer", "answer"});
  p->k.settings.COX = 0;
  try {
    open_com_port(p->k);
    ADD_FAILURE();
  } catch (const Jump& j) {
    EXPECT_EQ(j.to, Entry::RepeatLastProgram);
  }
  EXPECT_FALSE(p->k.pf.files.is_open(1));
  const std::string t = test::sjis(p->backend.transcript());
  EXPECT_NE(t.find("OK=[Y,N]Y"), std::string::npos) << t;
  EXPECT_NE(t.find(" 通信ポート COX= が設定されていません"), std::string::npos) << t;
}

}  // namespace
}  // namespace kal
