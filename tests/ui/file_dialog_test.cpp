// The file-name dialog: what the entry field accepts and refuses, how it
// ends, and that it leaves the screen exactly as it found it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen_checks.h"
#include "support/scenario.h"
#include "support/scratch_folder.h"
#include "ui/BUTTON.h"
#include "ui/MOUSE.h"
#include "ui/dialogs.h"

namespace {

// The window's place on the 640x480 screen and what is inside it.
constexpr int WIN_LEFT = 99, WIN_TOP = 189, WIN_RIGHT = 539;
constexpr int OK_X = 182, OK_Y = 271, CANCEL_X = 322, CANCEL_Y = 271;
constexpr int FIELD_LEFT = 275, FIELD_TOP = 228, FIELD_RIGHT = 389, FIELD_BOTTOM = 243;

// Opens the dialog over the pattern; the report gives the name returned
// (or "null") and how many pixels differ from before.
struct dialog_probe {
  std::string seen;
  void run(int command = 3) {
    ui_test::paint_pattern();
    const auto before = picture::snapshot();
    const char* name = modal_window(&command);
    seen = std::string(name ? name : "null") + " changed=" + std::to_string(ui_test::changed_pixels(before));
  }
};

struct entry_case {
  const char* name;
  std::function<void(scenario::script&)> input;
  const char* result;
  const char* tones;
};

class FileNameEntry : public testing::TestWithParam<entry_case> {};

TEST_P(FileNameEntry, ReturnsTheNameAndPutsTheScreenBack) {
  const entry_case& c = GetParam();
  scenario::script s;
  s.wait(200);
  c.input(s);
  dialog_probe probe;
  const scenario::outcome o = scenario::run(
      s, [&] { probe.run(); }, [&] { return probe.seen; });
  ASSERT_TRUE(o.returned);
  EXPECT_EQ(o.report, std::string(c.result) + " changed=0");
  EXPECT_EQ(ui_test::tones_text(o.tones), c.tones);
}

using S = scenario::script;
INSTANTIATE_TEST_SUITE_P(
    Inputs, FileNameEntry,
    testing::Values(
        entry_case{"LowerCaseComesBackUpper", [](S& s) { s.type("abc").key(KEY_ENTER); }, "ABC.COD", ""},
        entry_case{"EmptyName", [](S& s) { s.key(KEY_ENTER); }, ".COD", ""},
        entry_case{"DigitsAndMixedCase", [](S& s) { s.type("Prog12").key(KEY_ENTER); }, "PROG12.COD", ""},
        entry_case{"NinthCharacterDroppedSilently", [](S& s) { s.type("abcdefghi").key(KEY_ENTER); }, "ABCDEFGH.COD",
                   ""},
        entry_case{"BackspaceWorksWhenFull",
                   [](S& s) { s.type("abcdefghi").key(KEY_BACKSPACE).type("z").key(KEY_ENTER); }, "ABCDEFGZ.COD", ""},
        entry_case{"BackspaceRemovesTheLast", [](S& s) { s.type("ab").key(KEY_BACKSPACE).type("c").key(KEY_ENTER); },
                   "AC.COD", ""},
        entry_case{"BackspaceOnEmptyBeeps", [](S& s) { s.key(KEY_BACKSPACE).type("a").key(KEY_ENTER); }, "A.COD",
                   "500/50 "},
        entry_case{"DrivePrefixAccepted", [](S& s) { s.type("a:\\b").key(KEY_ENTER); }, "A:\\B.COD", ""},
        entry_case{"PrefixCountsTowardsEight", [](S& s) { s.type("c:\\abcdefg").key(KEY_ENTER); }, "C:\\ABCDE.COD", ""},
        entry_case{"OtherCharactersBeep", [](S& s) { s.type("a,b c").key(KEY_ENTER); }, "ABC.COD", "500/50 500/50 "},
        // The extension typed after the name is the one the dialog adds.
        entry_case{"ExtensionTyped", [](S& s) { s.type("bubble.COD").key(KEY_ENTER); }, "BUBBLE.COD", ""},
        entry_case{"ExtensionTypedInLowerCase", [](S& s) { s.type("bubble.cod").key(KEY_ENTER); }, "BUBBLE.COD", ""},
        entry_case{"ExtensionTypedWhenFull", [](S& s) { s.type("abcdefgh.cod").key(KEY_ENTER); }, "ABCDEFGH.COD", ""},
        entry_case{"OtherCharactersAfterThePointBeep", [](S& s) { s.type("a.txt.").key(KEY_ENTER); }, "A.COD",
                   "500/50 500/50 500/50 500/50 "},
        entry_case{"MoreAfterTheExtensionBeeps", [](S& s) { s.type("a.cods").key(KEY_ENTER); }, "A.COD", "500/50 "},
        entry_case{"BackspaceTakesBackTheExtensionFirst",
                   [](S& s) {
                     s.type("ab.c").key(KEY_BACKSPACE).key(KEY_BACKSPACE).key(KEY_BACKSPACE).type("x").key(KEY_ENTER);
                   },
                   "AX.COD", ""},
        entry_case{"FunctionKeyLeavesNothing",
                   [](S& s) { s.ext_key(SCAN_F2).type("a").ext_key(SCAN_UP).key(KEY_ENTER); }, "A.COD", ""},
        entry_case{"FunctionKeyWhenFull", [](S& s) { s.type("abcdefgh").ext_key(SCAN_F1).key(KEY_ENTER); },
                   "ABCDEFGH.COD", ""},
        entry_case{"Escape", [](S& s) { s.type("abc").key(KEY_ESC); }, "null", ""},
        entry_case{"EscapeWhenFull", [](S& s) { s.type("abcdefgh").key(KEY_ESC); }, "null", ""},
        entry_case{"OkButton", [](S& s) { s.type("x1").wait(100).click(OK_X, OK_Y); }, "X1.COD", ""},
        entry_case{"OkWhenEmpty", [](S& s) { s.click(OK_X, OK_Y); }, ".COD", ""},
        entry_case{"CancelButton", [](S& s) { s.type("x1").wait(100).click(CANCEL_X, CANCEL_Y); }, "null", ""},
        entry_case{"OkPressReleasedElsewhere",
                   [](S& s) {
                     s.type("x").move(OK_X, OK_Y).wait(50).press(1).wait(100).move(600, 400).wait(100).release();
                   },
                   "X.COD", ""},
        entry_case{"PressOutsideTheButtonsDoesNothing", [](S& s) { s.click(300, 240).type("q").key(KEY_ENTER); },
                   "Q.COD", ""},
        entry_case{"RightPressOnOkDoesNothing",
                   [](S& s) { s.move(OK_X, OK_Y).press(2).wait(50).release().type("r").key(KEY_ENTER); }, "R.COD", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct title_case {
  int command;
  const char* title;
};

class FileNameTitle : public testing::TestWithParam<title_case> {};

TEST_P(FileNameTitle, TitleFollowsTheCommand) {
  scenario::script s;
  s.wait(200);
  const title_case& c = GetParam();
  const scenario::outcome o = scenario::run(
      s,
      [&] {
        int command = c.command;
        modal_window(&command);
      },
      [&] {
        return std::to_string(screen::find_text(c.title, WIN_LEFT, WIN_TOP, WIN_RIGHT, WIN_TOP + 18) != nullptr);
      });
  EXPECT_TRUE(o.stopped_by_script);
  EXPECT_EQ(o.report, "1");
}

INSTANTIATE_TEST_SUITE_P(Commands, FileNameTitle,
                         testing::Values(title_case{2, "Opening A File"}, title_case{3, "Saving a File"},
                                         title_case{4, "Save As..."}));

TEST(FileNameField, ShowsTheCharactersAsTypedWithTheExtension) {
  scenario::script s;
  s.wait(200).type("aB:").wait(100);
  const scenario::outcome o = scenario::run(
      s,
      [] {
        int command = 3;
        modal_window(&command);
      },
      [] {
        return std::to_string(screen::find_text("aB:.COD", FIELD_LEFT, FIELD_TOP, FIELD_RIGHT, FIELD_BOTTOM) !=
                              nullptr);
      });
  EXPECT_TRUE(o.stopped_by_script);
  EXPECT_EQ(o.report, "1");
}

// With a list longer than its rows: the arrows, and the second name chosen.
TEST(FileNameWindow, DrawnAsARaisedWindowWithASunkenFieldAndList) {
  scratch_folder folder;
  for (const char* name : {"ADD", "BUBBLE", "COUNT", "DAA", "EVEN", "FILL", "GCD", "HEX", "INDEX", "JUMP", "KEYS"})
    std::ofstream(folder.file(std::string(name) + ".COD")) << "x";
  scenario::script s;
  s.at_time(14, 30, 0).wait(200).ext_key(SCAN_DOWN).ext_key(SCAN_DOWN).wait(100);
  const scenario::outcome o = scenario::run(s, [&] {
    if (!folder.enter()) std::abort();
    setfillstyle(SOLID_FILL, CYAN);
    bar(0, 0, 639, 479);
    int command = 4;
    modal_window(&command);
  });
  EXPECT_TRUE(o.stopped_by_script);
  EXPECT_EQ(scenario::compare_golden(o, "ui_file_dialog"), "");
}

// The cursor cell just before the first character, clear of the field's
// sunken edges: black pixels there are the cursor.
int cursor_pixels(const scenario::outcome& o) {
  return picture::count_colour(o, BLACK, {FIELD_LEFT + 1, FIELD_TOP + 1, FIELD_LEFT + 13, FIELD_BOTTOM});
}

struct blink_case {
  unsigned open_ms;  // how long the empty field has been shown
  bool cursor_shown;
};

class FileNameCursor : public testing::TestWithParam<blink_case> {};

// The cursor blinks about once a second whatever the machine's speed: on
// for the first half of each second, off for the second half.
TEST_P(FileNameCursor, BlinksOnTheClock) {
  const blink_case& c = GetParam();
  scenario::script s;
  s.settle(c.open_ms);
  const scenario::outcome o = scenario::run(s, [] {
    int command = 2;
    modal_window(&command);
  });
  EXPECT_TRUE(o.stopped_by_script);
  if (c.cursor_shown)
    EXPECT_GT(cursor_pixels(o), 3) << "at " << c.open_ms << " ms";
  else
    EXPECT_EQ(cursor_pixels(o), 0) << "at " << c.open_ms << " ms";
}

INSTANTIATE_TEST_SUITE_P(Times, FileNameCursor,
                         testing::Values(blink_case{100, true}, blink_case{400, true}, blink_case{650, false},
                                         blink_case{900, false}, blink_case{1200, true}, blink_case{1700, false},
                                         blink_case{5300, true}, blink_case{5800, false}));

}  // namespace
