// The kit the tools drive: line events read from their text, pulses seen
// at one sample point, requests held until taken, held levels, what a
// halted program may wait for, and which event a taken interrupt answers.
#include <gtest/gtest.h>

#include "kit/scripted.h"

namespace {

TEST(ScriptedKit, ReadsLineEvents) {
  struct row {
    const char* text;
    bool ok;
    interrupt_line line;
    std::uint64_t from;
    std::optional<std::uint64_t> until;
  };
  const row rows[] = {
      {"RST7.5@1200", true, interrupt_line::rst75, 1200, std::nullopt},
      {"trap@0", true, interrupt_line::trap, 0, std::nullopt},
      {"RST6.5@100-5000", true, interrupt_line::rst65, 100, 5000},
      {"intr@7", true, interrupt_line::intr, 7, std::nullopt},
      {"RST5.5@18446744073709551615", true, interrupt_line::rst55, 18446744073709551615u, std::nullopt},
      {"RST7.5", false, {}, 0, {}},
      {"RST8@10", false, {}, 0, {}},
      {"RST7.5@", false, {}, 0, {}},
      {"RST7.5@12x", false, {}, 0, {}},
      {"RST7.5@-5", false, {}, 0, {}},
      {"RST6.5@500-500", false, {}, 0, {}},
      {"RST6.5@500-", false, {}, 0, {}},
      {"RST5.5@18446744073709551616", false, {}, 0, {}},
  };
  for (const row& r : rows) {
    line_event e;
    const outcome got = parse_line_event(r.text, e);
    EXPECT_EQ(got.ok, r.ok) << r.text << ": " << got.reason;
    if (!got.ok || !r.ok) continue;
    EXPECT_EQ(e.line, r.line) << r.text;
    EXPECT_EQ(e.from, r.from) << r.text;
    EXPECT_EQ(e.until, r.until) << r.text;
  }
}

TEST(ScriptedKit, APulseIsSeenAtOneSamplePointOnly) {
  scripted_kit k;
  k.schedule({{interrupt_line::rst75, 100, std::nullopt}, {interrupt_line::trap, 100, std::nullopt}});
  EXPECT_FALSE(k.lines(99).rst75);
  // RIM at the end of an instruction looks at the same point as the sample.
  EXPECT_TRUE(k.lines(104).rst75);
  EXPECT_TRUE(k.lines(104).trap);
  EXPECT_FALSE(k.lines(108).rst75);
  EXPECT_FALSE(k.lines(108).trap);
}

TEST(ScriptedKit, ARequestOnALevelLineStaysUntilTakenAndAHeldLevelUntilItsEnd) {
  scripted_kit k;
  k.schedule({{interrupt_line::rst65, 100, std::nullopt}, {interrupt_line::rst55, 100, 300}});
  // The count only grows within a run.
  EXPECT_TRUE(k.lines(299).rst55);
  EXPECT_FALSE(k.lines(300).rst55);
  EXPECT_TRUE(k.lines(5000).rst65);
  k.taken(interrupt_line::rst65, 0x2005, 5000);
  EXPECT_FALSE(k.lines(5001).rst65);
  ASSERT_EQ(k.interrupts().size(), 1u);
  EXPECT_EQ(k.interrupts()[0].raised, 100u);
  EXPECT_EQ(k.interrupts()[0].taken, 5000u);
  EXPECT_EQ(k.interrupts()[0].from, 0x2005);
}

TEST(ScriptedKit, EachTakenInterruptAnswersTheFirstRequestStillOpen) {
  scripted_kit k;
  k.schedule({{interrupt_line::rst75, 100, std::nullopt},
              {interrupt_line::rst75, 150, std::nullopt},
              {interrupt_line::rst75, 1000, std::nullopt},
              {interrupt_line::rst65, 50, 2000}});
  k.taken(interrupt_line::rst75, 0x2000, 200);  // both pulses set the one latch while masked
  k.taken(interrupt_line::rst75, 0x2000, 1000);
  k.taken(interrupt_line::rst65, 0x2000, 1010);
  k.taken(interrupt_line::rst65, 0x2000, 1500);  // still held: the same level again
  std::vector<std::uint64_t> raised;
  for (const taken_interrupt& t : k.interrupts()) raised.push_back(t.raised);
  EXPECT_EQ(raised, (std::vector<std::uint64_t>{100, 1000, 50, 50}));
}

TEST(ScriptedKit, AHaltedProgramWaitsOnlyForWhatItCouldTake) {
  scripted_kit k;
  k.schedule({{interrupt_line::rst65, 500, std::nullopt},
              {interrupt_line::trap, 3000, std::nullopt},
              {interrupt_line::rst75, 1000, std::nullopt}});
  interrupt_state reset;                      // disabled, everything masked
  EXPECT_EQ(k.wait_until(10, reset), 3000u);  // TRAP only
  interrupt_state open = reset;
  open.enabled = true;
  open.masks = 0x03;  // 7.5 open
  EXPECT_EQ(k.wait_until(10, open), 1000u);
  open.masks = 0;
  EXPECT_EQ(k.wait_until(10, open), 500u);
  EXPECT_EQ(k.wait_until(3000, open), std::nullopt);  // all of them begun already
}

TEST(ScriptedKit, SidSendsTheTextAfterABitOfIdleAndReadsZeroWithout) {
  scripted_kit none;
  EXPECT_FALSE(none.sid(0));
  EXPECT_FALSE(none.sid(1000000));
  scripted_kit k;
  k.send_sid("A", 10);  // 41H: 1 0 0 0 0 0 1 0 from bit 0
  const bool want[] = {1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1};
  for (std::uint64_t bit = 0; bit < std::size(want); ++bit) EXPECT_EQ(k.sid(bit * 10 + 5), want[bit]) << bit;
}

}  // namespace
