// The trainer kit's page of the picture beside the screen: the switches a
// click flips, the LEDs, the six digits, the board on the 8255 and the last
// OUT of each port, all drawn from the kit's state as it is now.
#pragma once

class kit;

namespace kit_page {

enum class action { none, switch_flipped, show_bench, show_lines, other_board, speed };

// Into the picture beside; the caller holds the drawing_beside.
void draw(const kit& k, bool full_speed);
// A press at (x, y) of the picture: flips a switch or shows the other
// board itself, and says what it did.
action press(kit& k, int x, int y);

}  // namespace kit_page
