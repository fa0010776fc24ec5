// Plotting single points into the dynamic view: a stored point in its normal or its
// highlight colours, and the spot of the point in hand.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Point marked_point in draw_colour / marker_style, when it lies inside the view.
void plot_stored_point_in_colours(Kalvori& k);
// Point marked_point in its normal colours (this removes a highlight).
void plot_stored_point(Kalvori& k);
// Point marked_point in the highlight colours.
void plot_stored_point_highlighted(Kalvori& k);
// A "+" and the label input_text at (cur_x, cur_y) in draw colour 2; the spot marked
// before is drawn back in the normal colours first.
void plot_current_point(Kalvori& k);

}  // namespace kal
