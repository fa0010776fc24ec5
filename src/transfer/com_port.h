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

}  // namespace kal
