// The connection lines on the dynamic view, and the geometry of a segment and of its
// arc that the view, the plot, the print and the DXF output share.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Every segment of the store in its layer's colour and its line type's pen (nothing when
// ZEF = -1); vertices whose point no longer bears their name copy are re-linked by name.
void draw_connection_lines(Kalvori& k);
// The segment of vertex plot_index from point work_m to point segment_end_point in
// colour segment_style, straight or as its arc text says; hidden layers, points beyond
// point_count and straight segments beyond one edge of the view draw nothing.
void draw_line_segment(Kalvori& k);
// A straight line from point work_m to point segment_end_point in colour segment_style.
void draw_straight_segment(Kalvori& k);
// The same line drawn over in the background colour RG (segment_style = RG).
void erase_straight_segment(Kalvori& k);
// The chord of vertex plot_index: seg_from_point, seg_to_point, seg_length (never 0) and
// its bearing work_aa.
void compute_segment_geometry(Kalvori& k);
// The chord and the arc of radius arc_radius on it: centre work_ab (X), work_b (Y), start
// and end angles from east towards south. False, with nothing computed beyond the chord,
// when arc_radius is 0.
bool compute_arc_geometry(Kalvori& k);
// Whether a radius r falls short of the half chord: no circle of it passes through both
// ends of the chord.
bool radius_short_of_chord(double r, double half_chord);
// Whether the arc text of vertex v gives a radius that falls short of its segment's
// half chord (a file written before such radii were refused may hold one). The view,
// the printed drawing and the DXF draw such a segment as its chord.
bool arc_short_of_chord(const Kalvori& k, double v);
// The arc of a typed radius on the last segment: the last vertex's arc text becomes the
// radius (negated for the longer arc, flag not 0) and the flag, each rounded to 6
// decimals. A radius of 0 stores nothing and shows "計算出来ません"; false then.
bool set_radius_arc(Kalvori& k, double radius, double flag);
// The arc through three points on the last segment (A = the point of the vertex before
// the last, B = the last vertex's point, P = (cur_x, cur_y)): the last vertex's arc text
// becomes the radius text and " 0" (P on the shorter arc) or " 1". When P lies on the
// line through A and B (or on A or B) no circle passes through them: nothing changes,
// "計算出来ません" is shown and false returned.
bool set_three_point_arc(Kalvori& k);

}  // namespace kal
