// The README's screenshot is the simulator's own frame: ADDITION opened with
// F3, 05H and 03H entered on the Data Sheet, run with F9 and its box closed.
// The test fails when the program draws that screen differently;
// UPDATE_GOLDEN=1 makes the picture again.
#include <gtest/gtest.h>

#include <string>

#include "core/screen_machine.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "sample_programs.h"
#include "shell_script.h"
#include "support/cod_writer.h"
#include "support/scratch_folder.h"
#include "support/slurp.h"

namespace {

constexpr int DATA_SHEET_X = 230, DATA_SHEET_Y = 200;
constexpr int BACKGROUND_X = 300, BACKGROUND_Y = 300;  // a press here ends data entry
constexpr int RUN_BOX_X = 416, RUN_BOX_Y = 449;        // inside "Program Executed"

TEST(MainScreen, ScreenshotShowsAdditionRun) {
  scratch_folder dir;
  cod_writer::write(dir.file(cod_file_name("ADDITION")), slurp(sample_path("ADDITION")));

  scenario::script s;
  open_with_f3(s, "addition");
  // The first click makes the Data Sheet active; each later one starts an
  // entry of three address digits behind the 3 and two data digits.
  s.click(DATA_SHEET_X, DATA_SHEET_Y).click(DATA_SHEET_X, DATA_SHEET_Y);
  shell_test::clicks(s, "d:0 d:0 d:0 d:0 d:5");
  s.click(DATA_SHEET_X, DATA_SHEET_Y);
  shell_test::clicks(s, "d:0 d:0 d:1 d:0 d:3");
  s.click(BACKGROUND_X, BACKGROUND_Y).ext_key(SCAN_F9).wait(200).key(KEY_ESC);
  const scenario::outcome o = scenario::run(
      s,
      [&] {
        ASSERT_TRUE(dir.enter());
        shell_test::whole_program();
      },
      // An opened program keeps the file's padding in its fields.
      [] { return shell_test::listing() + " / 3002H=" + std::to_string(mem[0x3002 - MEM_BASE]); });
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report,
            "LDA  3000H   3A | 00 | 30 | MOV  B,A     47 | LDA  3001H   3A | 01 | 30 | "
            "ADD  B       80 | STA  3002H   32 | 02 | 30 | HLT          76 / 3002H=8");
  EXPECT_EQ(o.pixel(RUN_BOX_X, RUN_BOX_Y), CYAN) << "the run's box is still up";
  EXPECT_EQ(scenario::compare_picture(o, std::string(SOURCE_DIR) + "/docs/main-screen.png"), "");
}

}  // namespace
