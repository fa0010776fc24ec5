// Points of a list changed in place: their axes turned (a vertical plane shown in plan)
// and their heights shifted by one amount.
#include "cogo/transform.h"
#include "console/prompt.h"
#include "console/question.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "platform/number_text.h"
#include "points/point_list.h"
#include "results/results.h"

namespace kal {

void swap_axes(Kalvori& k) {
  Work& w = k.work;
  PointTable& p = k.points;
  prompt_point_list(k);
  const bool keep_y_as_z = float_to_int16(w.menu_k) == 3;  // "ZXY->XYZ"; "Z,X->X,Y" drops Y
  for (double e = 0; e <= w.selection_last; ++e) {
    const double n = p.point_selection.at(e);
    const double x = p.point_x.at(n), y = p.point_y.at(n), z = p.point_z.at(n);
    set_point_xyz(k, n, z, x, keep_y_as_z ? y : 0);
    k.pf.print(p.point_names.at(n), zone, n, nl);
  }
}

// The book lines of a moved height: the point, its name and height before, the height after.
const BookForm kHeightBefore{"標高変換 変換前",
                             "#####  &          &@ ######.###  --->  ",
                             {{"番号"}, {"点名"}, {"点名の続き"}, {"変換前 Z"}}};
const BookForm kHeightAfter{"標高変換 変換後", "######.###", {{"変換後 Z"}}};

// The reference point's new height: a word or a height no point may have is asked again;
// Enter or Q moves nothing and asks for the points again.
const Question kNewHeight{.label = "ﾍﾝｶﾝｺﾞ Z=",
                          .topic = 234,
                          .prompt = prompt_plain_line,
                          .enter = Question::Enter::Leaves,
                          .commands = {"Q"},
                          .below_low = " 座標が大きすぎます",
                          .above_high = " 座標が大きすぎます"};

[[noreturn]] void transform_heights(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  for (;;) {
    pf.print("ﾍﾝｶﾝﾏｴﾉﾃﾝ+ｿｸﾃﾝ IN", nl);
    prompt_point_list(k);
    if (w.selection_last == -1) repeat_last_program(k);
    double reference = p.point_selection.at(0);
    // The name in its columns of 10 and 6 bytes side by side, shortened to them before a
    // character.
    const Sjis shown = left_whole_chars(p.point_names.at(reference), 16);
    const Answer height = ask_labelled(k, kNewHeight, [&] {
      pf.print(print_using("&        &@Z=######.###   ﾍﾝｶﾝｺﾞ Z=",
                           {left(shown, 10), mid(shown, 11, 6), p.point_z.at(reference)}));
      show_help(k);
    });
    if (height.leaves()) continue;
    // The height as typed, in full precision, so a typed height moves the points as it did.
    w.cur_z = height.exact;
    const double shift = p.point_z.at(reference) - w.cur_z;
    for (double e = 0; e <= w.selection_last; ++e) {
      w.point_index = p.point_selection.at(e);
      if (w.point_index == reference) {
        reference = 0;  // passed over once; a later entry of it moves like the others
        continue;
      }
      const Sjis& name = p.point_names.at(w.point_index);
      pf.print(name, nl);
      const double before = p.point_z.at(w.point_index);
      w.cur_z = before - shift;
      // A height moved past any coordinate ends the item before its line is written.
      if (k.settings.ZD != 1) set_point_height(k, w.point_index, w.cur_z);
      const BookNameParts parts = book_name_parts(k, name, 12, 16);
      pf.fprint(5, book_line(k, kHeightBefore, {w.point_index, parts.first, parts.rest, before}));
      pf.fprint(5, book_line(k, kHeightAfter, {w.cur_z}), nl);
    }
  }
}

}  // namespace kal
