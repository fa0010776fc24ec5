// The point-file menu (save, save a selection, read in place, append, editor), the one
// road by which a point file is loaded, and the preparation of a writer's output.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// " ﾌｧｲﾙ 1:ｶｷｺﾐ  2:1ﾌﾞｶｷｺﾐ  3:ﾖﾐｺﾐ  4:ﾂｲｶﾖﾐｺﾐ  5:ｴﾃﾞｨﾀ ": the answer goes to
// direction_angle and menu_k. Ends at the coordinate-management menu, the
// end-of-computation point or, after a load, after_point_file_read.
[[noreturn]] void prn_file_menu(Kalvori& k);
// Items 1 and 2 (menu_k): asks for the file, writes every point (or the points asked for)
// and the line file. False when the dialog was cancelled. A save of every point marks
// the job saved.
bool save_point_file(Kalvori& k);
// The menu's working values for a save of every point as `extension` (".PRN" or ".SIM"),
// as its item 1 leaves them: the roads that save the whole job from outside the menu.
void take_whole_job_save(Kalvori& k, const char* extension);
// Loads the chosen point file (file_path): direction_angle 3 reads from point 1 into a
// table the caller emptied, any other value appends after point_count. `in_place`: the
// file replaces the job, so K.D is emptied first, the file's codes give its lines (an
// append derives them only while no line file was loaded) and the result menu's delete
// takes back nothing read. Then the job's ".SEN" unless appending. Ends in
// after_point_file_read. `job_name`: the name the job keeps after an append (the file
// appended is named while it is read).
[[noreturn]] void load_point_file(Kalvori& k, bool in_place = true, const Sjis* job_name = nullptr);
// Before the job gives way to a file read in its place: the question of the program's
// end about unsaved work, with the offer to save the job first. True when the read may
// go on (nothing unsaved, saved, or going on without saving).
bool may_read_in_place(Kalvori& k);
// The result menu's delete takes back only what is added after this (a job read in
// place).
void keep_read_job_from_deletion(Kalvori& k);
// The chosen file (file_path) is the one that holds the job whole: just saved from it
// or read into it.
void note_job_file(Kalvori& k);
// After a save: a selection (menu_k 2) written over the file that held the job whole,
// and leaving some point out, leaves the job in no file: it then counts as unsaved until
// it is saved whole or another is read.
void note_points_left_out(Kalvori& k);
// Fills point_selection with every point (or, for menu_k 2, the points asked for) and
// opens the chosen file anew for output on channel 1.
void choose_output_points(Kalvori& k);
// Asks for the item of the file menu shown above the prompt (help topic `help_topic`):
// direction_angle and menu_k keep the answer as typed; returns the item number (error 5
// when negative).
int ask_file_menu_item(Kalvori& k, double help_topic);
// Every point of the table, 1..point_count, as the selection (entry 0 alone when empty).
void select_every_point(Kalvori& k);
// Asks for the points with the point-list input; an empty list goes to the
// end-of-computation point. Then open_output_file.
void select_points_for_output(Kalvori& k);
// The chosen file (file_path) made anew and empty, open for output on channel 1.
void open_output_file(Kalvori& k, WritePurpose purpose);
// The return point of the file menus: the coordinate-management program.
[[noreturn]] void back_to_coordinate_menu(Kalvori& k);

}  // namespace kal
