// Transfer item 9: a DXF drawing read into the job. Its LAYER table is listed, the user
// chooses how layers are read, the scale, the first name and the first number, and its
// POINT, LINE, CIRCLE and ARC entities become points and connection lines.
//
// The drawing is read as a sequence of lines matched against group-code patterns ("  0",
// " 8", " 10" ...) rather than parsed pair by pair: a group-code line is any line that,
// without its trailing blanks, contains the pattern. Lines end at CR LF, CR or LF.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// The import, from the open dialog to the common end of a point-file read. A cancelled
// dialog goes back to the transfer menu; a file with no group-code line is reported as
// no DXF drawing and the transfer menu follows.
[[noreturn]] void read_dxf_file(Kalvori& k);

}  // namespace kal
