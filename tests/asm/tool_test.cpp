// sim8085-asm run as its own process, as a teacher's script would run it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "asm/intelhex.h"
#include "asm/keypad_listing.h"
#include "platform/files.h"
#include "sheets/codwrite.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A new, empty folder on each call, inside one of this test program's own:
// other builds of the project on the machine run the same tests at the same
// time, under the same names.
std::string folder() {
  static const scratch_folder own;
  static int made = 0;
  const std::string dir = own.file(std::to_string(++made)) + "/";
  if (mkdir(dir.c_str(), 0755) != 0) throw std::runtime_error("no folder " + dir);
  return dir;
}

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs the tool in dir; redirect gives the standard output's target.
tool_outcome run(const std::string& dir, const std::string& args, const std::string& redirect = "") {
  return run_tool("cd " + dir + " && timeout 60 " + ASM_PATH + " " + args, dir + "stdout.txt", dir + "stderr.txt",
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
  const std::vector<row> rows = {{"add.asm", "ADD.COD"},
                                 {"Ex1.ASM", "EX1.COD"},
                                 {"sum", "SUM.COD"},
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
  put(dir + "LOOPS.COD",
      cod_write_text(keypad_program({{0x0E, 0x03}, {0x0D}, {0xC2, 0x02, 0x28}, {0xCD, 0x09, 0x28}, {0xC9}}, 0x2800)));
  tool_outcome o = run(dir, "--to-asm LOOPS.COD");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "        ORG  2800H\n        MVI  C,03H\nL2802:  DCR  C\n        JNZ  L2802\n        CALL L2809\n"
            "L2809:  RET\n        END\n");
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

// Every entry of the folder: a file's bytes and whether it is read-only.
std::map<std::string, std::string> contents(const std::string& dir) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::directory_iterator(dir)) {
    const bool read_only = (e.symlink_status().permissions() & fs::perms::owner_write) == fs::perms::none;
    entries[e.path().filename().string()] = e.is_symlink()        ? "(link)"
                                            : e.is_regular_file() ? slurp(e.path()) + (read_only ? " (read-only)" : "")
                                            : e.is_fifo()         ? "(fifo)"
                                                                  : "(other)";
  }
  return entries;
}

// An output that would destroy the input, or that cannot be written whole,
// is refused with one line; every file stays as it was, no new file is
// left behind, and nothing waits on a FIFO.
TEST(AsmTool, RefusedOutputsLeaveEveryFileByteForByte) {
  struct row {
    std::string args;
    std::string message;
    std::string limit = "";     // a shell prefix, for a disk that fills up
    std::string warnings = "";  // the assembler's, before the message
  };
  const std::string big_source = " NOP\n ORG 3000H\n DB " + [] {
    std::string items = "0";
    for (int k = 1; k < 600; ++k) items += "," + std::to_string(k % 256);
    return items;
  }() + "\n";
  const std::vector<row> rows = {
      {"-o add.asm add.asm", "add.asm: is the input file, which the output would replace; give another name"},
      {"-o ADD.ASM add.asm", "ADD.ASM: is the input file, which the output would replace; give another name"},
      {"--hex add.asm add.asm", "add.asm: is the input file, which the output would replace; give another name"},
      {"--hex LINK.asm -o X.COD add.asm",
       "LINK.asm: is the input file, which the output would replace; give another name"},
      {"--hex OLD.COD OLD.COD", "OLD.COD: is the input file, which the output would replace; give another name"},
      {"--hex old.COD OLD.COD", "old.COD: is the input file, which the output would replace; give another name"},
      {"-o OLD.COD --hex OLD.COD add.asm", "OLD.COD: is the listing's name too; give the two outputs different names"},
      {"-o NEW.COD --hex new.cod add.asm", "new.cod: is the listing's name too; give the two outputs different names"},
      {"-o NEW.COD --hex ./folder/../new.cod add.asm",
       "./folder/../new.cod: is the listing's name too; give the two outputs different names"},
      {"-o OLD.COD --hex ro.hex add.asm", "ro.hex: the file is read-only; --force replaces it"},
      {"-o RO.COD --hex old.hex add.asm",
       "RO.COD: the file is read-only, as the simulator leaves a file it has closed; --force replaces it"},
      {"-o OLD.COD --hex pipe.hex add.asm", "pipe.hex: the file cannot be written (not a regular file)"},
      {"-o OLD.COD --hex /dev/full add.asm", "/dev/full: the file cannot be written (not a regular file)"},
      {"-o no/such/dir/X.COD --hex old.hex add.asm", "no/such/dir/X.COD: the file cannot be written (no such file)"},
      {"-o OLD.COD --hex no/such/dir/x.hex add.asm", "no/such/dir/x.hex: the file cannot be written (no such file)"},
      {"-o OLD.COD --hex folder add.asm", "folder: the file cannot be written (is a folder)"},
      // The disk fills up in the middle of the hex, after the listing is written out.
      {"-o OLD.COD --hex old.hex big.asm", "old.hex: the file cannot be written (File too large)",
       "trap '' XFSZ; ulimit -f 2; ",
       "big.asm:3:2: warning: the listing leaves out the 600 data bytes of DB and DW, as it holds only "
       "instructions; sim8085-run stores them before the run, and --hex writes them\n"},
  };
  for (const row& r : rows) {
    std::string dir = folder();
    put(dir + "add.asm", SOURCE);
    put(dir + "big.asm", big_source);
    put(dir + "OLD.COD", cod_write_text(keypad_program({{0x00}})));
    put(dir + "old.hex", ":00000001FF\r\n");
    put(dir + "RO.COD", "old read-only listing");
    put(dir + "ro.hex", "old read-only hex");
    dos_setattr((dir + "RO.COD").c_str(), DOS_READONLY);
    dos_setattr((dir + "ro.hex").c_str(), DOS_READONLY);
    ASSERT_EQ(symlink("add.asm", (dir + "LINK.asm").c_str()), 0);
    ASSERT_EQ(mkfifo((dir + "pipe.hex").c_str(), 0644), 0);
    ASSERT_EQ(mkdir((dir + "folder").c_str(), 0755), 0);
    const auto before = contents(dir);

    // The tool's outputs go outside the folder, which must not change. The
    // time limit only shows that the pipe does not block the tool, so it is
    // one a loaded machine never reaches.
    const std::string outside = dir.substr(0, dir.size() - 1);
    tool_outcome o = run_tool("cd " + dir + " && " + r.limit + "timeout 60 " + ASM_PATH + " " + r.args,
                              outside + ".out", outside + ".err");
    EXPECT_EQ(o.status, 1) << r.args;
    EXPECT_EQ(o.err, r.warnings + "sim8085-asm: " + r.message + "\n") << r.args;
    EXPECT_EQ(contents(dir), before) << r.args;
    dos_setattr((dir + "RO.COD").c_str(), 0);
    dos_setattr((dir + "ro.hex").c_str(), 0);
  }
}

TEST(AsmTool, ForceReplacesAReadOnlyOutputThatStaysReadOnly) {
  std::string dir = folder();
  put(dir + "add.asm", SOURCE);
  put(dir + "ADD.COD", "old");
  put(dir + "add.hex", "old");
  dos_setattr((dir + "ADD.COD").c_str(), DOS_READONLY);
  dos_setattr((dir + "add.hex").c_str(), DOS_READONLY);
  tool_outcome o = run(dir, "--force -o ADD.COD --hex add.hex add.asm");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(slurp(dir + "ADD.COD"), cod_write_text(PROGRAM));
  EXPECT_EQ(slurp(dir + "add.hex"), intel_hex_text(PROGRAM));
  EXPECT_EQ(dos_getattr((dir + "ADD.COD").c_str()), DOS_READONLY);
  EXPECT_EQ(dos_getattr((dir + "add.hex").c_str()), DOS_READONLY);
  // A read-only listing whose write fails is read-only still.
  o = run(dir, "--force -o ADD.COD --hex no/such/x.hex add.asm");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(slurp(dir + "ADD.COD"), cod_write_text(PROGRAM));
  EXPECT_EQ(dos_getattr((dir + "ADD.COD").c_str()), DOS_READONLY);
  dos_setattr((dir + "ADD.COD").c_str(), 0);
  dos_setattr((dir + "add.hex").c_str(), 0);
}

// A listing holds only instructions: data from 3000H on is left out with a
// warning that says where it goes instead, the hex holds it, and data in
// the program area is refused for a listing but written as hex.
TEST(AsmTool, DataGoesIntoTheHexAndIsLeftOutOfTheListing) {
  std::string dir = folder();
  const std::string source =
      "        LDA  FIRST\n        MOV  B,A\n        LDA  FIRST+1\n        ADD  B\n        STA  SUM\n        HLT\n"
      "        ORG  3000H\nFIRST:  DB   05H, 03H\nSUM:    DS   1\nNAME:   DB   'SUM'\n";
  put(dir + "sum.asm", source);
  tool_outcome o = run(dir, "-o SUM.COD --hex sum.hex sum.asm");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err,
            "sum.asm:8:9: warning: the listing leaves out the 5 data bytes of DB and DW, as it holds only "
            "instructions; sim8085-run stores them before the run, and --hex writes them\n");
  EXPECT_EQ(slurp(dir + "SUM.COD"), cod_write_text(PROGRAM));
  EXPECT_EQ(slurp(dir + "sum.hex"),
            ":0D2000003A0030473A0130803202307676E7\r\n"
            ":023000000503C6\r\n"
            ":0330030053554DD5\r\n"
            ":00000001FF\r\n");

  put(dir + "table.asm", " LXI H,TABLE\n HLT\n DS 1\nTABLE: DB 1,2,3\n");
  tool_outcome refused = run(dir, "table.asm");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "table.asm:4:8: error: the data at 2005H lies in the program area 2000H-2FFFH, which a .COD listing "
            "fills with instructions only; place data from 3000H on (ORG 3000H); --hex without -o writes it "
            "where it is\n");
  EXPECT_FALSE(exists(dir + "TABLE.COD"));
  tool_outcome hex = run(dir, "--hex table.hex table.asm");
  EXPECT_EQ(hex.status, 0) << hex.err;
  EXPECT_EQ(hex.err, "");
  // The data meets the program's closing HLT, so one record holds both.
  EXPECT_EQ(slurp(dir + "table.hex"), ":082000002105207676010203A0\r\n:00000001FF\r\n");
}

// --json gives on standard output what standard error tells a person.
TEST(AsmTool, JsonGivesTheErrorsAndWarningsOfTheRun) {
  std::string dir = folder();
  put(dir + "bad.asm", " MVI A,300\n JMP AWAY\n");
  put(dir + "data.asm", SOURCE + " ORG 3000H\n DB 1\n");
  put(dir + "RO.COD", "old");
  dos_setattr((dir + "RO.COD").c_str(), DOS_READONLY);
  struct row {
    std::string args;
    int status;
    std::string json;
  };
  const std::vector<row> rows = {
      {"--json bad.asm", 1,
       "{\"errors\":[{\"file\":\"bad.asm\",\"line\":1,\"column\":8,\"message\":\"the value 300 (012CH) is out of "
       "range for MVI (8 bits)\"},{\"file\":\"bad.asm\",\"line\":2,\"column\":6,\"message\":\"undefined name "
       "'AWAY'\"}],\"warnings\":[]}\n"},
      {"--json -o DATA.COD data.asm", 0,
       "{\"errors\":[],\"warnings\":[{\"file\":\"data.asm\",\"line\":9,\"column\":2,\"message\":\"the listing "
       "leaves out the 1 data byte of DB and DW, as it holds only instructions; sim8085-run stores them before "
       "the run, and --hex writes them\"}]}\n"},
      {"--json -o RO.COD data.asm", 1,
       "{\"errors\":[{\"file\":\"RO.COD\",\"message\":\"the file is read-only, as the simulator leaves a file it "
       "has closed; --force replaces it\"}],\"warnings\":[{\"file\":\"data.asm\",\"line\":9,\"column\":2,"
       "\"message\":\"the listing leaves out the 1 data byte of DB and DW, as it holds only instructions; "
       "sim8085-run stores them before the run, and --hex writes them\"}]}\n"},
      {"--json --hex x.hex missing.asm", 1,
       "{\"errors\":[{\"file\":\"missing.asm\",\"message\":\"the file cannot be opened (no such file)\"}],"
       "\"warnings\":[]}\n"},
      {"--json --to-asm RO.COD", 1,
       "{\"errors\":[{\"file\":\"RO.COD\",\"message\":\"--to-asm and --json would both write to standard "
       "output\"}],\"warnings\":[]}\n"},
  };
  for (const row& r : rows) {
    tool_outcome o = run(dir, r.args);
    EXPECT_EQ(o.status, r.status) << r.args;
    EXPECT_EQ(o.out, r.json) << r.args;
    EXPECT_NE(o.err, "") << r.args << ": standard error tells it too";
  }
  dos_setattr((dir + "RO.COD").c_str(), 0);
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
  std::string long_line = cod_write_text(PROGRAM);
  put(dir + "LONG.COD", long_line.insert(long_line.find("3A  ") + 4, "  "));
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
      {"'--\x7f' add.asm", "--?: unknown option (see --help)"},
      {"'mis\x7fsing.asm' -o X.COD", "mis?sing.asm: the file cannot be opened (no such file)"},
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
      {"--to-asm SHORT.COD", "SHORT.COD: the file ends before its closing \" Cop\" line (it ends on line 4)"},
      {"--to-asm LONG.COD",
       "LONG.COD: line 4: the line is too long (a program line has 29 characters: address, "
       "mnemonic, operand, opcode)"},
      {"--to-asm ODD.COD", "ODD.COD: line 4: the opcode 08H is not an 8085 instruction"},
      {"add.asm -o RO.COD",
       "RO.COD: the file is read-only, as the simulator leaves a file it has closed; --force replaces it"},
      {"add.asm -o no/such/dir/X.COD", "no/such/dir/X.COD: the file cannot be written (no such file)"},
      {"add.asm -o EMPTY", "EMPTY: the file cannot be written (is a folder)"},
      {"add.asm -o /dev/full", "/dev/full: the file cannot be written (not a regular file)"},
      {"add.asm --hex no/such/dir/x.hex", "no/such/dir/x.hex: the file cannot be written (no such file)"},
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
