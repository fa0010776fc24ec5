// Whole sessions of the coordinate-transformation program (program 7 of the main menu)
// on a job read at start: the similarity and mirror transformations between two
// reference lines, checked against the four-parameter formula worked out here, and the
// datum conversion through a stand-in tool that the session really runs.
#include <gtest/gtest.h>

#include <complex>
#include <cstdio>
#include <filesystem>

#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using Z = std::complex<double>;  // X (north) + i Y (east): bearings turn clockwise as arguments

// A point-file line: the name in 16 columns, X, Y, Z with four decimals, the code.
std::string prn_line(const std::string& name, Z p, double z, const std::string& code = "") {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%-16s%14.4f%14.4f%14.4f %s\r\n", name.c_str(), p.real(), p.imag(), z,
                code.c_str());
  return buf;
}

struct TransformSession : ::testing::Test {
  test::TempDir home;
  fs::path job = home.path() / "job.PRN";
  std::string saved = (home.path() / "out.PRN").string();
  // Saving every point as out.PRN from the main menu.
  std::vector<std::string> save_points() const {
    return {"answer 5", "answer 4", "answer 1", "dialog " + saved};
  }
  test::SessionResult run(std::vector<std::string> script) {
    return test::run_session(script, home, home.path(), {job.string()});
  }
};

TEST_F(TransformSession, SimilarityAndMirrorFollowTheFourParameterFormula) {
  const Z a{100, 200}, b{180, 260}, c{50, 50}, d{50, 250}, k1{130, 210}, k2{90, 300};
  test::write_file(job, prn_line("A1", a, 0) + prn_line("B1", b, 0) + prn_line("C1", c, 0) +
                            prn_line("D1", d, 0) + prn_line("K1", k1, 0) + prn_line("K2", k2, 5) +
                            "\x1a\r\n");
  std::vector<std::string> s = {
      // Similarity, A1-B1 (100 m) onto C1-D1 (200 m): the proposed scale 2 taken; the
      // list stored from the proposed number 7.
      "answer 7", "answer 1", "answer A1", "answer B1", "answer C1", "answer D1", "answer", "answer 3",
      "answer", "answer K1", "answer K2", "answer", "answer",
      // Mirror: the same lines, K1 (point 5, its name now taken twice) picked and
      // registered as M1 at number 9.
      "answer 6", "answer A1", "answer B1", "answer C1", "answer D1", "answer", "answer 1", "answer 5",
      "answer M1", "answer", "answer", "answer",
      // Mirror again as a list stored back under the points' own numbers.
      "answer 6", "answer A1", "answer B1", "answer C1", "answer D1", "answer", "answer 3", "answer U",
      "answer 6", "answer", "answer", "answer", "answer"};
  auto save = save_points();
  s.insert(s.end(), save.begin(), save.end());
  auto r = run(s);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  // Four parameters from the two lines: X' + iY' = (a + ib)(X + iY) + (c + id) with
  // a + ib = (D - C) / (B - A); the mirror takes the conjugate of the point and
  // (D - C) / conj(B - A).
  const Z rot = (d - c) / (b - a), shift = c - rot * a;
  auto similar = [&](Z p) { return rot * p + shift; };
  const Z mrot = (d - c) / std::conj(b - a);
  auto mirrored = [&](Z p) { return c + mrot * std::conj(p - a); };
  EXPECT_EQ(test::read_file(saved),
            prn_line("A1", a, 0) + prn_line("B1", b, 0) + prn_line("C1", c, 0) + prn_line("D1", d, 0) +
                prn_line("K1", k1, 0) + prn_line("K2", mirrored(k2), 5) + prn_line("K1", similar(k1), 0) +
                prn_line("K2", similar(k2), 5) + prn_line("M1", mirrored(k1), 0, "91") + "\x1a\r\n")
      << r.transcript;
  EXPECT_NE(r.transcript.find("ﾊﾞｲﾘﾂ= 2  "), std::string::npos) << r.transcript;
}

// The number a list is stored from is a number of the table and none past the next free
// one: 50 in a job of six is refused with the reason, as the registration refuses it, and
// asked again; Enter then stores K1 and K2 at 7 and 8, with no points at 0, 0 between.
// Similarity A1-B1 onto C1-D1 as in the four-parameter test above.
TEST_F(TransformSession, AListStartPastTheNextFreeNumberIsAskedAgain) {
  const Z a{100, 200}, b{180, 260}, c{50, 50}, d{50, 250}, k1{130, 210}, k2{90, 300};
  const Z rot = (d - c) / (b - a), shift = c - rot * a;
  const std::string points = prn_line("A1", a, 0) + prn_line("B1", b, 0) + prn_line("C1", c, 0) +
                             prn_line("D1", d, 0) + prn_line("K1", k1, 0) + prn_line("K2", k2, 5);
  test::write_file(job, points + "\x1a\r\n");
  std::vector<std::string> s = {"answer 7", "answer 1", "answer A1", "answer B1", "answer C1", "answer D1",
                                "answer",   "answer 3", "answer 50", "answer",    "answer K1", "answer K2",
                                "answer",   "answer",   "answer",    "answer"};
  auto save = save_points();
  s.insert(s.end(), save.begin(), save.end());
  auto r = run(s);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_NE(r.transcript.find(" 点番 50 は使えません。新しい点は 7 番までです"), std::string::npos)
      << r.transcript;
  EXPECT_EQ(test::read_file(saved),
            points + prn_line("K1", rot * k1 + shift, 0) + prn_line("K2", rot * k2 + shift, 5) + "\x1a\r\n")
      << r.transcript;
}

// A list stored from the proposed number in a job whose table has one number left (9,998
// points) stores the first point at 9999 and then ends saying the table is full, never
// storing the second over the first; with every number in use (9,999 points) it says so
// at once and stores nothing.
TEST_F(TransformSession, ListOnAFullTableKeepsEveryPointAndSaysTheTableIsFull) {
  const Z a{100, 200}, b{180, 260}, c{50, 50}, d{50, 250}, k1{130, 210}, k2{90, 300};
  const Z rot = (d - c) / (b - a), shift = c - rot * a;
  for (const long count : {9998L, 9999L}) {
    SCOPED_TRACE(count);
    std::string points = prn_line("A1", a, 0) + prn_line("B1", b, 0) + prn_line("C1", c, 0) +
                         prn_line("D1", d, 0) + prn_line("K1", k1, 0) + prn_line("K2", k2, 5);
    for (long i = 7; i <= count; ++i)
      points += prn_line("F" + std::to_string(i), Z{static_cast<double>(i), 1}, 0);
    test::write_file(job, points + "\x1a\r\n");
    std::vector<std::string> s = {"answer 7",  "answer 1", "answer A1", "answer B1", "answer C1",
                                  "answer D1", "answer",   "answer 3",  "answer"};
    if (count == 9998) s.insert(s.end(), {"answer K1", "answer K2", "answer"});
    s.insert(s.end(), {"answer", "answer"});  // the message, then the result menu
    auto save = save_points();
    s.insert(s.end(), save.begin(), save.end());
    auto r = run(s);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.screen;
    EXPECT_NE(r.transcript.find(" 点の数が上限の 9999 点に達したので、計算をここで終えました"),
              std::string::npos)
        << r.screen;
    const std::string stored = count == 9998 ? prn_line("K1", rot * k1 + shift, 0) : "";
    EXPECT_EQ(test::read_file(saved), points + stored + "\x1a\r\n") << r.screen;
  }
}

// A reference line whose second point is its base point (picked twice in a hurry) has no
// direction and no length: it proposed the scale 200 / 1e-20, and the list stored back
// under the points' own numbers put K 10^24 m away. It is told and the line's second point
// asked again, before and after alike; then A (0, 0) - B (100, 0) onto C (1000, 1000) - D (1000, 1200):
// the scale 2, the line turned from north to east. K (50, 10) lies 50 along and 10 to the
// right: 100 east and 20 south of C, at (980, 1100).
TEST_F(TransformSession, AReferenceLineThroughOnePointTwiceIsAskedAgain) {
  const Z a{0, 0}, b{100, 0}, c{1000, 1000}, d{1000, 1200}, k{50, 10};
  const std::string points =
      prn_line("A", a, 0) + prn_line("B", b, 0) + prn_line("C", c, 0) + prn_line("D", d, 0);
  const std::vector<std::string> before_twice = {"answer A", "answer A", "answer B", "answer C", "answer D"};
  const std::vector<std::string> after_twice = {"answer A", "answer B", "answer C", "answer C", "answer D"};
  for (const auto& lines : {before_twice, after_twice}) {
    SCOPED_TRACE(lines[1] + " / " + lines[2]);
    test::write_file(job, points + prn_line("K", k, 0) + "\x1a\r\n");
    std::vector<std::string> s = {"answer 7", "answer 1"};
    s.insert(s.end(), lines.begin(), lines.end());
    for (const char* a :
         {"answer", "answer 3", "answer U", "answer K", "answer", "answer", "answer 0", "answer"})
      s.push_back(a);
    auto save = save_points();
    s.insert(s.end(), save.begin(), save.end());
    auto r = run(s);
    ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
    EXPECT_EQ(test::occurrences(r.transcript, "計算出来ません"), 1u) << test::utf8(r.transcript);
    EXPECT_NE(r.transcript.find("ﾊﾞｲﾘﾂ= 2  ?"), std::string::npos) << test::utf8(r.transcript);
    EXPECT_EQ(test::read_file(saved), points + prn_line("K", {980, 1100}, 0) + "\x1a\r\n")
        << test::utf8(r.transcript);
  }
}

// The datum conversion: the job's ".in" file, the tool, and its ".out" applied only when
// it is this run's and holds one line per point.
TEST_F(TransformSession, DatumConversionThroughTheOutsideTool) {
  struct P {
    const char* name;
    Z xy;
    double z;
  };
  const P points[] = {
      {"A1", {-1234.5678, 2000.25}, 3}, {"測点2", {10, -20.5}, 0}, {"C1", {0.5, 0.1235}, 7.5}};
  std::string original, converted,
      in_expected = "#実用成果  日本測地系，ベッセル楕円体\r\n#  X(m)       Y(m)       点名\r\n";
  for (const P& p : points) {
    original += prn_line(p.name, p.xy, p.z);
    // The stand-in adds 0.5 to X and takes 0.25 from Y; the height moves in the first
    // case only, where A1 is raised by 1 afterwards.
    converted += prn_line(p.name, p.xy + Z{0.5, -0.25}, p.z + (p.name == std::string("A1") ? 1 : 0));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%13.5f %13.5f ", p.xy.real(), p.xy.imag());
    in_expected += buf + std::string(p.name) + "\r\n";
  }
  // Converted with no height shift after it.
  std::string converted_only;
  for (const P& p : points) converted_only += prn_line(p.name, p.xy + Z{0.5, -0.25}, p.z);
  original += "\x1a\r\n";
  converted += "\x1a\r\n";
  converted_only += "\x1a\r\n";
  const std::string tool = KALVORI_FAKE_DATUM_TOOL;
  struct Case {
    const char* what;
    std::string programs_ini;  // the TKY2JGD.EXE line
    std::vector<std::string> script;
    const std::string& expected_points;
    std::string expected_text;
    bool out_left;
  };
  const Case cases[] = {
      // After the conversion the results file takes the next item's lines: A1 raised by
      // the height shift that makes C1 8.5.
      {"converted, files kept",
       "TKY2JGD.EXE=" + tool,
       {"answer 7", "execute", "answer 11", "answer n", "answer 5", "answer C1", "answer A1", "answer",
        "answer 8.5", "answer", "answer", "answer"},
       converted,
       "",
       true},
      {"tool missing, an old output left from before",
       "TKY2JGD.EXE=",
       {"answer 7", "answer 11", "key Enter", "answer"},
       original,
       " tky2jgd.exe が見つかりません。",
       false},
      // An output whose lines end in LF alone is read line by line, as the other readers
      // read such files.
      {"output with LF line ends",
       "TKY2JGD.EXE=" + tool + " --lf",
       {"answer 7", "execute", "answer 11", "answer n", "answer", "answer"},  // the book passed
       converted_only,
       "",
       true},
      {"tool leaves a point out",
       "TKY2JGD.EXE=" + tool + " --drop-last",
       {"answer 7", "execute", "answer 11", "answer n", "answer"},
       original,
       " 変換結果の点数が合いません (出力 2 点、登録 3 点)",
       true},
      // A data line the points cannot be read from (C1's line with its X alone, the fifth
      // line after the two comments) is named by its place and text, and no point
      // changes, where the counts of points were named as if they differed.
      {"tool writes a line with X alone",
       "TKY2JGD.EXE=" + tool + " --x-only",
       {"answer 7", "execute", "answer 11", "answer n", "answer"},
       original,
       " 変換結果の 5行目が読めません: 1.00000\r\n 座標は変更しません。",
       true},
      // A value no coordinate can hold: named in whole digits (the largest double, its 15
      // figures and 294 noughts, 309 digits before the point), and no point changes.
      {"tool writes a number beyond any coordinate",
       "TKY2JGD.EXE=" + tool + " --huge",
       {"answer 7", "execute", "answer 11", "answer n", "answer"},
       original,
       " 変換結果に大きすぎて扱えない数値があります: 179769313486232" + std::string(294, '0') +
           "\r\n 座標は変更しません。",
       true},
      // A Y beyond what a double holds (400 nines, C1's line, the fifth): named by its place
      // and its line, quoted by its start and length (the figure is never cut), and no point
      // changes, where the item ended in a run-time error.
      {"tool writes a number beyond any double",
       "TKY2JGD.EXE=" + tool + " --beyond",
       {"answer 7", "execute", "answer 11", "answer n", "answer"},
       original,
       " 変換結果の 5行目に大きすぎて扱えない数値があります: 「1.00000」で始まる 411 バイトの行\r\n"
       " 座標は変更しません。",
       true},
      // No output: named, and the menu follows, where the build before stopped the item
      // with a run-time error.
      {"tool writes nothing",
       "TKY2JGD.EXE=" + tool + " --none",
       {"answer 7", "execute", "answer 11", "answer"},
       original,
       " 変換結果のファイルがありません: " + (home.path() / "job.out").string() + "\r\n 座標は変更しません。",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::write_file(job, original);
    test::write_file(home.path() / "windows" / "programs.ini", c.programs_ini + "\n");
    // An output of an earlier run with numbers that must never reach the points.
    test::write_file(home.path() / "job.out", "1.0 2.0 A1\r\n3.0 4.0 B1\r\n5.0 6.0 C1\r\n");
    fs::remove(saved);
    auto script = c.script;
    auto save = save_points();
    script.insert(script.end(), save.begin(), save.end());
    auto r = run(script);
    ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
    EXPECT_EQ(test::read_file(saved), c.expected_points) << r.transcript;
    if (!c.expected_text.empty()) {
      EXPECT_NE(r.transcript.find(c.expected_text), std::string::npos) << r.transcript;
    }
    EXPECT_EQ(test::read_file(home.path() / "job.in"), in_expected);
    EXPECT_EQ(fs::exists(home.path() / "job.out"), c.out_left);
  }
}

// A section list stored from a number that falls on a listed point: every listed point
// is converted as it stood, so the second is not read back from the first one's result.
// Start numbers that are no number of the table (a fraction, a negative) are asked again.
TEST_F(TransformSession, SectionListStoredOverItselfConvertsEveryPointAsItStood) {
  // The base line B1 -> B2 runs due east; P is 30 along it and 10 to its right (south),
  // at height 2; Q lies on it 50 along, at height 5.
  const Z b1{100, 100}, b2{100, 200}, p{90, 130}, q{100, 150};
  const std::string start = prn_line("B1", b1, 0) + prn_line("B2", b2, 0) + prn_line("P", p, 2);
  test::write_file(job, start + prn_line("Q", q, 5) + "\x1a\r\n");
  std::vector<std::string> s = {"answer 7",   "answer 9",  "answer 1", "answer B1",
                                "answer B2",  "answer",    "answer",              // no shift or turn
                                "answer 4",   "answer",    "answer X", "answer",  // pitch: a word
                                "answer 5",   "answer 3",  "answer 4", "answer",  // the list P, Q
                                "answer 1.5", "answer -5", "answer 4",            // stored from 4
                                "answer",     "answer",    "answer"};             // back to the menu
  auto save = save_points();
  s.insert(s.end(), save.begin(), save.end());
  auto r = run(s);
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_EQ(test::occurrences(r.transcript, " 点番号は 1 から 9999 までの整数です\r\n"), 2u)
      << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("配置ﾋﾟｯﾁ=  0 ? X\r\n 数値ではありません\r\n配置ﾋﾟｯﾁ=  0 ? \r\n"),
            std::string::npos)
      << test::utf8(r.transcript);
  // A section point holds the height as X and the length along the line as Y.
  EXPECT_NE(r.transcript.find("Q         L=     50.000  H=      5.000"), std::string::npos)
      << test::utf8(r.transcript);
  EXPECT_EQ(test::read_file(saved),
            start + prn_line("P", {2, 30}, 0) + prn_line("Q", {5, 50}, 0) + "\x1a\r\n")
      << test::utf8(r.transcript);
}

// The same in the list mode of the reference-line transformation: the list K1, K2 stored
// from K2's own number (a fraction typed first is asked again).
TEST_F(TransformSession, ReferenceLineListStoredOverItselfConvertsEveryPointAsItStood) {
  const Z a{100, 200}, b{180, 260}, c{50, 50}, d{50, 250}, k1{130, 210}, k2{90, 300};
  const std::string start = prn_line("A1", a, 0) + prn_line("B1", b, 0) + prn_line("C1", c, 0) +
                            prn_line("D1", d, 0) + prn_line("K1", k1, 0);
  test::write_file(job, start + prn_line("K2", k2, 5) + "\x1a\r\n");
  std::vector<std::string> s = {"answer 7", "answer 1", "answer A1",  "answer B1", "answer C1", "answer D1",
                                "answer",   "answer 3", "answer 1.5", "answer 6",  "answer K1", "answer K2",
                                "answer",   "answer",   "answer",     "answer"};
  auto save = save_points();
  s.insert(s.end(), save.begin(), save.end());
  auto r = run(s);
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(" 1.5\r\n 点番号は 1 から 9999 までの整数です\r\n"), std::string::npos)
      << test::utf8(r.transcript);
  // X' + iY' = rot (X + iY) + shift, rot = (D - C) / (B - A) (scale 2).
  const Z rot = (d - c) / (b - a), shift = c - rot * a;
  EXPECT_EQ(test::read_file(saved),
            start + prn_line("K1", rot * k1 + shift, 0) + prn_line("K2", rot * k2 + shift, 5) + "\x1a\r\n")
      << test::utf8(r.transcript);
}

// A second line given by a typed direction has no length: the scale proposed is 1, not
// 0, and a word or the scale 0 typed is asked again.
TEST_F(TransformSession, TypedDirectionProposesTheScaleOne) {
  const Z a{0, 0}, b{100, 0}, c{1000, 1000}, k1{50, 50};
  const std::string start = prn_line("A1", a, 0) + prn_line("B1", b, 0) + prn_line("C1", c, 0);
  test::write_file(job, start + prn_line("K1", k1, 0) + "\x1a\r\n");
  std::vector<std::string> s = {"answer 7",  "answer 1", "answer A1", "answer B1",
                                "answer C1", "answer",   "answer 90",            // due east from C1
                                "answer X",  "answer 0", "answer",               // the scale
                                "answer 3",  "answer",   "answer K1", "answer",  // K1 stored at 5
                                "answer",    "answer",   "answer"};
  auto save = save_points();
  s.insert(s.end(), save.begin(), save.end());
  auto r = run(s);
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("ﾊﾞｲﾘﾂ= 1  ? X\r\n 数値ではありません\r\n"), std::string::npos)
      << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find("ﾊﾞｲﾘﾂ= 1  ? 0\r\n 倍率が小さすぎます\r\n"), std::string::npos)
      << test::utf8(r.transcript);
  // K1 is 70.711 from A1 at 45 degrees right of A1 -> B1 (north); turned onto due east it
  // lies at 135 degrees from C1: C1 + 50 (-1, 1) = (950, 1050).
  EXPECT_EQ(test::read_file(saved),
            start + prn_line("K1", k1, 0) + prn_line("K1", {950, 1050}, 0) + "\x1a\r\n")
      << test::utf8(r.transcript);
}

// A point whose converted X is 0 has its line in the output like any other and takes it.
TEST_F(TransformSession, DatumConversionTakesAPointConvertedToXZero) {
  const std::string tool = KALVORI_FAKE_DATUM_TOOL;
  test::write_file(home.path() / "windows" / "programs.ini", "TKY2JGD.EXE=" + tool + "\n");
  // The stand-in adds 0.5 to X and takes 0.25 from Y: Z0 at X -0.5 comes back at X 0.
  const std::string near = prn_line("Z0", {-0.5, 100}, 1) + prn_line("P1", {10, 20}, 2) + "\x1a\r\n";
  test::write_file(job, near);
  auto script = std::vector<std::string>{"answer 7", "execute", "answer 11", "answer n", "answer"};
  auto save = save_points();
  script.insert(script.end(), save.begin(), save.end());
  auto r = run(script);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(test::read_file(saved),
            prn_line("Z0", {0, 99.75}, 1) + prn_line("P1", {10.5, 19.75}, 2) + "\x1a\r\n")
      << r.transcript;
}

// A point too far for the input file's columns (X 12345678.5 needs eight places before
// the point, the column holds seven) is named before anything is written or run, and no
// point changes.
TEST_F(TransformSession, DatumConversionNamesAPointBeyondTheInputColumns) {
  const std::string tool = KALVORI_FAKE_DATUM_TOOL;
  test::write_file(home.path() / "windows" / "programs.ini", "TKY2JGD.EXE=" + tool + "\n");
  const std::string far = prn_line("P1", {10, 20}, 2) + prn_line("F1", {12345678.5, 0}, 0) + "\x1a\r\n";
  test::write_file(job, far);
  auto save = save_points();
  std::vector<std::string> script = {"answer 7", "answer 11", "answer"};
  script.insert(script.end(), save.begin(), save.end());
  auto r = run(script);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_NE(r.transcript.find(" 座標が大きすぎて変換できない点があります: F1"), std::string::npos)
      << r.transcript;
  EXPECT_EQ(test::read_file(saved), far);
  EXPECT_EQ(r.transcript.find("run "), std::string::npos) << r.transcript;
  EXPECT_FALSE(fs::exists(home.path() / "job.in"));
}

}  // namespace
}  // namespace kal
