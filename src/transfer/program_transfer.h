// Program files (".BAS" text files) moved line by line over the transfer port: the lines
// a device sends written into a chosen file, and a chosen file's lines sent, each
// followed by a line of byte 26 at the end.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// " 1:ﾌﾟﾛｸﾞﾗﾑ受信  2:ﾌﾟﾛｸﾞﾗﾑ送信 ": 1 receives, 2 sends; any other answer re-runs the
// transfer program.
[[noreturn]] void bas_comm_menu(Kalvori& k);
// Writes the received lines, the end line included, into the file chosen in the save
// dialog. The file is the one the user chose: nothing received names a file.
[[noreturn]] void receive_bas_program(Kalvori& k);
// Sends the lines of the file chosen in the open dialog (10 ms before each), then the
// end line. A file of more lines than the point table has numbers is error 9, before
// the port is opened.
[[noreturn]] void send_bas_program(Kalvori& k);

}  // namespace kal
