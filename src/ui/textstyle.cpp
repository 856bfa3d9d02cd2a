#include "ui/textstyle.h"

#include "platform/graphics.h"

void usual_text_style() { settextstyle(SMALL_FONT, HORIZ_DIR, 4); }
void large_text_style() { settextstyle(SMALL_FONT, HORIZ_DIR, 5); }
void bitmap_text_style() { settextstyle(DEFAULT_FONT, HORIZ_DIR, 1); }
