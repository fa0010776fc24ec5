// The trampoline: every re-entry point is reached by a Jump thrown from any depth and
// run from here, so the call depth never grows across computations.
#include <cstdio>
#include <exception>

#include "area/area.h"
#include "cogo/cogo.h"
#include "cogo/transform.h"
#include "console/prompt.h"
#include "frame/frame.h"
#include "platform/number_text.h"
#include "platform/record_layout.h"
#include "points/coordinate_list.h"
#include "points/file_dialogs.h"
#include "points/point_file_menu.h"
#include "points/point_input.h"
#include "results/finish.h"
#include "route/profile_settings.h"
#include "route/route_menu.h"
#include "route/series_route.h"
#include "transfer/sima_file.h"

namespace kal {

namespace {

// A prompt left by a jump does not pass its end: its mouse events and mode flags are
// dropped here so the next routine starts clean.
void leave_prompt_state(Kalvori& k) {
  for (int e : {2, 3, 4, 6, 7, 11}) k.pf.rt.mouse_event_switch(e, false);
  clear_prompt_mode_flags(k);
}

[[noreturn]] void dispatch(Kalvori& k, const Jump& j) {
  // A new computation tells a full line store again.
  k.lines.full_told = false;
  switch (j.to) {
    case Entry::FinishComputation:
      finish_computation(k);
    case Entry::MainMenu:
      main_menu(k);
    case Entry::MainMenuDisplay:
      main_menu(k, true);
    case Entry::RepeatLastProgram:
      repeat_last_program(k);
    case Entry::Program:
      dispatch_program(k, j.arg);
    case Entry::AfterPointFileRead:
      after_point_file_read(k);
    case Entry::ShowAllPoints:
      show_all_points(k);
    case Entry::ErrorReport:
      main_error_handler(k);
    case Entry::FailureReport:
      failure_report(k);
    case Entry::ListCoordinatesNext:
      list_coordinates_next(k);
    case Entry::EnterPoint:
      enter_point(k);
    case Entry::LoadPointFile:
      load_point_file(k);
    case Entry::LoadSimaFile:
      load_sima_file(k, false);
    case Entry::CoordinateGeometryMenu:
      coordinate_geometry_menu(k);
    case Entry::CrossSectionMenu:
      cross_section_transform_menu(k);
    case Entry::RouteMenu:
      route_menu(k);
    case Entry::ProfileDrawingSettings:
      profile_drawing_settings(k);
    case Entry::ParcelDivisionMenu:
      parcel_division_menu(k);
    case Entry::WidthStakePass:
      restart_width_stake_pass(k);
    default:
      // Entries whose programs are not part of this build go back to the main loop.
      finish_computation(k);
  }
}

// The platform's own report of an error no handler takes: a line end, then the module,
// the line and the number.
void report_untrapped(Kalvori& k, const ProgramError& e) {
  k.pf.screen.newline();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s [%u", "Kalvori", static_cast<unsigned>(e.line));
  Sjis text = Sjis(buf) + "行]:エラー[" + std::to_string(e.number) + "]";
  k.pf.screen.put(text);
  k.pf.screen.newline();
  std::fprintf(stderr, "kalvori: untrapped error %d at %s:%d\n", e.number, e.file, e.line);
  // A failure of the system names its reason and the file.
  const auto& failure = k.pf.files.last_failure();
  if (failure && failure->number == e.number && failure->line == e.line) {
    k.pf.screen.put(" " + failure->reason + ": " + failure->name);
    k.pf.screen.newline();
  }
}

[[noreturn]] void untrapped(Kalvori& k, const ProgramError& e) {
  report_untrapped(k, e);
  throw EndProgram{2, true};
}

// The files closed as the program ends. A failure met there (the last bytes of a file
// that cannot be written) is reported as an error no handler takes, with its reason and
// its file, and the run ends all the same, with the status of such an error.
int close_files_at_end(Kalvori& k, int status) {
  close_work_files_at_end(k);
  try {
    k.pf.files.close_all();
  } catch (const ProgramError& e) {
    report_untrapped(k, e);
    return status != 0 ? status : 2;
  }
  return status;
}

}  // namespace

int run_program(Kalvori& k) {
  Runtime& rt = k.pf.rt;
  rt.close_procedure = [&k](Win w) { close_request(k, w); };
  // What became of a job file a save did not finish, on a line of its own.
  auto tell = [&k](const char* what) {
    return [&k, what](const Sjis& name) {
      k.pf.screen.newline();
      k.pf.screen.put(what + name);
      k.pf.screen.newline();
    };
  };
  k.pf.files.on_save_discarded = tell("書込を完了できなかったので元のファイルのままです: ");
  k.pf.files.on_new_file_removed = tell("書込を完了できなかったのでファイルは作りませんでした: ");
  k.pf.files.on_save_replaced = tell("このファイルは新しい内容になりました: ");
  k.pf.files.on_text_encoding_chosen = [&k](const Sjis& words) {
    k.pf.screen.newline();
    k.pf.screen.put(words);
    k.pf.screen.newline();
  };
  gate_every_write(k);
  k.pf.files.on_killed_save_finished = tell("前に中断された書込を仕上げました: ");
  // The files of such a save that cannot be proven, each on a line, and after the last one
  // on its line the hidden files left, which the user may remove to end it.
  k.pf.files.on_killed_save_left = [&k](const Sjis& name) {
    k.pf.screen.newline();
    k.pf.screen.put("前に中断された書込は確かめられないので元のままにしました: " + name);
  };
  k.pf.files.on_killed_save_leftovers = [&k](const Sjis& paths) {
    k.pf.screen.put(" 残っている書込途中のファイル（不要なら消してください）: " + paths);
    k.pf.screen.newline();
  };
  k.pf.files.on_killed_save_changed =
      tell("前に中断された書込の後で変わったファイルなので、書込を仕上げませんでした: ");
  k.pf.files.on_killed_save_stuck =
      tell("前に中断された書込を仕上げられません。新旧のファイルが混ざっています: ");
  k.pf.files.on_save_pending = tell("次にジョブを開くときに書込を仕上げます: ");
  // What else a look tells of a killed save, each on a line of its own.
  k.pf.files.on_killed_save_note = [&k](Files::KilledSaveNote what, const Sjis& name, const Sjis& detail) {
    using Note = Files::KilledSaveNote;
    Sjis text;
    switch (what) {
      case Note::New:
        text = "前に中断された書込で新しい内容になっているファイル: " + name;
        break;
      case Note::Old:
        text = "前に中断された書込で古い内容のままのファイル: " + name;
        break;
      case Note::Kept:
        text = " 書込の残りのファイル（仕上げるか消すまで残します）: " + name;
        break;
      case Note::Dropped:
        text = " 仕上げられない書込のファイルを消しました: " + name;
        break;
      case Note::Unreadable:
        text = "前に中断された書込のファイルが読めないので、仕上げずに残しました: " + name + "　" + detail;
        break;
      case Note::OtherUser:
        text = "ほかの利用者（" + detail +
               "）の中断された書込が残っています。新旧のファイルが混ざっているかもしれません: " + name;
        break;
      case Note::Unlisted:
        text = "フォルダの中を一覧できないので、中断された書込が残っていないか確かめられません: " + name +
               "　" + detail;
        break;
      case Note::AsideFailed:
        text = "古い結線ファイルを移せませんでした: " + name + "　" + detail;
        break;
      case Note::Cleared:
        text = " 保存できなかった書込の残りのファイルを消しました: " + name;
        break;
      case Note::LeftOver:
        text = " 保存できなかった書込の残りのファイルを消せませんでした（不要なら消してください）: " + name;
        break;
      case Note::Waiting:
        text = "前に中断された書込を仕上げられないので、新しい内容を書込途中のファイルから読みます: " + name +
               "　" + detail;
        break;
    }
    k.pf.screen.newline();
    k.pf.screen.put(text);
    k.pf.screen.newline();
  };
  k.pf.files.on_folder_unlocked = tell("このフォルダの保存はロックされません: ");
  // Another user's lock file this user may not write: whose it is, and what to do.
  k.pf.files.on_lock_file_narrow = [&k](const Sjis& lock_file, const Sjis& owner) {
    k.pf.screen.newline();
    k.pf.screen.put("このロックファイルは" + owner +
                    "さんのもので書込めません。同じく書込めないほかの利用者との保存の重なりは防げないので、" +
                    "だれも使っていないときに消すか書込を許すよう、" + owner +
                    "さんに頼んでください: " + lock_file);
    k.pf.screen.newline();
  };
  // Another user's lock file this user may not even read: no lock at all, and why.
  k.pf.files.on_lock_file_closed = [&k](const Sjis& lock_file, const Sjis& owner) {
    k.pf.screen.newline();
    k.pf.screen.put("このロックファイルは" + owner +
                    "さんのもので読むことも書くこともできないので、このフォルダの保存はロックされず、" +
                    "ほかの利用者の保存と重なると新旧のファイルが混ざることがあります。だれも使っていない" +
                    "ときに消すか読み書きを許すよう、" + owner + "さんに頼んでください: " + lock_file);
    k.pf.screen.newline();
  };
  k.pf.files.on_job_lock_busy =
      tell("ほかの実行の保存中で、中断された書込を確かめられません（混ざっているかもしれません）: ");
  Jump next{Entry::FinishComputation};
  bool started = false;
  bool reporting_failure = false;  // from a failure caught to the report's jump
  for (;;) {
    try {
      try {
        if (!started) {
          started = true;
          startup(k);
          go_to(Entry::FinishComputation);
        }
        dispatch(k, next);
      } catch (const std::exception& e) {
        // No other exception leaves a computation: what broke it off is told and the
        // program goes back to the end of the computation with the job kept, the job files
        // being written abandoned as after a run-time error. One that breaks off the
        // report itself ends the program as an error no handler takes does.
        k.pf.files.abandon_job_writes();
        if (reporting_failure) {
          k.pf.screen.newline();
          k.pf.screen.put(Sjis("Kalvori: ") + e.what());
          k.pf.screen.newline();
          std::fprintf(stderr, "kalvori: %s\n", e.what());
          throw EndProgram{2, true};
        }
        k.work.failure_text = e.what();
        k.work.failure_refused_record = dynamic_cast<const RecordRefused*>(&e) != nullptr;
        next = Jump{Entry::FailureReport};
        reporting_failure = true;
        rt.set_handler_state(false);
        rt.abandon_handlers();
        leave_prompt_state(k);
        continue;
      } catch (ProgramError& e) {
        // A job file half written when the error came must not replace the old one.
        k.pf.files.abandon_job_writes();
        if (rt.armed() != ErrorHandler::Main || rt.in_handler_state()) untrapped(k, e);
        k.work.error_number = e.number;
        k.work.error_line = e.line;
        rt.set_handler_state(true);
        next = Jump{Entry::ErrorReport};
        rt.abandon_handlers();
        leave_prompt_state(k);
        continue;
      }
    } catch (Jump& j) {
      // Savers close their job files before they go on; one still open here was broken
      // off (a refusal left with the abort key, any handler's jump): the old file stays.
      k.pf.files.abandon_job_writes();
      next = j;
      reporting_failure = false;
      rt.set_handler_state(j.to == Entry::ErrorReport);
      rt.abandon_handlers();
      leave_prompt_state(k);
    } catch (EndProgram& e) {
      k.pf.files.abandon_job_writes();
      return close_files_at_end(k, e.status);
    }
  }
}

}  // namespace kal
