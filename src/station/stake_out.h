// Stake-out and guidance from the saved instrument station.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// The target is the point in hand (cur_x, cur_y, cur_z, its name in cur_name, its
// number in last_point, pick_mode 1 when it was typed as coordinates). stake_out_mode
// -1 shows the set-out data of the target; 1 also guides the rod onto it, measurement
// after measurement with ZE 2, otherwise once, followed by the choice of registering the
// measured point or storing its height as the target's.
void stake_out_point(Kalvori& k);

}  // namespace kal
