// The set-out commands shared by the line, arc and clothoid extensions and the route's
// staking: the prompt, the commands (the reader splits an answer into its number and
// command character: read_setout_answer), the height rule and the length line; and the height tool behind
// "P".
#pragma once
#include "frame/kalvori.h"

namespace kal {

// setout_grade := 0, setout_start_z := found_z, then input_setout_command.
void begin_setout_commands(Kalvori& k);
// The straight local frame, the hint "[P,*,/,+,-,=,K,Q]", the label "W=" and the answer
// into setout_command (empty when the user pressed Enter).
void input_setout_command(Kalvori& k);
// cur_z := 0, setout_active := 1, then execute_setout_command_again.
void execute_setout_command(Kalvori& k);
// Carries out setout_command: setout_cmd_handled 1 for a command already carried out,
// 0 for a length (the set-out distance in instrument_height, the height in cur_z).
// "Q" does not return.
void execute_setout_command_again(Kalvori& k);
// "  L=" (the last two characters of x_text) and the set-out distance to the results
// file, when ZD is below 3 and setout_print_off is 0.
void print_label_and_length(Kalvori& k);

// The height tool: from cur_z with the running length setout_length; an empty answer
// hands back the length in instrument_height and the height in cur_z and
// setout_start_z, and writes the length line.
void height_tool(Kalvori& k);
void show_height_status_line(Kalvori& k);
void input_slope_ratio_and_height(Kalvori& k);

}  // namespace kal
