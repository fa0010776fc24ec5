// Whole sessions that use the view and the function keys at the main menu.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <set>

#include "console/view.h"
#include "console/waiting_pass.h"
#include "frame/frame.h"
#include "frame/session.h"
#include "support/program.h"

namespace kal {
namespace {

TEST(ViewSession, SettingsScreenFromF4ChangesAndSavesAValue) {
  test::TempDir home;
  std::string def = (home.path() / "work" / "KALVORI.DEF").string();
  auto r = test::run_session({"wheel view 1000 1000 120", "key F3", "key F4",
                              // "100" in the TN row, then "1:設定保存" into KALVORI.DEF, then "3:終了".
                              "click main 123 77", "click main 11 365", "dialog " + def, "click main 203 365",
                              "answer 11", "msgbox ok"},
                             home, home.path());
  ASSERT_EQ(r.status, 0) << r.stderr_text << test::utf8(r.transcript);
  EXPECT_NE(r.transcript.find(" 1:設定保存  2:設定読込  3:終了 "), std::string::npos);
  std::string saved = test::read_file(def);
  EXPECT_NE(saved.find("座標丸め [ 10 100 1000 ] TN= 100 \r\n"), std::string::npos) << test::utf8(saved);
}

// A job named on the command line is drawn once at the first main menu, though the
// window layout set up at the start asks for a redraw as well: the whole view, with its
// points' names and lines, and no second drawing of it.
TEST(ViewSession, AJobLoadedAtTheStartIsDrawnOnce) {
  test::TestProgram p({"answer 11", "msgbox ok"});
  std::string prn, sen;
  char buf[120];
  const long n = 200;
  for (long i = 1; i <= n; ++i) {
    std::snprintf(buf, sizeof buf, "P%-15ld%14.4f%14.4f%14.4f \r\n", i, 100.0 + i % 20 * 5.5,
                  200.0 + i / 20 * 7.25, 10.0);
    prn += buf;
    sen += "*\r\n";
  }
  for (long i = 1; i + 1 <= n; i += 2)
    for (long e : {i, i + 1}) {
      std::snprintf(buf, sizeof buf, "'%5ld=P%-15ld%2d%3d \r\n", e, e, e == i ? 9 : 1, 2);
      sen += buf;
    }
  test::write_file(p.home.path() / "job.PRN", prn + "\x1a\r\n");
  test::write_file(p.home.path() / "job.SEN", sen + "\x03\r\n");
  p.pf.command_line = (p.home.path() / "job.PRN").string();
  ASSERT_EQ(run_kalvori(p.pf), 0);
  const std::vector<DrawOp>& shown = p.backend.ops(Win::View);
  std::set<std::string> names;
  long lines = 0;
  for (const DrawOp& op : shown) {
    if (op.kind == DrawOp::Text && op.text.size() > 1 && op.text[0] == 'P') names.insert(op.text);
    if (op.kind == DrawOp::Line) ++lines;
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(n));
  EXPECT_GE(lines, n / 2);
  // Everything the view was given beyond the drawing it shows: the set-up at the start
  // and a clear or two, far from a second drawing of the job.
  EXPECT_LT(p.backend.draw_calls(Win::View), shown.size() + 40);
}

// A job of 1,000 points over 400 x 300 m, named as a surveyor names them (mostly
// "T<i>", every 7th a plain number, every 50th a control point with a Japanese name),
// with heights (some 0), codes with and without a mark digit, and 500 two-vertex lines
// in several types and layers, a few of them arcs of either hand.
void write_full_size_job(const test::TempDir& home) {
  const long n = 1000;
  test::NumberSeries next(20240611u);
  static const char* const codes[] = {"", "90", "93", "13ABC", "", "5", "47境界杭", "2"};
  std::string prn, codes_part, vertices;
  char buf[160];
  for (long i = 1; i <= n; ++i) {
    const std::string code = codes[i % 8];
    const double z = i % 9 == 0 ? 0 : static_cast<double>(next(1000000)) / 10000;
    std::snprintf(buf, sizeof buf, "%-16s%14.4f%14.4f%14.4f %s\r\n", test::surveyor_point_name(i).c_str(),
                  static_cast<double>(next(4000000)) / 10000, static_cast<double>(next(3000000)) / 10000, z,
                  code.c_str());
    prn += buf;
    codes_part += "*" + code + "\r\n";
  }
  for (long j = 1; j + 1 <= n; j += 2) {
    const long ends[2] = {j, 1 + (j * 7919 + 13) % n};
    for (int e = 0; e < 2; ++e) {
      const long p = ends[e];
      const char* arc = e == 1 && j % 37 == 0 ? " 400 0" : e == 1 && j % 41 == 0 ? "-400 1" : "";
      std::snprintf(buf, sizeof buf, "'%5ld=%-16s%2ld%3ld %s\r\n", p, test::surveyor_point_name(p).c_str(),
                    e == 0 ? 9L : p % 10, 1 + p % 15, arc);
      vertices += buf;
    }
  }
  test::write_file(home.path() / "job.PRN", prn + "\x1a\r\n");
  test::write_file(home.path() / "job.SEN", codes_part + vertices + "\x03\r\n");
}

// A digest of words: FNV-1a over their bytes.
struct Digest {
  std::uint64_t h = 14695981039346656037ull;
  void bytes(const void* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      h ^= static_cast<const unsigned char*>(p)[i];
      h *= 1099511628211ull;
    }
  }
  void word(std::uint64_t w) { bytes(&w, sizeof w); }
  void number(double v) { word(std::bit_cast<std::uint64_t>(v)); }
  void text(const std::string& s) {
    word(s.size());
    bytes(s.data(), s.size());
  }
  std::string hex() const {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
  }
};

// Every field of every drawing call the view holds, in order.
std::string digest_of_view(const test::TestProgram& p) {
  Digest d;
  for (const DrawOp& op : p.backend.ops(Win::View)) {
    d.word(op.kind);
    for (double v : {op.x1, op.y1, op.x2, op.y2, op.r, op.start, op.end, op.aspect, op.piece_x, op.piece_y,
                     op.piece_w, op.piece_h, op.wfac, op.hfac})
      d.number(v);
    for (long v : {static_cast<long>(op.colour), static_cast<long>(op.rgb), static_cast<long>(op.follow),
                   static_cast<long>(op.filled), static_cast<long>(op.mode), static_cast<long>(op.turn)})
      d.word(static_cast<std::uint64_t>(v));
    d.text(op.text);
  }
  return d.hex();
}

// What a redraw leaves behind for later routines: the working values of the points and
// segments drawn last, and the point each line vertex is joined to.
std::string digest_of_state(const Kalvori& k) {
  Digest d;
  const Work& w = k.work;
  for (double v :
       {w.marked_point, w.draw_colour,    w.marker_style,    w.marker_col,        w.marker_row,
        w.marker_shown, w.plot_index,     w.work_m,          w.segment_end_point, w.segment_style,
        w.arc_radius,   w.seg_from_point, w.seg_to_point,    w.seg_length,        w.work_aa,
        w.work_ab,      w.work_b,         w.arc_start_angle, w.arc_end_angle,     w.view_char_size})
    d.number(v);
  for (const Sjis* s : {&w.mark_code_text, &w.mark_char, &w.line_type_text}) d.text(*s);
  for (long v = 0; v <= static_cast<long>(k.lines.line_vertex_count); ++v)
    d.word(static_cast<std::uint16_t>(k.lines.line_vertex_point[v]));
  return d.hex();
}

struct PinnedDrawing {
  const char* what;
  double ZEE, ZEG, ZEI, ZEF;
  int zoom_steps;
  const char* idle_view;  // the digests of the view and of the state after idle_redraw
  const char* idle_state;
  const char* view;  // and after redraw_view
  const char* state;
};

// A job of 1,000 points loaded at the start is drawn at the first main menu; then the
// view is drawn again by both redraws under every display switch, over the whole job
// and zoomed in on part of it, after three points were renamed so that the lines at them
// are joined anew by name. Every drawing call, the working values left behind and the
// lines' joins are pinned by their digests, taken from the program as it drew before its
// redraw was made cheaper.
TEST(ViewSession, AFullSizeJobIsDrawnAsItAlwaysWas) {
  test::TestProgram p({"answer 11", "msgbox ok"});
  write_full_size_job(p.home);
  p.pf.command_line = (p.home.path() / "job.PRN").string();
  ASSERT_EQ(run_program(p.k), 0);
  Kalvori& k = p.k;
  ASSERT_EQ(k.points.point_count, 1000);
  ASSERT_EQ(k.lines.line_vertex_count, 1000);
  EXPECT_EQ(digest_of_view(p), "89ce80706ea0418d");
  EXPECT_EQ(digest_of_state(k), "5dc611be7dceb93b");
  // Points 14 (a plain number) and 16 both take the name of 15, which takes a new one:
  // the vertices at 15 are joined to 14 now (the lower), those at 16 to none. A vertex
  // joined to no point finds its own by name; one named as an unused point stays as it is.
  // The vertices keep the names they had, as a line file written before the renames holds
  // them (a rename through the table would carry them along).
  std::vector<Sjis> held_names;
  for (long v = 1; v <= static_cast<long>(k.lines.line_vertex_count); ++v)
    held_names.push_back(k.lines.line_vertex_name[v]);
  for (auto [i, name] : {std::pair<long, const char*>{15, "XX15"}, {14, "T15"}, {16, "T15"}})
    rename_point(k, i, name);
  for (long v = 1; v <= static_cast<long>(k.lines.line_vertex_count); ++v)
    set_vertex_name(k.lines, v, held_names[static_cast<std::size_t>(v - 1)]);
  set_vertex_point(k.lines, 3, -1);
  set_vertex_name(k.lines, 4, " 1500");
  // (Heights on a half of their last shown decimal, 12.345 with two, show 12.35 as the
  // screen's figures do.)
  static const PinnedDrawing kCases[] = {
      {"everything shown", 1, 1, 1, 1, 0, "78accaf863f680b2", "f084411a9349000b", "9c798d9a7402d8c4",
       "c7cf223e9154c5e1"},
      {"circles for marks", 1, -1, 1, 1, 0, "b13786f29a54957d", "f084411a9349000b", "2e9ae87d24ecc209",
       "02ff6a1b29b41516"},
      {"no names, no lines", -1, 1, -1, -1, 0, "e27601dda096d42e", "f084411a9349000b", "121c77b30c98809e",
       "c7cf223e9154c5e1"},
      {"zoomed in", 1, 1, 1, 1, 3, "dcecef54179d6888", "6c0c7fd6681e7746", "c1742966a033a490",
       "c7cf223e9154c5e1"},
      {"zoomed in far", 1, 1, 1, 1, 8, "a6a28e2ae5e2fb15", "6c0c7fd6681e7746", "8079c71e1833a30d",
       "c7cf223e9154c5e1"},
  };
  const Work start = k.work;
  for (const PinnedDrawing& c : kCases) {
    SCOPED_TRACE(c.what);
    k.work = start;
    k.settings.ZEE = c.ZEE;
    k.settings.ZEG = c.ZEG;
    k.settings.ZEI = c.ZEI;
    k.settings.ZEF = c.ZEF;
    k.work.mouse_x = k.points.point_x[500];
    k.work.mouse_y = k.points.point_y[500];
    for (int i = 0; i < c.zoom_steps; ++i) zoom_view_in(k);
    idle_redraw(k);
    EXPECT_EQ(digest_of_view(p), c.idle_view);
    EXPECT_EQ(digest_of_state(k), c.idle_state);
    redraw_view(k);
    EXPECT_EQ(digest_of_view(p), c.view);
    EXPECT_EQ(digest_of_state(k), c.state);
  }
}

}  // namespace
}  // namespace kal
