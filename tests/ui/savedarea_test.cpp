// Saved screen areas when the heap refuses: windows open inside one another
// share the static reserve and must each get their own picture back.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/graphics.h"
#include "refusing_heap.h"
#include "screen_checks.h"
#include "support/scenario.h"
#include "ui/savedarea.h"

namespace {

struct rect {
  int left, top, right, bottom;
};

void fill(const rect& r, int colour) {
  setfillstyle(SOLID_FILL, colour);
  bar(r.left, r.top, r.right, r.bottom);
}

// Runs body in a scenario on the painted pattern with the heap refusing.
void without_heap(const std::function<void()>& body) {
  const scenario::outcome o = scenario::run(scenario::script(), [&] {
    ui_test::paint_pattern();
    ui_test::heap_refuses = true;
    body();
    ui_test::heap_refuses = false;
  });
  ASSERT_TRUE(o.returned) << o.error;
}

TEST(SavedAreaReserve, NestedWindowsEachPutBackWhatTheyCovered) {
  struct nesting {
    const char* name;
    rect outer, inner;
  };
  const nesting cases[] = {
      {"message box over an open drop-down", {5, 32, 155, 127}, {100, 100, 400, 180}},
      {"step box inside the about box", {180, 122, 450, 340}, {340, 300, 492, 474}},
      {"the same rectangle twice", {169, 189, 469, 289}, {169, 189, 469, 289}},
  };
  for (const nesting& c : cases) {
    SCOPED_TRACE(c.name);
    without_heap([&] {
      const auto original = picture::snapshot();
      saved_area outer(c.outer.left, c.outer.top, c.outer.right, c.outer.bottom);
      fill(c.outer, RED);
      const auto with_outer = picture::snapshot();
      {
        saved_area inner(c.inner.left, c.inner.top, c.inner.right, c.inner.bottom);
        EXPECT_TRUE(inner.saved());
        fill(c.inner, GREEN);
        inner.restore();
        EXPECT_EQ(ui_test::changed_pixels(with_outer), 0) << "the inner window's picture";
      }
      outer.restore();
      EXPECT_EQ(ui_test::changed_pixels(original), 0) << "the outer window's picture";
    });
  }
}

// Released out of order, the older copy's room is not handed out while the
// newer one above it still lives.
TEST(SavedAreaReserve, ACopyReleasedEarlyLeavesTheLaterOneIntact) {
  without_heap([] {
    const rect kept{300, 300, 500, 400};
    const auto original = picture::snapshot();
    std::optional<saved_area> first(std::in_place, 0, 0, 200, 200);
    saved_area second(kept.left, kept.top, kept.right, kept.bottom);
    first.reset();
    fill({0, 0, 639, 479}, BLUE);
    saved_area third(0, 0, 400, 300);
    EXPECT_TRUE(third.saved());
    second.restore();
    int wrong = 0;
    for (int y = kept.top; y <= kept.bottom; ++y)
      for (int x = kept.left; x <= kept.right; ++x) wrong += screen::pixel(x, y) != original[y * 640 + x];
    EXPECT_EQ(wrong, 0);
  });
}

// A whole screen fills the reserve: a window inside it is shown unsaved
// and the outer one still comes back whole.
TEST(SavedAreaReserve, WhatNoLongerFitsIsNotSavedAndSpoilsNothing) {
  without_heap([] {
    const auto original = picture::snapshot();
    {
      saved_area whole(0, 0, 639, 479);
      EXPECT_TRUE(whole.saved());
      {
        saved_area inner(100, 100, 300, 200);
        EXPECT_FALSE(inner.saved());
        fill({100, 100, 300, 200}, GREEN);
        inner.restore();
      }
      whole.restore();
      EXPECT_EQ(ui_test::changed_pixels(original), 0);
    }
    saved_area after(100, 100, 300, 200);
    EXPECT_TRUE(after.saved()) << "the whole screen's copy released, the reserve is free again";
  });
}

}  // namespace
