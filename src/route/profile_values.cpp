// What the profile-drawing settings may hold, field by field of the line file's records.
#include "route/profile_values.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "drawing/cad_menu.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "route/route_tables.h"

namespace kal {

namespace {

// The bytes of a type name the type menu gives.
constexpr std::size_t kLongestTypeName = 10;

enum class Kind {
  Any,          // carried as read: any number
  Height,       // a height, chainage or a value the drawings work out: what a coordinate holds
  SheetLength,  // millimetres on the sheet
  Scale,        // a scale denominator: 0, or one a drawing sheet takes
  Ratio,        // the axis ratio
  Switch,       // 0 or 1
  LastRow,
  Decimals,
  RowHeight,
  RowItem,
  TextSize,   // millimetres, more than 0
  TextWidth,  // a fraction, asked in percent
};

// A field of the records: its name (as its prompt calls it), its kind, the value a refused
// one gives way to (the start value, or for the texts the first use's), and the variable
// it is read into and written from, in the route tables or the shared working variables
// (neither for the type name, the one text).
struct Field {
  const char* name;
  Kind kind;
  double fallback;
  double RouteTables::*route = nullptr;
  double Work::*work = nullptr;
};

using R = RouteTables;
using W = Work;

// "~1" and "~2", fields 1 to 16, in the order they are written and read.
const Field kFirst[16] = {
    {"ＤＬ", Kind::Height, 0, &R::profile_datum_level},
    {"ＤＬ位置mm", Kind::Height, 0, &R::profile_dl_sheet_pos},
    {"ｽｹｰﾙ刻み", Kind::Height, 0, &R::profile_round_step},
    {"表の下端mm", Kind::Height, 0, &R::profile_table_bottom},
    {"予備値", Kind::Any, 0, &R::profile_reserved_1},
    {"曲線行の中央mm", Kind::Height, 0, &R::profile_setting_b},
    {"曲線行の高さmm", Kind::Height, 0, &R::profile_setting_c},
    {"描画位置mm", Kind::Height, 0, &R::profile_setting_d},
    {"ﾀｲﾌﾟ", Kind::Any, 0},
    {"縮尺 縦", Kind::Scale, 1000, nullptr, &W::profile_vertical_scale},
    {"縮尺 横", Kind::Scale, 1000, nullptr, &W::profile_horizontal_scale},
    {"縦横比", Kind::Ratio, 1, nullptr, &W::view_axis_ratio},
    {"縦断描画", Kind::Switch, 0, nullptr, &W::profile_drawing_on},
    {"始点空間mm", Kind::SheetLength, 0, &R::profile_start_margin},
    {"終点空間mm", Kind::SheetLength, 0, &R::profile_end_margin},
    {"最終行", Kind::LastRow, 0, &R::profile_last_row},
};
const Field kSecond[16] = {
    {"設定済み", Kind::Any, 0, &R::profile_settings_initialised},  // only 0 means the first use is to come
    {"始点追加距離", Kind::Height, 0, &R::profile_start_chainage},
    {"終点追加距離", Kind::Height, 0, &R::profile_end_chainage},
    {"予備値", Kind::Any, 0, &R::profile_reserved_2},
    {"ＤＬﾗｲﾝ間mm", Kind::SheetLength, 0, &R::profile_dl_line_spacing},
    {"項目間隔mm", Kind::SheetLength, 0, &R::profile_item_spacing},
    {"予備値", Kind::Any, 0, &R::profile_setting_e},
    {"値文字ｻｲｽﾞmm", Kind::TextSize, static_cast<double>(2.4f), &R::profile_text_size},
    {"値文字幅％", Kind::TextWidth, static_cast<double>(0.7f), &R::profile_text_width},
    {"ＤＬｽｹｰﾙ天高", Kind::Height, 0, &R::profile_scale_top},
    {"最終変化点", Kind::Height, 0, &R::profile_setting_f},
    {"ﾊﾞｰﾁｶﾙ y値引出長mm", Kind::SheetLength, 0, &R::profile_leader_length},
    {"ﾊﾞｰﾁｶﾙ補助点間隔m", Kind::Height, 0, &R::profile_aux_interval},
    {"y値点間隔", Kind::Height, 0, &R::profile_setting_g},
    {"点名プラス杭に置換", Kind::Any, 0, &R::profile_plus_stake_names},
    {"旗揚げ NO. 付き", Kind::Any, 0, &R::profile_flag_numbers},
};

Sjis bare(double v) { return sjis_trim(number_to_string(v)); }

Field field_of(ProfileField f) {
  if (f.record == '1') return kFirst[f.field - 1];
  if (f.record == '2') return kSecond[f.field - 1];
  if (f.record == '3') return {"", Kind::Decimals, 0};
  if (f.record == '4') return {"", Kind::RowHeight, 0};
  return {"", Kind::RowItem, 0};
}

}  // namespace

const double* profile_scalar(const Kalvori& k, ProfileField f) {
  const Field x = field_of(f);
  if (x.route) return &(k.route.*x.route);
  if (x.work) return &(k.work.*x.work);
  return nullptr;
}

double* profile_scalar(Kalvori& k, ProfileField f) {
  return const_cast<double*>(profile_scalar(std::as_const(k), f));
}

Sjis profile_value_name(ProfileField f) {
  const Sjis entry = bare(static_cast<double>(f.field - 1));
  switch (f.record) {
    case '3':
      return "数値丸め(項目 " + entry + ")";
    case '4':
      return "項目幅(" + bare(static_cast<double>(f.field)) + " 行目)";
    case '5':
      return "項目(" + bare(static_cast<double>(f.field)) + " 行目)";
    default:
      return field_of(f).name;
  }
}

double profile_value_default(ProfileField f) { return field_of(f).fallback; }

void start_profile_values(Kalvori& k) {
  RouteTables& r = k.route;
  const RouteTables start;
  // The route tables' values start at 0; the scales, the axis ratio and the switch at the
  // values the program starts with, which are their fallbacks.
  for (const Field* record : {kFirst, kSecond})
    for (int i = 0; i < 16; ++i) {
      if (record[i].route) r.*record[i].route = start.*record[i].route;
      if (record[i].work) k.work.*record[i].work = record[i].fallback;
    }
  r.profile_type_name = start.profile_type_name;
  for (Table<std::int16_t>* t : {&r.profile_item_decimals, &r.profile_row_heights, &r.profile_row_items})
    for (std::int16_t& e : t->raw()) e = 0;
  r.profile_first_use_records.clear();
}

bool drawing_work_value(ProfileField f) {
  if (f.record == '1') return f.field == 2 || f.field == 3 || f.field == 4 || (f.field >= 6 && f.field <= 8);
  return f.record == '2' && (f.field == 11 || f.field == 14);
}

bool unset_profile_value(ProfileField f, double v) {
  const Kind kind = field_of(f).kind;
  return v == 0 && (kind == Kind::TextSize || kind == Kind::TextWidth);
}

std::optional<Sjis> unusable_profile_value(ProfileField f, double v) {
  // The reasons below name these bounds.
  static_assert(kLargestCoordinate == 1e150 && kSmallestAxisRatio == 0.001 && kLargestAxisRatio == 1000);
  static_assert(kLowestLastRow == -1 && kHighestLastRow == 31 && kMostProfileDecimals == 15);
  static_assert(kTallestProfileRow == 594 && kHighestProfileItem == 27 && kSmallestProfileTextSize == 0.5);
  static_assert(kSmallestProfileTextWidth == 0.1 && kLargestProfileTextWidth == 100);  // in percent
  const Sjis name = profile_value_name(f);
  const Sjis too_large = name + "が大きすぎます";
  if (!std::isfinite(v)) return too_large;
  switch (field_of(f).kind) {
    case Kind::Any:
      return std::nullopt;
    case Kind::Height:
      if (usable_coordinate(v)) return std::nullopt;
      return name + "は ±10の150乗 までです";
    case Kind::SheetLength:
      // No margin, spacing or leader is longer than the largest sheet.
      if (unusable_sheet_length(v)) return too_large;
      return std::nullopt;
    case Kind::Scale:
      if (v == 0 || !unusable_drawing_scale(v)) return std::nullopt;
      return std::fabs(v) > 1 ? too_large : name + "が小さすぎます";
    case Kind::Ratio:
      if (std::fabs(v) >= kSmallestAxisRatio && std::fabs(v) <= kLargestAxisRatio) return std::nullopt;
      return name + "は 0.001 から 1000 までです";
    case Kind::Switch:
      if (v == 0 || v == 1) return std::nullopt;
      return name + "は 0 か 1 です";
    case Kind::LastRow:
      if (v >= kLowestLastRow && v <= kHighestLastRow) return std::nullopt;
      return name + "は -1 から 31 までです";
    case Kind::Decimals:
      if (v >= 0 && v <= kMostProfileDecimals) return std::nullopt;
      return name + "は 0 から 15 までです";
    case Kind::RowHeight:
      if (v >= 0 && v <= kTallestProfileRow) return std::nullopt;
      return name + "は 0 から 594 mm (A1 用紙の高さ) までです";
    case Kind::RowItem:
      if (v >= 0 && v <= kHighestProfileItem) return std::nullopt;
      return name + "は 0 から 27 までです";
    case Kind::TextSize:
      if (v >= kSmallestProfileTextSize && v <= kTallestProfileRow) return std::nullopt;
      return name + "は 0.5 から 594 までです";
    case Kind::TextWidth:
      if (v >= kSmallestProfileTextWidth && v <= kLargestProfileTextWidth) return std::nullopt;
      return name + "は 10 から 10000 までです";
  }
  return std::nullopt;
}

Sjis held_profile_type_name(const Sjis& name) { return left_whole_chars(name, kLongestTypeName); }

std::vector<Sjis> unusable_profile_settings(const Kalvori& k) {
  const RouteTables& r = k.route;
  std::vector<Sjis> out;
  auto look = [&](ProfileField f, double v) {
    if (!unset_profile_value(f, v) && unusable_profile_value(f, v))
      out.push_back(profile_value_name(f) + " " + bare(v));
  };
  for (char record : {'1', '2'})
    for (int field = 1; field <= 16; ++field)
      if (const double* v = profile_scalar(k, {record, field})) look({record, field}, *v);
  // Every entry the tables hold; the rows of the table as far as its last row reaches.
  const auto& decimals = r.profile_item_decimals.raw();
  for (std::size_t i = 0; i < decimals.size(); ++i)
    look({'3', static_cast<int>(i) + 1}, static_cast<double>(decimals[i]));
  const auto& heights = r.profile_row_heights.raw();
  const auto& items = r.profile_row_items.raw();
  for (std::size_t row = 0; row < std::min(heights.size(), items.size()); ++row) {
    // Row 0 is drawn even when the list ends before it.
    if (row > 0 && !(static_cast<double>(row) <= r.profile_last_row)) break;
    look({'4', static_cast<int>(row) + 1}, static_cast<double>(heights[row]));
    look({'5', static_cast<int>(row) + 1}, static_cast<double>(items[row]));
  }
  return out;
}

}  // namespace kal
