// The print job of the CAD program: opening it, the print menu and the print settings.
#include <cmath>
#include <limits>
#include <string>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/cad_menu.h"
#include "drawing/line_editor.h"
#include "drawing/print.h"
#include "dxf/dxf.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_list.h"
#include "results/results.h"

namespace kal {

namespace {

// The print settings: Enter keeps the value shown; a flag or an option is one of those
// offered.
const Question kPrintLines{.label = "登録結線[0:なし 1:一色 2:ﾚｲﾔｰ色] 0 ",
                           .topic = 169,
                           .prompt = prompt_number,
                           .takes = Question::Takes::Choice,
                           .enter = Question::Enter::Default,
                           .choices = {0, 1, 2}};
const Question kPrintTextSize{.label = "ﾓｼﾞｻｲｽﾞ[10,12,15,17,20] 12 ",
                              .topic = 170,
                              .prompt = prompt_text,
                              .low = -std::numeric_limits<double>::max(),
                              .high = std::numeric_limits<double>::max(),
                              .enter = Question::Enter::Default};
static_assert(kMostHeightDecimals == 6, "the reasons name the bound");
const Question kPrintHeights{.label = "標高  [0,1,2,3] 0 ",
                             .topic = 171,
                             .prompt = prompt_text,
                             .low = 0,
                             .high = kMostHeightDecimals,
                             .enter = Question::Enter::Default,
                             .below_low = " 標高は 0 から 6 桁までです",
                             .above_high = " 標高は 0 から 6 桁までです"};
const Question kPrintNames{.label = "点名  [0,1]",
                           .topic = 172,
                           .prompt = prompt_text,
                           .takes = Question::Takes::Choice,
                           .enter = Question::Enter::Default,
                           .choices = {0, 1}};
const Question kPrintCodes{.label = "点情報[0,1] 0 ",
                           .topic = 173,
                           .prompt = prompt_text,
                           .takes = Question::Takes::Choice,
                           .enter = Question::Enter::Default,
                           .choices = {0, 1}};
const Question kPrintGrid{.label = "マスメ[5,10,20,25,50,100,200]",
                          .topic = 176,
                          .prompt = prompt_text,
                          .enter = Question::Enter::Default};
const Question kPrintFrame{.label = "枠線  [0,1] 0 ",
                           .topic = 252,
                           .prompt = prompt_text,
                           .takes = Question::Takes::Choice,
                           .enter = Question::Enter::Default,
                           .choices = {0, 1}};
// "N" asks the settings again; any other answer prints.
const Question kPrintOk{.label = "OK=[Y,N]Y ",
                        .topic = 209,
                        .prompt = prompt_text,
                        .takes = Question::Takes::Text,
                        .enter = Question::Enter::Default,
                        .commands = {"N"}};
// The print menu: Enter, 0 or a number past the items abandons the job.
const Question kPrintMenu{.label = " 1:設定  2:追加ﾌﾟﾛｯﾄ  3:追加結線  4:ﾌﾟﾘﾝﾄ出力 ",
                          .topic = 168,
                          .prompt = prompt_number,
                          .low = 0,
                          .high = kMenuAnswerCeiling,
                          .enter = Question::Enter::Leaves};

// The point list of the points added to the print (it puts its own "no."); Enter ends it.
const Question kAddedPlotPoints{.label = "no.",
                                .prompt = prompt_point_list,
                                .takes = Question::Takes::Text,
                                .enter = Question::Enter::Default};

// The text size: an answer of 0 (or none) gives 12. Every text of the drawing is sized
// and placed from it in points and tenths of a millimetre: a size larger than the
// shorter side of the page (in points) is named with that side and asked again.
void ask_char_size(Kalvori& k) {
  Work& w = k.work;
  Printer& printer = k.pf.printer;
  const double page_mm = std::fmin(printer.device_caps(4), printer.device_caps(6));
  const double largest = std::floor(page_mm / 25.4 * 72);
  double size = 0;
  for (;;) {
    const Answer a = ask(k, kPrintTextSize);
    size = a.is_value() ? a.value : 0;
    if (std::fabs(size) <= largest) break;
    k.pf.print(" ﾓｼﾞｻｲｽﾞが大きすぎます（" + sjis_trim(number_to_string(largest)) + " ﾎﾟｲﾝﾄ まで）", nl);
  }
  w.char_size = size == 0 ? 12 : size;
}

// The settings of item 1 (from the connection lines on) or of the additional plot
// (`from_size`: from the text size on), then the drawing onto the page. "N" at the
// end asks again from the connection lines, whichever item started.
void ask_settings_and_print(Kalvori& k, int item, bool from_size) {
  Work& w = k.work;
  Platform& pf = k.pf;
  for (;;) {
    if (!from_size) {
      const Answer lines = ask(k, kPrintLines);
      w.plot_lines_mode = lines.is_value() ? lines.value : 0;
      if (w.plot_lines_mode == 1) {
        pf.print("色選択");
        input_layer_number(k);
      }
    }
    from_size = false;
    ask_char_size(k);
    const Answer heights = ask(k, kPrintHeights);
    w.plot_height_decimals() = heights.is_value() ? heights.value : 0;
    const double names = item == 1 ? 1 : 0;
    const Answer named = ask(k, kPrintNames, names);
    w.plot_names_flag = named.is_value() ? named.value : names;
    const Answer codes = ask(k, kPrintCodes);
    w.plot_codes_flag() = codes.is_value() ? codes.value : 0;
    w.grid_interval = 0;
    // The mark question of the DXF plot: the mode and the chosen mark into the same
    // storage.
    ask_plot_mark(k);
    w.mark_char = w.plot_mark_choice();
    if (item != 1) {
      w.grid_interval = 0;
      w.plot_frame_flag = 0;
    } else {
      // An interval whose lines would crowd the paper is asked again with the reason.
      for (;;) {
        const Answer grid = ask(k, kPrintGrid);
        if (!grid.is_value()) break;
        const char* why = unusable_grid_interval(grid.value, w.drawing_scale);
        if (!why) {
          w.grid_interval = grid.value;
          break;
        }
        pf.print(why, nl);
      }
      const Answer frame = ask(k, kPrintFrame);
      w.plot_frame_flag = frame.is_value() ? frame.value : 0;
    }
    if (ask(k, kPrintOk).is_command("N")) continue;
    print_drawing(k);
    w.print_setup_flag = 1;
    return;
  }
}

// A sheet larger than the printable area of the page is cut at the page's edges: said
// before anything is drawn, with both sizes in whole millimetres.
void warn_if_sheet_exceeds_page(Kalvori& k) {
  const Work& w = k.work;
  Printer& printer = k.pf.printer;
  const double sheet_width = w.paper_width * 1000, sheet_height = w.paper_height * 1000;
  const double page_width = printer.device_caps(4), page_height = printer.device_caps(6);
  // The single-precision sheet sizes may pass a whole millimetre by a hair.
  constexpr double kHair = 0.01;
  if (sheet_width <= page_width + kHair && sheet_height <= page_height + kHair) return;
  auto mm = [](double a, double b) {
    return "(" + std::to_string(std::lround(a)) + "×" + std::to_string(std::lround(b)) + "mm)";
  };
  Platform& pf = k.pf;
  pf.color(10);
  pf.print(
      "図面" + mm(sheet_width, sheet_height) + "が印刷範囲" + mm(page_width, page_height) + "より大きいので",
      nl);
  pf.print("はみ出た所は印刷されません：図面設定で用紙を選んでください", nl);
  pf.color(7);
}

void print_additional_plot(Kalvori& k) {
  print_drawing_with_defaults(k);
  k.work.additional_plot = 1;
  ask_labelled(k, kAddedPlotPoints, [] {});
  ask_settings_and_print(k, 2, true);
}

}  // namespace

void open_printer(Kalvori& k) {
  Printer& printer = k.pf.printer;
  if (k.work.printer_chosen == 0) {
    printer.release();
    printer.select_default();
  } else if (!printer.has_device()) {
    // The drawing settings chose the printer in the dialog; a device released since
    // (by the end of an earlier job) is that printer again.
    printer.select_chosen();
  }
  warn_if_sheet_exceeds_page(k);
  start_print_job(k);
  printer.start_page();
  printer.font_name("ＭＳ 明朝");
}

void print_menu(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  if (w.profile_drawing_on == 1) {
    pf.color(10);
    pf.print("縦断面図のプリント出力はＤＸＦでしてください", nl);
  }
  if (w.view_axis_ratio != 1) {
    pf.color(10);
    pf.print("縦横異縮尺のプリント出力はＤＸＦでしてください", nl);
  }
  pf.color(7);
  open_printer(k);
  double& menu_choice = w.direction_angle;
  for (;;) {
    menu_choice = 0;
    w.plot_lines_mode = 0;
    w.plot_factor = divide(10000, w.drawing_scale);
    w.line_choice_text = "0";
    const Answer print_menu_answer = ask(k, kPrintMenu);
    menu_choice = print_menu_answer.value;
    switch (menu_number(float_to_int16(menu_choice))) {
      case 1:
        ask_settings_and_print(k, 1, false);
        break;
      case 2:
        print_additional_plot(k);
        break;
      case 3:
        print_extra_lines(k);
        break;
      case 4:
        print_drawing_output(k);
      default:
        pf.printer.abort_doc();
        pf.printer.release();
        return;
    }
  }
}

}  // namespace kal
