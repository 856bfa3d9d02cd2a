// The simulator's three text styles, so that each is set the same way
// everywhere.
#pragma once

// The small stroked font at size 4: keypads, sheets, the register panel,
// the clock and message texts.
void usual_text_style();
// The small stroked font at size 5: menu captions, titles and message boxes.
void large_text_style();
// The 8x8 bitmap font at size 1: typed fields and the help pages' fixed texts.
void bitmap_text_style();
