// Program files through the menus and hot keys: what Save writes, what Open
// takes back, the read-only marks, and every way a file can fail.
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/screen_machine.h"
#include "platform/files_testing.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/script/script_backend.h"
#include "sheets/codesheet.h"
#include "sheets/codfile.h"
#include "ui/clockbox.h"
#include "ui/dialogs.h"
#include "shell_script.h"
#include "support/cod_writer.h"
#include "support/scenario.h"
#include "support/scratch_folder.h"
#include "support/slurp.h"

using namespace shell_test;
namespace fs = std::filesystem;

namespace {

// Where the file messages show, the wider box of a message with its reason
// included.
constexpr area FILE_BOX{70, 207, 569, 289};
// The keypads at rest: every instruction button ready, no operand keypad.
const std::string REST = "but 60 reg 0 pair 0 digit 0 cond 0 exit 1";

// The listing of MVI A,05H and HLT, as every Save must write it.
const std::string MVI_HLT_FILE = std::string("\r\n Address  Mnemonic     Opcode\r\n\r\n") +
                                 "   2000   MVI   A,05H    3E  \r\n" + "   2001                  05  \r\n" +
                                 "   2002   HLT            76  \r\n" + "\r\n Cop";

// Types a name into the file dialog and accepts it.
scenario::script& name(scenario::script& s, const char* typed) {
  return s.wait(50).type(typed).key(KEY_ENTER).wait(50);
}

bool writable(const fs::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// The text of the last file message shown.
std::string box_text() {
  const screen::drawn_text* t = screen::last_text(FILE_BOX.left, FILE_BOX.top, FILE_BOX.right, FILE_BOX.bottom);
  return t ? t->text : "";
}

// Each test works in a folder of its own; the simulator, like a DOS
// program, keeps its files in the current folder.
class ProgramFiles : public testing::Test {
 protected:
  scenario::outcome run(
      const scenario::script& s, std::function<std::string()> report = listing_and_name,
      std::function<void()> before = [] {}) {
    return scenario::run(
        s,
        [this, before] {
          if (!scratch.enter()) std::abort();
          before();
          whole_program();
        },
        report);
  }

  static std::string listing_and_name() { return listing() + " / " + sheet1.file_name; }

  std::string files() const {
    std::string names;
    for (const auto& e : fs::directory_iterator(dir)) names += e.path().filename().string() + " ";
    return names;
  }

  const scratch_folder scratch;
  const fs::path& dir = scratch.path();
};

}  // namespace

TEST_F(ProgramFiles, SaveWritesTheListingAndOpenTakesItBack) {
  scenario::script save;
  mvi_a_05_hlt(save).ext_key(SCAN_F2);
  name(save, "prog");
  const scenario::outcome saved = run(save, [] { return box_text() + " / " + sheet1.file_name; });
  ASSERT_EQ(saved.error, "");
  EXPECT_EQ(saved.report, "File Saved Successfully / PROG.COD");
  const std::string written = slurp(dir / "PROG.COD");
  EXPECT_EQ(written.substr(0, MVI_HLT_FILE.size()), MVI_HLT_FILE);
  EXPECT_EQ(written.find('\r', MVI_HLT_FILE.size()), std::string::npos) << "the notice line has no line end";
  // The browser test compares its download with this file.
  EXPECT_EQ(written, slurp(fs::path(SOURCE_DIR) / "tests/web/desktop/WEBTEST.COD"));

  // A Save of the opened program asks nothing and writes the same bytes.
  scenario::script open;
  open.ext_key(SCAN_F3);
  name(open, "prog").ext_key(SCAN_F2).wait(100).key(KEY_ESC);
  const scenario::outcome opened = run(open);
  ASSERT_EQ(opened.error, "");
  EXPECT_EQ(opened.report, "MVI  A,05H   3E | 05 | HLT          76 / PROG.COD");
  EXPECT_EQ(slurp(dir / "PROG.COD"), written);
}

// The dialogs list the folder's programs: F3 or File > Open and a click on
// a name, or Up and Down and Enter, opens it; Save As lists them too.
TEST_F(ProgramFiles, OpenFromTheListOfPrograms) {
  cod_writer::write((dir / "ADD.COD").string(), cod_writer::file_text({{"INR", "A", {0x3C}}}));
  cod_writer::write((dir / "bubble.cod").string(), cod_writer::file_text({{"HLT", "", {0x76}}}));
  cod_writer::write((dir / "COUNT.COD").string(), cod_writer::file_text({{"NOP", "", {0x00}}}));
  struct {
    const char* name;
    std::function<void(scenario::script&)> give;
    const char* opened;
  } cases[] = {
      {"F3, a click", [](scenario::script& s) { s.ext_key(SCAN_F3).wait(50).click_caption("BUBBLE.COD"); },
       "HLT          76 / BUBBLE.COD"},
      {"File > Open, Down, Down, Enter",
       [](scenario::script& s) {
         menu_item(s, "File", "Open...        F3").wait(50).ext_key(SCAN_DOWN).ext_key(SCAN_DOWN).key(KEY_ENTER);
       },
       "HLT          76 / BUBBLE.COD"},
      {"F3, Up, Enter", [](scenario::script& s) { s.ext_key(SCAN_F3).wait(50).ext_key(SCAN_UP).key(KEY_ENTER); },
       "NOP          00 / COUNT.COD"},
  };
  for (const auto& c : cases) {
    scenario::script s;
    c.give(s);
    const scenario::outcome o = run(s.wait(100));
    ASSERT_EQ(o.error, "") << c.name;
    EXPECT_EQ(o.report, c.opened) << c.name;
  }
  scenario::script save_as;
  mvi_a_05_hlt(save_as);
  menu_item(save_as, "File", "Save As...").wait(100);
  const scenario::outcome o = run(save_as, [] {
    return std::string(screen::find_text("ADD.COD") && screen::find_text("BUBBLE.COD") && screen::find_text("COUNT.COD")
                           ? "the three listed"
                           : "not listed");
  });
  EXPECT_EQ(o.report, "the three listed");
}

TEST_F(ProgramFiles, OriginOfTheFileIsWhereRunPlacesTheProgram) {
  std::string text = cod_writer::file_text({{"INR", "A", {0x3C}}, {"INR", "A", {0x3C}}});
  text.replace(text.find("2000"), 4, "3000");
  cod_writer::write((dir / "HIGH.COD").string(), text);
  scenario::script s;
  s.ext_key(SCAN_F3);
  name(s, "high").ext_key(SCAN_F9);
  const scenario::outcome o = run(s, [] {
    char bytes[16];
    std::snprintf(bytes, sizeof bytes, "%02X %02X %02X", mem[0x1000], mem[0x1001], mem[0x1002]);
    return std::string(bytes) + (screen::find_text("3001", 15, 80, 165, 416) ? " / 3001 listed" : "");
  });
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, "3C 3C 76 / 3001 listed");
}

// A run carries out the program on the sheet alone: below a higher origin
// it finds 00H (NOPs) where an earlier program left its bytes, in a run and
// in a step run; after New the next program starts at 2000H again.
TEST_F(ProgramFiles, ARunCarriesOutOnlyTheProgramOnTheSheet) {
  std::string text = cod_writer::file_text({{"MVI", "A,77H", {0x3E, 0x77}}, {"HLT", "", {0x76}}});
  text.replace(text.find("2000"), 4, "2008");
  cod_writer::write((dir / "HIGH.COD").string(), text);
  scenario::script opened;
  // MVI A,05H; HLT run at 2000H first.
  mvi_a_05_hlt(opened).ext_key(SCAN_F9).wait(300).key(KEY_ENTER).wait(100).ext_key(SCAN_F3).wait(100).key('n');
  name(opened, "high").wait(100);
  const auto machine = [] {
    char s[64];
    std::snprintf(s, sizeof s, "A=%02X %02X %02X %02X origin %04X", A, mem[0], mem[1], mem[2], sheet1.head->opcd);
    const screen::drawn_text* box = screen::last_text(DONE_BOX.left, DONE_BOX.top, DONE_BOX.right, DONE_BOX.bottom);
    return std::string(s) + " / " + (box ? box->text : "");
  };
  struct run_case {
    const char* what;
    std::function<void(scenario::script&)> give;
    const char* report;
  };
  const run_case cases[] = {
      {"run", [](scenario::script& s) { s.ext_key(SCAN_F9).wait(500); },
       "A=77 00 00 00 origin 2008 / Program Executed"},
      {"step run", [](scenario::script& s) { s.ext_key(SCAN_F7).wait(50).ext_key(SCAN_F7).wait(50); },
       "A=05 00 00 00 origin 2008 /  PC = 2000"},
      {"New, then a program run",
       [](scenario::script& s) {
         menu_item(s, "File", "New");
         clicks(s.wait(100), "i:MVI r:A d:1 d:2 i:HLT").ext_key(SCAN_F9).wait(300);
       },
       "A=12 3E 12 76 origin 2000 / Program Executed"},
  };
  for (const run_case& c : cases) {
    scenario::script s = opened;
    c.give(s);
    const scenario::outcome o = run(s, machine);
    ASSERT_EQ(o.error, "") << c.what;
    EXPECT_EQ(o.report, c.report) << c.what;
  }
}

// The name typed with its extension is the file's whole name.
TEST_F(ProgramFiles, ANameTypedWithItsExtensionOpensThatFile) {
  cod_writer::write((dir / "BUBBLE.COD").string(), cod_writer::file_text({{"INR", "A", {0x3C}}}));
  scenario::script s;
  s.ext_key(SCAN_F3);
  name(s, "BUBBLE.COD");
  const scenario::outcome o = run(s);
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, "INR  A       3C / BUBBLE.COD");
  EXPECT_TRUE(o.tones.empty() || o.tones.back().hz != 500u) << "no character was refused";
}

// The sheet keeps its program and its name whatever is wrong with the file.
// One box tells it with the reason (on a second line when both do not fit
// one), and one key puts the area back exactly.
TEST_F(ProgramFiles, RefusedFilesLeaveTheSheetAlone) {
  const std::string good = cod_writer::file_text({{"INR", "A", {0x3C}}});
  struct bad_case {
    const char* file;
    std::string contents;  // empty: no such file; "/" a folder
    const char* reason;    // how the line under the title begins: the file, then why
  };
  const bad_case cases[] = {
      {"MISSING", "", "MISSING.COD: no such file"},
      {"FOLDER", "/", "FOLDER.COD: is a folder"},
      {"NOEND", good.substr(0, 35 + 31), "NOEND.COD: the file ends before"},
      {"BADHEX", good.substr(0, 35) + "   2000   INR   A        3G  \r\n\r\n Cop", "BADHEX.COD: line 4: the opcode"},
      {"LFONLY", "\n Address  Mnemonic     Opcode\n\n   2000   INR   A        3C  \n\n Cop",
       "LFONLY.COD: its lines do not en"},
  };
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path p = dir / (std::string(c.file) + ".COD");
    if (c.contents == "/")
      fs::create_directory(p);
    else if (!c.contents.empty())
      cod_writer::write(p.string(), c.contents);
    scenario::script s;
    mvi_a_05_hlt(s).ext_key(SCAN_F2);
    name(s, "prog").key(KEY_ESC).wait(100).ext_key(SCAN_F9).wait(300).key(KEY_ESC).wait(100);
    const scenario::outcome before = run(s);
    s.ext_key(SCAN_F3);
    name(s, c.file);
    const scenario::outcome boxed = run(s, [] {
      const bool told = screen::find_text("File Cannot be Opened", FILE_BOX.left, FILE_BOX.top, FILE_BOX.right,
                                          FILE_BOX.bottom);
      return std::string(told ? "told\n" : "silent\n") + box_text();
    });
    ASSERT_EQ(boxed.error, "");
    EXPECT_EQ(boxed.report.rfind("told\n", 0), 0u) << boxed.report;
    EXPECT_EQ(boxed.report.substr(5, std::string(c.reason).size()), c.reason) << boxed.report;
    EXPECT_EQ(boxed.report.find("cannot be opened"), std::string::npos) << "the title said it: " << boxed.report;

    s.key(KEY_ESC).wait(100);
    const scenario::outcome o = run(s, [] { return listing_and_name() + " / " + std::to_string(mem[0]); });
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.report, "MVI A,05H 3E | 05 | HLT 76 / PROG.COD / 62");
    EXPECT_EQ(picture::differing(before, o), 0);
  }
}

// A file the sheet let go of is marked read-only, so Save As cannot write
// over it until it has been opened again; the mark takes the write bits
// away, and holds for root too.
TEST_F(ProgramFiles, SaveAsRefusesAFileClosedEarlierUntilItIsOpenedAgain) {
  scenario::script s;
  mvi_a_05_hlt(s);
  menu_item(s, "File", "Save As...");
  name(s, "a").key(KEY_ESC).wait(100);
  menu_item(s, "File", "New");
  clicks(s, "i:NOP");
  menu_item(s, "File", "Save As...");
  name(s, "a");
  const scenario::outcome refused = run(s, [] { return box_text(); });
  ASSERT_EQ(refused.error, "");
  EXPECT_EQ(refused.report, "File Already Exists");
  EXPECT_FALSE(writable(dir / "A.COD"));

  scenario::script reopen;
  reopen.ext_key(SCAN_F3);
  name(reopen, "a");
  clicks(reopen, "i:NOP");
  menu_item(reopen, "File", "Save As...");
  name(reopen, "a");
  const scenario::outcome saved = run(reopen, [] { return box_text(); });
  EXPECT_EQ(saved.report, "File Saved Successfully");
  EXPECT_TRUE(writable(dir / "A.COD"));
}

TEST_F(ProgramFiles, QuitMarksTheCurrentFileReadOnly) {
  scenario::script s;
  mvi_a_05_hlt(s).ext_key(SCAN_F2);
  name(s, "prog").key(KEY_ESC).wait(100).key('-');
  const scenario::outcome o = run(s);
  EXPECT_EQ(o.exit_status, 1);
  EXPECT_FALSE(writable(dir / "PROG.COD"));
}

TEST_F(ProgramFiles, CancelledDialogs) {
  scenario::script open;
  mvi_a_05_hlt(open).ext_key(SCAN_F3).wait(50).key(KEY_ESC);
  EXPECT_EQ(run(open).report, "MVI A,05H 3E | 05 | HLT 76 / Noname.cod");

  // A cancelled Save As keeps the name; the program still has none of the
  // user's, so Save asks for one.
  scenario::script save_as;
  mvi_a_05_hlt(save_as);
  menu_item(save_as, "File", "Save As...").wait(50).key(KEY_ESC).wait(50).ext_key(SCAN_F2);
  const scenario::outcome o = run(save_as, [] {
    return listing_and_name() + (screen::find_text("Saving a File") ? " / asked" : "");
  });
  EXPECT_EQ(o.report, "MVI A,05H 3E | 05 | HLT 76 / Noname.cod / asked");
  EXPECT_EQ(files(), "");
}

TEST_F(ProgramFiles, NothingToSave) {
  scenario::script s;
  s.ext_key(SCAN_F2);
  EXPECT_EQ(run(s, box_text).report, "Nothing To Save");
}

// A save that fails part-way keeps the old file byte for byte and says so.
TEST_F(ProgramFiles, FailedSaveKeepsTheOldFile) {
  cod_writer::write((dir / "PROG.COD").string(), cod_writer::file_text({{"NOP", "", {0x00}}}));
  const std::string old = slurp(dir / "PROG.COD");
  scenario::script s;
  mvi_a_05_hlt(s).ext_key(SCAN_F2);
  name(s, "prog");
  const scenario::outcome o = run(
      s, [] { return std::string(screen::find_text("File Not Saved", 0, 0, 639, 479) ? "told" : "silent"); },
      [] { dos_disk_limit(60); });
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, "told");
  EXPECT_EQ(slurp(dir / "PROG.COD"), old);
  EXPECT_EQ(files(), "PROG.COD ");
}

// The sheet takes no instruction that would leave the program with its
// closing HLT past 3FFFH, so whatever it holds saves and opens again.
TEST_F(ProgramFiles, AnInstructionThatWouldCross3FFFHIsRefused) {
  // MVI A,05H at 3FFBH: its HLT would go at 3FFDH. Fields opened come back padded.
  std::string text = cod_writer::file_text({{"MVI", "A,05H", {0x3E, 0x05}}});
  text.replace(text.find("2000"), 4, "3FFB");
  struct {
    const char* clicks;
    const char* after;  // the listing once the box, if any, is closed
    bool refused;
  } cases[] = {
      {"i:LXI", "MVI  A,05H   3E | 05", true},
      {"i:JMP", "MVI  A,05H   3E | 05", true},
      {"i:MVI r:B d:0 d:1", "MVI  A,05H   3E | 05 | MVI B,01H 06 | 01", false},  // its HLT at 3FFFH
      {"i:MVI r:B d:0 d:1 i:NOP", "MVI  A,05H   3E | 05 | MVI B,01H 06 | 01", true},
      {"i:NOP i:NOP", "MVI  A,05H   3E | 05 | NOP 00 | NOP 00", false},
      {"i:NOP i:NOP i:HLT", "MVI  A,05H   3E | 05 | NOP 00 | NOP 00", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clicks);
    cod_writer::write((dir / "HIGH.COD").string(), text);
    scenario::script s;
    s.ext_key(SCAN_F3);
    name(s, "high");
    clicks(s, c.clicks).wait(100).key(KEY_ESC).wait(100).ext_key(SCAN_F2).wait(100).key(KEY_ESC).wait(100);
    const scenario::outcome o = run(s, [] {
      const bool told = screen::find_text("No Room Below 4000H, Not Added", FILE_BOX.left, FILE_BOX.top, FILE_BOX.right,
                                          FILE_BOX.bottom);
      const bool fits = msgbox_fits(FILE_MESSAGE_BOX, "No Room Below 4000H, Not Added");
      return listing() + (told ? " / told" : "") + (fits ? "" : " / does not fit its box") + " / " + keypad_states();
    });
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.report, std::string(c.after) + (c.refused ? " / told" : "") + " / " + REST);
    // What the sheet holds was saved and opens again.
    const cod_read back = cod_read_file((dir / "HIGH.COD").c_str());
    EXPECT_TRUE(back.ok) << back.reason;
  }
}

// A drive or folder typed in the dialog names nothing here: the file is
// the part after the last ":" or "\\", and without a name nothing is written.
TEST_F(ProgramFiles, NamesWithADriveOrFoldersOrNoNameAtAll) {
  struct {
    const char* typed;
    const char* files;  // in the folder after the Save As
    const char* told;   // the box's text
  } saves[] = {
      {"", "", "File Not Saved: no name was given"},       {"a:prog", "PROG.COD ", "File Saved Successfully"},
      {"c:\\d\\ab", "AB.COD ", "File Saved Successfully"}, {"a\\:b", "B.COD ", "File Saved Successfully"},
      {"prog\\", "", "File Not Saved: no name was given"}, {"a:", "", "File Not Saved: no name was given"},
  };
  for (const auto& c : saves) {
    SCOPED_TRACE(c.typed);
    scratch_folder folder;
    scenario::script s;
    mvi_a_05_hlt(s);
    menu_item(s, "File", "Save As...");
    name(s, c.typed);
    const scenario::outcome o = scenario::run(
        s,
        [&folder] {
          if (!folder.enter()) std::abort();
          whole_program();
        },
        [] { return box_text(); });
    ASSERT_EQ(o.error, "");
    // The screen's record keeps a text's first 31 characters.
    EXPECT_EQ(o.report, std::string(c.told).substr(0, 31));
    std::string names;
    for (const auto& e : fs::directory_iterator(folder.path())) names += e.path().filename().string() + " ";
    EXPECT_EQ(names, c.files);
  }

  cod_writer::write((dir / "PROG.COD").string(), cod_writer::file_text({{"NOP", "", {0x00}}}));
  struct {
    const char* typed;
    const char* after;
  } opens[] = {
      {"a:\\prog", "NOP          00 / PROG.COD / "},
      {"", " / Noname.cod / File Cannot be Opened: no name"},
      {"prog\\", " / Noname.cod / File Cannot be Opened: no name"},
  };
  for (const auto& c : opens) {
    SCOPED_TRACE(c.typed);
    scenario::script s;
    s.ext_key(SCAN_F3);
    name(s, c.typed).wait(100);
    const scenario::outcome o = run(s, [] {
      return listing_and_name() + " / " + (box_text().rfind("File Cannot", 0) == 0 ? box_text() : "");
    });
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(o.report.rfind(c.after, 0), 0u) << o.report;
  }
}

// Only a file that exists and is marked read-only is "File Already Exists";
// every other save that cannot be made says why, and leaves the file it
// would have replaced as it was. The failures are real where the host
// lets a test make them (an ordinary user's locked folder; a small memory
// disk mounted for the simulator alone), and hooks of the file layer where
// it does not.
TEST_F(ProgramFiles, AFailedSaveSaysWhyAndKeepsTheOldFile) {
  static const std::string NOT_SAVED = "File Not Saved: ";
  static const std::string old = cod_writer::file_text({{"NOP", "", {0x00}}});
  // Runs in the simulator's process before it starts: whether the failure is real.
  static const auto own_disk = [](const char* options, bool read_only) {
    fs::create_directory("DISK");
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "DISK", "tmpfs", 0, options) != 0 || chdir("DISK") != 0)
      return false;
    cod_writer::write("OLD.COD", old);
    if (read_only) return mount(nullptr, ".", nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    // Fills what is left of the disk.
    std::ofstream filler("FILLER", std::ios::binary);
    for (int i = 0; i < 1024 && filler.good(); ++i) filler << std::string(1024, 'x') << std::flush;
    return true;
  };
  static dos_step hooked_step;
  static int hooked_errno;
  static const auto hook = [](dos_step step, int err) {
    cod_writer::write("OLD.COD", old);
    hooked_step = step;
    hooked_errno = err;
    dos_watch_steps([](dos_step at) { return at == hooked_step ? hooked_errno : 0; });
  };
  struct failure {
    const char* what;
    void (*make)();
    const char* reason;
  } failures[] = {
      {"read-only folder",
       [] {
         cod_writer::write("OLD.COD", old);
         chmod("OLD.COD", 0666);
         chmod(".", 0555);
         const gid_t nobody = 65534;
         if (geteuid() == 0 && (setgroups(1, &nobody) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) std::abort();
       },
       "the folder is read-only"},
      {"read-only file system",
       [] {
         if (!own_disk("size=64k", true)) hook(dos_step::create, EROFS);
       },
       "the file system is read-only"},
      {"full disk",
       [] {
         if (!own_disk("size=16k", false)) dos_disk_limit(60);
       },
       "the disk is full"},
      {"no room for a name", [] { hook(dos_step::create, ENAMETOOLONG); }, "the name is too long"},
  };
  for (const failure& f : failures) {
    for (const char* file : {"OLD", "NEW"}) {
      SCOPED_TRACE(std::string(f.what) + " " + file);
      scenario::script s;
      mvi_a_05_hlt(s);
      menu_item(s, "File", "Save As...");
      name(s, file).key(KEY_ESC).wait(100);
      const scenario::outcome o = run(
          s,
          [] {
            // One box with the message and its reason, or the reason after it.
            const bool told = (screen::find_text("File Not Saved", FILE_BOX.left, FILE_BOX.top, FILE_BOX.right,
                                                 FILE_BOX.bottom) ||
                               box_text().rfind(NOT_SAVED, 0) == 0) &&
                              !screen::find_text("File Already Exists");
            std::string left;
            for (const auto& e : fs::directory_iterator(".")) left += e.path().filename().string() + " ";
            return listing_and_name() + (told ? " / told / " : " / not told / ") + left +
                   (slurp("OLD.COD") == old ? "/ old kept" : "/ old changed") + "\n" +
                   box_text().substr(box_text().rfind(NOT_SAVED, 0) == 0 ? NOT_SAVED.size() : 0);
          },
          f.make);
      ASSERT_EQ(o.error, "");
      const std::size_t end = o.report.find('\n');
      const std::string first = o.report.substr(0, end), reason = o.report.substr(end + 1);
      // A failed Save As keeps the name of the program on the sheet.
      EXPECT_EQ(first.rfind("MVI A,05H 3E | 05 | HLT 76 / Noname.cod / told / ", 0), 0u) << first;
      EXPECT_EQ(first.find("NEW.COD"), std::string::npos) << "no new file: " << first;
      EXPECT_NE(first.find("/ old kept"), std::string::npos) << first;
      EXPECT_EQ(first.find(" ."), std::string::npos) << "no hidden file left: " << first;
      // The screen's record keeps a text's first 31 characters.
      EXPECT_GE(reason.size(), 12u) << reason;
      EXPECT_EQ(std::string(f.reason).substr(0, reason.size()), reason.substr(0, std::strlen(f.reason)));
    }
  }
}

// DOS names ignore case: a file copied in as prog.cod opens as PROG and is
// saved back to itself.
TEST_F(ProgramFiles, LowerCaseFileOpensAndSavesBackToItself) {
  cod_writer::write((dir / "prog.cod").string(), cod_writer::file_text({{"NOP", "", {0x00}}}));
  scenario::script s;
  s.ext_key(SCAN_F3);
  name(s, "prog");
  clicks(s, "i:HLT").ext_key(SCAN_F2);
  const scenario::outcome o = run(s, [] { return box_text(); });
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, "File Saved Successfully");
  EXPECT_EQ(files(), "prog.cod ");
  EXPECT_NE(slurp(dir / "prog.cod").find("HLT"), std::string::npos);
}

// Of two files whose names differ from the typed one only in case, Open
// takes the first in byte order ("Prog" before "prog"), and Save writes back
// to it.
TEST_F(ProgramFiles, OfTwoNamesDifferingInCaseTheFirstInByteOrderOpens) {
  cod_writer::write((dir / "prog.cod").string(), cod_writer::file_text({{"NOP", "", {0x00}}}));
  cod_writer::write((dir / "Prog.cod").string(), cod_writer::file_text({{"HLT", "", {0x76}}}));
  const std::string lower = slurp(dir / "prog.cod");
  scenario::script s;
  s.ext_key(SCAN_F3);
  name(s, "prog");
  clicks(s, "i:NOP").ext_key(SCAN_F2).wait(100).key(KEY_ESC);
  const scenario::outcome o = run(s);
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, "HLT          76 | NOP 00 / PROG.COD");
  EXPECT_EQ(slurp(dir / "prog.cod"), lower);
  EXPECT_NE(slurp(dir / "Prog.cod").find("NOP"), std::string::npos);
  EXPECT_EQ(files().size(), std::string("prog.cod Prog.cod ").size());
}

// Print sends the file as last saved, each line end as LF alone.
TEST_F(ProgramFiles, PrintSendsTheSavedListing) {
  scenario::script s;
  mvi_a_05_hlt(s).ext_key(SCAN_F2);
  name(s, "prog").key(KEY_ESC).wait(100);
  clicks(s, "i:NOP");  // not saved: not printed
  menu_item(s, "File", "Print");
  const scenario::outcome o = run(s);
  ASSERT_EQ(o.error, "");
  std::string expected = slurp(dir / "PROG.COD");
  for (std::size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.replace(at, 2, "\n");
  EXPECT_EQ(o.printed, expected);
}

TEST_F(ProgramFiles, PrintSaysWhyNothingWasPrinted) {
  scenario::script unsaved;
  mvi_a_05_hlt(unsaved);
  menu_item(unsaved, "File", "Print");
  EXPECT_EQ(run(unsaved, box_text).report, "Nothing Saved Yet To Print");

  scenario::script no_spooler;
  mvi_a_05_hlt(no_spooler).ext_key(SCAN_F2);
  name(no_spooler, "prog").key(KEY_ESC).wait(100);
  menu_item(no_spooler, "File", "Print");
  const scenario::outcome o = run(no_spooler, box_text, [] { script_backend::current.printer_present = false; });
  EXPECT_EQ(o.report, "No Printer Spooler Found");
  EXPECT_EQ(o.printed, "");
}

// The reasons a save or a print gives on the sheet fit their line whole.
TEST_F(ProgramFiles, TheReasonsOfSaveAndPrintFitTheirBox) {
  const scenario::outcome o = run(scenario::script(), [] {
    std::string cut;
    for (const char* save :
         {"the folder is read-only", "the file system is read-only", "the disk has no free inodes", "the disk is full",
          "input/output error", "the name is too long", "no name was given", "no free name for a new file"})
      for (const char* kept : {"", "; old file kept"})
        if (!msgbox_fits(FILE_MESSAGE_BOX, (std::string(save) + kept).c_str())) cut += std::string(save) + kept + "; ";
    for (const char* print : {"the spooler did not answer in 3 seconds", "stopped before the spooler took the job",
                              "the spooler stopped reading the job", "the spooler refused the job",
                              "the spooler cannot be started", "no spooler found"})
      if (!msgbox_fits(FILE_MESSAGE_BOX, print)) cut += std::string(print) + "; ";
    return cut;
  });
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, "");
}

// A spooler that never reads its job does not hold the window: the clock
// goes on, ESC stops the job, and after a few seconds at most the job is
// given up and the box says why; keys typed meanwhile run nothing later.
TEST_F(ProgramFiles, PrintGivesUpOnASpoolerThatDoesNotAnswer) {
  struct {
    const char* what;
    bool esc;  // pressed during the wait
    const char* reason;
  } cases[] = {
      {"waited out", false, "the spooler did not answer in 3 seconds"},
      {"stopped by ESC", true, "stopped before the spooler took the job"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scenario::script s;
    mvi_a_05_hlt(s).ext_key(SCAN_F2);
    name(s, "prog").key(KEY_ESC).wait(100);
    menu_item(s, "File", "Print").wait(500).ext_key(SCAN_F3).wait(500);
    if (c.esc) s.key(KEY_ESC);
    s.wait(6000).key(KEY_ESC).wait(300);
    const fs::path bin = dir / "bin";
    const scenario::outcome o = run(
        s,
        [] {
          // The clock's seconds since its first drawing at 10:00:01: the last
          // drawn, and whether every one before it was drawn too.
          unsigned last = 0;
          bool every = true;
          for (unsigned second = 1; second < 60; ++second) {
            char text[32];
            std::snprintf(text, sizeof text, "10:00:%02u", second);
            if (!screen::find_text(text, clock_box::LEFT, clock_box::TOP, clock_box::RIGHT, clock_box::BOTTOM))
              continue;
            every = every && last == second - 1;
            last = second;
          }
          const std::string seconds = std::to_string(last) + (every ? "" : " with gaps");
          const bool failed = screen::find_text("Printing Failed", FILE_BOX.left, FILE_BOX.top, FILE_BOX.right,
                                                FILE_BOX.bottom);
          return seconds + " s / " + (failed ? "failed / " : "") +
                 (screen::find_text("Opening A File") ? "F3 ran / " : "") + box_text();
        },
        [bin] {
          fs::create_directory(bin);
          std::ofstream((bin / "lp").string()) << "#!/bin/sh\nexec /bin/sleep 100\n";
          fs::permissions(bin / "lp", fs::perms::owner_all);
          setenv("PATH", bin.c_str(), 1);
          script_backend::current.host_printer = true;
        });
    ASSERT_EQ(o.error, "");
    const std::size_t cut = o.report.find(" s / ");
    EXPECT_GE(std::stoi(o.report.substr(0, cut)), c.esc ? 3 : 5) << "the clock went on: " << o.report;
    EXPECT_EQ(o.report.substr(cut), std::string(" s / failed / ") + std::string(c.reason).substr(0, 31));
  }
}
