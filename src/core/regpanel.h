// The register and flag panel in the lower left corner of the screen.
#pragma once

// Draws the empty panel (title, labels, grid) with the value area's top-left
// corner at (x, y); the simulator draws it at (15, 442).
void showregs(int x, int y);
// Writes the flag byte and A, B, C, D, E, H, L into the panel drawn at (15, 442).
void displayregs();
// Writes one value as two hex digits in the column at 15 + *x, then moves *x on.
void display(int regvalue, int* x);
