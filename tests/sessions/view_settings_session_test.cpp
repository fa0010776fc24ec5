// Answers that set the view, the screen plot or the drawing sheet, and the stored mouse
// correction, given values the view cannot carry (far below or beyond its scale range,
// the largest and the smallest doubles): each is named and asked again or left, and the
// session goes on to the end with its job savable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

// A at the origin, B 100 m due east.
const char* const kJob =
    "A                       0.0000        0.0000        0.0000 \r\n"
    "B                       0.0000      100.0000        0.0000 \r\n"
    "\x1a\r\n";

// A radial traverse from A with backsight B: P1 at 90 + 30 degrees and 100 m, P2 at
// 90 + 90 degrees and 50 m, then the result menu.
const std::vector<std::string> kRadialTraverse = {
    "answer 1",   "answer 2", "answer A",  "answer B", "answer 1.5", "answer",    "answer 30",
    "answer 100", "answer",   "answer P1", "answer",   "answer 90",  "answer 50", "answer",
    "answer P2",  "answer",   "answer",    "answer",   "answer"};

std::vector<std::string> then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The job saved as out.PRN from the coordinate menu, then END.
std::vector<std::string> save_and_end(const test::TempDir& home) {
  return {"answer 5",  "answer 4", "answer 1", "dialog " + (home.path() / "out.PRN").string(),
          "answer 11", "msgbox ok"};
}

// The session ended by END (status 0, its closing box), no run-time error reported on
// the way, and the saved job holds the two traversed points: P1 at (-50, 86.6025) and P2
// at (-50, 0) from A at (0, 0).
void expect_ended_with_points_saved(const test::SessionResult& r, const test::TempDir& home,
                                    const std::string& what) {
  EXPECT_EQ(r.status, 0) << what << r.stderr_text << test::utf8(r.transcript);
  EXPECT_FALSE(test::contains(r.transcript, "エラー")) << what << test::utf8(r.transcript);
  EXPECT_TRUE(test::contains(r.transcript, "終了します")) << what << test::utf8(r.transcript);
  const std::string saved = test::read_file(home.path() / "out.PRN");
  EXPECT_TRUE(test::contains(saved, "P1                    -50.0000       86.6025        0.0000"))
      << what << saved;
  EXPECT_TRUE(test::contains(saved, "P2                    -50.0000        0.0000        0.0000"))
      << what << saved;
}

// The result menu's plot, Enter on the first point (A), then the magnification.
TEST(ViewSettingsSession, AMagnificationTheViewCannotCarryIsAskedAgainWithItsReason) {
  struct Case {
    const char* answer;
    const char* reason;
  };
  // The plot's scale (0.11 x the 100 m of A-B over the view's width) divided by the
  // factor must stay within the view's range, 0.00001 to 10000 m per view unit.
  const Case cases[] = {
      {"1D-310", " 倍率が小さすぎます"},
      {"1D-320", " 倍率が小さすぎます"},
      {"4.9E-324", " 倍率が小さすぎます"},
      {"-1D-310", " 倍率が小さすぎます"},
      {"1E-10", " 倍率が小さすぎます"},
      {"1E20", " 倍率が大きすぎます"},
      {"1.7976931348623157D308", " 倍率が大きすぎます"},
  };
  for (const Case& c : cases) {
    test::TempDir home;
    test::write_file(home.path() / "job.PRN", kJob);
    auto script =
        then(kRadialTraverse, {"answer 4", "key Enter", "answer A", std::string("answer ") + c.answer,
                               "answer 2", "type q", "answer", "answer"});
    auto r = test::run_session(then(script, save_and_end(home)), home, home.path(),
                               {(home.path() / "job.PRN").string()});
    const std::string asked = std::string(" ﾊﾞｲﾘﾂ=1? ") + c.answer;
    const std::size_t at = r.transcript.find(asked);
    ASSERT_NE(at, std::string::npos) << c.answer << test::utf8(r.transcript);
    const std::size_t reason = r.transcript.find(std::string(c.reason) + "\r\n", at);
    EXPECT_NE(reason, std::string::npos) << c.answer << test::utf8(r.transcript);
    EXPECT_NE(r.transcript.find(" ﾊﾞｲﾘﾂ=1? 2", at), std::string::npos)
        << c.answer << test::utf8(r.transcript);
    expect_ended_with_points_saved(r, home, c.answer);
  }
}

// PgDn (and PgUp) held in the screen plot: the plot's zoom keeps to the main view's scale
// range as the view's own zoom keys do, so 1,100 presses leave a plot that still answers
// and is left to the CAD menu.
TEST(ViewSettingsSession, TheScreenPlotsZoomKeysStopWhereTheViewsZoomDoes) {
  for (const char* key : {"key PgDn", "key PgUp"}) {
    test::TempDir home;
    test::write_file(home.path() / "job.PRN", kJob);
    std::vector<std::string> script = then(kRadialTraverse, {"answer 4"});
    for (int i = 0; i < 1100; ++i) script.push_back(key);
    // The information line of the next point after the presses: the plot still answers.
    script = then(script, {"type +", "type q", "answer", "answer"});
    auto r = test::run_session(then(script, save_and_end(home)), home, home.path(),
                               {(home.path() / "job.PRN").string()});
    const std::string info_b = "    2 B              0.000     100.000      0.000 [+-/ZHQPM]";
    EXPECT_NE(r.transcript.rfind(info_b), std::string::npos) << key << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, " 1:線編集  2:縦断設定  3:ﾌﾟﾛｯﾄ")) << key;
    expect_ended_with_points_saved(r, home, key);
  }
}

// KALVORI.DEF with a mouse correction the view cannot carry: it is named at the start and
// not taken (the screen's own factor stays, and a save of the settings writes no MOX line);
// the first prompt is answered and END reached.
TEST(ViewSettingsSession, AStoredMouseCorrectionTheViewCannotCarryIsNamedAndNotTaken) {
  struct Case {
    const char* mox;
    bool refused;
  };
  // An exponent figure is read in double precision: 4.9E-324 is no 0, and refused.
  const Case cases[] = {
      {"-1.7976931348623157D308", true},
      {"1D-310", true},
      {"4.9E-324", true},
      {"1.7976931348623157D308", true},
      {"-1", true},
      {"1E-45", true},
      {"1.25", false},
      {"0", false},
  };
  for (const Case& c : cases) {
    test::TempDir home;
    fs::create_directories(home.path() / "work");
    const std::string def = (home.path() / "work" / "KALVORI.DEF").string();
    test::write_file(def, "ZD= 2 \r\nTN= 1000 \r\nMOX= " + std::string(c.mox) + " \r\n");
    const std::string saved = (home.path() / "saved.DEF").string();
    // F4: "1:設定保存" into saved.DEF, then "3:終了"; then END.
    auto r = test::run_session(
        {"key F4", "click main 11 365", "dialog " + saved, "click main 203 365", "answer 11", "msgbox ok"},
        home, home.path());
    EXPECT_EQ(r.status, 0) << c.mox << r.stderr_text << test::utf8(r.transcript);
    EXPECT_FALSE(test::contains(r.transcript, "エラー")) << c.mox << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, "終了します")) << c.mox << test::utf8(r.transcript);
    EXPECT_EQ(test::contains(r.transcript,
                             " MOX= は 0.5 から 2 までです（" + std::string(c.mox) + " は使いません）"),
              c.refused)
        << c.mox << test::utf8(r.transcript);
    const std::string written = test::read_file(saved);
    EXPECT_EQ(test::contains(written, "MOX="), std::string(c.mox) == "1.25") << c.mox << test::utf8(written);
  }
}

// Every answer that sets the view's scale, the drawing sheet's scale, size, origin or turn,
// or the profile's scales and so the view's exaggeration, answered with the extremes: a
// value the view cannot carry is named and asked again (answered then with Enter, the
// value kept), or named and left with the menu where the settings already did so; any
// other value is taken. No answer ends in a run-time error or a wait without end, and the
// session reaches END.
TEST(ViewSettingsSession, EveryViewSettingTakesOnlyWhatTheViewCanCarry) {
  struct Outcome {
    const char* reason = "";  // "" where the value is taken
    bool asked_again = true;  // false: the menu comes back instead
    const char* again = "";   // the answer when asked again (Enter: the value kept)
  };
  struct Setting {
    const char* name;
    std::vector<std::string> before;  // up to the prompt
    std::vector<std::string> after;   // from the prompt after it to the main menu
    std::vector<Outcome> outcomes;    // one per extreme value; none: every value taken
  };
  const std::vector<const char*> extremes = {"1D-310",    "4.9E-324", "1.7976931348623157D308",
                                             "-1.79D308", "1E-45",    "0"};
  const Outcome taken;
  const char* const kNoPaper = " 印刷範囲は 0 より大きい数です";
  // Either profile scale: as the drawing scale, and a scale of 0 makes the ratio 0,
  // refused with the menu back.
  const std::vector<Outcome> profile_scale = {
      {" 縮尺が小さすぎます"}, {" 縮尺が小さすぎます"}, {" 縮尺が大きすぎます"},
      {" 縮尺が大きすぎます"}, {" 縮尺が小さすぎます"}, {" 縦横の比が０になる縮尺は使えません", false}};
  const Outcome origin_refused{" 原点が大きすぎます（±10の33乗 まで）"};
  const std::vector<Outcome> sheet_origin = {taken, taken, origin_refused, origin_refused, taken, taken};
  const Outcome origin_refused_0{origin_refused.reason, true, "0"};
  const std::vector<Outcome> sheet_origin_0 = {taken, taken, origin_refused_0, origin_refused_0,
                                               taken, taken};
  const std::vector<Setting> settings = {
      // Main menu 12 (search) on point A: the range shown, its size / 600 the view's scale
      // (0.00001 to 10000 m per view unit; a negative range turns the view); 0 keeps it.
      {"range",
       {"answer 12", "answer A"},
       {},
       {{" 範囲が小さすぎます"},
        {" 範囲が小さすぎます"},
        {" 範囲が大きすぎます"},
        {" 範囲が大きすぎます"},
        {" 範囲が小さすぎます"},
        taken}},
      // CAD menu 4, 3: the drawing scale (0.1 to 100,000,000, never negative; 0 keeps
      // it), then the sheet's origin X0 and Y0.
      {"drawing scale",
       {"answer 9", "answer 4", "answer 3"},
       {"answer", "answer", "answer", "answer"},
       {{" 縮尺が小さすぎます"},
        {" 縮尺が小さすぎます"},
        {" 縮尺が大きすぎます"},
        {" 縮尺は 0 より大きい数です"},
        {" 縮尺が小さすぎます"},
        taken}},
      // The origin is held to what the print and the DXF take (1E+33 m each way).
      {"sheet X0",
       {"answer 9", "answer 4", "answer 3", "answer"},
       {"answer", "answer", "answer"},
       sheet_origin},
      {"sheet Y0",
       {"answer 9", "answer 4", "answer 3", "answer", "answer"},
       {"answer", "answer"},
       sheet_origin},
      // CAD menu 4, 4: the sheet moved by x (and y), or put at X (and Y); asked again, a
      // move (or an origin) of 0 is taken.
      {"sheet shift", {"answer 9", "answer 4", "answer 4"}, {"answer 5", "answer", "answer"}, sheet_origin_0},
      {"sheet origin",
       {"answer 9", "answer 4", "answer 4", "answer"},
       {"answer 5", "answer", "answer"},
       sheet_origin_0},
      // CAD menu 4, 5: the sheet's turn.
      {"sheet turn", {"answer 9", "answer 4", "answer 5"}, {"answer", "answer"}, {}},
      // CAD menu 4, 2: the paper's height (the print dialog cancelled), then its width; no
      // side beyond 100 m, and none of 0 or less.
      {"paper height",
       {"answer 9", "answer 4", "answer 2", "print cancel"},
       {"answer", "answer", "answer"},
       {taken, taken, {" 用紙が大きすぎます"}, {kNoPaper}, taken, {kNoPaper}}},
      {"paper width",
       {"answer 9", "answer 4", "answer 2", "print cancel", "answer"},
       {"answer", "answer"},
       {taken, taken, {" 用紙が大きすぎます"}, {kNoPaper}, taken, {kNoPaper}}},
      // CAD menu 2, 2: the profile's vertical scale, then its horizontal one (both 1:1000
      // first, the ratio 1); a scale of 0 makes the ratio 0, refused with the menu back.
      {"profile vertical",
       {"answer 9", "answer 2", "answer 2"},
       {"answer", "answer", "answer"},
       profile_scale},
      {"profile horizontal",
       {"answer 9", "answer 2", "answer 2", "answer"},
       {"answer", "answer"},
       profile_scale},
  };
  struct Case {
    std::string what;
    std::vector<std::string> script;
    Outcome outcome;
  };
  std::vector<Case> cases;
  for (const Setting& s : settings) {
    for (std::size_t i = 0; i < extremes.size(); ++i) {
      const Outcome o = s.outcomes.empty() ? taken : s.outcomes[i];
      std::vector<std::string> script = then(s.before, {std::string("answer ") + extremes[i]});
      // Asked again: Enter keeps the value, or the answer given.
      if (*o.reason && o.asked_again)
        script.push_back(*o.again ? std::string("answer ") + o.again : "answer");
      cases.push_back({std::string(s.name) + " " + extremes[i], then(script, s.after), o});
    }
  }
  // 1:100,000,000 over 1:1 and the reverse: a ratio beyond 1000 (the reverse of the
  // finest ratio kept, 0.001) is refused, and 0.00000001 rounds to 0.
  cases.push_back({"profile ratio 100000000 over 1",
                   {"answer 9", "answer 2", "answer 2", "answer 100000000", "answer 1", "answer", "answer"},
                   {" 縦横の比が大きすぎる縮尺は使えません", false}});
  // A negative ratio turns the profile over; the view and its meshes draw it.
  cases.push_back({"profile ratio -1000 over 1000",
                   {"answer 9", "answer 2", "answer 2", "answer -1000", "answer 1000", "answer", "answer"},
                   taken});
  cases.push_back({"profile ratio 1 over 100000000",
                   {"answer 9", "answer 2", "answer 2", "answer 1", "answer 100000000", "answer", "answer"},
                   {" 縦横の比が０になる縮尺は使えません", false}});
  for (const Case& c : cases) {
    test::TempDir home;
    test::write_file(home.path() / "job.PRN", kJob);
    // A profile scale taken changes the job's profile set-up: END offers its save
    // (declined). A scale refused changes nothing, and END asks nothing.
    const bool profile = c.what.rfind("profile", 0) == 0 && !*c.outcome.reason;
    auto r = test::run_session(
        then(c.script, profile ? std::vector<std::string>{"answer 11", "msgbox cancel", "msgbox ok"}
                               : std::vector<std::string>{"answer 11", "msgbox ok"}),
        home, home.path(), {(home.path() / "job.PRN").string()}, {30, 0});
    EXPECT_EQ(r.status, 0) << c.what << r.stderr_text << test::utf8(r.transcript);
    EXPECT_FALSE(test::contains(r.transcript, "エラー")) << c.what << test::utf8(r.transcript);
    EXPECT_TRUE(test::contains(r.transcript, profile ? "保存しないで終了しますか" : "終了します"))
        << c.what << test::utf8(r.transcript);
    const std::string reason = c.outcome.reason;
    if (!reason.empty()) {
      EXPECT_TRUE(test::contains(r.transcript, reason + "\r\n")) << c.what << test::utf8(r.transcript);
    } else {
      EXPECT_FALSE(test::contains(r.transcript, "すぎます\r\n")) << c.what << test::utf8(r.transcript);
    }
  }
}

}  // namespace
}  // namespace kal
