// The program frame: start-up, the main loop and its re-entry points, the error handler,
// quitting.
#pragma once
#include <optional>
#include <vector>

#include "frame/kalvori.h"

namespace kal {

// Runs the program to its end; returns the exit status.
int run_program(Kalvori& k);

// Start-up, from the first statement to the first jump into the main loop.
void startup(Kalvori& k);
// Every shared table with the bounds start-up gives it (point_capacity set before).
void dimension_shared_tables(Kalvori& k);
// The screen-size rules: from the navigator's client size (0.01 inch) and MOX.
struct ScreenSizeChoice {
  double navigator_font = 9, layout_scale = 1, view_font = 7, mouse_y_factor = 1;
};
ScreenSizeChoice screen_size_rules(double w, double h, double mox);

// Main loop.
[[noreturn]] void main_menu(Kalvori& k, bool display_only = false);
[[noreturn]] void repeat_last_program(Kalvori& k);
[[noreturn]] void dispatch_program(Kalvori& k, double choice);
// The programs of the main menu by their numbers, as dispatch_program starts them (each
// after enter_program).
struct MainMenuProgram {
  int number;
  void (*run)(Kalvori& k);  // never returns
};
const std::vector<MainMenuProgram>& main_menu_programs();
void begin_program(Kalvori& k);
void show_status_line(Kalvori& k);
void refresh_navigator_picture(Kalvori& k);
[[noreturn]] void search_point(Kalvori& k);
[[noreturn]] void show_all_points(Kalvori& k);
[[noreturn]] void after_point_file_read(Kalvori& k);

// Errors and quitting.
[[noreturn]] void main_error_handler(Kalvori& k);
// A computation broken off by a failure that is no run-time error (work.failure_text):
// told, and the program goes back to the end of the computation with the job kept, as
// after a run-time error.
[[noreturn]] void failure_report(Kalvori& k);
void close_request(Kalvori& k, Win w);
[[noreturn]] void quit_program(Kalvori& k);
// For a job with points registered or changed since it was last saved or read: asks
// `save_question` and saves every point (the point-file save), or else asks
// `go_on_question`. True when the caller may go on: saved, or going on without saving.
bool save_before_leaving_job(Kalvori& k, const Sjis& save_question, const Sjis& go_on_question,
                             const Sjis& title);
// The question before the job in memory gives way (the program's end, another job read
// in its place): with points, lines, a route or a vertical alignment changed since the
// job was last saved or read, it says which, offers to save the job first ("...保存して
// から" + `then`) or else asks `go_on_question`; then, for parcels recorded since they
// were last saved, the same for them, and so for the land-survey table K.csv where
// `survey_table_lost` (the caller deletes it) and the user changed it since it was last
// saved or read. Returns whether the caller may go on; nothing is asked (no value) when
// there is nothing to lose.
std::optional<bool> save_unsaved_job_first(Kalvori& k, const Sjis& then, const Sjis& go_on_question,
                                           const Sjis& title, bool survey_table_lost = true);
// For a job whose parcels were recorded, corrected or deleted since they were last saved
// or read: asks `save_question` and saves every point with the parcels to a SIMA file
// (1:座標+画地ｶｷｺﾐ), or else asks `go_on_question`. True when the caller may go on: no
// such parcels, saved, or going on without saving. With `with_survey_table`, a land-survey
// table changed since it was last saved or read counts as such parcels (the same save
// keeps it, as the job's ".csv").
bool save_parcels_before_leaving_job(Kalvori& k, const Sjis& save_question, const Sjis& go_on_question,
                                     const Sjis& title, bool with_survey_table = false);
// The file menu's working values a save takes (the chosen file and its kind, the item and
// the choice, the first point and line record), kept by a caller that goes on with its own.
struct FileMenuValues {
  explicit FileMenuValues(const Work& w);
  void put_back(Work& w) const;
  Sjis path, extension;
  double item, choice, first_point, first_line;
};
// The point-file save of every point with the whole line file, through the save dialog:
// true when saved, false when the dialog was cancelled.
bool save_whole_job(Kalvori& k);
void delete_work_files(Kalvori& k);
// The work files' channels closed as the run ends: a last write that fails there is told on
// the screen, and the run ends all the same (the work files end with it).
void close_work_files_at_end(Kalvori& k);
void play_sound(Kalvori& k, const Sjis& file_name);

}  // namespace kal
