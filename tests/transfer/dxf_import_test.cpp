// The DXF import against drawings written by python3-ezdxf (another program's writer,
// not ours): every POINT, LINE, CIRCLE and ARC compared with the points and connection
// vertices worked out by hand, in each read mode; files that are no drawing, drawings cut
// short and full tables.
#include "transfer/dxf_import.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "frame/frame.h"
#include "points/point_table.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

// The Debian interpreter, which has python3-ezdxf (scripts/setup.sh installs it).
constexpr const char* kPython = "/usr/bin/python3";

// Writes the drawing made by the ezdxf statements `body` (with `doc` and `msp` at hand)
// as DXF version `version` to `out`.
void ezdxf_drawing(const fs::path& out, const std::string& body, const std::string& version = "R12") {
  fs::path script = out.parent_path() / (out.filename().string() + ".py");
  test::write_file(script,
                   "import sys, ezdxf\n"
                   "doc = ezdxf.new('" +
                       version +
                       "')\n"
                       "msp = doc.modelspace()\n" +
                       body + "\ndoc.saveas(sys.argv[1])\n");
  std::string command = std::string(kPython) + " '" + script.string() + "' '" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << "python3-ezdxf is needed: " << command;
}

// Layers 0, Defpoints (made by ezdxf), WALL and ROAD; two lines end to end, a point, a
// circle, an arc that starts on the end of the first line, and a text (not read).
const std::string kSample =
    "doc.layers.add('WALL'); doc.layers.add('ROAD')\n"
    "if 'DASHED' not in doc.linetypes: doc.linetypes.add('DASHED', pattern=[0.6, 0.5, -0.1])\n"
    "msp.add_line((0, 0, 0), (10, 0, 0), dxfattribs={'layer': 'WALL'})\n"
    "msp.add_line((10, 0, 0), (10, 5, 1.5), dxfattribs={'layer': 'ROAD', 'linetype': 'DASHED'})\n"
    "msp.add_point((3, 4, 2), dxfattribs={'layer': '0'})\n"
    "msp.add_circle((20, 20), 2.5, dxfattribs={'layer': 'WALL'})\n"
    "msp.add_arc((0, 0), 10, 0, 90, dxfattribs={'layer': 'ROAD'})\n"
    "msp.add_text('A', dxfattribs={'layer': 'WALL'})\n";

struct Point {
  std::string name;
  double x, y, z;
};
struct Vertex {
  int point, type, layer;
  std::string arc;
};

struct DxfImport : ::testing::Test {
  std::unique_ptr<test::TestProgram> p;
  fs::path drawing;

  // Imports `drawing` answering the open dialog, then `answers` (the mode and what
  // follows); gives where the import left. The job holds `points` points before it
  // (F1, F2, ... at X = Y = their number).
  Entry import(const std::vector<std::string>& answers, long capacity = 50, long points = 0) {
    std::vector<std::string> script = {"dialog " + drawing.string()};
    script.insert(script.end(), answers.begin(), answers.end());
    p = test::configured_program(script, capacity);
    for (long i = 1; i <= points; ++i)
      store_point(p->k, static_cast<double>(i), "F" + std::to_string(i), static_cast<double>(i),
                  static_cast<double>(i), 0);
    try {
      read_dxf_file(p->k);
    } catch (const Jump& j) {
      return j.to;
    } catch (const EndProgram&) {
      return Entry::MainMenu;
    }
  }
  std::string transcript() { return p->backend.transcript(); }
  void expect_points(const std::vector<Point>& want) {
    const PointTable& t = p->k.points;
    ASSERT_EQ(t.point_count, static_cast<double>(want.size())) << transcript();
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE("point " + std::to_string(i + 1));
      const double n = static_cast<double>(i + 1);
      EXPECT_EQ(t.point_names.at(n), want[i].name);
      EXPECT_NEAR(t.point_x.at(n), want[i].x, 1e-9);
      EXPECT_NEAR(t.point_y.at(n), want[i].y, 1e-9);
      EXPECT_NEAR(t.point_z.at(n), want[i].z, 1e-9);
      EXPECT_EQ(t.point_codes.at(n), "");
    }
  }
  void expect_vertices(const std::vector<Vertex>& want) {
    const LineStore& l = p->k.lines;
    ASSERT_EQ(l.line_vertex_count, static_cast<double>(want.size())) << transcript();
    for (std::size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE("vertex " + std::to_string(i + 1));
      const double v = static_cast<double>(i + 1);
      EXPECT_EQ(l.line_vertex_point.at(v), want[i].point);
      EXPECT_EQ(l.line_vertex_name.at(v), p->k.points.point_names.at(want[i].point));
      EXPECT_EQ(l.line_vertex_type.at(v), want[i].type);
      EXPECT_EQ(l.line_vertex_layer.at(v), want[i].layer);
      EXPECT_EQ(l.line_vertex_arc.at(v), want[i].arc);
    }
  }
  void SetUp() override { drawing = fs::path(home.str()) / "site.dxf"; }
  test::TempDir home;
};

// The sample at scale 1:1000 (factor 1), DXF x as Y and y as X. Layers by their place in
// the LAYER table: 0 = 1, Defpoints = 2, WALL = 3, ROAD = 4. The first LINE has no line
// type (0); the second is DASHED (3), which every later entity without a " 6" group keeps.
// The second LINE starts on D2, and the ARC's start (bearing 0°, radius 10 about the
// origin: X 0, Y 10) is D2 again; its sweep of 90° is the small arc, the negated radius
// putting the centre on the DXF side.
const std::vector<Point> kSamplePoints = {{"D1", 0, 0, 0}, {"D2", 0, 10, 0},  {"D3", 5, 10, 1.5},
                                          {"D4", 4, 3, 2}, {"D5", 20, 20, 0}, {"D6", 10, 0, 0}};

// A whole session: the drawing read in (program 8, 9; the whole drawing, the defaults), then
// the job saved as a point file.
test::SessionResult import_and_save(const fs::path& dxf, const std::string& prn, const test::TempDir& home) {
  return test::run_session({"answer 8", "answer 9", "dialog " + dxf.string(), "answer 1", "answer", "answer",
                            "answer", "answer 5", "answer 4", "answer 1", "dialog " + prn},
                           home, home.path());
}

TEST_F(DxfImport, EveryEntityOfAnEzdxfDrawingInBothVersions) {
  for (const char* version : {"R12", "R2000"}) {
    SCOPED_TRACE(version);
    ezdxf_drawing(drawing, kSample, version);
    EXPECT_EQ(import({"answer 1", "answer", "answer", "answer"}), Entry::FinishComputation);
    expect_points(kSamplePoints);
    expect_vertices({{1, 9, 1, ""},
                     {2, 0, 3, ""},
                     {2, 9, 1, ""},
                     {3, 3, 4, ""},
                     {5, 9, 1, ""},
                     {5, 3, 3, " 2.500000000"},
                     {2, 9, 1, ""},
                     {6, 3, 4, "-10 0"}});
    const std::string t = transcript();
    EXPECT_NE(t.find(test::utf8(" 0   Defpoints   WALL   ROAD ")), std::string::npos) << t;
  }
}

TEST_F(DxfImport, ReadModesChooseLayersAndNumberThem) {
  ezdxf_drawing(drawing, kSample);
  struct Case {
    const char* what;
    std::vector<std::string> answers;
    std::vector<Vertex> vertices;
    std::size_t points;
  };
  const Case cases[] = {
      // One layer for everything.
      {"mode 2, layer 7",
       {"answer 2", "answer 7", "answer", "answer", "answer"},
       {{1, 9, 1, ""},
        {2, 0, 7, ""},
        {2, 9, 1, ""},
        {3, 3, 7, ""},
        {5, 9, 1, ""},
        {5, 3, 7, " 2.500000000"},
        {2, 9, 1, ""},
        {6, 3, 7, "-10 0"}},
       6},
      // Only ROAD, numbered 1 as the first name typed: the second LINE and the ARC, which
      // keeps the line's DASHED.
      {"mode 3, ROAD",
       {"answer 3", "answer ROAD", "answer", "answer", "answer", "answer"},
       {{1, 9, 1, ""}, {2, 3, 1, ""}, {1, 9, 1, ""}, {3, 3, 1, "-10 0"}},
       3},
      // WALL left out: 0 = 1, Defpoints = 2, ROAD = 3; the POINT on 0 stays.
      {"mode 4, without WALL",
       {"answer 4", "answer WALL", "answer", "answer", "answer", "answer"},
       {{1, 9, 1, ""}, {2, 3, 3, ""}, {1, 9, 1, ""}, {4, 3, 3, "-10 0"}},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(import(c.answers), Entry::FinishComputation);
    expect_vertices(c.vertices);
    EXPECT_EQ(p->k.points.point_count, static_cast<double>(c.points));
  }
  // Mode 3: the ROAD line from (10,0,0) to (10,5,1.5), then the arc's start X 0 Y 10
  // (equal to D1) and its end X 10 Y 0.
  EXPECT_EQ(import(cases[1].answers), Entry::FinishComputation);
  expect_points({{"D1", 0, 10, 0}, {"D2", 5, 10, 1.5}, {"D3", 10, 0, 0}});
}

// An end joins the first point stored at its place rounded to four decimals (a negative
// zero being zero); a place that rounds apart is a new point, which later ends at its
// rounded place join.
TEST_F(DxfImport, EndsJoinTheFirstPointAtTheirRoundedPlace) {
  ezdxf_drawing(drawing,
                "msp.add_line((0, 0, 0), (10, -0.0, 0))\n"
                "msp.add_line((10.00004, 0, 0), (0.00003, -0.00004, -0.0))\n"
                "msp.add_line((0, 0, 0.00005), (5, 5, 0))\n"
                "msp.add_line((0, 0, 0.00004), (-0.0, 0, 0.00006))\n");
  EXPECT_EQ(import({"answer 1", "answer", "answer", "answer"}), Entry::FinishComputation);
  expect_points({{"D1", 0, 0, 0}, {"D2", 0, 10, 0}, {"D3", 0, 0, 0.00005}, {"D4", 5, 5, 0}});
  expect_vertices({{1, 9, 1, ""},
                   {2, 0, 1, ""},
                   {2, 9, 1, ""},
                   {1, 0, 1, ""},
                   {3, 9, 1, ""},
                   {4, 0, 1, ""},
                   {1, 9, 1, ""},
                   {3, 0, 1, ""}});
}

TEST_F(DxfImport, ScaleFirstNameAndStartNumber) {
  ezdxf_drawing(drawing, "msp.add_line((0, 0, 0), (10, 0, 0))\nmsp.add_point((4, 2, 1))\n");
  // 1:500 halves every coordinate; the points go from number 3 on (the next free one in a
  // job of two), named P7, P8, P9.
  EXPECT_EQ(import({"answer 1", "answer 500", "answer P7", "answer 3"}, 50, 2), Entry::FinishComputation);
  const PointTable& t = p->k.points;
  EXPECT_EQ(t.point_count, 5);
  EXPECT_EQ(t.point_names.at(2), "F2");
  EXPECT_EQ(t.point_names.at(3), "P7");
  EXPECT_EQ(t.point_names.at(4), "P8");
  EXPECT_EQ(t.point_names.at(5), "P9");
  EXPECT_DOUBLE_EQ(t.point_y.at(4), 5);
  EXPECT_DOUBLE_EQ(t.point_x.at(5), 1);
  EXPECT_DOUBLE_EQ(t.point_y.at(5), 2);
  EXPECT_DOUBLE_EQ(t.point_z.at(5), 0.5);
  EXPECT_DOUBLE_EQ(p->k.work.drawing_scale, 0.5);
}

// The first name of the series as answered: Enter or blanks take the proposed D1 (an
// empty job), so the line's ends are D1 and D2 and the point D3; a typed name starts the
// series. The line runs from point 1 to point 2 whatever the names.
TEST_F(DxfImport, ABlankFirstNameTakesTheProposedOne) {
  ezdxf_drawing(drawing, "msp.add_line((0, 0, 0), (10, 0, 0))\nmsp.add_point((4, 2, 1))\n");
  struct Case {
    const char* answer;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"answer", {"D1", "D2", "D3"}}, {"answer   ", {"D1", "D2", "D3"}}, {"answer K7", {"K7", "K8", "K9"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.answer + "]");
    EXPECT_EQ(import({"answer 1", "answer", c.answer, "answer"}), Entry::FinishComputation);
    const PointTable& t = p->k.points;
    ASSERT_EQ(t.point_count, 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(t.point_names.at(i), c.names[i - 1]) << i;
    const LineStore& l = p->k.lines;
    ASSERT_EQ(l.line_vertex_count, 2);
    EXPECT_EQ(l.line_vertex_point.at(1), 1);
    EXPECT_EQ(l.line_vertex_point.at(2), 2);
  }
}

TEST_F(DxfImport, LeavingEarlyChangesNoPoint) {
  ezdxf_drawing(drawing, kSample);
  struct Case {
    std::vector<std::string> answers;
    Entry left;
  };
  const Case cases[] = {
      {{"answer"}, Entry::RepeatLastProgram},
      {{"answer 5"}, Entry::RepeatLastProgram},
      {{"answer 1", "answer", "answer q"}, Entry::FinishComputation},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(import(c.answers), c.left);
    EXPECT_EQ(p->k.points.point_count, 0);
    EXPECT_EQ(p->k.lines.line_vertex_count, 0);
  }
}

TEST_F(DxfImport, AFileThatIsNoDrawingIsReported) {
  for (const std::string& bytes :
       {std::string("BM\x36\0\0\0", 6), std::string("just some text\r\n"), std::string()}) {
    test::write_file(drawing, bytes);
    // Shown until Enter; the transfer menu comes back (and the script runs out at it).
    EXPECT_EQ(import({"answer"}), Entry::MainMenu);
    EXPECT_NE(transcript().find(test::utf8("site.dxf はDXFファイルではありません")), std::string::npos)
        << transcript();
    EXPECT_NE(transcript().find(test::utf8("9:DXF読込")), std::string::npos);
  }
}

TEST_F(DxfImport, ADrawingCutShortKeepsWhatItRead) {
  ezdxf_drawing(drawing, kSample);
  std::string bytes = test::read_file(drawing);
  // Cut after the first LINE's end x: its end Y is never read.
  bytes = bytes.substr(0, bytes.find(" 11\n10.0\n") + 9);
  test::write_file(drawing, bytes);
  EXPECT_EQ(import({"answer 1", "answer", "answer", "answer", "answer"}), Entry::FinishComputation);
  expect_points({{"D1", 0, 0, 0}});
  expect_vertices({});
  EXPECT_NE(transcript().find(test::utf8("終わりの印がありません")), std::string::npos) << transcript();
}

TEST_F(DxfImport, AnEntityWithANumberNoNumberCanHoldIsLeftOutAndNamed) {
  // Three points written by hand; the second's x is beyond any number.
  std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  for (const char* x : {"3.0", "1E309", "5.0"})
    text += std::string("  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n") + x + "\r\n 20\r\n4.0\r\n 30\r\n2.0\r\n";
  test::write_file(drawing, text + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  EXPECT_EQ(import({"answer 1", "answer", "answer", "answer", "answer"}), Entry::FinishComputation);
  expect_points({{"D1", 4, 3, 2}, {"D2", 4, 5, 2}});
  EXPECT_NE(transcript().find(test::utf8(" site.dxf に読めない所があります")), std::string::npos)
      << transcript();
  EXPECT_NE(transcript().find(test::utf8(" 20行目: 読めない数値のある POINT を飛ばしました: 1E309")),
            std::string::npos)
      << transcript();
}

// An entity left out for a number it cannot read leaves nothing behind: not the start of
// a LINE whose end is unreadable, not the centre of a CIRCLE whose radius is, not the
// first end of an ARC whose second end the scale carries beyond any coordinate. The
// POINT after it takes the name and number the left-out entity would have used: D1 at
// X 4, Y 3, Z 2 (DXF x is Y).
TEST_F(DxfImport, AnEntityLeftOutLeavesNoneOfItsPoints) {
  struct Case {
    const char* what;
    const char* entity;
  };
  const Case cases[] = {
      {"LINE",
       "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n7.0\r\n 20\r\n8.0\r\n 30\r\n0.0\r\n 11\r\n1E309\r\n 21\r\n1.0\r\n "
       "31\r\n0.0\r\n"},
      {"CIRCLE", "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n7.0\r\n 20\r\n8.0\r\n 30\r\n0.0\r\n 40\r\n1E999\r\n"},
      // The ARC about (X 5E149, Y -8E149) of radius 9E149 from 0 to 90 degrees: its first
      // end (5E149, 1E149) is a coordinate, its second (1.4E150, -8E149) none.
      {"ARC",
       "  0\r\nARC\r\n  8\r\n0\r\n 10\r\n-8E149\r\n 20\r\n5E149\r\n 30\r\n0.0\r\n 40\r\n9E149\r\n "
       "50\r\n0.0\r\n 51\r\n90.0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string point = "  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n3.0\r\n 20\r\n4.0\r\n 30\r\n2.0\r\n";
    test::write_file(drawing, std::string("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n") + c.entity + point +
                                  "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
    EXPECT_EQ(import({"answer 1", "answer", "answer", "answer", "answer"}), Entry::FinishComputation);
    expect_points({{"D1", 4, 3, 2}});
    expect_vertices({});
    EXPECT_NE(transcript().find(test::utf8(std::string(c.what) + " を飛ばしました")), std::string::npos)
        << transcript();
  }
}

// A number no coordinate can hold, and one the scale carries beyond any coordinate
// (1D150 at 1/2000, twice the largest): each entity left out and named, with the line of
// its number (the second's X) or of its last number (the third's Z).
TEST_F(DxfImport, AnEntityBeyondAnyCoordinateIsLeftOutAndNamed) {
  std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  for (const char* x : {"3.0", "1.7976931348623157D308", "1D150"})
    text += std::string("  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n") + x + "\r\n 20\r\n4.0\r\n 30\r\n2.0\r\n";
  test::write_file(drawing, text + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  EXPECT_EQ(import({"answer 1", "answer 2000", "answer", "answer", "answer"}), Entry::FinishComputation);
  expect_points({{"D1", 8, 6, 4}});
  EXPECT_NE(transcript().find(
                test::utf8(" 20行目: 読めない数値のある POINT を飛ばしました: 1.7976931348623157D308")),
            std::string::npos)
      << transcript();
  EXPECT_NE(transcript().find(test::utf8(" 34行目: 大きすぎて扱えない座標になる POINT を飛ばしました: 2" +
                                         std::string(150, '0'))),
            std::string::npos)
      << transcript();
}

// A whole session reading a drawing of POINTs by hand whose X lines no number can be read
// from (the first on line 10, each 10 lines after the one before), and a last POINT at
// X 4, Y 3, Z 2 (DXF x is Y). A short line is quoted whole; a long one, up to the longest
// a file may hold (32767 bytes), by its first 32 bytes or less, cut before a character and
// never inside a figure, in words that say it is the line's start and give its length; a
// figure that begins the line is quoted whole, and a line of digits too long for any note
// is told by its length.
TEST(DxfImportSession, AnUnreadableLineIsQuotedByItsStartAndAFigureWhole) {
  const auto start_of = [](const std::string& start, std::size_t bytes) {
    return "「" + start + "」で始まる " + std::to_string(bytes) + " バイトの行";
  };
  const std::string survey = "測量";
  // 9 bytes a word pair: the 4th "測" takes bytes 32 and 33.
  std::string pairs;
  for (int i = 0; i < 3640; ++i) pairs += "ABC " + survey + " ";
  pairs += "ABC 測X";
  std::string kanjis;  // 20 kanji after "A": the 16th takes bytes 32 and 33
  for (int i = 0; i < 20; ++i) kanjis += "測";
  const std::string nines(400, '9');
  struct Case {
    std::string line, quoted;
  };
  const Case cases[] = {
      {pairs, start_of("ABC " + survey + " ABC " + survey + " ABC " + survey + " ABC", 32767)},
      {"A" + kanjis, start_of("A" + kanjis.substr(0, 30), 41)},
      {"X= 1234567890123456789012345678901234567890 m", start_of("X=", 45)},
      {"12345678901234567890123456789012345 abc", start_of("12345678901234567890123456789012345", 39)},
      {nines, nines},
      {"1" + std::string(32766, '0'), "数字で始まる 32767 バイトの行"},
  };
  test::TempDir home;
  const fs::path dxf = fs::path(home.str()) / "long.dxf";
  std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  for (const Case& c : cases)
    text += "  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n" + c.line + "\r\n 20\r\n4.0\r\n 30\r\n2.0\r\n";
  text += "  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n3.0\r\n 20\r\n4.0\r\n 30\r\n2.0\r\n";
  test::write_file(dxf, text + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  const std::string prn = home.str() + "job.PRN";
  const test::SessionResult r =
      test::run_session({"answer 8", "answer 9", "dialog " + dxf.string(), "answer 1", "answer", "answer",
                         "answer", "answer", "answer 5", "answer 4", "answer 1", "dialog " + prn},
                        home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_TRUE(r.text_faults.empty());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const std::string note = " " + std::to_string(10 + 10 * i) +
                             "行目: 読めない数値のある POINT を飛ばしました: " + cases[i].quoted;
    const std::size_t at = r.transcript.find(note);
    ASSERT_NE(at, std::string::npos) << test::utf8(r.transcript.substr(0, 4000));
    // The whole note: its line ends there.
    EXPECT_TRUE(r.transcript.compare(at + note.size(), 1, "\r") == 0 ||
                r.transcript.compare(at + note.size(), 1, "\n") == 0);
    // Two rows of the window at most, but for the figure quoted whole.
    if (cases[i].quoted != nines) EXPECT_LE(note.size(), 2u * 63);
  }
  EXPECT_LT(r.transcript.size(), std::size_t{100000});
  EXPECT_EQ(test::read_file(prn), "D1                      4.0000        3.0000        2.0000 \r\n\x1a\r\n");
}

// A scale that no coordinate could be multiplied by is asked again with its reason.
TEST_F(DxfImport, AScaleBeyondAnyCoordinateIsAskedAgain) {
  test::write_file(
      drawing,
      "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n3.0\r\n 20\r\n4.0\r\n"
      " 30\r\n2.0\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  EXPECT_EQ(import({"answer 1", "answer 1.5E308", "answer 1D151", "answer 500", "answer", "answer"}),
            Entry::FinishComputation);
  expect_points({{"D1", 2, 1.5, 1}});
  const std::string t = transcript();
  const std::string again = test::utf8(
      " 縮尺が大きすぎます\r\n[1,10,20,30,50,100,200,250,300,400,500,600,1200,2000,5000] \r\n縮尺＝1/1000 ");
  const std::size_t first = t.find(again);
  ASSERT_NE(first, std::string::npos) << t;
  EXPECT_NE(t.find(again, first + 1), std::string::npos) << t;
}

// A negative scale would turn every coordinate and height to the other side: it is asked
// again as 0 is. The POINT (x 3, y 4, z 2) at 1:500 (factor 0.5) is X = 4 x 0.5 = 2,
// Y = 3 x 0.5 = 1.5, Z = 2 x 0.5 = 1, not (-2, -1.5, -1).
TEST_F(DxfImport, ANegativeScaleIsAskedAgain) {
  test::write_file(
      drawing,
      "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n3.0\r\n 20\r\n4.0\r\n"
      " 30\r\n2.0\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  EXPECT_EQ(import({"answer 1", "answer -500", "answer -1D151", "answer 500", "answer", "answer"}),
            Entry::FinishComputation);
  expect_points({{"D1", 2, 1.5, 1}});
  EXPECT_DOUBLE_EQ(p->k.work.drawing_scale, 0.5);
  const std::string t = transcript();
  const std::string again = test::utf8(
      " 縮尺は 0 より大きい数です\r\n[1,10,20,30,50,100,200,250,300,400,500,600,1200,2000,5000] "
      "\r\n縮尺＝1/1000 ");
  EXPECT_EQ(test::occurrences(t, again), 2u) << t;
}

// A scale that is no number, or 0, would put every entity on one point: asked again.
// Mode 3 with ROAD at 1:500 then halves the points of the mode-3 case above.
TEST_F(DxfImport, AScaleOfNoNumberOrZeroIsAskedAgain) {
  ezdxf_drawing(drawing, kSample);
  EXPECT_EQ(import({"answer 3", "answer ROAD", "answer", "answer abc", "answer 0", "answer 500", "answer",
                    "answer"}),
            Entry::FinishComputation);
  expect_points({{"D1", 0, 5, 0}, {"D2", 2.5, 5, 0.75}, {"D3", 5, 0, 0}});
  EXPECT_DOUBLE_EQ(p->k.work.drawing_scale, 0.5);
  const std::string t = transcript();
  const std::string again =
      test::utf8("\r\n[1,10,20,30,50,100,200,250,300,400,500,600,1200,2000,5000] \r\n縮尺＝1/1000 ");
  const std::size_t first = t.find(test::utf8(" 数値ではありません") + again);
  ASSERT_NE(first, std::string::npos) << t;
  EXPECT_NE(t.find(test::utf8(" 縮尺を数値(0以外)で入力して下さい") + again, first + 1), std::string::npos)
      << t;
}

// POINTs and a LINE written without height groups (a flat drawing, the LINE with a colour
// group after its second end): each is stored at Z 0, also when the next entity is
// another POINT, an ARC or the end of the section.
TEST_F(DxfImport, EntitiesWithoutAHeightAreEachStored) {
  auto point = [](const char* x, const char* y) {
    return std::string("  0\r\nPOINT\r\n  8\r\n0\r\n 10\r\n") + x + "\r\n 20\r\n" + y + "\r\n";
  };
  test::write_file(drawing, "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n" + point("1.0", "2.0") +
                                point("3.0", "4.0") + point("5.0", "6.0") +
                                "  0\r\nARC\r\n  8\r\n0\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 30\r\n0.0\r\n"
                                " 40\r\n10.0\r\n 50\r\n0.0\r\n 51\r\n90.0\r\n" +
                                point("7.0", "8.0") +
                                "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 11\r\n10.0\r\n"
                                " 21\r\n0.0\r\n 62\r\n1\r\n" +
                                point("11.0", "12.0") + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  EXPECT_EQ(import({"answer 1", "answer", "answer", "answer"}), Entry::FinishComputation);
  // DXF x is Y, y is X; the ARC about the origin gives X 0 Y 10 and X 10 Y 0; the LINE
  // from (0, 0) to (10, 0) ends on the ARC's first point. Without a LAYER table the
  // layer "0" is layer 2.
  expect_points({{"D1", 2, 1, 0},
                 {"D2", 4, 3, 0},
                 {"D3", 6, 5, 0},
                 {"D4", 0, 10, 0},
                 {"D5", 10, 0, 0},
                 {"D6", 8, 7, 0},
                 {"D7", 0, 0, 0},
                 {"D8", 12, 11, 0}});
  expect_vertices({{4, 9, 1, ""}, {5, 0, 2, "-10 0"}, {7, 9, 1, ""}, {4, 0, 2, ""}});
}

TEST_F(DxfImport, FullTablesStopTheReadAndKeepWhatWasStored) {
  // 30 points into a table of 20.
  ezdxf_drawing(drawing, "for i in range(30): msp.add_point((i, 0, 0))\n");
  EXPECT_EQ(import({"answer 1", "answer", "answer", "answer", "answer"}, 20), Entry::FinishComputation);
  EXPECT_EQ(p->k.points.point_count, 20);
  EXPECT_EQ(p->k.points.point_y.at(20), 19);
  EXPECT_NE(transcript().find(test::utf8("点の数が上限の 20 点に達しました")), std::string::npos)
      << transcript();

  // 25 lines between the same two points into a store of 40 vertices: 20 lines.
  ezdxf_drawing(drawing, "for i in range(25): msp.add_line((0, 0, 0), (5, 5, 0))\n");
  EXPECT_EQ(import({"answer 1", "answer", "answer", "answer", "answer"}, 20), Entry::FinishComputation);
  EXPECT_EQ(p->k.points.point_count, 2);
  EXPECT_EQ(p->k.lines.line_vertex_count, 40);
  EXPECT_NE(transcript().find(test::utf8("結線の数が上限の 40 に達しました")), std::string::npos)
      << transcript();
}

// A whole session: program 8, item 9, the drawing read, then the job saved as a point
// file with its connection lines.
TEST(DxfImportSession, ImportedDrawingIsSavedAsTheJob) {
  test::TempDir home;
  fs::path dxf = fs::path(home.str()) / "site.dxf";
  ezdxf_drawing(dxf, kSample);
  std::string prn = home.str() + "job.PRN";
  test::SessionResult r = import_and_save(dxf, prn, home);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(test::read_file(prn),
            "D1                      0.0000        0.0000        0.0000 \r\n"
            "D2                      0.0000       10.0000        0.0000 \r\n"
            "D3                      5.0000       10.0000        1.5000 \r\n"
            "D4                      4.0000        3.0000        2.0000 \r\n"
            "D5                     20.0000       20.0000        0.0000 \r\n"
            "D6                     10.0000        0.0000        0.0000 \r\n"
            "\x1a\r\n");
  const std::string sen = test::read_file(home.str() + "job.SEN");
  EXPECT_NE(sen.find("'    5=D5               3  3  2.500000000\r\n"), std::string::npos) << sen;
  EXPECT_NE(sen.find("'    6=D6               3  4 -10 0\r\n"), std::string::npos) << sen;
}

// A whole session reading a drawing of another writer, by hand: a LINE carrying a line
// weight (group 370, value "    20") before its coordinates, and a LINE whose group codes
// stand without blanks ("10", not " 10"). Each group is a code and its value: a value is
// never taken for a group code, and a code is a whole number whatever blanks it has.
// By hand (DXF x is Y): D1 X 2 Y 1, D2 X 4 Y 3, D3 X 6 Y 5, D4 X 8 Y 7, all at height 0.
TEST(DxfImportSession, AValueIsNeverTakenForAGroupCode) {
  test::TempDir home;
  const fs::path dxf = fs::path(home.str()) / "other.dxf";
  test::write_file(dxf,
                   "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
                   "  0\r\nLINE\r\n  8\r\n0\r\n370\r\n    20\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n0.0\r\n"
                   " 11\r\n3.0\r\n 21\r\n4.0\r\n 31\r\n0.0\r\n"
                   "0\r\nLINE\r\n8\r\n0\r\n10\r\n5.0\r\n20\r\n6.0\r\n30\r\n0.0\r\n11\r\n7.0\r\n21\r\n8.0\r\n"
                   "31\r\n0.0\r\n"
                   "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  const std::string prn = home.str() + "job.PRN";
  test::SessionResult r = import_and_save(dxf, prn, home);
  ASSERT_EQ(r.status, 0) << r.stderr_text << r.transcript;
  EXPECT_EQ(test::read_file(prn),
            "D1                      2.0000        1.0000        0.0000 \r\n"
            "D2                      4.0000        3.0000        0.0000 \r\n"
            "D3                      6.0000        5.0000        0.0000 \r\n"
            "D4                      8.0000        7.0000        0.0000 \r\n"
            "\x1a\r\n")
      << test::utf8(r.transcript);
}

}  // namespace
}  // namespace kal
