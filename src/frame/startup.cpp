// Start-up: from the first statement to the first prompt.
#include <cmath>
#include <utility>
#include <vector>

#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "frame/settings_file.h"
#include "frame/work_files.h"
#include "platform/number_text.h"
#include "points/point_file.h"
#include "points/point_table.h"

namespace kal {

namespace {

// The first file of that name in the work folder, else in the program folder.
Sjis work_or_program_file(Kalvori& k, const char* name) {
  Sjis in_work = k.work.work_folder + name;
  if (k.pf.files.exists(in_work)) return in_work;
  return k.pf.folders.program + name;
}

void set_start_values(Kalvori& k) {
  Work& w = k.work;
  w.stake_out_mode = 1;
  w.last_point = 1;
  w.view_origin_x = -100;
  w.view_origin_y = -100;
  w.view_axis_ratio = 1;
  w.profile_vertical_scale = 1000;
  w.profile_horizontal_scale = 1000;
  w.current_line_type = 9;
  w.point_mark = 0;
  w.erase_line_mode = -1;
  w.background_picture_on = 1;
  w.route_rounding = 1000;
  w.grid_scale_factor = 1;
  w.accent_colour = 13;
  w.print_font_name = "ＭＳ 明朝";
  for (int i = 0; i <= 14; ++i) k.lines.layer_flags[i] = 1;
}

// The pause after the job named at the start is found missing: any answer goes on.
const Question kJobMissing{.label = " [Enter] ",
                           .prompt = prompt_text,
                           .takes = Question::Takes::Text,
                           .enter = Question::Enter::Leaves};

}  // namespace

void dimension_shared_tables(Kalvori& k) {
  long cap = k.points.point_capacity;
  dimension_point_tables(k);
  k.points.calc_points.dim(2 * cap);
  LineStore& l = k.lines;
  empty_vertices(l, 2 * cap);
  l.layer_flags.dim(15);
  RouteTables& r = k.route;
  empty_route_data(r, 999);
  empty_route_labels(r, 999);
  empty_vertical_alignment(r, 999);
  r.profile_item_names.dim(32);
  r.profile_row_items.dim(32);
  r.profile_row_heights.dim(32);
  r.profile_item_decimals.dim(32);
  empty_field_book(k.fieldbook, cap);
  k.traverse.instrument_reply.dim(1);
  k.lots.survey_csv_fields.dim(40);
  PrintColumnTable& c = k.print_columns;
  c.print_column_titles.dim(40);
  c.print_column_flags.dim(40);
  c.print_column_widths.dim(40);
}

ScreenSizeChoice screen_size_rules(double w, double h, double mox) {
  ScreenSizeChoice c;  // navigator font 9, scale 1, view font 7, factor 1
  auto F = [&](double b) { return std::floor(b + (1239 - w) / 2 + 0.5); };
  double D = 1050 + 75 * (w - 1239);
  auto set = [&](double nav, double scale, double view) {
    c.navigator_font = nav;
    c.layout_scale = scale;
    c.view_font = view;
  };
  if (w >= 1216 || (w < 1216 && h >= 902)) set(12, w / 650, 10);
  if (w >= 1233 || (w < 1216 && h >= 904)) set(11, w / 817, 9);
  if (w >= 1239 || (w < 1216 && h >= 913)) set(10, w / 1050, 8);
  if (w >= 1241 || (w < 1216 && h >= 917)) set(9, w / 1183, 7);
  if (w >= 1245 || (w < 1216 && h >= 922)) {
    set(F(10), w / D, F(8));
    c.mouse_y_factor = 1;
  }
  if (w >= 1247 || (w < 1216 && h >= 925)) set(7, w / 1650, 5);
  if (w >= 1249 || (w < 1216 && h >= 927)) set(F(10), w / D, F(8));
  if (w >= 1251 || (w < 1216 && h >= 928)) c.mouse_y_factor = 1;
  if (h >= 940) {
    set(8, w / 1317, 6);
    c.mouse_y_factor = 0.9375;
  }
  double ratio = w / h;
  if (w >= 1273 && ratio > f32(1.4f)) {
    set(10, w / 1050, 8);
    c.mouse_y_factor = f32(1.06066f);
  }
  if (w >= 1273 && ratio > f32(1.48f)) c.mouse_y_factor = 1.125;
  if (w >= 1273 && ratio > f32(1.6f)) c.mouse_y_factor = 1.25;
  if (w >= 1273 && ratio > f32(1.7f)) c.mouse_y_factor = f32(1.285f);
  if (w < 1216) {
    set(10, f32(1.18f), 8);
    c.mouse_y_factor = 1;
  }
  if (mox != 0) c.mouse_y_factor = mox;
  // Rules 5 and 7 give no usable font on wide navigators: keep the sizes readable.
  if (c.navigator_font < 1) c.navigator_font = 1;
  if (c.view_font < 1) c.view_font = 1;
  return c;
}

void startup(Kalvori& k) {
  Platform& pf = k.pf;
  Work& w = k.work;
  w.pi = 3.14159265358979;
  pf.rt.arm(ErrorHandler::Startup);

  // Folders (the windows folder, the program folder and the work folder are fixed by the
  // platform from KALVORI_HOME).
  w.sound_command_prefix = " play " + pf.folders.windows + "media/";
  w.pick_sound_command = w.sound_command_prefix + "start.wav";
  w.version_text = "Ver6.061";
  w.old_windows_flag = 0;
  w.work_folder = pf.folders.work;
  w.data_folder = pf.files.current_folder();
  if (w.data_folder.empty() || w.data_folder.back() != '/') w.data_folder += "/";

  // The INI records the work folder at every start without a command line.
  if (pf.command_line.empty()) {
    try {
      Sjis ini = pf.folders.windows + "KALVORI.INI";
      pf.files.recreate(ini, 4, WritePurpose::ProgramFile);
      pf.fprint(4, w.work_folder, nl);
      pf.files.close({4});
    } catch (ProgramError&) {
      pf.files.close({4});
    }
  }

  // Settings: a file that is missing or cannot be read to its end gives the defaults
  // (the reader sets nothing before it has read the whole file).
  // A file that is there but cannot be read is named once the screen is set up.
  std::vector<Sjis> unreadable;
  const Sjis settings_file = w.work_folder + "KALVORI.DEF";
  try {
    pf.files.open(settings_file, FileMode::Input, 4);
    read_settings(k);
  } catch (ProgramError& e) {
    set_default_settings(k);
    if (e.number != 63) unreadable.push_back(unreadable_file_text(k, settings_file, e.number));
  }
  pf.files.close({4});
  k.points.point_capacity = 9999;

  // Help texts.
  k.frame.help_texts.dim(1100);
  const Sjis help_file = work_or_program_file(k, "KALVORI.lst");
  try {
    pf.files.open(help_file, FileMode::Input, 5);
    load_help_texts(k);
  } catch (ProgramError& e) {
    if (e.number == 63) w.no_help_file = 1;
    else unreadable.push_back(unreadable_file_text(k, help_file, e.number));
  }
  pf.files.close({5});

  pf.rt.arm(ErrorHandler::Main);

  // Work files, empty. One that cannot be made (a disk full for a moment, a quota, no free
  // inode) is told at the main menu, and the program goes on without it.
  for (const auto& [file, channel] : {std::pair{"PRINTR.DAT", 5}, std::pair{"K.D", 4}}) {
    const Sjis path = w.work_folder + file;
    write_work_file(k, path, [&, channel = channel] {
      pf.files.open_emptied(path, channel, WritePurpose::ProgramFile);
      pf.files.close({channel});
    });
  }
  pf.files.close();

  pf.cls();
  pf.print(pf.command_line, nl);
  pf.locate(13, 3);
  pf.color(4);
  pf.print("測量カルボ2004  Windows 版 ", w.version_text, nl);
  pf.color(7);

  Sjis file = pf.command_line;
  if (!file.empty() && file[0] == '"') file = file.size() >= 2 ? file.substr(1, file.size() - 2) : "";

  k.points.point_capacity = 9999;
  k.frame.area_table_capacity = 2000;
  pf.locate(20, -1);
  pf.print("ﾃﾞ-ﾀﾁｮｳ=    ", static_cast<double>(k.points.point_capacity), nl);
  unreadable.insert(unreadable.end(), k.frame.settings_notes.begin(), k.frame.settings_notes.end());
  for (const Sjis& text : unreadable) tell_unreadable_file(k, text);
  // A run that could not take the first work folder says which it took and why: the
  // land-survey table and the field-book memory of the first are not in it.
  if (!pf.folders.work_passed_over.empty()) {
    pf.color(10);
    pf.print(" ", pf.folders.work_passed_over, nl);
    pf.color(2);
  }
  if (!unreadable.empty() || !pf.folders.work_passed_over.empty()) pf.pause(300);

  dimension_shared_tables(k);
  set_start_values(k);

  // The dynamic view.
  Backend& be = pf.be;
  be.show_window(Win::View, true);
  be.set_caption(Win::View, "FORM2");
  be.maximize(Win::View);
  w.view_initial_height = be.client_height(Win::View);
  w.view_initial_width = be.client_width(Win::View);
  w.view_font_size = 7;
  w.view_font_offset = 2;
  w.layout_scale = 1;
  w.mouse_y_factor = 1;

  if (w.no_help_file != 1) {
    be.show_window(Win::Nav, true);
    be.set_caption(Win::Nav, "FORM3");
    pf.draw(Win::Nav, DrawOp{DrawOp::Clear});
    DrawOp font{DrawOp::FontSize};
    font.r = 9;
    pf.draw(Win::Nav, font);
    be.maximize(Win::Nav);
    w.navigator_height = be.client_height(Win::Nav);
    w.navigator_width = be.client_width(Win::Nav);
    if (w.old_windows_flag == 0) {
      ScreenSizeChoice c = screen_size_rules(w.navigator_width, w.navigator_height, k.settings.MOX);
      font.r = c.navigator_font;
      w.navigator_font_size = c.navigator_font;
      pf.draw(Win::Nav, font);
      DrawOp vfont{DrawOp::FontSize};
      vfont.r = c.view_font;
      pf.draw(Win::View, vfont);
      w.view_font_size = c.view_font;
      w.layout_scale = c.layout_scale;
      w.mouse_y_factor = c.mouse_y_factor;
    }
    if (2500 * w.layout_scale > w.view_initial_width) k.settings.GAMEN = 1;
    draw_navigator_picture(k);
    be.restore(Win::Nav);
    be.set_caption(Win::Nav, "ナビゲータ");
  }
  be.set_pointer_row_scale(w.mouse_y_factor);
  be.set_caption(Win::View, "ダイナミックビュー");
  next_window_layout(k);

  for (long i = 1; i <= k.points.point_capacity; ++i)
    rename_point(k, static_cast<double>(i), number_to_string(static_cast<double>(i)));
  w.name_prefix = "T.";
  w.view_scale = f32(0.7f);
  windows_topmost(k);

  // A point or SIMA file named on the command line.
  std::size_t slash = sjis_rfind_char(file, '/');
  if (file.empty() || slash == Sjis::npos) go_to(Entry::FinishComputation);
  w.data_folder = file.substr(0, slash + 1);
  Sjis name = file.substr(slash + 1);
  std::size_t dot = name.find('.');
  k.settings.ZA = dot == Sjis::npos ? name : name.substr(0, dot);
  w.file_extension = dot == Sjis::npos ? "" : name.substr(dot);
  w.file_path = file;
  if (k.settings.ZA.empty()) throw_error(5);
  // A connection-line file belongs to the job's point file of the same name, which is
  // loaded with its lines.
  if (sjis_upper(w.file_extension) == ".SEN") {
    w.file_extension = ".PRN";
    w.file_path = w.data_folder + k.settings.ZA + w.file_extension;
  }
  // A name that is no file (a folder, a pipe, a device) is named as the read dialog
  // names it.
  pf.files.look_at_job(w.file_path);
  const Sjis not_a_file = pf.files.not_a_file(w.file_path);
  if (!not_a_file.empty() || !pf.files.exists(w.file_path)) {
    pf.print(nl);
    pf.color(10);
    if (not_a_file.empty()) {
      pf.print(" ", w.file_path, " がありません。点は読み込んでいません", nl);
    } else {
      pf.print(" ", not_a_file, ": ", w.file_path, nl);
      pf.print(" 点は読み込んでいません", nl);
    }
    pf.color(7);
    ask(k, kJobMissing);
    go_to(Entry::FinishComputation);
  }
  if (sjis_upper(w.file_extension) == ".SIM") {
    k.work.point_index = 1;
    go_to(Entry::LoadSimaFile);
  }
  go_to(Entry::LoadPointFile);
}

}  // namespace kal
