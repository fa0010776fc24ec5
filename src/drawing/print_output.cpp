// The end of a print job (the title line and the work results in columns and pages)
// and the extra lines drawn on the print only.
#include <algorithm>

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/point_plot.h"
#include "drawing/print.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "points/point_list.h"
#include "results/finish.h"
#include "results/results.h"

namespace kal {

namespace {

constexpr int kResults = 5;

// The work results below the drawing, in columns of `size` points over as many pages as
// they need. The text size 0 abandons the job and goes to the end-of-computation point.
// The results' text size in points; 0 prints no results (a word did so too, and is now
// asked again); Enter is 9.
const Question kResultFontSize{.label = "[0,6,7,8,9,10,11,12,13,14,15] 9",
                               .topic = 254,
                               .prompt = prompt_text,
                               .low = 0,
                               .enter = Question::Enter::Default};

// The type of the extra lines, 0-8 of the legend (9 draws nothing on the print): Enter
// keeps the type shown, "Q" goes back to the print menu.
const Question kExtraLineType{.label = "線 [END= Q ] =",
                              .topic = 183,
                              .prompt = prompt_number,
                              .low = 0,
                              .high = 9,
                              .whole = true,
                              .enter = Question::Enter::Default,
                              .commands = {"Q"},
                              .below_low = " 線種は 0 から 9 です",
                              .above_high = " 線種は 0 から 9 です"};
// The extra line drawn: "N" takes it back, "Y" (Enter) prints it.
const Question kExtraLineOk = yes_or_no_question("OK=[Y,N]Y ");

// The point list of the points of an extra line (it puts its own "no."); Enter ends it.
const Question kExtraLinePoints{.label = "no.",
                                .prompt = prompt_point_list,
                                .takes = Question::Takes::Text,
                                .enter = Question::Enter::Default};

void print_work_results(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  Printer& printer = pf.printer;
  Files& f = pf.files;
  const double sheet_bottom = w.paper_height * 10000;
  const double page_width = printer.device_caps(4) * 10, page_height = printer.device_caps(6) * 10;
  // Everything of the drawing below the sheet is covered, down to the page's foot; the
  // cover starts one line width (0.1 mm) down, so that the sheet's frame stays whole.
  const double cover_top = sheet_bottom + 1;
  if (cover_top < page_height) printer.box(0, cover_top, page_width, page_height, 15, true);

  double size = 9;
  pf.print("作業結果文字サイズ(ﾎﾟｲﾝﾄ)", nl);
  if (const Answer answered = ask(k, kResultFontSize); answered.is_value()) size = answered.value;
  if (size == 0) {
    printer.abort_doc();
    printer.release();
    go_to(Entry::FinishComputation);
  }
  pf.print(nl);
  printer.font_size(size);

  const double pitch = 3.5 * size;
  double x = 0, y = sheet_bottom + 50, margin = 140, widest = 0, top = y;
  bool seen = false;
  f.close({kResults});
  f.open(results_file_name(k), FileMode::Input, kResults);
  auto write = [&](const Sjis& text) {
    printer.move_to(x + margin, y);
    printer.text(0, text);
    y += pitch;
  };
  while (!f.eof(kResults)) {
    const Sjis line = sjis_shown(f.line_input(kResults));  // half a character as "?"
    if (!seen && line == "_") continue;
    seen = true;
    widest = std::max(widest, printer.text_width(line));
    const auto no_room_below = [&] { return y + 7 * size > page_height; };
    if (no_room_below()) {
      x = x + margin + widest;
      y = top;
      margin = 100;
    }
    // A line wider than the page starts a page only when it is not the page's first
    // column, so that one wide line does not cost a page for every line after it. A
    // sheet that leaves no room under it on this page sends the results to the next.
    if (x > 0 && (x + margin + widest > page_width || no_room_below())) {
      printer.end_page();
      printer.start_page();
      printer.font_size(size);
      x = 0;
      y = 100;
      margin = 140;
      top = 100;
    }
    if (y == top && line != w.print_heading_line && !w.print_heading_line.empty() && instr(line, "=") == 0)
      write(w.print_heading_line);
    if (line != "_") {
      write(line);
    } else {
      y += pitch;
      write(w.print_heading_line);
    }
  }
}

}  // namespace

void print_drawing_output(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  Printer& printer = pf.printer;
  print_drawing_with_defaults(k);
  printer.font_size(8);
  printer.move_to(100, w.paper_height * 10000 - 30);
  printer.text(0,
               k.settings.ZA + "   S=1/" + number_to_string(w.drawing_scale) + " " + "   " + date_string(k));
  if (w.plot_result_text == 1) {
    Files& f = pf.files;
    if (!f.is_open(kResults))
      f.open(results_file_name(k), FileMode::Append, kResults, WritePurpose::ProgramFile);
    if (f.lof(kResults) > 100) print_work_results(k);
  }
  printer.move_to(0, 0);
  printer.end_page();
  end_print_job(k);
  if (w.plot_result_text == 1) {
    reset_results_file(k);
    w.calc_point_count = 0;
    go_to(Entry::RepeatLastProgram);
  }
  go_to(Entry::Program, 9);
}

void print_extra_lines(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  const PointTable& p = k.points;
  // The points of each line are a list of their own: the drawing's points stay the
  // selection the user made.
  const KeptSelection drawing_points(k);
  for (;;) {
    print_line_legend(k);
    const Answer type =
        ask_labelled(k, kExtraLineType, [&] { pf.print("線 [END= Q ] =", w.line_choice_text); });
    if (type.is_command("Q")) return;
    if (type.is_value()) w.line_choice_text = Sjis(1, static_cast<char>('0' + static_cast<int>(type.value)));
    ask_labelled(k, kExtraLinePoints, [] {});
    w.plot_height_decimals() = 0;
    w.plot_names_flag = 0;
    w.plot_codes_flag() = 0;
    w.grid_interval = 0;
    w.plot_mark_mode().clear();
    w.plot_mark_choice().clear();
    // The preview on the view in green, the print pen of the type (a type without a
    // pen, 9 included, draws nothing on the print).
    w.vertex_layer = 9;
    w.line_type_text = w.line_choice_text;
    set_line_style_for_type(k);
    pf.printer.line_style(5);
    set_print_line_style(k);
    const Sjis& t = w.line_choice_text;
    const bool visible = t.size() == 1 && t[0] >= '0' && t[0] <= '8';
    draw_point_chain(k);
    if (!ask_yes_or_no(k, kExtraLineOk)) {
      w.vertex_layer = 0;
      draw_point_chain(k);
      continue;
    }
    const double height = print_area_height(k);
    for (double i = 1; i <= w.selection_last; i += 1) {
      w.work_x = p.point_selection.at(i - 1);
      w.point_index = p.point_selection.at(i);
      sheet_segment_ends(k);
      if (visible)
        print_page_line(k, w.marked_point, height - w.sheet_v1, w.cur_x, height - w.cur_y,
                        k.drawing.print_line_colour);
    }
  }
}

}  // namespace kal
