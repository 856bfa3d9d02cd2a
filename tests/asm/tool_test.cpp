// sim8085-asm run as its own process, as a teacher's script would run it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "asm/intelhex.h"
#include "asm/keypad_listing.h"
#include "platform/files.h"
#include "sheets/codwrite.h"
#include "support/tool_run.h"

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A folder of its own for each test, since tests run side by side.
std::string folder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string dir = ::testing::TempDir() + "asmtool_" + info->test_suite_name() + "_" + info->name() + "/";
  std::system(("chmod -R u+w " + dir + " 2>/dev/null; rm -rf " + dir + " && mkdir -p " + dir).c_str());
  return dir;
}

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs the tool in dir; redirect gives the standard output's target.
tool_outcome run(const std::string& dir, const std::string& args, const std::string& redirect = "") {
  return run_tool("cd " + dir + " && timeout 20 " + ASM_PATH + " " + args, dir + "stdout.txt", dir + "stderr.txt",
                  redirect);
}

const std::string SOURCE =
    "; add the bytes at 3000H and 3001H\n"
    "        LDA 3000H\n"
    "        MOV B,A\n"
    "        LDA 3001H\n"
    "        ADD B\n"
    "        STA 3002H\n"
    "        HLT\n";
const cod_program PROGRAM = keypad_program(
    {{0x3A, 0x00, 0x30}, {0x47}, {0x3A, 0x01, 0x30}, {0x80}, {0x32, 0x02, 0x30}, {0x76}});

TEST(AsmTool, WritesTheListingUnderTheInputsNameInCapitals) {
  struct row {
    std::string input;
    std::string listing;
  };
  const std::vector<row> rows = {{"add.asm", "ADD.COD"}, {"Ex1.ASM", "EX1.COD"}, {"sum", "SUM.COD"},
                                 {"abcdefgh.s", "ABCDEFGH.COD"}};
  for (const row& r : rows) {
    std::string dir = folder();
    put(dir + r.input, SOURCE);
    tool_outcome o = run(dir, r.input);
    EXPECT_EQ(o.status, 0) << r.input << ": " << o.err;
    EXPECT_EQ(o.out + o.err, "") << r.input;
    EXPECT_EQ(slurp(dir + r.listing), cod_write_text(PROGRAM)) << r.input;
  }
}

TEST(AsmTool, NameTheSimulatorCannotOpenIsRefusedRatherThanCut) {
  struct row {
    std::string input;
    std::string message;
  };
  const std::vector<row> rows = {
      {"bubblesort.asm",
       "the name \"bubblesort\" has more than 8 characters before the point; give the listing's name with -o"},
      {"my-prog.asm",
       "the name \"my-prog\" holds characters other than letters and digits, which the simulator's Open cannot "
       "take; give the listing's name with -o"},
      {".asm", "the file has no name before the point; give the listing's name with -o"},
  };
  for (const row& r : rows) {
    std::string dir = folder();
    put(dir + r.input, SOURCE);
    tool_outcome o = run(dir, "'" + r.input + "'");
    EXPECT_EQ(o.status, 1) << r.input;
    EXPECT_EQ(o.err, "sim8085-asm: " + r.input + ": " + r.message + "\n");
    EXPECT_FALSE(exists(dir + "BUBBLESO.COD") || exists(dir + "BUBBLESORT.COD") || exists(dir + "MY-PROG.COD"));
  }
  std::string dir = folder();
  put(dir + "bubblesort.asm", SOURCE);
  EXPECT_EQ(run(dir, "bubblesort.asm -o BSORT.COD").status, 0);
  EXPECT_EQ(slurp(dir + "BSORT.COD"), cod_write_text(PROGRAM));
}

TEST(AsmTool, ErrorsAreListedLikeACompilersAndNothingIsWritten) {
  std::string dir = folder();
  put(dir + "bad.asm", " MVI A,5\n MOV M,M\n PUSH SP\n JMP NOWHERE\n LDA 3000\n");
  for (const char* args : {"bad.asm", "bad.asm -o OUT.COD", "bad.asm --hex OUT.HEX -o OUT.COD"}) {
    tool_outcome o = run(dir, args);
    EXPECT_EQ(o.status, 1) << args;
    EXPECT_EQ(o.err,
              "bad.asm:2:6: error: MOV M,M is no instruction: its code 76H is HLT\n"
              "bad.asm:3:7: error: PUSH takes the register pair B, D, H or PSW\n"
              "bad.asm:4:6: error: undefined name 'NOWHERE'\n"
              "bad.asm:5:6: error: the address decimal 3000 = 0BB8H lies outside the memory 2000H-3FFFH; did you "
              "mean 3000H?\n")
        << args;
    EXPECT_EQ(o.out, "") << args;
    EXPECT_FALSE(exists(dir + "BAD.COD") || exists(dir + "OUT.COD") || exists(dir + "OUT.HEX")) << args;
  }
}

TEST(AsmTool, ListingBackToSourceAndAgainGivesTheSameFile) {
  std::string dir = folder();
  put(dir + "LOOPS.COD", cod_write_text(keypad_program(
                             {{0x0E, 0x03}, {0x0D}, {0xC2, 0x02, 0x30}, {0xCD, 0x09, 0x30}, {0xC9}}, 0x3000)));
  tool_outcome o = run(dir, "--to-asm LOOPS.COD");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "        ORG  3000H\n        MVI  C,03H\nL3002:  DCR  C\n        JNZ  L3002\n        CALL L3009\n"
            "L3009:  RET\n        END\n");
  put(dir + "loops.asm", o.out);
  EXPECT_EQ(run(dir, "loops.asm -o AGAIN.COD").status, 0);
  EXPECT_EQ(slurp(dir + "AGAIN.COD"), slurp(dir + "LOOPS.COD"));
}

TEST(AsmTool, IntelHexFromSourceOrListingHoldsTheSameRecords) {
  std::string dir = folder();
  put(dir + "add.asm", SOURCE);
  put(dir + "ADD2.COD", cod_write_text(PROGRAM));
  const std::string hex = intel_hex_text(PROGRAM);

  EXPECT_EQ(run(dir, "add.asm --hex add.hex").status, 0);
  EXPECT_EQ(slurp(dir + "add.hex"), hex);
  EXPECT_FALSE(exists(dir + "ADD.COD")) << "--hex alone writes no listing";

  EXPECT_EQ(run(dir, "--hex both.hex -o BOTH.COD add.asm").status, 0);
  EXPECT_EQ(slurp(dir + "both.hex"), hex);
  EXPECT_EQ(slurp(dir + "BOTH.COD"), cod_write_text(PROGRAM));

  EXPECT_EQ(run(dir, "ADD2.COD --hex listing.hex").status, 0);
  EXPECT_EQ(slurp(dir + "listing.hex"), hex);
}

// The listing fails after the hex is written: the hex goes with it, unless
// it was not a plain file (a link to /dev/null stands in for the device, so
// that a fault removes only the link).
TEST(AsmTool, FailedListingTakesTheHexWithItButNoDevice) {
  std::string dir = folder();
  put(dir + "add.asm", SOURCE);
  ASSERT_EQ(symlink("/dev/null", (dir + "null.hex").c_str()), 0);
  const std::string no_listing = " -o no/such/dir/X.COD add.asm";

  EXPECT_EQ(run(dir, "--hex new.hex" + no_listing).status, 1);
  EXPECT_FALSE(exists(dir + "new.hex"));

  EXPECT_EQ(run(dir, "--hex null.hex" + no_listing).status, 1);
  struct stat st;
  EXPECT_EQ(lstat((dir + "null.hex").c_str(), &st), 0) << "the device's name stays";
}

TEST(AsmTool, BadArgumentsAndInputsGiveOneLineAndStatusOne) {
  std::string dir = folder();
  put(dir + "add.asm", SOURCE);
  put(dir + "ADD.COD", cod_write_text(PROGRAM));
  put(dir + "RO.COD", "old");
  dos_setattr((dir + "RO.COD").c_str(), DOS_READONLY);
  ASSERT_EQ(std::system(("mkfifo " + dir + "pipe.asm " + dir + "PIPE.COD").c_str()), 0);
  ASSERT_EQ(mkdir((dir + "DIR.COD").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir + "EMPTY").c_str(), 0755), 0);
  put(dir + "SHORT.COD", cod_write_text(PROGRAM).substr(0, 60));
  put(dir + "ODD.COD", cod_write_text(keypad_program({{0x08}})));
  const std::string long_option = "--" + std::string(100, 'x');

  struct row {
    std::string args;
    std::string message;
  };
  const std::vector<row> rows = {
      {"", "IN.asm: no input file given (see --help)"},
      {"add.asm add.asm", "add.asm: only one input file can be given; add.asm is given already"},
      {"--verbose add.asm", "--verbose: unknown option (see --help)"},
      {long_option + " add.asm", long_option.substr(0, 40) + "...: unknown option (see --help)"},
      {"'--a\x1b[2J\tb' add.asm", "--a?[2J?b: unknown option (see --help)"},
      {"add.asm -o", "-o: expected a file name"},
      {"add.asm --hex", "--hex: expected a file name"},
      {"ADD.COD", "ADD.COD: a .COD listing is read with --to-asm or --hex"},
      {"ADD.COD -o X.COD --to-asm", "ADD.COD: -o writes a listing, and the input is one already"},
      {"--to-asm add.asm", "add.asm: --to-asm reads a .COD listing"},
      {"missing.asm", "missing.asm: the file cannot be opened (no such file)"},
      {"--to-asm MISSING.COD", "MISSING.COD: the file cannot be opened (no such file)"},
      {"pipe.asm -o P.COD", "pipe.asm: the file cannot be opened (not a regular file)"},
      {"--to-asm PIPE.COD", "PIPE.COD: the file cannot be opened (not a regular file)"},
      {"--to-asm DIR.COD", "DIR.COD: the file cannot be opened (is a folder)"},
      {"--to-asm SHORT.COD", "SHORT.COD: the file ends before its closing \" Cop\" line"},
      {"--to-asm ODD.COD", "ODD.COD: line 4: the opcode 08H is not an 8085 instruction"},
      {"add.asm -o RO.COD", "RO.COD: the file is read-only, as the simulator leaves a file it has closed"},
      {"add.asm -o no/such/dir/X.COD", "no/such/dir/X.COD: the file cannot be written (no such file)"},
      {"add.asm -o EMPTY", "EMPTY: the file cannot be written (is a folder)"},
      {"add.asm -o /dev/full", "/dev/full: the file cannot be written (not a regular file)"},
      {"add.asm --hex no/such/dir/x.hex", "no/such/dir/x.hex: the file cannot be created: No such file or directory"},
  };
  for (const row& r : rows) {
    tool_outcome o = run(dir, r.args);
    EXPECT_EQ(o.status, 1) << r.args;
    EXPECT_EQ(o.err, "sim8085-asm: " + r.message + "\n") << r.args;
    EXPECT_EQ(o.out, "") << r.args;
  }
  EXPECT_EQ(slurp(dir + "RO.COD"), "old");
  EXPECT_FALSE(exists(dir + "P.COD"));
  EXPECT_TRUE(exists(dir + "EMPTY")) << "a folder in the way stays";
  dos_setattr((dir + "RO.COD").c_str(), 0);
}

TEST(AsmTool, DoubleDashEndsTheOptions) {
  std::string dir = folder();
  put(dir + "-x.asm", SOURCE);
  tool_outcome o = run(dir, "-o X.COD -- -x.asm");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(slurp(dir + "X.COD"), cod_write_text(PROGRAM));
}

TEST(AsmTool, OutputThatCannotBeWrittenIsAnError) {
  std::string dir = folder();
  put(dir + "ADD.COD", cod_write_text(PROGRAM));
  for (const char* redirect : {">/dev/full", ">&-"}) {
    tool_outcome o = run(dir, "--to-asm ADD.COD", redirect);
    EXPECT_EQ(o.status, 1) << redirect;
    EXPECT_EQ(o.err.rfind("sim8085-asm: standard output: cannot be written: ", 0), 0u) << redirect << ": " << o.err;
  }
  tool_outcome help = run(dir, "--help", ">/dev/full");
  EXPECT_EQ(help.status, 1);
}

TEST(AsmTool, HelpShowsTheUsesAndTheSyntax) {
  tool_outcome o = run(folder(), "--help");
  EXPECT_EQ(o.status, 0);
  for (const char* text : {"-o OUT.COD", "--hex OUT.hex", "--to-asm", "ORG", "EQU", "END", "0FFH", "11111111B",
                           "FILE:LINE:COLUMN: error: MESSAGE"})
    EXPECT_NE(o.out.find(text), std::string::npos) << text;
}

}  // namespace
