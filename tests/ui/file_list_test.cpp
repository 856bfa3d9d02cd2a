// The program files listed beside the file-name field: which files, in what
// order, how Up, Down, the page keys and clicks choose one, and how a long
// list scrolls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen_checks.h"
#include "support/scenario.h"
#include "support/scratch_folder.h"
#include "ui/MOUSE.h"
#include "ui/dialogs.h"

namespace {

// The list's place on the screen: rows of 12 pixels from its top.
constexpr int LIST_LEFT = 404, LIST_TOP = 217, LIST_RIGHT = 529, LIST_BOTTOM = 327;
constexpr int ROWS = 8, ROW_HEIGHT = 12, FIRST_ROW = LIST_TOP + 2;
// The field's text, a pixel lower than its blinking cursor.
constexpr int FIELD_LEFT = 275, FIELD_TEXT_TOP = 233, FIELD_RIGHT = 389, FIELD_BOTTOM = 243;
// Left of the scroll arrows.
constexpr int ROWS_RIGHT = LIST_RIGHT - 15;

// The rows shown, the chosen one in brackets, then what the field shows:
// "A.COD [B.COD] C1.COD / B.COD".
std::string shown() {
  std::string rows;
  for (int r = 0; r < ROWS; ++r) {
    const int top = FIRST_ROW + r * ROW_HEIGHT;
    const screen::drawn_text* t = screen::last_text(LIST_LEFT + 1, top, ROWS_RIGHT, top + ROW_HEIGHT - 1);
    if (!t) continue;
    const bool chosen = screen::pixels()[(top + 1) * screen::WIDTH + LIST_LEFT + 2] == BLUE;
    rows += std::string(rows.empty() ? "" : " ") + (chosen ? "[" : "") + t->text + (chosen ? "]" : "");
  }
  const screen::drawn_text* field = screen::last_text(FIELD_LEFT, FIELD_TEXT_TOP, FIELD_RIGHT, FIELD_BOTTOM);
  return rows + " / " + (field ? field->text : "");
}

class FileList : public testing::Test {
 protected:
  void files(const std::vector<std::string>& names) {
    for (const std::string& n : names) std::ofstream(folder.file(n)) << "x";
  }

  // The dialog in the folder, fed by s: what it returned ("null" when
  // cancelled, "up" while still open), then what it shows while open, and
  // whether it put the screen back.
  std::string run(int mode, const scenario::script& s) {
    const scenario::outcome o = scenario::run(
        s,
        [this, mode] {
          if (!folder.enter()) std::abort();
          ui_test::paint_pattern();
          before = picture::snapshot();
          int command = mode;
          const char* name = modal_window(&command);
          result = name ? name : "null";
        },
        [this] {
          if (result.empty()) return "up: " + shown();
          return result + (ui_test::changed_pixels(before) == 0 ? "" : ", screen not put back");
        });
    EXPECT_EQ(o.error, "");
    return o.report;
  }

  scratch_folder folder;
  picture::frame before;
  std::string result;
};

scenario::script keys(const std::function<void(scenario::script&)>& give) {
  scenario::script s;
  s.wait(200);
  give(s);
  return s.wait(100);
}

using S = scenario::script;

TEST_F(FileList, ListsTheProgramFilesTheFieldCanName) {
  // Names the field could not take, other files and a folder stay out;
  // names that differ only in case are one.
  files({"b.cod", "A.COD", "C1.Cod", "a.cod", "NINECHARS.COD", "X-Y.COD", "NOTES.TXT", ".HIDDEN.COD", "COD"});
  std::filesystem::create_directory(folder.file("DIR.COD"));
  std::filesystem::create_symlink("b.cod", folder.file("LINK.COD"));
  std::filesystem::create_symlink("nowhere", folder.file("BROKEN.COD"));
  EXPECT_EQ(run(OPEN_MODE, keys([](S&) {})), "up: A.COD B.COD C1.COD LINK.COD / ");
}

TEST_F(FileList, AnEmptyFolderSaysSoAndTypingWorksAsBefore) {
  files({"NOTES.TXT"});
  EXPECT_EQ(run(OPEN_MODE, keys([](S& s) { s.ext_key(SCAN_DOWN).ext_key(SCAN_UP); })), "up: no .COD files / ");
  EXPECT_EQ(run(OPEN_MODE, keys([](S& s) { s.ext_key(SCAN_DOWN).type("ab").key(KEY_ENTER); })), "AB.COD");
}

TEST_F(FileList, UpAndDownChooseIntoTheFieldAndEnterOpens) {
  files({"A.COD", "B.COD", "C1.COD"});
  struct {
    const char* name;
    std::function<void(S&)> give;
    const char* result;
  } cases[] = {
      {"Down takes the first", [](S& s) { s.ext_key(SCAN_DOWN); }, "up: [A.COD] B.COD C1.COD / A.COD"},
      {"Up takes the last", [](S& s) { s.ext_key(SCAN_UP); }, "up: A.COD B.COD [C1.COD] / C1.COD"},
      {"Down twice, Enter", [](S& s) { s.ext_key(SCAN_DOWN).ext_key(SCAN_DOWN).key(KEY_ENTER); }, "B.COD"},
      {"Down stops at the end",
       [](S& s) { s.ext_key(SCAN_DOWN).ext_key(SCAN_DOWN).ext_key(SCAN_DOWN).ext_key(SCAN_DOWN); },
       "up: A.COD B.COD [C1.COD] / C1.COD"},
      {"Up stops at the top", [](S& s) { s.ext_key(SCAN_DOWN).ext_key(SCAN_UP); }, "up: [A.COD] B.COD C1.COD / A.COD"},
      {"typing goes on from the chosen name", [](S& s) { s.ext_key(SCAN_UP).key(KEY_BACKSPACE).type("2"); },
       "up: A.COD B.COD C1.COD / C2.COD"},
      {"and is what opens", [](S& s) { s.ext_key(SCAN_UP).key(KEY_BACKSPACE).type("2").key(KEY_ENTER); }, "C2.COD"},
      {"a letter typed after a choice unmarks it", [](S& s) { s.ext_key(SCAN_DOWN).type("x"); },
       "up: A.COD B.COD C1.COD / Ax.COD"},
      {"typing after a choice, then Down", [](S& s) { s.ext_key(SCAN_DOWN).type("x").ext_key(SCAN_DOWN); },
       "up: A.COD [B.COD] C1.COD / B.COD"},
      {"ESC cancels a choice", [](S& s) { s.ext_key(SCAN_DOWN).key(KEY_ESC); }, "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(OPEN_MODE, keys(c.give)), c.result) << c.name;
}

TEST_F(FileList, AClickOnANameOpensItAndSavingOnlyTakesIt) {
  files({"A.COD", "B.COD", "C1.COD"});
  const auto click_b = [](S& s) { s.click_caption("B.COD", LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM); };
  EXPECT_EQ(run(OPEN_MODE, keys(click_b)), "B.COD");
  EXPECT_EQ(run(SAVE_AS_MODE, keys(click_b)), "up: A.COD [B.COD] C1.COD / B.COD");
  EXPECT_EQ(run(SAVE_MODE, keys([&](S& s) {
                  click_b(s);
                  s.key(KEY_ENTER);
                })),
            "B.COD");
  // Below the last name and on the list's edge nothing is chosen.
  const auto below_and_edge = [](S& s) { s.click(450, FIRST_ROW + 5 * ROW_HEIGHT).click(LIST_LEFT, FIRST_ROW + 2); };
  EXPECT_EQ(run(OPEN_MODE, keys(below_and_edge)), "up: A.COD B.COD C1.COD / ");
}

TEST_F(FileList, ALongListScrollsToFollowTheChoiceAndByItsArrows) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".COD");
  files(names);
  const auto down = [](S& s, int n) {
    for (int i = 0; i < n; ++i) s.ext_key(SCAN_DOWN);
  };
  const auto arrow = [](S& s, const char* which, int n) {
    for (int i = 0; i < n; ++i) s.click_caption(which, LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM).wait(50);
  };
  struct {
    const char* name;
    std::function<void(S&)> give;
    const char* result;
  } cases[] = {
      {"the first rows", [](S&) {}, "up: F00.COD F01.COD F02.COD F03.COD F04.COD F05.COD F06.COD F07.COD / "},
      {"Down past the last row shown", [&](S& s) { down(s, 10); },
       "up: F02.COD F03.COD F04.COD F05.COD F06.COD F07.COD F08.COD [F09.COD] / F09.COD"},
      {"Up from none: the last", [](S& s) { s.ext_key(SCAN_UP); },
       "up: F32.COD F33.COD F34.COD F35.COD F36.COD F37.COD F38.COD [F39.COD] / F39.COD"},
      {"pages down, a page up",
       [](S& s) { s.ext_key(SCAN_PGDN).ext_key(SCAN_PGDN).ext_key(SCAN_PGDN).ext_key(SCAN_PGUP); },
       "up: [F08.COD] F09.COD F10.COD F11.COD F12.COD F13.COD F14.COD F15.COD / F08.COD"},
      {"the down arrow", [&](S& s) { arrow(s, "v", 3); },
       "up: F03.COD F04.COD F05.COD F06.COD F07.COD F08.COD F09.COD F10.COD / "},
      {"the arrows stop at the ends",
       [&](S& s) {
         arrow(s, "v", 35);
         arrow(s, "^", 1);
       },
       "up: F31.COD F32.COD F33.COD F34.COD F35.COD F36.COD F37.COD F38.COD / "},
      {"a click on a row scrolled to",
       [&](S& s) {
         arrow(s, "v", 30);
         s.click_caption("F35.COD", LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM);
       },
       "F35.COD"},
      {"Enter on a name far down",
       [&](S& s) {
         down(s, 25);
         s.key(KEY_ENTER);
       },
       "F24.COD"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(OPEN_MODE, keys(c.give)), c.result) << c.name;
}

}  // namespace
