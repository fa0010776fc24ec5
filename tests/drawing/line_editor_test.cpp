// The line editor's bulk operations on a small store: the batch change and deletion by
// layer and line type, the change and deletion at selected points, duplicate removal,
// the layer and line-type prompts refusing values without a meaning, and the colour
// legend of the layers.
#include "drawing/line_editor.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <sstream>
#include <tuple>

#include "drawing/tool_palette.h"
#include "platform/cell_paint.h"
#include "point_table_raw.h"
#include "points/job_fixture.h"
#include "points/point_delete.h"

namespace kal {
namespace {

using test::JobProgram;

// Points A, B, C, D at the corners of a 10 m square, every layer shown.
void four_points(JobProgram& p) {
  p.set_point(1, "A", 0, 0, 0, "90");
  p.set_point(2, "B", 10, 0, 0, "90");
  p.set_point(3, "C", 10, 10, 0, "90");
  p.set_point(4, "D", 0, 10, 0, "90");
  TableWrites::count(p.k.points.point_count, 4);
  for (int i = 0; i <= 14; ++i) p.k.lines.layer_flags[i] = 1;
}

// The four points and the runs A-B-C (layer 1, types 0 and 3) and C-D (layer 2, type 0).
void fixture(JobProgram& p) {
  four_points(p);
  p.add_vertex(1, "A", 9, 1);
  p.add_vertex(2, "B", 0, 1);
  p.add_vertex(3, "C", 3, 1);
  p.add_vertex(3, "C", 9, 2);
  p.add_vertex(4, "D", 0, 2);
}

std::vector<int> types(const JobProgram& p) {
  std::vector<int> t;
  for (long i = 1; i <= static_cast<long>(p.k.lines.line_vertex_count); ++i)
    t.push_back(p.k.lines.line_vertex_type[i]);
  return t;
}
std::vector<int> layers(const JobProgram& p) {
  std::vector<int> t;
  for (long i = 1; i <= static_cast<long>(p.k.lines.line_vertex_count); ++i)
    t.push_back(p.k.lines.line_vertex_layer[i]);
  return t;
}

TEST(LineEditor, BatchChangeByLayerAndType) {
  struct Case {
    std::vector<std::string> answers;  // old layer, old type, new layer, new type
    std::vector<int> types, layers;
  };
  const Case cases[] = {
      // Every vertex of layer 1 moves, pen-up included, each keeping its type.
      {{"1", "10", "3", "10"}, {9, 0, 3, 9, 0}, {3, 3, 3, 2, 2}},
      // The drawn segments of layer 1 get layer 3 and type 5; the pen-up vertex stays.
      {{"1", "10", "3", "5"}, {9, 5, 5, 9, 0}, {1, 3, 3, 2, 2}},
      // Type 9 as the new type changes only the layer of the matching segments.
      {{"2", "0", "4", "9"}, {9, 0, 3, 9, 0}, {1, 1, 1, 2, 4}},
      // Type 3 of layer 1 only.
      {{"1", "3", "7", "1"}, {9, 0, 1, 9, 0}, {1, 1, 7, 2, 2}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> script;
    for (const std::string& a : c.answers) script.push_back("answer " + a);
    JobProgram p(script);
    fixture(p);
    batch_change_lines(p.k);
    EXPECT_EQ(types(p), c.types) << c.answers[0] << c.answers[1] << c.answers[2] << c.answers[3];
    EXPECT_EQ(layers(p), c.layers) << c.answers[0] << c.answers[1] << c.answers[2] << c.answers[3];
  }
}

TEST(LineEditor, BatchDeleteAndLayersOrTypesOutsideTheirRangeAskedAgain) {
  // 16 and -1 are no layers, 11 no line type: each is asked again.
  JobProgram p({"answer 16", "answer -1", "answer 2", "answer 11", "answer"});
  fixture(p);
  batch_delete_lines(p.k);
  EXPECT_EQ(types(p), (std::vector<int>{9, 0, 3, 9, 9}));
  EXPECT_EQ(p.k.work.layer_input, 2);
  EXPECT_NE(p.screen_text().find("recycle.wav"), std::string::npos);
}

// A word or Q at the deletion's layer was read as 0, that is layer 1, and a word at the
// line type as type 0: the lines of layer 1 went without a question. Each is asked again
// with its reason; so is a layer that is no whole number.
TEST(LineEditor, AWordAtTheLayerOrLineTypeDeletesNothing) {
  JobProgram p({"answer Q", "answer ABC", "answer 2.5", "answer 2", "answer X", "answer"});
  fixture(p);
  batch_delete_lines(p.k);
  EXPECT_EQ(types(p), (std::vector<int>{9, 0, 3, 9, 9}));
  EXPECT_EQ(p.k.work.layer_input, 2);
  const std::string t = p.screen_text();
  for (const char* why : {" 数値ではありません", " 整数を入れて下さい"})
    EXPECT_NE(t.find(test::utf8(why)), std::string::npos) << t;
}

TEST(LineEditor, TheLayerPromptOffersOnlyALayerAndTheToolColumnLeavesItAlone) {
  JobProgram p({"answer", "answer"});
  fixture(p);
  Work& w = p.k.work;
  // Drawing the tool column (after any line input) keeps the layer last answered.
  w.layer_input = 5;
  w.current_layer = 7;
  w.palette_mode = 1;
  draw_tool_palette(p.k);
  EXPECT_EQ(w.layer_input, 5);
  // A value that is no layer is never offered: Enter takes layer 1.
  w.layer_input = 16;
  input_layer_number(p.k);
  EXPECT_EQ(w.layer_input, 1);
  EXPECT_NE(p.screen_text().find(" 1 ?"), std::string::npos) << test::utf8(p.screen_text());
  EXPECT_EQ(p.screen_text().find(" 16 ?"), std::string::npos);
  // Layer 0 stays on offer.
  w.layer_input = 0;
  input_layer_number(p.k);
  EXPECT_EQ(w.layer_input, 0);
}

TEST(LineEditor, EveryEntryOfTheColourLegendCanBeSeen) {
  JobProgram p;
  show_colour_legend(p.k);
  const TextScreen& screen = p.pf.screen;
  const int row = screen.cursor_row();
  // Each number's digits: the ink differs from the cell it is drawn on.
  int digits = 0;
  for (int col = 0; col < TextScreen::kCols; ++col) {
    const Cell& c = screen.cell(col, row);
    if (c.ch < '0' || c.ch > '9') continue;
    ++digits;
    const CellPaint paint = cell_paint(c);
    EXPECT_NE(paint.ink, paint.fill) << "column " << col << " of " << screen.row_text(row);
  }
  EXPECT_EQ(digits, 22);  // 0 to 9 one digit each, 10 to 15 two
}

TEST(LineEditor, ChangeAtSelectedPoints) {
  struct Case {
    double rule, action;
    std::vector<long> selected;
    bool hide_layer_1;
    std::vector<int> types, layers;
  };
  const Case cases[] = {
      // Either end at B: both segments at B go.
      {2, 6, {2}, false, {9, 9, 9, 9, 0}, {1, 1, 1, 2, 2}},
      // Both ends required and only B selected: nothing.
      {1, 6, {2}, false, {9, 0, 3, 9, 0}, {1, 1, 1, 2, 2}},
      // Both ends A and B: the segment A-B only.
      {1, 6, {1, 2}, false, {9, 9, 3, 9, 0}, {1, 1, 1, 2, 2}},
      // Layer change of the segments at D to layer 5.
      {2, 5, {4}, false, {9, 0, 3, 9, 0}, {1, 1, 1, 2, 5}},
      // Layer 1 hidden (its visibility is entry 0): its segments stay.
      {2, 6, {2}, true, {9, 0, 3, 9, 0}, {1, 1, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    JobProgram p;
    fixture(p);
    for (std::size_t i = 0; i < c.selected.size(); ++i)
      p.k.points.point_selection[static_cast<long>(i)] = static_cast<std::int16_t>(c.selected[i]);
    p.k.work.selection_last = static_cast<double>(c.selected.size()) - 1;
    if (c.hide_layer_1) p.k.lines.layer_flags[0] = -1;
    p.k.drawing.line_change_rule = c.rule;
    p.k.drawing.line_change_action = c.action;
    p.k.work.layer_input = 5;
    change_lines_at_selected_points(p.k);
    EXPECT_EQ(types(p), c.types) << c.rule << " " << c.action;
    EXPECT_EQ(layers(p), c.layers) << c.rule << " " << c.action;
  }
}

TEST(LineEditor, SegmentsOnLayer15StayAtSelectedPoints) {
  // Layer 15's entry is never switched on: its segments at a selected point stay, for a
  // layer change as for a deletion.
  for (double action : {5.0, 6.0}) {
    JobProgram p;
    fixture(p);
    set_vertex_layer(p.k.lines, 4, 15);
    set_vertex_layer(p.k.lines, 5, 15);
    p.k.points.point_selection[0] = 4;
    p.k.work.selection_last = 0;
    p.k.drawing.line_change_rule = 2;
    p.k.drawing.line_change_action = action;
    p.k.work.layer_input = 3;
    change_lines_at_selected_points(p.k);
    EXPECT_EQ(types(p), (std::vector<int>{9, 0, 3, 9, 0})) << action;
    EXPECT_EQ(layers(p), (std::vector<int>{1, 1, 1, 15, 15})) << action;
  }
}

// A-B-C on layer 1 and C-B-D on layer 15; with `hidden_run` also B-D on layer 2, hidden.
void two_layers(JobProgram& p, bool hidden_run) {
  four_points(p);
  p.k.lines.layer_flags[2] = -1;
  for (auto [n, name, type, layer] : std::vector<std::tuple<long, const char*, int, int>>{
           {1, "A", 9, 1}, {2, "B", 0, 1}, {3, "C", 0, 1}, {3, "C", 9, 15}, {2, "B", 0, 15}, {4, "D", 0, 15}})
    p.add_vertex(n, name, type, layer);
  if (hidden_run) {
    p.add_vertex(2, "B", 9, 2);
    p.add_vertex(4, "D", 0, 2);
  }
}

TEST(LineEditor, PointDeletionCutsEverySegmentAtThePointAndLeavesNoSegmentToAMissingPoint) {
  struct Case {
    bool hidden_run;
    std::vector<int> edited, deleted;
  } cases[] = {
      // The partial delete at B cuts A-B and B-C and leaves C-B-D on layer 15; the
      // deleted point takes C-B and B-D too.
      {false, {9, 9, 9, 9, 0, 0}, {9, 9, 9, 9, 9, 9}},
      // The partial delete leaves the hidden layer alone as well; the deleted point takes
      // its segment B-D with it, which would otherwise be drawn from C after the compaction.
      {true, {9, 9, 9, 9, 0, 0, 9, 0}, {9, 9, 9, 9, 9, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    JobProgram edited;
    two_layers(edited, c.hidden_run);
    edited.k.points.point_selection[0] = 2;
    edited.k.work.selection_last = 0;
    edited.k.drawing.line_change_rule = 2;
    edited.k.drawing.line_change_action = 6;
    change_lines_at_selected_points(edited.k);
    EXPECT_EQ(types(edited), c.edited) << c.hidden_run;

    JobProgram deleted({"answer B", "answer"});
    two_layers(deleted, c.hidden_run);
    EXPECT_EQ(deleted.run([&] { delete_selected_points(deleted.k); }), Entry::RepeatLastProgram);
    EXPECT_EQ(deleted.k.points.point_count, 3);
    EXPECT_EQ(types(deleted), c.deleted) << c.hidden_run;
    EXPECT_EQ(layers(deleted), layers(edited));
    // No drawn segment ends at a name the compacted table no longer holds.
    const LineStore& l = deleted.k.lines;
    for (long i = 2; i <= static_cast<long>(l.line_vertex_count); ++i) {
      if (l.line_vertex_type[i] == 9) continue;
      for (long v : {i - 1, i}) {
        bool found = false;
        for (long n = 1; n <= 3; ++n)
          found = found || deleted.k.points.point_names[n] == l.line_vertex_name[v];
        EXPECT_TRUE(found) << "vertex " << v << " " << l.line_vertex_name[v];
      }
    }
  }
}

TEST(LineEditor, DuplicatesInEitherDirectionDeletedButNotAnArcOverAStraightLine) {
  JobProgram p;
  fixture(p);
  // B-A on layer 1 type 0 repeats A-B; A-B as an arc is another line; A-B of type 1 does
  // not repeat it either.
  p.add_vertex(2, "B", 9, 1);
  p.add_vertex(1, "A", 0, 1);
  p.add_vertex(2, "B", 0, 1, " 5 0");
  p.add_vertex(1, "A", 1, 1);
  EXPECT_EQ(delete_duplicate_lines(p.k), 1);
  EXPECT_EQ(types(p), (std::vector<int>{9, 0, 3, 9, 0, 9, 9, 0, 1}));
}

// A run that goes back and forth between A and B, pen-up at A each time (as a line store
// filled by one pair): every later line A-B repeats the first and becomes pen-up, and
// every pen-up vertex of the pair repeats every earlier one, so n pen-up vertices make
// n (n - 1) / 2 repeats. They are counted all, but the rows shown, each over the one
// before, are not one for every repeat: the full store's 19,997 vertices would make
// 200 million of them.
TEST(LineEditor, ManyPenUpVerticesOfOnePairAreCountedWithoutARowForEachRepeat) {
  JobProgram p;
  four_points(p);
  const long vertices = 401;  // 201 pen-up at A, 200 lines A-B
  for (long v = 1; v <= vertices; ++v)
    p.add_vertex(v % 2 == 1 ? 1 : 2, v % 2 == 1 ? "A" : "B", v % 2 == 1 ? 9 : 1, 1);
  // The lines after the first: 199 repeats. The pen-up vertices of the pair A-B: those at
  // A after the first (whose segment starts at no point) and the 199 repeats.
  const double lines_repeated = 199, pen_up = 200 + 199;
  EXPECT_EQ(delete_duplicate_lines(p.k), lines_repeated + pen_up * (pen_up - 1) / 2);
  for (long v = 1; v <= vertices; ++v) EXPECT_EQ(p.k.lines.line_vertex_type[v], v == 2 ? 1 : 9) << v;
  // Each row shown (three zones of 14 columns, over the row before) some 42 bytes: at
  // most two rows a vertex, where one for each repeat would be 80,000 rows.
  const std::string shown = p.screen_text();
  EXPECT_LT(shown.size(), 2 * 42 * static_cast<std::size_t>(vertices)) << shown.substr(0, 2000);
}

// Two lines on layer 1 of type 0, A to B first: whether the second is the same line. An
// arc's text holds its radius, negative counter-clockwise, and its side (0 the smaller
// arc, 1 the larger); the arc from B to A of the same text is the mirror image of the
// arc from A to B across the chord.
TEST(LineEditor, OnlyTheSameLineIsADuplicate) {
  struct Case {
    const char* first_arc;
    bool reversed;  // the second drawn from B to A
    const char* second_arc;
    double found;  // 0: not a duplicate
  };
  // A duplicate drawn the same way is found twice: its vertex, pen-up now, also repeats
  // the pen-up vertex at A before it (B-A, pen-up); drawn the other way the pen-up vertex
  // before it stands at B (B-B) and joins nothing.
  const Case cases[] = {
      {"", false, "", 2},         {"", true, "", 1},
      {" 5 0", false, " 5 0", 2}, {"-12.5 1", false, "-12.5 1", 2},
      {"", false, " 5 0", 0},     {" 5 0", false, "", 0},
      {" 5 0", true, "", 0},      {"", true, "-5 0", 0},
      {" 5 0", false, " 6 0", 0}, {" 5 0", false, " 5 1", 0},
      {" 5 0", false, "-5 0", 0}, {" 5 0", true, " 5 0", 0},
  };
  for (const Case& c : cases) {
    JobProgram p;
    four_points(p);
    p.add_vertex(1, "A", 9, 1);
    p.add_vertex(2, "B", 0, 1, c.first_arc);
    p.add_vertex(c.reversed ? 2 : 1, c.reversed ? "B" : "A", 9, 1);
    p.add_vertex(c.reversed ? 1 : 2, c.reversed ? "A" : "B", 0, 1, c.second_arc);
    const std::string label =
        std::string("'") + c.first_arc + "' " + (c.reversed ? "B-A" : "A-B") + " '" + c.second_arc + "'";
    EXPECT_EQ(delete_duplicate_lines(p.k), c.found) << label;
    EXPECT_EQ(types(p), (std::vector<int>{9, 0, 9, c.found > 0 ? 9 : 0})) << label;
  }
}

// ---- large jobs against the straightforward searches ----
// Both edits were first written as plain searches, every vertex against every later one
// or against every chosen point. They are kept here as the model: the editor must change
// the same vertices and print the same pairs in the same order on jobs of full size.

void model_change_at_selected_points(Kalvori& k) {
  LineStore& l = k.lines;
  const DrawingState& d = k.drawing;
  const PointTable& p = k.points;
  auto on = [&l](double layer) {
    if (layer == 1) layer = 0;
    return layer >= 0 && layer <= 15 && l.layer_flags.at(layer) == 1;
  };
  const double count = l.line_vertex_count, action = d.line_change_action, last = k.work.selection_last;
  auto set_layer = [&](double v) { set_vertex_layer(l, v, static_cast<std::int16_t>(k.work.layer_input)); };
  for (double i = 1; i <= count; i += 1) {
    const bool has_next = i + 1 <= count;
    const double a = l.line_vertex_layer.at(i);
    const double b = has_next ? l.line_vertex_layer.at(i + 1) : -1;
    for (double e = 0; e <= last; e += 1) {
      const double s = p.point_selection.at(e);
      const bool going = p.point_codes.at(s) == "NULL";
      if (d.line_change_rule == 2) {
        const bool from_start = l.line_vertex_point.at(i - 1) == s && (going || on(a));
        const bool from_end = has_next && l.line_vertex_point.at(i + 1) == s && (going || on(b));
        if (from_start && action == 6) {
          set_vertex_type(l, i, 9);
        } else if (from_start && action == 5) {
          set_layer(i);
        } else if (from_end && action == 6) {
          set_vertex_type(l, i + 1, 9);
        } else if (from_end && action == 5) {
          set_layer(i + 1);
        }
      } else if (d.line_change_rule == 1) {
        if (!has_next || l.line_vertex_point.at(i) != s || !on(a)) continue;
        for (double f = 0; f <= last; f += 1) {
          if (l.line_vertex_point.at(i + 1) != p.point_selection.at(f) || !on(b)) continue;
          if (action == 6) {
            set_vertex_type(l, i + 1, 9);
            break;
          }
          if (action == 5) set_layer(i + 1);
        }
      }
    }
  }
  k.work.redraw_request = 1;
}

double model_delete_duplicates(Kalvori& k) {
  LineStore& l = k.lines;
  double found = 0;
  const double count = l.line_vertex_count;
  // A vertex's point: every vertex of these jobs is at a point of the table that bears
  // its name, and two points are the same point only when they are one (points at one
  // place are two); vertex 0 stands for no point.
  using Place = std::optional<double>;
  auto place = [&](double v) -> Place {
    if (v == 0) return std::nullopt;
    return static_cast<double>(l.line_vertex_point.at(v));
  };
  for (double i = 1; i <= count; i += 1) {
    const Place a0 = place(i - 1);
    const Place a1 = place(i);
    for (double j = i + 1; j <= count; j += 1) {
      if (l.line_vertex_layer.at(j) != l.line_vertex_layer.at(i)) continue;
      if (l.line_vertex_type.at(j) != l.line_vertex_type.at(i)) continue;
      const Place b0 = place(j - 1);
      const Place b1 = place(j);
      const bool same_way = b0 == a0 && b1 == a1, other_way = b0 == a1 && b1 == a0;
      // Pen-up vertices by their points alone; drawn ones by their arc as well, an arc
      // only in its own direction.
      const Sjis& arc_i = l.line_vertex_arc.at(i);
      const Sjis& arc_j = l.line_vertex_arc.at(j);
      if (l.line_vertex_type.at(i) == 9) {
        if (!same_way && !other_way) continue;
      } else if (arc_i != arc_j || !(same_way || (other_way && arc_i.empty()))) {
        continue;
      }
      set_vertex_type(l, j, 9);
      k.pf.print(i, zone, j, zone, found);
      k.pf.locate(0, -1);
      found += 1;
    }
  }
  return found;
}

// A job of `points` points and as many vertices, crowded so that every case turns up
// often: few names shared by many points (Japanese ones among them), points of one name at
// other places and points of other names at one place, vertices drawn mostly from a small
// set of points, segments from a point to itself, pen-up vertices that repeat one
// another, layers 0 to 4 with layer 4 hidden, layer 15, and deleted points ("NULL").
void crowded_job(JobProgram& p, long points, unsigned seed) {
  auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  PointTable& t = p.k.points;
  for (long i = 1; i <= points; ++i) {
    const long name = i % 89;
    rename_point(p.k, static_cast<double>(i),
                 name % 11 == 0 ? "境界" + std::to_string(name) : "P" + std::to_string(name));
    TableWrites::codes(t.point_codes)[i] = i % 13 == 0 ? "NULL" : "90";
    // Places repeat every 47 x 53 points; names every 89.
    CoordinateWrites::set(t.point_x, static_cast<double>(i), static_cast<double>(i % 47));
    CoordinateWrites::set(t.point_y, static_cast<double>(i), static_cast<double>(i % 53));
  }
  TableWrites::count(t.point_count, static_cast<double>(points));
  LineStore& l = p.k.lines;
  for (int layer = 0; layer <= 14; ++layer) l.layer_flags[layer] = layer == 4 ? -1 : 1;
  static const int kTypes[] = {9, 9, 9, 0, 0, 0, 1, 1, 3, 8};
  static const int kLayers[] = {1, 1, 1, 2, 2, 3, 0, 4, 15};
  long previous = 1;
  for (long v = 1; v <= points; ++v) {
    const unsigned pick = next(10);
    const long pt = pick < 2   ? previous
                    : pick < 7 ? 1 + static_cast<long>(next(12))
                               : 1 + static_cast<long>(next(points));
    p.add_vertex(pt, t.point_names[pt], kTypes[next(10)], kLayers[next(9)]);
    previous = pt;
  }
}

// The chosen points: `count` entries, repeats among them, mostly from the crowded set.
void choose_points(JobProgram& p, long points, long count, unsigned seed) {
  for (long e = 0; e < count; ++e) {
    seed = seed * 1103515245u + 12345u;
    const long r = static_cast<long>((seed >> 8) % 1000000u);
    p.k.points.point_selection[e] = static_cast<std::int16_t>(e % 2 == 0 ? 1 + r % 40 : 1 + r % points);
  }
  p.k.work.selection_last = static_cast<double>(count - 1);
}

TEST(LineEditorAtFullSize, ChangeAtSelectedPointsAsThePlainSearch) {
  struct Case {
    long points, chosen;
    double rule, action;
  };
  const Case cases[] = {
      {1000, 1000, 1, 5}, {1000, 1000, 1, 6}, {1000, 1000, 2, 5}, {1000, 1000, 2, 6}, {1000, 300, 3, 6},
      {1000, 300, 2, 7},  {9999, 700, 1, 5},  {9999, 700, 1, 6},  {9999, 700, 2, 5},  {9999, 700, 2, 6},
  };
  for (const Case& c : cases) {
    JobProgram edited, model;
    for (JobProgram* p : {&edited, &model}) {
      crowded_job(*p, c.points, 7);
      choose_points(*p, c.points, c.chosen, 11);
      p->k.drawing.line_change_rule = c.rule;
      p->k.drawing.line_change_action = c.action;
      p->k.work.layer_input = 6;
    }
    change_lines_at_selected_points(edited.k);
    model_change_at_selected_points(model.k);
    const std::string label =
        std::to_string(c.points) + " rule " + std::to_string(c.rule) + " action " + std::to_string(c.action);
    EXPECT_EQ(types(edited), types(model)) << label;
    EXPECT_EQ(layers(edited), layers(model)) << label;
    EXPECT_EQ(edited.k.work.redraw_request, 1) << label;
    // The crowded job has something to change in each case that changes anything.
    if (c.rule != 3 && c.action != 7) {
      JobProgram untouched;
      crowded_job(untouched, c.points, 7);
      EXPECT_NE(std::make_pair(types(edited), layers(edited)),
                std::make_pair(types(untouched), layers(untouched)))
          << label;
    }
  }
}

TEST(LineEditorAtFullSize, DuplicatesAndPrintedPairsAsThePlainSearch) {
  for (long points : {1000L, 9999L}) {
    JobProgram edited, model;
    crowded_job(edited, points, 5);
    crowded_job(model, points, 5);
    // Arcs among the segments: of two texts, on drawn and pen-up vertices alike.
    for (JobProgram* job : {&edited, &model})
      for (long v = 1; v <= points; ++v)
        if (v % 3 == 0) set_vertex_arc(job->k.lines, v, v % 2 == 0 ? " 5 0" : "-5 0");
    const std::size_t before = edited.backend.transcript().size();
    const double found = delete_duplicate_lines(edited.k);
    EXPECT_EQ(found, model_delete_duplicates(model.k)) << points;
    EXPECT_GT(found, points / 20) << points;
    EXPECT_EQ(types(edited), types(model)) << points;
    // The pairs shown are pairs of the plain search with their running count, in its order
    // (of the repeats of a pen-up vertex, each shown over the one before on the same row,
    // only the last is shown), ending on its last pair; then the sound.
    const std::string printed = edited.backend.transcript().substr(before);
    const std::string expected = model.backend.transcript();
    const std::size_t sound = printed.find("[sound recycle.wav]");
    ASSERT_NE(sound, std::string::npos) << points;
    const auto triples = [](const std::string& text) {
      std::istringstream in(text);
      std::vector<std::array<std::string, 3>> out;
      std::array<std::string, 3> t;
      while (in >> t[0] >> t[1] >> t[2]) out.push_back(t);
      return out;
    };
    const auto shown = triples(printed.substr(0, sound));
    const auto all = triples(expected);
    ASSERT_FALSE(shown.empty()) << points;
    EXPECT_EQ(shown.back(), all.back()) << points;
    std::size_t at = 0;
    for (const auto& t : shown) {
      while (at < all.size() && all[at] != t) ++at;
      ASSERT_LT(at, all.size()) << points << ": " << t[0] << " " << t[1] << " " << t[2];
      ++at;
    }
  }
}

}  // namespace
}  // namespace kal

namespace kal {
namespace {

TEST(ConnectLines, PointsClickedInTheView) {
  const double h = JobProgram().backend.client_height(Win::View);
  auto at = [&](double x, double y) {
    // Scale 0.1 m per view unit, origin (90, 190).
    return "click view " + std::to_string((y - 190) / 0.1) + " " + std::to_string(h - (x - 90) / 0.1);
  };
  // Each click offers the point under it; Enter takes it.
  JobProgram q(
      {at(100, 200), "key Enter", at(110, 230), "key Enter", at(100, 230), "key Enter", "answer", "answer"});
  fixture(q);
  q.set_point(1, "A", 100, 200, 0, "90");
  q.set_point(2, "B", 110, 230, 0, "90");
  q.set_point(3, "C", 100, 230, 0, "90");
  TableWrites::count(q.k.points.point_count, 3);
  set_vertex_count(q.k.lines, 0);
  q.k.work.view_scale = 0.1;
  q.k.work.view_origin_x = 90;
  q.k.work.view_origin_y = 190;
  q.k.work.view_height_px = h;
  q.k.work.view_width_px = q.backend.client_width(Win::View);
  q.k.work.current_layer = 4;
  q.k.work.plain_input_mode = 0;
  q.k.work.mouse_y_factor = 1;
  q.pf.files.open(q.home.str() + "PRINTR.DAT", FileMode::Append, 5);
  EXPECT_EQ(q.run([&] { connect_lines(q.k); }), Entry::RepeatLastProgram);
  q.pf.files.close({5});
  // The results file: each point taken, then the pen-up 9 or the segment's type; an empty
  // line ends the run.
  EXPECT_EQ(test::read_file(q.home.str() + "PRINTR.DAT"),
            "   1 A         X=    100.000  Y=    200.000\r\n 9 \r\n"
            "   2 B         X=    110.000  Y=    230.000\r\n 0 \r\n"
            "   3 C         X=    100.000  Y=    230.000\r\n 0 \r\n\r\n");
  EXPECT_EQ(types(q), (std::vector<int>{9, 0, 0}));
  EXPECT_EQ(layers(q), (std::vector<int>{4, 4, 4}));
  std::vector<int> points;
  for (long i = 1; i <= 3; ++i) points.push_back(q.k.lines.line_vertex_point[i]);
  EXPECT_EQ(points, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace kal
