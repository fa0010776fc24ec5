// The coordinate-transformation menu, the transformation between two reference lines
// (similarity or mirror, points picked one by one or given as a list) and the start of
// the polygonal section.
#include <limits>
#include <vector>

#include "cogo/cogo_internal.h"
#include "cogo/construction.h"
#include "cogo/transform.h"
#include "console/prompt.h"
#include "console/question.h"
#include "drawing/point_plot.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/auto_names.h"
#include "points/point_browser.h"
#include "points/point_input.h"
#include "points/point_list.h"
#include "points/point_lookup.h"
#include "points/point_pick.h"
#include "results/results.h"
#include "traverse/traverse.h"
#include "traverse/traverse_internal.h"

namespace kal {

namespace {

int menu_choice(double value) { return menu_number(float_to_int16(value)); }

// The item (a fraction is kept: only 6 typed exactly mirrors), a title typed after it
// naming the work; Enter or Q ends the computation, as 0 or a number past the items does.
const Question kTransformItem{.label = "11:日本測地2000 ",
                              .topic = 140,
                              .prompt = prompt_item_with_title,
                              .low = 0,
                              .high = kMenuAnswerCeiling,
                              .enter = Question::Enter::Leaves,
                              .commands = {"Q"},
                              .below_low = " 示された番号を入れて下さい",
                              .above_high = " 示された番号を入れて下さい"};
// What is done with the reference lines; Enter or Q ends, as 0 or a number past the items does.
const Question kReferenceLinesUse{.label = " 1:ﾚﾝｿﾞｸ  2:ｷﾘｶｴ  3:ﾀﾝﾄﾞｸ  ENT:END ",
                                  .topic = 142,
                                  .prompt = prompt_number,
                                  .low = 0,
                                  .high = kMenuAnswerCeiling,
                                  .enter = Question::Enter::Leaves,
                                  .commands = {"Q"},
                                  .below_low = " 示された番号を入れて下さい",
                                  .above_high = " 示された番号を入れて下さい"};
// The scale of the transformation; Enter keeps the one proposed (the ratio of the
// lines' lengths). The scale 0 would put every point on the base point; any other is
// taken, a point too far to hold being told at its registration.
const Question kScale{.label = "ﾊﾞｲﾘﾂ=",
                      .topic = 141,
                      .prompt = prompt_text,
                      .low = -std::numeric_limits<double>::infinity(),
                      .high = std::numeric_limits<double>::infinity(),
                      .nonzero = true,
                      .enter = Question::Enter::Default,
                      .zero_refusal = " 倍率が小さすぎます"};
// Where the list's points are stored: from a number of the table (the next free one
// proposed, Enter), "U" on the listed points' own numbers, "L" from one chosen in the
// list of points, "N" not at all. A number no point of the table has is told with the
// table's range below.
const Question kListStart{.label = "ｼｮﾃﾝﾄｳﾛｸ[U,L,N] No. ",
                          .topic = 309,
                          .prompt = prompt_text,
                          .low = -std::numeric_limits<double>::infinity(),
                          .high = std::numeric_limits<double>::infinity(),
                          .enter = Question::Enter::Default,
                          .commands = {"U", "L", "N"}};

}  // namespace

[[noreturn]] void coordinate_transformation_menu(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  // Items 2, 3, 7, 8 and 11 come back here and enter the menu anew.
  for (;;) {
    if (w.section_profile_mode == 1) {
      w.section_profile_mode = 0;
      k.settings.ZE = w.saved_ze;
    }
    begin_program(k);
    pf.print(" 1:ﾉ-ﾏﾙ変換  2:Z,X->X,Y  3:ZXY->XYZ  4:多角断面  5:Ｚ変換 ", nl);
    pf.print(" 6:ﾐﾗｰ変換   7:SIMA縦断  8:SIMA横断  9:横断変換 10:横断配置", nl);
    const Answer item = ask(k, kTransformItem);
    w.menu_k = item.value_or(0);
    // A click on a menu word names the work ("1:ﾉ-ﾏﾙ変換" gives "ﾉ-ﾏﾙ変換").
    if (!item.word().empty()) w.report_title = item.menu_title();
    switch (menu_choice(w.menu_k)) {
      case 1:
      case 6:
        transform_by_reference_lines(k);
      case 2:
      case 3:
        swap_axes(k);
        break;
      case 4:
        polygonal_section(k);
      case 5:
        transform_heights(k);
      case 7:
        write_sima_profile(k);
        break;
      case 8:
        write_sima_cross_sections(k);
        break;
      case 9:
        start_cross_section_transform(k);
      case 10:
        place_cross_sections(k);
      case 11:
        convert_datum_external(k);
        break;
      default:
        go_to(Entry::FinishComputation);
    }
  }
}

namespace {

// The point in hand (cur_x, cur_y) put where the reference lines take it, without drawing.
void place_by_reference_lines(Kalvori& k, const ReferenceLines& l) {
  Work& w = k.work;
  traverse_detail::bearing_and_distance(k);
  double theta = w.direction_angle - l.alpha;
  // Only the item typed as exactly 6 mirrors.
  if (w.menu_k == 6) theta = -theta;
  const double d = w.horizontal_distance;
  w.cur_x = l.a2_x + l.s * d * cos_degrees(l.alpha2 + theta);
  w.cur_y = l.a2_y + l.s * d * sin_degrees(l.alpha2 + theta);
}

}  // namespace

void transform_point_plane(Kalvori& k, const ReferenceLines& l) {
  Work& w = k.work;
  const double x = w.cur_x, y = w.cur_y;
  traverse_detail::bearing_and_distance(k);
  plot_point_with_line(k);
  w.cur_x = x;
  w.cur_y = y;
  place_by_reference_lines(k, l);
}

void transform_point_height(Kalvori& k, const ReferenceLines& l) {
  Work& w = k.work;
  w.cur_z = w.found_z;
  // In 3-D entry the heights move with the base point.
  if (k.settings.ZE == 3) w.cur_z = round_height(k, l.a2_z + w.found_z - l.a_z);
}

namespace {

// One reference line through the station set-up: base point, then a second point or a
// typed direction (length 0). The set-up refuses a second point on the base point, which
// would give the line no direction and a scale of thousands of kilometres to the metre.
void ask_reference_line(Kalvori& k, const char* label, double& x, double& y, double& z, double& alpha,
                        double& length) {
  Work& w = k.work;
  k.pf.print(label);
  set_up_station(k);
  x = w.occupied_x;
  y = w.occupied_y;
  z = w.occupied_z;
  alpha = w.direction_angle;
  length = w.horizontal_distance;
}

void transform_picked_points(Kalvori& k, const ReferenceLines& l) {
  Work& w = k.work;
  for (;;) {
    get_point(k);
    if (pick_ended(k)) return;
    const double kept_pick_mode = w.pick_mode;
    transform_point_plane(k, l);
    transform_point_height(k, l);
    register_point(k);
    w.pick_mode = kept_pick_mode;
  }
}

// The list mode; `list_reply` is the last answer at the first-number prompt.
void transform_point_list(Kalvori& k, const ReferenceLines& l, Sjis& list_reply) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  if (list_reply == "U") w.next_point_no = p.point_count + 1;
  Sjis reply;
  if (k.settings.ZD != 1) {
    const double proposal = w.next_point_no;
    const Sjis range = table_number_refusal(k);
    // A typed number, or the one taken in the browser, is where the list is stored from: a
    // number of the table, none past the next free one.
    for (;;) {
      w.next_point_no = proposal;
      const Answer a = ask(k, kListStart, proposal);
      reply = sjis_upper(a.word());
      if (reply == "N") {
        list_reply = reply;
        return;
      }
      if (reply == "L") {
        browse_points(k);
        w.next_point_no = w.direction_angle;
      } else if (a.is_value() && !is_table_number(k, a.value)) {
        pf.print(range, nl);
        continue;
      } else if (!reply.empty() && reply != "U") {
        w.next_point_no = a.value;
      }
      // Enter keeps the proposal (the one after the last point: on a full table the end
      // below). "U" stores each point over itself; any other number over the job's points
      // only with the user's word.
      if (reply == "U") break;
      if ((reply.empty() || !refuse_number_past_table(k, w.next_point_no)) &&
          may_replace_points(k, w.next_point_no))
        break;
    }
    // A number outside the table would store into no point (or into slot 0).
    if (reply != "U" && w.next_point_no > p.point_capacity && p.point_count >= p.point_capacity)
      end_computation_at_full_table(k);
    if (reply != "U" && (w.next_point_no < 1 || w.next_point_no > p.point_capacity)) throw_error(9);
  }
  list_reply = reply;
  pf.print(nl);
  prompt_point_list(k);
  // After the table's last number the numbering stops there: the next point would replace
  // the one just stored.
  // Every listed point is read before the first result is stored: a result stored on a
  // listed number must not become the next entry's source.
  struct Listed {
    double n, x, y, z;
    Sjis name, code;
  };
  std::vector<Listed> listed;
  for (double e = 0; e <= w.selection_last; ++e) {
    const double n = p.point_selection.at(e);
    listed.push_back(
        {n, p.point_x.at(n), p.point_y.at(n), p.point_z.at(n), p.point_names.at(n), p.point_codes.at(n)});
  }
  // The whole list is taken and checked before the first point is stored: a point refused
  // leaves every point as it was.
  if (k.settings.ZD != 1) {
    const Work kept = w;
    PointMoves changes(k);
    double n = w.next_point_no;
    for (const Listed& source : listed) {
      w.found_z = source.z;
      w.cur_x = source.x;
      w.cur_y = source.y;
      place_by_reference_lines(k, l);
      transform_point_height(k, l);
      if (list_reply == "U") n = source.n;
      changes.move_xyz(n, w.cur_x, w.cur_y, w.cur_z);
      changes.give_name(n, source.name);
      if (list_reply != "U" && n >= p.point_capacity) break;
      if (n < p.point_capacity) n += 1;
    }
    w = kept;
    changes.check();
  }
  bool number_left = true;
  for (const Listed& source : listed) {
    if (!number_left) end_computation_at_full_table(k);
    w.point_index = source.n;
    w.found_z = source.z;
    w.cur_x = source.x;
    w.cur_y = source.y;
    w.cur_name = source.name;
    w.point_code_text = source.code;
    transform_point_plane(k, l);
    transform_point_height(k, l);
    if (list_reply == "U") w.next_point_no = w.point_index;
    w.last_point = w.next_point_no;
    pf.print(w.next_point_no, w.cur_name, nl);
    show_point_on_screen(k);
    store_point_at_next(k);
    number_left = list_reply == "U" || k.settings.ZD == 1 || w.last_point < p.point_capacity;
  }
  // The list is used up: the next picks and the next reference lines are asked for.
  w.selection_last = -1;
}

}  // namespace

[[noreturn]] void transform_by_reference_lines(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  ReferenceLines l;
  Sjis list_reply;
  for (;;) {
    ask_reference_line(k, "ﾍﾝｶﾝﾏｴ ", l.a_x, l.a_y, l.a_z, l.alpha, l.length);
    w.field_book_index = 1;
    ask_reference_line(k, "ﾍﾝｶﾝｺﾞ ", l.a2_x, l.a2_y, l.a2_z, l.alpha2, l.length2);
    w.occupied_x = l.a_x;
    w.occupied_y = l.a_y;
    // A line given by a typed direction has no length: the scale proposed is then 1.
    l.s = l.length != 0 && l.length2 != 0 ? l.length2 / l.length : 1;
    if (const Answer answered = ask_labelled(k, kScale, [&] { pf.print("ﾊﾞｲﾘﾂ=", l.s, " "); });
        answered.is_value())
      l.s = answered.value;
    bool new_lines = false;
    while (!new_lines) {
      const Answer use = ask(k, kReferenceLinesUse);
      switch (use.is_value() ? menu_choice(use.value) : 0) {
        case 1:
          transform_picked_points(k, l);
          break;
        case 2:
          new_lines = true;
          break;
        case 3:
          transform_point_list(k, l, list_reply);
          break;
        default:
          repeat_last_program(k);
      }
    }
  }
}

[[noreturn]] void polygonal_section(Kalvori& k) {
  Work& w = k.work;
  w.saved_ze = k.settings.ZE;
  k.settings.ZE = 3;
  w.section_profile_mode = 1;
  ask_start_point_number(k);
  w.reg_point_no = w.reg_start_no;
  w.first_attribute_point = w.reg_start_no;
  w.first_line_record = k.lines.line_vertex_count;
  // The open reverse traverse in profile mode takes the section from here.
  open_reverse_traverse(k);
}

}  // namespace kal
