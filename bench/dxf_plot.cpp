// The DXF drawing of a whole job of 1,000 and of 9,999 points with heights and twice as
// many connection-line vertices (one segment from every point), as leaving the DXF menu
// at once writes it: the
// fixed beginning, the plot with the default settings (marks, names, elevations, codes,
// the lines with their distance and direction texts, the contour marks of the segments on
// the contour layer, the grid) and the title. The contour marks are most of the drawing,
// as in a surveyed job with heights. The reference,
// measured in the same run, is Debian's python3-ezdxf writing the same number of entities
// of each kind on each layer (polylines with the same vertex counts) into a CP932 drawing,
// run as its own process and timed inside the interpreter from the new document to the
// saved file, as ours is timed in process: the interpreter's start and ezdxf's import
// are left out.
// Counters: ours_ms, ezdxf_ms (medians), x_faster (ezdxf over ours), entities, bytes, and
// contour_entities (the points and height texts of the contour marks); on the 9,999-point
// row also the growth from the 1,000-point row (run first): growth_ms of our time and
// growth_bytes of the drawing's size, which a linear writer follows.
#include <cmath>
#include <map>
#include <tuple>

#include "dxf/dxf.h"
#include "dxf/dxf_readers.h"
#include "frame/numeric.h"
#include "job_bench.h"
#include "point_table_raw.h"

namespace kal::bench {
namespace {

// The reference writer: the entities listed in the entity list (kind, layer, vertices per
// polyline, count, a sample text; tab separated, UTF-8), written and saved as CP932.
// Prints the number of entities of the model space and the seconds of the writing.
const char* const kEzdxfWriter = R"(
import sys, time, ezdxf
listing, out = sys.argv[1], sys.argv[2]
t = time.perf_counter()
doc = ezdxf.new('R12')
doc.styles.new('KANJI')
msp = doc.modelspace()
i = 0
for row in open(listing, encoding='utf-8'):
    kind, layer, n, count, sample = row.rstrip('\n').split('\t')
    n, count = int(n), int(count)
    if layer not in doc.layers:
        doc.layers.new(layer)
    a = {'layer': layer}
    for _ in range(count):
        i += 1
        x, y, z = (i % 997) * 0.731, (i % 991) * 0.517, (i % 89) * 0.3
        if kind == 'POINT':
            msp.add_point((x, y, z), dxfattribs=a)
        elif kind == 'LINE':
            msp.add_line((x, y, z), (y, x, z), dxfattribs=a)
        elif kind == 'CIRCLE':
            msp.add_circle((x, y, z), 0.75, dxfattribs=a)
        elif kind == 'ARC':
            msp.add_arc((x, y, z), 1.5, 30, 120, dxfattribs=a)
        elif kind == 'TEXT':
            msp.add_text(sample, dxfattribs={'layer': layer, 'insert': (x, y, z), 'height': 1.8,
                                             'width': 0.7, 'style': 'KANJI'})
        elif kind == 'POLYLINE':
            msp.add_polyline3d([(x + k * 0.1, y - k * 0.1, z) for k in range(n)], dxfattribs=a)
        else:
            raise SystemExit('no writer for ' + kind)
doc.saveas(out, encoding='cp932')
print(len(msp), time.perf_counter() - t)
)";

// The job: fill_job's points on a hilly site (heights from 0 to 250 m, to the mm), and
// one segment of two vertices from every point to another one, on the layers 1 to
// 15, every line type. A segment on the contour layer 10 is drawn as a mark at every whole
// metre of its height difference, some 80 marks each.
void fill_lines(Kalvori& k, long points) {
  LineStore& l = k.lines;
  PointTable& p = k.points;
  for (long i = 1; i <= points; ++i)
    CoordinateWrites::set(p.point_z, i, std::round(p.point_z[i] * 250) / 1000);
  long v = 0;
  for (long a = 1; a <= points; ++a) {
    const long b = 1 + (a * 7919 + 13) % points;
    const long layer = 1 + a % 15;
    for (int end = 0; end < 2; ++end) {
      const long pt = end == 0 ? a : b;
      ++v;
      set_vertex_point(l, v, static_cast<std::int16_t>(pt));
      set_vertex_name(l, v, p.point_names[pt]);
      set_vertex_type(l, v, static_cast<std::int16_t>(end == 0 ? 9 : a % 9));
      set_vertex_layer(l, v, static_cast<std::int16_t>(layer));
      set_vertex_arc(l, v, "");
    }
  }
  set_vertex_count(l, l.line_count_saved = static_cast<double>(v));
}

// The entities of the drawing's ENTITIES section: (kind, layer, vertices) -> count, with a
// sample text of each text layer. Polylines are told apart by their vertex counts.
struct Census {
  std::map<std::tuple<std::string, std::string, int>, long> counts;
  std::map<std::string, std::string> samples;
  long entities = 0;  // without vertices and sequence ends
};

Census census_of(const std::string& bytes) {
  Census c;
  std::string polyline_layer;
  int vertices = 0;
  for (const test::DxfEntity& e : test::dxf_entities(bytes)) {
    const std::string layer = sjis_to_utf8(e.text(8));
    if (e.type == "POLYLINE") {
      polyline_layer = layer;
      vertices = 0;
    } else if (e.type == "VERTEX") {
      ++vertices;
    } else if (e.type == "SEQEND") {
      ++c.counts[{"POLYLINE", polyline_layer, vertices}];
      ++c.entities;
    } else {
      ++c.counts[{e.type, layer, 0}];
      ++c.entities;
      if (e.type == "TEXT") c.samples.emplace(layer, sjis_to_utf8(e.text(1)));
    }
  }
  return c;
}

// Our median time and the drawing's size of the 1,000-point row, for the growth.
struct SmallRow {
  double ms = 0, bytes = 0;
};
SmallRow small_row;

void DxfPlotOfAWholeJob(benchmark::State& state) {
  const long points = state.range(0);
  BenchProgram b;
  Kalvori& k = b.k;
  Work& w = k.work;
  fill_job(k, points);
  fill_lines(k, points);
  select_all(k);
  const std::string home = b.home.str();
  w.work_folder = home;
  w.paper_width = f32(0.198f);
  w.paper_height = f32(0.279f);
  w.drawing_scale = 500;
  w.view_axis_ratio = 1;
  w.sheet_origin_x = -50000;
  w.sheet_origin_y = 0;
  w.plot_result_text = 1;
  w.additional_plot = 0;
  k.dxf.drawing_path = home + "job.DXF";
  // The marks' trimming question answered Y once for the whole plot.
  auto write_ours = [&] {
    write_dxf_header_tables(k);
    w.dxf_plotted = 0;
    k.dxf.dxf_trim_asked = 1;
    k.dxf.dxf_trim_off = 0;
    close_dxf_file(k);
  };
  write_ours();
  const std::string drawing = test::read_file(home + "job.DXF");
  const Census ours = census_of(drawing);
  {
    std::string listing;
    for (const auto& [key, n] : ours.counts) {
      const auto& [kind, layer, vertices] = key;
      auto sample = ours.samples.find(layer);
      listing += kind + "\t" + layer + "\t" + std::to_string(vertices) + "\t" + std::to_string(n) + "\t" +
                 (sample == ours.samples.end() ? std::string("x") : sample->second) + "\n";
    }
    test::write_file(home + "entities.txt", listing);
  }
  const std::vector<std::string> python = {"/usr/bin/python3", "-c", kEzdxfWriter, home + "entities.txt",
                                           home + "ezdxf.dxf"};
  std::vector<double> mine, reference;
  for (auto _ : state) {
    const double t = seconds_of(write_ours);
    state.SetIterationTime(t);
    mine.push_back(t);
    std::string printed;
    const int status = test::run_capture(python, printed);
    const std::size_t blank = printed.find(' ');
    if (status != 0 || blank == std::string::npos || std::atol(printed.c_str()) != ours.entities) {
      state.SkipWithError(("the ezdxf writer failed: " + printed).c_str());
      return;
    }
    reference.push_back(std::atof(printed.c_str() + blank));
  }
  if (test::read_file(home + "job.DXF") != drawing) state.SkipWithError("the drawing changed between runs");
  state.counters["entities"] = static_cast<double>(ours.entities);
  long contour = 0;
  for (const auto& [key, n] : ours.counts)
    if (std::get<0>(key) == "TEXT" && std::get<1>(key) == sjis_to_utf8("コンタ")) contour += 2 * n;
  state.counters["contour_entities"] = static_cast<double>(contour);
  state.counters["bytes"] = static_cast<double>(drawing.size());
  state.counters["ours_ms"] = median(mine) * 1e3;
  state.counters["ezdxf_ms"] = median(reference) * 1e3;
  state.counters["x_faster"] = median(reference) / median(mine);
  if (points == 1000) small_row = {median(mine) * 1e3, static_cast<double>(drawing.size())};
  if (points == 9999 && small_row.ms > 0) {
    state.counters["growth_ms"] = median(mine) * 1e3 / small_row.ms;
    state.counters["growth_bytes"] = static_cast<double>(drawing.size()) / small_row.bytes;
  }
}

BENCHMARK(DxfPlotOfAWholeJob)
    ->Arg(1000)
    ->Arg(9999)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace kal::bench

BENCHMARK_MAIN();
