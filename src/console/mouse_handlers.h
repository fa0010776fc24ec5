// Mouse handlers the prompt arms: the click answers, the mouse zoom and pan, the tool
// column. The function keys are in function_keys.h.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Left button down, by prompt mode.
void on_click_default(Kalvori& k);
void on_click_direction(Kalvori& k);
void on_click_distance(Kalvori& k);
void on_click_coordinate_value(Kalvori& k);
void on_click_coordinate_pick(Kalvori& k);
void on_click_number(Kalvori& k);
void on_click_text(Kalvori& k);
// Other buttons and the wheel.
void on_left_release(Kalvori& k);
void on_right_click(Kalvori& k);
void on_middle_press(Kalvori& k);
void on_middle_release(Kalvori& k);
void on_wheel(Kalvori& k);

// The first step of every left-button handler: the press position and the drag.
void record_left_press(Kalvori& k);
// The word under the main window's pointer (input_text, edit_line, answer_ready).
void take_word_under_click(Kalvori& k);
// A click in the view's tool column: true when it hit a cell.
bool tool_column_click(Kalvori& k);
// The "back" cell: removes the last connection vertex (and a run start left behind).
void remove_last_line_vertex(Kalvori& k);

}  // namespace kal
