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

struct Field {
  const char* name;
  Kind kind;
  double fallback;  // the value a refused one gives way to: the start value, or the first use's
};

// "~1" and "~2", fields 1 to 16.
const Field kFirst[16] = {
    {"ＤＬ", Kind::Height, 0},
    {"ＤＬ位置mm", Kind::Height, 0},
    {"ｽｹｰﾙ刻み", Kind::Height, 0},
    {"表の下端mm", Kind::Height, 0},
    {"予備値", Kind::Any, 0},
    {"曲線行の中央mm", Kind::Height, 0},
    {"曲線行の高さmm", Kind::Height, 0},
    {"描画位置mm", Kind::Height, 0},
    {"ﾀｲﾌﾟ", Kind::Any, 0},
    {"縮尺 縦", Kind::Scale, 1000},
    {"縮尺 横", Kind::Scale, 1000},
    {"縦横比", Kind::Ratio, 1},
    {"縦断描画", Kind::Switch, 0},
    {"始点空間mm", Kind::SheetLength, 0},
    {"終点空間mm", Kind::SheetLength, 0},
    {"最終行", Kind::LastRow, 0},
};
const Field kSecond[16] = {
    {"設定済み", Kind::Any, 0},  // only 0 means the first use is still to come
    {"始点追加距離", Kind::Height, 0},
    {"終点追加距離", Kind::Height, 0},
    {"予備値", Kind::Any, 0},
    {"ＤＬﾗｲﾝ間mm", Kind::SheetLength, 0},
    {"項目間隔mm", Kind::SheetLength, 0},
    {"予備値", Kind::Any, 0},
    {"値文字ｻｲｽﾞmm", Kind::TextSize, static_cast<double>(2.4f)},
    {"値文字幅％", Kind::TextWidth, static_cast<double>(0.7f)},
    {"ＤＬｽｹｰﾙ天高", Kind::Height, 0},
    {"最終変化点", Kind::Height, 0},
    {"ﾊﾞｰﾁｶﾙ y値引出長mm", Kind::SheetLength, 0},
    {"ﾊﾞｰﾁｶﾙ補助点間隔m", Kind::Height, 0},
    {"y値点間隔", Kind::Height, 0},
    {"点名プラス杭に置換", Kind::Any, 0},
    {"旗揚げ NO. 付き", Kind::Any, 0},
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

// The scalar a field of "~1" or "~2" is read into; null for the type name.
const double* profile_scalar(const Kalvori& k, ProfileField f) {
  const RouteTables& r = k.route;
  const Work& w = k.work;
  const double* first[16] = {&r.profile_datum_level,    &r.profile_dl_sheet_pos,     &r.profile_round_step,
                             &r.profile_table_bottom,   &r.profile_reserved_1,       &r.profile_setting_b,
                             &r.profile_setting_c,      &r.profile_setting_d,        nullptr,
                             &w.profile_vertical_scale, &w.profile_horizontal_scale, &w.view_axis_ratio,
                             &w.profile_drawing_on,     &r.profile_start_margin,     &r.profile_end_margin,
                             &r.profile_last_row};
  const double* second[16] = {&r.profile_settings_initialised,
                              &r.profile_start_chainage,
                              &r.profile_end_chainage,
                              &r.profile_reserved_2,
                              &r.profile_dl_line_spacing,
                              &r.profile_item_spacing,
                              &r.profile_setting_e,
                              &r.profile_text_size,
                              &r.profile_text_width,
                              &r.profile_scale_top,
                              &r.profile_setting_f,
                              &r.profile_leader_length,
                              &r.profile_aux_interval,
                              &r.profile_setting_g,
                              &r.profile_plus_stake_names,
                              &r.profile_flag_numbers};
  return f.record == '1' ? first[f.field - 1] : second[f.field - 1];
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

bool unset_profile_value(ProfileField f, double v) {
  const Kind kind = field_of(f).kind;
  return v == 0 && (kind == Kind::TextSize || kind == Kind::TextWidth);
}

std::optional<Sjis> unusable_profile_value(ProfileField f, double v) {
  const Sjis name = profile_value_name(f);
  const Sjis too_large = name + "が大きすぎます";
  if (!std::isfinite(v)) return too_large;
  switch (field_of(f).kind) {
    case Kind::Any:
      return std::nullopt;
    case Kind::Height:
      if (usable_coordinate(v)) return std::nullopt;
      return name + "は -1E150 から 1E150 までです";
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
    if (unusable_profile_value(f, v)) out.push_back(profile_value_name(f) + " " + bare(v));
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
