// sim8085-run --cycles: the machine cycles of each instruction carried out,
// read back from the JSON report of small programs as a student would
// write them, and the text form once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/cod_writer.h"
#include "support/scratch_folder.h"
#include "support/tool_run.h"

namespace {

const scratch_folder& own_folder() {
  static const scratch_folder folder;
  return folder;
}

tool_outcome run_source(const std::string& source, const std::string& options) {
  const std::string path = own_folder().file(::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                             std::string(".asm"));
  cod_writer::write(path, source);
  return run_tool("timeout 60 " + std::string(RUNNER_PATH) + " " + options + " " + path, path + ".out", path + ".err");
}

// A cycle of the JSON trace as "kind T address data IO/M S1 S0", in hex,
// "--" for null and Z for a floating IO/M.
std::string text(const nlohmann::json& c) {
  char s[64];
  char address[8] = "--", data[4] = "--";
  if (!c["address"].is_null()) std::snprintf(address, sizeof address, "%04X", c["address"].get<unsigned>());
  if (!c["data"].is_null()) std::snprintf(data, sizeof data, "%02X", c["data"].get<unsigned>());
  const std::string io_m = c["io_m"].is_null() ? "Z" : std::to_string(c["io_m"].get<int>());
  std::snprintf(s, sizeof s, "%s %d %s %s %s%d%d", c["kind"].get<std::string>().c_str(), c["tstates"].get<int>(),
                address, data, io_m.c_str(), c["s1"].get<int>(), c["s0"].get<int>());
  return s;
}

struct row {
  const char* source;
  const char* options;
  const char* instruction;  // the first of the trace with this text
  std::vector<const char*> cycles;
};

// clang-format off
const row ROWS[] = {
    {" MVI A,05H\n", "", "MVI A,05H", {"fetch 4 2000 3E 011", "read 3 2001 05 010"}},
    {" LXI H,3123H\n MVI A,05H\n MOV M,A\n", "", "MOV M,A", {"fetch 4 2005 77 011", "write 3 3123 05 001"}},
    {" LDA 3000H\n", "--data 3000=42", "LDA 3000H",
     {"fetch 4 2000 3A 011", "read 3 2001 00 010", "read 3 2002 30 010", "read 3 3000 42 010"}},
    {" MVI A,99H\n STA 3001H\n", "", "STA 3001H",
     {"fetch 4 2002 32 011", "read 3 2003 01 010", "read 3 2004 30 010", "write 3 3001 99 001"}},
    {" MVI A,5AH\n OUT 01H\n", "", "OUT 01H", {"fetch 4 2002 D3 011", "read 3 2003 01 010", "io_write 3 0101 5A 101"}},
    {" IN 00H\n", "", "IN 00H", {"fetch 4 2000 DB 011", "read 3 2001 00 010", "io_read 3 0000 FF 110"}},
    // On the kit the ports answer: the byte IN reads is the port's.
    {" IN 00H\n OUT 01H\n", "--kit --in 00=3C", "IN 00H",
     {"fetch 4 2000 DB 011", "read 3 2001 00 010", "io_read 3 0000 3C 110"}},
    {" IN 00H\n OUT 01H\n", "--kit --in 00=3C", "OUT 01H",
     {"fetch 4 2002 D3 011", "read 3 2003 01 010", "io_write 3 0101 3C 101"}},
    {" CALL SUBR\n HLT\nSUBR: RET\n", "", "CALL 2004H",
     {"fetch 6 2000 CD 011", "read 3 2001 04 010", "read 3 2002 20 010", "write 3 2FFE 20 001", "write 3 2FFD 03 001"}},
    {" CALL SUBR\n HLT\nSUBR: RET\n", "", "RET", {"fetch 4 2004 C9 011", "read 3 2FFD 03 010", "read 3 2FFE 20 010"}},
    {" LXI B,1234H\n PUSH B\n POP D\n", "", "PUSH B", {"fetch 6 2003 C5 011", "write 3 2FFE 12 001", "write 3 2FFD 34 001"}},
    {" LXI B,1234H\n PUSH B\n POP D\n", "", "POP D", {"fetch 4 2004 D1 011", "read 3 2FFD 34 010", "read 3 2FFE 12 010"}},
    {" DAD B\n", "", "DAD B", {"fetch 4 2000 09 011", "idle 3 -- -- 010", "idle 3 -- -- 010"}},
    {" XRA A\n JZ THERE\n NOP\nTHERE: HLT\n", "", "JZ 2005H",
     {"fetch 4 2001 CA 011", "read 3 2002 05 010", "read 3 2003 20 010"}},
    {" MVI A,1\n ORA A\n JZ THERE\n NOP\nTHERE: HLT\n", "", "JZ 2007H", {"fetch 4 2003 CA 011", "read 3 2004 07 010"}},
    {" XRA A\n CNZ SUBR\n HLT\nSUBR: RET\n", "", "CNZ 2005H", {"fetch 6 2001 C4 011", "read 3 2002 05 010"}},
    {" HLT\n", "", "HLT", {"fetch 4 2000 76 011", "halt 1 -- -- Z00"}},
};
// clang-format on

TEST(RunnerCycles, EachInstructionOfTheJsonTraceHasItsMachineCycles) {
  for (const row& r : ROWS) {
    const tool_outcome o = run_source(r.source, std::string("--cycles --json ") + r.options);
    ASSERT_EQ(o.status, 0) << r.source << o.err;
    const nlohmann::json report = nlohmann::json::parse(o.out);
    std::vector<std::string> got;
    for (const nlohmann::json& i : report["trace"])
      if (i["instruction"] == r.instruction) {
        int sum = 0;
        for (const nlohmann::json& c : i["cycles"]) got.push_back(text(c)), sum += c["tstates"].get<int>();
        EXPECT_EQ(sum, i["tstates"].get<int>()) << r.instruction;
        break;
      }
    EXPECT_EQ(got, std::vector<std::string>(r.cycles.begin(), r.cycles.end())) << r.source;
  }
}

// Every instruction carried out is in the trace, the HLT's included; one a
// memory fault stopped is not; the report's facts follow it.
TEST(RunnerCycles, TheTraceListsWhatRanAndTheReportFollows) {
  const tool_outcome halted = run_source(" MVI A,05H\n NOP\n", "--cycles --json");
  const nlohmann::json h = nlohmann::json::parse(halted.out);
  ASSERT_EQ(h["trace"].size(), 3u);
  EXPECT_EQ(h["trace"][2]["instruction"], "HLT");
  EXPECT_EQ(h["end"], "halt");
  EXPECT_EQ(h["tstates"], 16);

  const tool_outcome fault = run_source(" LXI SP,2000H\n PUSH B\n", "--cycles --json");
  EXPECT_EQ(fault.status, 3);
  const nlohmann::json f = nlohmann::json::parse(fault.out);
  ASSERT_EQ(f["trace"].size(), 1u);
  EXPECT_EQ(f["trace"][0]["instruction"], "LXI SP,2000");
  EXPECT_EQ(f["fault"], 0x1FFF);
}

TEST(RunnerCycles, TextGivesEachInstructionsLineThenItsCycles) {
  const tool_outcome o = run_source(" OUT 01H\n", "--cycles");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out.substr(0, o.out.find("end ")),
            "2000  D3 01     OUT  01H      Flag 00  A FF  B FF  C FF  D FF  E FF  H FF  L FF  T 10  total 10\n"
            "      M1 fetch    T 4  address 2000  data D3  IO/M 0  S1 1  S0 1\n"
            "      M2 read     T 3  address 2001  data 01  IO/M 0  S1 1  S0 0\n"
            "      M3 io_write T 3  address 0101  data FF  IO/M 1  S1 0  S0 1\n"
            "2002  76        HLT           Flag 00  A FF  B FF  C FF  D FF  E FF  H FF  L FF  T  5  total 15\n"
            "      M1 fetch    T 4  address 2002  data 76  IO/M 0  S1 1  S0 1\n"
            "      M2 halt     T 1  address ----  data --  IO/M Z  S1 0  S0 0\n");
}

}  // namespace

namespace {

// On the kit, an interrupt taken in a HLT's wait: the HLT, then the
// restart's cycles pushing the address after it, then the handler at the
// vector (its bytes read from there).
TEST(RunnerCycles, AnInterruptTakenIsInTheTraceWithItsOwnCycles) {
  const tool_outcome o = run_source(" MVI A,0BH\n SIM\n EI\n HLT\n HLT\n ORG 003CH\n EI\n RET\n",
                                    "--kit --interrupt RST7.5@100 --cycles --json");
  ASSERT_EQ(o.status, 0) << o.err;
  const nlohmann::json trace = nlohmann::json::parse(o.out)["trace"];
  std::vector<std::string> got;
  for (const nlohmann::json& i : trace) {
    // An instruction with its count of cycles, an interrupt with its cycles.
    if (!i.contains("interrupt")) {
      got.push_back(i["instruction"].get<std::string>() + " " + std::to_string(i["cycles"].size()));
      continue;
    }
    got.push_back(i["interrupt"].get<std::string>());
    for (const nlohmann::json& c : i["cycles"]) got.push_back(text(c));
  }
  const std::vector<std::string> want = {
      "MVI A,0BH 2",         "SIM 1", "EI 1",  "HLT 2", "RST7.5", "idle 6 -- -- 111", "write 3 2FFE 20 001",
      "write 3 2FFD 05 001", "EI 1",  "RET 3", "HLT 2"};
  EXPECT_EQ(got, want);
}

}  // namespace
