#include "points/names_marks.h"

#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "drawing/tool_palette.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/number_text.h"
#include "points/coordinate_printout.h"
#include "points/point_links.h"
#include "points/point_list.h"
#include "points/point_name.h"

namespace kal {

[[noreturn]] void replace_point_names(Kalvori& k) {
  Work& w = k.work;
  for (;;) {
    w.selection_last = -1;
    w.replace_from_text.clear();
    k.pf.print("変更対象", nl);
    prompt_point_list(k);
    if (w.selection_last < 0) {
      copy_point_names_to_lines(k);
      after_point_file_read(k);
    }
    replace_in_selected_names(k);
  }
}

// The text replaced in the names (Enter: the one of the last pass) and the text put in
// its place (Enter: nothing, the text is taken out). A blank, half- or full-width, is
// a text like any other: the blank in "A 1" is replaced, or a blank put in.
const Question kReplaceFrom{.label = "置換前文字＝ ",
                            .topic = 239,
                            .prompt = prompt_text,
                            .takes = Question::Takes::Text,
                            .enter = Question::Enter::Default,
                            .blanks_are_text = true};
const Question kReplaceWith{.label = "置換後文字＝ ",
                            .topic = 240,
                            .prompt = prompt_text,
                            .takes = Question::Takes::Text,
                            .enter = Question::Enter::Default,
                            .blanks_are_text = true};

void replace_in_selected_names(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  if (sjis_upper(w.replace_from_text) == "L") w.replace_from_text.clear();
  const Answer replace_from_answer =
      ask_labelled(k, kReplaceFrom, [&] { pf.print(kReplaceFrom.label, w.replace_from_text, " "); });
  // The two texts are kept here rather than in file_path, which names the job's file.
  const Sjis find = replace_from_answer.word().empty() ? w.replace_from_text : replace_from_answer.word();
  const Answer replace_with_answer = ask(k, kReplaceWith);
  const Sjis replacement = replace_with_answer.word();
  // The lines and route points drawn to a renamed point stay on it under its new name.
  PointRenames renames(k, static_cast<long>(p.point_count));
  for (double e = w.selection_pos; e <= w.selection_last; ++e) {
    double n = p.point_selection.at(e);
    const Sjis old = p.point_names.at(n);
    pf.print(print_using(" &              & ---> ", {old}));
    // The first occurrence that is whole characters of the name, never the bytes of a
    // double-byte character; the name after it is kept whole, however long.
    Sjis renamed = old;
    replace_in_name(renamed, find, replacement);
    renames.give_name(n, renamed);
    pf.print(renamed, nl);
  }
  renames.finish();
}

void copy_point_names_to_lines(Kalvori& k) {
  LineStore& l = k.lines;
  for (double v = 1; v <= l.line_vertex_count; ++v)
    set_vertex_name(l, v, k.points.point_names.at(l.line_vertex_point.at(v)));
}

[[noreturn]] void change_point_marks(Kalvori& k) {
  Work& w = k.work;
  for (;;) {
    k.settings.ZEG = 1;
    w.redraw_request = 1;
    w.palette_mode = 2;
    w.selection_last = -1;
    draw_tool_palette(k);
    w.help_topic = 111;
    show_help_framed(k);
    prompt_point_list(k);
    if (w.selection_last < 0) go_to(Entry::RepeatLastProgram);
    set_mark_of_selection(k);
    w.redraw_request = 1;
  }
}

void set_mark_of_selection(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  for (double e = w.selection_pos; e <= w.selection_last; ++e) {
    double n = p.point_selection.at(e);
    const Sjis& code = p.point_codes.at(n);
    // The mark is the code's second character, replaced whole; the first character and
    // the code proper after the mark are kept whole, however long.
    const CodeParts parts = code_parts(code.empty() ? Sjis("90") : code);
    set_point_code(k, n, parts.head + sjis_trim(number_to_string(w.point_mark)) + parts.proper);
    k.pf.print(p.point_names.at(n), zone, w.point_mark, nl);
  }
}

}  // namespace kal
