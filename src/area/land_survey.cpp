// The land-survey table: the file K.csv that the user fills in with the spreadsheet
// program, its menu, reading, writing and sorting; the display switch that decides where
// the table's items stand beside the parcel numbers; the measured area stored into a
// parcel's row and the heading of a parcel's sheet.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "area/area.h"
#include "area/lot_file.h"
#include "console/outside_programs.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/csv_fields.h"
#include "platform/number_text.h"
#include "platform/record_layout.h"
#include "platform/record_tables.h"
#include "points/point_file.h"
#include "results/finish.h"

namespace kal {

namespace {

// The land-survey table's item; Enter, Q or a number past the items goes back.
const Question kSurveyItem{.label = " 1:新規   2:編集  3:読込&書込  4:標示切替  5:抽出印刷 ",
                           .topic = 330,
                           .prompt = prompt_number,
                           .low = 0,
                           .high = kMenuAnswerCeiling,
                           .enter = Question::Enter::Leaves,
                           .commands = {"Q"},
                           .below_low = " 示された番号を入れて下さい",
                           .above_high = " 示された番号を入れて下さい"};

// Where the items other than the parcel number show, each switched by its number;
// Enter (or Q, or 0) goes on.
const Question kShownWhere{.label = "  Ent:次へ",
                           .topic = 325,
                           .prompt = prompt_number,
                           .low = 0,
                           .high = 3,
                           .whole = true,
                           .enter = Question::Enter::Leaves,
                           .commands = {"Q"},
                           .below_low = " 0-3 の番号です",
                           .above_high = " 0-3 の番号です"};
// The parcels whose items show; Enter keeps the mode shown.
const Question kShownLots{.label = " 0:無し 1:全画地  2:指定画地  3:元地  4:用地  5:用残地 ",
                          .topic = 324,
                          .prompt = prompt_number,
                          .low = 0,
                          .high = 5,
                          .measured = whole_choice,
                          .enter = Question::Enter::Default,
                          .below_low = " 0-5 の番号です",
                          .above_high = " 0-5 の番号です"};
// A message of the table waits for Enter (any answer goes on).
const Question kTableMessage{.label = "土地調査表",
                             .topic = 333,
                             .prompt = prompt_number,
                             .takes = Question::Takes::Text,
                             .enter = Question::Enter::Leaves};
// What is done with the land-survey table's file; Enter, Q or a number past the items goes back.
const Question kSurveyFileItem{.label = " 1:土地調査を読込  2:土地調査へ書込  3:ソート ",
                               .topic = 326,
                               .prompt = prompt_number,
                               .low = 0,
                               .high = kMenuAnswerCeiling,
                               .enter = Question::Enter::Leaves,
                               .commands = {"Q"},
                               .below_low = " 示された番号を入れて下さい",
                               .above_high = " 示された番号を入れて下さい"};

constexpr int kCsvChannel = 2;
constexpr int kColumns = 17;

Sjis& cell(Kalvori& k, long column, double row) { return k.lots.survey_table[column].at(row); }

long menu_choice(double v) { return static_cast<long>(std::floor(v + 0.5)); }

Sjis csv_cell(const Sjis& text);

// The template of a new table: the display flags, the column names (with an empty 17th
// field, so that the rows after it are read in their columns), ten parcel rows and the
// instructions for the user.
std::vector<Sjis> survey_template(const Sjis& path) {
  std::vector<Sjis> lines = {
      "ｸﾞﾗﾌｨｯｸ,,,,*,,,,,,,*,,,,,'",
      "出力図中,,,,*,,*,,*,,,*,,,,,'",
      "出力表中,,,*,*,*,*,*,,,*,*,,,,,'",
      "出有＼項,町村,大字,字,地番,公簿地目,現況地目,公簿面積,実測面積,用途,住所,所有者,備考１,立会者住所,"
      "立会者,備考２,",
  };
  for (int i = 1; i <= 10; ++i) lines.push_back("*,,,,,,,,,元地,,,,,,,aa" + std::to_string(i));
  lines.insert(
      lines.end(),
      {
          "  ********  入力値から下は、読んだ後、速やかに消してください ********",
          "",
          " 各データの最後の Ｑ列 に aa+番号 を付けてください。番号は順番でなくてもよい",
          " 項目に * "
          "を付けるとその場面で出力します,,,,,書込終了は、右上の[×]で[はい][保存][はい][はい]"
          "で終了保存します",
          // The folder's path may hold a comma: its cell is quoted as any cell is.
          " Ａ列に * を入れると *行 だけ出力,,,,," + csv_cell("ﾌｧｲﾙは必ず " + path + " で保存して下さい"),
          " 実測面積は計算のあと3:読込&書込で書込,,,,,3:読込&書込で読み込まないと反映しません",
          " 用地は地番の後に (A)(B)･･･を付ける,,,,,用途は元地，用地，残地の何れかを入れてください",
          " 地番に枝番がある時は、頭にスペースを付けてください。(付けないと日付になる時がある）",
          " 地番順に並び替えは、3:読込&書込 のソートで出来ます。（読込んでソートした後は書込んでください）",
      });
  return lines;
}

// A cell as written to K.csv: one holding ",", ":" or a double quote is quoted (each
// quote doubled), so that the next read, and the spreadsheet, take it as one field.
Sjis csv_cell(const Sjis& text) { return comma_field(text, ":\r\n"); }

// A message of the table on a line of its own from column 5, and an answer waited for.
void say_and_wait(Kalvori& k, const char* message) {
  Platform& pf = k.pf;
  pf.print(nl);
  pf.locate(5, -1);
  pf.color(10);
  pf.print(message);
  pf.color(7);
  ask_labelled(k, kTableMessage, [] {});
}

}  // namespace

void say_no_survey_file(Kalvori& k) { say_and_wait(k, "土地調査表 K.csv がありません"); }

namespace {

void edit_land_survey_table(Kalvori& k) {
  Work& w = k.work;
  main_window_not_topmost(k);
  w.help_topic = 332;
  show_help(k);
  if (k.pf.be.is_minimized(Win::Nav)) k.pf.be.restore(Win::Nav);
  run_outside_program(k, "EXCEL.EXE", survey_csv_path(k), true);
  windows_topmost(k);
}

// Whether the table there is gives way to the template: Y or Enter, N keeps it.
const Question kReplaceSurveyTable = yes_or_no_question("前のデータがあります。削除しますか [Y,N]Y");

// Writes the template; false when the user keeps the table there is.
bool new_land_survey_table(Kalvori& k) {
  Platform& pf = k.pf;
  const Sjis path = survey_csv_path(k);
  if (pf.files.exists(path)) {
    if (!ask_yes_or_no(k, kReplaceSurveyTable)) return false;
    // The user chose to delete the table there is, whole.
    pf.files.forget_partly_read(path);
  }
  pf.files.recreate(path, kCsvChannel, WritePurpose::ProgramFile);
  play_sound(k, "recycle.wav");
  for (const Sjis& line : survey_template(path)) pf.fprint(kCsvChannel, line, nl);
  pf.files.close({kCsvChannel});
  // The template holds nothing of the user's yet.
  note_survey_table_kept(k);
  return true;
}

// The two-decimal text of a cell's value.
Sjis two_decimals(const Sjis& text) { return format_decimals(string_to_number(text), 2); }

}  // namespace

bool plain_area_number(const Sjis& text) {
  const Sjis t = sjis_trim(text);
  std::size_t i = t.size() > 0 && (t[0] == '+' || t[0] == '-') ? 1 : 0;
  bool digit = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      digit = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

namespace {

// Whether an area cell holds a value the sheets can take: a number within single
// precision (its text is read again wherever the area is shown).
bool readable_area(const Sjis& text) {
  try {
    const double v = string_to_number(text);
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max();
  } catch (const ProgramError&) {
    return false;
  }
}

// A file saved by the spreadsheet as UTF-16 text: it starts with the byte-order mark.
bool is_utf16_text(const Sjis& bytes) {
  return bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0;
}

// Reads K.csv into the table. False when there is no K.csv or it cannot be read as text,
// or when the table is full before the file ends (the rows read stay). An area that is no
// number the sheets can take is named with its line and left empty.
bool read_land_survey_table(Kalvori& k) {
  LotTables& a = k.lots;
  Files& f = k.pf.files;
  const Sjis path = survey_csv_path(k);
  if (!f.exists(path)) {
    say_no_survey_file(k);
    return false;
  }
  f.open(path, FileMode::Input, kCsvChannel);
  Sjis bytes = f.take_input(kCsvChannel);
  f.close({kCsvChannel});
  if (is_utf16_text(bytes)) {
    say_and_wait(k,
                 "土地調査表 K.csv は UTF-16 で保存されているので読めません。CSV 形式で保存し直してください");
    return false;
  }
  const long bound = static_cast<long>(k.frame.area_table_capacity);
  for (Table<Sjis>& column : a.survey_table) column.redim(bound);
  a.land_survey_row_count = 0;
  a.survey_table_full_said = 0;
  a.survey_lines_unread.clear();
  TextCursor in(std::move(bytes));
  ReadReport report;
  report.file = "K.csv";
  // The table written again would lose what the reading did not take.
  report.of_file(f, path);
  bool whole = true;
  for (double r = 0;; r = r + 1) {
    if (r > bound) {
      // The table is full: the rest of the file is not read into it, but kept as it is
      // for the table's write.
      k.pf.print(nl, "土地調査表が一杯なので残りの行は読み込めません", nl);
      a.land_survey_row_count = r;
      while (!in.eof()) {
        Sjis line(in.record_view());
        if (in.eof() && line.empty()) break;
        a.survey_lines_unread.push_back(std::move(line));
      }
      whole = false;
      break;
    }
    // Each row is read from a line of its own: a line of fewer fields leaves the rest of
    // its row empty, and fields past the row's last column are not read into the next
    // row. A file's last line that holds nothing is no row.
    if (in.eof()) {
      a.land_survey_row_count = r;
      break;
    }
    // A quoted cell of several lines is one cell of its row.
    const std::string_view line = in.record_view();
    if (in.eof() && line.empty()) {
      a.land_survey_row_count = r;
      break;
    }
    report.take_open_quote(in);
    // The fields end at commas only: a time such as 10:30 that the spreadsheet saved
    // without quotes stays one cell.
    const std::vector<Sjis> fields = read_record(records::kSurveyTableRow, line);
    const std::size_t held = slots_in(records::kSurveyTableRow, line);
    const long line_number = in.line_number();
    for (long c = 0; c < kColumns; ++c) {
      Sjis& t = cell(k, c, r);
      if (static_cast<std::size_t>(c) >= held) continue;
      t = fields[static_cast<std::size_t>(c)];
      if (r < 4 || t.empty()) continue;
      if ((c == 7 || c == 8) && !readable_area(t)) {
        report.bad(line_number, Sjis(c == 7 ? "公簿面積" : "実測面積") + "が読めないので空けました: " + t);
        t.clear();
        continue;
      }
      // Words for an area stay as written: as 0.00 they would be lost at the next write.
      if (!plain_area_number(t)) continue;
      if (c == 7 && (string_to_number(t) < 10 || cell(k, 5, r) == "宅地")) t = two_decimals(t);
      if (c == 8) t = two_decimals(t);
    }
    bool more = false;
    if (held > static_cast<std::size_t>(kColumns)) {
      const std::vector<Sjis> all = comma_fields(line);
      for (std::size_t c = kColumns; c < all.size(); ++c) more = !all[c].empty() || more;
    }
    if (more) report.bad(line_number, "17列より後の欄は読みませんでした");
  }
  show_read_report(k, report);
  return whole;
}

// Writes the table to K.csv; false when no table has been read.
bool write_land_survey_table(Kalvori& k) {
  LotTables& a = k.lots;
  Platform& pf = k.pf;
  if (cell(k, 0, 0).empty()) {
    say_and_wait(k, "土地調査表が読込まれていません");
    return false;
  }
  // Every row placed by the table first: a cell the file cannot hold (a line end or
  // another control byte) is named with its row, and K.csv is left as it was.
  std::vector<Sjis> lines;
  for (double r = 0; r < a.land_survey_row_count; r = r + 1) {
    std::vector<Sjis> values;
    for (long c = 0; c < kColumns; ++c) {
      const Sjis& t = cell(k, c, r);
      // The parcel number after a blank, so that the spreadsheet does not take 12-1 for
      // a date; one written in quotes is text already.
      values.push_back(c == 4 && csv_cell(t) == t ? " " + t : t);
    }
    Sjis line;
    if (const auto misfit = write_record(records::kSurveyTableRow, values, line)) {
      pf.print(nl, " 土地調査表 ", sjis_trim(number_to_string(r + 1)), " 行目: ", misfit->message(), nl);
      say_and_wait(k, "土地調査表は書き込みませんでした");
      return false;
    }
    lines.push_back(std::move(line));
  }
  pf.files.recreate(survey_csv_path(k), kCsvChannel, WritePurpose::ProgramFile);
  for (const Sjis& line : lines) pf.fprint(kCsvChannel, line, nl);
  // The rows the table could not hold go back as they were read.
  for (const Sjis& line : a.survey_lines_unread) pf.fprint(kCsvChannel, line, nl);
  pf.files.close({kCsvChannel});
  if (!a.survey_lines_unread.empty())
    pf.print(nl, " 土地調査表に入らなかった ",
             sjis_trim(number_to_string(static_cast<double>(a.survey_lines_unread.size()))),
             " 行は読んだままK.csvに書きました", nl);
  return true;
}

// The parcel number's part of a row's sort key: each part between "-" right-aligned in
// 20 places (its last 20 bytes when longer), so that numbers order by value and a
// number comes before its branches.
Sjis parcel_number_key(const Sjis& number) {
  Sjis key;
  std::size_t start = 0;
  for (;;) {
    std::size_t dash = number.find('-', start);
    Sjis part = number.substr(start, dash == Sjis::npos ? Sjis::npos : dash - start);
    key += part.size() >= 20 ? part.substr(part.size() - 20) : Sjis(20 - part.size(), ' ') + part;
    if (dash == Sjis::npos) break;
    start = dash + 1;
  }
  return key;
}

// The parcel rows ordered by use, then town, 大字, 字 and parcel number, each a key of its
// own (a row of no use comes first, not among the uses by its town's name), bytes
// compared unsigned. An exchange sort: rows with equal keys change places too.
void sort_land_survey_table(Kalvori& k) {
  LotTables& a = k.lots;
  const long rows = static_cast<long>(a.land_survey_row_count);
  using Key = std::array<Sjis, 5>;
  auto key_of = [&](long r) {
    return Key{cell(k, 9, r), cell(k, 1, r), cell(k, 2, r), cell(k, 3, r), parcel_number_key(cell(k, 4, r))};
  };
  auto before = [](const Key& x, const Key& y) {
    for (std::size_t i = 0; i < x.size(); ++i)
      if (const int c = x[i].compare(y[i]); c != 0) return c < 0;
    return false;
  };
  std::vector<Key> keys(static_cast<std::size_t>(std::max(rows, 0L)));
  for (long r = 4; r < rows; ++r) keys[static_cast<std::size_t>(r)] = key_of(r);
  for (long i = 4; i < rows; ++i) {
    k.pf.print(static_cast<double>(i - 3), nl);
    for (long j = i + 1; j < rows; ++j) {
      Key& ki = keys[static_cast<std::size_t>(i)];
      Key& kj = keys[static_cast<std::size_t>(j)];
      if (before(ki, kj)) continue;
      std::swap(ki, kj);
      for (Table<Sjis>& column : a.survey_table) std::swap(column[i], column[j]);
    }
  }
}

// Item 3: read, write or sort. False to go back to the area menu after a read.
bool land_survey_file_menu(Kalvori& k) {
  for (;;) {
    k.pf.print(nl);
    switch (menu_choice(ask_area_menu_choice(k, kSurveyFileItem).value_or(0))) {
      case 1:
        if (!read_land_survey_table(k)) return true;
        load_lot_file(k);
        land_survey_display_switch(k);
        return false;
      case 2:
        if (!write_land_survey_table(k)) continue;
        return true;
      case 3:
        sort_land_survey_table(k);
        return true;
      default:
        return true;
    }
  }
}

}  // namespace

void land_survey_menu(Kalvori& k) {
  Platform& pf = k.pf;
  for (;;) {
    pf.cls();
    pf.print(nl, " 土地調査表", nl);
    const Answer item = ask_area_menu_choice(k, kSurveyItem);
    if (item.word().empty()) return;
    switch (menu_choice(item.value)) {
      case 1:
        if (!new_land_survey_table(k)) break;
        [[fallthrough]];
      case 2:
        edit_land_survey_table(k);
        if (!read_land_survey_table(k)) break;
        load_lot_file(k);
        land_survey_display_switch(k);
        return;
      case 3:
        if (!land_survey_file_menu(k)) return;
        break;
      case 4:
        land_survey_display_switch(k);
        return;
      case 5:
        extract_land_survey_rows(k);
        return;
      default:
        return;
    }
  }
}

bool survey_row_shown(const Kalvori& k, long row) {
  const auto& t = k.lots.survey_table;
  const double mode = k.work.lot_display_mode;
  if (mode == 1) return true;
  if (mode == 2) return t[0][row] == "*";
  Sjis use = sjis_trim(t[9][row]);
  if (mode == 3) return use == "元地";
  if (mode == 4) return use == "用地";
  if (mode == 5) return use == "残地" || use == "用地";
  return false;
}

void land_survey_display_switch(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  for (;;) {
    pf.cls();
    pf.print(nl, "地番以外項目有効場面選択", nl);
    pf.color(static_cast<int>(w.show_items_on_screen + 13));
    pf.print("1:ｸﾞﾗﾌｨｯｸ");
    pf.color(7);
    pf.print("  ");
    pf.color(static_cast<int>(w.show_items_in_drawings + 13));
    pf.print("2:出力図中");
    pf.color(7);
    pf.print("  ");
    pf.color(static_cast<int>(w.show_items_in_tables + 13));
    pf.print("3:出力表中");
    pf.color(7);
    const Answer shown = ask(k, kShownWhere);
    const double choice = shown.is_value() ? shown.value : 0;
    if (choice == 0) break;
    double* flag = choice == 1   ? &w.show_items_on_screen
                   : choice == 2 ? &w.show_items_in_drawings
                   : choice == 3 ? &w.show_items_in_tables
                                 : nullptr;
    if (flag) *flag = *flag == 0 ? -9 : 0;
  }
  pf.print(nl, " 標示する画地", nl);
  // Only the modes offered are taken: a word would switch the items and the measured
  // areas off as mode 0, and another number shows no parcel's items.
  const Answer mode =
      ask_labelled(k, kShownLots, [&] { pf.print(kShownLots.label, w.lot_display_mode, " "); });
  if (mode.is_value()) w.lot_display_mode = mode.value;
  w.redraw_request = 1;
}

void store_lot_measured_area(Kalvori& k, double area) {
  Work& w = k.work;
  LotTables& a = k.lots;
  // Only the area of a parcel computed since the last store is stored: before the first
  // parcel, and after a deletion or a declined new parcel, there is none.
  const bool pending = a.lot_area_pending;
  a.lot_area_pending = false;
  if (w.lot_display_mode == 0 || w.file_path.empty()) return;
  Sjis& name = a.heading_parcel_name;
  if (!name.empty() && name[0] == '@') name.erase(0, 1);
  if (!pending) return;
  if (!a.survey_table[4].dimensioned()) return;
  for (double r = 0; r < a.land_survey_row_count; r = r + 1) {
    if (sjis_trim(cell(k, 4, r)) != name) continue;
    cell(k, 8, r) = sjis_trim(format_decimals(area, 2));
    return;
  }
}

void print_lot_heading(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  Platform& pf = k.pf;
  const Sjis& name = a.heading_parcel_name;
  auto number_only = [&] { pf.fprint(5, " 地番  ", name, nl); };
  if (w.lot_label_count == 0 || w.lot_display_mode == 0 || w.show_items_in_tables != 0 ||
      !a.survey_table[4].dimensioned()) {
    number_only();
    return;
  }
  for (long c = 0; c < kColumns; ++c) {
    if (c == 8) pf.fprint(5, nl);
    if (cell(k, c, 2) != "*") continue;
    long row = -1;
    for (long r = 0; r < static_cast<long>(a.land_survey_row_count) && row < 0; ++r)
      if (cell(k, 4, r) == name && survey_row_shown(k, r)) row = r;
    if (row < 0) {
      number_only();
      return;
    }
    Sjis item = cell(k, c, row);
    if (c == 7 || c == 8) item = sjis_trim(item) + " ㎡";
    pf.fprint(5, cell(k, c, 3), " ", item, "    ");
  }
  pf.fprint(5, nl);
}

void print_lot_table_rows(Kalvori& k, const Sjis& parcel) {
  LotTables& a = k.lots;
  Platform& pf = k.pf;
  if (a.parcel_rows_print_mode == 0) return;
  const Sjis name = sjis_trim(parcel);
  const double separator = a.extraction_separator;
  const char* after = separator == 1 ? " " : separator == 2 ? "\t" : separator == 3 ? "," : "";
  for (double r = 4; r < a.land_survey_row_count; r = r + 1) {
    if (name != sjis_trim(cell(k, 4, r))) continue;
    // Between commas a cell holding a comma or a quote stays one field of the row.
    for (long c = 0; c < kColumns; ++c)
      pf.fprint(5, c == 4 ? " " : "", separator == 3 ? comma_field(cell(k, c, r), "\r\n") : cell(k, c, r),
                after);
    pf.fprint(5, nl);
    offer_printed_rows(k);
    return;
  }
}

}  // namespace kal
