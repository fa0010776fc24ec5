// The settings, under the keys the settings file stores them by.
#pragma once
#include "platform/sjis.h"

namespace kal {

struct Settings {
  Sjis ZA;          // job name (ZA$)
  double ZD = 0;    // result mode
  double ZE = 0;    // entry and output mode
  double TN = 0;    // rounding unit of X and Y
  double TZ = 0;    // rounding unit of heights
  double T = 0;     // rounding unit of distances
  double VV = 0;    // vertical-angle convention
  double ZAKE = 0;  // plane coordinate zone
  double GAMEN = 0;
  double RG = 0;
  double ZEH = 0, ZEE = 0, ZEI = 0, ZEG = 0, ZEF = 0;
  double COX = 0;
  Sjis VZ;         // editor (VZ$)
  Sjis VX;         // CAD program (VX$)
  double MOX = 0;  // stored mouse correction
};

}  // namespace kal
