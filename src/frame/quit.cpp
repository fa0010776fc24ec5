// Close requests of the three windows and the END item.
#include "area/lot_file.h"
#include "drawing/line_file.h"
#include "dxf/dxf.h"
#include "frame/frame.h"
#include "points/point_file_menu.h"
#include "transfer/sima_file.h"

namespace kal {

namespace {

const char* const kWorkFiles[] = {"PRINTR.DAT", "K.D", "K.csv", "K.DXF"};

// The box that asks before the program ends: the close box's and END's each have their
// own text, title and icon.
struct EndQuestion {
  const char* text;
  const char* title;
  BoxKind kind;
};
const EndQuestion kCloseBoxQuestion{"　終了してもいいですか", "測量カルボ", BoxKind::Question};
const EndQuestion kEndQuestion{"終了します", "測量カル", BoxKind::Confirm};

// The question before the program ends. With points, lines, a route or a vertical
// alignment changed since the job was last saved or read, it says so and offers to save
// them first (the point-file save of every point, which writes the route and the
// alignment into the line file), under the same title. True when the program may end.
bool may_end(Kalvori& k, const EndQuestion& q) {
  Backend& be = k.pf.be;
  const Sjis title = q.title;
  if (const auto go_on = save_unsaved_job_first(k, "終了しますか", "保存しないで終了しますか", title))
    return *go_on;
  return be.message_box(q.text, title, q.kind) == 0;
}

}  // namespace

std::optional<bool> save_unsaved_job_first(Kalvori& k, const Sjis& then, const Sjis& go_on_question,
                                           const Sjis& title, bool survey_table_lost) {
  std::optional<bool> go_on;
  if (points_unsaved(k))
    go_on = save_before_leaving_job(k, "登録・変更した点が保存されていません。保存してから" + then,
                                    go_on_question, title);
  else if (route_tables_unsaved(k))
    go_on = save_before_leaving_job(k, "路線・縦断データが保存されていません。保存してから" + then,
                                    go_on_question, title);
  if (go_on == false) return go_on;
  // The parcels live in the work file K.D, which ends with the program and which a job
  // read in place empties; so does the land-survey table K.csv, which the SIMA save keeps
  // beside the job as its ".csv".
  const bool parcels = parcels_unsaved(k), table = survey_table_lost && survey_table_unsaved(k);
  if (parcels || table)
    return save_parcels_before_leaving_job(k,
                                           Sjis(parcels ? "記録・変更した画地" : "土地調査表") +
                                               "が保存されていません。座標+画地で保存してから" + then,
                                           go_on_question, title, table);
  return go_on;
}

bool save_before_leaving_job(Kalvori& k, const Sjis& save_question, const Sjis& go_on_question,
                             const Sjis& title) {
  Backend& be = k.pf.be;
  if (be.message_box(save_question, title, BoxKind::Question) == 0) return save_whole_job(k);
  return be.message_box(go_on_question, title, BoxKind::Question) == 0;
}

bool save_parcels_before_leaving_job(Kalvori& k, const Sjis& save_question, const Sjis& go_on_question,
                                     const Sjis& title, bool with_survey_table) {
  Backend& be = k.pf.be;
  if (!parcels_unsaved(k) && !(with_survey_table && survey_table_unsaved(k))) return true;
  if (be.message_box(save_question, title, BoxKind::Question) != 0)
    return be.message_box(go_on_question, title, BoxKind::Question) == 0;
  // The save dialog and the save take the file menu's working values: the caller's are
  // kept for what it goes on with.
  const FileMenuValues kept(k.work);
  const bool saved = save_job_with_parcels(k);
  kept.put_back(k.work);
  return saved;
}

FileMenuValues::FileMenuValues(const Work& w)
    : path(w.file_path),
      extension(w.file_extension),
      item(w.direction_angle),
      choice(w.menu_k),
      first_point(w.first_attribute_point),
      first_line(w.first_line_record) {}

void FileMenuValues::put_back(Work& w) const {
  w.file_path = path;
  w.file_extension = extension;
  w.direction_angle = item;
  w.menu_k = choice;
  w.first_attribute_point = first_point;
  w.first_line_record = first_line;
}

bool save_whole_job(Kalvori& k) {
  take_whole_job_save(k, ".PRN");
  return save_point_file(k);
}

void delete_work_files(Kalvori& k) {
  Files& f = k.pf.files;
  for (const char* name : kWorkFiles) {
    const Sjis path = k.work.work_folder + name;
    // A missing work file is nothing to delete.
    if (!f.exists(path) && !f.folder_exists(path)) continue;
    // One that cannot be deleted (a folder, a pipe or a device put in its place) is named
    // with the reason in a box, since the window closes next, and the program ends all
    // the same: the file holds nothing of the job.
    f.clear_last_failure();
    try {
      f.kill(path, WritePurpose::ProgramFile);
    } catch (const ProgramError&) {
    }
    if (const auto& failure = f.last_failure()) {
      k.pf.be.message_box("作業ファイルを削除できませんでした。" + failure->reason + ": " + failure->name,
                          "測量カルボ", BoxKind::Notice);
      f.clear_last_failure();
    }
  }
}

void close_work_files_at_end(Kalvori& k) {
  for (const Files::Failure& failure : k.pf.files.close_work_files_at_end()) {
    k.pf.screen.newline();
    k.pf.screen.put(
        " 作業ファイルの最後の書込ができませんでした（作業用のファイルなので、このまま終了します）。" +
        failure.reason + ": " + failure.name);
    k.pf.screen.newline();
  }
}

void close_request(Kalvori& k, Win w) {
  // The dynamic view and the navigator live as long as the program.
  if (w != Win::Main) return;
  if (!may_end(k, kCloseBoxQuestion)) return;
  // A drawing of the DXF output under way keeps what was plotted into it.
  complete_broken_off_dxf(k);
  // A save the close request broke into is unfinished: its job file stays as it was.
  k.pf.files.abandon_job_writes();
  close_work_files_at_end(k);
  k.pf.files.close_all();
  delete_work_files(k);
  throw EndProgram{0};
}

[[noreturn]] void quit_program(Kalvori& k) {
  if (!may_end(k, kEndQuestion)) go_to(Entry::FinishComputation);
  close_work_files_at_end(k);
  k.pf.files.close_all();
  delete_work_files(k);
  play_sound(k, "tada.wav");
  throw EndProgram{0};
}

void play_sound(Kalvori& k, const Sjis& file_name) { k.pf.be.sound(file_name); }

}  // namespace kal
