// Points exchanged with a data collector over the transfer port in the D layout: the
// short point list sent, fixed-column lines received.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// " 1:Dｿｳｼﾝ  2:Dｼﾞｭｼﾝ ": 1 sends, 2 receives; any other answer re-runs the transfer program.
[[noreturn]] void coordinate_comm_menu(Kalvori& k);
// Sends the points chosen in the point-list input, then the transfer program again.
[[noreturn]] void send_coordinates_d(Kalvori& k);
// Stores the received lines as points from the start number on (code "98") up to a line
// of byte 18 or 26, or until the line times out after the last point; then the names are
// normalised and all points selected.
[[noreturn]] void receive_coordinates_d(Kalvori& k);

}  // namespace kal
