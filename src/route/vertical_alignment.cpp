// The vertical alignment: planned heights on grade lines and parabolic vertical curves,
// and the vertical grade menu with its data input, planned heights and clearing.
#include "route/vertical_alignment.h"

#include <cmath>

#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_input.h"
#include "results/results.h"
#include "route/route_tables.h"
#include "station/setout.h"

namespace kal {

namespace {

// The forms of the vertical alignment's lines in the book.
const BookForm kChangePointLine{
    "路線 縦断 変化点",
    "変化点NO. ####   追加距離 TD=######.###    標高  Z=######.###    曲長 L=#####.###",
    {{"変化点NO."}, {"TD"}, {"Z"}, {"L"}}};
const BookForm kSectionCentre{
    "路線 横断 中心", "追加距離 TD= ######.###   中心計画高 FH= ######.###    横断点 ", {{"TD"}, {"FH"}}};
const BookForm kSectionHeight{"路線 横断 標高", "Z= ######.###", {{"Z"}}};

constexpr double kEndMarker = 9999;
// Change point k occupies the slots 3k (TD), 3k + 1 (Z) and 3k + 2 (VCL).
constexpr long kSlotsPerPoint = 3;

long last_change_point(const Table<double>& v) { return (v.bound() + 1) / kSlotsPerPoint - 1; }

// The results-file line of one change point as entered.
void write_change_point_line(Kalvori& k, double number, double td, double z, double vcl) {
  k.pf.fprint(5, book_line(k, kChangePointLine, {number, td, z, vcl}), nl);
}

// Whether the last change point of the table holds anything: an insertion would push it
// out of the table.
bool last_change_point_in_use(const Table<double>& v) {
  const long s = kSlotsPerPoint * last_change_point(v);
  return v[s] != 0 || v[s + 1] != 0 || v[s + 2] != 0;
}

}  // namespace

long vertical_alignment_end(const Kalvori& k) {
  const Table<double>& v = k.route.vertical_alignment;
  // The grades of the change point that ends the list read the triple after it, so the
  // marker must stand before the table's last change point.
  const long last = last_change_point(v);
  for (long i = 1; i < last; ++i)
    if (v[kSlotsPerPoint * i + 2] == kEndMarker) return i;
  return -1;
}

bool change_points_distinct(const Kalvori& k, long last) {
  const Table<double>& v = k.route.vertical_alignment;
  for (long i = 1; i <= last; ++i)
    if (v[kSlotsPerPoint * i] == v[kSlotsPerPoint * (i - 1)]) return false;
  return true;
}

void vertical_grades(Kalvori& k) {
  Work& w = k.work;
  const Table<double>& v = k.route.vertical_alignment;
  const double s = w.sheet_v2;
  w.work_t = divide(v.at(s + 1) - v.at(s - 2), v.at(s) - v.at(s - 3));
  // The change point that ends the list has no change point after it: its last grade
  // runs on, whatever the slots after the end marker hold.
  if (v.at(s + 2) == kEndMarker) {
    w.work_r = w.work_t;
    return;
  }
  w.work_r = divide(v.at(s + 4) - v.at(s + 1), v.at(s + 3) - v.at(s));
}

bool planned_height_at_chainage(Kalvori& k) {
  Work& w = k.work;
  // Two change points at one chainage leave a grade without a run.
  if (const long end = vertical_alignment_end(k); end < 0 || !change_points_distinct(k, end)) {
    k.pf.print(" 計算出来ません", nl);
    return false;
  }
  const Table<double>& v = k.route.vertical_alignment;
  const double td = w.chainage_td;
  // The end marker stops the search: its change point has no curve and a BVC beyond
  // every chainage, so a chainage past the last change point lies on the last grade line.
  for (long i = 1;; ++i) {
    const long s = kSlotsPerPoint * i;
    double vcl = v[s + 2];
    double bvc = v[s] - vcl / 2;
    const double evc = bvc + vcl;
    const bool end = vcl == kEndMarker;
    if (end) {
      vcl = 0;
      bvc = 1e99;
    }
    // Every chainage that reaches the change point that ends the list lies on the grade
    // line into it, also one beyond 1e99.
    if (end || td < bvc) {
      w.sheet_v2 = static_cast<double>(s);
      w.work_o = bvc;
      vertical_grades(k);
      w.cur_z = v[s - 2] + w.work_t * (td - v[s - kSlotsPerPoint]);
      return true;
    }
    if (td < evc) {
      // BVC belongs to the curve, EVC to the next grade line; vcl is not 0 here.
      w.sheet_v2 = static_cast<double>(s);
      w.work_o = bvc;
      vertical_grades(k);
      const double g1 = w.work_t, g2 = w.work_r;
      const double x = td - bvc;
      w.instrument_height = x;
      w.cur_z = v[s + 1] - vcl * g1 / 2 + g1 * x - (g1 - g2) / (2 * vcl) * x * x;
      return true;
    }
  }
}

// The vertical grade menu: Enter, 0 or Q go back.
const Question kVerticalGradeMenu{.label = " 1:データ入力  2:計算  3:クリア ",
                                  .topic = 317,
                                  .prompt = prompt_number,
                                  .low = 0,
                                  .high = 32767,  // a number past the items ends as before
                                  .enter = Question::Enter::Leaves,
                                  .commands = {"Q"}};
// The change point to enter: Enter the one shown, a number another, S inserts one, K
// deletes it, Q ends the input.
const Question kChangePoint{.label = "変化点NO.",
                            .topic = 335,
                            .prompt = prompt_text,
                            .enter = Question::Enter::Default,
                            .commands = {"Q", "S", "K"}};
// A change point's chainage and height and its vertical curve's length, held to what a
// coordinate may be; Enter keeps the one shown.
const Question kChangeChainage{.label = "追加距離      TD=",
                               .topic = 72,
                               .prompt = prompt_text,
                               .enter = Question::Enter::Default,
                               .below_low = " 座標が大きすぎます",
                               .above_high = " 座標が大きすぎます"};
const Question kChangeHeight{.label = "標高           Z=",
                             .topic = 73,
                             .prompt = prompt_text,
                             .enter = Question::Enter::Default,
                             .below_low = " 座標が大きすぎます",
                             .above_high = " 座標が大きすぎます"};
const Question kCurveLength{.label = "曲長         VCL=",
                            .topic = 74,
                            .prompt = prompt_text,
                            .low = 0,
                            .enter = Question::Enter::Default,
                            .below_low = " 曲長は 0 以上です",
                            .above_high = " 座標が大きすぎます"};
// The chainage whose planned height is computed; Enter ends.
const Question kPlannedChainage{
    .label = "追加距離 TD=", .topic = 72, .prompt = prompt_text, .enter = Question::Enter::Leaves};

[[noreturn]] void vertical_grade_menu(Kalvori& k) {
  Work& w = k.work;
  for (;;) {
    w.menu_k = 0;
    const Answer item = ask(k, kVerticalGradeMenu);
    if (item.is_value()) w.menu_k = item.value;
    switch (menu_number(float_to_int16(w.menu_k))) {
      case 1:
        input_vertical_alignment(k);
        break;
      case 2:
        compute_planned_heights(k);
        break;
      case 3:
        clear_vertical_alignment(k);
        break;
      default:
        repeat_last_program(k);
    }
  }
}

void clear_vertical_alignment(Kalvori& k) {
  Work& w = k.work;
  if (!confirm_route_memory_clear(k)) return;
  empty_vertical_alignment(k.route, k.route.vertical_alignment.bound());
  // The grade line of the profile drawing goes with it.
  w.redraw_request = 1;
  play_sound(k, "recycle.wav");
}

void input_vertical_alignment(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const Table<double>& v = k.route.vertical_alignment;
  const long top = v.bound() - kSlotsPerPoint;  // the highest slot that moves up by one triple
  double n = 0;                                 // the change point's number as shown
  double s = 0;                                 // the slot of its TD
  for (;;) {
    pf.print(nl);
    pf.locate(40, -1);
    pf.print("[Q,S,K]");
    pf.locate(0, -1);
    const Answer a = ask_labelled(k, kChangePoint, [&] {
      pf.color(6);
      pf.print(kChangePoint.label, n);
    });
    pf.color(7);
    const Sjis answer = sjis_upper(a.word());
    if (answer == "Q") return;
    // A change point the table has no room for is not taken: the number is asked again.
    auto outside = [&](double slot) { return slot < 0 || slot + 2 > static_cast<double>(v.bound()); };
    auto say_range = [&] {
      pf.print(" 変化点NO.は 0 から", static_cast<double>(last_change_point(v)), "までです", nl);
      play_sound(k, "chord.wav");
    };
    if (answer != "K" && !answer.empty() && answer != "S") {
      const double slot = float_floor(kSlotsPerPoint * a.value + 0.5);
      // A change point is a whole number: a fraction or a word would land in another's slots.
      if (outside(slot) || a.value != std::floor(a.value)) {
        say_range();
        continue;
      }
      n = a.value;
      s = slot;
      continue;
    }
    if (answer != "K" && outside(s)) {
      say_range();
      continue;
    }
    if (answer == "S") {
      // Insertion moves every later change point up by one; the last change point of the
      // table would fall out of it, so a full table takes no insertion.
      (void)v.at(s);  // a slot outside the table is error 9 before anything moves
      if (last_change_point_in_use(v)) {
        pf.print(" 変化点が一杯なので挿入出来ません", nl);
        play_sound(k, "chord.wav");
        continue;
      }
      for (double j = static_cast<double>(top); j >= s; j -= 1)
        set_alignment_value(k.route, j + kSlotsPerPoint, v.at(j));
      w.redraw_request = 1;
      pf.print("挿入変化点を入力して下さい", nl);
    } else if (answer == "K") {
      for (double j = s; j <= static_cast<double>(top); j += 1)
        set_alignment_value(k.route, j, v.at(j + kSlotsPerPoint));
      w.redraw_request = 1;
      continue;
    }

    // The change point: its chainage and height, then the length of its vertical curve.
    pf.color(7);
    // Chainages, heights and curve lengths are held to what a coordinate may be.
    // A word is no chainage or height: asked again, the value kept.
    if (const Answer a = ask(k, kChangeChainage, v.at(s)); a.is_value())
      set_alignment_value(k.route, s, a.value);
    if (const Answer a = ask(k, kChangeHeight, v.at(s + 1)); a.is_value())
      set_alignment_value(k.route, s + 1, a.value);
    const double shown = n, td = v.at(s), z = v.at(s + 1);
    s += kSlotsPerPoint;
    n += 1;
    if (s == kSlotsPerPoint) {
      // The first change point has no vertical curve.
      write_change_point_line(k, shown, td, z, v.at(s - 1));
      continue;
    }
    pf.locate(40, -1);
    pf.print("[END= 9999]");
    pf.locate(0, -1);
    if (w.profile_drawing_on == 1) w.redraw_request = 1;
    for (;;) {
      const double before = v.at(s - 1);
      // A curve length is a length: a word or a negative one is asked again.
      if (const Answer a = ask(k, kCurveLength, v.at(s - 1)); a.is_value())
        set_alignment_value(k.route, s - 1, a.value);
      // The change point that ends the list needs the one after it in the table: the
      // table's last change point cannot end it.
      if (v.at(s - 1) != kEndMarker || s - kSlotsPerPoint != kSlotsPerPoint * last_change_point(v)) break;
      set_alignment_value(k.route, s - 1, before == kEndMarker ? 0 : before);
      pf.print(" 表の最後の変化点NO.", static_cast<double>(last_change_point(v)),
               "では終われません。END は変化点NO.", static_cast<double>(last_change_point(v) - 1),
               "までに付けてください", nl);
      play_sound(k, "chord.wav");
      pf.locate(40, -1);
      pf.print("[END= 9999]");
      pf.locate(0, -1);
    }
    write_change_point_line(k, shown, td, z, v.at(s - 1));
    if (v.at(s - 1) > kEndMarker - 1) {
      pf.fprint(5, nl);
      return;
    }
  }
}

void compute_planned_heights(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  w.chainage_td = 0;
  for (;;) {
    // The running lengths of the cross-section entry start afresh at each chainage.
    w.setout_length = 0;
    w.turning_point_length = 0;
    pf.print(nl);
    const Answer a = ask(k, kPlannedChainage);
    if (a.leaves()) return;
    w.chainage_td = a.value;
    if (!planned_height_at_chainage(k)) return;
    const double fh = w.cur_z;
    w.setout_start_z = fh;
    w.x_text = "L=";
    pf.fprint(5, book_line(k, kSectionCentre, {w.chainage_td, fh}));
    // A cross-section point built from FH; its length line ends the line above.
    height_tool(k);
    pf.fprint(5, Sjis(64, ' '), book_line(k, kSectionHeight, {w.cur_z}), nl);
  }
}

}  // namespace kal
