// Sessions of the instrument-station program: the saved station set up by item 1, the
// stake-out and the guidance of a target, readings typed and read from the total station
// (the simulator on a pseudo-terminal), the forward intersection and the height sighting.
// Every value is checked against plane trigonometry worked out here.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/frame.h"
#include "station/saved_station.h"
#include "station/station_fixture.h"

namespace kal {
namespace {

using Sim = test::InstrumentSimulator;
using test::bearing;
using test::dms_text_degrees;
using test::kDeg;
using test::packed;

using test::contains;

struct StationSession : test::StationFixture {
  // The rod position and height from a slope distance s, zenith angle v and horizontal
  // angle h (degrees) read at A with instrument height 1.5 and target height f.
  struct Rod {
    double x, y, z, bearing;
  };
  Rod rod(double s, double v, double h, double f) const {
    double dir = bearing(ax, ay, bx, by);
    double b = dir + h;
    double plan = s * std::sin(v * kDeg);
    return {ax + plan * std::cos(b * kDeg), ay + plan * std::sin(b * kDeg),
            az + 1.5 + s * std::cos(v * kDeg) - f, b};
  }
  // The turn at the rod from the direction towards the instrument to the target,
  // clockwise, and the plan distance to the target.
  void guidance_to_target(const Rod& r, double& turn, double& distance) const {
    double a = bearing(r.x, r.y, tx, ty);
    turn = std::fmod(a - (r.bearing + 180) + 720, 360);
    distance = std::hypot(tx - r.x, ty - r.y);
  }
};

// The station part of the registered points' records: the names in nine columns, the
// instrument height from column 20; a height of 10 m or more written whole, never cut to
// another figure.
TEST_F(StationSession, TheStationRecordHoldsTheInstrumentHeightWhole) {
  const std::pair<const char*, const char*> cases[] = {
      {"1.5", "*A        B         1.500"},
      {"-0.25", "*A        B        -0.250"},
      {"12.345", "*A        B         12.345"},
  };
  for (const auto& [height, record] : cases) {
    SCOPED_TRACE(height);
    std::vector<std::string> s = set_up_a(height);
    s.push_back("answer");
    Kalvori& k = start_station(s);
    run_station();
    EXPECT_EQ(k.work.station_record, record);
  }
}

// A height the station record cannot hold (more than fifteen digits) is told and asked
// again; the station takes the height typed next, never the one told.
TEST_F(StationSession, AnInstrumentHeightTheRecordCannotHoldIsAskedAgain) {
  std::vector<std::string> s = set_up_a("1e20");
  s.push_back("answer 1.5");
  s.push_back("answer");
  Kalvori& k = start_station(s);
  run_station();
  EXPECT_EQ(k.work.saved_instrument_height, 1.5);
  EXPECT_EQ(k.work.station_record, "*A        B         1.500");
  const std::string t = transcript();
  const std::size_t told = t.find("器械高  100000000000000000000.000 は数値として読めません");
  ASSERT_NE(told, std::string::npos) << t;
  EXPECT_NE(t.find("ｷｶｲﾀﾞｶ= 0 ? 1.5", told), std::string::npos) << t;
  EXPECT_EQ(t.find("I=100000000000000000000"), std::string::npos) << t;
}

TEST_F(StationSession, SavedStationStakeOutAndGuidanceWithTypedReadings) {
  std::vector<std::string> s = set_up_a();
  // Item 8: the set-out data of T; then item 4: one rod reading ("C" from the plan
  // distance the program starts with to the slope distance: 40 m at zenith 85-30, 15
  // degrees from the backsight, target 1.3), its height stored on T with 0.05 more.
  for (const char* a :
       {"answer 8", "answer T", "answer", "answer 4", "answer T", "answer C", "answer 40", "answer 85.3",
        "answer 15", "answer 1.3", "answer 2", "answer 0.05", "answer", "answer"})
    s.push_back(a);
  Kalvori& k = start_station(s);
  EXPECT_EQ(run_station(), Entry::FinishComputation);
  Work& w = k.work;
  double dir = bearing(ax, ay, bx, by);
  EXPECT_EQ(saved_station_as_shown(k).name, "A");
  EXPECT_EQ(saved_station_as_shown(k).backsight_name, "B");
  EXPECT_NEAR(saved_station_as_shown(k).direction, dir, 1e-9);
  EXPECT_EQ(w.saved_instrument_height, 1.5);
  EXPECT_EQ(saved_station_as_shown(k).z, 50);
  EXPECT_EQ(w.station_record, "*A        B         1.500");

  // The set-out data: the header in the book, direction, angle from the backsight and
  // distance of the leg A -> T.
  std::string r = results();
  EXPECT_TRUE(contains(r, "B        ---A        -->T\r\n")) << r;
  double leg = bearing(ax, ay, tx, ty);
  EXPECT_NEAR(dms_text_degrees(value_after(r, "A=")), leg, 1.0 / 3600);
  EXPECT_NEAR(dms_text_degrees(value_after(r, "H=")), leg - dir, 1.0 / 3600);
  EXPECT_NEAR(std::stod(value_after(r, "L=")), std::hypot(tx - ax, ty - ay), 0.0005);
  std::string t = transcript();
  EXPECT_NEAR(std::stod(value_after(t, "fs=")), 50 + 1.5 - 48.2, 0.0005) << t;

  // The guidance from the rod: turn and distance to T, the rod's height, the fill and
  // the slope distance to T.
  Rod rd = rod(40, 85.5, 15, 1.3);
  double turn = 0, d = 0;
  guidance_to_target(rd, turn, d);
  std::size_t at = t.find("ﾏﾃﾞ");
  ASSERT_NE(at, std::string::npos) << t;
  EXPECT_NEAR(dms_text_degrees(value_after(t, "H=", at)), turn, 1.0 / 3600) << t;
  EXPECT_NEAR(std::stod(value_after(t, "l=", at)), d, 0.0005);
  EXPECT_NEAR(std::stod(value_after(t, "Z=", at)), rd.z, 0.0005);
  EXPECT_NEAR(std::stod(value_after(t, "z=", at)), tz - rd.z, 0.0005);
  EXPECT_NEAR(std::stod(value_after(t, "s=", at)), std::hypot(d, tz - rd.z), 0.0005);
  // Choice 2: T's height is the rod's height and the correction.
  EXPECT_NEAR(k.points.point_z.at(3), rd.z + 0.05, 1e-9);
  EXPECT_EQ(k.points.point_count, 3);
}

TEST_F(StationSession, GuidanceFromTheTotalStationAndAFailedReading) {
  // The same rod measured by "@" (40 m, zenith 85-30, 15 degrees; target height 1.3 at
  // the "f=" of the measurement); then a reading that times out: the failure is shown,
  // the rod is asked again and nothing is taken from the reply before.
  sim.run({Sim::expect("\x11\r\n"), Sim::send("000400000085300000150000\r\n"), Sim::expect("\x12\r\n"),
           Sim::expect("\x11\r\n"), Sim::expect("\x12\r\n\x12\r\n")});
  std::vector<std::string> s = set_up_a();
  for (const char* a : {"answer 4", "answer T", "answer @", "answer 1.3", "answer", "answer T", "answer @",
                        "answer", "answer", "answer"})
    s.push_back(a);
  Kalvori& k = start_station(s);
  EXPECT_EQ(run_station(), Entry::FinishComputation);
  EXPECT_EQ(sim.fault(), "");
  std::string t = transcript();
  Rod rd = rod(40, 85.5, 15, 1.3);
  double turn = 0, d = 0;
  guidance_to_target(rd, turn, d);
  std::size_t at = t.find("ﾏﾃﾞ");
  ASSERT_NE(at, std::string::npos) << t;
  EXPECT_EQ(t.find("ﾏﾃﾞ", at + 1), std::string::npos) << t;  // the failed reading shows no guidance
  EXPECT_NEAR(dms_text_degrees(value_after(t, "H=", at)), turn, 1.0 / 3600) << t;
  EXPECT_NEAR(std::stod(value_after(t, "l=", at)), d, 0.0005);
  EXPECT_NEAR(std::stod(value_after(t, "Z=", at)), rd.z, 0.0005);
  std::size_t failed = t.find("ｼｯﾊﾟｲｼﾏｼﾀ (^o^;)");
  EXPECT_NE(failed, std::string::npos) << t;
  EXPECT_NE(t.find("IS=", failed), std::string::npos) << t;  // asked again
  EXPECT_EQ(k.points.point_count, 3);
  EXPECT_EQ(k.points.point_z.at(3), tz);
}

TEST_F(StationSession, ContinuousAngleReadingsGuideAlongTheSetOutAngle) {
  // "U": readings 0-30-00 clockwise of T's set-out angle (the first 0-20-00), zenith
  // 85-30; Esc ends them with the rod at T's distance along the last one.
  const double dir = bearing(ax, ay, bx, by);
  const double setout = bearing(ax, ay, tx, ty) - dir;
  auto reply = [](double h) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "0000000000853000%08.0f\r\n", std::floor(std::stod(packed(h)) * 10000));
    return std::string(buf);
  };
  auto read_back = [](double h) {  // the angle as the reply carries it, whole seconds
    double v = std::floor(std::stod(packed(h)) * 10000) / 10000;
    double d = std::floor(v), m = std::floor((v - d) * 100 + 1e-9);
    return d + m / 60 + std::round(((v - d) * 100 - m) * 100) / 3600;
  };
  sim.run({Sim::expect(std::string(1, '\0') + "\r\n"), Sim::send(reply(setout + 1.0 / 3)),
           Sim::expect(std::string(1, '\0') + "\r\n"), Sim::send(reply(setout + 0.5)),
           Sim::expect("\x13\r\n\x12\r\n")});
  std::vector<std::string> s = set_up_a();
  for (const char* a :
       {"answer 4", "answer T", "answer U", "answer 1.3", "key Esc", "answer", "answer", "answer"})
    s.push_back(a);
  start_station(s);
  EXPECT_EQ(run_station(), Entry::FinishComputation);
  EXPECT_EQ(sim.fault(), "");
  std::string t = transcript();
  const double l_target = std::hypot(tx - ax, ty - ay);
  const double off = read_back(setout + 0.5) - setout;
  std::size_t second = t.find("h=", t.find("h=", t.find("ｿｯｶｸﾁｭｳ")) + 1);
  ASSERT_NE(second, std::string::npos) << t;
  EXPECT_NEAR(dms_text_degrees(value_after(t, "h=", second)), off, 1.0 / 3600) << t;
  EXPECT_NEAR(std::stod(value_after(t, "l=", second)), l_target * M_PI * off / 180, 0.0005);
  // The height at T's distance against T's height.
  const double is = l_target / std::sin(85.5 * kDeg);
  EXPECT_NEAR(std::stod(value_after(t, "z=", second)), is * std::cos(85.5 * kDeg) + 50 + 1.5 - 1.3 - tz,
              0.0005);
  // The guidance from the rod so placed: T lies across the sight, 2 L sin(off / 2) away.
  std::size_t at = t.find("ﾏﾃﾞ");
  ASSERT_NE(at, std::string::npos) << t;
  EXPECT_NEAR(std::stod(value_after(t, "l=", at)), 2 * l_target * std::sin(off / 2 * kDeg), 0.0005);
}

TEST_F(StationSession, ContinuousReadingsStraightDownShowNoSlopeOrHeight) {
  // "U" with the instrument reading a zenith of 180 (straight down): the sight reaches T's
  // plan distance at no slope distance and no height, so neither is shown (54.5 / sin 180
  // was 1.7e16, written wider than its picture); the readings go on and Esc ends them.
  const double dir = bearing(ax, ay, bx, by);
  const double setout = bearing(ax, ay, tx, ty) - dir;
  char reply[64];
  std::snprintf(reply, sizeof reply, "0000000001800000%08.0f\r\n",
                std::floor(std::stod(packed(setout)) * 10000));
  sim.run({Sim::expect(std::string(1, '\0') + "\r\n"), Sim::send(reply), Sim::expect("\x13\r\n\x12\r\n")});
  std::vector<std::string> s = set_up_a();
  for (const char* a :
       {"answer 4", "answer T", "answer U", "answer 1.3", "key Esc", "answer", "answer", "answer"})
    s.push_back(a);
  Kalvori& k = start_station(s);
  EXPECT_EQ(run_station(), Entry::FinishComputation);
  EXPECT_EQ(sim.fault(), "");
  const std::string t = transcript();
  const std::size_t shown = t.find("V=  180-00-00");
  ASSERT_NE(shown, std::string::npos) << t;
  const std::size_t row_end = t.find("\r\n", shown);
  EXPECT_EQ(t.substr(shown, row_end - shown).find_first_of("0123456789", t.find("Is=", shown) - shown),
            std::string::npos)
      << t.substr(shown, row_end - shown);
  EXPECT_EQ(t.find("D+"), std::string::npos) << t;
  EXPECT_EQ(t.find("%"), std::string::npos) << t;
  EXPECT_EQ(k.points.point_z.at(3), tz);
}

TEST_F(StationSession, StakeOutTargetTypedAsCoordinatesKeepsThePointTable) {
  // A target given by X and Y ("P" at the point prompt) and a height stored by choice 2:
  // no stored point changes, slot 0 included.
  std::vector<std::string> s = set_up_a();
  for (const char* a :
       {"answer 4", "answer P", "answer 1030", "answer 1045.5", "answer C", "answer 40", "answer 85.3",
        "answer 15", "answer 1.3", "answer 2", "answer 0.05", "answer", "answer P", "answer"})
    s.push_back(a);
  Kalvori& k = start_station(s);
  run_station();
  std::string t = transcript();
  EXPECT_NE(t.find("ﾏﾃﾞ"), std::string::npos) << t;
  EXPECT_NE(t.find("補正 z="), std::string::npos) << t;
  EXPECT_EQ(k.points.point_z.at(0), 0);
  EXPECT_EQ(k.points.point_z.at(1), az);
  EXPECT_EQ(k.points.point_z.at(2), 0);
  EXPECT_EQ(k.points.point_z.at(3), tz);
  EXPECT_EQ(k.points.point_count, 3);
}

TEST_F(StationSession, InstrumentHeightFromABenchmark) {
  // BM (1020, 990, 51.234): first "z=" 0.8 and "f=" 1.6 typed; then measured by the
  // guidance (30 m at zenith 88, target 1.4); then a guidance ended without a
  // measurement, which gives no instrument height rather than the earlier one's.
  std::vector<std::string> s = {"answer 1",  "answer A",   "answer B",  "answer B",
                                "answer BM", "answer 0.8", "answer 1.6"};
  for (const char* a : {"answer 1", "answer A", "answer B", "answer B", "answer BM", "answer", "answer C",
                        "answer 30", "answer 88", "answer 300", "answer 1.4", "answer"})
    s.push_back(a);
  for (const char* a :
       {"answer 1", "answer A", "answer B", "answer B", "answer BM", "answer", "answer", "answer"})
    s.push_back(a);
  Kalvori& k = start_station(s);
  set_point(4, "BM", 1020, 990, 51.234);
  Work& w = k.work;
  // Stop after each set-up to look at the saved station.
  auto set_up = [&]() {
    try {
      station_menu(k);
    } catch (const Jump& j) {
      return j.to == Entry::Program;
    }
    return false;
  };
  ASSERT_TRUE(set_up());                                                  // menu, item 1
  EXPECT_NEAR(w.saved_instrument_height, 51.234 - 0.8 + 1.6 - 50, 1e-6);  // 1.6 read in single precision
  EXPECT_EQ(k.station.benchmark_marker, "BM ");
  ASSERT_TRUE(set_up());
  EXPECT_NEAR(w.saved_instrument_height, 51.234 - 30 * std::cos(88 * kDeg) + 1.4 - 50, 1e-6);
  ASSERT_TRUE(set_up());
  EXPECT_EQ(w.saved_instrument_height, 0);
  EXPECT_EQ(k.station.benchmark_marker, "");
  std::string t = transcript();
  EXPECT_NE(t.find("機械高を取得するＢＭ"), std::string::npos) << t;
  EXPECT_NE(t.find("計算出来ません"), std::string::npos) << t;
  EXPECT_EQ(run_station(), Entry::FinishComputation);
  EXPECT_NE(transcript().find("  A --> B"), std::string::npos);
}

TEST_F(StationSession, BenchmarkHeightsAskAgainForAWord) {
  // The benchmark given by its height alone (Enter at its point): a word at "Z=", "z=" or
  // "f=" is no height of 0, and is asked again; Enter or Q at "Z=" leaves the benchmark
  // for the instrument height, which is asked again as it was (the refused Enter had no
  // way out). With Z 51.234, z 0.8 and f 1.6 the instrument stands 51.234 - 0.8 + 1.6 -
  // 50 = 2.034 above A (the words taken as 0 gave 0 - 51.234 + 0 - 50 = -101.234).
  Kalvori& k = start_station({"answer 1", "answer A", "answer B", "answer B", "answer", "answer X", "answer",
                              "answer B", "answer", "answer q", "answer B", "answer", "answer 51.234",
                              "answer Y", "answer 0.8", "answer Q", "answer 1.6"});
  try {
    station_menu(k);
    FAIL() << "the set-up did not go back to the menu";
  } catch (const Jump& j) {
    EXPECT_EQ(j.to, Entry::Program);
  }
  EXPECT_NEAR(k.work.saved_instrument_height, 51.234 - 0.8 + 1.6 - 50, 1e-6);
  const std::string t = transcript();
  std::size_t at = 0;
  for (const char* refused :
       {"Z=? X\r\n 数値ではありません\r\n", "Z=? \r\n", "ｷｶｲﾀﾞｶ=", "Z=? q\r\n", "ｷｶｲﾀﾞｶ=", "Z=? 51.234\r\n",
        "z=? Y\r\n 数値ではありません\r\n", "f=? Q\r\n 数値ではありません\r\n"}) {
    at = t.find(refused, at);
    ASSERT_NE(at, std::string::npos) << refused << "\n" << t;
  }
}

TEST_F(StationSession, AZenithAngleOfZeroAtTheGuidanceIsAskedAgain) {
  // "V" at the guidance: the rod's height from a zenith angle on T, 54.5 m from A
  // (30^2 + 45.5^2 = 54.5^2). Enter and 0 sight straight up, along no ground (the
  // division by its sine was an error 11): asked again with the reason. At 88 degrees the
  // rod stands 54.5 / tan 88 = 1.90318 above the instrument: Z = 50 + 1.5 + 1.90318.
  std::vector<std::string> s = set_up_a();
  for (const char* a : {"answer 4", "answer T", "answer V", "answer", "answer 0", "answer 88", "answer",
                        "answer", "answer", "answer"})
    s.push_back(a);
  start_station(s);
  EXPECT_EQ(run_station(), Entry::FinishComputation);
  const std::string t = transcript();
  const std::string why = " 鉛直角が 0 なので計算できません\r\n";
  const std::size_t at = t.find("IV=? \r\n" + why + "IV=? 0\r\n" + why + "IV=? 88\r\n");
  ASSERT_NE(at, std::string::npos) << t;
  EXPECT_NEAR(std::stod(value_after(t, "Z=", at)), 51.5 + 54.5 / std::tan(88 * kDeg), 0.0005) << t;
  EXPECT_EQ(t.find("エラー"), std::string::npos) << t;
}

TEST_F(StationSession, EveryZenithAngleOfSineZeroAtTheGuidanceIsAskedAgain) {
  // A sight straight down (180), a whole turn (360), and their other forms (-180, 540,
  // 179-59-60) meet no height at T's plan distance of 54.5 m either: each is asked again
  // with the reason, as 0 is (their sines, a few 1e-15 in floating point, once gave
  // heights of 1e15 and more, which the choice 2 then stored on T). At 92 degrees the rod
  // stands 54.5 / tan 88 = 1.90318 below the instrument, and choice 2 (with no correction)
  // stores Z = 50 + 1.5 - 1.90318 on T.
  std::vector<std::string> s = set_up_a();
  const std::vector<std::string> refused = {"180", "360", "-180", "540", "179.596"};
  for (const char* a : {"answer 4", "answer T", "answer V"}) s.push_back(a);
  for (const std::string& a : refused) s.push_back("answer " + a);
  for (const char* a : {"answer 92", "answer 2", "answer", "answer", "answer", "answer"}) s.push_back(a);
  Kalvori& k = start_station(s);
  EXPECT_EQ(run_station(), Entry::FinishComputation);
  const std::string t = transcript();
  std::size_t at = 0;
  for (const std::string& a : refused) {
    at = t.find("IV=? " + a + "\r\n 鉛直角が " + a + " なので計算できません\r\n", at);
    ASSERT_NE(at, std::string::npos) << a << "\n" << t;
  }
  at = t.find("IV=? 92\r\n", at);
  ASSERT_NE(at, std::string::npos) << t;
  const double z = 51.5 - 54.5 / std::tan(88 * kDeg);
  EXPECT_NEAR(std::stod(value_after(t, "Z=", at)), z, 0.0005) << t;
  EXPECT_NEAR(k.points.point_z.at(3), z, 1e-9);
  EXPECT_EQ(t.find("エラー"), std::string::npos) << t;
}

TEST_F(StationSession, AReadingWithNoPortSetSaysSoAndAsksTheRodAgain) {
  // COX names none of the five ports (0 when no settings file was read, or a number
  // past them): "S", "@" and "U" at the guidance say so in words, open nothing and ask
  // the rod again; the program goes on (no error number reaches the user).
  struct Case {
    double cox;
    const char* command;
  };
  for (const Case c : {Case{0, "S"}, Case{9, "@"}, Case{-3, "U"}, Case{5.6, "S"}}) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.cox));
    std::vector<std::string> s = set_up_a();
    for (const char* a : {"answer 4", "answer T"}) s.push_back(a);
    s.push_back(std::string("answer ") + c.command);
    for (const char* a : {"answer", "answer", "answer"}) s.push_back(a);
    Kalvori& k = start_station(s);
    k.settings.COX = c.cox;
    EXPECT_EQ(run_station(), Entry::FinishComputation);
    const std::string t = transcript();
    const std::size_t said = t.find(" 通信ポート COX= が設定されていません\r\n");
    ASSERT_NE(said, std::string::npos) << t;
    EXPECT_NE(t.find("IL=", said), std::string::npos) << t;
    EXPECT_EQ(t.find("エラー"), std::string::npos) << t;
    EXPECT_EQ(t.find("ｺｳﾊ ﾊｯｼﾝﾁｭｳ"), std::string::npos) << t;
    EXPECT_EQ(sim.fault(), "");
  }
}

// The sight from A at IH (degrees from the backsight) meets the line from O at the
// bearing b2: the distances u along the sight and v along the line.
struct Crossing {
  double x, y, u, v;
};
Crossing cross(double ax, double ay, double b1, double ox, double oy, double b2) {
  double c1 = std::cos(b1 * kDeg), s1 = std::sin(b1 * kDeg), c2 = std::cos(b2 * kDeg),
         s2 = std::sin(b2 * kDeg);
  // ax + u c1 = ox + v c2, ay + u s1 = oy + v s2
  double det = -c1 * s2 + s1 * c2;
  double u = (-(ox - ax) * s2 + (oy - ay) * c2) / det;
  double v = (c1 * (oy - ay) - s1 * (ox - ax)) / det;
  return {ax + u * c1, ay + u * s1, u, v};
}

struct ForwardIntersection : StationSession {
  const double ox = 1100, oy = 960, rotation = 20;
  Kalvori& start_frame(std::vector<std::string> script) {
    Kalvori& k = start_station(std::move(script));
    k.work.local_origin_x = ox;
    k.work.local_origin_y = oy;
    k.work.local_rotation = rotation;
    return k;
  }
  double dir() const { return bearing(ax, ay, bx, by); }
};

TEST_F(ForwardIntersection, WallLineWithStakeOutAfterEachPoint) {
  // ZE 1: the registered point's set-out data follow it.
  std::vector<std::string> s = set_up_a();
  for (const char* a : {"answer 3", "answer", "answer 1.2", "answer 250", "answer 88.3", "answer P1",
                        "answer", "answer", "answer", "answer"})
    s.push_back(a);
  Kalvori& k = start_frame(s);
  k.settings.ZE = 1;
  EXPECT_EQ(run_station(), Entry::FinishComputation);
  Crossing c = cross(ax, ay, dir() + 250, ox, oy, rotation);
  ASSERT_GT(c.u, 0);
  ASSERT_LT(c.v, 0);  // behind the line's origin: PL is negative
  EXPECT_EQ(k.points.point_names.at(4), "P1");
  EXPECT_NEAR(k.points.point_x.at(4), c.x, 1e-4);
  EXPECT_NEAR(k.points.point_y.at(4), c.y, 1e-4);
  double is = c.u / std::sin(88.5 * kDeg);
  double pz = is * std::cos(88.5 * kDeg) + 50 + 1.5 - 1.2;
  EXPECT_NEAR(k.points.point_z.at(4), pz, 1e-6);
  std::string t = transcript();
  EXPECT_NEAR(std::stod(value_after(t, "Is=")), is, 0.0005) << t;
  EXPECT_NEAR(std::stod(value_after(t, "IL=")), c.u, 0.0005);
  EXPECT_NEAR(std::stod(value_after(t, "PL=")), c.v, 0.0005);
  EXPECT_NEAR(std::stod(value_after(t, "PZ=")), pz, 0.0005);
  EXPECT_NE(t.find(" B --[A]--> P1"), std::string::npos) << t;
  std::string r = results();
  std::size_t at = r.find("B        ---A        -->P1");
  ASSERT_NE(at, std::string::npos) << r;
  EXPECT_NEAR(dms_text_degrees(value_after(r, "A=", at)), bearing(ax, ay, c.x, c.y), 1.0 / 3600);
  EXPECT_NEAR(std::stod(value_after(r, "L=", at)), c.u, 0.0005);
}

TEST_F(ForwardIntersection, TwoInstrumentsWithGuidanceAfterEachPoint) {
  // The second instrument at O sights 200 degrees from the local x axis; IV 0 stands for
  // a level sight, so no height. ZE 2: the guidance runs until an empty rod distance.
  std::vector<std::string> s = set_up_a();
  for (const char* a : {"answer 3", "answer 2", "answer", "answer 200", "answer 245", "answer 0", "answer Q1",
                        "answer", "answer", "answer", "answer", "answer", "answer"})
    s.push_back(a);
  Kalvori& k = start_frame(s);
  k.settings.ZE = 2;
  EXPECT_EQ(run_station(), Entry::FinishComputation);
  Crossing c = cross(ax, ay, dir() + 245, ox, oy, rotation + 200);
  ASSERT_GT(c.u, 0);
  ASSERT_GT(c.v, 0);
  EXPECT_NEAR(k.points.point_x.at(4), c.x, 1e-4);
  EXPECT_NEAR(k.points.point_y.at(4), c.y, 1e-4);
  EXPECT_EQ(k.points.point_z.at(4), 0);
  std::string t = transcript();
  EXPECT_NEAR(std::stod(value_after(t, "Is=")), c.u, 0.0005) << t;
  EXPECT_NEAR(std::stod(value_after(t, "PL=")), c.v, 0.0005);
  EXPECT_EQ(t.find("PZ="), std::string::npos);
  std::size_t g = t.find(" B --[A]--> Q1");
  ASSERT_NE(g, std::string::npos) << t;
  EXPECT_NE(t.find("[C,U,V,@,S,^]", g), std::string::npos);
  EXPECT_EQ(k.work.second_inst_angle, 200);
}

TEST_F(ForwardIntersection, AnglesReadFromTheInstrument) {
  // "@" first times out (the failure is shown and IH asked again), then reads 250-00-00
  // at zenith 88-30; "P" reads 251 and 252 degrees until Esc and keeps the last.
  const std::string nul = std::string(1, '\0') + "\r\n";
  sim.run({Sim::expect(nul), Sim::expect("\x12\r\n"), Sim::expect(nul),
           Sim::send("000000000088300002500000\r\n"), Sim::expect("\x12\r\n"), Sim::expect(nul),
           Sim::send("000000000088300002510000\r\n"), Sim::expect(nul),
           Sim::send("000000000088300002520000\r\n"), Sim::expect("\x12\r\n")});
  std::vector<std::string> s = set_up_a();
  for (const char* a : {"answer 3", "answer", "answer 1.2", "answer @", "answer @", "answer K1", "answer",
                        "answer", "answer P", "key Esc", "answer K2", "answer", "answer", "answer", "answer"})
    s.push_back(a);
  Kalvori& k = start_frame(s);
  EXPECT_EQ(run_station(), Entry::FinishComputation);
  EXPECT_EQ(sim.fault(), "");
  Crossing c1 = cross(ax, ay, dir() + 250, ox, oy, rotation);
  Crossing c2 = cross(ax, ay, dir() + 252, ox, oy, rotation);
  EXPECT_EQ(k.points.point_names.at(4), "K1");
  EXPECT_NEAR(k.points.point_x.at(4), c1.x, 1e-4);
  EXPECT_NEAR(k.points.point_y.at(4), c1.y, 1e-4);
  EXPECT_NEAR(k.points.point_z.at(4), c1.u / std::tan(88.5 * kDeg) + 50 + 1.5 - 1.2, 1e-6);
  EXPECT_EQ(k.points.point_names.at(5), "K2");
  EXPECT_NEAR(k.points.point_x.at(5), c2.x, 1e-4);
  EXPECT_NEAR(k.points.point_y.at(5), c2.y, 1e-4);
  std::string t = transcript();
  std::size_t failed = t.find("ｼｯﾊﾟｲｼﾏｼﾀ (^o^;)");
  ASSERT_NE(failed, std::string::npos) << t;
  EXPECT_NE(t.find("IH=", failed), std::string::npos);
  EXPECT_EQ(k.points.point_count, 5);
}

TEST_F(ForwardIntersection, GuidanceFromTheRegistrationPromptKeepsTheHeightWithThePoint) {
  // "=" at the name prompt guides the rod onto the point before it is stored; choice 2
  // gives the point the rod's height (and 0.05 more) and changes no stored point.
  std::vector<std::string> s = set_up_a();
  for (const char* a : {"answer 3", "answer", "answer 1.2", "answer 250", "answer 88.3",
                        "answer =", "answer C", "answer 40", "answer 85.3", "answer 15", "answer 1.3",
                        "answer 2", "answer 0.05", "answer P1", "answer", "answer", "answer", "answer"})
    s.push_back(a);
  Kalvori& k = start_frame(s);
  EXPECT_EQ(run_station(), Entry::FinishComputation);
  Crossing c = cross(ax, ay, dir() + 250, ox, oy, rotation);
  Rod rd = rod(40, 85.5, 15, 1.3);
  EXPECT_EQ(k.points.point_names.at(4), "P1");
  EXPECT_NEAR(k.points.point_x.at(4), c.x, 1e-4);
  EXPECT_NEAR(k.points.point_z.at(4), rd.z + 0.05, 1e-6);
  EXPECT_EQ(k.points.point_z.at(1), az);
  EXPECT_EQ(k.points.point_z.at(2), 0);
  EXPECT_EQ(k.points.point_z.at(3), tz);
  std::string t = transcript();
  EXPECT_NE(t.find("ﾓﾄﾞﾘﾏｼﾀ"), std::string::npos) << t;
  // The guidance towards P1 itself.
  double turn = 0, d = 0;
  double a = bearing(rd.x, rd.y, c.x, c.y);
  turn = std::fmod(a - (rd.bearing + 180) + 720, 360);
  d = std::hypot(c.x - rd.x, c.y - rd.y);
  std::size_t at = t.find("ﾏﾃﾞ");
  ASSERT_NE(at, std::string::npos) << t;
  EXPECT_NEAR(dms_text_degrees(value_after(t, "H=", at)), turn, 1.0 / 3600) << t;
  EXPECT_NEAR(std::stod(value_after(t, "l=", at)), d, 0.0005);
}

TEST_F(ForwardIntersection, ASightAlongTheSecondLineRegistersNothing) {
  // The second line runs at 30 degrees from the backsight: a sight at 30 (or 210) from
  // the backsight runs along it and never meets it, nor does a plumb sight. The item says so, registers
  // nothing and asks IH again; an empty IH then ends it. Typed readings and a reading from the instrument
  // alike.
  struct Case {
    const char* what;
    std::vector<std::string> answers;   // after the set-up, up to the empty IH
    std::vector<Sim::Step> instrument;  // the reading of "@"
  };
  const std::string nul = std::string(1, '\0') + "\r\n";
  const std::vector<Case> cases = {
      {"wall, same way", {"answer 3", "answer", "answer 1.2", "answer 30", "answer 88.3"}, {}},
      {"wall, the other way", {"answer 3", "answer", "answer 1.2", "answer 210", "answer 0"}, {}},
      // A plumb sight meets no wall (its slope distance and height were 1E16 and more).
      {"wall, a plumb sight", {"answer 3", "answer", "answer 1.2", "answer 250", "answer 180"}, {}},
      {"second instrument sighting along the local x axis",
       {"answer 3", "answer 2", "answer 1.2", "answer 0", "answer 30", "answer 88.3"},
       {}},
      {"wall, angles from the instrument",
       {"answer 3", "answer", "answer 1.2", "answer @"},
       {Sim::expect(nul), Sim::send("000000000088300000300000\r\n"), Sim::expect("\x12\r\n")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.instrument.empty()) sim.run(c.instrument);
    std::vector<std::string> s = set_up_a();
    s.insert(s.end(), c.answers.begin(), c.answers.end());
    // The empty IH and the station menu's empty answer (a point offered instead would take
    // the first as its name).
    for (const char* a : {"answer", "answer", "answer", "answer"}) s.push_back(a);
    Kalvori& k = start_frame(s);
    k.work.local_rotation = dir() + 30;
    EXPECT_EQ(run_station(), Entry::FinishComputation);
    EXPECT_EQ(k.points.point_count, 3);
    std::string t = transcript();
    const std::size_t refused = t.find(" 計算出来ません");
    ASSERT_NE(refused, std::string::npos) << t;
    EXPECT_NE(t.find("IH=", refused), std::string::npos) << t;
    EXPECT_EQ(t.find("ﾃﾝﾒｲ="), std::string::npos) << t;
    if (!c.instrument.empty()) {
      EXPECT_EQ(sim.fault(), "");
    }
  }
}

TEST_F(ForwardIntersection, HeightSightingMeetsTheWaterSurface) {
  // The plane at 45.5: a sight at zenith 95 (downwards) meets it 6 / tan 5 away; one at
  // zenith 85 never does and is asked again.
  std::vector<std::string> s = set_up_a();
  for (const char* a : {"answer 3", "answer 1", "answer 45.5", "answer 250", "answer 95", "answer 0",
                        "answer W1", "answer", "answer 250", "answer 85", "answer", "answer", "answer"})
    s.push_back(a);
  Kalvori& k = start_frame(s);
  EXPECT_EQ(run_station(), Entry::FinishComputation);
  double plan = 6 * std::tan(95 * kDeg);
  plan = std::fabs(plan);
  double b = dir() + 250;
  EXPECT_EQ(k.points.point_names.at(4), "W1");
  EXPECT_NEAR(k.points.point_x.at(4), ax + plan * std::cos(b * kDeg), 1e-6);
  EXPECT_NEAR(k.points.point_y.at(4), ay + plan * std::sin(b * kDeg), 1e-6);
  EXPECT_NEAR(k.points.point_z.at(4), 45.5, 1e-9);
  EXPECT_EQ(k.points.point_count, 4);
  EXPECT_NE(p->backend.transcript().find("start.wav"), std::string::npos);
}

TEST_F(ForwardIntersection, ALevelSightNeverMeetsAWaterSurfaceAtAnotherHeight) {
  // The plane at 55.5 lies 4 above the instrument axis (50 + 1.5): a level sight (zenith
  // 90) runs beside it for ever. Like a sight pointing away from it, it is answered with
  // the pick sound and asked again; nothing is registered.
  std::vector<std::string> s = set_up_a();
  for (const char* a : {"answer 3", "answer 1", "answer 55.5", "answer 250", "answer 90", "answer 0",
                        "answer", "answer", "answer", "answer", "answer"})
    s.push_back(a);
  Kalvori& k = start_frame(s);
  EXPECT_EQ(run_station(), Entry::FinishComputation);
  EXPECT_EQ(k.points.point_count, 3);
  const std::string t = p->backend.transcript();
  EXPECT_NE(t.find("start.wav", t.find("f=")), std::string::npos) << transcript();
}

TEST_F(StationSession, HalfAngleFrameAlongTheReversedBisector) {
  // Item 7 at the corner B between A and T: the local x axis along the bisector of the
  // angle A-B-T, turned back by 180 degrees, with its origin at B.
  Kalvori& k = start_station({"answer 7", "answer A", "answer B", "answer T", "answer", "answer", "answer"});
  EXPECT_EQ(run_station(), Entry::FinishComputation);
  double to_a = bearing(bx, by, ax, ay), to_t = bearing(bx, by, tx, ty);
  double h = std::fmod(to_t - to_a + 360, 360);
  EXPECT_NEAR(dms_text_degrees(value_after(transcript(), "H/2=")), h / 2, 1.0 / 3600);
  EXPECT_NEAR(std::fmod(k.work.local_rotation + 720, 360), std::fmod(to_t - h / 2 + 180 + 720, 360), 1e-6);
  EXPECT_EQ(k.work.local_origin_x, bx);
  EXPECT_EQ(k.work.local_origin_y, by);
  EXPECT_EQ(k.work.local_chainage_offset, 0);
}

TEST_F(StationSession, MenuNumbersTitlesAndFractions) {
  // A title after the number goes to the book; 8.2 is not exactly 8, so it guides;
  // 0.4 ends the program.
  Kalvori& k = start_station({"answer " + test::utf8("8.2 杭打ち確認"), "answer", "answer 0.4"});
  EXPECT_EQ(run_station(), Entry::FinishComputation);
  EXPECT_EQ(k.work.report_title, "0.4");
  EXPECT_TRUE(contains(results(), "8.2 杭打ち確認\r\n0.4\r\n"));
  EXPECT_TRUE(contains(transcript(), "ｸｲｳﾁ ﾕｳﾄﾞｳ"));
}

TEST(StationProgram, MainMenuFourMeasuresFromTheSavedStationAndStakesOut) {
  // The program itself: ZE stepped to 1, program 4, the station A set up on the
  // backsight B with instrument height 1.5, one radial point measured by the total
  // station (100 m at zenith 80, 30 degrees from the backsight, target 1.2), whose
  // set-out data follow its registration; the book keeps both.
  test::TempDir home;
  const auto job = home.path() / "job.PRN";
  test::write_file(job,
                   "A                    1000.0000     1000.0000       50.0000 \r\n"
                   "B                    1080.0000     1060.0000        0.0000 \r\n"
                   "\x1a\r\n");
  Sim sim;
  sim.map_port(home.path(), 0);
  sim.run({Sim::expect("\x11\r\n"), Sim::send("001000000080000000300000\r\n"), Sim::expect("\x12\r\n")});
  auto r =
      test::run_session({"answer ZE=", "answer 4", "answer 1", "answer A", "answer B", "answer 1.5",
                         "answer 2", "answer @", "answer 1.2", "answer R1", "answer", "answer", "answer"},
                        home, home.path(), {job.string()});
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(sim.fault(), "") << test::utf8(r.transcript);
  const double dir = bearing(1000, 1000, 1080, 1060), b = dir + 30;
  const double plan = 100 * std::sin(80 * kDeg);
  const double x = 1000 + plan * std::cos(b * kDeg), y = 1000 + plan * std::sin(b * kDeg);
  const std::string book = test::read_file(home.path() / "work" / "PRINTR.DAT");
  std::size_t at = book.find(" R1 ");
  ASSERT_NE(at, std::string::npos) << book;
  EXPECT_NEAR(std::stod(test::StationFixture::value_after(book, "X=", at)), x, 0.0005) << book;
  EXPECT_NEAR(std::stod(test::StationFixture::value_after(book, "Y=", at)), y, 0.0005);
  EXPECT_NEAR(std::stod(test::StationFixture::value_after(book, "Z=", at)),
              50 + 100 * std::cos(80 * kDeg) + 1.5 - 1.2, 0.0005);
  at = book.find("B        ---A        -->R1", at);
  ASSERT_NE(at, std::string::npos) << book;
  EXPECT_NEAR(dms_text_degrees(test::StationFixture::value_after(book, "H=", at)), 30, 1.0 / 3600);
  EXPECT_NEAR(std::stod(test::StationFixture::value_after(book, "L=", at)), plan, 0.0005);
}

}  // namespace
}  // namespace kal
