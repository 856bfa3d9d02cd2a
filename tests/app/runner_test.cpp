// The headless runner, run as its own process on .COD files that the
// test writer makes, as a teacher's script would run it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/cod_writer.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace {

using cod_writer::instruction;
using program = std::vector<instruction>;

// A folder of this test program's own: other builds of the project on the
// machine run the same tests at the same time, under the same names.
const scratch_folder& own_folder() {
  static const scratch_folder folder;
  return folder;
}

// A path of its own for each test, since tests run side by side.
std::string scratch(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return own_folder().file(std::string(info->test_suite_name()) + "_" + info->name() + "_" + name);
}

// redirect, when given, replaces the standard output's file. The time
// limit turns a runner that blocks into a failed test.
tool_outcome run(const std::string& args, const std::string& redirect = "") {
  return run_tool("timeout 60 " + std::string(RUNNER_PATH) + " " + args, scratch("stdout"), scratch("stderr"),
                  redirect);
}

std::string saved(const program& p, const std::string& name = "prog.cod") {
  std::string path = scratch(name);
  cod_writer::write(path, cod_writer::file_text(p));
  return path;
}

const std::string FRESH_REGISTERS = "Flag 00  A FF  B FF  C FF  D FF  E FF  H FF  L FF\n";

TEST(Runner, EachEndHasItsReportAndExitStatus) {
  struct row {
    const char* name;
    program code;
    std::string options;
    int status;
    std::string report;
  };
  const std::vector<row> rows = {
      {"HLT alone, from a fresh start",
       {{"HLT", "", {0x76}}},
       "",
       0,
       "end halt  pc 2000  sp 2FFF\n" + FRESH_REGISTERS + "instructions 0\ntstates 5  time 1.628 us at 3.072 MHz\n"},
      {"jump to 0000H",
       {{"JMP", "0000H", {0xC3, 0x00, 0x00}}},
       "",
       2,
       "end illegal-jump  pc 0000  sp 2FFF\n" + FRESH_REGISTERS +
           "instructions 1\ntstates 10  time 3.255 us at 3.072 MHz\n"},
      {"running into 3000H",
       {{"JMP", "2FFFH", {0xC3, 0xFF, 0x2F}}},
       "",
       2,
       "end illegal-jump  pc 3000  sp 2FFF\n" + FRESH_REGISTERS +
           "instructions 2\ntstates 14  time 4.557 us at 3.072 MHz\n"},
      {"return to outside",
       {{"LXI", "H,1234H", {0x21, 0x34, 0x12}}, {"PUSH", "H", {0xE5}}, {"RET", "", {0xC9}}},
       "",
       2,
       "end illegal-jump  pc 1234  sp 2FFF\nFlag 00  A FF  B FF  C FF  D FF  E FF  H 12  L 34\ninstructions 3\ntstates 32  time 10.417 us at 3.072 MHz\n"},
      {"load from 4000H",
       {{"MVI", "A,01H", {0x3E, 0x01}}, {"LDA", "4000H", {0x3A, 0x00, 0x40}}},
       "",
       3,
       "end memory-fault  pc 2002  sp 2FFF  fault 4000\nFlag 00  A 01  B FF  C FF  D FF  E FF  H FF  L FF\ninstructions 1\ntstates 7  time 2.279 us at 3.072 MHz\n"},
      {"push below the window",
       {{"LXI", "SP,2000", {0x31, 0x00, 0x20}}, {"PUSH", "B", {0xC5}}},
       "",
       3,
       "end memory-fault  pc 2003  sp 2000  fault 1FFF\n" + FRESH_REGISTERS +
           "instructions 1\ntstates 10  time 3.255 us at 3.072 MHz\n"},
      {"endless loop",
       {{"JMP", "2000H", {0xC3, 0x00, 0x20}}},
       "--max-steps 1000",
       4,
       "end step-limit  pc 2000  sp 2FFF\n" + FRESH_REGISTERS +
           "instructions 1000\ntstates 10000  time 3.255 ms at 3.072 MHz\n"},
      {"the last of two limits, one written with =",
       {{"JMP", "2000H", {0xC3, 0x00, 0x20}}},
       "--max-steps 5 --max-steps=1000",
       4,
       "end step-limit  pc 2000  sp 2FFF\n" + FRESH_REGISTERS +
           "instructions 1000\ntstates 10000  time 3.255 ms at 3.072 MHz\n"},
      {"limit reached on the HLT",
       {{"MVI", "A,01H", {0x3E, 0x01}}, {"MVI", "B,02H", {0x06, 0x02}}},
       "--max-steps 2",
       0,
       "end halt  pc 2004  sp 2FFF\nFlag 00  A 01  B 02  C FF  D FF  E FF  H FF  L FF\ninstructions 2\ntstates 19  time 6.185 us at 3.072 MHz\n"},
      {"limit one short of the HLT",
       {{"MVI", "A,01H", {0x3E, 0x01}}, {"MVI", "B,02H", {0x06, 0x02}}},
       "--max-steps 1",
       4,
       "end step-limit  pc 2002  sp 2FFF\nFlag 00  A 01  B FF  C FF  D FF  E FF  H FF  L FF\ninstructions 1\ntstates 7  time 2.279 us at 3.072 MHz\n"},
      {"no instruction at all",
       {{"JMP", "2000H", {0xC3, 0x00, 0x20}}},
       "--max-steps 0",
       4,
       "end step-limit  pc 2000  sp 2FFF\n" + FRESH_REGISTERS +
           "instructions 0\ntstates 0  time 0.000 us at 3.072 MHz\n"},
      {"long limit, exact",
       {{"JMP", "2000H", {0xC3, 0x00, 0x20}}},
       "--max-steps 16385",
       4,
       "end step-limit  pc 2000  sp 2FFF\n" + FRESH_REGISTERS +
           "instructions 16385\ntstates 163850  time 53.337 ms at 3.072 MHz\n"},
      // 1 + 4 x 1000H instructions; LXI 10, then 1000H times DCX 6, MOV 4 and
      // ORA 4, JNZ 10 taken 0FFFH times and 7 not taken once, and HLT 5.
      {"long countdown reaching HLT on the limit",
       {{"LXI", "B,1000H", {0x01, 0x00, 0x10}},
        {"DCX", "B", {0x0B}},
        {"MOV", "A,B", {0x78}},
        {"ORA", "C", {0xB1}},
        {"JNZ", "2003H", {0xC2, 0x03, 0x20}}},
       "--max-steps 16385",
       0,
       "end halt  pc 2009  sp 2FFF\nFlag 44  A 00  B 00  C 00  D FF  E FF  H FF  L FF\ninstructions 16385\ntstates 98316  time 32.004 ms at 3.072 MHz\n"},
      {"default limit",
       {{"JMP", "2000H", {0xC3, 0x00, 0x20}}},
       "",
       4,
       "end step-limit  pc 2000  sp 2FFF\n" + FRESH_REGISTERS +
           "instructions 100000000\n"
           "tstates 1000000000  time 325.521 s at 3.072 MHz\n"},
      {"data entered before the run",
       {{"LDA", "3010H", {0x3A, 0x10, 0x30}}, {"STA", "3FFFH", {0x32, 0xFF, 0x3F}}},
       "--data 3010=A5 --data 3100=01,00,2 --data 3FFE=7f",
       0,
       "end halt  pc 2006  sp 2FFF\nFlag 00  A A5  B FF  C FF  D FF  E FF  H FF  L FF\n"
       "3010 A5\n3100 01\n3102 02\n3FFE 7F\n3FFF A5\ninstructions 2\ntstates 31  time 10.091 us at 3.072 MHz\n"},
  };
  for (const row& r : rows) {
    tool_outcome o = run(r.options + " " + saved(r.code));
    EXPECT_EQ(o.status, r.status) << r.name;
    EXPECT_EQ(o.out, r.report) << r.name;
    EXPECT_EQ(o.err, "") << r.name;
  }
}

TEST(Runner, ProgramWithAnotherOriginIsPlacedThereAndStillRunsFrom2000) {
  std::string text = cod_writer::file_text({{"MVI", "A,05H", {0x3E, 0x05}}});
  text.replace(text.find("   2000 "), 8, "   3000 ");
  std::string path = scratch("origin.cod");
  cod_writer::write(path, text);
  // Memory from 2000H holds NOPs (00H), which run to 3000H without a pause.
  tool_outcome o = run(path);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "end illegal-jump  pc 3000  sp 2FFF\n" + FRESH_REGISTERS +
                       "3000 3E\n3001 05\n3002 76\n"
                       "instructions 4096\ntstates 16384  time 5.333 ms at 3.072 MHz\n");
}

// Results from the usual classroom exercises, with their data given on the command line.
TEST(Runner, TextbookProgramsGiveTheirKnownResults) {
  struct row {
    const char* name;
    program code;
    std::string data;
    std::string expected_data;
  };
  // clang-format off
  const program add_bytes = {
      {"LDA", "3000H", {0x3A, 0x00, 0x30}}, {"MOV", "B,A", {0x47}}, {"LDA", "3001H", {0x3A, 0x01, 0x30}},
      {"ADD", "B", {0x80}},                 {"STA", "3002H", {0x32, 0x02, 0x30}}, {"HLT", "", {0x76}},
  };
  const program add_16 = {
      {"LHLD", "3000H", {0x2A, 0x00, 0x30}}, {"XCHG", "", {0xEB}}, {"LHLD", "3002H", {0x2A, 0x02, 0x30}},
      {"DAD", "D", {0x19}}, {"SHLD", "3004H", {0x22, 0x04, 0x30}}, {"MVI", "A,00H", {0x3E, 0x00}},
      {"ACI", "00H", {0xCE, 0x00}}, {"STA", "3006H", {0x32, 0x06, 0x30}}, {"HLT", "", {0x76}},
  };
  const program multiply = {
      {"LDA", "3000H", {0x3A, 0x00, 0x30}},  {"MOV", "B,A", {0x47}},    {"LDA", "3001H", {0x3A, 0x01, 0x30}},
      {"MOV", "C,A", {0x4F}},                {"MVI", "A,00H", {0x3E, 0x00}},
      {"ADD", "B", {0x80}},                  // 200A
      {"DCR", "C", {0x0D}},                  {"JNZ", "200AH", {0xC2, 0x0A, 0x20}},
      {"STA", "3002H", {0x32, 0x02, 0x30}},  {"HLT", "", {0x76}},
  };
  const program bcd_add = {
      {"LDA", "3000H", {0x3A, 0x00, 0x30}}, {"MOV", "B,A", {0x47}}, {"LDA", "3001H", {0x3A, 0x01, 0x30}},
      {"ADD", "B", {0x80}}, {"DAA", "", {0x27}}, {"STA", "3002H", {0x32, 0x02, 0x30}}, {"HLT", "", {0x76}},
  };
  const program block_move = {
      {"LXI", "H,3000H", {0x21, 0x00, 0x30}}, {"LXI", "D,3100H", {0x11, 0x00, 0x31}},
      {"MVI", "C,05H", {0x0E, 0x05}},
      {"MOV", "A,M", {0x7E}},  // 2008
      {"STAX", "D", {0x12}}, {"INX", "H", {0x23}}, {"INX", "D", {0x13}}, {"DCR", "C", {0x0D}},
      {"JNZ", "2008H", {0xC2, 0x08, 0x20}}, {"HLT", "", {0x76}},
  };
  const program bubble_sort = {
      {"MVI", "D,09H", {0x16, 0x09}},
      {"LXI", "H,3000H", {0x21, 0x00, 0x30}},  // 2002: each pass
      {"MVI", "C,09H", {0x0E, 0x09}},
      {"MOV", "A,M", {0x7E}},  // 2007: each pair
      {"INX", "H", {0x23}},  {"CMP", "M", {0xBE}},  {"JC", "2012H", {0xDA, 0x12, 0x20}},
      {"MOV", "B,M", {0x46}}, {"MOV", "M,A", {0x77}}, {"DCX", "H", {0x2B}}, {"MOV", "M,B", {0x70}},
      {"INX", "H", {0x23}},
      {"DCR", "C", {0x0D}},  // 2012
      {"JNZ", "2007H", {0xC2, 0x07, 0x20}}, {"DCR", "D", {0x15}}, {"JNZ", "2002H", {0xC2, 0x02, 0x20}},
      {"HLT", "", {0x76}},
  };
  // clang-format on
  const std::vector<row> rows = {
      {"add two bytes", add_bytes, "3000=05,07", "3000 05\n3001 07\n3002 0C\n"},
      {"16-bit addition with carry", add_16, "3000=FF,F0,02,20",
       "3000 FF\n3001 F0\n3002 02\n3003 20\n3004 01\n3005 11\n3006 01\n"},
      {"multiply by repeated addition", multiply, "3000=07,06", "3000 07\n3001 06\n3002 2A\n"},
      {"BCD addition", bcd_add, "3000=38,45", "3000 38\n3001 45\n3002 83\n"},
      {"block move", block_move, "3000=11,22,33,44,55",
       "3000 11\n3001 22\n3002 33\n3003 44\n3004 55\n3100 11\n3101 22\n3102 33\n3103 44\n3104 55\n"},
      {"bubble sort of ten bytes", bubble_sort, "3000=09,03,07,01,0A,05,02,08,06,04",
       "3000 01\n3001 02\n3002 03\n3003 04\n3004 05\n3005 06\n3006 07\n3007 08\n3008 09\n3009 0A\n"},
  };
  for (const row& r : rows) {
    tool_outcome o = run("--data " + r.data + " " + saved(r.code));
    EXPECT_EQ(o.status, 0) << r.name << "\n" << o.out << o.err;
    std::size_t data_from = o.out.find('\n', o.out.find("Flag")) + 1, data_to = o.out.find("instructions");
    ASSERT_NE(data_to, std::string::npos) << r.name;
    EXPECT_EQ(o.out.substr(data_from, data_to - data_from), r.expected_data) << r.name;
  }
}

TEST(Runner, SubroutineKeepsTheCallersFlagsWithPushAndPopPsw) {
  const program code = {
      // clang-format off
      {"MVI", "A,81H", {0x3E, 0x81}}, {"ORA", "A", {0xB7}}, {"CALL", "200AH", {0xCD, 0x0A, 0x20}},
      {"STA", "3000H", {0x32, 0x00, 0x30}}, {"HLT", "", {0x76}},
      {"PUSH", "PSW", {0xF5}},  // 200A
      {"XRA", "A", {0xAF}}, {"MVI", "B,42H", {0x06, 0x42}}, {"POP", "PSW", {0xF1}}, {"RET", "", {0xC9}},
      // clang-format on
  };
  tool_outcome o = run(saved(code));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out,
            "end halt  pc 2009  sp 2FFF\nFlag 84  A 81  B 42  C FF  D FF  E FF  H FF  L FF\n"
            "3000 81\ninstructions 9\ntstates 90  time 29.297 us at 3.072 MHz\n");
}

TEST(Runner, TraceShowsEachInstructionAsTheSheetDoesWithTheStateBeforeIt) {
  const program code = {
      {"MVI", "A,05H", {0x3E, 0x05}},
      {"CALL", "2006H", {0xCD, 0x06, 0x20}},
      {"HLT", "", {0x76}},
      {"INR", "A", {0x3C}},  // 2006
      {"RET", "", {0xC9}},
  };
  tool_outcome o = run("--trace " + saved(code));
  EXPECT_EQ(o.status, 0);
  const std::vector<std::string> lines = {
      "2000  3E 05     MVI  A,05H    Flag 00  A FF  B FF  C FF  D FF  E FF  H FF  L FF  T  7  total 7",
      "2002  CD 06 20  CALL 2006H    Flag 00  A 05  B FF  C FF  D FF  E FF  H FF  L FF  T 18  total 25",
      "2006  3C        INR  A        Flag 00  A 05  B FF  C FF  D FF  E FF  H FF  L FF  T  4  total 29",
      "2007  C9        RET           Flag 04  A 06  B FF  C FF  D FF  E FF  H FF  L FF  T 10  total 39",
      "end halt  pc 2005  sp 2FFF",
      "Flag 04  A 06  B FF  C FF  D FF  E FF  H FF  L FF",
      "instructions 4",
      "tstates 44  time 14.323 us at 3.072 MHz",  // the HLT's 5 after the last line's total
  };
  std::istringstream out(o.out);
  std::string got;
  for (const std::string& want : lines) {
    ASSERT_TRUE(std::getline(out, got)) << "missing: " << want;
    EXPECT_EQ(got, want);
  }
  EXPECT_FALSE(std::getline(out, got)) << "extra: " << got;
}

// A conditional call or return takes its own count taken and not taken;
// the trace counts each with the flags the instruction tests.
TEST(Runner, TraceCountsBranchesTakenAndNotTakenApart) {
  const program code = {
      // clang-format off
      {"MVI", "A,00H", {0x3E, 0x00}}, {"ORA", "A", {0xB7}},  // Z set
      {"CNZ", "2010H", {0xC4, 0x10, 0x20}}, {"CZ", "2010H", {0xCC, 0x10, 0x20}}, {"HLT", "", {0x76}},
      {"NOP", "", {0x00}}, {"NOP", "", {0x00}}, {"NOP", "", {0x00}}, {"NOP", "", {0x00}}, {"NOP", "", {0x00}},
      {"NOP", "", {0x00}},
      {"RNZ", "", {0xC0}}, {"RZ", "", {0xC8}},  // 2010
      // clang-format on
  };
  tool_outcome o = run("--trace " + saved(code));
  EXPECT_EQ(o.status, 0) << o.err;
  const std::vector<std::string> counts = {"T  7  total 7",  "T  4  total 11", "T  9  total 20",
                                           "T 18  total 38", "T  6  total 44", "T 12  total 56"};
  std::istringstream out(o.out);
  std::string got;
  for (const std::string& want : counts) {
    ASSERT_TRUE(std::getline(out, got)) << "missing: " << want;
    EXPECT_EQ(got.substr(got.find("  T ") + 2), want) << got;
  }
  EXPECT_NE(o.out.find("\ntstates 61  time 19.857 us at 3.072 MHz\n"), std::string::npos) << o.out;
}

// The time is the count of clock states at the given frequency; a classic
// half-second delay: LXI B,0FFFFH and the countdown loop (24 x 0FFFFH + 12).
TEST(Runner, ClockGivesTheTimeOfTheCountAtItsFrequency) {
  // clang-format off
  const program delay = {{"LXI", "B,FFFFH", {0x01, 0xFF, 0xFF}}, {"DCX", "B", {0x0B}}, {"MOV", "A,B", {0x78}},
                         {"ORA", "C", {0xB1}}, {"JNZ", "2003H", {0xC2, 0x03, 0x20}}};
  // clang-format on
  const std::string file = saved(delay);
  const std::pair<std::string, std::string> rows[] = {
      {"", "tstates 1572852  time 511.996 ms at 3.072 MHz"},
      {"--clock 6.144 ", "tstates 1572852  time 255.998 ms at 6.144 MHz"},
      {"--clock 1 ", "tstates 1572852  time 1.573 s at 1 MHz"},
      {"--clock 3000 ", "tstates 1572852  time 524.284 us at 3000 MHz"},
  };
  for (const auto& [option, line] : rows) {
    tool_outcome o = run(option + file);
    EXPECT_EQ(o.status, 0) << option << o.err;
    EXPECT_EQ(o.out.substr(o.out.rfind("tstates")), line + "\n") << option;
  }
}

// The ends of the clock's range give finite times above 0.
TEST(Runner, ClockRangeGivesFiniteTimes) {
  const std::string halt = saved({{"HLT", "", {0x76}}});
  const std::pair<std::string, std::string> rows[] = {
      {"0.000001", "tstates 5  time 5.000 s at 1e-06 MHz"},
      {"4000", "tstates 5  time 0.001 us at 4000 MHz"},
  };
  for (const auto& [clock, line] : rows) {
    tool_outcome o = run("--clock " + clock + " " + halt);
    EXPECT_EQ(o.status, 0) << clock << o.err;
    EXPECT_EQ(o.out.substr(o.out.rfind("tstates")), line + "\n") << clock;
  }
}

// A case of an exercise pasted as it is written there: its data bytes
// parted by spaces, its registers and the flag byte as start values.
TEST(Runner, StartValuesAndDataTakeAnExercisesForms) {
  std::string source = scratch("add.asm");
  cod_writer::write(source, " LDA 3000H\n MOV B,A\n LDA 3001H\n ADC B\n ADD C\n STA 3002H\n HLT\n");
  const std::string commas = run("--data 3000=05,03 --registers C=10,F=01 " + source).out;
  EXPECT_NE(commas.find("\n3002 19\n"), std::string::npos) << commas << "05 + 03 + 10 + the carry";
  for (const std::string& args : {std::string("'--data=3000=05 03' --registers c=10 --registers F=01 "),
                                  std::string("'--data=3000=\"05  03 \"' --registers=C=10,F=1 ")}) {
    tool_outcome o = run(args + source);
    EXPECT_EQ(o.status, 0) << args << o.err;
    EXPECT_EQ(o.out, commas) << args;
  }
  tool_outcome all = run("--registers A=1,B=2,C=3,D=4,E=5,H=6,L=7,F=D5 " + saved({{"NOP", "", {0x00}}}));
  EXPECT_NE(all.out.find("\nFlag D5  A 01  B 02  C 03  D 04  E 05  H 06  L 07\n"), std::string::npos) << all.out;
}

TEST(Runner, JsonReportHoldsTheSameFacts) {
  const program code = {{"MVI", "A,0AH", {0x3E, 0x0A}}, {"STA", "3000H", {0x32, 0x00, 0x30}}};
  tool_outcome o = run("--json --data 3FFF=12 " + saved(code));
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out,
            "{\"end\":\"halt\",\"pc\":8197,\"sp\":12287,\"flag\":0,\"a\":10,\"b\":255,\"c\":255,\"d\":255,"
            "\"e\":255,\"h\":255,\"l\":255,\"data\":{\"3000\":10,\"3FFF\":18},\"instructions\":2,\"tstates\":25,"
            "\"clock_mhz\":3.072,\"seconds\":8.138020833333333e-06}\n");

  tool_outcome fault = run("--json " + saved({{"LDA", "4000H", {0x3A, 0x00, 0x40}}}));
  EXPECT_EQ(fault.status, 3);
  EXPECT_EQ(
      fault.out,
      "{\"end\":\"memory-fault\",\"pc\":8192,\"sp\":12287,\"fault\":16384,\"flag\":0,\"a\":255,\"b\":255,\"c\":255,"
      "\"d\":255,\"e\":255,\"h\":255,\"l\":255,\"data\":{},\"instructions\":0,\"tstates\":0,\"clock_mhz\":3.072,"
      "\"seconds\":0.0}\n");
}

const std::string CLOCK_RANGE =
    "the clock is taken from 0.000001 MHz (1 Hz) to 4000 MHz, so that a run's time is neither endless nor 0";

TEST(Runner, BadFilesAndArgumentsGiveOneLineAndStatusOne) {
  std::string good = saved({{"HLT", "", {0x76}}}, "good.cod");
  std::string text = cod_writer::file_text({{"MVI", "A,05H", {0x3E, 0x05}}});
  auto malformed = [&](const std::string& name, const std::string& from, const std::string& to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    std::string path = scratch(name);
    cod_writer::write(path, t);
    return path;
  };
  std::string truncated = scratch("truncated.cod");
  cod_writer::write(truncated, text.substr(0, text.size() / 2));
  std::string bad_opcode = malformed("opcode.cod", "3E  ", "3X  ");
  std::string low_origin = malformed("origin.cod", "   2000 ", "   0100 ");
  std::string short_line = malformed("short.cod", "   2001                  05  ", "   2001   05");
  std::string missing = scratch("missing.cod");

  struct row {
    std::string args;
    std::string message;
  };
  const std::vector<row> rows = {
      {missing, missing + ": the file cannot be opened (no such file)"},
      {::testing::TempDir(), ::testing::TempDir() + ": the file cannot be opened (is a folder)"},
      {truncated, truncated + ": the file ends before its closing \" Cop\" line (it ends on line 5)"},
      {bad_opcode, bad_opcode + ": line 4: the opcode \"3X\" is not hexadecimal (two digits 0-9, A-F)"},
      {short_line, short_line + ": line 5: the line is too short (a program line has 29 characters: address, "
                                "mnemonic, operand, opcode)"},
      {low_origin, low_origin + ": line 4: the origin 0100H lies outside 2000H-3FFFH"},
      {"", "FILE.COD: no program file given (see --help)"},
      {good + " " + good, good + ": only one program file can be run; " + good + " is given already"},
      {"--verbose " + good, "--verbose: unknown option (see --help)"},
      {"--json=1 " + good, "--json: takes no value"},
      {good + " --max-steps", "--max-steps: expected a number of instructions"},
      {"--max-steps -5 " + good, "--max-steps -5: expected a decimal number of instructions"},
      {"--max-steps 1e6 " + good, "--max-steps 1e6: expected a decimal number of instructions"},
      {good + " --data", "--data: expected ADDR=BB[,BB...]"},
      {good + " --clock", "--clock: expected a frequency in MHz"},
      {"--clock 0 " + good, "--clock 0: expected a frequency in MHz, more than 0, such as 3.072"},
      {"--clock -3 " + good, "--clock -3: expected a frequency in MHz, more than 0, such as 3.072"},
      {"--clock 3,072 " + good, "--clock 3,072: expected a frequency in MHz, more than 0, such as 3.072"},
      {"--clock 1e3 " + good, "--clock 1e3: expected a frequency in MHz, more than 0, such as 3.072"},
      {"--clock nan " + good, "--clock nan: expected a frequency in MHz, more than 0, such as 3.072"},
      {"--clock inf " + good, "--clock inf: expected a frequency in MHz, more than 0, such as 3.072"},
      // Figures whose times would be endless or 0, however they are written.
      {"--clock 0." + std::string(320, '0') + "1 " + good, "--clock 0." + std::string(38, '0') + "...: " + CLOCK_RANGE},
      {"--clock 1" + std::string(309, '0') + " " + good, "--clock 1" + std::string(39, '0') + "...: " + CLOCK_RANGE},
      {"--clock 0.0000009 " + good, "--clock 0.0000009: " + CLOCK_RANGE},
      {"--clock 4000.001 " + good, "--clock 4000.001: " + CLOCK_RANGE},
      {"--registers B " + good, "--registers B: expected R=BB[,R=BB...]"},
      {"--registers SP=10 " + good, "--registers SP=10: a register is one of A B C D E H L, F for the flags"},
      {"--registers A=100 " + good, "--registers A=100: each value takes one or two hexadecimal digits"},
      {"--registers A=1,,B=2 " + good, "--registers A=1,,B=2: expected R=BB[,R=BB...]"},
      {"'--data=3000=01 02,03' " + good, "--data 3000=01 02,03: each byte takes one or two hexadecimal digits"},
      {"--data 3000 " + good, "--data 3000: expected ADDR=BB[,BB...]"},
      {"--data 2FFF=01 " + good, "--data 2FFF=01: the address must lie in 3000-3FFF"},
      {"--data 4000=01 " + good, "--data 4000=01: the address must lie in 3000-3FFF"},
      {"--data 30G0=01 " + good, "--data 30G0=01: the address is not hexadecimal"},
      {"--data 03000=01 " + good, "--data 03000=01: the address has 5 digits; it takes 4 (3000-3FFF)"},
      {"--data 3000=100 " + good, "--data 3000=100: each byte takes one or two hexadecimal digits"},
      {"--data 3000=01,,02 " + good, "--data 3000=01,,02: each byte takes one or two hexadecimal digits"},
      {"--data 3FFE=01,02,03 " + good, "--data 3FFE=01,02,03: the bytes run past 3FFF"},
  };
  for (const row& r : rows) {
    tool_outcome o = run(r.args);
    EXPECT_EQ(o.status, 1) << r.args;
    EXPECT_EQ(o.err, "sim8085-run: " + r.message + "\n") << r.args;
    EXPECT_EQ(o.out, "") << r.args;
  }
}

TEST(Runner, HelpListsTheOptionsAndTheMissingNopPause) {
  tool_outcome o = run("--help");
  EXPECT_EQ(o.status, 0);
  for (const char* text : {"--data ADDR=BB[,BB...]", "--max-steps N", "--trace", "--json", "10 ms", "NOP"})
    EXPECT_NE(o.out.find(text), std::string::npos) << text;
}

TEST(Runner, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  std::string fifo = scratch("pipe.cod"), fifo_source = scratch("pipe.asm"), folder = scratch("folder.cod");
  std::remove(fifo.c_str());
  std::remove(fifo_source.c_str());
  rmdir(folder.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(fifo_source.c_str(), 0644), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::pair<std::string, const char*> cases[] = {{fifo, "not a regular file"},
                                                       {fifo_source, "not a regular file"},
                                                       {folder, "is a folder"},
                                                       {"/dev/null", "not a regular file"}};
  for (const auto& [path, why] : cases) {
    tool_outcome o = run(path);
    EXPECT_EQ(o.status, 1) << path;
    EXPECT_EQ(o.err, "sim8085-run: " + path + ": the file cannot be opened (" + why + ")\n") << path;
  }
  std::remove(fifo.c_str());
  std::remove(fifo_source.c_str());
  rmdir(folder.c_str());
}

TEST(Runner, AReportThatCannotBeWrittenIsAFailure) {
  std::string halt = saved({{"HLT", "", {0x76}}});
  for (const std::string& args : {halt, "--json " + halt, "--trace " + halt, std::string("--help")})
    for (const char* redirect : {">/dev/full", ">&-"}) {
      tool_outcome o = run(args, redirect);
      EXPECT_EQ(o.status, 1) << args << " " << redirect;
      EXPECT_EQ(o.err.rfind("sim8085-run: standard output: cannot be written: ", 0), 0u)
          << args << " " << redirect << ": " << o.err;
    }
}

// A trace is the run's result: once it cannot be written the run stops
// there, long before the step limit of an endless loop.
TEST(Runner, TraceToAFailingOutputStopsTheRun) {
  const std::string loop = saved({{"JMP", "2000H", {0xC3, 0x00, 0x20}}});
  for (const char* redirect : {">/dev/full", ">&-"}) {
    tool_outcome o = run("--trace " + loop, redirect);
    EXPECT_EQ(o.status, 1) << redirect << ": the run went on to its step limit";
    EXPECT_EQ(o.err.rfind("sim8085-run: standard output: cannot be written: ", 0), 0u) << redirect << ": " << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one message: " << o.err;
  }
}

TEST(Runner, StepLimitTakesEvery64BitCount) {
  std::string halt = saved({{"HLT", "", {0x76}}});
  std::string loop = saved({{"JMP", "2000H", {0xC3, 0x00, 0x20}}}, "loop.cod");
  struct row {
    std::string count;
    std::string file;
    int status;
    std::string end;  // the report's count of instructions, or the message
  };
  const std::vector<row> rows = {
      {"0005", loop, 4, "instructions 5"},
      {std::string(30, '0') + "3", loop, 4, "instructions 3"},
      {"18446744073709551615", halt, 0, "instructions 0"},
      {"00018446744073709551615", halt, 0, "instructions 0"},
      {"18446744073709551616", halt, 1,
       "sim8085-run: --max-steps 18446744073709551616: the number is larger than 18446744073709551615"},
      {"99999999999999999999999", halt, 1,
       "sim8085-run: --max-steps 99999999999999999999999: the number is larger than 18446744073709551615"},
  };
  for (const row& r : rows) {
    tool_outcome o = run("--max-steps " + r.count + " " + r.file);
    EXPECT_EQ(o.status, r.status) << r.count;
    const std::string text = r.status == 1 ? o.err : o.out.substr(std::min(o.out.find("instructions"), o.out.size()));
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), r.end + "\n") << r.count;
  }
}

TEST(Runner, DoubleDashEndsTheOptions) {
  // A name that starts with '-' is only a name when given in its folder.
  std::string dir = own_folder().path().string() + "/", name = "-runner_dash.cod", out = scratch("stdout");
  cod_writer::write(dir + name, cod_writer::file_text({{"MVI", "A,07H", {0x3E, 0x07}}}));
  std::string command = "cd " + dir + " && " + RUNNER_PATH + " --json -- " + name + " >" + out + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(slurp(out).substr(0, 40), "{\"end\":\"halt\",\"pc\":8194,\"sp\":12287,\"flag");
  tool_outcome two = run("-- " + dir + name + " --json");
  EXPECT_EQ(two.status, 1);
  EXPECT_EQ(two.err, "sim8085-run: --json: only one program file can be run; " + dir + name + " is given already\n");
  std::remove((dir + name).c_str());
  std::remove(out.c_str());
}

TEST(Runner, EchoedArgumentsAreCutAndShowNoControlCharacters) {
  std::string halt = saved({{"HLT", "", {0x76}}});
  std::string many = "3000=";
  for (int i = 0; i < 5000; ++i) many += "01,";
  many += "1FF";
  struct row {
    std::string args;
    std::string message;
  };
  const std::vector<row> rows = {
      {"--data " + many, "--data " + many.substr(0, 40) + "...: each byte takes one or two hexadecimal digits"},
      {"--data \"$(printf '30\\033[2J00')\"", "--data 30?[2J00: expected ADDR=BB[,BB...]"},
      {"--max-steps " + std::string(60, '9') + "x",
       "--max-steps " + std::string(40, '9') + "...: expected a decimal number of instructions"},
      {"--" + std::string(60, 'v'), "--" + std::string(38, 'v') + "...: unknown option (see --help)"},
      // DEL is a control character too.
      {"'--a\x7f\x1b' '--b\x7f'", "--a??: unknown option (see --help)"},
      {"--data '3000=0\x7f'", "--data 3000=0?: each byte takes one or two hexadecimal digits"},
  };
  for (const row& r : rows) {
    tool_outcome o = run(r.args + " " + halt);
    EXPECT_EQ(o.status, 1) << r.message;
    EXPECT_EQ(o.err, "sim8085-run: " + r.message + "\n");
  }
}

// A folder of submissions graded in one loop, without assembling them first.
TEST(Runner, AssemblySourceRunsAsIfAssembledFirst) {
  std::string source = scratch("add.asm");
  cod_writer::write(source,
                    "; add the bytes at 3000H and 3001H\n"
                    "        LXI H,3000H\n"
                    "        MOV A,M\n"
                    "        INX H\n"
                    "        ADD M\n"
                    "        STA RESULT\n"
                    "RESULT  EQU 3002H\n");
  tool_outcome o = run("--data 3000=05,07 " + source);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "end halt  pc 2009  sp 2FFF\nFlag 04  A 0C  B FF  C FF  D FF  E FF  H 30  L 01\n"
            "3000 05\n3001 07\n3002 0C\ninstructions 5\ntstates 48  time 15.625 us at 3.072 MHz\n");

  std::string upper = scratch("ORG.ASM");
  cod_writer::write(upper, " ORG 2100H\n MVI A,1\n");  // memory from 2000H holds NOPs up to it
  tool_outcome moved = run(upper);
  EXPECT_EQ(moved.status, 0) << moved.err;
  EXPECT_EQ(moved.out.substr(0, moved.out.find('\n')), "end halt  pc 2102  sp 2FFF");

  std::string bad = scratch("bad.asm");
  cod_writer::write(bad, " MVI A,300\n JMP AWAY\n");
  tool_outcome refused = run(bad);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, bad + ":1:8: error: the value 300 (012CH) is out of range for MVI (8 bits)\n" + bad +
                             ":2:6: error: undefined name 'AWAY'\n");
  EXPECT_EQ(refused.out, "");
}

// A textbook exercise carries its input data in DB at 3000H: the run
// starts with it in memory, --data can change it, and data that a listing
// could not carry is refused as the assembler refuses it for a listing.
TEST(Runner, ASourcesDataIsStoredBeforeTheRun) {
  std::string source = scratch("sum.asm");
  cod_writer::write(source,
                    "; the sum of the bytes in TABLE, COUNT of them, into SUM\n"
                    "        LXI  H,TABLE\n"
                    "        MVI  C,COUNT\n"
                    "        XRA  A\n"
                    "NEXT:   ADD  M\n"
                    "        INX  H\n"
                    "        DCR  C\n"
                    "        JNZ  NEXT\n"
                    "        STA  SUM\n"
                    "        HLT\n"
                    "        ORG  3000H\n"
                    "TABLE:  DB   05H, 10, 'A'-40H\n"
                    "COUNT   EQU  $-TABLE\n"
                    "SUM:    DS   1\n"
                    "        ORG  3010H\n"
                    "        DW   1234H\n");
  tool_outcome o = run(source);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out,
            "end halt  pc 200F  sp 2FFF\nFlag 44  A 10  B FF  C 00  D FF  E FF  H 30  L 03\n"
            "3000 05\n3001 0A\n3002 01\n3003 10\n3010 34\n3011 12\ninstructions 16\n"
            "tstates 117  time 38.086 us at 3.072 MHz\n");

  tool_outcome changed = run("--data 3001=20 " + source);
  EXPECT_EQ(changed.status, 0) << changed.err;
  EXPECT_NE(changed.out.find("3001 20\n3002 01\n3003 26\n"), std::string::npos) << changed.out;

  std::string inside = scratch("inside.asm");
  cod_writer::write(inside, " LXI H,T\n HLT\n DS 1\nT: DB 1,2\n");
  tool_outcome refused = run(inside);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, inside +
                             ":4:4: error: the data at 2005H lies in the program area 2000H-2FFFH, which a "
                             ".COD listing fills with instructions only; place data from 3000H on (ORG 3000H)\n");
  EXPECT_EQ(refused.out, "");
}

// With --json a file that cannot be run gives its errors as JSON too, so a
// script that reads the report learns why there is none.
TEST(Runner, JsonReportOfAFileThatCannotBeRunListsItsErrors) {
  std::string bad = scratch("bad.asm");
  cod_writer::write(bad, "\xEF\xBB\xBF MVI A,300\n LDA 3000\n");
  tool_outcome o = run("--json " + bad);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "{\"errors\":[{\"file\":\"" + bad +
                       "\",\"line\":1,\"column\":8,\"message\":\"the value 300 (012CH) is out of range for MVI (8 "
                       "bits)\"},{\"file\":\"" +
                       bad +
                       "\",\"line\":2,\"column\":6,\"message\":\"the address decimal 3000 = 0BB8H lies outside the "
                       "memory 2000H-3FFFH; did you mean 3000H?\"}]}\n");
  EXPECT_EQ(o.err, bad + ":1:1: warning: the UTF-8 byte-order mark at the start of the file is skipped\n" + bad +
                       ":1:8: error: the value 300 (012CH) is out of range for MVI (8 bits)\n" + bad +
                       ":2:6: error: the address decimal 3000 = 0BB8H lies outside the memory 2000H-3FFFH; did you "
                       "mean 3000H?\n");

  std::string missing = scratch("missing.cod");
  tool_outcome gone = run("--json " + missing);
  EXPECT_EQ(gone.status, 1);
  EXPECT_EQ(gone.out,
            "{\"errors\":[{\"file\":\"" + missing + "\",\"message\":\"the file cannot be opened (no such file)\"}]}\n");
}

}  // namespace
