// Drawings that outside text, a broken-off plot or a kill could spoil: control bytes in
// codes and results lines never split a group from its value, a plot stopped by an error
// leaves the drawing as it was before the plot, completed with its closing records, and
// the old drawing under the chosen name is replaced only by a whole new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "dxf/dxf_fixture.h"

namespace kal {
namespace {

using test::DxfEntity;
using test::DxfProgram;

// Points 1..n at 1:500, each with its name, elevation and code text and no mark; no grid,
// no lines, no results text.
struct BigPlot : DxfProgram {
  explicit BigPlot(long n, std::vector<std::string> script = {}) : DxfProgram(std::move(script)) {
    Work& w = k.work;
    for (long i = 1; i <= n; ++i) {
      set_point(i, "P" + std::to_string(i), 1000 + i, 2000 + i, 10 + i, "90CODE");
      k.points.point_selection[i - 1] = static_cast<std::int16_t>(i);
    }
    k.points.point_count = static_cast<double>(n);
    w.selection_last = static_cast<double>(n - 1);
    w.sheet_origin_x = 1000;
    w.sheet_origin_y = 2000;
    w.view_axis_ratio = 1;
    w.dxf_3d = 1;
    w.plot_names_flag = 1;
    w.menu_k = 2;         // elevation decimals
    w.target_height = 1;  // code texts
    w.work_text_c = "0";
    w.work_text_h = "";
    w.plot_lines_mode = 0;
    w.plot_result_text = 1;
    w.additional_plot = 1;
    k.settings.ZA = "JOB";
  }
};

const std::string kClosing = "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// What ezdxf makes of a drawing: no audit error and exactly these (layer, kind) counts.
void expect_ezdxf_reads(const std::filesystem::path& file, const test::EntityCounts& written) {
  if (!test::ezdxf_available())
    GTEST_SKIP() << "python3-ezdxf is not installed (scripts/setup.sh installs it)";
  test::EntityCounts expected;  // layers as the reader gives them, in UTF-8
  for (const auto& [key, n] : written) expected[{test::utf8(key.first), key.second}] = n;
  const auto r = test::read_with_ezdxf(file);
  EXPECT_EQ(r.audit_errors, 0) << r.output;
  EXPECT_EQ(r.counts, expected) << r.output;
}

TEST(DxfBrokenOff, ControlBytesInCodesAndResultsLinesKeepTheLinePairs) {
  // Enter at both questions of the results text: 3 mm, each line after a full-width blank;
  // Enter again once the values written with "■" are named.
  BigPlot p(2, {"answer", "answer", "answer"});
  Work& w = p.k.work;
  p.set_point(1, "P1", 1001, 2001, 11, "95A\r\nB\tC");
  p.set_point(2, "P\x1a", 1002, 2002, 12, std::string("90X\0Y\x7f", 6));
  w.plot_result_text = 0;
  test::write_file(p.home.path() / "PRINTR.DAT",
                   "AB\x01"
                   "C\r\nD\nE\r\n_\r\n");
  write_dxf_header_tables(p.k);
  write_dxf_plot(p.k);
  close_dxf_file(p.k);
  const std::string bytes = test::read_file(p.path());
  ASSERT_TRUE(ends_with(bytes, kClosing));
  std::vector<std::string> codes, results;
  for (const DxfEntity& e : test::dxf_entities(bytes)) {
    if (e.text(8) == "コ-ド") codes.push_back(e.text(1));
    if (e.text(8) == "結果") results.push_back(e.text(1));
  }
  // Each control byte one "■"; a lone LF ends a line of the results text read, as CR LF
  // does, so "D" and "E" are two lines.
  EXPECT_EQ(codes, (std::vector<std::string>{"A■■B■C", "X■Y■"}));
  EXPECT_EQ(results, (std::vector<std::string>{"　AB■C", "　D", "　E", ""}));
  // The three values are named after the plot.
  const std::string told = p.backend.transcript();
  EXPECT_NE(told.find(test::utf8(" 文字 A■■B■C の制御文字を ■ にして書きました")), std::string::npos) << told;
  EXPECT_NE(told.find(test::utf8(" 文字 X■Y■ の制御文字を ■ にして書きました")), std::string::npos) << told;
  EXPECT_NE(told.find(test::utf8(" 文字 　AB■C の制御文字を ■ にして書きました")), std::string::npos) << told;
  EXPECT_EQ(told.find(test::utf8(" ほか ")), std::string::npos) << told;
  // No byte below 0x20 but the line ends in the whole drawing.
  for (const std::string& line : test::dxf_lines_of(bytes))
    for (char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << line;
  expect_ezdxf_reads(p.path(), {{{"点名", "TEXT"}, 2},
                                {{"標高", "TEXT"}, 2},
                                {{"コ-ド", "TEXT"}, 2},
                                {{"結果", "TEXT"}, 4},
                                {{"タイトル", "TEXT"}, 1}});
}

TEST(DxfBrokenOff, AnErrorInThePlotLeavesTheDrawingBeforeItCompleted) {
  // A first plot of one point is kept; the second, stopped by a failed write once its
  // entities have filled the file's buffer, is taken out again.
  BigPlot p(400);
  Work& w = p.k.work;
  write_dxf_header_tables(p.k);
  w.selection_last = 0;
  write_dxf_plot(p.k);
  p.k.pf.files.close({6});
  const std::string first = test::read_file(p.work_copy());
  w.selection_last = 399;
  bool failed_once = false;
  p.k.pf.files.fault_for_test = [&](Files::Step step, const std::string&) {
    if (step != Files::Step::Write || failed_once) return 0;
    failed_once = true;
    return ENOSPC;
  };
  EXPECT_THROW(write_dxf_plot(p.k), ProgramError);
  EXPECT_TRUE(failed_once);
  EXPECT_FALSE(p.k.pf.files.is_open(6));
  std::string bytes = test::read_file(p.path());
  ASSERT_EQ(bytes.substr(0, first.size()), first);
  EXPECT_TRUE(ends_with(bytes, kClosing));
  EXPECT_EQ(test::dxf_entities(bytes.substr(first.size())).size(), 0u);
  expect_ezdxf_reads(
      p.path(),
      {{{"点名", "TEXT"}, 1}, {{"標高", "TEXT"}, 1}, {{"コ-ド", "TEXT"}, 1}, {{"タイトル", "TEXT"}, 1}});

  // A scale of 0 stops the plot at its first point (error 11). The drawing begun again
  // holds nothing of its own: it does not replace the drawing written before. The work
  // copy goes with the broken-off visit.
  p.k.pf.files.fault_for_test = nullptr;
  write_dxf_header_tables(p.k);
  w.drawing_scale = 0;
  try {
    write_dxf_plot(p.k);
    ADD_FAILURE() << "the plot ended";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.number, 11);
  }
  EXPECT_EQ(test::read_file(p.path()), bytes);
  EXPECT_FALSE(std::filesystem::exists(p.work_copy()));
}

TEST(DxfBrokenOff, LeftAfterAWholePlotTheDrawingKeepsItsWholePlotsOnly) {
  // A whole plot, then the visit left while its work copy holds more or less than that:
  // a line add begun (its lines gathered, some handed over), or a work copy made shorter
  // meanwhile by another run sharing the work folder. The drawing keeps the whole plot
  // with one title and end; a work copy shorter than the plot is no drawing of this visit
  // and leaves the old drawing, never padded out with zero bytes.
  const std::string old = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  for (const bool shortened : {false, true}) {
    SCOPED_TRACE(shortened ? "work copy shortened" : "a line add begun");
    BigPlot p(3);
    test::write_file(p.path(), old);
    write_dxf_header_tables(p.k);
    write_dxf_plot(p.k);
    EXPECT_TRUE(p.k.pf.files.is_open(6));
    const std::string plotted = test::read_file(p.work_copy());
    if (shortened) {
      p.k.pf.files.close({6});
      test::write_file(p.work_copy(), plotted.substr(0, plotted.size() / 2));
    } else {
      // Half a line entity handed over, more still gathered.
      p.k.pf.fprint(6, "  0\r\nLINE\r\n  8\r\n1\r\n");
      dxf_line(p.k, " 10");
    }
    complete_broken_off_dxf(p.k);
    EXPECT_FALSE(p.k.pf.files.is_open(6));
    EXPECT_FALSE(std::filesystem::exists(p.work_copy()));
    const std::string bytes = test::read_file(p.path());
    if (shortened) {
      EXPECT_EQ(bytes, old);
      continue;
    }
    ASSERT_EQ(bytes.substr(0, plotted.size()), plotted);
    // After the plot only the title, the end of the entities and the end of the file.
    const std::string rest = bytes.substr(plotted.size());
    EXPECT_EQ(rest.rfind("  0\r\nTEXT\r\n  8\r\nタイトル\r\n", 0), 0u) << rest;
    EXPECT_EQ(rest.find("  0\r\n", 1), rest.size() - kClosing.size()) << rest;
    EXPECT_TRUE(ends_with(bytes, kClosing));
    EXPECT_NE(p.screen_text().find(test::utf8("job.DXF に書きました")), std::string::npos) << p.screen_text();
    // Done once: the visit is over, and a second call changes nothing.
    complete_broken_off_dxf(p.k);
    EXPECT_EQ(test::read_file(p.path()), bytes);
  }
}

TEST(DxfBrokenOff, AKillOrAFailedWriteLeavesTheOldDrawingWhole) {
  // A drawing made earlier under the chosen name, then a whole export over it (the fixed
  // beginning, a plot of 400 points, the completion) stopped at a step of its writing:
  // killed there, or the step failing as on a full disk. The name holds the old drawing
  // or the whole new one, never a part; a failure leaves the old one.
  const std::string old = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  auto export_drawing = [](BigPlot& p) {
    write_dxf_header_tables(p.k);
    write_dxf_plot(p.k);
    close_dxf_file(p.k);
  };
  // The whole export, its steps of each kind counted.
  std::string whole;
  std::map<Files::Step, int> steps;
  {
    BigPlot p(400);
    p.k.pf.files.fault_for_test = [&](Files::Step step, const std::string&) {
      ++steps[step];
      return 0;
    };
    export_drawing(p);
    whole = test::read_file(p.path());
    ASSERT_TRUE(ends_with(whole, kClosing));
    ASSERT_GE(steps[Files::Step::Write], 4);
  }
  struct Stop {
    Files::Step step;
    int nth;  // the nth step of that kind in the export
  };
  const Stop stops[] = {{Files::Step::Create, 1},
                        {Files::Step::Write, 1},
                        {Files::Step::Write, steps[Files::Step::Write] / 2},
                        {Files::Step::Write, steps[Files::Step::Write]},
                        {Files::Step::Sync, steps[Files::Step::Sync]},
                        {Files::Step::Rename, steps[Files::Step::Rename]}};
  for (const Stop& stop : stops) {
    for (const bool kill : {true, false}) {
      SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(stop.step) << " #" << stop.nth
                                      << (kill ? " killed" : " failed"));
      BigPlot p(400);
      test::write_file(p.path(), old);
      int seen = 0;
      p.k.pf.files.fault_for_test = [&](Files::Step step, const std::string&) {
        if (step != stop.step || ++seen != stop.nth) return 0;
        if (kill) ::kill(::getpid(), SIGKILL);
        return ENOSPC;
      };
      if (kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          try {
            export_drawing(p);
          } catch (...) {
          }
          ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        const std::string bytes = test::read_file(p.path());
        EXPECT_TRUE(bytes == old || bytes == whole) << bytes.size();
      } else {
        EXPECT_THROW(export_drawing(p), ProgramError);
        EXPECT_EQ(test::read_file(p.path()), old);
      }
    }
  }
}

}  // namespace
}  // namespace kal
