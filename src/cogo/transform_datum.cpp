// The datum conversion through the outside tool: every point written to the job's
// ".in" file, the tool run on it (or the user asked to run it by hand), its ".out" file
// read back into X and Y and kept as the calculation book.
//
// The output is applied only when it was written by this run (an old ".out" is
// deleted before the tool starts) and holds exactly one data line per point, each of
// values a coordinate can hold; otherwise no point changes.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "cogo/transform.h"
#include "console/outside_programs.h"
#include "console/prompt.h"
#include "console/question.h"
#include "console/view.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/numeric.h"
#include "platform/number_text.h"
#include "platform/record_tables.h"
#include "points/file_dialogs.h"
#include "points/point_file.h"
#include "results/finish.h"
#include "results/results.h"

namespace kal {

namespace {

// The tool as programs.ini knows it.
constexpr const char* kDatumTool = "tky2jgd.exe";

// The data line of point n in the tool's input file (records::kDatumInputLine): X and Y
// to 5 decimals, the name whole. A value the line cannot hold (a coordinate wider than
// its columns, a name holding a control byte) is given back, and `line` left as it was.
std::optional<FieldMisfit> datum_input_line(const Kalvori& k, double n, Sjis& line) {
  const PointTable& p = k.points;
  // (A value wider than the picture is written by it whole, which the line refuses.)
  const std::vector<Sjis> values{sjis_trim(print_using("#######.#####", {p.point_x.at(n)})),
                                 sjis_trim(print_using("#######.#####", {p.point_y.at(n)})),
                                 p.point_names.at(n)};
  return write_record(records::kDatumInputLine, values, line);
}

void write_datum_input(Kalvori& k, const Sjis& in_path) {
  Platform& pf = k.pf;
  const PointTable& p = k.points;
  pf.files.close({1});
  // Written beside its name and put there whole, in place of the one an earlier
  // conversion left.
  pf.files.recreate(in_path, 1, WritePurpose::UserOutput);
  if (p.point_count != 0) {
    pf.fprint(1, "#実用成果  日本測地系，ベッセル楕円体", nl);
    pf.fprint(1, "#  X(m)       Y(m)       点名", nl);
    Sjis line;
    for (double n = 1; n <= p.point_count; ++n) {
      datum_input_line(k, n, line);
      pf.fprint(1, line, nl);
    }
  }
  pf.files.close({1});
}

// The data lines of the tool's output, X and Y each, read by the line's table
// (records::kDatumOutputLine). A line whose first word is no number (a header or
// comment) is passed over; a point at X 0 has its line like any other. A data line
// without a Y, or whose Y is no number, cannot be read, nor can one whose X or Y is beyond
// what a double holds ("1E400", 400 digits): the number of the first such line (counted
// from 1, every line of the file counted) is given back with its text in `unreadable`
// (`too_large` set for the second kind), 0 when every data line was read. Lines end in
// CR LF, CR or LF alone, as the tool or an editor left them.
long read_datum_output(Kalvori& k, const Sjis& out_path, std::vector<std::pair<double, double>>& xy,
                       Sjis& unreadable, bool& too_large) {
  Work& w = k.work;
  long first_unread = 0, number = 0;
  const RecordLayout& layout = records::kDatumOutputLine;
  TextCursor in(read_file_bytes(k, out_path));
  while (!in.eof()) {
    w.read_line = in.line();
    ++number;
    const std::vector<Sjis> f = read_record(layout, records::datum_output_fields(w.read_line));
    // A number beyond what a double holds ("1E400", 400 digits) is a figure all the same.
    auto beyond_double = [](const Sjis& t) {
      const Sjis s = sjis_trim(t);
      return !s.empty() && number_end(s, 0) == s.size() && !spells_number(s);
    };
    const Sjis& x_text = f[0];
    const bool x_beyond = beyond_double(x_text);
    if (x_text.empty() || (!spells_number(x_text) && !x_beyond)) continue;
    const Sjis& y_text = f[1];
    if (x_beyond || y_text.empty() || !spells_number(y_text)) {
      if (first_unread == 0) {
        first_unread = number;
        unreadable = quoted_line(sjis_trim(w.read_line));
        too_large = x_beyond || beyond_double(y_text);
      }
      continue;
    }
    xy.emplace_back(string_to_number(x_text), string_to_number(y_text));
  }
  return first_unread;
}

// The first point whose line of the input file cannot hold its values (an X or Y too
// long for its columns, which the tool could not read), with the refusal; 0 when every
// point fits.
double point_beyond_input_columns(const Kalvori& k, std::optional<FieldMisfit>& misfit) {
  const PointTable& p = k.points;
  Sjis line;
  for (double n = 1; n <= p.point_count; ++n)
    if ((misfit = datum_input_line(k, n, line))) return n;
  return 0;
}

}  // namespace

namespace {

// Whether the files handed to the conversion tool are deleted: Y (or Enter) deletes them,
// N keeps them, any other answer is asked again.
const Question kDeleteFiles{.label = " このﾌｧｲﾙを消しますか[Y,N]Y",
                            .topic = 377,
                            .prompt = prompt_text,
                            .takes = Question::Takes::Text,
                            .enter = Question::Enter::Default,
                            .commands = {kYesOrNoAnswers.begin(), kYesOrNoAnswers.end()},
                            .text_refusal = kYesOrNoRefusal};

}  // namespace

void convert_datum_external(Kalvori& k) {
  Work& w = k.work;
  Platform& pf = k.pf;
  PointTable& p = k.points;
  Files& f = pf.files;
  // A point the tool could not read is named before anything is written or run.
  std::optional<FieldMisfit> misfit;
  if (const double n = point_beyond_input_columns(k, misfit); n != 0) {
    pf.color(10);
    if (misfit->field == &records::kDatumInputLine["点名"]) pf.print(" ", misfit->message(), nl);
    else pf.print(" 座標が大きすぎて変換できない点があります: ", sjis_trim(p.point_names.at(n)), nl);
    pf.print(" 座標は変更しません。", nl);
    pf.color(7);
    play_sound(k, "chord.wav");
    return;
  }
  // The job's folder gone (removed or unmounted since it was read): named, and nothing
  // is written or run.
  if (!w.data_folder.empty() && !f.folder_exists(w.data_folder)) {
    return_to_folder(k, w.data_folder);
    pf.color(10);
    pf.print(" 座標は変更しません。", nl);
    pf.color(7);
    play_sound(k, "chord.wav");
    return;
  }
  const Sjis base = w.data_folder + job_name_or_default(k);
  w.file_path = base;
  f.change_directory(w.data_folder);
  const Sjis in_path = base + ".in", out_path = base + ".out";
  // The tool's output is removed before it runs: the job's own file, or the program's, is
  // refused as its input is.
  if (!side_file_may_be_written(k, WriteRoad::DatumInput, in_path) ||
      !side_file_may_be_written(k, WriteRoad::DatumOutput, out_path)) {
    pf.print(" 座標は変更しません。", nl);
    return;
  }
  write_datum_input(k, in_path);
  // An output left from an earlier run must never be read as this run's.
  if (f.exists(out_path)) f.kill(out_path, WritePurpose::UserOutput);

  w.help_topic = 376;
  if (!outside_program_installed(k, kDatumTool)) {
    show_help(k);
    pf.color(10);
    pf.print(nl);
    pf.print(" tky2jgd.exe が見つかりません。", nl);
    pf.color(5);
    pf.print("手動で立ち上げて計算してください。", nl);
    pf.print("計算が終わったらこのｳｨﾝﾄﾞｳをｱｸﾃｨﾌﾞにしてEnterを押してください。", nl);
    pf.color(7);
    stop_and_wait_key(k);
  } else {
    windows_not_topmost(k);
    show_help(k);
    run_outside_program(k, kDatumTool, base, true);
    windows_topmost(k);
  }

  // A missing output (the tool failed, or was not run by hand) is named; no point changes,
  // the results file stays and the input file is kept for the tool to be run again.
  if (!f.exists(out_path)) {
    pf.color(10);
    pf.print(" 変換結果のファイルがありません: ", out_path, nl);
    pf.print(" 座標は変更しません。", nl);
    pf.color(7);
    play_sound(k, "chord.wav");
    return;
  }
  std::vector<std::pair<double, double>> xy;
  Sjis unreadable;
  bool unread_too_large = false;
  const long unread_line = read_datum_output(k, out_path, xy, unreadable, unread_too_large);
  // A value no coordinate can hold, or that the job's file could not, is named; the points
  // stay as they were.
  auto held = [&](int axis, double v) { return usable_coordinate(v) && job_file_holds(k, axis, v); };
  const auto beyond = std::find_if(xy.begin(), xy.end(), [&](const std::pair<double, double>& v) {
    return !held(0, v.first) || !held(1, v.second);
  });
  if (unread_line != 0) {
    // A data line that cannot be read is named by its place and text: which point it
    // belongs to cannot be told, so no point takes the lines after it either.
    pf.color(10);
    pf.print(" 変換結果の ", sjis_trim(number_to_string(static_cast<double>(unread_line))),
             unread_too_large ? "行目に大きすぎて扱えない数値があります: " : "行目が読めません: ", unreadable,
             nl);
    pf.print(" 座標は変更しません。", nl);
    pf.color(7);
    play_sound(k, "chord.wav");
  } else if (beyond != xy.end()) {
    const double v = held(0, beyond->first) ? beyond->second : beyond->first;
    pf.color(10);
    pf.print(" 変換結果に大きすぎて扱えない数値があります: ",
             usable_coordinate(v) ? picture_or_whole(v, 1, 4) : value_text(v), nl);
    pf.print(" 座標は変更しません。", nl);
    pf.color(7);
    play_sound(k, "chord.wav");
  } else if (static_cast<double>(xy.size()) != p.point_count) {
    pf.color(10);
    pf.print(" 変換結果の点数が合いません (出力 ",
             sjis_trim(number_to_string(static_cast<double>(xy.size()))), " 点、登録 ",
             sjis_trim(number_to_string(p.point_count)), " 点)", nl);
    pf.print(" 座標は変更しません。", nl);
    pf.color(7);
    play_sound(k, "chord.wav");
  } else {
    PointMoves moves(k);
    for (std::size_t i = 0; i < xy.size(); ++i)
      moves.move_xy(static_cast<double>(i + 1), xy[i].first, xy[i].second);
    moves.store();
    w.point_index = static_cast<double>(xy.size());
    // The tool's output becomes the calculation book; the results file stays open for
    // the items that follow.
    f.close({5});
    f.copy(out_path, results_file_name(k), WritePurpose::ProgramFile);
    fit_view_to_all_points(k);
  }
  keep_results_file_open(k);

  pf.print(nl);
  pf.print(in_path, nl);
  pf.print(out_path, nl);
  if (ask_yes_or_no(k, kDeleteFiles)) {
    f.kill(in_path, WritePurpose::UserOutput);
    f.kill(out_path, WritePurpose::UserOutput);
    play_sound(k, "recycle.wav");
  }
}

}  // namespace kal
