// Points of a list changed in place: their axes turned (a vertical plane shown in plan)
// and their heights shifted by one amount.
#include <vector>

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
  // Every point turned is checked before any is stored: the list is turned whole or not
  // at all. (A point listed twice is turned twice.)
  PointMoves moves(k);
  for (double e = 0; e <= w.selection_last; ++e) {
    const double n = p.point_selection.at(e);
    const double x = moves.x(n), y = moves.y(n), z = moves.z(n);
    moves.move_xyz(n, z, x, keep_y_as_z ? y : 0);
  }
  moves.store();
  for (double e = 0; e <= w.selection_last; ++e) {
    const double n = p.point_selection.at(e);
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
    // Every height moved is checked before any is stored (a height past any coordinate or
    // one the job's file cannot hold ends the item before a line is written): the list
    // moves whole or not at all. Without registration (ZD 1) the heights are only written.
    const bool stored = k.settings.ZD != 1;
    struct Moved {
      double n, before, after;
    };
    std::vector<Moved> moved;
    PointMoves moves(k);
    for (double e = 0; e <= w.selection_last; ++e) {
      const double n = p.point_selection.at(e);
      if (n == reference) {
        reference = 0;  // passed over once; a later entry of it moves like the others
        continue;
      }
      const double before = stored ? moves.z(n) : p.point_z.at(n);
      moved.push_back({n, before, before - shift});
      moves.move_z(n, before - shift);
    }
    if (stored) moves.store();
    for (const Moved& m : moved) {
      w.point_index = m.n;
      w.cur_z = m.after;
      const Sjis& name = p.point_names.at(m.n);
      pf.print(name, nl);
      const BookNameParts parts = book_name_parts(k, name, 12, 16);
      pf.fprint(5, book_line(k, kHeightBefore, {m.n, parts.first, parts.rest, m.before}));
      pf.fprint(5, book_line(k, kHeightAfter, {m.after}), nl);
    }
  }
}

}  // namespace kal
