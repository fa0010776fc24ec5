// The DXF plot settings: asked one by one (menu items 1 and 2) or set all at once by the
// default plot, which runs only while nothing has been plotted into the file.
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/cad_menu.h"
#include "dxf/dxf.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_input.h"
#include "points/point_list.h"

namespace kal {

namespace {

constexpr int kDxf = 6;

// The questions of the settings: Enter keeps the value set before; a flag or an option
// is one of those offered.
const Question kDxfLines{.label = "登録結線[0,1]",
                         .topic = 314,
                         .prompt = prompt_text,
                         .takes = Question::Takes::Choice,
                         .enter = Question::Enter::Default,
                         .choices = {0, 1}};
const Question kDxfTextSize{.label = "ﾓｼﾞｻｲｽﾞ[1.4,1.6,1.8,2.0,2.2,2.4,2.6] 1.8 ",
                            .topic = 170,
                            .prompt = prompt_text,
                            .low = -std::numeric_limits<double>::max(),
                            .high = std::numeric_limits<double>::max(),
                            .enter = Question::Enter::Default};
static_assert(kMostHeightDecimals == 6, "the reasons name the bound");
const Question kDxfHeights{.label = "Z[0,1,2,3] 0 ",
                           .topic = 171,
                           .prompt = prompt_text,
                           .low = 0,
                           .high = kMostHeightDecimals,
                           .enter = Question::Enter::Default,
                           .below_low = " 標高は 0 から 6 桁までです",
                           .above_high = " 標高は 0 から 6 桁までです"};
const Question kDxfNames{.label = "ﾒｲ[0,1] 1 ",
                         .topic = 172,
                         .prompt = prompt_text,
                         .takes = Question::Takes::Choice,
                         .enter = Question::Enter::Default,
                         .choices = {0, 1}};
const Question kDxfCodes{.label = "ｺｰﾄﾞ[0,1] 0 ",
                         .topic = 173,
                         .prompt = prompt_text,
                         .takes = Question::Takes::Choice,
                         .enter = Question::Enter::Default,
                         .choices = {0, 1}};
const Question kDxfPoints{.label = "ﾎﾟｲﾝﾄ[0,1] 0 ",
                          .topic = 334,
                          .prompt = prompt_text,
                          .takes = Question::Takes::Choice,
                          .enter = Question::Enter::Default,
                          .choices = {0, 1}};
const Question kDxfMarkSize{.label = "ﾏｰｸｻｲｽﾞ[0.8,1.0,1.2,1.5,1.7,2.0,2.5,3.0] 1.5 ",
                            .topic = 362,
                            .prompt = prompt_text,
                            .low = -std::numeric_limits<double>::max(),
                            .high = std::numeric_limits<double>::max(),
                            .enter = Question::Enter::Default};
// The decimals of the distance texts, as many as the heights take (0 none); the value the
// settings give at T=20, LOG10(20) = 1.30103, is the 0.05 m rounding, typed or kept.
const Question kDxfDistanceDecimals{.label = "距離丸め[0,1,2,3]",
                                    .topic = 373,
                                    .prompt = prompt_text,
                                    .low = 0,
                                    .high = kMostHeightDecimals,
                                    .enter = Question::Enter::Default,
                                    .below_low = " 距離は 0 から 6 桁までです",
                                    .above_high = " 距離は 0 から 6 桁までです"};
// The grid: Enter draws none.
const Question kDxfGrid{.label = "ﾏｽﾒ[5,10,25,50,100,200] ",
                        .topic = 176,
                        .prompt = prompt_text,
                        .enter = Question::Enter::Default};
const Question kDxf3d{.label = "３次元出力[0,1] 1 ",
                      .topic = 307,
                      .prompt = prompt_text,
                      .takes = Question::Takes::Choice,
                      .enter = Question::Enter::Default,
                      .choices = {0, 1}};
// "N" goes back without plotting; "Y" (Enter) plots.
const Question kDxfOk = yes_or_no_question("OK=[Y,N]Ｙ", 209);
// The mark at the points: a word of the list (clicked or typed), any other text drawn as
// it stands, or a number (10 each point's own mark, 0 none).
const Question kPlotMark{.label = "マーク = ＋",
                         .topic = 174,
                         .prompt = prompt_number,
                         .takes = Question::Takes::NumberOrText,
                         .low = -std::numeric_limits<double>::infinity(),
                         .high = std::numeric_limits<double>::infinity(),
                         .enter = Question::Enter::Default};

// The point list of the points added to the DXF plot (it puts its own "no."); Enter ends it.
const Question kDxfPlotPoints{.label = "no.",
                              .prompt = prompt_point_list,
                              .takes = Question::Takes::Text,
                              .enter = Question::Enter::Default};

// The question `q` (its label followed by `shown` when given); an answer is asked again
// while `refusal` gives a reason (empty when the answer is taken), and its value then
// replaces `value`. Enter keeps `value`.
template <class Refusal>
void ask_within(Kalvori& k, const Question& q, const Sjis& shown, double& value, Refusal&& refusal) {
  for (;;) {
    const Answer a = ask_labelled(k, q, [&] { k.pf.print(q.label, shown); });
    if (!a.is_value()) return;
    const Sjis why = refusal(a.value);
    if (why.empty()) {
      value = a.value;
      return;
    }
    k.pf.print(why, nl);
  }
}

// A question every answer of which it takes is taken.
void ask_setting(Kalvori& k, const Question& q, double& value, const Sjis& shown = "") {
  ask_within(k, q, shown, value, [](double) { return Sjis(); });
}

// The text and mark sizes are lengths on the drawing (millimetres): past the largest
// sheet they are asked again.
auto drawing_size(const char* name) {
  return [name](double mm) { return unusable_drawing_size(name, mm); };
}

// Questions 2 to 12 (1 and 9 only while the lines are on); false when the answer to the
// last one is "N".
bool ask_settings(Kalvori& k, bool lines_question) {
  Work& w = k.work;
  DxfState& d = k.dxf;
  if (lines_question && w.plot_lines_mode == 1) {
    ask_setting(k, kDxfLines, w.plot_lines_mode, number_to_string(w.plot_lines_mode) + " ");
  }
  w.char_size = f32(1.8f);
  ask_within(k, kDxfTextSize, "", w.char_size, drawing_size("ﾓｼﾞｻｲｽﾞ"));
  d.plot_text_size = w.char_size;
  double& elevation_decimals = w.menu_k;
  elevation_decimals = 0;
  ask_setting(k, kDxfHeights, elevation_decimals);
  w.plot_names_flag = 1;
  ask_setting(k, kDxfNames, w.plot_names_flag);
  double& codes_flag = w.target_height;
  codes_flag = 0;
  ask_setting(k, kDxfCodes, codes_flag);
  w.dxf_point_entities = 0;
  ask_setting(k, kDxfPoints, w.dxf_point_entities);
  w.grid_interval = 0;
  ask_plot_mark(k);
  w.dxf_mark_size = f32(1.5f);
  ask_within(k, kDxfMarkSize, "", w.dxf_mark_size, drawing_size("ﾏｰｸｻｲｽﾞ"));
  if (w.plot_lines_mode == 1) {
    ask_setting(k, kDxfDistanceDecimals, w.distance_decimals,
                " " + number_to_string(w.distance_decimals) + " ");
  }
  // An interval whose lines would crowd the paper is asked again with the reason.
  while (d.dxf_grid_chosen == 0) {
    const Answer grid = ask(k, kDxfGrid);
    if (!grid.is_value()) break;
    if (const char* why = unusable_grid_interval(grid.value, w.drawing_scale)) {
      k.pf.print(why, nl);
      continue;
    }
    w.grid_interval = grid.value;
    d.dxf_grid_chosen = 1;
  }
  w.dxf_3d = 1;
  ask_setting(k, kDxf3d, w.dxf_3d);
  return ask_yes_or_no(k, kDxfOk);
}

// Where the answer to the number question `question` (printed from column 0) began. The
// question's row is the nearest above the cursor that holds it: the line end after the
// answer has left the cursor below it, and scrolled it up from prompt_row when it stood
// on the region's last row. A typed answer stands after the prompt's "? ", the value of a
// clicked word over it.
std::pair<int, int> answer_start(Kalvori& k, const Sjis& question) {
  const TextScreen& s = k.pf.screen;
  int row = std::max(s.cursor_row() - 1, 0);
  while (row > 0 && !s.row_text(row).starts_with(question)) --row;
  const int col = static_cast<int>(k.work.prompt_col);
  if (s.screen_char(col, row) == '?' && s.screen_char(col + 1, row) == ' ')
    return {std::min(col + 2, TextScreen::kCols - 1), row};
  return {col, row};
}

}  // namespace

void ask_plot_mark(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  pf.print("[ 0:ﾅｼ 10:登録 ・ ＊ ◎ ● ■ × ○・ △・ □＋ □・ ○＋ ]", nl);
  const Sjis question = kPlotMark.label;
  const Answer a = ask(k, kPlotMark);
  // The answer as entered goes where the answer began on the question's row.
  const auto [col, row] = answer_start(k, question);
  pf.locate(col, row);
  pf.print(a.is_enter() ? Sjis() : a.recorded_line(), nl);
  // Blanks alone are Enter, as at every question: the mark stays ＋.
  if (a.is_enter()) {
    w.work_text_c.clear();
    w.work_text_h = "＋";
    return;
  }
  // The number chosen, however it is given: typed in either width ("10", "１０"), a
  // number of the list clicked, or an item of the list typed whole ("10:登録", "0:ﾅｼ").
  const Sjis typed = sjis_trim(a.name());
  std::optional<double> number;
  if (a.is_value() && !a.label_clicked()) number = a.value;
  const Sjis line = sjis_trim(a.recorded_line());  // a clicked item stands whole here
  for (const auto& [item, n] : {std::pair{"10:登録", 10.0}, std::pair{"0:ﾅｼ", 0.0}})
    for (const Sjis& given : {typed, line})
      if (given == item || given == string_to_fullwidth(item)) number = n;
  if (!number) {
    // Any other text is the mark itself, drawn as it stands.
    w.work_text_c = typed;
    w.work_text_h = a.recorded_line();
    return;
  }
  // The mode is the number's own text: "10" each point's own mark, "0" none; any other
  // number draws ＋.
  w.work_text_c = sjis_trim(number_to_string(*number));
  w.work_text_h = *number == 0 ? Sjis() : Sjis("＋");
}

void dxf_plot_settings(Kalvori& k) {
  // The drawing is begun again only once the settings are confirmed: "N" keeps what was
  // plotted so far, as it does for a further plot.
  if (!ask_settings(k, true)) go_to(Entry::Program, 9);
  k.pf.files.close({kDxf});
  write_dxf_header_tables(k);
  write_dxf_plot(k);
}

void add_dxf_plot(Kalvori& k) {
  Work& w = k.work;
  plot_dxf_with_defaults(k);
  ask_labelled(k, kDxfPlotPoints, [] {});
  w.plot_lines_mode = 0;
  w.additional_plot = 1;
  if (!ask_settings(k, false)) go_to(Entry::Program, 9);
  write_dxf_plot(k);
}

void plot_dxf_with_defaults(Kalvori& k) {
  Work& w = k.work;
  if (w.dxf_plotted != 0) return;
  double& elevation_decimals = w.menu_k;
  double& codes_flag = w.target_height;
  w.plot_lines_mode = 1;
  w.char_size = f32(1.8f);
  k.dxf.plot_text_size = w.char_size;
  elevation_decimals = 2;
  w.plot_names_flag = 1;
  codes_flag = 1;
  w.work_text_c = "10";
  w.work_text_h = "＋";
  w.dxf_3d = 1;
  w.dxf_point_entities = 0;
  w.dxf_mark_size = 1;
  set_grid_interval_from_scale(k);
  if (w.profile_drawing_on == 1) {
    w.plot_names_flag = 0;
    codes_flag = 0;
    w.work_text_c = "0";
    w.work_text_h.clear();
    w.dxf_3d = 0;
    w.grid_interval = 0;
  }
  write_dxf_plot(k);
}

}  // namespace kal
