// What a prompt does while it waits for a key.
#pragma once
#include "frame/kalvori.h"

namespace kal {

enum class PassResult { Continue, EndPrompt, Rearm };

// One waiting pass (no key was read).
PassResult waiting_pass(Kalvori& k);
// From the redraw step on (after a view key).
PassResult waiting_pass_from_redraw(Kalvori& k);
// The view keys of the key loop; true when the key was one of them.
bool view_key(Kalvori& k, int code);
// The prompt's redraw: background colour, the view's size, every point, the lines, the
// overlays and the current point highlighted.
void idle_redraw(Kalvori& k);
// The caption readout of the pointer position (view_caption).
void caption_readout(Kalvori& k);
// The local x, y of world (x, y) in the set-out frame.
void local_coordinates(const Kalvori& k, double x, double y, double& lx, double& ly);

}  // namespace kal
