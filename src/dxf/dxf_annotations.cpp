// Texts of the area program and of the results file in the drawing: the parcel and
// triangle labels with the lot fields marked for drawings, and the column of work
// results right of the paper.
#include <algorithm>

#include "console/prompt.h"
#include "console/question.h"
#include "dxf/dxf.h"
#include "frame/numeric.h"
#include "platform/number_text.h"

namespace kal {

namespace {

constexpr int kResults = 5;

// The number of characters of a text, a double-byte character counting one.
double character_count(const Sjis& s) {
  double n = 0;
  for (std::size_t i = 0; i < s.size(); ++i, n += 1)
    if (is_lead_byte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ++i;
  return n;
}

void text_entity(Kalvori& k, const char* layer, double x, double y, double height, const char* width,
                 const Sjis& text) {
  dxf_text_head(k, layer, x, y);
  dxf_group(k, " 40", height);
  dxf_line(k, " 41");
  dxf_line(k, width);
  dxf_text_tail(k, text);
}

bool row_shown(const Kalvori& k, double row) {
  const auto& table = k.lots.survey_table;
  const double mode = k.work.lot_display_mode;
  const Sjis use = sjis_trim(table[9].at(row));
  if (mode == 1) return true;
  if (mode == 2) return table[0].at(row) == "*";
  if (mode == 3) return use == "元地";
  if (mode == 4) return use == "用地";
  if (mode == 5) return use == "残地" || use == "用地";
  return false;
}

// The fields of lot `name` that the land-survey table marks for drawings, one line each
// below its number at (x, y).
void write_lot_fields(Kalvori& k, const Sjis& name, double x, double y) {
  const Work& w = k.work;
  const LotTables& lots = k.lots;
  if (lots.area_tables_ready != 1) return;
  const auto& table = lots.survey_table;
  const double last = std::min({lots.land_survey_row_count, 2000.0, static_cast<double>(table[4].bound())});
  double row = -1;
  for (double r = 0; r <= last; r += 1) {
    if (table[4].at(r) == name && row_shown(k, r)) {
      row = r;
      break;
    }
  }
  if (row < 0) return;
  const double h = w.char_size;
  double line_pos = 0;
  for (int c = 0; c <= 15; ++c) {
    if (c == 4 || table[c].at(1) != "*") continue;
    line_pos = line_pos + h * f32(1.2f);
    Sjis field = sjis_trim(table[c].at(row));
    if (field.empty()) continue;
    if (c == 5) field = "(" + field + ")";
    if (c == 7) field = "(" + field + "㎡)";
    if (c == 8) field = field + "㎡";
    const Sjis text = string_to_fullwidth(field);
    text_entity(k, "地番外", x - character_count(text) * h * f32(0.7f) / 2, y - h / 2 - line_pos,
                h * f32(1.4f), "0.7", text);
  }
}

// The size of the results' text in the drawing (a word was a size of 0) and whether
// kanji are drawn narrower; Enter keeps the proposed 3 and 0.
const Question kResultTextSize{.label = "[1.5 2 2.3 2.6 3.3 3.6 4] 3",
                               .topic = 254,
                               .prompt = prompt_text,
                               .low = 0,
                               .nonzero = true,
                               .enter = Question::Enter::Default,
                               .zero_refusal = " 文字サイズが 0 です"};
const Question kNarrowKanji{.label = "漢字文字幅80%  [0,1] 0",
                            .topic = 308,
                            .prompt = prompt_text,
                            .takes = Question::Takes::Choice,
                            .enter = Question::Enter::Default,
                            .choices = {0, 1}};

}  // namespace

void write_dxf_lot_labels(Kalvori& k) {
  Work& w = k.work;
  const LotTables& lots = k.lots;
  const double s = w.drawing_scale;
  const double h = w.char_size;
  for (double i = 0; i < w.lot_label_count; i += 1) {
    const double a = divide(lots.label_y.at(i) - w.sheet_origin_y, s) * 1000;
    const double b = divide(divide(lots.label_x.at(i) - w.sheet_origin_x, s) * 1000, w.view_axis_ratio);
    const double x = rotated_x(a, b, w.sheet_rotation), y = rotated_y(a, b, w.sheet_rotation);
    w.cur_x = x;
    w.cur_y = y;
    const Sjis& text = lots.label_texts.at(i);
    if (!text.empty() && text[0] == '^') {
      // A triangle number in its circle.
      const Sjis caption = left_whole_chars(mid(text, 2), 3);
      text_entity(k, "三斜番号", x - static_cast<double>(caption.size()) * h * f32(0.6f) * f32(1.1f) / 2,
                  y - h * f32(1.1f) / 2, h * f32(1.1f), "0.6", string_to_fullwidth(caption));
      dxf_line(k, "  0");
      dxf_line(k, "CIRCLE");
      dxf_line(k, "  8");
      dxf_line(k, "三斜番号");
      dxf_line(k, " 6");
      dxf_line(k, "CONTINUOUS");
      dxf_group(k, " 10", x);
      dxf_group(k, " 20", y);
      dxf_group(k, " 40", h * f32(0.7f));
      continue;
    }
    text_entity(k, "地番", x - character_count(text) * h * f32(0.7f) / 2, y - h / 2, h * f32(1.4f), "0.7",
                string_to_fullwidth(text));
    if (w.lot_display_mode != 0 && w.show_items_in_drawings == 0) write_lot_fields(k, text, x, y);
  }
}

void write_dxf_results_text(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  Files& f = pf.files;
  if (w.plot_result_text != 0) return;
  w.char_size = 3;
  pf.print("作業結果文字サイズ", nl);
  if (const Answer answered = ask(k, kResultTextSize); answered.is_value()) w.char_size = answered.value;
  k.dxf.plot_text_size = w.char_size;
  double full_width = 0;
  if (const Answer answered = ask(k, kNarrowKanji); answered.is_value()) full_width = answered.value;
  f.close({kResults});
  f.open(w.work_folder + "PRINTR.DAT", FileMode::Input, kResults);
  double line_pos = round_6_decimals(w.paper_height * 1000);
  while (!f.eof(kResults)) {
    Sjis line = sjis_shown(f.line_input(kResults));  // half a character as "?"
    if (line == "_") line.clear();
    const Sjis text = full_width == 1 ? string_to_fullwidth(line) : (line.empty() ? Sjis() : "　" + line);
    text_entity(k, "結果", w.paper_width * 1000 + 100, line_pos, w.char_size, "0.8", text);
    line_pos = line_pos - w.char_size * f32(1.2f);
  }
  w.plot_result_text = 1;
}

}  // namespace kal
