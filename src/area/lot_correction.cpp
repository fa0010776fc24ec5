// The correction of the division parcel: boundary points changed, inserted and
// excluded while the view's readout shows the area the parcel would have with the
// cursor as the new point; the corrected parcel registered in K.D with its area lines,
// an older block of its number removed on request; K.D opened in the editor.
#include <cstdint>
#include <vector>

#include "area/area.h"
#include "area/lot_file.h"
#include "console/outside_programs.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/number_text.h"
#include "points/point_pick.h"

namespace kal {

namespace {

// The registered parcel's number; Enter registers nothing.
const Question kRegisteredParcel{.label = "地番= ",
                                 .topic = 139,
                                 .prompt = prompt_text,
                                 .takes = Question::Takes::Text,
                                 .enter = Question::Enter::Leaves};
// The type is one of the two numbers offered, kept as its digit: "2.0" or a word would
// be written to K.D as a type that closes the parcel's lines. Enter keeps the one shown.
const Question kParcelType{.label = " 画地の種類選択    1:閉合  2:開放  ",
                           .topic = 0,
                           .prompt = prompt_number,
                           .low = 1,
                           .high = 2,
                           .measured = whole_choice,
                           .enter = Question::Enter::Default,
                           .below_low = " 1-2 の番号です",
                           .above_high = " 1-2 の番号です"};
// The parcel correction's item; Enter, Q or a number past the items goes back to the division.
const Question kCorrectionItem{.label = " 1:点変更  2:点挿入  3:点除外  4:画地登録  5:ｴﾃﾞｨﾀ ",
                               .topic = 138,
                               .prompt = prompt_number,
                               .low = 0,
                               .high = kMenuAnswerCeiling,
                               .enter = Question::Enter::Leaves,
                               .commands = {"Q"},
                               .below_low = " 示された番号を入れて下さい",
                               .above_high = " 示された番号を入れて下さい"};

std::int16_t& entry(Kalvori& k, double i) { return k.points.point_selection.at(i); }

// A point of the parcel picked after `label`; its position in the list, or nothing for
// an empty answer. Points outside the parcel are refused and the question is asked
// again.
bool pick_lot_point(Kalvori& k, const char* label, double topic, long& position) {
  Work& w = k.work;
  for (;;) {
    w.live_area_mode = 1;
    if (topic != 0) {
      w.help_topic = topic;
      show_help_framed(k);
    }
    k.pf.print(label, nl);
    get_point(k);
    if (pick_ended(k)) return false;
    // Coordinates are no point of the parcel, whichever point was taken before them.
    if (w.picked_coordinates) w.point_in_lot = 0;
    else is_lot_point(k);
    if (w.point_in_lot == 1) {
      position = static_cast<long>(k.lots.parcel_point_index);
      return true;
    }
    k.pf.print("画地の点ではありません", nl);
    play_sound(k, "chord.wav");
  }
}

// The new point of a change or an insertion; false for an empty answer. A point given by
// coordinates is no point of the table that the parcel's list could hold: it is refused
// with a word and the point is asked again.
bool pick_new_point(Kalvori& k, const char* label, double topic) {
  Work& w = k.work;
  for (;;) {
    k.pf.print(label, nl);
    w.help_topic = topic;
    show_help_framed(k);
    get_point(k);
    if (pick_ended(k)) return false;
    if (!w.picked_coordinates) return true;
    k.pf.color(5);
    k.pf.print(" 座標で入力した点は画地に入れられません。I で点を登録してください", nl);
    k.pf.color(7);
    play_sound(k, "chord.wav");
  }
}

// The list entries 0..last, to be put back when the new point is not given.
std::vector<std::int16_t> list_copy(Kalvori& k, long last) {
  std::vector<std::int16_t> v;
  for (long i = 0; i <= last; ++i) v.push_back(entry(k, static_cast<double>(i)));
  return v;
}

void put_list_back(Kalvori& k, const std::vector<std::int16_t>& v, double selection_pos) {
  for (std::size_t i = 0; i < v.size(); ++i) entry(k, static_cast<double>(i)) = v[i];
  k.work.selection_pos = selection_pos;
}

void show_corrected(Kalvori& k) {
  show_division_target(k);
  redraw_view(k);
}

void change_parcel_point(Kalvori& k) {
  Work& w = k.work;
  long p = 0;
  while (pick_lot_point(k, "変更点", 288, p)) {
    const double n = w.selection_pos;
    const std::vector<std::int16_t> before = list_copy(k, static_cast<long>(n));
    // The closing entry must not repeat the point being replaced while the live area
    // puts the cursor in its place.
    if (p == 0) entry(k, n) = entry(k, n - 1);
    if (!pick_new_point(k, "変更後", 272)) {
      // No new point: the parcel stays as it was.
      put_list_back(k, before, n);
      return;
    }
    entry(k, static_cast<double>(p)) = store_int16(w.last_point);
    show_corrected(k);
  }
}

void insert_parcel_point(Kalvori& k) {
  Work& w = k.work;
  long p = 0;
  while (pick_lot_point(k, "挿入位置", 0, p)) {
    const long n = static_cast<long>(w.selection_pos);
    if (n + 1 > k.points.point_selection.bound()) {
      k.pf.print("画地の点が一杯なので挿入できません", nl);
      play_sound(k, "chord.wav");
      return;
    }
    const std::vector<std::int16_t> before = list_copy(k, n);
    for (long i = n - 1; i > p; --i) entry(k, static_cast<double>(i + 1)) = entry(k, static_cast<double>(i));
    w.selection_pos = static_cast<double>(n + 1);
    entry(k, static_cast<double>(p + 1)) = entry(k, static_cast<double>(p));
    entry(k, static_cast<double>(n + 1)) = p == 0 ? entry(k, static_cast<double>(n)) : entry(k, 0);
    if (!pick_new_point(k, "挿入点", 271)) {
      // No point inserted: the parcel stays as it was.
      put_list_back(k, before, static_cast<double>(n));
      return;
    }
    entry(k, static_cast<double>(p + 1)) = store_int16(w.last_point);
    show_corrected(k);
  }
}

void exclude_parcel_point(Kalvori& k) {
  Work& w = k.work;
  long p = 0;
  while (pick_lot_point(k, "除外点", 0, p)) {
    const long n = static_cast<long>(w.selection_pos);
    for (long i = p; i < n; ++i) entry(k, static_cast<double>(i)) = entry(k, static_cast<double>(i + 1));
    w.selection_pos = static_cast<double>(n - 1);
    show_corrected(k);
  }
}

// The blocks of K.D named `name`, the last block (the one just written) left out.
long older_blocks_named(Kalvori& k, const Sjis& name) {
  std::vector<LotBlock> blocks = read_lot_blocks(k);
  long count = 0;
  for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
    if (blocks[i].name == name) ++count;
  return count;
}

// Whether an older parcel of the same number goes: Y or Enter deletes it, N keeps both.
const Question kDeleteOlderParcel = yes_or_no_question("同じ地番があります。前画地削除 [Y,N]Y");

void register_parcel(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  Sjis answer;
  for (;;) {
    w.object_pick_mode = 1;
    answer = ask(k, kRegisteredParcel).word();
    w.object_pick_mode = 0;
    // A comma or a quote would split the parcel's record into other fields: asked again.
    const std::optional<Sjis> refused = parcel_name_refusal(lot_name_of_answer("@" + answer));
    if (!refused) break;
    pf.color(10);
    pf.print(*refused, nl);
    pf.color(7);
  }
  w.file_path = answer;
  if (answer.empty()) return;
  // A parcel is recorded and found by its first 20 bytes: a longer number is shortened
  // before a character, and said.
  const Sjis number = lot_name_of_answer("@" + answer);
  if (const std::optional<Sjis> said = lot_name_shortening(answer)) {
    pf.color(10);
    pf.print(" ", *said, nl);
    pf.color(7);
  }
  w.file_path = number;
  const Answer type = ask_labelled(k, kParcelType, [&] { pf.print(kParcelType.label, w.lot_type); });
  if (type.is_value()) w.lot_type = type.value == 2 ? "2" : "1";
  w.lot_block_flag = 0;
  std::vector<double> points;
  for (long i = 0; i < static_cast<long>(w.selection_pos); ++i) points.push_back(k.points.point_selection[i]);
  append_lot_block(k, w.plot_lines_mode, number, w.lot_type, points);
  w.plot_lines_mode = w.plot_lines_mode + 1;
  append_lot_boundary_lines(k);
  // Older blocks of the same number, counted in the file as it now stands: the new
  // block stands last and is never counted, so a deletion can only remove an older one.
  for (long older = older_blocks_named(k, number); older > 0; --older) {
    play_sound(k, "chord.wav");
    if (!ask_yes_or_no(k, kDeleteOlderParcel)) continue;
    delete_lot_block(k);
    w.lot_block_flag = 0;
    w.file_path = number;
    play_sound(k, "recycle.wav");
  }
}

void edit_parcel_file(Kalvori& k) {
  Work& w = k.work;
  windows_not_topmost(k);
  w.help_topic = 250;
  show_help(k);
  k.pf.files.close({4});
  run_outside_program(k, k.settings.VZ, lot_file_path(k), true);
  w.lot_block_flag = 0;
  windows_topmost(k);
  check_lot_file(k);
}

}  // namespace

DivisionExit lot_correction_menu(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  for (;;) {
    w.live_area_mode = 0;
    show_division_target(k);
    w.point_in_lot = 0;
    const double item = ask_area_menu_choice(k, kCorrectionItem).value_or(0);
    pf.print(nl);
    switch (menu_number(float_to_int16(item))) {
      case 1:
        change_parcel_point(k);
        break;
      case 2:
        insert_parcel_point(k);
        break;
      case 3:
        exclude_parcel_point(k);
        break;
      case 4:
        register_parcel(k);
        break;
      case 5:
        edit_parcel_file(k);
        break;
      default:
        w.live_area_mode = 0;
        return DivisionExit::DivisionMenu;
    }
  }
}

}  // namespace kal
