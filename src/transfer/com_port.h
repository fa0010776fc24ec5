// The serial port of the transfer program (channel 1 on the port of the setting COX).
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Asks for the line speed (kept in drawing_scale) and opens channel 1 with
// "(F8N1X8,RB4096,RD15000)"; "N" at "OK=[Y,N]Y " goes to the transfer program instead.
void open_com_port(Kalvori& k);
// After a failed line (com_failed 1): the failure report, channel 1 closed and the
// transfer program again. Returns at once otherwise.
void handle_com_failure(Kalvori& k);

struct Question;

// A transfer menu of two items, asked by `menu` (a number, Enter leaving): 1 runs
// `first`, 2 runs `second`, Enter or any other number re-runs the transfer program.
[[noreturn]] void two_item_menu(Kalvori& k, const Question& menu, void (*first)(Kalvori&),
                                void (*second)(Kalvori&));
// The point table is full: the message in yellow and a wait for Enter.
void tell_table_full(Kalvori& k);
// A receive whose next point would lie beyond the point table: channel 1 closed, the
// message, a wait for Enter, then the points stored up to point_index - 1 become the
// job's (point_count) through after_point_file_read.
[[noreturn]] void end_receive_at_capacity(Kalvori& k);

}  // namespace kal
