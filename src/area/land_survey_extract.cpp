// The extraction print of the land-survey table: the rows of K.csv that hold a chosen
// value in a chosen column, read row by row through the row layout of the table; or every parcel's row of
// the table in the order of the parcel file.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "area/area.h"
#include "area/lot_file.h"
#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/numeric.h"
#include "platform/csv_fields.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/point_file.h"
#include "results/finish.h"

namespace kal {

namespace {

constexpr int kCsvChannel = 2;

// Walks the parcel rows of K.csv, each line read through the table's row layout: the
// head lines up to the one that holds the column name "備考２", then one row per line,
// whose tag ("aa" and a number) is a column of its own, so that "aa" in any other cell is
// that cell's text, and whose cells end at commas only (a time such as 10:30 saved
// without quotes stays one cell). `visit(cells, count)` is called for every row with the
// row's cells in the table's order and the number of cells its line holds.
template <class Visit>
void walk_survey_rows(Kalvori& k, Visit visit) {
  const RecordLayout& row = records::kSurveyTableRow;
  Files& f = k.pf.files;
  f.open(survey_csv_path(k), FileMode::Input, kCsvChannel);
  TextCursor in(f.take_input(kCsvChannel));
  f.close({kCsvChannel});
  bool head = true;
  while (!in.eof()) {
    const std::string_view line = in.record_view();
    const std::vector<Sjis> cells = read_record(row, line);
    if (head) {
      head = std::find(cells.begin(), cells.end(), Sjis("備考２")) == cells.end();
      continue;
    }
    visit(cells, std::min(slots_in(row, line), cells.size()));
  }
}

// The cell of column `column` (from 0) of a row, when its line holds it.
const Sjis* column_cell(const std::vector<Sjis>& cells, std::size_t count, double column) {
  if (column < 0 || column != std::floor(column) || column >= static_cast<double>(count)) return nullptr;
  return &cells[static_cast<std::size_t>(column)];
}

// The distinct values of column `column` (blanks trimmed, the empty one left out), each
// shown as read after a blank.
std::vector<Sjis> list_column_values(Kalvori& k, double column) {
  std::vector<Sjis> values;
  k.pf.color(4);
  walk_survey_rows(k, [&](const std::vector<Sjis>& cells, std::size_t count) {
    const Sjis* field = column_cell(cells, count, column);
    if (!field) return;
    Sjis value = sjis_trim(*field);
    if (value.empty()) return;
    for (const Sjis& v : values)
      if (v == value) return;
    values.push_back(value);
    k.pf.print(" ", *field);
  });
  return values;
}

// One record, slots 1 to 16 (columns 0 to 15), to the screen and the results file.
void print_survey_record(Kalvori& k) {
  Table<Sjis>& fields = k.lots.survey_csv_fields;
  Platform& pf = k.pf;
  const double separator = k.lots.extraction_separator;
  Sjis category;
  for (long s = 1; s <= 16; ++s) {
    Sjis t = fields[s];
    if (s == 5) t = " " + t;
    if (s == 6) category = t;
    if (s == 8 && plain_area_number(t) && (string_to_number(t) < 10 || category == "宅地"))
      t = format_decimals(string_to_number(t), 2);
    if (separator == 2) t += t.size() <= 10 ? Sjis(10 - t.size(), ' ') : Sjis("  ");
    if (separator == 1) {
      pf.print(t, " ");
      pf.fprint(5, t, " ");
    } else if (separator == 2) {
      pf.print(t, " ");
      pf.fprint(5, t, "\t");
    } else if (separator == 3) {
      // A cell holding a comma or a quote stays one field of the row.
      t = comma_field(t, "\r\n");
      pf.print(t, ",");
      pf.fprint(5, t, ",");
    }
  }
  pf.print(nl);
  pf.fprint(5, nl);
  offer_printed_rows(k);
}

void print_matching_records(Kalvori& k, double column, const Sjis& value) {
  Table<Sjis>& fields = k.lots.survey_csv_fields;
  const Sjis wanted = sjis_trim(value);
  walk_survey_rows(k, [&](const std::vector<Sjis>& cells, std::size_t count) {
    const Sjis* field = column_cell(cells, count, column);
    if (!field || sjis_trim(*field) != wanted) return;
    // Column c in slot c + 1; a shorter row leaves none of another row's cells behind.
    for (long s = 0; s <= 17; ++s) fields[s].clear();
    for (std::size_t c = 0; c < count; ++c) fields[static_cast<long>(c) + 1] = cells[c];
    print_survey_record(k);
  });
}

}  // namespace

namespace {

// How the extracted rows are separated; Enter leaves. With any other value the rows
// would print nothing.
const Question kSeparator{.label = " 出力方法選択　 1:スペース区切  2:Ｔａｂ区切  3:カンマ区切 ",
                          .topic = 331,
                          .prompt = prompt_number,
                          .low = 1,
                          .high = 3,
                          .measured = whole_choice,
                          .enter = Question::Enter::Leaves,
                          .below_low = " 1-3 の番号です",
                          .above_high = " 1-3 の番号です"};
// The column the rows are extracted by; Enter leaves. 0 and below would read the row
// marks and the tags; a number past 16 finds nothing, as said below.
const Question kExtractedColumn{.label = "13:立者住所 14:立会者  15:備考２       16:SIMA順 ",
                                .topic = 327,
                                .prompt = prompt_number,
                                .low = 1,
                                .measured = whole_choice,
                                .enter = Question::Enter::Leaves,
                                .below_low = " 1-16 の番号です"};
// The text the column must hold ("無し" for an empty one); Enter chooses another column.
const Question kExtractedParcel{.label = "抽出文字＝",
                                .topic = 329,
                                .prompt = prompt_text,
                                .takes = Question::Takes::Text,
                                .enter = Question::Enter::Leaves,
                                .blanks_are_text = true};
const Question kExtractedText{.label = "抽出文字＝",
                              .topic = 328,
                              .prompt = prompt_number,
                              .takes = Question::Takes::Text,
                              .enter = Question::Enter::Leaves,
                              .blanks_are_text = true};

}  // namespace

void extract_land_survey_rows(Kalvori& k) {
  Work& w = k.work;
  LotTables& a = k.lots;
  Platform& pf = k.pf;
  w.report_title = "土地調査表　抽出";
  // Only the separators offered are taken: with any other value the rows print nothing.
  const Answer separator_answer = ask(k, kSeparator);
  if (separator_answer.leaves()) return;
  a.extraction_separator = separator_answer.value;
  bool clear = true;
  for (;;) {
    if (clear) pf.cls();
    pf.color(7);
    pf.print(nl, "抽出項目選択", nl);
    pf.print(" 1:町村      2:大字     3:字    4:地番  5:公簿地目 6:現況地目", nl);
    pf.print(" 7:公簿面積  8:実測面積 9:用途 10:住所 11:所有者  12:備考１", nl);
    // A word, a fraction or a number below 1 names no column of the list (0 and below
    // would read the row marks and the tags): asked again with the reason. A number
    // past 16 finds nothing, as said below.
    const Answer extracted_column_answer = ask(k, kExtractedColumn);
    if (extracted_column_answer.leaves()) return;
    const double column = extracted_column_answer.value;
    if (column == 16) {
      a.parcel_rows_print_mode = 1;
      load_lot_file(k);
      a.parcel_rows_print_mode = 0;
      finish_computation(k);
    }
    if (!pf.files.exists(survey_csv_path(k))) {
      say_no_survey_file(k);
      return;
    }
    for (;;) {
      std::vector<Sjis> values = list_column_values(k, column);
      if (values.empty()) {
        pf.print("何もありません", nl);
        play_sound(k, "chord.wav");
        clear = false;
        break;
      }
      pf.print(" 無し", nl);
      pf.color(7);
      pf.print(nl, "抽出文字＝");
      Sjis value;
      if (column == 4) {
        w.object_pick_mode = 1;
        const Answer extracted_parcel_answer = ask_labelled(k, kExtractedParcel, [] {});
        value = extracted_parcel_answer.word();
        w.object_pick_mode = 0;
      } else {
        const Answer extracted_text_answer = ask_labelled(k, kExtractedText, [] {});
        // Only an empty line chooses another column: blanks are a text searched for.
        if (!extracted_text_answer.is_enter()) value = extracted_text_answer.recorded_line();
      }
      if (value.empty()) {
        clear = true;
        break;
      }
      if (value == "無し") value.clear();
      print_matching_records(k, column, value);
    }
  }
}

}  // namespace kal
