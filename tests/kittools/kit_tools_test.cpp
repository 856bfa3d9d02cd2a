// The trainer kit through sim8085-run --kit and sim8085-grade, run as their
// own processes: the interrupt rules and the devices, each a row of a
// table of programs and line events checked through the runner's JSON;
// the kit samples in the runner, and their exercises graded with a right
// and a wrong submission.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/slurp.h"
#include "support/tool_run.h"

namespace {

const std::string SAMPLES = std::string(SOURCE_DIR) + "/samples/kit/";

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string hex(unsigned v, int digits = 2) {
  char s[8];
  std::snprintf(s, sizeof s, "%0*X", digits, v);
  return s;
}

struct kit_run {
  int status;
  nlohmann::json j;
  std::string err;
};

// The runner with --kit --json on a source (and a kit file, when given).
kit_run run_kit(const scratch_folder& dir, const std::string& source, const std::string& args,
                const std::string& kit_file = "", const char* kit = "--kit") {
  put(dir.file("prog.asm"), source);
  std::string kit_option = kit;
  if (!kit_file.empty()) {
    put(dir.file("kit.toml"), kit_file);
    kit_option += " " + dir.file("kit.toml");
  }
  const tool_outcome o = run_tool("timeout 60 " + std::string(RUNNER_PATH) + " " + kit_option +
                                      " --json --max-steps 10000000 " + args + " " + dir.file("prog.asm"),
                                  dir.file("out"), dir.file("err"));
  kit_run r{o.status, nlohmann::json::parse(o.out, nullptr, false), o.err};
  return r;
}

// "PP=VV PP=VV ...", the outputs in order.
std::string outputs_of(const nlohmann::json& j) {
  std::string out;
  for (const auto& w : j["outputs"]) out += (out.empty() ? "" : " ") + hex(w["port"]) + "=" + hex(w["value"]);
  return out;
}

// "LINE RAISED FROM ...", the interrupts taken in order.
std::string interrupts_of(const nlohmann::json& j) {
  std::string out;
  for (const auto& i : j["interrupts"])
    out += (out.empty() ? "" : ", ") + i["line"].get<std::string>() + " " + std::to_string(i["raised"].get<long>()) +
           " " + hex(i["from"], 4);
  return out;
}

// "ie M masks N 7.5 P sod S": the interrupt system as the run left it.
std::string state_of(const nlohmann::json& j) {
  const auto& s = j["interrupt_state"];
  return std::string("ie ") + (s["enabled"].get<bool>() ? "1" : "0") + " masks " +
         std::to_string(s["masks"].get<int>()) + " 7.5 " + (s["rst75_pending"].get<bool>() ? "1" : "0") + " sod " +
         std::to_string(s["sod"].get<int>());
}

// Every vector jumps to a handler that tells on port EEH who it is, enables
// the interrupts again and returns; the program under test goes between.
const std::string VECTORS =
    " ORG 0024H\n JMP HTRAP\n ORG 0028H\n JMP HRST5\n ORG 002CH\n JMP H55\n ORG 0034H\n JMP H65\n"
    " ORG 0038H\n JMP HRST7\n ORG 003CH\n JMP H75\n ORG 2000H\n";
std::string handler(const std::string& label, const std::string& code) {
  return label + ": PUSH PSW\n MVI A," + code + "\n OUT 0EEH\n POP PSW\n EI\n RET\n";
}
const std::string HANDLERS = handler("H75", "75H") + handler("H65", "65H") + handler("H55", "55H") +
                             handler("HRST7", "07H") + handler("HRST5", "05H");
const std::string TRAP_HANDLER = handler("HTRAP", "01H");

struct rule {
  const char* what;
  std::string code;  // between the vectors and the handlers
  std::string args;
  std::string outputs, interrupts, state;
  std::string trap_handler = TRAP_HANDLER;
  std::string kit_file = "";
  long first_taken = -1;  // the T-state of the first interrupt's sample point, when the row says
  long tstates = -1;      // the run's, when the row says
};

TEST(KitTools, TheInterruptRulesOneRowEach) {
  const std::string wait40 = " MVI B,40\nW: DCR B\n JNZ W\n";
  // EI, the loop of 40 (the last JNZ not taken), HLT; a vector's JMP and the
  // handler (PUSH, MVI, OUT, POP, EI, RET).
  const long LOOP_AND_HLT = 4 + 7 + 40 * 14 - 3 + 5, JMP_AND_HANDLER = 10 + 12 + 7 + 10 + 10 + 4 + 10;
  const std::vector<rule> rules = {
      {"a run starts disabled, every mask set, nothing pending (SID reads 0)", " RIM\n OUT 01H\n HLT\n", "", "01=07",
       "", "ie 0 masks 7 7.5 0 sod 0"},
      {"priority: TRAP, RST 7.5, 6.5, 5.5, INTR, each handler enabling the next",
       " MVI A,08H\n SIM\n EI\n" + wait40 + " HLT\n",
       "--interrupt INTR@100 --interrupt RST5.5@100 --interrupt RST6.5@100 --interrupt RST7.5@100 --interrupt TRAP@100",
       "EE=01 EE=75 EE=65 EE=55 EE=07",
       "TRAP 100 2006, RST7.5 100 2006, RST6.5 100 2006, RST5.5 100 2006, INTR 100 2006", "ie 1 masks 0 7.5 0 sod 0"},
      {"TRAP ignores DI and every mask", " DI\n MVI A,0FH\n SIM\n" + wait40 + " HLT\n", "--interrupt TRAP@100", "EE=01",
       "TRAP 100 2006", "ie 1 masks 7 7.5 0 sod 0"},
      {"TRAP once per rising edge: held high it is not taken again, a new edge is",
       " MVI B,250\nW: DCR B\n JNZ W\n HLT\n", "--interrupt TRAP@100-3000 --interrupt TRAP@3200", "EE=01 EE=01",
       "TRAP 100 2002, TRAP 3200 2002", "ie 1 masks 7 7.5 0 sod 0"},
      {"RST 7.5 latched while disabled is taken after EI and one more instruction",
       " MVI A,08H\n SIM\n MVI B,20\nW: DCR B\n JNZ W\n EI\n NOP\n HLT\n", "--interrupt RST7.5@100", "EE=75",
       "RST7.5 100 200B", "ie 1 masks 0 7.5 0 sod 0"},
      {"EI's delay: EI then RET returns before the interrupt is taken",
       " MVI A,08H\n SIM\n CALL SBR\n HLT\nSBR: EI\n RET\n", "--interrupt RST5.5@0", "EE=55", "RST5.5 0 2006",
       "ie 1 masks 0 7.5 0 sod 0"},
      {"DI right after EI leaves them disabled; RIM shows RST 5.5 high",
       " MVI A,08H\n SIM\n EI\n DI\n RIM\n OUT 01H\n HLT\n", "--interrupt RST5.5@0", "01=10", "",
       "ie 0 masks 0 7.5 0 sod 0"},
      {"levels: RST 6.5 dropped before EI is lost, RST 5.5 still high is taken",
       " MVI A,08H\n SIM\n" + wait40 + " EI\n NOP\n HLT\n", "--interrupt RST6.5@100-200 --interrupt RST5.5@100",
       "EE=55", "RST5.5 100 200B", "ie 1 masks 0 7.5 0 sod 0"},
      {"a masked RST 6.5 waits; unmasked by SIM it is taken",
       " MVI A,0AH\n SIM\n EI\n" + wait40 + " MVI A,08H\n SIM\n NOP\n HLT\n", "--interrupt RST6.5@100", "EE=65",
       "RST6.5 100 200D", "ie 1 masks 0 7.5 0 sod 0"},
      {"HLT waits and is woken; the address after the HLT is pushed", " MVI A,08H\n SIM\n EI\n HLT\n HLT\n",
       "--interrupt RST7.5@1000", "EE=75", "RST7.5 1000 2005", "ie 1 masks 0 7.5 0 sod 0", TRAP_HANDLER, "", 1000},
      {"a HLT with nothing that could be taken ends the run at once", " MVI A,08H\n SIM\n HLT\n",
       "--interrupt RST7.5@1000", "", "", "ie 0 masks 0 7.5 0 sod 0", TRAP_HANDLER, "", -1, 7 + 4 + 5},
      {"the first RIM after a TRAP shows the enable from before it", " EI\n" + wait40 + " HLT\n",
       "--interrupt TRAP@100", "01=0F 01=07", "TRAP 100 2003", "ie 1 masks 7 7.5 0 sod 0",
       "HTRAP: RIM\n OUT 01H\n RIM\n OUT 01H\n EI\n RET\n"},
      {"SIM changes the masks only with bit 3, SOD only with bit 6",
       " MVI A,08H\n SIM\n MVI A,07H\n SIM\n RIM\n OUT 01H\n MVI A,80H\n SIM\n MVI A,0C0H\n SIM\n MVI A,40H\n SIM\n"
       " MVI A,80H\n SIM\n HLT\n",
       "", "01=00", "", "ie 0 masks 0 7.5 0 sod 0"},
      {"SIM with bit 4 clears a latched RST 7.5, which is then never taken",
       " MVI B,20\nW: DCR B\n JNZ W\n RIM\n OUT 01H\n MVI A,10H\n SIM\n RIM\n OUT 01H\n MVI A,08H\n SIM\n EI\n NOP\n"
       " HLT\n",
       "--interrupt RST7.5@100", "01=47 01=07", "", "ie 1 masks 0 7.5 0 sod 0"},
      {"INTR: the kit answers RST 7 (12 T-states)", " EI\n" + wait40 + " HLT\n", "--interrupt INTR@100", "EE=07",
       "INTR 100 2003", "ie 1 masks 7 7.5 0 sod 0", TRAP_HANDLER, "", 109, LOOP_AND_HLT + 12 + JMP_AND_HANDLER},
      {"INTR: a kit file's RST 5", " EI\n" + wait40 + " HLT\n", "--interrupt INTR@100", "EE=05", "INTR 100 2003",
       "ie 1 masks 7 7.5 0 sod 0", TRAP_HANDLER, "intr = \"RST 5\"\n", 109},
      {"INTR: a kit file's CALL (18 T-states)", " EI\n" + wait40 + " HLT\n", "--interrupt INTR@100", "EE=07",
       "INTR 100 2003", "ie 1 masks 7 7.5 0 sod 0", TRAP_HANDLER, "intr = \"call 0038H\"\n", 109,
       LOOP_AND_HLT + 18 + JMP_AND_HANDLER},
      {"RIM's bit 7 is SID: idle high for a bit, then the start bit of --sid's text",
       " RIM\n OUT 01H\n MVI B,25\nW: DCR B\n JNZ W\n RIM\n OUT 01H\n HLT\n", "--sid A", "01=87 01=07", "",
       "ie 0 masks 7 7.5 0 sod 0", TRAP_HANDLER, "baud = 10000\n"},  // a bit of 307 T-states
      {"RST n is a one-byte call to 8 x n", " RST 5\n HLT\n", "", "EE=05", "", "ie 1 masks 7 7.5 0 sod 0", TRAP_HANDLER,
       "", -1, 12 + JMP_AND_HANDLER + 5},
  };
  for (const rule& r : rules) {
    scratch_folder dir;
    const kit_run got = run_kit(dir, VECTORS + r.code + HANDLERS + r.trap_handler, r.args, r.kit_file);
    ASSERT_EQ(got.status, 0) << r.what << "\n" << got.err;
    EXPECT_EQ(outputs_of(got.j), r.outputs) << r.what;
    EXPECT_EQ(interrupts_of(got.j), r.interrupts) << r.what;
    EXPECT_EQ(state_of(got.j), r.state) << r.what;
    if (r.first_taken >= 0) {
      EXPECT_EQ(got.j["interrupts"][0]["taken"], r.first_taken) << r.what;
    }
    if (r.tstates >= 0) {
      EXPECT_EQ(got.j["tstates"], r.tstates) << r.what;
    }
  }
}

TEST(KitTools, WithoutTheKitNothingOfItHasAnEffect) {
  scratch_folder dir;
  // EI, SIM, RIM, RST and DI do nothing; IN and OUT skip their port.
  const kit_run got = run_kit(dir, " MVI A,08H\n SIM\n EI\n RIM\n RST 5\n DI\n IN 00H\n OUT 01H\n HLT\n", "", "", "");
  ASSERT_EQ(got.status, 0) << got.err;
  EXPECT_EQ(got.j["a"], 8);
  EXPECT_EQ(got.j["pc"], 0x200B);
  EXPECT_EQ(got.j["instructions"], 8);
  EXPECT_FALSE(got.j.contains("outputs"));
  EXPECT_FALSE(got.j.contains("interrupts"));
  for (const char* option : {"--in 00=05", "--interrupt TRAP@5", "--sod", "--sid X"}) {
    const kit_run refused = run_kit(dir, " HLT\n", option, "", "");
    EXPECT_EQ(refused.status, 1) << option;
    EXPECT_NE(refused.err.find("give --kit too"), std::string::npos) << option << ": " << refused.err;
  }
}

struct device_row {
  const char* what;
  std::string code;
  std::string args;
  std::string outputs;                            // those to port EEH: what the program read
  std::map<std::string, nlohmann::json> devices;  // keys of "devices" that the row checks
  std::string message = "";
};

TEST(KitTools, TheDevicesOneRowEach) {
  using nlohmann::json;
  const std::string show = " OUT 0EEH\n";
  const std::vector<device_row> rows = {
      {"after reset the 8255's ports read FFH, and the control word always does",
       " IN 80H\n" + show + " IN 81H\n" + show + " IN 82H\n" + show + " IN 83H\n" + show,
       "",
       "FF FF FF FF",
       {{"ppi", {{"a", 255}, {"b", 255}, {"c", 255}, {"control", 0x9B}}}}},
      {"a mode set makes outputs, which read back their latch",
       " MVI A,80H\n OUT 83H\n MVI A,55H\n OUT 80H\n IN 80H\n" + show + " IN 83H\n" + show,
       "",
       "55 FF",
       {{"ppi", {{"a", 0x55}, {"b", 0}, {"c", 0}, {"control", 0x80}}}}},
      {"a mode set clears every output latch",
       " MVI A,80H\n OUT 83H\n MVI A,55H\n OUT 80H\n OUT 81H\n OUT 82H\n MVI A,80H\n OUT 83H\n IN 80H\n" + show +
           " IN 81H\n" + show + " IN 82H\n" + show,
       "",
       "00 00 00",
       {}},
      {"bit set and reset of port C",
       " MVI A,80H\n OUT 83H\n MVI A,07H\n OUT 83H\n MVI A,0FH\n OUT 83H\n IN 82H\n" + show +
           " MVI A,06H\n OUT 83H\n IN 82H\n" + show,
       "",
       "88 80",
       {{"ppi", {{"a", 0}, {"b", 0}, {"c", 0x80}, {"control", 0x80}}}}},
      {"directions: an input port reads its pins, port C's halves apart",
       " MVI A,91H\n OUT 83H\n MVI A,5AH\n OUT 80H\n OUT 81H\n OUT 82H\n IN 80H\n" + show + " IN 81H\n" + show +
           " IN 82H\n" + show,
       "",
       "FF 5A 5F",
       {}},
      {"modes 1 and 2 are refused and the directions stay",
       " MVI A,80H\n OUT 83H\n MVI A,0A0H\n OUT 83H\n MVI A,33H\n OUT 80H\n IN 80H\n" + show,
       "",
       "33",
       {{"ppi", {{"a", 0x33}, {"b", 0}, {"c", 0}, {"control", 0x80}}}},
       "8255 mode 1 is not simulated"},
      {"mode 2 likewise", " MVI A,0C0H\n OUT 83H\n IN 80H\n" + show, "", "FF", {}, "8255 mode 2 is not simulated"},
      {"a port nothing answers reads FFH, and so do the LEDs, an output",
       " IN 40H\n" + show + " MVI A,81H\n OUT 01H\n IN 01H\n" + show,
       "",
       "FF FF",
       {{"leds", 0x81}}},
      {"the switches read 00H when nobody sets them", " IN 00H\n" + show, "", "00", {}},
      {"--in gives IN's values in turn, the last repeating",
       " IN 00H\n" + show + " IN 00H\n" + show + " IN 00H\n" + show,
       "--in 00=3C,C3",
       "3C C3 C3",
       {}},
      {"the digits keep the last value written, left to right at 10H-15H",
       " MVI A,3FH\n OUT 10H\n MVI A,06H\n OUT 15H\n MVI A,5BH\n OUT 15H\n",
       "",
       "",
       {{"digits", {0x3F, 0, 0, 0, 0, 0x5B}}}},
      {"the traffic light's lamps: ports that are inputs drive none", "", "", "", {{"lamps", {"-", "-", "-", "-"}}}},
      {"the traffic light's lamps: road 1 and 4 green, 2 and 3 red",
       " MVI A,80H\n OUT 83H\n MVI A,0CH\n OUT 80H\n MVI A,21H\n OUT 81H\n",
       "",
       "",
       {{"lamps", {"G", "R", "R", "G"}}}},
      {"the stepper: half steps on, a jump across the cycle holds it, a step back",
       " MVI A,80H\n OUT 83H\n MVI A,01H\n OUT 82H\n MVI A,03H\n OUT 82H\n MVI A,02H\n OUT 82H\n MVI A,06H\n OUT 82H\n"
       " MVI A,04H\n OUT 82H\n MVI A,01H\n OUT 82H\n MVI A,09H\n OUT 82H\n",
       "",
       "",
       {{"stepper", {{"half_steps", 3}, {"steps", 5}}}}},
  };
  for (const device_row& r : rows) {
    scratch_folder dir;
    const kit_run got = run_kit(dir, r.code + " HLT\n", r.args);
    ASSERT_EQ(got.status, 0) << r.what << "\n" << got.err;
    std::string read;
    for (const auto& w : got.j["outputs"])
      if (w["port"] == 0xEE) read += (read.empty() ? "" : " ") + hex(w["value"]);
    EXPECT_EQ(read, r.outputs) << r.what;
    for (const auto& [key, want] : r.devices) EXPECT_EQ(got.j["devices"][key], want) << r.what << ": " << key;
    EXPECT_EQ(got.j.value("kit_message", ""), r.message) << r.what;
  }
}

TEST(KitTools, AKitFileMovesTheDevicesAndItsMistakesAreNamed) {
  scratch_folder dir;
  const kit_run moved = run_kit(dir, " IN 20H\n OUT 21H\n HLT\n", "--in 20=5A", "switches = 0x20\nleds = 0x21\n");
  ASSERT_EQ(moved.status, 0) << moved.err;
  EXPECT_EQ(moved.j["devices"]["leds"], 0x5A);
  const kit_run wrong = run_kit(dir, " HLT\n", "", "leds = 300\nintr = \"RST 8\"\n");
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find("kit.toml:1:8: error: a port is a number from 0 to 255"), std::string::npos) << wrong.err;
  EXPECT_NE(wrong.err.find("kit.toml:2:8: error: intr is \"RST n\""), std::string::npos) << wrong.err;
  ASSERT_EQ(wrong.j["errors"].size(), 2u) << wrong.j;
  EXPECT_EQ(wrong.j["errors"][1]["line"], 2);
  EXPECT_EQ(wrong.j["errors"][1]["file"], dir.file("kit.toml"));
}

// The runner's text report, the trace and sim8085-asm --kit on the same
// program: a JMP at RST 7.5's vector, an output, an interrupt.
TEST(KitTools, TextReportTraceAndTheAssemblersKitMode) {
  scratch_folder dir;
  const std::string source =
      " ORG 003CH\n JMP ISR\n ORG 2000H\n MVI A,0BH\n SIM\n EI\n HLT\n HLT\nISR: IN 00H\n OUT 01H\n EI\n RET\n";
  put(dir.file("p.asm"), source);
  const std::string run = "timeout 60 " + std::string(RUNNER_PATH) + " --kit --in 00=05 --interrupt RST7.5@1200 ";
  tool_outcome text = run_tool(run + dir.file("p.asm"), dir.file("o"), dir.file("e"));
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("outputs 1\nOUT 01H = 05H at T 1242\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("interrupt RST7.5 raised at T 1200, taken at T 1200, from 2005H\n"), std::string::npos)
      << text.out;
  tool_outcome trace = run_tool(run + "--trace " + dir.file("p.asm"), dir.file("o"), dir.file("e"));
  ASSERT_EQ(trace.status, 0) << trace.err;
  EXPECT_NE(trace.out.find("      HLT waits from T 20 to T 1200 for RST7.5\n"
                           "      interrupt RST7.5 taken at T 1200, from 2005H\n003C  C3 06 20  JMP"),
            std::string::npos)
      << trace.out;
  EXPECT_NE(trace.out.find("      HLT at T 1261: no interrupt can come that could be taken\nend halt"),
            std::string::npos)
      << trace.out;
  EXPECT_NE(trace.out.find("      IN 00H = 05H at T 1232\n"), std::string::npos) << trace.out;
  EXPECT_NE(trace.out.find("      OUT 01H = 05H at T 1242\n"), std::string::npos) << trace.out;

  // Many outputs: the first 20 listed, then a count for each port.
  put(dir.file("many.asm"), " MVI B,30\nNEXT: MOV A,B\n OUT 01H\n OUT 10H\n DCR B\n JNZ NEXT\n HLT\n");
  tool_outcome many = run_tool(std::string(RUNNER_PATH) + " --kit " + dir.file("many.asm"), dir.file("o"),
                               dir.file("e"));
  EXPECT_NE(many.out.find("outputs 60\n"), std::string::npos) << many.out;
  EXPECT_NE(many.out.find("... 40 more; by port:\nOUT 01H 30 times, the last 01H at T"), std::string::npos) << many.out;
  EXPECT_NE(many.out.find("OUT 10H 30 times, the last 01H at T"), std::string::npos) << many.out;

  const std::string assemble = std::string(ASM_PATH) + " --kit " + dir.file("p.asm") + " ";
  tool_outcome hex = run_tool(assemble + "--hex " + dir.file("p.hex"), dir.file("o"), dir.file("e"));
  ASSERT_EQ(hex.status, 0) << hex.err;
  EXPECT_EQ(slurp(dir.file("p.hex")).substr(0, 19), ":03003C00C30620D8\r\n");
  tool_outcome listing = run_tool(assemble + "-o " + dir.file("P.COD"), dir.file("o"), dir.file("e"));
  ASSERT_EQ(listing.status, 0) << listing.err;
  EXPECT_NE(listing.err.find("2:2: warning: the listing leaves out the 3 bytes placed in the restart vectors"),
            std::string::npos)
      << listing.err;
  tool_outcome plain = run_tool(std::string(ASM_PATH) + " " + dir.file("p.asm"), dir.file("o"), dir.file("e"));
  EXPECT_EQ(plain.status, 1);
}

// A kit sample, what the runner shows of it, and a change that makes it a
// wrong submission for its exercise (the difference the grader gives).
struct sample {
  const char* name;
  std::string args;
  std::string port;     // whose outputs the row checks
  std::string written;  // to it, in order
  std::string wrong_from, wrong_to;
  std::string difference;  // "where: expected / actual" of the wrong one's first failure
};

TEST(KitTools, TheSamplesRunAndTheirExercisesGradeThem) {
  const std::vector<sample> samples = {
      {"ECHO", "--in 00=05,A7,00", "01", "05 A7 00", "OUT  01H", "OUT  02H", "OUT 01H: 05 A7 00 / nothing"},
      {"COUNTER", "", "15", "3F 06 5B 4F 66 6D 7D 07 7F 6F", "4FH,66H", "4FH,67H",
       "OUT 15H: 3F 06 5B 4F 66 6D 7D 07 7F 6F / 3F 06 5B 4F 67 6D 7D 07 7F 6F"},
      {"TRAFFIC", "", "80", "0C 0A 21 11 0C 0A 21 11", "MVI  A,21H", "MVI  A,22H",
       "OUT 80H: 0C 0A 21 11 0C 0A 21 11 / 0C 0A 22 11 0C 0A 22 11"},
      {"STEPPER", "", "82", "01 02 04 08 01 02 04 08 04 02 01 08", "RRC ", "RLC ",
       "OUT 82H: 01 02 04 08 01 02 04 08 04 02 01 08 / 01 02 04 08 01 02 04 08 04 08 10 20"},
      {"RST75", "--interrupt RST7.5@100000 --interrupt RST7.5@200000", "15", "3F 06 5B",
       "        EI              ; taking", "        NOP             ; taking", "OUT 15H: 3F 06 5B 4F / 3F 06"},
      {"MASKS", "--interrupt RST7.5@100", "01", "07 0F 4F 0B", "MVI  A,1BH", "MVI  A,1FH",
       "OUT 01H: 07 0F 4F 0B / 07 0F 4F 0F"},
      {"HELLO", "--sod", "", "", "'HELLO'", "'HELL0'", "SOD: \"HELLO\" / \"HELL0\""},
  };
  for (const sample& s : samples) {
    scratch_folder dir;
    const std::string source = slurp(SAMPLES + s.name + ".asm");
    const kit_run got = run_kit(dir, source, s.args);
    ASSERT_EQ(got.status, 0) << s.name << "\n" << got.err;
    std::string written;
    for (const auto& w : got.j["outputs"])
      if (hex(w["port"]) == s.port) written += (written.empty() ? "" : " ") + hex(w["value"]);
    EXPECT_EQ(written, s.written) << s.name;
    if (std::string(s.name) == "HELLO") {
      EXPECT_EQ(got.j["sod"]["text"], "HELLO");
      EXPECT_EQ(got.j["sod"]["baud"], 110);
    }

    const std::size_t at = source.find(s.wrong_from);
    ASSERT_NE(at, std::string::npos) << s.name;
    std::string wrong = source;
    wrong.replace(at, s.wrong_from.size(), s.wrong_to);
    put(dir.file("right.asm"), source);
    put(dir.file("wrong.asm"), wrong);
    const tool_outcome o = run_tool("timeout 60 " + std::string(GRADE_PATH) + " " + SAMPLES + s.name + ".toml " +
                                        dir.file("right.asm") + " " + dir.file("wrong.asm") + " --json " +
                                        dir.file("g.json"),
                                    dir.file("out"), dir.file("err"));
    ASSERT_EQ(o.status, 0) << s.name << "\n" << o.err;
    const nlohmann::json g = nlohmann::json::parse(slurp(dir.file("g.json")));
    const auto& right = g["submissions"][0];
    const auto& bad = g["submissions"][1];
    EXPECT_EQ(right["points"], g["max_points"]) << s.name << "\n" << o.out;
    EXPECT_LT(bad["points"].get<double>(), g["max_points"].get<double>()) << s.name;
    std::string differences, replay;
    for (const auto& c : bad["cases"])
      if (replay.empty() && !c["passed"].get<bool>()) replay = c["replay"].get<std::string>();
    // The runner's command that replays it runs on the kit with the case's inputs and line events.
    EXPECT_EQ(replay.substr(0, 17), "sim8085-run --kit") << s.name;
    EXPECT_NE(replay.find(s.args.substr(0, s.args.find(' '))), std::string::npos) << s.name << ": " << replay;
    for (const auto& c : bad["cases"])
      for (const auto& d : c["differences"])
        differences += d["where"].get<std::string>() + ": " + d["expected"].get<std::string>() + " / " +
                       d["actual"].get<std::string>() + "\n";
    EXPECT_NE(differences.find(s.difference + "\n"), std::string::npos) << s.name << "\n" << differences;
  }
}

TEST(KitTools, AKitCaseKeepsItsLineEventsUnderATStateBudget) {
  scratch_folder dir;
  const std::string cases =
      "[[case]]\nname = \"three presses\"\n"
      "interrupts = [{ line = \"RST7.5\", at = 100000 }, { line = \"RST7.5\", at = 200000 }, "
      "{ line = \"RST7.5\", at = 300000 }]\nexpect_outputs = { 15 = \"3F 06 5B 4F\" }\n";
  for (const auto& [budget, end] : {std::pair{"400000", "hlt"}, std::pair{"250000", "tstate-limit"}}) {
    put(dir.file("ex.toml"), std::string("kit = true\nmax_tstates = ") + budget + "\n" + cases);
    const tool_outcome o = run_tool(std::string(GRADE_PATH) + " " + dir.file("ex.toml") + " " + SAMPLES +
                                        "RST75.asm --json " + dir.file("g.json"),
                                    dir.file("out"), dir.file("err"));
    ASSERT_EQ(o.status, 0) << o.err;
    const nlohmann::json g = nlohmann::json::parse(slurp(dir.file("g.json")));
    EXPECT_EQ(g["submissions"][0]["cases"][0]["end"], end) << budget;
  }
}

TEST(KitTools, ExerciseFilesNameTheirKitMistakes) {
  scratch_folder dir;
  put(dir.file("a.asm"), " HLT\n");
  struct row {
    std::string text, error;
  };
  const std::vector<row> rows = {
      {"[[case]]\nname = \"c\"\nexpect_outputs = { 01 = \"05\" }\n",
       "3:1: error: this works on the trainer kit: put kit = true at the top"},
      {"kit = 1\n[[case]]\nname = \"c\"\n", "1:7: error: kit is true or false"},
      {"kit = true\n[[case]]\nname = \"c\"\ninputs = { 100 = \"05\" }\n",
       "4:12: error: the port '100' is not 1 or 2 hexadecimal digits"},
      {"kit = true\n[[case]]\nname = \"c\"\ninterrupts = [{ line = \"RST9\", at = 5 }]\n",
       "4:24: error: the line is one of TRAP, RST7.5, RST6.5, RST5.5, INTR"},
      {"kit = true\n[[case]]\nname = \"c\"\ninterrupts = [{ line = \"TRAP\" }]\n",
       "4:15: error: an interrupt gives its line and at, the T-state it is raised at"},
      {"kit = true\n[[case]]\nname = \"c\"\ninterrupts = [{ line = \"TRAP\", at = 9, until = 9 }]\n",
       "4:48: error: a held line ends after it begins"},
  };
  for (const row& r : rows) {
    put(dir.file("ex.toml"), r.text);
    const tool_outcome o = run_tool(std::string(GRADE_PATH) + " " + dir.file("ex.toml") + " " + dir.file("a.asm"),
                                    dir.file("out"), dir.file("err"));
    EXPECT_EQ(o.status, 1) << r.text;
    EXPECT_EQ(o.err, dir.file("ex.toml") + ":" + r.error + "\n") << r.text;
  }
}

}  // namespace
