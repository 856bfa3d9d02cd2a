// Unsaved work is never let go of by one key or click: every command that
// drops the Coding Sheet's program asks first, and the sheet's title always
// names the file the next Save writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "in_folder.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "sheets/codesheet.h"
#include "shell_script.h"
#include "support/picture.h"
#include "support/scenario.h"
#include "support/slurp.h"

using namespace shell_test;
namespace fs = std::filesystem;

namespace {

constexpr const char* QUESTION = "Save The Changed Program?";
constexpr area TITLE_BAR{15, 62, 165, 80};
// A point in the file dialog's title strip: blue only while it is up.
constexpr area DIALOG_STRIP{320, 195, 320, 195};

// MVI A,05H and HLT saved as PROG.COD, the success box closed.
scenario::script& saved_program(scenario::script& s) {
  mvi_a_05_hlt(s).ext_key(SCAN_F2);
  return name(s, "prog").key(KEY_ESC).wait(100);
}

// The name the Coding Sheet's title shows.
std::string title() {
  const screen::drawn_text* t = screen::last_text(TITLE_BAR.left, TITLE_BAR.top, TITLE_BAR.right, TITLE_BAR.bottom);
  return t ? t->text : "";
}

class Unsaved : public in_folder {};

}  // namespace

// Each command that drops the program, against each answer to the box and
// against a program saved just before (no box, the command at once).
TEST_F(Unsaved, EveryDiscardingCommandAsksFirst) {
  enum goes_to { exits, returns, empties, opens };
  struct command_case {
    const char* name;
    std::function<void(scenario::script&)> give;
    goes_to what;
  };
  const command_case commands[] = {
      {"Quit", [](scenario::script& s) { menu_item(s, "Exit", "Quit Simulator"); }, exits},
      {"Alt-X", [](scenario::script& s) { s.ext_key(SCAN_ALT_X); }, exits},
      {"-", [](scenario::script& s) { s.key('-'); }, exits},
      {"exit button", [](scenario::script& s) { s.click(630, 8); }, returns},
      {"New", [](scenario::script& s) { menu_item(s, "File", "New"); }, empties},
      {"Open", [](scenario::script& s) { menu_item(s, "File", "Open...        F3"); }, opens},
  };
  struct answer_case {
    const char* name;
    bool saved_before;  // the program is saved before the command: no box
    std::function<void(scenario::script&)> give;
    bool goes_on;
    bool writes;  // PROG.COD is in the folder at the end
  };
  const answer_case answers[] = {
      {"y saves", false, [](scenario::script& s) { name(s.wait(100).key('y'), "prog").key(KEY_ESC).wait(100); }, true,
       true},
      {"Y, then the dialog cancelled", false, [](scenario::script& s) { s.wait(100).key('Y').wait(50).key(KEY_ESC); },
       false, false},
      {"N discards", false, [](scenario::script& s) { s.wait(100).key('N'); }, true, false},
      // The box's buttons answer as their keys do.
      {"a click on Y Save saves", false,
       [](scenario::script& s) { name(s.wait(100).click_caption("Y Save"), "prog").key(KEY_ESC).wait(100); }, true,
       true},
      {"a click on N Discard discards", false, [](scenario::script& s) { s.wait(100).click_caption("N Discard"); },
       true, false},
      {"a click on ESC Cancel cancels", false, [](scenario::script& s) { s.wait(100).click_caption("ESC Cancel"); },
       false, false},
      {"a press in the box beside the buttons answers nothing", false,
       [](scenario::script& s) { s.wait(100).click(175, 280).wait(100).key('N'); }, true, false},
      {"ESC cancels", false, [](scenario::script& s) { s.wait(100).key(KEY_ESC); }, false, false},
      // The press outside falls on an instruction button and must add nothing.
      {"a press outside cancels", false,
       [](scenario::script& s) {
         s.wait(100);
         clicks(s, "i:NOP");
       },
       false, false},
      {"saved program", true, [](scenario::script&) {}, true, true},
  };
  const std::string program = "MVI A,05H 3E | 05 | HLT 76";
  for (const command_case& c : commands) {
    for (const answer_case& a : answers) {
      SCOPED_TRACE(std::string(c.name) + ", " + a.name);
      empty_folder();
      scenario::script s;
      if (a.saved_before)
        saved_program(s);
      else
        mvi_a_05_hlt(s);
      c.give(s);
      a.give(s);
      s.wait(100);
      const scenario::outcome o = run(s, [] {
        return listing() + " / " + sheet1.file_name + (shown(QUESTION) ? " / asked" : "") +
               (shown("Opening A File") ? " / open dialog" : "");
      });
      ASSERT_EQ(o.error, "");
      const bool ends = a.goes_on && (c.what == exits || c.what == returns);
      EXPECT_EQ(o.exit_status, ends && c.what == exits ? 1 : -1);
      EXPECT_EQ(o.returned, ends && c.what == returns);
      if (!ends) {
        const std::string name = a.writes ? "PROG.COD" : "Noname.cod";
        std::string expected = (a.goes_on && c.what == empties ? "" : program) + " / " +
                               (a.goes_on && c.what == empties ? "Noname.cod" : name);
        if (!a.saved_before) expected += " / asked";
        if (a.goes_on && c.what == opens) expected += " / open dialog";
        EXPECT_EQ(o.report, expected);
      }
      EXPECT_EQ(files(), a.writes ? "PROG.COD" : "");
    }
  }
}

// Y before Open saves, and the key that closes "File Saved Successfully"
// is the box's alone: the Open dialog stays up and opens what is typed.
TEST_F(Unsaved, YBeforeOpenSavesAndTheDialogStaysUp) {
  scenario::script s;
  mvi_a_05_hlt(s).ext_key(SCAN_F3);
  name(s.wait(100).key('y'), "prog").key(KEY_ESC).wait(100);
  const auto dialog = [] {
    const bool up = screen::pixel(DIALOG_STRIP.left, DIALOG_STRIP.top) == BLUE;
    return listing() + " / " + sheet1.file_name + (up ? " / dialog up" : "");
  };
  const scenario::outcome waiting = run(s, dialog);
  ASSERT_EQ(waiting.error, "");
  EXPECT_EQ(waiting.report, "MVI A,05H 3E | 05 | HLT 76 / PROG.COD / dialog up");
  name(s, "prog").wait(100);
  const scenario::outcome opened = run(s, dialog);
  ASSERT_EQ(opened.error, "");
  EXPECT_EQ(opened.report, "MVI  A,05H   3E | 05 | HLT          76 / PROG.COD");  // as read back from the file
}

// Removing an instruction after a save is a change like adding one: each
// command that drops the program asks first. A move of the cursor alone
// changes nothing.
TEST_F(Unsaved, RemovingAnInstructionAfterASaveMakesTheCommandsAsk) {
  struct edit_case {
    const char* name;
    std::function<void(scenario::script&)> give;
    bool asks;
  };
  const edit_case edits[] = {
      {"DEL", [](scenario::script& s) { s.ext_key(SCAN_UP).wait(50).ext_key(SCAN_DEL).wait(50); }, true},
      {"Undo", [](scenario::script& s) { clicks(s, "i:Undo"); }, true},
      {"a move alone", [](scenario::script& s) { s.ext_key(SCAN_UP).wait(50); }, false},
  };
  const std::pair<const char*, std::function<void(scenario::script&)>> commands[] = {
      {"Quit", [](scenario::script& s) { menu_item(s, "Exit", "Quit Simulator"); }},
      {"New", [](scenario::script& s) { menu_item(s, "File", "New"); }},
      {"Open", [](scenario::script& s) { s.ext_key(SCAN_F3); }},
  };
  for (const edit_case& e : edits) {
    for (const auto& [command, give] : commands) {
      SCOPED_TRACE(std::string(e.name) + ", then " + command);
      empty_folder();
      scenario::script s;
      saved_program(s);
      e.give(s);
      give(s);
      s.wait(100);
      const scenario::outcome o = run(s, [] { return std::string(shown(QUESTION) ? "asked" : "not asked"); });
      ASSERT_EQ(o.error, "");
      if (e.asks) {
        EXPECT_EQ(o.report, "asked");
      } else if (std::string(command) == "Quit") {
        EXPECT_EQ(o.exit_status, 1);
      } else {
        EXPECT_EQ(o.report, "not asked");
      }
    }
  }
}

// Whatever the user answers, the box puts the screen back as it was.
TEST_F(Unsaved, CancelledQuestionLeavesTheScreenAsItWas) {
  scenario::script s;
  mvi_a_05_hlt(s);
  const scenario::outcome before = run(s, [] { return std::string(); });
  s.ext_key(SCAN_ALT_X).wait(100);
  const scenario::outcome asking = run(s, [] { return std::string(); });
  EXPECT_GT(picture::differing(before, asking), 0);
  s.key(KEY_ESC).wait(100);
  const scenario::outcome after = run(s, [] { return std::string(); });
  EXPECT_EQ(picture::differing(before, after), 0);
}

// The title names the file Save writes: a new program (start, after New)
// has none of the user's, so its first Save asks; a failed Open or Save As
// leaves the name of the program still on the sheet.
TEST_F(Unsaved, TheTitleNamesTheFileSaveWrites) {
  struct title_case {
    const char* name;
    std::function<void(scenario::script&)> give;
    const char* shown;  // title bar / name / whether the file dialog is up, at the end
    const char* files;  // in the folder at the end
    bool edits_saved;   // PROG.COD holds the NOP added after its first save
  };
  const title_case cases[] = {
      {"Save, New, Save",
       [](scenario::script& s) {
         saved_program(s);
         menu_item(s, "File", "New");
         clicks(s, "i:NOP").ext_key(SCAN_F2);
         name(s, "other").key(KEY_ESC).wait(100);
       },
       "OTHER / OTHER.COD", "OTHER.COD PROG.COD TAKEN.COD", false},
      {"New, then F2",
       [](scenario::script& s) {
         saved_program(s);
         menu_item(s, "File", "New");
         clicks(s, "i:NOP").ext_key(SCAN_F2).wait(100);
       },
       "Noname / Noname.cod / dialog up", "PROG.COD TAKEN.COD", false},
      {"a failed Open, then F2",
       [](scenario::script& s) {
         saved_program(s);
         clicks(s, "i:NOP").ext_key(SCAN_F3).wait(100).key('n');
         name(s, "missing").key(KEY_ESC).wait(100).ext_key(SCAN_F2).wait(100).key(KEY_ESC).wait(100);
       },
       "PROG / PROG.COD", "PROG.COD TAKEN.COD", true},
      {"a failed Save As, then F2",
       [](scenario::script& s) {
         saved_program(s);
         clicks(s, "i:NOP");
         menu_item(s, "File", "Save As...");
         name(s, "taken").key(KEY_ESC).wait(100).ext_key(SCAN_F2).wait(100).key(KEY_ESC).wait(100);
       },
       "PROG / PROG.COD", "PROG.COD TAKEN.COD", true},
  };
  for (const title_case& c : cases) {
    SCOPED_TRACE(c.name);
    empty_folder();
    fs::create_directory(dir / "TAKEN.COD");  // no file can be written there
    scenario::script s;
    c.give(s);
    const scenario::outcome o = run(s, [] {
      const bool dialog_up = screen::pixel(DIALOG_STRIP.left, DIALOG_STRIP.top) == BLUE;
      return title() + " / " + sheet1.file_name + (dialog_up ? " / dialog up" : "");
    });
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.report, c.shown);
    EXPECT_EQ(files(), c.files);
    EXPECT_EQ(slurp(dir / "PROG.COD").find("NOP") != std::string::npos, c.edits_saved);
  }
}
