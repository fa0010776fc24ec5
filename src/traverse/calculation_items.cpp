// The calculation items of the traverse calculation books: the 23 columns with their
// titles, widths and default flags, the selection screen, the heading line, and the
// heading of each station and levelling record on the screen as the calculation goes.
#include <cmath>

#include "console/prompt.h"
#include "fieldbook/fieldbook.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "results/results.h"
#include "traverse/traverse.h"

namespace kal {

namespace {

constexpr int kLastItem = 22;

const char* const kItemTitles[kLastItem + 1] = {"機械点", "機高", "視準点", "視高",     "水平角",   "斜距離",
                                                "高度角", "ea",   "方向角", "水平距離", "球面距離", "DX",
                                                "DY",     "DZ",   "ex",     "ey",       "ez",       "Ｘ",
                                                "Ｙ",     "Ｚ",   "点名",   "ﾏｰｸ",      "ｺｰﾄﾞ"};

// Whether the store holds a sight or leg whose vertical field reads exactly "90.0000": a
// store of horizontal sights.
bool store_has_level_sight(const Kalvori& k) {
  const Table<Sjis>& records = k.fieldbook.field_book_records;
  for (double i = 1; i <= k.work.field_book_count; ++i) {
    const Sjis& r = records.at(i);
    if (r.empty() || (r[0] != '\'' && r[0] != 'T')) continue;
    if (sjis_trim(mid(r, 10, 9)) == "90.0000") return true;
  }
  return false;
}

void default_item_flags(Kalvori& k, double type) {
  Table<double>& flags = k.print_columns.print_column_flags;
  const bool heights = k.work.instrument_height != 0;
  auto set = [&flags](std::initializer_list<int> items, double flag) {
    for (int i : items) flags.at(i) = flag;
  };
  for (int i = 0; i <= kLastItem; ++i) flags.at(i) = -1;
  set({2, 3, 4, 5, 6, 17, 18, 19, 20}, 1);
  if (!heights && store_has_level_sight(k)) {
    set({5, 6}, -1);
    set({9}, 1);
  }
  if (!heights) set({1, 3, 13, 16, 19}, -1);
  if (type == 1 || type >= 3) {
    set({0}, 1);
    if (heights) set({1}, 1);
  }
  if (type == 3 || type == 4) {
    set({7, 14, 15}, 1);
    if (heights) set({1, 16}, 1);
  }
}

void item_widths(Kalvori& k) {
  const Settings& s = k.settings;
  const double z = std::log10(s.TZ), xy = std::log10(s.TN), d = std::log10(s.T);
  const double widths[kLastItem + 1] = {8,  4 + z,  10,     4 + z,  11,     7 + d,  10, 5,
                                        11, 7 + d,  7 + d,  7 + xy, 7 + xy, 7 + xy, 5,  5,
                                        5,  9 + xy, 9 + xy, 7 + z,  10,     6,      10};
  for (int i = 0; i <= kLastItem; ++i) k.print_columns.print_column_widths.at(i) = widths[i];
}

}  // namespace

void show_record_heading(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  if (w.annotation_text != "*") return;
  const Sjis record = k.fieldbook.field_book_records.at(w.field_book_index);
  if (field_columns(records::kBookLevelStart["記号"], record) != "*_") {
    parse_station_record(k);
    pf.print("ｷｼﾞｭﾝﾃﾝ   ﾊﾞｯｸ    ｷｶｲﾀﾞｶ", nl);
  } else {
    pf.print(nl);
    pf.color(5);
    pf.print("路線名＝");
  }
  pf.print(record, nl);
  pf.print(nl);
  pf.color(7);
}

void set_up_calculation_items(Kalvori& k) {
  Work& w = k.work;
  PrintColumnTable& t = k.print_columns;
  const double type = k.traverse.traverse_type;
  if (type == 1) w.report_title = "開放ﾄﾗﾊﾞｰｽ計算書";
  if (type == 2) w.report_title = "放射ﾄﾗﾊﾞｰｽ計算書";
  if (type == 3) w.report_title = "結合ﾄﾗﾊﾞｰｽ計算書";
  if (type == 4) w.report_title = "閉合ﾄﾗﾊﾞｰｽ計算書";
  for (int i = 0; i <= kLastItem; ++i) t.print_column_titles.at(i) = kItemTitles[i];
  default_item_flags(k, type);
  item_widths(k);
  if (w.calculation_print_mode != 2) {
    // The corrections of the adjustment are listed only for connecting and closed
    // traverses (typing their titles still toggles them).
    const bool adjusted = !(type == 0 || type == 1 || type == 2);
    choose_print_columns(
        k, kLastItem, [adjusted](int i) { return adjusted || !(i == 7 || (i >= 14 && i <= 16)); }, false);
  }
  build_print_heading(k, kLastItem);
  if (t.print_column_flags.at(10) == 1) offer_scale_factor(k);
}

}  // namespace kal
