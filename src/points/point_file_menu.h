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
// Before a read in place, which empties K.D: parcels recorded since they were last saved
// or read are offered a save first (save_parcels_before_leaving_job). False when the
// user stays with the job.
bool parcels_may_go_before_read(Kalvori& k);
// Loads the chosen point file (file_path): direction_angle 3 reads from point 1 into a
// table the caller emptied, any other value appends after point_count. With
// `empty_parcels` K.D is emptied first (an append keeps it). Then the job's ".SEN"
// unless appending. Ends in after_point_file_read.
[[noreturn]] void load_point_file(Kalvori& k, bool empty_parcels = true);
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
void open_output_file(Kalvori& k);
// The return point of the file menus: the coordinate-management program.
[[noreturn]] void back_to_coordinate_menu(Kalvori& k);

}  // namespace kal
