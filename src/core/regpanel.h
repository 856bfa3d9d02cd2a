// The register and flag panel in the lower left corner of the screen.
#pragma once

// The top-left corner of the panel's grid; its title strip lies above.
constexpr int REGISTER_PANEL_X = 15, REGISTER_PANEL_Y = 442;

// Draws the empty panel (title, labels, grid).
void showregs();
// Writes the flag byte and A, B, C, D, E, H, L into the panel.
void displayregs();
// Writes one value as two hex digits in the column at REGISTER_PANEL_X + *x,
// then moves *x on.
void display(int regvalue, int* x);
