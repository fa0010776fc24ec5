// Points exchanged as SIMA coordinate records over the transfer port: the chosen points
// sent between "G00"/"A00," and "A99,", and the records received into the point table
// from a start number on.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// " 1:SIMAｿｳｼﾝ  2:SIMAｼﾞｭｼﾝ ": 1 sends, 2 receives; any other answer re-runs the transfer
// program.
[[noreturn]] void sima_comm_menu(Kalvori& k);
// Sends the points chosen in the point-list input (names cut to 8 bytes and logged in
// the results file), then the transfer program again.
[[noreturn]] void send_sima(Kalvori& k);
// Receives the stream up to "A99," (and a Ctrl+Z or the end of what is waiting after
// it); its "A01" records become points from the start number on, code "98".
[[noreturn]] void receive_sima(Kalvori& k);
// One comma-ended field of the stream into read_line, blanks dropped, line ends kept.
// Returns false when the line failed (com_failed set); the field is then incomplete.
bool read_sima_field(Kalvori& k);

}  // namespace kal
