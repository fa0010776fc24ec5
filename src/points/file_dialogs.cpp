#include "points/file_dialogs.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "frame/kalvori.h"
#include "points/point_file.h"

namespace kal {

Sjis file_name_of(const Sjis& path) {
  std::size_t slash = sjis_rfind_char(path, '/');
  return slash == Sjis::npos ? path : path.substr(slash + 1);
}

Sjis file_stem_of(const Sjis& path) {
  const Sjis name = file_name_of(path);
  return name.substr(0, name.find('.'));
}

namespace {

// The kind a dialog's choice gives the job: the first "." of the file name and the three
// bytes after it ("" for a name without ".").
Sjis kind_of(const Sjis& path) {
  const Sjis name = file_name_of(path);
  const std::size_t dot = name.find('.');
  return dot == Sjis::npos ? Sjis() : left_whole_chars(name.substr(dot), 4);
}

constexpr std::size_t kMaxProposedName = 260;
// The name a save proposes for a job that has none.
constexpr const char* kDefaultJobName = "KALVORI";
// The kind of file offered when a program to run is chosen.
constexpr const char* kProgramExtension = ".EXE";

Sjis show_dialog(Kalvori& k, bool save, const char* title) {
  FileDialogRequest rq;
  rq.save = save;
  rq.title = title;
  rq.extension = k.work.file_extension;
  rq.folder = k.pf.files.current_folder();
  rq.proposed = (save ? job_name_or_default(k) : k.settings.ZA) + k.work.file_extension;
  rq.programs = k.work.file_extension == kProgramExtension;
  if (rq.proposed.size() > kMaxProposedName) throw_error(5);
  k.pf.safe_point();
  return k.pf.be.file_dialog(rq);
}

// The chosen name is refused: why, shown a moment before the dialog comes again.
void warn_refused_name(Kalvori& k, const Sjis& why) {
  k.pf.color(10);
  k.pf.print(nl);
  k.pf.print("  ", why, "。名を変更してください");
  k.pf.pause(300);
  k.pf.color(7);
  k.pf.print(nl);
}

// The folder of a native path (no trailing "/" but for the root).
Sjis folder_of(const Sjis& path) {
  const std::size_t slash = sjis_rfind_char(path, '/');
  if (slash == Sjis::npos) return ".";
  return slash == 0 ? Sjis("/") : path.substr(0, slash);
}

// Whether the chosen name, which no file has in these letters, stands for a file of other
// letters (Y.SIM for y.SIM): the file layer takes a missing name case-blind.
bool names_another_file(Files& f, const Sjis& path) {
  return f.exists(path) && file_name_of(f.resolve(path)) != file_name_of(path);
}

// The extension of a file name: from its last "." on, "" when it has none.
Sjis extension_of(const Sjis& path) {
  const Sjis name = file_name_of(path);
  const std::size_t dot = sjis_rfind_char(name, '.');
  return dot == Sjis::npos ? Sjis() : name.substr(dot);
}

// The job's files as the write gate takes them.
JobFilesNow job_files_now(const Kalvori& k) {
  const Sjis& own = k.work.job_file_path;
  return {own, own.empty() ? Sjis() : job_file(k, ".SEN"), k.work.work_folder, k.pf.folders.home};
}

// Another run saved the job over the files this run read (or last saved) since: said
// before anything is replaced. OK saves over that save, Cancel chooses another name.
//
// Another user's save of the job, killed between its renames and left to its owner, may
// have left its files a mixed pair: said before a save makes that pair final. OK saves
// this run's job over them, Cancel chooses another name.
bool save_over_another_save(Kalvori& k, const Sjis& path,
                            const char* cancel = "（キャンセルで別の名前を選びます）") {
  auto listed = [](const std::vector<Sjis>& files) {
    Sjis names;
    for (const Sjis& name : files) names += (names.empty() ? "" : "、") + name;
    return names;
  };
  const std::vector<Sjis> mixed = k.pf.files.left_mixed_by_other_user(path);
  if (!mixed.empty() &&
      k.pf.be.message_box("このジョブのファイルは、ほかの利用者の中断された書込で新旧が混ざっているかもしれ"
                          "ません: " +
                              listed(mixed) + "。上書きすると、この実行の内容で保存します。上書きしますか？" +
                              Sjis(cancel),
                          "ﾌｧｲﾙ書込", BoxKind::Question) != 0)
    return false;
  const std::vector<Sjis> changed = k.pf.files.changed_since_read(path);
  if (changed.empty()) return true;
  const Sjis names = listed(changed);
  if (k.pf.be.message_box("このジョブは読込んだ後でほかの実行が保存しています: " + names +
                              "。その保存に上書きしますか？" + Sjis(cancel),
                          "ﾌｧｲﾙ書込", BoxKind::Question) != 0)
    return false;
  // Saved over as it is now: a save of another run that lands later still stops this one.
  k.pf.files.take_as_read(path);
  return true;
}

// The question before a file this run could not read whole (Files::not_read_whole) is
// replaced, which says what would be lost: true where OK chose to replace it.
bool asked_to_replace(Kalvori& k, const Sjis& path, const Sjis& words, const char* cancel) {
  return k.pf.be.message_box(file_name_of(path) + " は" + words + "。上書きしますか？" + Sjis(cancel),
                             "ﾌｧｲﾙ書込", BoxKind::Question) == 0;
}

// Such a file is replaced only after the question: OK replaces it (and the write gate asks
// no more), Cancel chooses another name.
bool replace_file_not_read_whole(Kalvori& k, const Sjis& path,
                                 const char* cancel = "（キャンセルで別の名前を選びます）") {
  const std::optional<Sjis> words = k.pf.files.not_read_whole(path);
  if (!words) return true;
  if (!asked_to_replace(k, path, *words, cancel)) return false;
  k.pf.files.agree_to_replace(path);
  return true;
}

// The words that refuse a file written without a dialog beside the chosen file
// (file_path) after `road`: nothing where each may be written.
std::optional<Sjis> companion_refused(Kalvori& k, WriteRoad road) {
  for (const WriteRoadEntry& e : write_roads()) {
    if (e.after != road || !e.beside) continue;
    const Sjis beside = companion_file(k, e.beside);
    // An old line file is only set aside or removed: where there is none, nothing is.
    const bool moves_only = e.road == WriteRoad::LineFileAside || e.road == WriteRoad::HandOverLineFile;
    if (moves_only && !k.pf.files.exists(beside)) continue;
    if (auto why = write_refused(k.pf.files, e.road, beside, job_files_now(k))) return why;
  }
  return std::nullopt;
}

// A name typed without its extension, which the program added: the files it will replace
// under that name (the chosen file, and for the job's save or a hand-over the line file
// beside it, which another job may own) asked about first. True where none is there (the
// job's own files saved again among them) or the user chose to replace them.
bool replace_asked(Kalvori& k, WriteRoad road, const Sjis& path) {
  Files& f = k.pf.files;
  const JobFilesNow job = job_files_now(k);
  std::vector<Sjis> files = {path};
  if (road == WriteRoad::JobSave || road == WriteRoad::HandOver) files.push_back(companion_file(k, ".SEN"));
  Sjis names;
  for (const Sjis& file : files) {
    if (!f.exists(file)) continue;
    if (road == WriteRoad::JobSave && !job.own.empty() &&
        (same_file(f, file, job.own) || same_file(f, file, job.lines)))
      continue;
    names += (names.empty() ? "" : "、") + file_name_of(f.resolve(file));
  }
  if (names.empty()) return true;
  return k.pf.be.message_box(names + " は既にあります。置き換えますか？（キャンセルで別の名前を選びます）",
                             "ﾌｧｲﾙ書込", BoxKind::Question) == 0;
}

}  // namespace

WritePurpose purpose_of(const Kalvori& k, WriteRoad road, const Sjis& path) {
  return purpose_of(k.pf.files, road, path, job_files_now(k));
}

bool side_file_may_be_written(Kalvori& k, WriteRoad road, const Sjis& path) {
  const auto why = write_refused(k.pf.files, road, path, job_files_now(k));
  if (!why) return true;
  k.pf.color(10);
  k.pf.print(nl);
  k.pf.print("  ", *why, "。", path, " は書きませんでした", nl);
  k.pf.color(7);
  return false;
}

bool job_save_may_write(Kalvori& k, const Sjis& path) {
  if (!side_file_may_be_written(k, WriteRoad::JobSave, path)) return false;
  if (save_over_another_save(k, k.work.file_path, "（キャンセルで書きません）") &&
      replace_file_not_read_whole(k, path, "（キャンセルで書きません）"))
    return true;
  k.pf.print(nl);
  k.pf.print("  ", path, " は書きませんでした。ジョブを保存するときに書きます", nl);
  return false;
}

void gate_every_write(Kalvori& k) {
  // Every write of the file layer is judged by the job's files and the program's own.
  k.pf.files.own_files = [&k] { return job_files_now(k); };
  // A write that replaces a file not read whole, which no save's dialog asked about: the
  // gate asks, and Cancel writes nothing.
  k.pf.files.ask_to_replace_not_read_whole = [&k](const Sjis& path, const Sjis& words) {
    return asked_to_replace(k, path, words, "（キャンセルで書きません）");
  };
  k.pf.be.may_write_pdf = [&k](const Sjis& path) {
    return !write_refused(k.pf.files, WriteRoad::PrintedPdf, path, job_files_now(k));
  };
}

void choose_save_file(Kalvori& k, WriteRoad road) {
  Work& w = k.work;
  // The job's save, a save of chosen points and a hand-over write (or set aside) a line file
  // beside the chosen file: each passes the same name checks and questions for it.
  const bool with_line_file = writes_line_file_beside(road);
  // What the job is named now, for a road whose file does not become the job's: its kind
  // is its own file's (the caller has set the kind of the file asked for).
  const Sjis name = k.settings.ZA, folder = w.data_folder, current = k.pf.files.current_folder();
  const Sjis extension = w.job_file_path.empty() ? w.file_extension : kind_of(w.job_file_path);
  for (;;) {
    w.file_path = show_dialog(k, true, "ﾌｧｲﾙ書込");
    if (w.file_path.empty()) return;
    const bool extension_added =
        file_name_of(w.file_path).find('.') == Sjis::npos && !w.file_extension.empty();
    if (extension_added) w.file_path += w.file_extension;
    if (auto why = k.pf.files.bad_name(w.file_path)) {
      warn_refused_name(k, *why);
      continue;
    }
    // A folder that is not there (typed in the dialog, or removed since) holds no file.
    if (const Sjis folder = folder_of(k.pf.files.resolve(w.file_path)); !k.pf.files.folder_exists(folder)) {
      warn_refused_name(k, "フォルダがありません: " + folder);
      continue;
    }
    // The line file written after it would take the chosen file's place.
    if (with_line_file && sjis_upper(extension_of(w.file_path)) == ".SEN") {
      warn_refused_name(k, ".SEN は結線ファイルの名前です");
      continue;
    }
    if (auto why = write_refused(k.pf.files, road, w.file_path, job_files_now(k))) {
      warn_refused_name(k, *why);
      continue;
    }
    // A file the road writes beside the chosen one, under its name, is refused as well.
    if (auto why = companion_refused(k, road)) {
      warn_refused_name(k, *why);
      continue;
    }
    // The dialog asked about the name as typed, not about the file the program writes; nor
    // about the file a name in other letters stands for (a missing name is found case-blind).
    if ((extension_added || names_another_file(k.pf.files, w.file_path)) &&
        !replace_asked(k, road, w.file_path))
      continue;
    if (!save_over_another_save(k, w.file_path)) continue;
    // Neither the chosen file nor the line file written beside it replaces a file this run
    // did not read whole untold.
    if (!replace_file_not_read_whole(k, w.file_path) ||
        (with_line_file && !replace_file_not_read_whole(k, companion_file(k, ".SEN"))))
      continue;
    break;
  }
  k.pf.files.look_at_job(w.file_path);
  // A new file is created empty (a job file's name waits for its save's whole file, so
  // that a program killed meanwhile leaves no empty job file); an existing one is not
  // touched.
  if (!k.pf.files.exists(w.file_path))
    k.pf.files.make_for_save(w.file_path, 1, purpose_of(k.pf.files, road, w.file_path, job_files_now(k)));
  split_file_path(k);
  // The chosen file is written by its path; the job keeps its name, kind and folder.
  if (names_the_job(road) || road == WriteRoad::PartialSave) return;
  k.settings.ZA = name;
  w.file_extension = extension;
  w.data_folder = folder;
  // The job's folder is current again, as a save in it would leave it.
  return_to_folder(k, folder.empty() ? current : folder);
}

bool print_file_taken(Kalvori& k) {
  const Sjis file = k.pf.be.print_file();
  if (file.empty()) return true;
  if (auto why = write_refused(k.pf.files, WriteRoad::PrintToFile, file, job_files_now(k))) {
    warn_refused_name(k, *why);
    return false;
  }
  return true;
}

JobNameUntilSaved::JobNameUntilSaved(Kalvori& k)
    : k_(&k),
      name_(k.settings.ZA),
      extension_(k.work.file_extension),
      folder_(k.work.data_folder),
      path_(k.work.file_path),
      job_path_(k.work.job_file_path),
      current_(k.pf.files.current_folder()) {}

JobNameUntilSaved::~JobNameUntilSaved() {
  if (!k_) return;
  k_->settings.ZA = name_;
  k_->work.file_extension = extension_;
  k_->work.data_folder = folder_;
  k_->work.file_path = path_;
  k_->work.job_file_path = job_path_;
  // Only a folder that is still there, so that nothing is raised while the save unwinds.
  Files& f = k_->pf.files;
  if (current_ != f.current_folder() && current_.size() <= Files::kMaxName && f.folder_exists(current_))
    f.change_directory(current_);
}

void choose_open_file(Kalvori& k) {
  Work& w = k.work;
  w.file_path = show_dialog(k, false, "ﾌｧｲﾙ読込");
  if (w.file_path.empty()) return;
  // A name that is not there, or that is no file (a folder, a pipe, a device), is taken
  // as no choice: the job, its name and its folder stay as they are.
  k.pf.files.look_at_job(w.file_path);
  const Sjis not_a_file = k.pf.files.not_a_file(w.file_path);
  if (!not_a_file.empty() || !k.pf.files.exists(w.file_path)) {
    k.pf.color(10);
    k.pf.print(nl);
    k.pf.print(" ", not_a_file.empty() ? Sjis("ファイルがありません") : not_a_file, ": ", w.file_path, nl);
    k.pf.color(7);
    w.file_path.clear();
    return;
  }
  k.pf.files.open(w.file_path, FileMode::Input, 1);
  k.pf.files.close({1});
  split_file_path(k);
}

void choose_file_to_use(Kalvori& k) {
  Work& w = k.work;
  const Sjis name = k.settings.ZA, folder = w.data_folder, current = k.pf.files.current_folder();
  // The job's kind is its own file's (the caller has set the kind of the file asked for).
  const Sjis extension = w.job_file_path.empty() ? w.file_extension : kind_of(w.job_file_path);
  choose_open_file(k);
  if (w.file_path.empty()) return;
  k.settings.ZA = name;
  w.file_extension = extension;
  w.data_folder = folder;
  // A name the dialog gave relative to the folder it opened in is taken from there.
  return_to_folder(k, current);
  w.file_path = k.pf.files.resolve(w.file_path);
}

Sjis job_name_or_default(const Kalvori& k) {
  return k.settings.ZA.empty() ? Sjis(kDefaultJobName) : k.settings.ZA;
}

void name_nameless_job_after_chosen_file(Kalvori& k) {
  if (k.settings.ZA.empty()) split_file_path(k);
}

Sjis choose_program_file(Kalvori& k) {
  Work& w = k.work;
  w.saved_job_name = k.settings.ZA;
  const Sjis folder = w.data_folder, extension = w.file_extension, current = k.pf.files.current_folder();
  k.settings.ZA.clear();
  w.file_extension = kProgramExtension;
  choose_open_file(k);
  k.settings.ZA = w.saved_job_name;
  w.data_folder = folder;
  w.file_extension = extension;
  return_to_folder(k, current);
  return w.file_path;
}

void split_file_path(Kalvori& k) {
  Work& w = k.work;
  std::size_t slash = sjis_rfind_char(w.file_path, '/');
  if (slash != Sjis::npos) {
    w.data_folder = w.file_path.substr(0, slash + 1);
    Sjis name = w.file_path.substr(slash + 1);
    std::size_t dot = name.find('.');
    if (dot == Sjis::npos) {
      k.settings.ZA = name;
      w.file_extension.clear();
    } else {
      k.settings.ZA = name.substr(0, dot);
      w.file_extension = left_whole_chars(name.substr(dot), 4);
    }
  }
  if (!w.data_folder.empty()) k.pf.files.change_directory(w.data_folder);
}

void return_to_folder(Kalvori& k, const Sjis& folder) {
  Files& f = k.pf.files;
  f.clear_last_failure();
  f.change_directory(folder);
  const auto& failure = f.last_failure();
  if (!failure) return;
  k.pf.color(10);
  k.pf.print(nl);
  k.pf.print(" ", failure->reason, ": ", failure->name, nl);
  k.pf.color(7);
  f.clear_last_failure();
}

}  // namespace kal
