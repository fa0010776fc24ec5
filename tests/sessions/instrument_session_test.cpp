// Radial traverses measured through the total station on the serial port: the
// instrument is the simulator on a pseudo-terminal, answering each request with a
// scripted reply, garbage, an error reply or silence.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/frame.h"
#include "support/instrument_simulator.h"
#include "support/program.h"
#include "traverse/traverse.h"
#include "traverse/traverse_fixture.h"

namespace kal {
namespace {

using Sim = test::InstrumentSimulator;
namespace fs = std::filesystem;
constexpr double kDeg = M_PI / 180;

// The reply field: slope distance in mm, zenith angle and horizontal angle as DDD.MMSS
// times 10000, eight characters each.
std::string reply(const char* s_mm, const char* v, const char* h) {
  return std::string(s_mm) + v + h + "\r\n";
}

struct InstrumentSession : test::TraverseFixture {
  Sim sim;

  // Station A (1000, 1000, 50) with the backsight B due east (direction 90), instrument
  // height 1.5, radial traverse; then the given observation answers.
  Kalvori& start_radial(std::vector<std::string> observations) {
    std::vector<std::string> script = {"answer 2", "answer A", "answer B", "answer 1.5"};
    script.insert(script.end(), observations.begin(), observations.end());
    script.push_back("answer");  // end of the series
    script.push_back("answer");  // no new station
    Kalvori& k = start(script);
    k.settings.COX = 1;  // the first port: "COM0:"
    sim.map_port(p->home.path(), 0);
    p->pf.serial.timeout_scale = 0.01;                  // the 20 s time-out takes 200 ms
    p->pf.serial.clock_for_test = sim.silence_clock();  // of the device's silence
    k.pf.rt.arm(ErrorHandler::Main);
    prepare_run();
    set_point(1, "A", 1000, 1000, 50);
    set_point(2, "B", 1000, 1100, 0);
    return k;
  }
  void run() { run_until_jump(traverse_menu); }
  // The main window's text, in the program's own bytes.
  std::string transcript() { return test::sjis(p->backend.transcript()); }
};

using test::contains;

TEST_F(InstrumentSession, MeasuredPointsAreRegistered) {
  // "@": 100 m at zenith 80 and H = 30; "^": the prism constant adds 0.03 m; "S": the
  // angles from the instrument (request NUL) and the distance typed.
  sim.run({Sim::expect("\x11\r\n"), Sim::send(reply("00100000", "00800000", "00300000")),
           Sim::expect("\x12\r\n"), Sim::expect("\x11\r\n"),
           Sim::send(reply("00049970", "00900000", "01800000"), 1), Sim::expect("\x12\r\n"),
           Sim::expect(std::string(1, '\0') + "\r\n"), Sim::send(reply("00000000", "00900000", "02700000")),
           Sim::expect("\x12\r\n")});
  Kalvori& k = start_radial({"answer @", "answer 1.2", "answer P1", "answer",  // f = 1.2
                             "answer ^", "answer", "answer P2", "answer",      // f kept
                             "answer S", "answer 20", "answer", "answer P3", "answer"});
  run();
  EXPECT_EQ(sim.fault(), "");
  // P1: bearing 90 + 30, horizontal 100 sin 80, height 50 + 100 cos 80 + 1.5 - 1.2.
  double l1 = 100 * std::sin(80 * kDeg);
  EXPECT_EQ(k.points.point_names.at(3), "P1");
  EXPECT_NEAR(k.points.point_x.at(3), 1000 + l1 * std::cos(120 * kDeg), 1e-6);
  EXPECT_NEAR(k.points.point_y.at(3), 1000 + l1 * std::sin(120 * kDeg), 1e-6);
  EXPECT_NEAR(k.points.point_z.at(3), 50 + 100 * std::cos(80 * kDeg) + 0.3, 1e-6);
  // P2: 49.97 + 0.03 = 50 m level, bearing 270.
  EXPECT_NEAR(k.points.point_x.at(4), 1000, 1e-6);
  EXPECT_NEAR(k.points.point_y.at(4), 950, 1e-4);
  // P3: the typed 20 m at bearing 360.
  EXPECT_NEAR(k.points.point_x.at(5), 1020, 1e-6);
  EXPECT_NEAR(k.points.point_y.at(5), 1000, 1e-6);
  EXPECT_EQ(k.points.point_count, 5);
  std::string t = transcript();
  EXPECT_TRUE(contains(t, "定数 0mm で観測(-30mmのとき)")) << t;
  EXPECT_TRUE(contains(t, "[ﾔﾒﾙ=P] S=")) << t;
}

// "S": the typed distance takes a distance only. A word, a number with more after it,
// Enter and a negative distance are asked again with the reason (a word was 0 before);
// 20 is taken, and "P" gives the next measurement up, registering nothing.
TEST_F(InstrumentSession, TheTypedDistanceTakesOnlyADistance) {
  const std::string angles = reply("00000000", "00900000", "02700000");
  sim.run({Sim::expect(std::string(1, '\0') + "\r\n"), Sim::send(angles), Sim::expect("\x12\r\n"),
           Sim::expect(std::string(1, '\0') + "\r\n"), Sim::send(angles), Sim::expect("\x12\r\n")});
  Kalvori& k = start_radial({"answer S", "answer ABC", "answer 1,234.5", "answer", "answer -1", "answer 20",
                             "answer", "answer P3", "answer", "answer S", "answer P"});
  run();
  EXPECT_EQ(sim.fault(), "");
  const std::string t = transcript();
  for (const char* refused : {"ABC\r\n 数値ではありません", "1,234.5\r\n 数値ではありません",
                              "\r\n 数値を入れて下さい", "-1\r\n 数値が小さすぎます"})
    EXPECT_TRUE(contains(t, std::string("[ﾔﾒﾙ=P] S=? ") + refused + "\r\n[ﾔﾒﾙ=P] S=? ")) << refused << t;
  // P3: 20 m level at bearing 90 + 270.
  EXPECT_EQ(k.points.point_count, 3);
  EXPECT_EQ(k.points.point_names.at(3), "P3");
  EXPECT_NEAR(k.points.point_x.at(3), 1020, 1e-6);
  EXPECT_NEAR(k.points.point_y.at(3), 1000, 1e-6);
}

TEST_F(InstrumentSession, FailedMeasurementsAskTheAngleAgain) {
  // A good measurement, then silence (time-out), an error reply and garbage: each
  // failure shows its message, repeats the stop code and registers nothing; the stale
  // reply of the first measurement is not taken again.
  sim.run({Sim::expect("\x11\r\n"), Sim::send(reply("00100000", "00900000", "00300000")),
           Sim::expect("\x12\r\n"), Sim::expect("\x11\r\n"), Sim::delay(300),
           Sim::expect("\x12\r\n\x12\r\n"),                                                      // silence
           Sim::expect("\x11\r\n"), Sim::send("E0000123\r\n"), Sim::expect("\x12\r\n\x12\r\n"),  // error
           Sim::expect("\x11\r\n"), Sim::send("#$%&\r\n"), Sim::expect("\x12\r\n\x12\r\n")});    // garbage
  Kalvori& k =
      start_radial({"answer @", "answer", "answer P1", "answer", "answer @", "answer @", "answer @"});
  run();
  EXPECT_EQ(sim.fault(), "");
  EXPECT_EQ(k.points.point_count, 3);  // P1 only
  std::string t = transcript();
  std::size_t n = 0;
  for (std::size_t at = t.find("ｼｯﾊﾟｲｼﾏｼﾀ (^o^;)"); at != std::string::npos;
       at = t.find("ｼｯﾊﾟｲｼﾏｼﾀ (^o^;)", at + 1))
    ++n;
  EXPECT_EQ(n, 3u) << t;
}

// A reply field that is no number (an exponent, a letter O typed for a zero) is told with
// the field's name and text, and the measurement fails: nothing is registered from it (its
// leading digits were taken before: "1E20" as 1 mm). A good reply after them still counts.
TEST_F(InstrumentSession, ReplyFieldsThatAreNoNumberAreToldAndNotTaken) {
  const std::string stop_twice = "\x12\r\n\x12\r\n";
  sim.run({Sim::expect("\x11\r\n"), Sim::send(reply("1E20    ", "00900000", "00000000")),
           Sim::expect(stop_twice), Sim::expect("\x11\r\n"),
           Sim::send(reply("1E400   ", "00900000", "00000000")), Sim::expect(stop_twice),
           Sim::expect("\x11\r\n"), Sim::send(reply("00100000", "009O0000", "00000000")),
           Sim::expect(stop_twice), Sim::expect("\x11\r\n"),
           Sim::send(reply("00100000", "00900000", "00300000")), Sim::expect("\x12\r\n")});
  Kalvori& k =
      start_radial({"answer @", "answer @", "answer @", "answer @", "answer", "answer P1", "answer"});
  run();
  EXPECT_EQ(sim.fault(), "");
  const std::string t = transcript();
  for (const char* told :
       {" 応答の斜距離 1E20 は数値として読めません", " 応答の斜距離 1E400 は数値として読めません",
        " 応答の鉛直角 009O0000 は数値として読めません"})
    EXPECT_TRUE(contains(t, told)) << told << t;
  // P1 only: 100 m level at bearing 90 + 30 from A.
  EXPECT_EQ(k.points.point_count, 3);
  EXPECT_EQ(k.points.point_names.at(3), "P1");
  EXPECT_NEAR(k.points.point_x.at(3), 1000 + 100 * std::cos(120 * kDeg), 1e-6);
  EXPECT_NEAR(k.points.point_y.at(3), 1000 + 100 * std::sin(120 * kDeg), 1e-6);
}

// The digital level's staff reading (up to the comma) and distance are each read whole: a
// field that holds more than a number is told, and the reading fails and takes nothing.
TEST_F(InstrumentSession, LevelReplyFieldsThatAreNoNumberAreTold) {
  sim.run({Sim::expect("LM\r\n"), Sim::send("xxx  1.2E3,12.345\r\n"), Sim::expect("LM\r\n"),
           Sim::send("xxx  1.2345,12.3m\r\n"), Sim::expect("LM\r\n"), Sim::send("xxx  1.2345,12.345\r\n")});
  Kalvori& k = start_radial({});
  Work& w = k.work;
  EXPECT_FALSE(read_barcode_level(k));
  EXPECT_EQ(w.target_height, 0);
  EXPECT_FALSE(read_barcode_level(k));
  EXPECT_EQ(w.drawing_scale, 0);
  EXPECT_TRUE(read_barcode_level(k));
  EXPECT_EQ(w.target_height, 1.2345);
  EXPECT_DOUBLE_EQ(w.drawing_scale, 12.345);
  EXPECT_EQ(sim.fault(), "");
  const std::string t = transcript();
  EXPECT_TRUE(contains(t, " 応答の標尺 1.2E3 は数値として読めません")) << t;
  EXPECT_TRUE(contains(t, " 応答の距離 12.3m は数値として読めません")) << t;
}

TEST_F(InstrumentSession, DigitalLevelReadings) {
  // "LM" asks for one line: the staff reading from character 4, the distance after the
  // first comma (or from the first nine characters), "E" at character 4 an error.
  sim.run({Sim::expect("LM\r\n"), Sim::send("xxx  1.2345,12.345\r\n"), Sim::expect("LM\r\n"),
           Sim::send("xxx  0.875,9.9\r\n"), Sim::expect("LM\r\n"), Sim::send("003.1234\r\n"),
           Sim::expect("LM\r\n"), Sim::send("xxxE12\r\n"), Sim::expect("LM\r\n")});
  Kalvori& k = start_radial({});
  Work& w = k.work;
  EXPECT_TRUE(read_barcode_level(k));
  EXPECT_EQ(w.target_height, 1.2345);  // received readings taken in full precision
  EXPECT_DOUBLE_EQ(w.drawing_scale, 12.345);
  w.field_book_data_type = 1;  // level without distance
  EXPECT_TRUE(read_barcode_level(k));
  EXPECT_EQ(w.target_height, 0.875);
  EXPECT_EQ(w.drawing_scale, 0);
  w.field_book_data_type = 0;
  read_digital_level(k);
  EXPECT_EQ(w.target_height, 0.1234);
  EXPECT_DOUBLE_EQ(w.drawing_scale, 3.1234);  // no comma: the first nine characters
  EXPECT_FALSE(read_barcode_level(k));        // "E" at character 4
  EXPECT_FALSE(read_barcode_level(k));        // silence
  EXPECT_EQ(k.pf.rt.com_failed, 1);
  EXPECT_EQ(sim.fault(), "");
}

// A settings file whose port COX= names none of the five (9, a hand-edited file): every
// program that talks to an instrument says so in words and goes back, never an error
// number. The traverse asks its angle again; the coordinate receive and the digitizer go
// back to the transfer menu.
TEST(NoPortSession, EveryInstrumentProgramSaysNoPortIsSet) {
  struct Road {
    const char* what;
    std::vector<std::string> script;
    const char* then;  // shown after the words
  };
  const Road roads[] = {
      {"traverse", {"answer 1", "answer 2", "answer A", "answer B", "answer 1.5", "answer @"}, "H=? "},
      {"coordinate receive", {"answer 8", "answer 2", "answer 2", "answer", "answer", "answer"}, "SIMA通信"},
      {"digitizer", {"answer 8", "answer 7", "answer"}, "SIMA通信"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    test::TempDir home;
    fs::create_directories(home.path() / "work");
    test::write_file(home.path() / "work" / "KALVORI.DEF",
                     "ZD= 2 \r\nZE= 0 \r\nTN= 1000 \r\nTZ= 1000 \r\nT= 1000 \r\nCOX= 9 \r\n");
    const fs::path job = home.path() / "job.PRN";
    test::write_file(job,
                     "A                    1000.0000     1000.0000       50.0000 \r\n"
                     "B                    1080.0000     1060.0000        0.0000 \r\n\x1a\r\n");
    auto r = test::run_session(road.script, home, home.path(), {job.string()});
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    const std::size_t said = r.transcript.find(" 通信ポート COX= が設定されていません\r\n");
    ASSERT_NE(said, std::string::npos) << test::utf8(r.transcript);
    EXPECT_NE(r.transcript.find(road.then, said), std::string::npos) << test::utf8(r.transcript);
    EXPECT_FALSE(test::contains(r.transcript, "行でエラー")) << test::utf8(r.transcript);
  }
}

}  // namespace
}  // namespace kal
