// The drawing's fixed beginning against a file worked out from the tables, the layer
// names of the profile drawing, and the completion with its title and closing records.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "dxf/dxf_fixture.h"
#include "platform/drawing_records.h"
#include "point_table_raw.h"

namespace kal {
namespace {

using test::DxfProgram;
namespace fs = std::filesystem;

std::string golden(const char* name) {
  return test::read_file(std::string(KALVORI_TEST_DIR) + "/dxf/golden/" + name);
}

TEST(DxfFile, FixedBeginningAsTheTablesGiveIt) {
  DxfProgram p;
  write_dxf_header_tables(p.k);
  // Paper 0.198 x 0.279 m in single precision: W 197.999999, H 279.000014; the irregular
  // code lines, widths and the 0xA5 dots as the tables spell them.
  const std::string start = golden("fixed_start.dxf");
  EXPECT_EQ(test::read_file(p.work_copy()), start);

  // Ezdxf takes the beginning as a whole drawing with its nine line types and 30 layers.
  if (test::ezdxf_available()) {
    test::write_file(p.home.path() / "start.dxf", start + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
    const auto r = test::read_with_ezdxf(p.home.path() / "start.dxf");
    EXPECT_EQ(r.audit_errors, 0) << r.output;
  }

  // The profile drawing renames four layers and gives the last one colour 170; nothing
  // else changes.
  p.k.work.profile_drawing_on = 1;
  write_dxf_header_tables(p.k);
  std::vector<std::string> plan = test::dxf_lines_of(start),
                           profile = test::dxf_lines_of(test::read_file(p.work_copy()));
  ASSERT_EQ(plan.size(), profile.size());
  std::vector<std::pair<std::string, std::string>> changed;
  for (std::size_t i = 0; i < plan.size(); ++i)
    if (plan[i] != profile[i]) changed.emplace_back(plan[i], profile[i]);
  EXPECT_EQ(changed, (std::vector<std::pair<std::string, std::string>>{{"コンタ", "縦断枠"},
                                                                       {"地番", "縦断値"},
                                                                       {"地番外", "縦断線"},
                                                                       {"三斜番号", "計画線"},
                                                                       {" 90 ", " 170 "}}));

  // A paper of exactly 0.2 x 0.28 m and one of 0.2105 m wide.
  p.k.work.profile_drawing_on = 0;
  p.k.work.paper_width = 0.2;
  p.k.work.paper_height = 0.28;
  write_dxf_header_tables(p.k);
  // The values of $EXTMAX's groups 10 and 20.
  auto extmax = [&](int group) {
    std::vector<std::string> lines = test::dxf_lines_of(test::read_file(p.work_copy()));
    auto at = std::find(lines.begin(), lines.end(), "$EXTMAX");
    const long after = group == 10 ? 2 : 4;  // "$EXTMAX", " 10", x, " 20", y
    return lines.end() - at > after ? *(at + after) : std::string();
  };
  EXPECT_EQ(extmax(10), " 200 ");
  EXPECT_EQ(extmax(20), " 280 ");
  p.k.work.paper_width = 0.2105;
  write_dxf_header_tables(p.k);
  EXPECT_EQ(extmax(10), " 210.5 ");
}

struct TitleCase {
  const char* job;
  double scale, origin_x, origin_y, rotation;
  const char* title;  // UTF-8
};

TEST(DxfFile, CompletionAddsTheTitleAndClosingRecordsAfterTheWorkCopy) {
  // The headless clock's date is 2026-01-01.
  const TitleCase cases[] = {
      {"A1", 500, 100, 200, 0,
       "２６／０１／０１　Ｊｏｂ＝Ａ１　　Ｓ＝１／　５００  原点  X= 100.000 Y= 200.000  回転角=0-00-00"},
      {"A1", 1000.7, -12.5, 3, 30.1520,
       "２６／０１／０１　Ｊｏｂ＝Ａ１　　Ｓ＝１／　１０００  原点  X=-12.500 Y= 3.000  回転角=30-15-20"},
  };
  for (const TitleCase& c : cases) {
    DxfProgram p;
    Work& w = p.k.work;
    p.k.settings.ZA = c.job;
    w.drawing_scale = c.scale;
    w.sheet_origin_x = c.origin_x;
    w.sheet_origin_y = c.origin_y;
    w.sheet_rotation = c.rotation;
    w.dxf_plotted = 1;
    write_dxf_header_tables(p.k);
    const std::string begun = test::read_file(p.work_copy());
    close_dxf_file(p.k);
    EXPECT_FALSE(p.k.pf.files.is_open(6));
    EXPECT_EQ(test::read_file(p.home.path() / "K.DXF"), begun);
    const std::string done = test::read_file(p.path());
    ASSERT_EQ(done.substr(0, begun.size()), begun);
    EXPECT_EQ(
        done.substr(begun.size()),
        std::string("  0\r\nTEXT\r\n  8\r\nタイトル\r\n 10\r\n0\r\n 20\r\n5\r\n 40\r\n 1.8 \r\n  1\r\n") +
            c.title + "\r\n  7\r\nKANJI\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  }
}

TEST(DxfFile, NumberItemsTakeTheExponentWithE) {
  // A number item is the free-format text and one blank; where that text needs the
  // exponent form, DXF readers take only the letter E, the digits staying as they are.
  struct Case {
    double v;
    bool rounded;  // written rounded to 6 decimals (a group) or as it stands
    const char* item;
  };
  const Case cases[] = {
      {0, false, " 0 "},
      {1.8, false, " 1.8 "},
      {-12.5, true, "-12.5 "},
      {0.000123, false, " .000123 "},
      {123456.789, true, " 123456.789 "},
      {1.0 / 3, false, " .333333333333333 "},                  // 15 digits: fixed
      {0.0529459458001611, false, " 5.29459458001611E-002 "},  // 16 places after the point
      {-0.0529459458001611, false, "-5.29459458001611E-002 "},
      {0.0529459458001611, true, " .052946 "},
      {2.0 / 3000, false, " 6.66666666666667E-004 "},
      {1e15, true, " 1E+015 "},
      {-2.5e20, false, "-2.5E+020 "},
      {1.25e-100, false, " 1.25E-100 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    DxfProgram p;
    p.k.dxf.gathered_lines.clear();
    if (c.rounded) {
      dxf_number(p.k, c.v);
    } else {
      dxf_number_unrounded(p.k, c.v);
    }
    EXPECT_EQ(p.k.dxf.gathered_lines, std::string(c.item) + "\r\n");
    // The reader's view: the whole item, blanks aside, is the number.
    char* end = nullptr;
    const double read = std::strtod(c.item, &end);
    EXPECT_EQ(std::string(end), " ");
    const double v = c.rounded ? round_6_decimals(c.v) : c.v;
    EXPECT_NEAR(read, v, std::fabs(v) * 1e-14);
    // The import reads it by the drawing's one rule for numbers to the same value.
    const std::optional<double> imported = records::dxf_number_value(c.item);
    ASSERT_TRUE(imported.has_value());
    EXPECT_NEAR(*imported, v, std::fabs(v) * 1e-14);
  }
}

TEST(DxfFile, ATextValueHoldingAControlByteIsWrittenWithABlockAndNamed) {
  // A results line holding a tab (the land-survey extract writes them) as a TEXT's value:
  // the pair of lines stays a pair, the tab written as "■", and the value is named.
  DxfProgram p;
  p.k.dxf.gathered_lines.clear();
  dxf_value(p.k, "  1", "12-1\t山田");
  dxf_value(p.k, "  8", "結果");
  EXPECT_EQ(p.k.dxf.gathered_lines, "  1\r\n12-1■山田\r\n  8\r\n結果\r\n");
  ASSERT_EQ(p.k.dxf.named_values.size(), 1u);
  EXPECT_EQ(p.k.dxf.named_values[0], "文字 12-1■山田 の制御文字を ■ にして書きました");
}

// A drawing's name on the disk: whether it is a link, and the mode and bytes of the file
// it stands for.
struct DrawingName {
  bool link = false;
  fs::perms mode{};
  std::string bytes;
};
DrawingName drawing_name(const fs::path& name) {
  DrawingName d;
  d.link = fs::is_symlink(fs::symlink_status(name));
  d.mode = fs::status(name).permissions();
  d.bytes = test::read_file(name);
  return d;
}

TEST(DxfFile, TheDrawingKeepsItsModeAndItsLink) {
  // An old drawing under the chosen name: a plain file the user alone may read and
  // write, or a link to a drawing kept in another folder. The completed drawing and the
  // drawing put back after the CAD program take the place of what the name stands for:
  // the mode stays, and through a link the linked file gets the new drawing.
  const std::string old = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  struct Case {
    const char* what;
    bool link;
    fs::perms mode;
  };
  const Case cases[] = {
      {"a plain file 0600", false, fs::perms::owner_read | fs::perms::owner_write},
      {"a plain file 0640", false, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read},
      {"a link to a file 0600", true, fs::perms::owner_read | fs::perms::owner_write}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DxfProgram p;
    p.k.work.dxf_plotted = 1;
    fs::path target = p.path();
    if (c.link) {
      fs::create_directories(p.home.path() / "kept");
      target = p.home.path() / "kept" / "plan.DXF";
      fs::create_symlink(target, p.path());
    }
    test::write_file(target, old);
    fs::permissions(target, c.mode);
    write_dxf_header_tables(p.k);
    const std::string begun = test::read_file(p.work_copy());
    close_dxf_file(p.k);
    DrawingName after = drawing_name(p.path());
    EXPECT_EQ(after.link, c.link);
    EXPECT_EQ(after.mode, c.mode);
    ASSERT_EQ(after.bytes.substr(0, begun.size()), begun);
    EXPECT_TRUE(after.bytes.size() > begun.size() && after.bytes.substr(after.bytes.size() - 5) == "EOF\r\n");
    EXPECT_EQ(test::read_file(target), after.bytes);

    // The drawing as the CAD program was shown it, put back: whole or not at all.
    const std::string shown = after.bytes;
    test::write_file(target, old);  // what the CAD program saved
    fs::permissions(target, c.mode);
    bool failed = false;
    p.k.pf.files.fault_for_test = [&](Files::Step step, const std::string&) {
      if (step != Files::Step::Write || failed) return 0;
      failed = true;
      return ENOSPC;
    };
    EXPECT_THROW(write_drawing_bytes(p.k, shown), ProgramError);
    EXPECT_TRUE(failed);
    EXPECT_EQ(drawing_name(p.path()).bytes, old);
    EXPECT_FALSE(p.k.pf.files.is_open(6));
    p.k.pf.files.fault_for_test = nullptr;
    write_drawing_bytes(p.k, shown);
    after = drawing_name(p.path());
    EXPECT_EQ(after.link, c.link);
    EXPECT_EQ(after.mode, c.mode);
    EXPECT_EQ(after.bytes, shown);
    EXPECT_EQ(test::read_file(target), shown);
  }
}

// A job of n points on a hilly site (heights to the mm), with a circle or an arc on every
// 40th segment and one segment from every other point on the layers 1 to 15 (the contour
// layer 10 among them), drawn with the default plot: marks, names, elevations, codes,
// the lines with their texts, the contour marks, the grid and the title.
void fill_whole_job(DxfProgram& p, long n) {
  PointTable& t = p.k.points;
  unsigned seed = 2024;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<long>((seed >> 8) % 1000000u);
  };
  for (long i = 1; i <= n; ++i) {
    const std::string name = i % 50 == 0  ? "基準点" + std::to_string(i)
                             : i % 7 == 0 ? std::to_string(i)
                                          : "T" + std::to_string(i);
    const std::string code = i % 3 == 0 ? "" : std::to_string(1 + i % 9) + std::to_string(i % 10) + "CODE";
    p.set_point(i, name, -50000 + static_cast<double>(next()) / 10, static_cast<double>(next()) / 10.0001,
                static_cast<double>(next() % 250000) / 1000, code);
    t.point_selection[i - 1] = static_cast<std::int16_t>(i);
  }
  TableWrites::count(t.point_count, static_cast<double>(n));
  p.k.work.selection_last = static_cast<double>(n - 1);
  for (long a = 1; a <= n; a += 2) {
    const long b = 1 + (a * 7919 + 13) % n;
    const int layer = static_cast<int>(1 + a % 15);
    p.add_vertex(a, t.point_names[a], 9, layer);
    const std::string arc = a % 80 == 1 ? " 12.5  0" : a % 80 == 41 ? " -800  0" : "";
    p.add_vertex(b, t.point_names[b], static_cast<int>(a % 9), layer, arc);
  }
  p.k.lines.line_count_saved = p.k.lines.line_vertex_count;
}

// 64-bit FNV-1a of a drawing's bytes.
std::uint64_t digest(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

TEST(DxfFile, WholeJobDrawingsKeepTheirBytes) {
  // The drawings of a small and of a full job as this program has always written them,
  // byte for byte (their size and digest): a faster writer must not change one byte. (The
  // full job's drawing has one text turned by less than a tenth of a degree, its angle
  // written with the exponent letter E since DXF readers take no other.)
  struct Case {
    long points;
    std::size_t bytes;
    std::uint64_t digest;
  };
  // (The 1000-point job holds two segments on layer 8 that repeat an earlier one with
  // another line type, 577-277 and 727-127: each is drawn, a LINE with its distance and
  // bearing texts.)
  // (Its arcs of radius 12.5 between points far apart, under half their chords, are
  // written as LINEs from end to end.)
  // (A height on a half of its last printed decimal, 12.345 with two, is written 12.35 as the
  // screen shows it, though its double lies just below the half.)
  const Case cases[] = {{1000, 1511952, 1846794472549781670ull}, {9999, 14553054, 6535717186610459560ull}};
  for (const Case& c : cases) {
    DxfProgram p;
    Work& w = p.k.work;
    fill_whole_job(p, c.points);
    w.view_axis_ratio = 1;
    w.sheet_origin_x = -50000;
    w.sheet_origin_y = 0;
    w.sheet_rotation = 30.1520;
    w.plot_result_text = 1;
    w.additional_plot = 0;
    write_dxf_header_tables(p.k);
    w.dxf_plotted = 0;
    // The trimming of line ends in marks answered Y once for the whole plot.
    p.k.dxf.dxf_trim_asked = 1;
    p.k.dxf.dxf_trim_off = 0;
    close_dxf_file(p.k);
    const std::string bytes = test::read_file(p.path());
    EXPECT_EQ(bytes.size(), c.bytes) << c.points;
    EXPECT_EQ(digest(bytes), c.digest) << c.points;
  }
}

}  // namespace
}  // namespace kal
