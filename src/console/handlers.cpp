// The event handlers armed by the prompt. The view's click answers, drags and the
// settings screen are built with the view interaction; here they leave the prompt as it
// is, so a click that has no answer yet is simply not taken.
#include "console/handlers.h"

#include "console/view.h"

namespace kal {

void on_click_default(Kalvori&) {}
void on_click_direction(Kalvori&) {}
void on_click_distance(Kalvori&) {}
void on_click_coordinate_value(Kalvori&) {}
void on_click_coordinate_pick(Kalvori&) {}
void on_click_number(Kalvori&) {}
void on_click_text(Kalvori&) {}
void on_left_release(Kalvori&) {}
void on_right_click(Kalvori&) {}
void on_middle_press(Kalvori&) {}
void on_middle_release(Kalvori&) {}
void on_wheel(Kalvori&) {}

void open_manual(Kalvori&) {}
void abort_computation(Kalvori&) { go_to(Entry::FinishComputation); }
void settings_screen(Kalvori&) {}
void toggle_background_picture(Kalvori&) {}
void hard_copy_view(Kalvori&) {}
void toggle_background_colour(Kalvori&) {}
void toggle_grid(Kalvori&) {}
void toggle_point_names(Kalvori&) {}
void toggle_heights(Kalvori&) {}
void toggle_marks(Kalvori&) {}
void toggle_lines(Kalvori&) {}

}  // namespace kal
