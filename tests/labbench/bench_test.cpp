// The lab bench in the whole simulator: the main screen never changes for
// it, breakpoints stop a run in turn, stepping back undoes steps, and the
// bench's pictures after typical moments.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/SIM.h"
#include "core/execute.h"
#include "core/screen_machine.h"
#include "labbench/bench.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/side.h"
#include "sheets/codesheet.h"
#include "sheets/codfile.h"
#include "sheets/progload.h"
#include "support/cod_writer.h"
#include "support/desk.h"
#include "support/picture.h"
#include "support/scenario.h"
#include "support/scratch_folder.h"
#include "ui/dialogs.h"

namespace {

// Puts a program on the Coding Sheet as its builders would.
using program = void (*)();

void enter(const std::vector<unsigned char>& bytes) {
  switch (bytes.size()) {
    case 1: desk::enter({bytes[0]}); break;
    case 2: desk::enter({bytes[0], bytes[1]}); break;
    default: desk::enter({bytes[0], bytes[1], bytes[2]}); break;
  }
}

// The simulator from its start, the bench shown or not, with the program
// put on the Coding Sheet before the main loop.
std::function<void()> simulator(bool bench, program p) {
  return [bench, p] {
    labbench::start(bench, &sheet1);
    initialise(&mptr, 0);
    p();
    sheet1.showcode();
    main_loop();
  };
}

// MVI B,03H; DCR B; JNZ 2002H; MVI A,42H; STA 3000H; HLT
void LOOP() {
  for (auto i :
       {std::vector<unsigned char>{0x06, 0x03}, {0x05}, {0xC2, 0x02, 0x20}, {0x3E, 0x42}, {0x32, 0x00, 0x30}, {0x76}})
    enter(i);
}

// MVI A,9AH; MVI B,7FH; PUSH B; CALL 200AH; HLT; NOP; then at 200AH the
// subroutine ADD B; DAA; STA 3000H; RET.
void CALLING() {
  for (auto i : {std::vector<unsigned char>{0x3E, 0x9A},
                 {0x06, 0x7F},
                 {0xC5},
                 {0xCD, 0x0A, 0x20},
                 {0x76},
                 {0x00},
                 {0x80},
                 {0x27},
                 {0x32, 0x00, 0x30},
                 {0xC9}})
    enter(i);
}

// MVI B,42H; MVI C,D5H; PUSH B; POP PSW; HLT: the flags from C's byte.
void POPPING() {
  for (auto i : {std::vector<unsigned char>{0x06, 0x42}, {0x0E, 0xD5}, {0xC5}, {0xF1}, {0x76}}) enter(i);
}

// Ten times 65536 passes of DCX D; MOV A,D; ORA E; JNZ: over 2.6 million
// instructions, then HLT.
void LONG_LOOP() {
  for (auto i : {std::vector<unsigned char>{0x06, 0x0A},
                 {0x11, 0x00, 0x00},
                 {0x1B},
                 {0x7A},
                 {0xB3},
                 {0xC2, 0x05, 0x20},
                 {0x05},
                 {0xC2, 0x02, 0x20},
                 {0x76}})
    enter(i);
}

scenario::script& step_keys(scenario::script& s, int n) {
  for (int i = 0; i < n; ++i) s.ext_key(SCAN_F7).wait(40);
  return s;
}

// The ADDITION sample as the Coding Sheet's Open reads it, with 05H and
// 03H to add at 3000H.
void ADDITION_SAMPLE() {
  const cod_read file = cod_read_file(SOURCE_DIR "/samples/ADDITION.COD");
  ASSERT_TRUE(file.ok) << file.reason;
  sheet1.empty_list();
  for (const cod_entry& e : file.program.entries) sheet1.append_entry(e.opcd, e.mnemonic, e.operand);
  mem[0x3000 - MEM_BASE] = 0x05;
  mem[0x3001 - MEM_BASE] = 0x03;
}

// A sample program from the source tree onto the Coding Sheet.
const char* sample_file = nullptr;
void SAMPLE() {
  const cod_read file = cod_read_file(sample_file);
  ASSERT_TRUE(file.ok) << file.reason;
  sheet1.empty_list();
  for (const cod_entry& e : file.program.entries) sheet1.append_entry(e.opcd, e.mnemonic, e.operand);
}

// The machine as a line: registers, flags, a few bytes and the bench's view.
std::string machine_line() {
  const labbench::shown_machine m = labbench::machine();
  char s[160];
  std::snprintf(s, sizeof s, "A=%02X F=%02X B=%02X [3000]=%02X [2FFC]=%02X%02X%02X PC=%04X SP=%04X T=%llu/%llu", A,
                FLAGS, B, mem[0x3000 - MEM_BASE], mem[0x2FFC - MEM_BASE], mem[0x2FFD - MEM_BASE],
                mem[0x2FFE - MEM_BASE], m.pc, m.sp, static_cast<unsigned long long>(m.last_tstates),
                static_cast<unsigned long long>(m.run_tstates));
  return s;
}

// The text last drawn in the box where runs say how they ended.
std::string end_box() {
  const drawn_text* t = screen::last_text(RUN_REFUSED_BOX.x1, RUN_REFUSED_BOX.y1, RUN_REFUSED_BOX.x2,
                                          RUN_REFUSED_BOX.y2);
  return t ? t->text : "";
}

// The flags' heading and CY's line on the bench, as last drawn (each cut
// to the text log's 31 characters).
std::string flag_reasons_shown() {
  const auto row = [](int y) {
    const drawn_text* t = side::last_text(0, y - 6, side::WIDTH - 1, y + 6);
    return std::string(t ? t->text : "");
  };
  return row(43) + " / " + row(103);
}

// After a step back the bench explains the flags of the state restored, and
// ESC then stops the run there: the instruction undone never ran again.
TEST(LabBench, FlagReasonsAreThoseOfTheStateShown) {
  struct moment {
    const char* what;
    program p;
    int steps;  // F7 presses: two open the step run, each further one carries out an instruction; 0 runs with F9
    std::function<void(scenario::script&)> then;
    const char* shown;
  };
  const auto back = [](scenario::script& s) { s.ext_key(SCAN_F6).wait(40); };
  const auto escape = [](scenario::script& s) { s.key(KEY_ESC).wait(100); };
  const char* const ADD_B = "Flags as ADD B at 200AH left th / CY = 1: 9AH + 7FH carried out o";
  const char* const NONE_YET = "Flags as the run found them / CY = 0";
  const moment moments[] = {
      {"DAA done", CALLING, 8, [](scenario::script&) {},
       "Flags as DAA at 200BH left them / CY = 1: high digit 1H, CY was 1"},
      {"DAA undone", CALLING, 8, back, ADD_B},
      {"DAA undone, then ESC", CALLING, 8,
       [&](scenario::script& s) {
         back(s);
         escape(s);
       },
       ADD_B},
      {"ESC before DAA", CALLING, 7, escape, ADD_B},
      {"every flag setter undone", CALLING, 3, back, NONE_YET},
      {"every flag setter undone, then ESC", CALLING, 3,
       [&](scenario::script& s) {
         back(s);
         escape(s);
       },
       NONE_YET},
      {"a run too long to look back on", LONG_LOOP, 0, [](scenario::script& s) { s.wait(3000); },
       "Flags: the run was too long to  / CY = 0"},
      {"POP PSW run", POPPING, 0, [](scenario::script&) {},
       "Flags as POP PSW at 2005H left  / CY = 1: from the byte D5H at 2F"},
  };
  for (const moment& m : moments) {
    scenario::script s;
    s.wait(100);
    if (m.steps)
      step_keys(s, m.steps);
    else
      s.ext_key(SCAN_F9).wait(300);
    m.then(s);
    const scenario::outcome o = scenario::run(s, simulator(true, m.p), flag_reasons_shown);
    ASSERT_EQ(o.error, "") << m.what;
    EXPECT_EQ(o.report, m.shown) << m.what;
  }
}

TEST(LabBench, TheMainScreenIsTheSameWithTheBenchShownOrHidden) {
  struct moment {
    const char* what;
    std::function<void(scenario::script&)> input;
  };
  const moment moments[] = {
      {"start", [](scenario::script&) {}},
      {"after a run", [](scenario::script& s) { s.ext_key(SCAN_F9).wait(300); }},
      {"during a step run", [](scenario::script& s) { step_keys(s, 4); }},
      {"a dialog open", [](scenario::script& s) { s.ext_key(SCAN_F3).wait(200); }},
      {"bench toggled twice", [](scenario::script& s) { s.ext_key(SCAN_F8).wait(50).ext_key(SCAN_F8).wait(50); }},
  };
  for (const moment& m : moments) {
    scenario::script s;
    s.wait(100);
    m.input(s);
    const scenario::outcome hidden = scenario::run(s, simulator(false, CALLING));
    const scenario::outcome shown = scenario::run(s, simulator(true, CALLING));
    ASSERT_EQ(hidden.error, "") << m.what;
    ASSERT_EQ(shown.error, "") << m.what;
    EXPECT_TRUE(hidden.frame == shown.frame) << m.what << ": " << picture::differing(hidden, shown) << " pixels";
    EXPECT_TRUE(hidden.beside.empty()) << m.what;
    EXPECT_FALSE(shown.beside.empty()) << m.what;
  }
}

TEST(LabBench, F8ShowsAndHidesTheBench) {
  scenario::script s;
  s.wait(100).ext_key(SCAN_F8).wait(100);
  EXPECT_FALSE(scenario::run(s, simulator(false, LOOP)).beside.empty());
  EXPECT_TRUE(scenario::run(s, simulator(true, LOOP)).beside.empty());
}

// Taps on three listed instructions set breakpoints, the HLT's among them;
// each F9 then runs on to the next stop, the loop's breakpoint once a pass,
// and the run ends as it would without them.
TEST(LabBench, BreakpointsStopARunInTurnAndItEndsAsWithoutThem) {
  scenario::script plain;
  plain.wait(100).ext_key(SCAN_F9).wait(300);
  const scenario::outcome reference = scenario::run(plain, simulator(true, LOOP), machine_line);
  ASSERT_EQ(reference.error, "");

  const char* stops[] = {"Breakpoint at 2002H", "Breakpoint at 2002H", "Breakpoint at 2002H",
                         "Breakpoint at 2006H", "Breakpoint at 200BH", "Program Executed"};
  for (int presses = 1; presses <= 6; ++presses) {
    scenario::script s;
    s.wait(100).beside_tap_caption("2002 DCR B").beside_tap_caption("2006 MVI A,42H").beside_tap_caption("200B HLT");
    for (int i = 0; i < presses; ++i) s.ext_key(SCAN_F9).wait(200);
    const scenario::outcome o = scenario::run(s, simulator(true, LOOP),
                                              [] { return end_box() + " | " + machine_line(); });
    ASSERT_EQ(o.error, "");
    const std::string stop = o.report.substr(0, o.report.find(" | "));
    EXPECT_EQ(stop, stops[presses - 1]) << presses << " presses";
    if (presses >= 5) {
      EXPECT_EQ(o.report.substr(o.report.find(" | ") + 3), reference.report);
    }
  }
}

// A hidden bench's run is the plain run, whatever breakpoints it holds.
TEST(LabBench, HiddenItsBreakpointsStopNoRun) {
  scenario::script s;
  s.wait(100).beside_tap_caption("2002 DCR B").ext_key(labbench::SHOW_KEY).wait(50).ext_key(SCAN_F9).wait(300);
  const scenario::outcome o = scenario::run(s, simulator(true, LOOP),
                                            [] { return end_box() + (labbench::breakpoint(0x2002) ? " / kept" : ""); });
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report, "Program Executed / kept");
}

// The text of the bench's line at y, left of the title strip's Bus and Kit buttons.
std::string bench_line(int y) {
  const drawn_text* t = side::last_text(0, y - 6, y < 22 ? 220 : 260, y + 6);
  return t ? t->text : "";
}

// Breakpoints, marks and reasons belong to the program they were set for:
// after Open or New the bench starts afresh, and a run of the program
// opened stops at no breakpoint of the one before, at the same row or not.
TEST(LabBench, AnotherProgramKeepsNothingOfTheOneBefore) {
  const scratch_folder folder;
  // MVI B,03H; DCR B; JNZ 2002H; HLT: its DCR B where LOOP's is.
  cod_writer::write(folder.file("OTHER.COD"), cod_writer::file_text({{"MVI", "B,03H", {0x06, 0x03}},
                                                                     {"DCR", "B", {0x05}},
                                                                     {"JNZ", "2002H", {0xC2, 0x02, 0x20}},
                                                                     {"HLT", "", {0x76}}}));
  const auto in_folder = [&folder] {
    if (!folder.enter()) std::abort();
    simulator(true, LOOP)();
  };
  // The bench as the report gives it; the 3000H cell yellow while marked as changed.
  const auto bench = [] {
    const bool marked = side::pixel(52, 185) == YELLOW;
    return std::to_string(labbench::breakpoint(0x2002)) + " | " + bench_line(13) + " | " + bench_line(31) + " | " +
           bench_line(43) + " | " + bench_line(115) + (marked ? " | 3000H marked" : "");
  };
  scenario::script before;
  before.wait(100).beside_tap_caption("2002 DCR B");
  for (int i = 0; i < 4; ++i) before.ext_key(SCAN_F9).wait(200);  // three stops in the loop, then its end
  before.key(KEY_ENTER).wait(100).beside_tap_caption("3000").wait(50);
  const scenario::outcome ran = scenario::run(before, in_folder, bench);
  ASSERT_EQ(ran.error, "");
  EXPECT_EQ(ran.report,
            "1 | Lab Bench: after the run | PC = 200BH     SP = 2FFFH | Flags as DCR B at 2002H left th | T-states: "
            "last 5, run 71 | 3000H marked");

  struct command {
    const char* what;
    std::function<void(scenario::script&)> give;
  };
  const command commands[] = {
      {"Open",
       [](scenario::script& s) { s.ext_key(SCAN_F3).wait(100).key('n').wait(50).type("other").key(KEY_ENTER); }},
      {"New",
       [](scenario::script& s) {
         desk::menu_item(s, "File", "New");
         s.wait(100).key('n');
       }},
  };
  for (const command& c : commands) {
    scenario::script s = before;
    c.give(s);
    s.wait(100);
    const scenario::outcome o = scenario::run(s, in_folder, bench);
    ASSERT_EQ(o.error, "") << c.what;
    EXPECT_EQ(o.report, "0 | Lab Bench | PC = 2000H     SP = 2FFFH | Flags | T-states: last 0, run 0") << c.what;
  }
  scenario::script s = before;
  commands[0].give(s);
  s.wait(100).ext_key(SCAN_F9).wait(300);
  const scenario::outcome o = scenario::run(s, in_folder, [] { return end_box() + " / " + machine_line(); });
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.report.substr(0, o.report.find(" / ")), "Program Executed");
}

TEST(LabBench, ATapOnAListedInstructionTogglesItsBreakpoint) {
  scenario::script s;
  s.wait(100).beside_tap_caption("2002 DCR B").beside_tap_caption("2003 JNZ 2002H").beside_tap_caption("2002 DCR B");
  const scenario::outcome o = scenario::run(s, simulator(true, LOOP), [] {
    return std::to_string(labbench::breakpoint(0x2002)) + std::to_string(labbench::breakpoint(0x2003));
  });
  EXPECT_EQ(o.report, "01");
}

// The breakpoint's box answers F7 too: the run goes on one step at a time.
TEST(LabBench, FromABreakpointTheRunGoesOnInStepMode) {
  scenario::script s;
  s.wait(100).beside_tap_caption("2006 MVI A,42H").ext_key(SCAN_F9).wait(200);
  step_keys(s, 1);
  const scenario::outcome o = scenario::run(s, simulator(true, LOOP), [] {
    return machine_line() + (desk::shown(" PC = 2008", desk::DONE_BOX) ? " boxed" : "");
  });
  ASSERT_EQ(o.error, "");
  EXPECT_NE(o.report.find(" boxed"), std::string::npos) << o.report;
  EXPECT_NE(o.report.find("A=42"), std::string::npos) << o.report;
  EXPECT_NE(o.report.find("[3000]=00"), std::string::npos) << o.report;  // STA not yet run
}

// F9 at a step prompt runs on to the HLT when the bench is shown; a hidden
// bench leaves the step prompt as it always was.
TEST(LabBench, F9InAStepRunRunsOnOnlyWithTheBenchShown) {
  scenario::script plain;
  plain.wait(100).ext_key(SCAN_F9).wait(300);
  const std::string ran = scenario::run(plain, simulator(true, LOOP), machine_line).report;
  scenario::script s;
  s.wait(100);
  step_keys(s, 3).ext_key(SCAN_F9).wait(300);
  const auto ended = [] { return machine_line() + " | " + end_box(); };
  EXPECT_EQ(scenario::run(s, simulator(true, LOOP), ended).report, ran + " | Program Executed");
  const std::string hidden = scenario::run(s, simulator(false, LOOP), ended).report;
  EXPECT_NE(hidden.find("[3000]=00"), std::string::npos) << hidden;
  EXPECT_EQ(hidden.find("Program Executed"), std::string::npos) << hidden;
}

// Steps back, by key and by the bench's button, give the states the steps
// forward went through; forward again gives them once more.
TEST(LabBench, StepBackUndoesStepsAndForwardAgainRepeatsThem) {
  std::vector<std::string> forward;
  for (int n = 1; n <= 8; ++n) {
    scenario::script s;
    s.wait(100);
    step_keys(s, n);
    const scenario::outcome o = scenario::run(s, simulator(false, CALLING), machine_line);
    ASSERT_EQ(o.error, "");
    forward.push_back(o.report);
  }
  for (int back = 1; back <= 6; ++back) {
    scenario::script s;
    s.wait(100);
    step_keys(s, 8);
    for (int k = 0; k < back; ++k) {
      if (k % 2)
        s.beside_tap_caption("Back F6").wait(40);
      else
        s.ext_key(SCAN_F6).wait(40);
    }
    const scenario::outcome there = scenario::run(s, simulator(true, CALLING), machine_line);
    EXPECT_EQ(there.report, forward[7 - back]) << back << " back";
    step_keys(s, back);
    const scenario::outcome again = scenario::run(s, simulator(true, CALLING), machine_line);
    EXPECT_EQ(again.report, forward[7]) << back << " back and forward again";
  }
}

// The bench's T-states of a run, and of a step run with steps back in it,
// are the headless runner's count for the same program.
TEST(LabBench, TStateTotalsAreTheRunnersCount) {
  const char* samples[] = {"ADDITION", "BCDADD", "BLOCKMOV", "MULTIPLY", "SUBR"};
  for (const char* name : samples) {
    const std::string path = std::string(SOURCE_DIR "/samples/") + name + ".COD";
    const cod_read file = cod_read_file(path.c_str());
    ASSERT_TRUE(file.ok) << file.reason;
    screen_machine = machine{};
    ASSERT_TRUE(load_program(screen_machine, file.program));
    run_options headless;
    headless.poll_keys = false;
    headless.nop_pause = false;
    const run_result r = run_program(screen_machine, headless);
    // The scenarios' children start from this process's machine: fresh again.
    screen_machine = machine{};
    ASSERT_EQ(r.end, run_end::halt) << name;
    const std::string expected = std::to_string(r.tstates);

    sample_file = path.c_str();
    const auto total = [] { return std::to_string(labbench::machine().run_tstates); };
    scenario::script run;
    run.wait(100).ext_key(SCAN_F9).wait(300);
    EXPECT_EQ(scenario::run(run, simulator(true, SAMPLE), total).report, expected) << name << ", run";
    // Stepped to its end, a step back and forward again now and then: F7
    // opens the prompt, F7 closes it, then one F7 an instruction (the run's
    // count leaves out its HLT).
    scenario::script step;
    step.wait(100);
    for (std::uint64_t k = 1; k <= r.instructions + 2; ++k) {
      step.ext_key(SCAN_F7).wait(40);
      if (k % 3 == 0 && k < r.instructions) step.ext_key(SCAN_F6).wait(40).ext_key(SCAN_F7).wait(40);
    }
    step.wait(300);
    EXPECT_EQ(scenario::run(step, simulator(true, SAMPLE), total).report, expected) << name << ", step run";
  }
}

TEST(LabBench, TheClockIsTheOneChosenAtStart) {
  struct typed {
    const char* text;
    bool ok;
    unsigned hz;
  };
  // clang-format off
  const typed cases[] = {{"3.072", true, 3072000}, {"6", true, 6000000},  {"0.000001", true, 1},
                         {"0", false, 0},          {"-1", false, 0},       {"", false, 0},
                         {"3.072MHz", false, 0},   {"inf", false, 0},      {"nan", false, 0},
                         {"1e10", false, 0},       {"0.0000001", false, 0}, {"3.0720004", true, 3072000},
                         {"3.0720005", true, 3072001}, {"1.", true, 1000000}, {".5", true, 500000},
                         {".", false, 0},          {"1.2.3", false, 0},    {"4294.967295", true, 4294967295u},
                         {"4294.967296", false, 0}};
  // clang-format on
  for (const typed& c : cases) {
    unsigned hz = 0;
    EXPECT_EQ(labbench::parse_clock_mhz(c.text, hz), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(hz, c.hz) << c.text;
    }
  }

  // The run's time line on the bench, at the default clock and at 6 MHz.
  for (unsigned clock : {labbench::DEFAULT_CLOCK_HZ, 6000000u}) {
    labbench::set_clock(clock);
    const auto time_line = [clock] {
      char line[32];
      std::snprintf(line, sizeof line, "Time: %.2f us at %u.%03u MHz",
                    static_cast<double>(labbench::machine().run_tstates) * 1e6 / clock, clock / 1000000,
                    clock / 1000 % 1000);
      return std::string(side::find_text(line) ? "shown: " : "not shown: ") + line;
    };
    scenario::script run;
    run.wait(100).ext_key(SCAN_F9).wait(300);
    const std::string report = scenario::run(run, simulator(true, LOOP), time_line).report;
    EXPECT_EQ(report.rfind("shown: ", 0), 0u) << report;
  }
  labbench::set_clock(labbench::DEFAULT_CLOCK_HZ);
}

TEST(LabBench, StepBackAtTheFirstInstructionDoesNothing) {
  scenario::script s;
  s.wait(100).ext_key(SCAN_F7).wait(40).ext_key(SCAN_F6).wait(40).ext_key(SCAN_F6).wait(40);
  const auto boxed = [] { return machine_line() + (desk::shown(" PC = 2000", desk::DONE_BOX) ? " boxed" : ""); };
  const scenario::outcome o = scenario::run(s, simulator(true, CALLING), boxed);
  scenario::script one;
  one.wait(100).ext_key(SCAN_F7).wait(40);
  EXPECT_EQ(o.report, scenario::run(one, simulator(true, CALLING), machine_line).report + " boxed");
}

// The bench's pictures at typical moments, pixel for pixel.
TEST(LabBench, Pictures) {
  struct picture_case {
    const char* name;
    int steps;  // F7 presses; 0 runs with F9
  };
  const picture_case cases[] = {
      {"labbench_after_run", 0},
      {"labbench_stack_in_subroutine", 5},  // PUSH B and CALL done: two words on the stack
      {"labbench_after_add_carry", 6},      // ADD B: 9AH + 7FH carried
      {"labbench_after_daa", 7},
  };
  for (const picture_case& c : cases) {
    scenario::script s;
    s.wait(100);
    if (c.steps)
      step_keys(s, c.steps + 1);
    else
      s.ext_key(SCAN_F9).wait(300);
    const scenario::outcome o = scenario::run(s, simulator(true, CALLING));
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(scenario::compare_beside_golden(o, c.name), "");
  }
  // A sample's run with the view on its data: the sum at 3002H is the byte the run changed.
  scenario::script s;
  s.wait(100).ext_key(SCAN_F9).wait(300).key(KEY_ENTER).wait(100).beside_tap_caption("3000").wait(50);
  const scenario::outcome o = scenario::run(s, simulator(true, ADDITION_SAMPLE));
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(scenario::compare_beside_golden(o, "labbench_after_sample_run"), "");
}

// The timing diagram of the instruction stepped last, for one of each
// kind of cycle that students are asked to draw.
std::vector<unsigned char> diagram_program;
void DIAGRAM() { enter(diagram_program); }
void MOV_M_A() {
  enter({0x21, 0x23, 0x31});  // LXI H,3123H
  enter({0x3E, 0x05});        // MVI A,05H
  enter({0x77});              // MOV M,A
}

TEST(LabBench, TimingDiagramPictures) {
  struct picture_case {
    const char* name;
    program p;
    std::vector<unsigned char> code;  // for DIAGRAM
    int steps;                        // instructions carried out before the page is shown
  };
  const picture_case cases[] = {
      {"labbench_timing_mvi", DIAGRAM, {0x3E, 0x05}, 1},
      {"labbench_timing_mov_m_a", MOV_M_A, {}, 3},
      {"labbench_timing_call", DIAGRAM, {0xCD, 0x50, 0x20}, 1},
      {"labbench_timing_out", DIAGRAM, {0xD3, 0x01}, 1},
  };
  for (const picture_case& c : cases) {
    diagram_program = c.code;
    scenario::script s;
    s.wait(100);
    step_keys(s, c.steps + 2);  // two open the step run
    s.beside_tap_caption("Bus").wait(50);
    const scenario::outcome o = scenario::run(s, simulator(true, c.p));
    ASSERT_EQ(o.error, "");
    EXPECT_EQ(scenario::compare_beside_golden(o, c.name), "");
    if (c.p == DIAGRAM && c.code[0] == 0xCD) {
      EXPECT_EQ(scenario::compare_beside_picture(o, SOURCE_DIR "/docs/timing-diagram.png"), "");
    }
  }
}

// The page's title, left of its Bench button.
std::string timing_title() {
  const drawn_text* t = side::last_text(0, 4, 258, 22);
  return t ? t->text : "";
}

// The page follows the steps, back and on, and gives the bench back.
TEST(LabBench, TheTimingPageFollowsTheStepsAndGivesTheBenchBack) {
  scenario::script s;
  s.wait(100).beside_tap_caption("Bus").wait(50);
  const scenario::outcome none = scenario::run(s, simulator(true, LOOP), [] {
    return std::string(side::find_text("Step an instruction (F7) to see it") ? "empty" : "");
  });
  EXPECT_EQ(none.report, "empty");
  step_keys(s, 4);  // two open the step run: MVI B and DCR B run
  const scenario::outcome stepped = scenario::run(s, simulator(true, LOOP), timing_title);
  EXPECT_EQ(stepped.report, "Timing: DCR B at 2002H");
  scenario::script undone = s;
  undone.ext_key(labbench::BACK_KEY).wait(50);
  const scenario::outcome back_step = scenario::run(undone, simulator(true, LOOP), timing_title);
  EXPECT_EQ(back_step.report, "Timing: MVI B,03H at 2000H");
  s.beside_tap_caption("Bench").wait(50);
  // The strip where the page has its table's title and the bench its program's.
  const scenario::outcome back = scenario::run(s, simulator(true, LOOP), [] {
    const drawn_text* t = side::last_text(0, 342, side::WIDTH - 1, 362);
    return std::string(t ? t->text : "");
  });
  EXPECT_EQ(back.report.rfind("Program:", 0), 0u) << back.report;
}

}  // namespace
