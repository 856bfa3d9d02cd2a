// Dialogs when the heap has nothing for the area they cover: they must
// still open, be answered and put the screen back.
#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "refusing_heap.h"
#include "screen_checks.h"
#include "support/scenario.h"
#include "ui/dialogs.h"

namespace {

using ui_test::heap_refuses;

TEST(DialogWithoutHeap, MessageBoxStillRestoresTheScreen) {
  scenario::script s;
  s.wait(300).key('k');
  std::string seen;
  const scenario::outcome o = scenario::run(
      s,
      [&] {
        ui_test::paint_pattern();
        const auto before = picture::snapshot();
        heap_refuses = true;
        msgbox(169, 207, 469, 289, "Nothing To Save");
        heap_refuses = false;
        seen = "changed=" + std::to_string(ui_test::changed_pixels(before)) +
               " key=" + std::to_string(kbhit() ? getch() : -1);
      },
      [&] { return seen; });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "changed=0 key=107");
}

TEST(DialogWithoutHeap, FileNameDialogStillRestoresTheScreen) {
  scenario::script s;
  s.wait(300).type("ab").key(KEY_ENTER);
  std::string seen;
  const scenario::outcome o = scenario::run(
      s,
      [&] {
        ui_test::paint_pattern();
        const auto before = picture::snapshot();
        heap_refuses = true;
        int command = 3;
        const char* name = modal_window(&command);
        heap_refuses = false;
        seen = std::string(name ? name : "null") + " changed=" + std::to_string(ui_test::changed_pixels(before));
      },
      [&] { return seen; });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "AB.COD changed=0");
}

}  // namespace
