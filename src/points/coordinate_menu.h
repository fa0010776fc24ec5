// The coordinate-management program: its menu and the items that live with it (the
// editor, the data folder, a saved book loaded back, a new job).
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Program 5 of the main menu. Never returns.
[[noreturn]] void coordinate_menu(Kalvori& k);
// Item 7: a file of any kind opened in the editor VZ$ (not waited for); the job name
// stays. Returns to the menu.
void open_file_in_editor(Kalvori& k);
// Item 9: the data folder in the file manager.
void open_data_folder(Kalvori& k);
// Item 8: a saved ".TXT" book copied back over the results file; ends at the
// end-of-computation point (a cancelled dialog runs the program again).
[[noreturn]] void load_text_into_results(Kalvori& k);
// Item 11: after "Y", the points, lines, route tables, parcel file and job name are
// emptied; ends at the end-of-computation point.
[[noreturn]] void clear_job_memory(Kalvori& k);

}  // namespace kal
