// A screen of the toolkit's pieces side by side, kept as a golden picture:
// enabled, disabled and one-off buttons, in both text styles, and the clock.
#include <gtest/gtest.h>

#include "platform/graphics.h"
#include "support/scenario.h"
#include "ui/BUTTON.h"
#include "ui/MOUSE.h"
#include "ui/textstyle.h"

namespace {

TEST(TestScreen, MatchesTheGoldenPicture) {
  scenario::script s;
  s.at_time(9, 5, 7).settle(50);
  const scenario::outcome o = scenario::run(s, [] {
    usual_text_style();
    setfillstyle(SOLID_FILL, CYAN);
    bar(0, 0, 639, 479);

    static const char* const captions[] = {"MOV", "MVI", "LDA", "STA", "PUSH", "Undo"};
    static button keys[6];
    for (int i = 0; i < 6; ++i) {
      const int left = 340 + 40 * (i % 4), top = 100 + 20 * (i / 4);
      keys[i].caption = captions[i];
      keys[i].set(left, top, left + 32, top + 14, i + 1, LIGHTGRAY);
      keys[i].draw();
    }
    keys[3].disable_button(LIGHTGRAY);
    keys[5].disable_button(LIGHTGRAY);

    button wide(543, 170, 575, 184, "PSW", 203);
    wide.draw();
    wide.disable_button(LIGHTGRAY);

    bitmap_text_style();
    button ok(215, 263, 290, 280, "OK", 1), cancel(355, 263, 430, 280, "Cancel", 2);
    ok.draw();
    cancel.draw();
    usual_text_style();

    showtime();
  });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(scenario::compare_golden(o, "ui_test_screen"), "");
}

}  // namespace
