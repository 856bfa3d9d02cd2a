// The mouse layer over the driver: detection and what it sends on.
#include <gtest/gtest.h>

#include <string>

#include "platform/script/script_backend.h"
#include "support/scenario.h"
#include "ui/MOUSE.h"

namespace {

struct detect_case {
  const char* name;
  bool driver;
  const char* seen;  // result, Flag, and the pointer after a move to (10, 470)
};

class MouseDetection : public testing::TestWithParam<detect_case> {};

// The pointer is set to 150,120 and read back first. The scripted move to 10,470 is then held to
// the range, 100 to 200 across and 50 to 300 down, which gives 100,300.
TEST_P(MouseDetection, AppliesRangeAndPositionOnlyWithADriver) {
  const detect_case& c = GetParam();
  scenario::script s;
  s.wait(50).move(10, 470).wait(50);
  std::string seen;
  const scenario::outcome o = scenario::run(
      s,
      [&] {
        // Has to be set before MouseDetect, which looks for the driver.
        script_backend::current.pointer_present = c.driver;
        mousedata m{};
        m.X = 150;
        m.Y = 120;
        m.MinX = 100;
        m.MaxX = 200;
        m.MinY = 50;
        m.MaxY = 300;
        const int result = MouseDetect(&m);
        seen = std::to_string(result) + " " + std::to_string(m.Flag);
        // Without a driver the string ends after the result and Flag, "0 0".
        if (!result) return;
        MouseInfo(&m);
        seen += " " + std::to_string(m.X) + "," + std::to_string(m.Y);
        // Polls long enough for the scripted move to arrive.
        for (int i = 0; i < 100; ++i) MouseInfo(&m);
        seen += " " + std::to_string(m.X) + "," + std::to_string(m.Y);
      },
      [&] { return seen; });
  EXPECT_EQ(o.report, c.seen);
}

INSTANTIATE_TEST_SUITE_P(Drivers, MouseDetection,
                         testing::Values(detect_case{"Present", true, "1 -1 150,120 100,300"},
                                         detect_case{"Absent", false, "0 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MouseInfo, RewritesButtonOnEveryPoll) {
  scenario::script s;
  s.move(30, 40).press(1).wait(100).release().wait(100);
  std::string seen;
  const scenario::outcome o = scenario::run(
      s,
      [&] {
        mousedata m{};
        do MouseInfo(&m);
        while (m.Button != 1);
        // The button is still held here, so the 1 expected in seen can come only from the next
        // poll writing it again.
        m.Button = 0;
        MouseInfo(&m);
        seen = std::to_string(m.Button) + " " + std::to_string(m.X) + "," + std::to_string(m.Y);
        do {
          // Spoilt before every poll: the loop ends only if MouseInfo itself writes 0 after the
          // release. Otherwise the body would never return and the ASSERT below would fail.
          m.Button = 5;
          MouseInfo(&m);
        } while (m.Button != 0);
        seen += " released";
      },
      [&] { return seen; });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, "1 30,40 released");
}

}  // namespace
