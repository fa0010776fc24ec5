#include "frame/calibration.h"

#include "console/prompt.h"
#include "console/question.h"
#include "frame/settings_file.h"
#include "platform/number_text.h"
#include "points/point_pick.h"

namespace kal {

namespace {

void view_line(Kalvori& k, double x1, double y1, double x2, double y2) {
  DrawOp l{DrawOp::Line};
  l.x1 = x1;
  l.y1 = y1;
  l.x2 = x2;
  l.y2 = y2;
  l.colour = 7;
  k.pf.draw(Win::View, l);
}

}  // namespace

bool store_mouse_factor(Kalvori& k) {
  Files& f = k.pf.files;
  Sjis def = k.work.work_folder + "KALVORI.DEF";
  if (!f.exists(def)) {
    // No settings file yet: the ratio kept is not lost at the end of the run. The file is
    // made as the settings screen's save makes it, with the settings in force (a file of
    // the MOX line alone would give every other setting 0 at the next start).
    k.settings.MOX = k.work.mouse_y_factor;
    write_settings_in_force(k, def);
    return true;
  }
  // Read whole, or an error: the file is never written back from less than it holds.
  f.open(def, FileMode::Input, 4);
  const std::string old = f.take_input(4);
  f.close({4});
  const std::string mox = mouse_factor_row(k.work.mouse_y_factor);
  std::string out;
  bool replaced = false;
  std::size_t start = 0;
  while (start < old.size()) {
    std::size_t end = old.find("\r\n", start);
    std::size_t next = end == std::string::npos ? old.size() : end + 2;
    std::string line = old.substr(start, (end == std::string::npos ? old.size() : end) - start);
    if (!replaced && is_settings_row(line, "MOX")) {
      out += mox + "\r\n";
      replaced = true;
    } else {
      out += old.substr(start, next - start);
      // A last line without its line end gets one before the MOX line is added.
      if (end == std::string::npos && !replaced) out += "\r\n";
    }
    start = next;
  }
  if (!replaced) {
    // Before a closing Ctrl+Z, which ends what the reader takes.
    std::size_t z = out.rfind('\x1a');
    if (z != std::string::npos && out.find_first_not_of("\x1a\r\n", z) == std::string::npos)
      out.insert(z, mox + "\r\n");
    else out += mox + "\r\n";
  }
  // Replaced whole, as a job's file is: written beside it and put in its place, keeping
  // its mode and group.
  f.recreate_whole(def, 4, WritePurpose::ProgramFile);
  f.print(4, out);
  f.close({4});
  // The calibration is in force: a later settings save writes it again.
  k.settings.MOX = k.work.mouse_y_factor;
  return true;
}

// A factor out of range, or none for want of a click, is told and not used: any answer
// goes on. The factor taken is stored unless the answer is N.
const Question kFactorRefusedPause{.label = " [Enter] ",
                                   .prompt = prompt_text,
                                   .takes = Question::Takes::Text,
                                   .enter = Question::Enter::Leaves};
const Question kKeepFactor = yes_or_no_question("調整率を保存しますか[Y,N] Y ", -1);

[[noreturn]] void calibrate_mouse(Kalvori& k) {
  Platform& pf = k.pf;
  Work& w = k.work;
  pf.print(pf.folders.windows, nl);
  pf.print("ﾋﾞｭｰ横＝", w.view_initial_width, "   ﾋﾞｭｰ縦＝", w.view_initial_height, nl);
  pf.print(" ﾅﾋﾞ横＝", w.navigator_width, "   ﾅﾋﾞ縦＝", w.navigator_height, nl);
  pf.print(nl);
  w.marker_col = 0;
  w.marker_row = 0;
  w.view_scale = 1;
  w.view_origin_x = -1000;
  w.view_origin_y = -1000;
  pf.draw(Win::View, DrawOp{DrawOp::Clear});
  const double r0 = w.view_height_px - 1000;
  view_line(k, 970, r0, 1030, r0);
  view_line(k, 1000, r0 - 30, 1000, r0 + 30);
  pf.print("マウスと座標のズレを修正します", nl);
  pf.print("マウスポインタを ＋ の中心に合わせてクリックしてください", nl);
  w.pick_mode = 1;
  get_point(k);
  const double v = pf.be.mouse_state(Win::View, 1);
  pf.print(r0, zone, v, nl);
  if (v == 0) {
    // No click in the view (the point answered by its number or Enter): no row to measure,
    // and the factor in force stays.
    pf.print(" ＋ の中心がクリックされていません（調整率は変えません）");
    ask(k, kFactorRefusedPause);
    go_to(Entry::RepeatLastProgram);
  }
  const double ratio = r0 / v;
  pf.print("調整率 ", ratio, " を取得しました");
  if (!usable_mouse_factor(ratio)) {
    // A click far from the cross: the factor in force and the one stored stay, since the
    // next start would not take it.
    pf.print(nl, " 調整率は 0.5 から 2 までです（", sjis_trim(number_to_string(ratio)), " は使いません）");
    ask(k, kFactorRefusedPause);
    go_to(Entry::RepeatLastProgram);
  }
  if (ask_yes_or_no(k, kKeepFactor)) {
    w.mouse_y_factor = ratio;
    pf.be.set_pointer_row_scale(ratio);
    store_mouse_factor(k);
  }
  go_to(Entry::RepeatLastProgram);
}

}  // namespace kal
