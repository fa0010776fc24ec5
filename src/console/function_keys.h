// The function keys F1..F12, armed at every prompt:
//   F1 open_manual                F7  toggle_background_colour
//   F2 abort_computation          F8  toggle_grid          (ZEH)
//   F3 next_window_layout_key     F9  toggle_point_names   (ZEE)
//   F4 settings_screen_from_key   F10 toggle_heights       (ZEI)
//   F5 toggle_background_picture  F11 toggle_marks         (ZEG)
//   F6 hard_copy_view             F12 toggle_lines         (ZEF)
// A key's action runs at the prompt's next safe point; the display switches only ask the
// prompt for a redraw.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Arms F1..F12 with the actions above.
void arm_function_keys(Kalvori& k);

void open_manual(Kalvori& k);
[[noreturn]] void abort_computation(Kalvori& k);
void toggle_background_picture(Kalvori& k);
void hard_copy_view(Kalvori& k);
// One hard copy of the dynamic view; a PDF file written is named in a message box.
void print_hard_copy(Kalvori& k);
void toggle_background_colour(Kalvori& k);

// The display switches F8..F12: each turns its setting's sign over and asks for a redraw.
void toggle_display_setting(Kalvori& k, int function_key);
void toggle_grid(Kalvori& k);
void toggle_point_names(Kalvori& k);
void toggle_heights(Kalvori& k);
void toggle_marks(Kalvori& k);
void toggle_lines(Kalvori& k);

}  // namespace kal
