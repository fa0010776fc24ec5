// Points of one name: exact copies removed, later ones renamed, or both.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Input mode 9: "1:同点削除  2:同名変更  3:１＋２ "; ends in the compaction.
[[noreturn]] void edit_duplicate_points(Kalvori& k);

}  // namespace kal
