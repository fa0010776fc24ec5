// The settings of the longitudinal-profile drawing and their screens.
#include "route/profile_settings.h"

#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "drawing/cad_menu.h"
#include "drawing/line_file.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/coordinate_printout.h"
#include "points/point_input.h"
#include "route/profile_values.h"
#include "route/route_tables.h"
#include "route/vertical_alignment.h"

namespace kal {

namespace {

// Row and code entries of the tables that the type presets and the row editor reach.
constexpr long kEditorLastRow = 20;
constexpr long kListedCodes = 20;

// The number of a menu answer, halves away from zero; an empty answer is 0 and a
// negative one error 5.
int menu_choice(const Answer& a, std::source_location at = std::source_location::current()) {
  if (a.word().empty()) return 0;
  return menu_number(float_to_int16(a.value_or(0), at), at);
}

// One type preset: item codes and heights of rows 0 to last_row, the decimals of the
// codes it names, the gap between rows.
struct ProfileTypePreset {
  std::initializer_list<int> items;
  std::initializer_list<int> heights;
  std::initializer_list<std::pair<int, int>> decimals;  // code, decimals
  double item_spacing;
  double last_row;
};

const ProfileTypePreset kPresets[6] = {
    // 1 道路
    {{14, 13, 12, 11, 4, 3, 2, 1, 10},
     {15, 12, 12, 15, 15, 15, 12, 15, 15},
     {{14, 3}, {13, 3}, {12, 3}, {11, 3}, {4, 2}, {3, 2}, {2, 2}, {10, 2}},
     1,
     8},
    // 2 道路mm
    {{14, 13, 12, 11, 4, 3, 2, 1, 10},
     {15, 15, 15, 15, 15, 15, 15, 15, 15},
     {{14, 3}, {13, 3}, {12, 3}, {11, 3}, {4, 3}, {3, 3}, {2, 3}, {10, 3}},
     1,
     8},
    // 3 簡易
    {{4, 3, 2, 1}, {15, 15, 15, 15}, {{4, 2}, {3, 2}, {2, 2}}, 2, 3},
    // 4 渓流
    {{9, 4, 7, 3, 2, 1}, {12, 12, 12, 12, 12, 12}, {{9, 1}, {4, 2}, {7, 2}, {3, 1}, {2, 1}}, 0, 5},
    // 5 山腹
    {{8, 4, 7, 6, 5, 3, 2, 1},
     {12, 12, 12, 12, 12, 12, 12, 12},
     {{8, 1}, {4, 1}, {7, 1}, {6, 1}, {5, 1}, {3, 1}, {2, 1}},
     0,
     7},
    // 6 多線種
    {{19, 18, 17, 16, 4, 3, 2, 1},
     {15, 15, 15, 15, 15, 15, 15, 15},
     {{19, 3}, {18, 3}, {17, 3}, {16, 3}, {4, 3}, {3, 3}, {2, 3}},
     1,
     7},
};

void apply_preset(Kalvori& k, const ProfileTypePreset& preset) {
  RouteTables& r = k.route;
  long row = 0;
  for (int code : preset.items) r.profile_row_items[row++] = store_int16(code);
  row = 0;
  for (int height : preset.heights) r.profile_row_heights[row++] = store_int16(height);
  for (const auto& [code, decimals] : preset.decimals) r.profile_item_decimals[code] = store_int16(decimals);
  r.profile_item_spacing = preset.item_spacing;
  r.profile_last_row = preset.last_row;
}

// A number's free-format text without its blanks.
Sjis bare_number(double v) { return sjis_trim(number_to_string(v)); }

// The free-format text of n in full-width characters (its leading blank a full-width one).
Sjis full_width_number(double n) {
  static const char* const digits[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  Sjis out;
  for (char c : number_to_string(n)) {
    if (c >= '0' && c <= '9') out += digits[c - '0'];
    else if (c == ' ') out += "　";
    else if (c == '-') out += "－";
    else if (c == '.') out += "．";
    else out += c;
  }
  return out;
}

// Puts a question of the settings (`put_label` prints it) until the answer, divided by
// `per`, is one the field can hold (what the line file's reader takes as well), naming the
// field and its bound each time it is not; Enter gives nothing.
std::optional<double> ask_profile_answer(Kalvori& k, const Question& q,
                                         const std::function<void()>& put_label, ProfileField field,
                                         double per = 1) {
  for (;;) {
    const Answer a = ask_labelled(k, q, put_label);
    if (!a.is_value()) return std::nullopt;
    if (const auto refused = unusable_profile_value(field, a.value / per)) {
      k.pf.print(" " + *refused, nl);
      continue;
    }
    return a.value / per;
  }
}

// The question with the value shown; a typed value, divided by `per` (the text width is
// asked in percent), replaces `value` once the field can hold it.
void ask_profile_value(Kalvori& k, const Question& q, double shown, ProfileField field, double& value,
                       double per = 1) {
  if (const auto v = ask_profile_answer(
          k, q, [&] { k.pf.print(q.label, shown); }, field, per))
    value = *v;
}

// The settings' own questions; Enter keeps the value shown. Each field tells its own
// bounds, so the question takes any number.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();
const Question kScaleTop{.label = "ＤＬｽｹｰﾙ天高＝",
                         .topic = 343,
                         .prompt = prompt_text,
                         .low = -kUnbounded,
                         .high = kUnbounded,
                         .enter = Question::Enter::Default};
const Question kProfileStart{.label = "始点追加距離＝",
                             .topic = 344,
                             .prompt = prompt_text,
                             .low = -kUnbounded,
                             .high = kUnbounded,
                             .enter = Question::Enter::Default};
const Question kProfileEnd{.label = "終点追加距離＝",
                           .topic = 345,
                           .prompt = prompt_text,
                           .low = -kUnbounded,
                           .high = kUnbounded,
                           .enter = Question::Enter::Default};
const Question kAuxInterval{.label = "ﾊﾞｰﾁｶﾙ補助点間隔m[0,5,10]＝",
                            .topic = 356,
                            .prompt = prompt_text,
                            .low = -kUnbounded,
                            .high = kUnbounded,
                            .enter = Question::Enter::Default};
const Question kTextSize{.label = "値文字ｻｲｽﾞmm [1.8  2  2.2  2.5  3]＝",
                         .topic = 357,
                         .prompt = prompt_text,
                         .low = -kUnbounded,
                         .high = kUnbounded,
                         .enter = Question::Enter::Default};
const Question kTextWidth{.label = "値文字幅％[50,60,70,80,90,100]＝",
                          .topic = 358,
                          .prompt = prompt_text,
                          .low = -kUnbounded,
                          .high = kUnbounded,
                          .enter = Question::Enter::Default};
const Question kPlusStakeNames{.label = "点名プラス杭に置換[0,1]＝ ",
                               .topic = 359,
                               .prompt = prompt_text,
                               .low = -kUnbounded,
                               .high = kUnbounded,
                               .enter = Question::Enter::Default};
const Question kFlagNumbers{.label = "旗揚げ NO. 付き[0,1]＝ ",
                            .topic = 360,
                            .prompt = prompt_text,
                            .low = -kUnbounded,
                            .high = kUnbounded,
                            .enter = Question::Enter::Default};
const Question kVerticalScale{.label = " 縮尺 縦 [20,50,100,200,400,500,1000,2000]=",
                              .topic = 313,
                              .prompt = prompt_text,
                              .low = -kUnbounded,
                              .high = kUnbounded,
                              .enter = Question::Enter::Default};
const Question kHorizontalScale{.label = " 縮尺 横 [20,50,100,200,400,500,1000,2000]=",
                                .topic = 341,
                                .prompt = prompt_text,
                                .low = -kUnbounded,
                                .high = kUnbounded,
                                .enter = Question::Enter::Default};
// The datum is a height as a point's is.
const Question kDatumLevel{.label = "ＤＬ＝",
                           .topic = 342,
                           .prompt = prompt_text,
                           .enter = Question::Enter::Default,
                           .below_low = " 座標が大きすぎます",
                           .above_high = " 座標が大きすぎます"};
const Question kStartMargin{.label = "始点空間mm ＝",
                            .topic = 351,
                            .prompt = prompt_text,
                            .low = -kUnbounded,
                            .high = kUnbounded,
                            .enter = Question::Enter::Default};
const Question kEndMargin{.label = "終点空間mm ＝",
                          .topic = 352,
                          .prompt = prompt_text,
                          .low = -kUnbounded,
                          .high = kUnbounded,
                          .enter = Question::Enter::Default};
const Question kDlLineSpacing{.label = "ＤＬﾗｲﾝ間mm＝",
                              .topic = 353,
                              .prompt = prompt_text,
                              .low = -kUnbounded,
                              .high = kUnbounded,
                              .enter = Question::Enter::Default};
const Question kItemSpacing{.label = "項目間隔mm ＝",
                            .topic = 354,
                            .prompt = prompt_text,
                            .low = -kUnbounded,
                            .high = kUnbounded,
                            .enter = Question::Enter::Default};
const Question kLeaderLength{.label = "ﾊﾞｰﾁｶﾙ y値引出長mm＝",
                             .topic = 355,
                             .prompt = prompt_text,
                             .low = -kUnbounded,
                             .high = kUnbounded,
                             .enter = Question::Enter::Default};
// The menus: Enter, 0 or Q go back.
const Question kProfileMenu{.label = " 1:描画ON,OFF  2:縮尺  3:位置設定  4:項目変更  5:縦断勾配 ",
                            .topic = 340,
                            .prompt = prompt_number,
                            .low = 0,
                            .high = 32767,  // a number past the items ends as before
                            .enter = Question::Enter::Leaves,
                            .commands = {"Q"}};
const Question kProfileItemMenu{.label = " 1:タイプ  2:項目間隔  3:文字設定 ",
                                .topic = 346,
                                .prompt = prompt_number,
                                .low = 0,
                                .high = 32767,  // a number past the items ends as before
                                .enter = Question::Enter::Leaves,
                                .commands = {"Q"}};
const Question kProfileTypeMenu{.label = " 1:道路  2:道路mm  3:簡易  4:渓流  5:山腹  6:多線種  7:修正 ",
                                .topic = 347,
                                .prompt = prompt_number,
                                .low = 0,
                                .high = 32767,  // a number past the items ends as before
                                .enter = Question::Enter::Leaves,
                                .commands = {"Q"}};
// A row of the table: the item's code (only the items that have a name; E ends the list,
// Q leaves the editor, Enter keeps the row or ends the list past it), the row's height
// and the decimals of the item's values.
const Question kRowItem{.label = " 行目の項目＝ ",
                        .topic = 348,
                        .prompt = prompt_number,
                        .low = 0,
                        .high = kHighestProfileItem,
                        .enter = Question::Enter::Default,
                        .commands = {"Q", "E"},
                        .below_low = " データミス",
                        .above_high = " データミス"};
const Question kRowHeight{.label = "項目幅 [10,12,15,17,18,20]＝",
                          .topic = 349,
                          .prompt = prompt_text,
                          .low = -kUnbounded,
                          .high = kUnbounded,
                          .enter = Question::Enter::Default};
const Question kItemDecimals{.label = "数値丸め [1,2,3]＝",
                             .topic = 350,
                             .prompt = prompt_text,
                             .low = 0,
                             .high = kMostProfileDecimals,
                             .enter = Question::Enter::Default,
                             .below_low = " 数値丸めは 0 から 15 桁までです",
                             .above_high = " 数値丸めは 0 から 15 桁までです"};

}  // namespace

// ---- the settings program ----

void set_up_first_profile_settings(Kalvori& k) {
  RouteTables& r = k.route;
  if (r.profile_settings_initialised != 0) return;
  r.profile_settings_initialised = 1;
  apply_default_profile_rows(k);
  profile_extents(k);
  r.profile_start_margin = 20;
  r.profile_end_margin = 20;
  r.profile_dl_line_spacing = 5;
  r.profile_setting_e = 2;
  r.profile_text_size = f32(2.4f);
  r.profile_text_width = f32(0.7f);
  r.profile_type_name = "道路";
  r.profile_leader_length = 60;
  r.profile_flag_numbers = 1;
  r.profile_first_use_records = profile_record_lines(k, false);
}

void set_first_profile_record(Kalvori& k, char record) {
  RouteTables& r = k.route;
  const RouteTables kept = r;
  std::vector<double> kept_scalars;
  auto scalars = [&](auto&& each) {
    for (char rec : {'1', '2'})
      for (int field = 1; field <= 16; ++field)
        if (double* v = profile_scalar(k, {rec, field})) each(ProfileField{rec, field}, *v);
  };
  scalars([&](ProfileField, double& v) { kept_scalars.push_back(v); });
  // The first use from the start values.
  scalars([&](ProfileField f, double& v) { v = profile_value_default(f); });
  r.profile_type_name.clear();
  for (Table<std::int16_t>* t : {&r.profile_item_decimals, &r.profile_row_heights, &r.profile_row_items})
    for (std::int16_t& e : t->raw()) e = 0;
  r.profile_settings_initialised = 0;
  set_up_first_profile_settings(k);
  std::vector<double> first;
  scalars([&](ProfileField, double& v) { first.push_back(v); });
  const RouteTables first_tables = r;
  // Everything back, then the record's own fields from the first use.
  put_route_back(r, kept);
  std::size_t i = 0;
  scalars([&](ProfileField f, double& v) {
    v = f.record == record ? first[i] : kept_scalars[i];
    ++i;
  });
  if (record == '1') {
    r.profile_type_name = first_tables.profile_type_name;
    compute_profile_table_bottom(k);
  }
  if (record == '3') r.profile_item_decimals = first_tables.profile_item_decimals;
  if (record == '4') r.profile_row_heights = first_tables.profile_row_heights;
  if (record == '5') r.profile_row_items = first_tables.profile_row_items;
}

[[noreturn]] void profile_drawing_settings(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  bool clear = true;
  for (;;) {
    if (clear) pf.cls();
    clear = true;
    set_up_first_profile_settings(k);
    w.redraw_request = 1;
    show_profile_status(k);
    pf.color(7);
    pf.print(nl);
    switch (menu_choice(ask(k, kProfileMenu))) {
      case 1:
        pf.cls();
        if (w.profile_drawing_on == 0) {
          w.profile_drawing_on = 1;
          k.settings.ZEG = 1;
          set_up_plot_view(k);
          w.redraw_request = 1;
        } else {
          w.profile_drawing_on = 0;
        }
        clear = false;
        break;
      case 2:
        profile_scale_settings(k);
        break;
      case 3:
        profile_position_settings(k);
        break;
      case 4:
        profile_item_menu(k);
        break;
      case 5:
        vertical_grade_menu(k);
      default:
        repeat_last_program(k);
    }
  }
}

void show_profile_status(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  pf.color(7);
  pf.print("   縦断描画");
  if (w.profile_drawing_on == 0) {
    pf.print("  ON ");
    pf.color(13);
    pf.print("OFF");
  } else {
    pf.color(13);
    pf.print("  ON");
    pf.color(7);
    pf.print(" OFF");
  }
  pf.color(7);
  pf.print("   ﾀｲﾌﾟ=");
  pf.color(13);
  pf.print(k.route.profile_type_name);
  pf.locate(36, -1);
  pf.color(7);
  pf.print("縦比率＝");
  pf.color(13);
  // A ratio of 0 (only a file can bring one) is shown as it is rather than divided by.
  const double ratio = w.view_axis_ratio;
  pf.print(ratio == 0 ? 0.0 : round_4_decimals(1 / ratio), nl);
  pf.color(7);
}

namespace {

// One of the two scales: a typed value the sheet cannot carry (see the drawing scale) is
// named and asked again, the value shown being the one before. A scale of 0 is left to
// the ratio, which refuses it. True when the answer was a value, not Enter.
bool ask_profile_scale(Kalvori& k, const Question& q, double& scale) {
  const double before = scale;
  for (;;) {
    const Answer a = ask(k, q, scale);
    if (a.is_value()) scale = a.value;
    const char* why = !a.is_value() || scale == 0 ? nullptr : unusable_drawing_scale(scale);
    if (!why) return !a.word().empty();
    k.pf.print(why, nl);
    scale = before;
  }
}

}  // namespace

void profile_scale_settings(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  double& v = w.profile_vertical_scale;
  double& h = w.profile_horizontal_scale;
  const double old_v = v, old_h = h;
  pf.print(nl);
  const bool vertical_typed = ask_profile_scale(k, kVerticalScale, v);
  // The horizontal scale proposed from the new vertical one and the ratio in force.
  if (w.view_axis_ratio != 0) h = float_floor(v / w.view_axis_ratio * 1000 + 0.5) / 1000;
  const bool horizontal_typed = ask_profile_scale(k, kHorizontalScale, h);
  if (!vertical_typed && !horizontal_typed) {
    // The screen passed with Enter changes nothing: the scales, the position typed or
    // proposed before and the view stay as they were.
    h = old_h;
    return;
  }
  const double ratio = h == 0 ? 0 : float_floor(v / h * 1000 + 0.5) / 1000;
  if (ratio == 0 || !(std::fabs(ratio) <= kLargestAxisRatio)) {
    // Every drawing divides by the ratio: such scales are not taken.
    v = old_v;
    h = old_h;
    pf.print(ratio == 0 ? " 縦横の比が０になる縮尺は使えません" : " 縦横の比が大きすぎる縮尺は使えません",
             nl);
    play_sound(k, "chord.wav");
    pf.pause(100);
    return;
  }
  w.view_axis_ratio = ratio;
  profile_extents(k);
  set_up_plot_view(k);
  fit_view_to_all_points(k);
  w.redraw_request = 1;
}

void profile_position_settings(Kalvori& k) {
  RouteTables& r = k.route;
  k.pf.print("位置変更(m)", nl);
  // The datum is a height as a point's is.
  if (const Answer a = ask(k, kDatumLevel, round_4_decimals(r.profile_datum_level)); a.is_value())
    r.profile_datum_level = a.value;
  ask_profile_value(k, kScaleTop, round_4_decimals(r.profile_scale_top), {'2', 10}, r.profile_scale_top);
  ask_profile_value(k, kProfileStart, round_4_decimals(r.profile_start_chainage), {'2', 2},
                    r.profile_start_chainage);
  ask_profile_value(k, kProfileEnd, round_4_decimals(r.profile_end_chainage), {'2', 3},
                    r.profile_end_chainage);
  compute_profile_table_bottom(k);
}

// ---- rows and types ----

void profile_item_menu(Kalvori& k) {
  Platform& pf = k.pf;
  for (;;) {
    pf.cls();
    show_profile_status(k);
    pf.print(nl);
    switch (menu_choice(ask(k, kProfileItemMenu))) {
      case 1:
        choose_profile_type(k);
        break;
      case 2:
        profile_spacing_settings(k);
        break;
      case 3:
        profile_text_settings(k);
        break;
      default:
        return;
    }
  }
}

void choose_profile_type(Kalvori& k) {
  Platform& pf = k.pf;
  pf.print(nl);
  const Answer type = ask(k, kProfileTypeMenu);
  // A click on an entry names the type ("3:簡易" gives "簡易"); a typed number leaves
  // the name empty.
  if (type.is_value()) k.route.profile_type_name = type.label_clicked() ? type.menu_title(10) : Sjis();
  const int choice = menu_choice(type);
  if (choice == 1) {
    apply_default_profile_rows(k);
  } else if (choice >= 2 && choice <= 6) {
    apply_preset(k, kPresets[choice - 1]);
  } else if (choice == 7) {
    edit_profile_rows(k);
  } else {
    return;
  }
  compute_profile_table_bottom(k);
}

void apply_default_profile_rows(Kalvori& k) {
  RouteTables& r = k.route;
  for (long i = 0; i <= kListedCodes; ++i) r.profile_item_decimals[i] = 3;
  for (long i = 0; i <= kEditorLastRow; ++i) r.profile_row_heights[i] = 15;
  apply_preset(k, kPresets[0]);
}

namespace {
// An item's name in its 10 columns, shortened to them before a character.
Sjis padded_item(const Sjis& name) {
  const Sjis cut = left_whole_chars(name, 10);
  return cut + Sjis(10 - cut.size(), ' ');
}
}  // namespace

void edit_profile_rows(Kalvori& k) {
  Platform& pf = k.pf;
  RouteTables& r = k.route;
  Table<Sjis>& names = r.profile_item_names;
  for (long row = 0; row <= kEditorLastRow; ++row) {
    pf.cls();
    names[0] = "空白";
    pf.color(5);
    pf.print(" 項目一覧", nl);
    Sjis list;
    for (long code = 0; code <= kListedCodes; ++code)
      list += right_aligned(bare_number(static_cast<double>(code)), 3) + ":" + padded_item(names[code]);
    pf.print(list, nl);
    pf.color(7);

    pf.locate(50, -1);
    pf.print("[ Q  E ]");
    pf.locate(0, -1);
    pf.print("上から");
    pf.color(6);
    pf.print(full_width_number(static_cast<double>(row + 1)));
    pf.color(7);
    const double code_before = r.profile_row_items[row];
    // A row past the list shows "E": an empty answer (or "E") ends the list there, a
    // code typed there adds the row.
    const bool past_list = static_cast<double>(row) > r.profile_last_row;
    // Only the items that have a name can stand in a row: any other code is refused and
    // the row asked again, so that no drawing meets it half-way.
    const Answer item = ask_labelled(k, kRowItem, [&] {
      pf.print(kRowItem.label);
      if (!past_list) pf.print(bare_number(code_before), ":", names.at(code_before));
      else pf.print("E");
    });
    const Sjis answer = sjis_upper(item.word());
    // "Q" leaves the editor with the row as it was.
    if (answer == "Q") break;
    if (item.is_value()) r.profile_row_items[row] = store_int16(item.value);
    if (item.word().substr(0, 1) != "0" && (answer == "E" || (past_list && answer.empty()))) {
      r.profile_last_row = static_cast<double>(row) - 1;
      break;
    }
    const double code = r.profile_row_items[row];
    (void)names.at(code);  // a code outside the tables is error 9 before its row is asked
    // A row no higher than the sheet, as the line file's reader holds it too.
    if (const auto height = ask_profile_answer(
            k, kRowHeight,
            [&] { pf.print(kRowHeight.label, static_cast<double>(r.profile_row_heights[row]), "mm "); },
            ProfileField{'4', static_cast<int>(row) + 1}))
      r.profile_row_heights[row] = store_int16(*height);
    // Every drawing writes the item's values with these decimals: a count no number text
    // shows is asked again.
    const Answer decimals = ask_labelled(k, kItemDecimals, [&] {
      pf.print(kItemDecimals.label, static_cast<double>(r.profile_item_decimals.at(code)), "桁 ");
    });
    if (decimals.is_value()) r.profile_item_decimals.at(code) = store_int16(decimals.value);
    // Every row given: the list holds all of them.
    if (row == kEditorLastRow && r.profile_last_row < kEditorLastRow) r.profile_last_row = kEditorLastRow;
  }
  load_profile_item_names(k);
  compute_profile_table_bottom(k);
}

// ---- extents, spacing and text ----

void profile_extents(Kalvori& k) {
  RouteTables& r = k.route;
  const PointTable& p = k.points;
  load_profile_item_names(k);
  double low_h = 99999999999.0, high_h = -99999999999.0, low_c = 99999999999.0, high_c = -99999999999.0;
  bool any = false;
  for (double i = 1; i <= p.point_count; i += 1) {
    // Ground-profile points carry the mark 5; the planned-profile conversion codes its
    // points "92".
    const Sjis& code = p.point_codes.at(i);
    if (mid(code, 2, 1) != "5" && code != "92") continue;
    any = true;
    const double h = p.point_x.at(i), c = p.point_y.at(i);
    if (h > high_h) high_h = h;
    if (h < low_h) low_h = h;
    if (c > high_c) high_c = c;
    if (c < low_c) low_c = c;
  }
  if (any) {
    // Multiples of 5 m (of 10 m when that range reaches 30 m); the factors are the
    // single-precision 0.2 and 0.1, in the products and the divisions alike.
    const double five = f32(0.2f), ten = f32(0.1f);
    r.profile_datum_level = std::floor(low_h * five) / five - 5;
    r.profile_scale_top = std::floor(high_h * five) / five + 10;
    if (r.profile_scale_top - r.profile_datum_level >= 30) {
      r.profile_datum_level = std::floor(low_h * ten) / ten - 10;
      r.profile_scale_top = std::floor(high_h * ten) / ten + 20;
    }
    r.profile_start_chainage = low_c;
    r.profile_end_chainage = high_c;
  }
  compute_profile_table_bottom(k);
}

void compute_profile_table_bottom(Kalvori& k) {
  RouteTables& r = k.route;
  // Row 0 counts even when the list ended before it.
  double rows = r.profile_row_heights[0];
  for (double i = 1; i <= r.profile_last_row; i += 1) rows += r.profile_row_heights.at(i);
  r.profile_table_bottom = r.profile_dl_sheet_pos - rows - r.profile_dl_line_spacing -
                           r.profile_last_row * r.profile_item_spacing - 10;
}

namespace {

// A length on the sheet: a typed value no sheet can hold is named and asked again, the
// value shown being the one before.
void ask_sheet_length(Kalvori& k, const Question& q, double shown, double& length) {
  const double before = length;
  for (;;) {
    const Answer a = ask(k, q, shown);
    if (a.is_value()) length = a.value;
    const char* why = !a.is_value() ? nullptr : unusable_sheet_length(length);
    if (!why) return;
    k.pf.print(why, nl);
    length = before;
  }
}

}  // namespace

void profile_spacing_settings(Kalvori& k) {
  RouteTables& r = k.route;
  ask_sheet_length(k, kStartMargin, r.profile_start_margin, r.profile_start_margin);
  ask_sheet_length(k, kEndMargin, r.profile_end_margin, r.profile_end_margin);
  ask_sheet_length(k, kDlLineSpacing, r.profile_dl_line_spacing, r.profile_dl_line_spacing);
  ask_sheet_length(k, kItemSpacing, r.profile_item_spacing, r.profile_item_spacing);
  ask_sheet_length(k, kLeaderLength, round_4_decimals(r.profile_leader_length), r.profile_leader_length);
  ask_profile_value(k, kAuxInterval, round_4_decimals(r.profile_aux_interval), {'2', 13},
                    r.profile_aux_interval);
  compute_profile_table_bottom(k);
}

void profile_text_settings(Kalvori& k) {
  RouteTables& r = k.route;
  ask_profile_value(k, kTextSize, round_4_decimals(r.profile_text_size), {'2', 8}, r.profile_text_size);
  ask_profile_value(k, kTextWidth, round_4_decimals(r.profile_text_width * 100), {'2', 9},
                    r.profile_text_width, 100);
  ask_profile_value(k, kPlusStakeNames, r.profile_plus_stake_names, {'2', 15}, r.profile_plus_stake_names);
  ask_profile_value(k, kFlagNumbers, r.profile_flag_numbers, {'2', 16}, r.profile_flag_numbers);
}

}  // namespace kal

namespace kal {

double profile_scale_step(double vertical_scale_denominator) {
  return vertical_scale_denominator >= 400 ? f32(0.1f) : f32(0.2f);
}

bool height_scale_label_tick(const Kalvori& k, double h, double step) {
  return round_height(k, h * step - std::floor(h * step + f32(0.1f))) == 0;
}

Sjis station_flag_text(const Kalvori& k, double chainage, const Sjis& code, double width, long code_bytes) {
  const RouteTables& r = k.route;
  const double interval = k.work.station_interval;
  Sjis label;
  if (r.profile_flag_numbers == 1) {
    const double number = std::floor(divide(chainage, interval));
    label = "NO." + sjis_trim(number_to_string(number));
    const double rest = chainage - number * interval;
    if (rest != 0)
      label += "+" + sjis_trim(format_decimals_right(rest, r.profile_item_decimals.at(3), width)) + "  ";
  }
  // The code proper (after the mark), the whole of it for a count below 0.
  const Sjis proper = code_parts(code).proper;
  return label + (code_bytes < 0 ? proper : left_whole_chars(proper, static_cast<std::size_t>(code_bytes)));
}

}  // namespace kal
