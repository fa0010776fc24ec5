#include "console/function_keys.h"

#include "console/outside_programs.h"
#include "console/view.h"
#include "frame/settings_screen.h"
#include "results/results.h"

namespace kal {

namespace {

// The display switches: function key and the setting it turns over.
struct DisplaySwitch {
  int key;
  double Settings::*setting;
};
constexpr DisplaySwitch kDisplaySwitches[] = {
    {8, &Settings::ZEH},   // grid
    {9, &Settings::ZEE},   // point names
    {10, &Settings::ZEI},  // heights
    {11, &Settings::ZEG},  // marks
    {12, &Settings::ZEF},  // connection lines
};

}  // namespace

void arm_function_keys(Kalvori& k) {
  static void (*const actions[12])(Kalvori&) = {open_manual,
                                                abort_computation,
                                                next_window_layout_key,
                                                settings_screen_from_key,
                                                toggle_background_picture,
                                                hard_copy_view,
                                                toggle_background_colour,
                                                toggle_grid,
                                                toggle_point_names,
                                                toggle_heights,
                                                toggle_marks,
                                                toggle_lines};
  Runtime& rt = k.pf.rt;
  for (int n = 1; n <= 12; ++n) {
    auto action = actions[n - 1];
    rt.on_function_key(n, [&k, action] { action(k); });
    rt.function_key_switch(n, true);
  }
  // On the settings screen F4 does nothing: the screen is up already.
  if (settings_screen_shown(k)) rt.function_key_switch(4, false);
}

void open_manual(Kalvori& k) {
  windows_not_topmost(k);
  Sjis manual = k.work.work_folder + "KALVORI.TXT";
  if (!k.pf.files.exists(manual)) manual = k.pf.folders.program + "KALVORI.TXT";
  run_outside_program(k, "EXPLORER.EXE", manual, false);
}

void abort_computation(Kalvori& k) {
  Platform& pf = k.pf;
  pf.color(2);
  pf.print(nl);
  pf.print(" 強制中止しました", nl);
  go_to(Entry::FinishComputation);
}

void toggle_background_picture(Kalvori& k) {
  k.work.background_picture_on = -k.work.background_picture_on;
  k.work.redraw_request = 1;
}

void hard_copy_view(Kalvori& k) {
  while (k.pf.message_box("ハードコピーします", "ダイナミックビュー", BoxKind::Confirm) == 0)
    print_hard_copy(k);
}

void print_hard_copy(Kalvori& k) {
  // As with every print-out, a PDF file goes to the job's folder and is named.
  k.pf.printer.output_folder(k.work.data_folder);
  tell_pdf_file(k, k.pf.be.hard_copy(Win::View));
}

void toggle_background_colour(Kalvori& k) {
  Settings& s = k.settings;
  Work& w = k.work;
  if (s.RG == 0) {
    s.RG = 15;
    w.fg_colour = 7;
    w.accent_colour = 12;
  } else {
    s.RG = 0;
    w.fg_colour = 0;
    w.accent_colour = 13;
  }
  w.redraw_request = 1;
}

void toggle_display_setting(Kalvori& k, int function_key) {
  for (const DisplaySwitch& d : kDisplaySwitches) {
    if (d.key != function_key) continue;
    double& setting = k.settings.*d.setting;
    setting = -setting;
    k.work.redraw_request = 1;
  }
}

void toggle_grid(Kalvori& k) { toggle_display_setting(k, 8); }
void toggle_point_names(Kalvori& k) { toggle_display_setting(k, 9); }
void toggle_heights(Kalvori& k) { toggle_display_setting(k, 10); }
void toggle_marks(Kalvori& k) { toggle_display_setting(k, 11); }
void toggle_lines(Kalvori& k) { toggle_display_setting(k, 12); }

}  // namespace kal
