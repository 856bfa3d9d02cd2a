// The scripted harness itself: virtual time, recordings, input delivery,
// and how a scenario ends.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/printer.h"
#include "platform/shell.h"
#include "platform/speaker.h"
#include "support/scenario.h"
#include "support/scratch_folder.h"

namespace {

mouse_regs mouse(int function, int cx = 0, int dx = 0) {
  mouse_regs r{function, 0, cx, dx};
  mouse_int33(&r);
  return r;
}

std::string clock_text() {
  time_of_day t;
  gettime(&t);
  char s[16];
  std::snprintf(s, sizeof s, "%02d:%02d:%02d.%02d", t.ti_hour, t.ti_min, t.ti_sec, t.ti_hund);
  return s;
}

std::string position(const mouse_regs& r) {
  char s[24];
  std::snprintf(s, sizeof s, "@%d,%d", r.cx, r.dx);
  return s;
}

void poll_forever() {
  for (;;) mouse(3);
}

int runs_seen = 0;  // a global that each scenario must find as at start

}  // namespace

TEST(Harness, DelaysAndPollsMoveTheVirtualClockAndTonesKeepTheirLengths) {
  std::string times;
  auto o = scenario::run(
      scenario::script().at_time(9, 5, 7).settle(5000),
      [&] {
        times = clock_text();  // the read is itself a poll: 1 ms
        sound(1000);
        delay(50);
        nosound();
        delay(1000);
        sound(700);
        delay(100);
        sound(1850);  // a new pitch ends the tone before it
        delay(20);
        nosound();
        for (int i = 0; i < 10; ++i) mouse(3);
        times += ' ';
        times += clock_text();
        sound(500);  // still sounding when the program returns
        delay(150);
      },
      [&] { return times; });
  EXPECT_TRUE(o.returned);
  EXPECT_FALSE(o.stopped_by_script);
  EXPECT_EQ(o.report, "09:05:07.00 09:05:08.18");
  ASSERT_EQ(o.tones.size(), 4u);
  const unsigned expected[4][2] = {{1000, 50}, {700, 100}, {1850, 20}, {500, 150}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(o.tones[i].hz, expected[i][0]) << i;
    EXPECT_EQ(o.tones[i].ms, expected[i][1]) << i;
  }
  EXPECT_EQ(o.virtual_ms, 1 + 50 + 1000 + 100 + 20 + 10 + 1 + 150u);
}

TEST(Harness, TheProgramIsStoppedAtItsFirstPollAfterTheScriptAndSettleTime) {
  auto o = scenario::run(scenario::script().wait(300).key('x').settle(40), poll_forever);
  EXPECT_TRUE(o.stopped_by_script);
  EXPECT_FALSE(o.returned);
  EXPECT_EQ(o.exit_status, -1);
  EXPECT_EQ(o.virtual_ms, 340u);
  EXPECT_EQ(o.error, "");

  // A long delay is not cut short: the stop comes at the next poll after it.
  o = scenario::run(scenario::script().settle(10), [] {
    delay(5000);
    poll_forever();
  });
  EXPECT_TRUE(o.stopped_by_script);
  EXPECT_EQ(o.virtual_ms, 5000u);
}

TEST(Harness, ExitFromTheProgramGivesItsStatusAndWhatWasRecordedUntilThen) {
  auto o = scenario::run(
      scenario::script(),
      [] {
        std::printf("Mouse driver not loaded.");
        printer_putc('A');
        sound(440);
        delay(30);
        std::exit(3);
      },
      [] { return std::string("reported"); });
  EXPECT_EQ(o.exit_status, 3);
  EXPECT_FALSE(o.returned);
  EXPECT_FALSE(o.stopped_by_script);
  EXPECT_EQ(o.out, "Mouse driver not loaded.");
  EXPECT_EQ(o.printed, "A");
  ASSERT_EQ(o.tones.size(), 1u);
  EXPECT_EQ(o.tones[0].ms, 30u);
  EXPECT_EQ(o.report, "reported");
}

TEST(Harness, EveryScenarioStartsFromTheProgramsStartState) {
  for (int i = 0; i < 2; ++i) {
    auto o = scenario::run(
        scenario::script(),
        [] {
          ++runs_seen;
          setfillstyle(SOLID_FILL, WHITE);
          bar(0, 0, 9, 9);
        },
        [] { return std::to_string(runs_seen); });
    EXPECT_EQ(o.report, "1");
    EXPECT_EQ(o.pixel(9, 9), WHITE);
    EXPECT_EQ(o.pixel(10, 10), BLACK);
  }
  EXPECT_EQ(runs_seen, 0);
}

TEST(Harness, ScriptedInputArrivesInOrderClampedToTheRange) {
  std::string seen;
  auto o = scenario::run(
      scenario::script().wait(100).click(123, 45).type("aB").key(KEY_ENTER).ext_key(SCAN_F7).move(700, -5),
      [&] {
        int last_buttons = 0;
        for (;;) {
          mouse_regs r = mouse(3);
          if (r.bx != last_buttons) {
            seen += 'b';
            seen += std::to_string(r.bx) + position(r) + " ";
            last_buttons = r.bx;
          }
          while (kbhit()) seen += std::to_string(getch()) + " ";
          if (r.cx == 639) {
            seen += position(r);
            return;
          }
        }
      },
      [&] { return seen; });
  EXPECT_TRUE(o.returned);
  EXPECT_EQ(o.report, "b1@123,45 b0@123,45 97 66 13 0 65 @639,0");
}

TEST(Harness, PrintsShellCallsAndTheStandardOutputAreRecorded) {
  auto o = scenario::run(scenario::script(), [] {
    for (const char* p = "LIST\n"; *p; ++p) printer_putc(*p);
    printer_close();
    std::printf("Type EXIT to return\n");
    EXPECT_EQ(shell_run("command"), 0);
  });
  EXPECT_EQ(o.printed, "LIST\n");
  ASSERT_EQ(o.shell_calls.size(), 1u);
  EXPECT_EQ(o.shell_calls[0], "command");
  EXPECT_EQ(o.out, "Type EXIT to return\n");
}

TEST(Harness, ClickCaptionFindsTheDrawnTextAndStopsWhenItIsMissing) {
  auto program = [] {
    setcolor(WHITE);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(200, 100, "OK");  // 16x8 box: centre (207, 103)
    poll_forever();
  };
  std::string where;
  auto o = scenario::run(
      scenario::script().click_caption("OK"),
      [&] {
        setcolor(WHITE);
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        settextjustify(LEFT_TEXT, TOP_TEXT);
        outtextxy(200, 100, "OK");
        for (;;) {
          mouse_regs r = mouse(3);
          if (r.bx) {
            where = position(r);
            return;
          }
        }
      },
      [&] { return where; });
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.report, "@207,103");

  o = scenario::run(scenario::script().click_caption("OK", 0, 0, 100, 100), program);
  EXPECT_TRUE(o.stopped_by_script);
  EXPECT_NE(o.error.find("\"OK\""), std::string::npos) << o.error;
}

TEST(Harness, ACrashIsReportedAsTheSignalThatEndedTheChild) {
  auto o = scenario::run(scenario::script(), [] { std::abort(); });
  EXPECT_EQ(o.signal, SIGABRT);
  EXPECT_FALSE(o.returned);
  EXPECT_NE(o.error, "");
}

TEST(Harness, ATightKeyTestLoopSeesAScriptedEscape) {
  // As a run of the simulated processor polls: only kbhit, nothing else.
  long long passes = 0;
  auto o = scenario::run(
      scenario::script().wait(40).key(KEY_ESC),
      [&] {
        while (!kbhit()) ++passes;
        EXPECT_EQ(getch(), KEY_ESC);
      },
      [&] { return std::to_string(passes); });
  EXPECT_TRUE(o.returned);
  EXPECT_EQ(o.virtual_ms, 40u);
  EXPECT_GT(std::stoll(o.report), 40LL * 1000);  // the fast path costs no virtual time
}

TEST(Harness, GoldenPicturesMatchPixelForPixelAndReportWhereTheyDiffer) {
  // Every colour of the palette, so the PNG round trip is checked for each.
  auto o = scenario::run(scenario::script(), [] {
    for (int c = 0; c < 16; ++c) {
      setfillstyle(SOLID_FILL, c);
      bar(c * 40, 0, c * 40 + 39, 479);
    }
  });
  EXPECT_EQ(scenario::compare_golden(o, "platform_colour_bars"), "");

  unsetenv("UPDATE_GOLDEN");  // what follows must compare, never write
  o.frame[100 * 640 + 7] = WHITE;
  o.frame[300 * 640 + 610] = BLACK;
  std::string diff = scenario::compare_golden(o, "platform_colour_bars");
  EXPECT_NE(diff.find("2 pixels differ within (7,100)-(610,300)"), std::string::npos) << diff;

  const scratch_folder scratch;
  ASSERT_TRUE(o.save_png(scratch.file("saved.png")));
  EXPECT_NE(scenario::compare_golden(o, "no_such_picture").find("UPDATE_GOLDEN=1"), std::string::npos);
}

TEST(Harness, AssertionsInsideTheProgramFailTheTest) {
  EXPECT_NONFATAL_FAILURE(scenario::run(scenario::script(), [] { EXPECT_EQ(1, 2) << "seen in the child"; }),
                          "seen in the child");
  EXPECT_NONFATAL_FAILURE(scenario::run(scenario::script(),
                                        [] {
                                          ADD_FAILURE() << "before exit";
                                          std::exit(0);
                                        }),
                          "before exit");
}

TEST(Harness, AClickDuringADelayIsSeenAfterIt) {
  std::string seen;
  auto o = scenario::run(
      scenario::script().wait(20).press().wait(30).release(),
      [&] {
        delay(100);  // the whole click falls inside
        seen = std::to_string(mouse(3).bx);
        seen += ' ';
        seen += std::to_string(mouse(3).bx);
      },
      [&] { return seen; });
  EXPECT_EQ(o.report, "1 0");
}
