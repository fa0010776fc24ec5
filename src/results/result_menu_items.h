// The result menu's items on the computation as a whole: save its book or its point
// list, plot its points, take back what it added.
#pragma once
#include <optional>

#include "frame/kalvori.h"
#include "platform/record_layout.h"

namespace kal {

// Item 3: " 1:ﾌﾟﾘﾝﾄﾃﾞｰﾀ   2:入力結果ﾃﾞｰﾀ  1 ": the results file copied to <job>.TXT,
// or the calculation points written to <job>.DD. The job name stays. Returns.
void save_results(Kalvori& k);
// Items 4 and 5 (plot_result_text 1): the calculation points, each once, browsed in the
// screen plot, which leaves to the CAD menu (item 4), or printed as a drawing with the
// work results beside it (item 5). Returns at once when there is at most one
// calculation point.
void plot_results(Kalvori& k);
// Item 6: " 1:結線削除   2:結線＋新点削除  3:ｷｬﾝｾﾙ ": the vertices (and with 2 the
// points) added since the program was chosen are emptied. Returns.
void delete_calculation(Kalvori& k);

// The ".DD" line of a calculation point, placed by the point list's table: its number,
// blanks to the 14-column zone, its name; a name the line cannot hold (a control byte in
// it) left out, and the refusal given in `misfit`.
Sjis result_point_list_line(const Kalvori& k, double point, std::optional<FieldMisfit>* misfit = nullptr);

}  // namespace kal
