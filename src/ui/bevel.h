// The three-dimensional edge of every window, box and button: WHITE top and
// left with BLACK bottom and right look raised, the reverse sunken.
#pragma once

// Which edge takes the bottom-left corner pixel. The windows, the register
// panel and the menu titles run their left edge the whole height; the push
// buttons, the drop-downs, the help page and the clock stop it one pixel
// short, so the corner goes to the bottom edge.
enum class bottom_left { to_left_edge, to_bottom_edge };

// Draws the four edges of (left, top)-(right, bottom), corners inclusive,
// and nothing inside. The top-right corner goes to the top edge. Leaves the
// current colour at the top and left edges' colour; the caller hides the
// pointer.
void bevel(int left, int top, int right, int bottom, bool raised, bottom_left corner = bottom_left::to_left_edge);
