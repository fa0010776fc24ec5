// Cross sections: surveyed points measured along and across a base line and stored as
// section points (height as X, distance along as Y), each section placed above the
// last; converted sections moved by a stepped amount; the base line itself and the
// return to the menu that called a base-line operation.
#include <array>
#include <vector>

#include "cogo/transform.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "frame/program_state.h"
#include "platform/number_text.h"
#include "points/auto_names.h"
#include "points/point_input.h"
#include "points/point_list.h"
#include "points/point_pick.h"
#include "results/results.h"
#include "station/local_axes.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

// The cross sections' item; Enter or Q ends, as 0 or a number past the items does.
const Question kSectionItem{.label = " 1:基準設定  2:方向変更  3:基点移動  4:属性変更  5:変換開始 ",
                            .topic = 146,
                            .prompt = prompt_number,
                            .low = 0,
                            .high = kMenuAnswerCeiling,
                            .enter = Question::Enter::Leaves,
                            .commands = {"Q"},
                            .below_low = " 示された番号を入れて下さい",
                            .above_high = " 示された番号を入れて下さい"};
// The shifts and pitches: a number a coordinate may hold; Enter keeps the one shown.
const Question kPlacePitch{.label = "配置ﾋﾟｯﾁ= ",
                           .topic = 143,
                           .prompt = prompt_number,
                           .enter = Question::Enter::Default,
                           .below_low = " 移動量が大きすぎます",
                           .above_high = " 移動量が大きすぎます"};
const Question kPlaceDh{.label = "配置 DH=",
                        .topic = 143,
                        .prompt = prompt_number,
                        .enter = Question::Enter::Default,
                        .below_low = " 移動量が大きすぎます",
                        .above_high = " 移動量が大きすぎます"};
const Question kMoveDh{.label = "ｲﾄﾞｳDH=",
                       .topic = 145,
                       .prompt = prompt_number,
                       .enter = Question::Enter::Default,
                       .below_low = " 移動量が大きすぎます",
                       .above_high = " 移動量が大きすぎます"};
// The pitch of the moves (Enter is 0) and the shift along the base line (Enter is 0).
const Question kMovePitch{.label = "ｲﾄﾞｳﾋﾟｯﾁ=",
                          .topic = 143,
                          .prompt = prompt_number,
                          .enter = Question::Enter::Default,
                          .below_low = " 移動量が大きすぎます",
                          .above_high = " 移動量が大きすぎます"};
const Question kBaseShift{.label = "ｼﾌﾄ L= 0 ",
                          .topic = 134,
                          .prompt = prompt_coordinate_value,
                          .enter = Question::Enter::Default,
                          .below_low = " 移動量が大きすぎます",
                          .above_high = " 移動量が大きすぎます"};
// The turn of the base line (Enter is none).
const Question kBaseTurn{
    .label = "ｶｲﾃﾝｶｸ= ", .topic = 135, .prompt = prompt_angle, .enter = Question::Enter::Default};
// Whether the sections' Z,X become X,Y (0 or 1); Enter keeps the one shown.
const Question kSectionZxToXy{.label = "ZX->XY[0,1]",
                              .topic = 147,
                              .prompt = prompt_number,
                              .takes = Question::Takes::Choice,
                              .enter = Question::Enter::Default,
                              .choices = {0, 1}};

// The number prompt for a shift or pitch with the value shown.
Answer prompt_shift(Kalvori& k, const Question& q, double shown) { return ask(k, q, shown); }

}  // namespace

[[noreturn]] void start_cross_section_transform(Kalvori& k) {
  TransformState& t = k.transform;
  t.section_zx_to_xy = 1;
  t.section_pitch = 0;
  t.section_dh = 0;
  cross_section_transform_menu(k);
}

[[noreturn]] void cross_section_transform_menu(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  for (;;) {
    w.return_menu_selector = 1;
    w.guide_input_flag = 1;
    standing_local_frame(k);
    w.occupied_x = w.local_origin_x;
    w.occupied_y = w.local_origin_y;
    w.local_chainage_offset = 0;
    w.local_curve_radius = 0;
    draw_direction_guide(k);
    // The menu and its items run in ZD 3, the user's ZD given back when the program is
    // left, however it is left.
    if (setting_held(k, &Settings::ZD)) k.settings.ZD = 3;
    else hold_setting(k, &Settings::ZD, 3);
    pf.print(nl);
    w.menu_k = ask(k, kSectionItem).value_or(0);
    const long item = menu_number(float_to_int16(w.menu_k));
    run_base_line_item(k, item);
    switch (item) {
      case 4:
        set_section_attributes(k);
        break;
      case 5:
        transform_cross_sections(k);
        break;
      default:
        // The calculation book is offered at the end (the user's ZD comes back at the
        // main menu).
        k.settings.ZD = 2;
        go_to(Entry::FinishComputation);
    }
  }
}

void set_section_attributes(Kalvori& k) {
  TransformState& t = k.transform;
  if (const Answer answered = ask(k, kSectionZxToXy, t.section_zx_to_xy); answered.is_value())
    t.section_zx_to_xy = answered.value;
  if (t.section_zx_to_xy == 0) return;
  if (const Answer a = prompt_shift(k, kPlacePitch, t.section_pitch); a.is_value()) t.section_pitch = a.value;
}

namespace {

// A listed point as it stood before any result was stored.
struct ListedPoint {
  double x, y, z;
  Sjis name, code;
};

// The listed points, all read before the first result is stored: a result stored on a
// listed number must not become the next entry's source.
std::vector<ListedPoint> read_listed_points(const Kalvori& k) {
  const PointTable& p = k.points;
  std::vector<ListedPoint> listed;
  for (double e = 0; e <= k.work.selection_last; ++e) {
    const double n = p.point_selection.at(e);
    listed.push_back(
        {p.point_x.at(n), p.point_y.at(n), p.point_z.at(n), p.point_names.at(n), p.point_codes.at(n)});
  }
  return listed;
}

// The point in hand stored as point n with the name and code text of its source.
void store_section_point(Kalvori& k, double n, const ListedPoint& source, double x, double y, double z) {
  PointTable& p = k.points;
  const Sjis name = source.name;
  const Sjis code = source.code;
  store_point(k, n, name, x, y, z);
  set_point_code(k, n, code);
  raise_point_count(k, n);
}

// "&      &@": a name in 8 columns, then its characters 9 to 16 (shortened to them before a
// character).
Sjis name_field(const Sjis& name) {
  const Sjis shown = left_whole_chars(name, 16);
  return print_using("&      &@", {left(shown, 8), mid(shown, 9, 8)});
}

// The book lines: the base point and its direction, and a converted point's name.
const BookField kName{"点名"};
const BookField kNameRest{"点名の続き"};
const BookForm kSectionBase{
    "横断変換 基準点", "     &      &@  X=#######.###  Y=#######.###", {kName, kNameRest, {"X"}, {"Y"}}};
const BookForm kSectionDirection{
    "横断変換 方向", "               A=&         &  H=#######.###", {{"A", FieldKind::Angle}, {"H"}}};
const BookForm kSectionName{"横断変換 点名", "     &      &@", {kName, kNameRest}};

Sjis book_name(Kalvori& k, const BookForm& form, const Sjis& name) {
  const BookNameParts parts = book_name_parts(k, name, 8, 16);
  return book_line(k, form, {parts.first, parts.rest});
}

}  // namespace

BookNameParts book_name_parts(Kalvori& k, const Sjis& name, std::size_t first, std::size_t room) {
  Sjis whole = left_whole_chars(name, room);
  if (whole.size() < name.size()) {
    const LayoutField field{"点名", FieldKind::Name, 1, static_cast<long>(room), 0, false, true};
    k.pf.print(" 計算書: " + shortened_message(field, name), nl);
  }
  return {left(whole, first), whole.size() > first ? whole.substr(first) : Sjis()};
}

void transform_cross_sections(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  TransformState& t = k.transform;
  if (t.section_dh != 0) {
    if (const Answer a = prompt_shift(k, kPlaceDh, t.section_dh); a.is_value()) t.section_dh = a.value;
  }
  const Sjis& base_name = p.point_names.at(w.station_point_no);
  const BookNameParts base = book_name_parts(k, base_name, 8, 16);
  pf.fprint(5, book_line(k, kSectionBase, {base.first, base.rest, w.local_origin_x, w.local_origin_y}), nl);
  w.angle_deg = w.local_rotation;
  angle_to_dms_text(k);
  pf.fprint(5, book_line(k, kSectionDirection, {w.angle_text, p.point_z.at(w.station_point_no)}), nl);
  for (;;) {
    draw_direction_guide(k);
    prompt_point_list(k);
    if (w.selection_last == -1) {
      pf.fprint(5, "_", nl);
      t.section_dh += t.section_pitch;
      return;
    }
    ask_start_number(k);
    w.next_point_no = w.point_index;
    if (w.next_point_no < 1) throw_error(9);
    pf.fprint(5, nl);
    const std::vector<ListedPoint> listed = read_listed_points(k);
    // Each point as it is stored: along the base line and to its right, or with the
    // section switch its height along and its place across; a section is placed by the
    // pitch where that leaves it within any coordinate. Every point is checked before the
    // first is stored, so that a list is placed whole or not at all.
    auto placed = [&](const ListedPoint& source) {
      w.cur_x = source.x;
      w.cur_y = source.y;
      w.cur_z = source.z;
      convert_to_local(k);  // cur_x along the base line, cur_y to its right
      std::array<double, 3> xyz{w.cur_x, w.cur_y, w.cur_z};
      if (t.section_zx_to_xy == 1) xyz = {w.cur_z, w.cur_x, 0};
      if (usable_coordinate(xyz[0] + t.section_dh)) xyz[0] += t.section_dh;
      return xyz;
    };
    PointMoves check(k);
    for (std::size_t e = 0; e < listed.size() && w.next_point_no + e <= p.point_capacity; ++e) {
      const std::array<double, 3> xyz = placed(listed[e]);
      check.move_xyz(w.next_point_no + static_cast<double>(e), xyz[0], xyz[1], xyz[2]);
    }
    check.check();
    for (std::size_t e = 0; e < listed.size(); ++e) {
      const ListedPoint& source = listed[e];
      w.last_point = p.point_selection.at(static_cast<double>(e));
      const std::array<double, 3> xyz = placed(source);  // cur_x, cur_y and cur_z local
      w.cur_name = source.name;
      const double n = w.next_point_no;
      if (n > p.point_capacity) end_computation_at_full_table(k);
      store_section_point(k, n, source, xyz[0], xyz[1], xyz[2]);
      play_sound(k, "start.wav");
      if (t.section_zx_to_xy == 1) {
        w.cur_y = w.cur_z;
        w.cur_z = 0;
        w.read_line = "L=";
        w.y_text = "H=";
        pf.fprint(5, book_name(k, kSectionName, w.cur_name));
        print_result_columns_keep_labels(k);
      } else {
        print_result_line(k);
        set_coordinate_labels(k);
      }
      pf.print(name_field(w.cur_name), " ");
      print_point_screen_line(k);
      w.next_point_no = n + 1;
    }
  }
}

[[noreturn]] void place_cross_sections(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  const Answer move_pitch_answer = ask(k, kMovePitch);
  const double pitch = move_pitch_answer.value;
  double shift = pitch;
  for (;;) {
    if (const Answer a = prompt_shift(k, kMoveDh, shift); a.is_value()) shift = a.value;
    prompt_point_list(k);
    if (w.selection_last == -1) go_to(Entry::FinishComputation);
    // Every point moved is checked before any is stored: a point the job's file could not
    // hold moved leaves the list where it was. A point the shift would put beyond any
    // coordinate is named and stays.
    PointMoves moves(k);
    std::vector<bool> stays;
    for (double e = 0; e <= w.selection_last; ++e) {
      const double n = p.point_selection.at(e);
      stays.push_back(!usable_coordinate(moves.x(n) + shift));
      if (!stays.back()) moves.move_xy(n, moves.x(n) + shift, moves.y(n));
    }
    moves.store();
    for (double e = 0; e <= w.selection_last; ++e) {
      const double n = p.point_selection.at(e);
      if (stays.at(static_cast<std::size_t>(e)))
        pf.print(p.point_names.at(n), zone, n, " 座標が大きすぎて扱えないので移しません", nl);
      else pf.print(p.point_names.at(n), zone, n, nl);
    }
    // Steps that would carry the shift beyond any coordinate keep the last one.
    if (usable_coordinate(shift + pitch)) shift += pitch;
  }
}

void run_base_line_item(Kalvori& k, long item) {
  if (item == 1) set_base_line(k);
  if (item == 2) rotate_base_line(k);
  if (item == 3) move_base_point(k);
}

[[noreturn]] void set_base_line(Kalvori& k) {
  Work& w = k.work;
  set_up_station(k);
  if (w.station_setup_flag == 1) {
    // No base point was given (the set-up stopped before its backsight): the base line
    // stays as it was.
    w.station_setup_flag = 0;
    return_to_calling_menu(k);
  }
  w.local_origin_x = w.occupied_x;
  w.local_origin_y = w.occupied_y;
  w.local_rotation = w.direction_angle;
  // A word is no shift of 0: asked again with the reason, as a shift too large is.
  const double station = w.set_up_station_point, backsight = w.set_up_backsight_point;
  const Answer base_shift_answer = ask(k, kBaseShift);
  const double shift = base_shift_answer.value;
  w.horizontal_distance = shift;
  w.leg_direction = w.direction_angle;
  compute_polar_point(k);
  w.occupied_x = w.cur_x;
  w.occupied_y = w.cur_y;
  set_local_axes(k);
  keep_local_frame(k, "基準線", station, station, false, station, backsight, shift, 0);
  return_to_calling_menu(k);
}

[[noreturn]] void rotate_base_line(Kalvori& k) {
  Work& w = k.work;
  w.direction_angle = w.local_rotation;
  // A word is no turn of 0: asked again with the reason.
  const Answer base_turn_answer = ask(k, kBaseTurn);
  w.local_rotation = w.direction_angle + dms_to_degrees(base_turn_answer.value);
  local_frame_set_by_hand(k);
  return_to_calling_menu(k);
}

[[noreturn]] void move_base_point(Kalvori& k) {
  Work& w = k.work;
  w.live_area_mode = 1;
  k.pf.print("移動基準", nl);
  get_point(k);
  w.local_origin_x = w.cur_x;
  w.local_origin_y = w.cur_y;
  // Coordinates typed or clicked are no point of the table: the sheet then names none
  // (slot 0, without name or height) rather than the point taken before them.
  w.station_point_no = w.picked_coordinates ? 0 : w.last_point;
  move_local_frame_origin(k, pick_ended(k) ? 0 : w.station_point_no, false);
  redraw_view(k);
  w.live_area_mode = 0;
  return_to_calling_menu(k);
}

[[noreturn]] void return_to_calling_menu(Kalvori& k) {
  switch (float_to_int16(k.work.return_menu_selector)) {
    case 1:
      go_to(Entry::CrossSectionMenu);
    case 3:
      various_traverse_menu(k);
    case 2:
      go_to(Entry::ParcelDivisionMenu);
    case 4:
      go_to(Entry::RepeatLastProgram);
    default:
      go_to(Entry::FinishComputation);
  }
}

}  // namespace kal
