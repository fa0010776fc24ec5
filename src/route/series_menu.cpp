// The series route menu, the route input and settings, the clearing of the route memory
// and the alignment-file menu.
#include <cmath>
#include <limits>

#include "console/outside_programs.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "drawing/line_file.h"
#include "frame/frame.h"
#include "platform/number_text.h"
#include "points/file_dialogs.h"
#include "points/point_input.h"
#include "points/point_lookup.h"
#include "route/curves.h"
#include "route/route_tables.h"
#include "route/series_route.h"

namespace kal {

namespace {

// The number chosen at a menu, rounded half away from zero (error 5 below -0.5). A number
// beyond every menu's items is no item, as 99 is.
long menu_item(double answer) {
  if (answer >= 32767.5) return 0;
  return menu_number(std::lround(answer));
}

// The name of the point whose number a route slot holds.
Sjis route_point_name(Kalvori& k, long slot) { return k.points.point_names.at(k.route.route_data.at(slot)); }

// The text of a number without blanks ("7" for the shown IP number 7).
Sjis plain_number(double v) { return sjis_trim(number_to_string(v)); }

// A point answer, asked by `ask`: an empty answer takes `default_name`; the lookup leaves
// the number in cur_y, which goes into the slot with the point's name as its label. A
// typed answer that names no point is asked again, so the slot never takes another
// point. True when the slot now holds another point than before.
template <class Ask>
bool take_route_point(Kalvori& k, long slot, const Sjis& default_name, Ask ask) {
  Work& w = k.work;
  RouteTables& r = k.route;
  for (;;) {
    const Sjis word = ask().word();
    const bool typed = !word.empty();
    find_point_by_name(k, typed ? word : default_name);
    if (!typed || w.lookup_failed != w.tiny_value) break;
  }
  const double before = r.route_data.at(slot);
  set_route_value(r, slot, w.cur_y);
  set_route_label(r, slot, k.points.point_names.at(w.cur_y));
  return before != w.cur_y;
}

// A typed value for route slot `slot` that the computation cannot use (the alignment
// file's reader refuses the same): its reason is shown and true returned, so the value
// is asked again.
bool refuse_route_value(Kalvori& k, long slot, double v) {
  const auto bad = unusable_route_value(slot, v, k.route.route_data);
  if (bad) {
    k.pf.print(" ", bad->why, nl);
    return true;
  }
  // A clothoid parameter against the record's radius, typed just before it.
  if (slot > 5 && (slot - 2) % 4 >= 2 && v != 0) {
    const double radius = k.route.route_data.at(slot - (slot - 2) % 4 + 1);
    if (radius != 0 && past_right_angle(v, v * v / radius)) {
      k.pf.print(kPastRightAngle, nl);
      return true;
    }
  }
  return false;
}

// The values of a record and of the route's settings: Enter keeps the one shown. Each
// slot names its own bounds, so the question takes any number.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();
const Question kRecordRadius{.label = "半径   Ｒ＝",
                             .topic = 82,
                             .prompt = prompt_text,
                             .low = -kUnbounded,
                             .high = kUnbounded,
                             .enter = Question::Enter::Default};
const Question kRecordA1{.label = "ﾊﾟﾗﾒｰﾀ  Ａ１＝",
                         .topic = 280,
                         .prompt = prompt_text,
                         .low = -kUnbounded,
                         .high = kUnbounded,
                         .enter = Question::Enter::Default};
const Question kRecordA2{.label = "ﾊﾟﾗﾒｰﾀ  Ａ２＝",
                         .topic = 281,
                         .prompt = prompt_text,
                         .low = -kUnbounded,
                         .high = kUnbounded,
                         .enter = Question::Enter::Default};
const Question kStartChainage{.label = "始点追加距離=  ",
                              .topic = 75,
                              .prompt = prompt_text,
                              .low = -kUnbounded,
                              .high = kUnbounded,
                              .enter = Question::Enter::Default};
// Stations are counted forward from the start: an interval must be positive.
const Question kStationInterval{.label = "測点間隔    =  ",
                                .topic = 76,
                                .prompt = prompt_text,
                                .low = 0,
                                .high = kUnbounded,
                                .nonzero = true,
                                .enter = Question::Enter::Default,
                                .below_low = " 測点間隔は 0 より大きくして下さい",
                                .zero_refusal = " 測点間隔は 0 より大きくして下さい"};
const Question kCentreGrade{.label = "中心+縦勾[0,1] ",
                            .topic = 77,
                            .prompt = prompt_text,
                            .low = -kUnbounded,
                            .high = kUnbounded,
                            .enter = Question::Enter::Default};
const Question kRouteRounding{.label = "距離丸[1000,100,10] ",
                              .topic = 78,
                              .prompt = prompt_text,
                              .low = -kUnbounded,
                              .high = kUnbounded,
                              .enter = Question::Enter::Default};
const Question kFirstIpNumber{.label = "最初の IP 番号＝ ",
                              .topic = 79,
                              .prompt = prompt_text,
                              .low = -kUnbounded,
                              .high = kUnbounded,
                              .enter = Question::Enter::Default};
// The route's points: Enter takes the one shown.
const Question kRouteStartPoint{.label = "ｽﾀｰﾄ点＝",
                                .topic = 80,
                                .prompt = prompt_point,
                                .takes = Question::Takes::Text,
                                .enter = Question::Enter::Default};
const Question kRecordPoint{.label = " の点＝",
                            .topic = 81,
                            .prompt = prompt_point,
                            .takes = Question::Takes::Text,
                            .enter = Question::Enter::Default};
// The record to enter: Enter the one shown, a number jumps to that record (1..248, the
// records that fit the table), S inserts one, K deletes it, 0 goes back to the start
// point, Q ends the input.
const Question kRecordCommand{.label = " 入力 IP 番号  ",
                              .topic = 361,
                              .prompt = prompt_text,
                              .low = 1,
                              .high = 248,
                              .whole = true,
                              .enter = Question::Enter::Default,
                              .commands = {"S", "K", "Q", "0"}};
// The menus: Enter or Q goes back.
const Question kSeriesRouteMenu{.label = " 6:クリア ",
                                .topic = 246,
                                .prompt = prompt_number,
                                .low = 0,
                                .high = 32767,  // a number past the items ends as before
                                .enter = Question::Enter::Leaves,
                                .commands = {"Q"}};
const Question kAlignmentFileMenu{.label = " 線形ﾌｧｲﾙ 1:ｶｷｺﾐ  2:ﾖﾐｺﾐ  3:ｴﾃﾞｨﾀ ",
                                  .topic = 282,
                                  .prompt = prompt_number,
                                  .low = 0,
                                  .high = 32767,  // a number past the items ends as before
                                  .enter = Question::Enter::Leaves,
                                  .commands = {"Q"}};

// One numeric route slot asked with its current value shown at column 17: a non-empty
// answer replaces it; a value the computation cannot use is asked again.
void ask_route_value(Kalvori& k, const Question& q, long slot) {
  Platform& pf = k.pf;
  double v = 0;
  for (;;) {
    const Answer a = ask_labelled(k, q, [&] {
      pf.locate(0, -1);
      pf.print(q.label);
      pf.locate(17, -1);
      pf.print(k.route.route_data.at(slot));
    });
    if (!a.is_value()) return;
    v = a.value;
    if (!refuse_route_value(k, slot, v)) break;
  }
  set_route_value(k.route, slot, v);
  play_sound(k, "ding.wav");
}

// The point of a record marked in the view with a dot and the IP number shown.
void mark_record_point(Kalvori& k, long slot, double shown) {
  const double n = k.route.route_data.at(slot);
  if (n < 1 || n > k.points.point_count) return;
  const double c = view_column_of(k, k.points.point_y.at(n));
  const double r = view_row_of(k, k.points.point_x.at(n));
  DrawOp dot{DrawOp::Point};
  dot.x1 = c;
  dot.y1 = r;
  dot.colour = 2;
  k.pf.draw(Win::View, dot);
  view_text(k, c, r, 2, plain_number(shown));
}

}  // namespace

void load_route_header(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  r.route_start_chainage = r.route_data.at(0);
  w.station_interval = r.route_data.at(1);
  r.first_ip_number = r.route_data.at(2);
  r.centre_grade_flag = r.route_data.at(3);
  w.route_rounding = r.route_data.at(4);
  if (w.station_interval == 0) {
    w.station_interval = set_route_value(r, 1, 20);
    r.first_ip_number = set_route_value(r, 2, 1);
    w.route_rounding = set_route_value(r, 4, 1000);
    w.conversion_mode = 0;
  }
}

[[noreturn]] void series_route_menu(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  for (;;) {
    w.route_plot_flag = 0;
    w.curve_screen_layout = 0;
    load_route_header(k);
    pf.print(nl, " 1:路線入力  2:路線設定  3:計算ｽﾀｰﾄ  4:縦断変換  5:巾杭計算", nl);
    const Answer item = ask(k, kSeriesRouteMenu);
    w.menu_k = item.is_value() ? item.value : 0;
    switch (menu_item(w.menu_k)) {
      case 1:
        input_route(k);
        break;
      case 2:
        input_route_settings(k);
        break;
      case 3:
      case 4:
      case 5:
        compute_series_route(k);
        break;
      case 6:
        clear_route_memory(k);
        break;
      default:
        repeat_last_program(k);
    }
  }
}

void clear_route_memory(Kalvori& k) {
  if (!confirm_route_memory_clear(k)) return;
  empty_route_data(k.route, 999);
  empty_route_labels(k.route, 999);
  play_sound(k, "recycle.wav");
}

void input_route_settings(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  struct Setting {
    const Question& q;
    double* copy;
    long slot;
  };
  const Setting settings[] = {{kStartChainage, &r.route_start_chainage, 0},
                              {kStationInterval, &w.station_interval, 1},
                              {kCentreGrade, &r.centre_grade_flag, 3},
                              {kRouteRounding, &w.route_rounding, 4}};
  for (const Setting& s : settings) {
    for (;;) {
      const Answer a = ask(k, s.q, *s.copy);
      if (!a.is_value()) break;
      if (refuse_route_value(k, s.slot, a.value)) continue;
      *s.copy = set_route_value(r, s.slot, a.value);
      break;
    }
  }
}

void input_route(Kalvori& k) {
  Work& w = k.work;
  RouteTables& r = k.route;
  Platform& pf = k.pf;
  w.route_plot_flag = 1;
  w.redraw_request = 1;
  for (;;) {
    const Answer a = ask(k, kFirstIpNumber, r.first_ip_number);
    if (!a.is_value()) break;
    if (refuse_route_value(k, 2, a.value)) continue;
    r.first_ip_number = set_route_value(r, 2, a.value);
    break;
  }
  Sjis default_name = route_point_name(k, 5);
  for (;;) {
    // The start point, then the records from the first.
    double shown = r.first_ip_number;
    pf.print(nl);
    take_route_point(k, 5, default_name, [&] {
      return ask_labelled(k, kRouteStartPoint, [&] {
        show_pick_keys(k);
        pf.print(kRouteStartPoint.label);
        pf.locate(18, -1);
        pf.print(default_name);
      });
    });
    long s = 6;
    default_name = route_point_name(k, s);
    bool back_to_start = false;
    while (!back_to_start) {
      mark_record_point(k, s, shown);
      pf.print(nl);
      pf.locate(48, -1);
      pf.print("[S,K,Q]");
      pf.locate(0, -1);
      const Answer a = ask_labelled(k, kRecordCommand, [&] {
        pf.color(5);
        pf.print(kRecordCommand.label, plain_number(shown), " ");
      });
      pf.color(7);
      const Sjis command = sjis_upper(a.word());
      if (command == "Q") return;
      // The labels move with their records: a label names the point of its slot, by which
      // a read finds the slot's point again.
      if (command == "S") {
        for (long i = 995; i >= s; --i) {
          set_route_value(r, i + 4, r.route_data.at(i));
          set_route_label(r, i + 4, r.route_labels.at(i));
        }
        pf.print("挿入変化点を入力して下さい", nl);
      } else if (command == "K") {
        for (long i = s; i <= 995; ++i) {
          set_route_value(r, i, r.route_data.at(i + 4));
          set_route_label(r, i, r.route_labels.at(i + 4));
        }
        w.redraw_request = 1;
        default_name = route_point_name(k, s);
        continue;
      } else if (command == "0") {
        default_name = route_point_name(k, 5);
        back_to_start = true;
        continue;
      } else if (!command.empty()) {
        // A jump to record n (1..248, the records that fit the table); other answers
        // show the command prompt again.
        const double n = a.value;
        s = static_cast<long>(4 * n + 2);
        shown = n;
        default_name = route_point_name(k, s);
        continue;
      }
      // The record's point, radius and clothoid parameters.
      const bool changed = take_route_point(k, s, default_name, [&] {
        return ask_labelled(k, kRecordPoint, [&] {
          show_pick_keys(k);
          pf.print("IP.", plain_number(shown), kRecordPoint.label);
          pf.locate(18, -1);
          pf.print(default_name);
        });
      });
      if (changed) w.redraw_request = 1;
      play_sound(k, "ding.wav");
      pf.locate(44, -1);
      pf.print("[END= 9999]");
      ask_route_value(k, kRecordRadius, s + 1);
      shown += 1;
      if (r.route_data.at(s + 1) == 9999) return;
      ask_route_value(k, kRecordA1, s + 2);
      ask_route_value(k, kRecordA2, s + 3);
      s += 4;
      if (s > 333) return;
      default_name = route_point_name(k, s);
    }
  }
}

[[noreturn]] void alignment_file_menu(Kalvori& k) {
  Work& w = k.work;
  for (;;) {
    const Answer item = ask(k, kAlignmentFileMenu);
    switch (menu_item(item.is_value() ? item.value : 0)) {
      case 1:
        write_route_file(k);
      case 2:
        read_route_file(k);
      case 3: {
        // The job keeps its own name, kind and folder after the file is edited.
        JobNameUntilSaved job(k);
        w.file_extension = ".RSN";
        edit_job_file(k);
        continue;
      }
      default:
        go_to(Entry::RouteMenu);
    }
  }
}

}  // namespace kal
