// Bitmap reading: the picture is not georeferenced; a click stores the world position
// under the mouse in the view as it stands.
#include "transfer/bitmap_points.h"

#include "console/prompt.h"
#include "console/question.h"
#include "drawing/point_plot.h"
#include "frame/frame.h"
#include "platform/bitmap_header.h"
#include "platform/number_text.h"
#include "points/auto_names.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "points/point_table.h"
#include "transfer/import_report.h"
#include "transfer/read_points.h"

namespace kal {

namespace {

// The picture as the view's background, fitted into the view less its margins.
void load_background_picture(Kalvori& k) {
  Work& w = k.work;
  double bw = 0, bh = 0;
  if (!bitmap_size(read_file_bytes(k, w.file_path), bw, bh)) {
    report_and_wait(k, " " + file_name_of(w.file_path) + " はビットマップ(BMP)ファイルではありません");
    go_to(Entry::RepeatLastProgram);
  }
  const double h = k.pf.be.window_height(Win::View) - 100;
  const double wd = k.pf.be.window_width(Win::View) - 30;
  w.background_scale = h / wd > bh / bw ? wd / bw : h / bh;
  w.background_picture = w.file_path;
  // As the view's redraw reads them: the width in background_bmp_height, the height in
  // background_bmp_width.
  w.background_bmp_height = bw;
  w.background_bmp_width = bh;
  w.redraw_request = 1;
  w.background_loaded = 1;
}

// The name of the next points read: Enter takes the name proposed, "Q" ends the reading.
const Question kBmpPointName{.label = "読取り自動点名[Q]= ",
                             .topic = 154,
                             .prompt = prompt_text,
                             .takes = Question::Takes::Text,
                             .enter = Question::Enter::Default,
                             .commands = {"Q"}};
// A click on the picture ("F") reads a point; any other answer names the next points,
// a lower-case "f" and a full-width "Ｆ" among them: only the click's own letter stores.
const Question kBmpRead{.label = " 読取り ＯＫ",
                        .topic = 245,
                        .prompt = prompt_coordinate_pick,
                        .takes = Question::Takes::Text,
                        .enter = Question::Enter::Default,
                        .commands = {"F"},
                        .capitals_only = "F"};

}  // namespace

[[noreturn]] void read_bmp_points(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  w.file_extension = ".BMP";
  w.background_loaded = 0;
  w.background_picture.clear();
  w.redraw_request = 1;
  choose_file_to_use(k);
  if (w.file_path.empty()) go_to(Entry::RepeatLastProgram);
  load_background_picture(k);
  name_nameless_job_after_chosen_file(k);
  for (;;) {
    next_point_name(k);
    Sjis pending = w.cur_name;
    w.read_line = "X=";
    w.y_text = "Y=";
    const Answer name = ask_labelled(k, kBmpPointName, [&] { pf.print(kBmpPointName.label + pending); });
    if (name.is_command("Q")) go_to(Entry::FinishComputation);
    // An answer of blanks names nothing: the proposed name is taken, as for Enter.
    if (name.is_value()) pending = name.name();
    ask_start_number(k);
    for (;;) {
      pf.print(print_using("##### &              &", {w.point_index, pending}), nl);
      if (!ask(k, kBmpRead).is_command("F")) break;
      if (w.point_index < 1 || w.point_index > static_cast<double>(p.point_capacity)) {
        // The points read so far stay.
        report_and_wait(k, " 点番号は 1 から " +
                               sjis_trim(number_to_string(static_cast<double>(p.point_capacity))) +
                               " までです。読取りを終わります");
        go_to(Entry::FinishComputation);
      }
      store_read_point(k, w.mouse_x, w.mouse_y, pending);
      advance_read_point(k, pending);
    }
  }
}

}  // namespace kal
