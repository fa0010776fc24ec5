// Whole sessions of the print and the DXF drawing on jobs whose values, not their size, are
// out of the ordinary: a point far off (a coordinate typed without its decimal point), a
// sheet origin moved far off, a contour line climbing a million metres, a grid interval of
// a micrometre. Each session ends at once with its pages and drawing bounded by the paper;
// a typed interval whose lines would crowd the paper is asked again with the reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dxf/dxf_readers.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;
using test::DxfEntity;

// The bounds of every session here: one that walks its values one by one is stopped long
// before it ends.
const test::SessionLimits kLimits{60, std::size_t{2} << 30, std::size_t{16} << 20, false};

// A1 (0, 0), A2 (100, 0), A3 (100, 100) and, when `far` is given, T9 at (far, 20).
std::string job_of(const std::string& far) {
  std::string job = "A1 0 0 0\r\nA2 100 0 0\r\nA3 100 100 0\r\n";
  if (!far.empty()) job += "T9 " + far + " 20 0\r\n";
  return job + "\x1a\r\n";
}

// A line-file record: vertex `n` at point `point` with line type `type` on layer `layer`.
std::string line_record(int n, const char* name, int type, int layer) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "'%5d=%-16s%2d %2d \r\n", n, name, type, layer);
  return buf;
}

struct Session {
  test::TempDir home;
  test::SessionResult r;
  fs::path drawing() const { return home.path() / "job.DXF"; }
};

// The session `script` on the job (and its line file when given), bounded.
std::unique_ptr<Session> run(const std::string& job, const std::vector<std::string>& script,
                             const std::string& lines = "") {
  auto s = std::make_unique<Session>();
  test::write_file(s->home.path() / "job.PRN", job);
  if (!lines.empty()) test::write_file(s->home.path() / "job.SEN", lines);
  s->r = test::run_session(script, s->home, s->home.path(), {(s->home.path() / "job.PRN").string()}, kLimits);
  return s;
}

// CAD, print, print output with the default settings, black ink.
const std::vector<std::string> kPrint = {"answer 9", "answer 5", "answer 4", "answer"};
// CAD, DXF on job.DXF of `home`, the menu left: the default plot completes the drawing.
std::vector<std::string> dxf_script(const Session& session) {
  return {"answer 9", "answer 6", "dialog " + session.drawing().string(), "answer"};
}

std::size_t count_of(const std::string& hay, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t p = 0; (p = hay.find(needle, p)) != std::string::npos; p += needle.size()) ++n;
  return n;
}

// Every file the session left in its home (the work folder with its work copies among
// them) is smaller than `bytes`.
void expect_files_below(const Session& session, std::uintmax_t bytes) {
  for (const auto& e : fs::recursive_directory_iterator(session.home.path()))
    if (e.is_regular_file()) {
      EXPECT_LT(e.file_size(), bytes) << e.path();
    }
}

void expect_ended(const Session& session) {
  ASSERT_EQ(session.r.status, 0) << session.r.stderr_text << test::utf8(session.r.transcript.substr(0, 4000));
  EXPECT_FALSE(test::contains(session.r.transcript, "ｴﾗ-")) << test::utf8(session.r.transcript);
}

TEST(BoundedDrawingSession, AFarPointPrintsAtOnceWithoutAGrid) {
  // T9 lies as far north or south as the job's file holds a figure. The sheet fitted to the
  // four points has S of about 1.1 x N / 0.279 (some 3.9e8 and 3.9e7): the grid of the
  // scale, 1000 m, would fall some 0.0026 and 0.026 mm apart on the paper and is left out;
  // the four points, their names and the title are printed.
  for (const char* far : {"99999999.9999", "-9999999.9999"}) {
    auto p = run(job_of(far), kPrint);
    expect_ended(*p);
    EXPECT_FALSE(test::contains(p->r.transcript, "大きすぎて扱えない数値")) << far;
    const std::string& pages = p->r.pages;
    EXPECT_TRUE(test::contains(p->r.transcript, "print job ended")) << far;
    EXPECT_LT(pages.size(), 4096u) << far;
    EXPECT_EQ(count_of(pages, "gtext"), 0u) << far << test::utf8(pages);
    for (const char* name : {" A1\n", " A2\n", " A3\n", " T9\n"})
      EXPECT_TRUE(test::contains(pages, name)) << far << name << test::utf8(pages);
    EXPECT_TRUE(test::contains(pages, "job   S=1/ ")) << far << test::utf8(pages);
    expect_files_below(*p, 1 << 20);
  }
}

TEST(BoundedDrawingSession, AFarPointDrawsASmallDrawingThatReadersRead) {
  // T9 lies 1e8 m north (a coordinate typed without its decimal point, as far as the job's
  // file holds) or 1e7 m south.
  for (const char* far : {"99999999", "-9999999.9999"}) {
    auto p = std::make_unique<Session>();
    test::write_file(p->home.path() / "job.PRN", job_of(far));
    p->r = test::run_session(dxf_script(*p), p->home, p->home.path(), {(p->home.path() / "job.PRN").string()},
                             kLimits);
    expect_ended(*p);
    EXPECT_FALSE(test::contains(p->r.transcript, "大きすぎて扱えない数値")) << far;
    const std::string bytes = test::read_file(p->drawing());
    ASSERT_FALSE(bytes.empty()) << far;
    EXPECT_LT(bytes.size(), 300000u) << far;
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "EOF\r\n") << far;
    // S is some 3.9e8 and 3.9e7: the 1000 m grid would lie 0.0026 and 0.026 mm apart and is
    // left out; the four names are drawn.
    std::size_t grid = 0, names = 0;
    for (const DxfEntity& e : test::dxf_entities(bytes)) {
      grid += e.text(8) == "方眼";
      names += e.text(8) == "点名";
    }
    EXPECT_EQ(grid, 0u) << far;
    EXPECT_EQ(names, 4u) << far;
    expect_files_below(*p, 1 << 20);
    if (!test::ezdxf_available()) continue;  // the drawing as read here suffices
    const auto read = test::read_with_ezdxf(p->drawing());
    EXPECT_EQ(read.audit_errors, 0) << far << read.output;
    EXPECT_EQ(read.counts.at({test::utf8("点名"), "TEXT"}), 4) << far << read.output;
  }
}

TEST(BoundedDrawingSession, ASheetOriginMovedFarOffPrintsAtOnce) {
  // CAD 4 -> 4 moves the origin of the 100 m job's sheet (1:555, Y0 = -5) by 1D19 north:
  // the lines of constant X of the grid of the scale (50 m) can no longer step from one
  // value to the next there and are left out; those of constant Y stay, Y = 0, 50 and
  // 100 at u = (Y + 5) / 555 m, each labelled at both ends. The print ends with the title.
  auto p = run(job_of(""), {"answer 9", "answer 4", "answer 4", "answer 1D19", "answer 0", "answer",
                            "answer 5", "answer 4", "answer"});
  expect_ended(*p);
  const std::string& pages = p->r.pages;
  EXPECT_TRUE(test::contains(p->r.transcript, "print job ended"));
  EXPECT_FALSE(test::contains(pages, " X=")) << test::utf8(pages);
  EXPECT_EQ(count_of(pages, "gtext"), 6u) << test::utf8(pages);
  for (const char* y : {"gtext 9.01 0.00 c0 t0  Y= 0\n", "gtext 99.10 279.00 c0 t0  Y= 50\n",
                        "gtext 189.19 0.00 c0 t0  Y= 100\n"})
    EXPECT_TRUE(test::contains(pages, y)) << y << test::utf8(pages);
  EXPECT_TRUE(test::contains(pages, "job   S=1/ 555 ")) << test::utf8(pages);
  EXPECT_LT(pages.size(), 4096u);
}

// The 100 m job fits the 198 x 279 mm sheet at S = floor(1.1 x 100 / 0.198) = 555 with
// the origin X0 = floor(-(0.279 x 555 - 100) / 2) = -28, Y0 = floor(-(0.198 x 555 - 100)
// / 2) = -5. A grid of g metres falls g / 555 m apart on the paper: below 0.0555 m closer
// than 0.1 mm. A grid of 10 m crosses the sheet at X = -20 .. 120 (15 lines, v = (X + 28)
// / 555 m inside 0 .. 279 mm) and Y = 0 .. 100 (11 lines).
TEST(BoundedDrawingSession, ATypedGridIntervalThatCrowdsThePaperIsAskedAgain) {
  struct Case {
    const char* answer;
    bool refused;
  };
  const Case cases[] = {{"1E-6", true}, {"0.0001", true}, {"0.055", true}, {"0.056", false}, {"10", false}};
  const std::string reason = " 間隔が図面上で0.1mmより狭くなります";
  for (const Case& c : cases) {
    // The print settings: lines none, size, heights, names, codes, mark, the grid (10
    // again after a refusal), no frame, OK, black ink; then the print output.
    std::vector<std::string> print = {
        "answer 9", "answer 5", "answer 1", "answer", "answer",
        "answer",   "answer",   "answer",   "answer", std::string("answer ") + c.answer};
    if (c.refused) print.push_back("answer 10");
    for (const char* a : {"answer", "answer", "answer", "answer 4"}) print.push_back(a);
    auto p = run(job_of(""), print);
    expect_ended(*p);
    const std::string prompt = "マスメ[5,10,20,25,50,100,200]";
    EXPECT_EQ(count_of(p->r.transcript, prompt), c.refused ? 2u : 1u) << c.answer;
    EXPECT_EQ(count_of(p->r.transcript, reason), c.refused ? 1u : 0u) << c.answer;
    if (c.refused) {
      EXPECT_TRUE(test::contains(p->r.transcript, prompt + "? " + c.answer + "\r\n" + reason))
          << test::utf8(p->r.transcript);
    }
    EXPECT_TRUE(test::contains(p->r.transcript, "print job ended")) << c.answer;
    // The print output draws the drawing a second time.
    if (c.refused || std::string(c.answer) == "10") {
      EXPECT_EQ(count_of(p->r.pages, "\nline "), 2 * 26u) << c.answer << test::utf8(p->r.pages);
      EXPECT_EQ(count_of(p->r.pages, "gtext"), 2 * 52u) << c.answer;
    }
    EXPECT_LT(p->r.pages.size(), 2u << 20) << c.answer;

    // The DXF settings: lines, size, heights, names, codes, points, mark, mark size,
    // distances, the grid (10 again after a refusal), 3-D, OK; the menu left.
    auto d = std::make_unique<Session>();
    std::vector<std::string> dxf = {"answer 9", "answer 6", "dialog " + d->drawing().string(), "answer 1"};
    for (int i = 0; i < 9; ++i) dxf.push_back("answer");
    dxf.push_back(std::string("answer ") + c.answer);
    if (c.refused) dxf.push_back("answer 10");
    for (const char* a : {"answer", "answer", "answer"}) dxf.push_back(a);
    test::write_file(d->home.path() / "job.PRN", job_of(""));
    d->r = test::run_session(dxf, d->home, d->home.path(), {(d->home.path() / "job.PRN").string()}, kLimits);
    expect_ended(*d);
    const std::string question = "ﾏｽﾒ[5,10,25,50,100,200] ";
    EXPECT_EQ(count_of(d->r.transcript, question), c.refused ? 2u : 1u) << c.answer;
    EXPECT_EQ(count_of(d->r.transcript, reason), c.refused ? 1u : 0u) << c.answer;
    const std::string bytes = test::read_file(d->drawing());
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "EOF\r\n") << c.answer;
    EXPECT_LT(bytes.size(), 4u << 20) << c.answer;
    if (c.refused || std::string(c.answer) == "10") {
      std::size_t lines = 0;
      for (const DxfEntity& e : test::dxf_entities(bytes)) lines += e.type == "LINE" && e.text(8) == "方眼";
      EXPECT_EQ(lines, 26u) << c.answer;
    }
  }
}

// P1 (0, 0) at height 0 and P2 (100, 100) at height Z joined on the contour layer 10, on
// the 198 x 279 mm sheet: a mark at every whole metre would be a million or ten million.
// The sheet's diagonal, 342.1 mm, holds 3421 marks 0.1 mm apart: the marks step by the
// least of 1, 5, 10, 50, ... m that keeps within them, 500 m for Z = 1D6 and 5000 m for
// Z = 1D7, 2000 marks from the first step to Z, each labelled with its whole height, both
// in the drawing and on the page.
TEST(BoundedDrawingSession, AContourLineClimbingFarIsMarkedAtAThinnedStep) {
  struct Case {
    const char* z;
    double top, step;
  };
  const Case cases[] = {{"1D6", 1e6, 500}, {"1D7", 1e7, 5000}};
  const std::string lines = line_record(1, "P1", 9, 10) + line_record(2, "P2", 0, 10) + "\x03\r\n";
  for (const Case& c : cases) {
    const std::string job = std::string("P1 0 0 0\r\nP2 100 100 ") + c.z + "\r\n\x1a\r\n";
    auto d = std::make_unique<Session>();
    test::write_file(d->home.path() / "job.PRN", job);
    test::write_file(d->home.path() / "job.SEN", lines);
    d->r = test::run_session(dxf_script(*d), d->home, d->home.path(), {(d->home.path() / "job.PRN").string()},
                             kLimits);
    expect_ended(*d);
    const std::string bytes = test::read_file(d->drawing());
    EXPECT_LT(bytes.size(), 1u << 20) << c.z;
    std::vector<double> heights;
    std::size_t points = 0;
    for (const DxfEntity& e : test::dxf_entities(bytes)) {
      if (e.type == "TEXT" && e.text(8) == "コンタ") heights.push_back(std::stod(e.text(1)));
      points += e.type == "POINT" && e.text(8) == "ポイント";
    }
    ASSERT_EQ(heights.size(), 2000u) << c.z;
    EXPECT_EQ(points, 2000u) << c.z;
    for (std::size_t i = 0; i < heights.size(); ++i)
      ASSERT_EQ(heights[i], c.step * static_cast<double>(i + 1)) << c.z << " " << i;
    EXPECT_EQ(heights.back(), c.top) << c.z;
    expect_files_below(*d, 1 << 20);

    // The print of the same line in its layer's colour: the same 2000 heights as texts.
    auto p = run(job, kPrint, lines);
    expect_ended(*p);
    EXPECT_LT(p->r.pages.size(), 1u << 20) << c.z;
    char last[64];
    std::snprintf(last, sizeof last, " %.0f\n", c.top);
    std::size_t marks = 0;
    for (std::size_t i = 1; i <= 2000; ++i) {
      char text[64];
      std::snprintf(text, sizeof text, " c0 %.0f\n", c.step * static_cast<double>(i));
      marks += count_of(p->r.pages, text) == 1;
    }
    EXPECT_EQ(marks, 2000u) << c.z << test::utf8(p->r.pages.substr(0, 2000));
  }
}

}  // namespace
}  // namespace kal
