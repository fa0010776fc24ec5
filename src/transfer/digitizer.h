// Points read from a digitizer on the serial port: an "X" line and the line after it
// give a point's X and Y; "F0" ends a series.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Series of points, each with its first name and start number, until "Q" at the name.
// The port runs at 1,200 bit/s without a time-out: the abort key or a close request
// breaks into the wait for the device.
[[noreturn]] void read_digitizer(Kalvori& k);

}  // namespace kal
