#include "asm/assemble.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm/keypad_listing.h"
#include "sheets/codwrite.h"

namespace {

// The listing's lines, header and notice left out.
std::string lines_of(const cod_program& p) {
  std::string text = cod_write_text(p);
  std::size_t from = COD_HEADER_BYTES, to = text.rfind("\r\n\r\n");
  return text.substr(from, to + 2 - from);
}

std::string listing(std::string_view source) {
  asm_result r = assemble(source);
  std::string shown;
  for (const asm_error& e : r.errors)
    shown += std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.message + "\n";
  return r.ok ? lines_of(r.program) : "errors:\n" + shown;
}

// Every form that the keypad builds, written the textbook way, and the
// Intel encoding of each; the listing lines must be the keypad's.
TEST(Assemble, EachKeypadFormGivesTheKeypadsListingLines) {
  struct row {
    const char* source;
    instruction_bytes bytes;
  };
  const std::vector<row> rows = {
      {"MOV B,C", {0x41}},          {"mov m,a", {0x77}},          {"MOV A,M", {0x7E}},
      {"MOV H,L", {0x65}},          {"MVI A,3FH", {0x3E, 0x3F}},  {"MVI M,0", {0x36, 0x00}},
      {"LDA 3000H", {0x3A, 0x00, 0x30}}, {"STA 3002H", {0x32, 0x02, 0x30}},
      {"LHLD 2050H", {0x2A, 0x50, 0x20}}, {"SHLD 2100H", {0x22, 0x00, 0x21}},
      {"LDA 4000H", {0x3A, 0x00, 0x40}},  // outside the window, as the keypad allows
      {"LDAX B", {0x0A}},           {"LDAX D", {0x1A}},           {"STAX B", {0x02}},
      {"STAX D", {0x12}},           {"LXI B,1234H", {0x01, 0x34, 0x12}},
      {"LXI D,3000H", {0x11, 0x00, 0x30}}, {"LXI H,2FFFH", {0x21, 0xFF, 0x2F}},
      {"LXI SP,3FFFH", {0x31, 0xFF, 0x3F}}, {"XCHG", {0xEB}},     {"HLT", {0x76}},
      {"NOP", {0x00}},              {"ADD B", {0x80}},            {"ADD M", {0x86}},
      {"ADI 10H", {0xC6, 0x10}},    {"ADC A", {0x8F}},            {"ACI 1", {0xCE, 0x01}},
      {"SUB B", {0x90}},            {"SUI 2", {0xD6, 0x02}},      {"SBB L", {0x9D}},
      {"SBI 0FFH", {0xDE, 0xFF}},   {"INR B", {0x04}},            {"INR M", {0x34}},
      {"DCR A", {0x3D}},            {"DCR C", {0x0D}},            {"INX B", {0x03}},
      {"INX SP", {0x33}},           {"DCX H", {0x2B}},            {"DCX D", {0x1B}},
      {"DAD D", {0x19}},            {"DAD SP", {0x39}},           {"DAA", {0x27}},
      {"ANA H", {0xA4}},            {"ANI 0FH", {0xE6, 0x0F}},    {"XRA A", {0xAF}},
      {"XRI 80H", {0xEE, 0x80}},    {"ORA C", {0xB1}},            {"ORI 1", {0xF6, 0x01}},
      {"RLC", {0x07}},              {"RRC", {0x0F}},              {"RAL", {0x17}},
      {"RAR", {0x1F}},              {"CMP A", {0xBF}},            {"CMP M", {0xBE}},
      {"CPI 0AH", {0xFE, 0x0A}},    {"CMC", {0x3F}},              {"STC", {0x37}},
      {"JMP 2000H", {0xC3, 0x00, 0x20}}, {"JNZ 2000H", {0xC2, 0x00, 0x20}},
      {"JZ 2001H", {0xCA, 0x01, 0x20}},  {"JNC 2002H", {0xD2, 0x02, 0x20}},
      {"JC 2003H", {0xDA, 0x03, 0x20}},  {"JPO 2004H", {0xE2, 0x04, 0x20}},
      {"JPE 2005H", {0xEA, 0x05, 0x20}}, {"JP 2006H", {0xF2, 0x06, 0x20}},
      {"JM 1234H", {0xFA, 0x34, 0x12}},  {"CALL 2010H", {0xCD, 0x10, 0x20}},
      {"CNZ 2500H", {0xC4, 0x00, 0x25}}, {"CZ 2500H", {0xCC, 0x00, 0x25}},
      {"CNC 2500H", {0xD4, 0x00, 0x25}}, {"CC 2500H", {0xDC, 0x00, 0x25}},
      {"CPO 2500H", {0xE4, 0x00, 0x25}}, {"CPE 2500H", {0xEC, 0x00, 0x25}},
      {"CP 2500H", {0xF4, 0x00, 0x25}},  {"CM 2500H", {0xFC, 0x00, 0x25}},
      {"RET", {0xC9}},              {"RNZ", {0xC0}},              {"RZ", {0xC8}},
      {"RNC", {0xD0}},              {"RC", {0xD8}},               {"RPO", {0xE0}},
      {"RPE", {0xE8}},              {"RP", {0xF0}},               {"RM", {0xF8}},
      {"RST 0", {0xC7}},            {"RST 7", {0xFF}},            {"PCHL", {0xE9}},
      {"PUSH B", {0xC5}},           {"PUSH D", {0xD5}},           {"PUSH H", {0xE5}},
      {"PUSH PSW", {0xF5}},         {"POP B", {0xC1}},            {"POP PSW", {0xF1}},
      {"XTHL", {0xE3}},             {"SPHL", {0xF9}},             {"IN 01H", {0xDB, 0x01}},
      {"OUT 0FEH", {0xD3, 0xFE}},   {"EI", {0xFB}},               {"DI", {0xF3}},
      {"RIM", {0x20}},              {"SIM", {0x30}},              {"CMA", {0x2F}},
  };
  for (const row& r : rows) EXPECT_EQ(listing(r.source), lines_of(keypad_program({r.bytes}))) << r.source;
}

TEST(Assemble, TextbookSyntaxGivesTheSameBytes) {
  struct row {
    const char* name;
    std::string source;
    std::vector<instruction_bytes> bytes;
    int origin;
  };
  const std::vector<row> rows = {
      {"labels backwards and forwards, label alone on a line",
       "START: MVI C,3\nLOOP:  DCR C\n JNZ LOOP\n JMP DONE\n NOP\nDONE:\n HLT\n",
       {{0x0E, 0x03}, {0x0D}, {0xC2, 0x02, 0x20}, {0xC3, 0x0A, 0x20}, {0x00}, {0x76}}, 0x2000},
      {"ORG moves the origin and the labels", "  ORG 3000H\nHERE: JMP HERE\n", {{0xC3, 0x00, 0x30}}, 0x3000},
      {"label on the ORG line", "BEGIN: ORG 2100H\n JMP BEGIN\n", {{0xC3, 0x00, 0x21}}, 0x2100},
      {"EQU with and without colon, used before and after",
       "COUNT EQU 10\nPORT: EQU 0FEH\n MVI B,COUNT\n OUT PORT\n LDA DATA\nDATA EQU 3000H\n",
       {{0x06, 0x0A}, {0xD3, 0xFE}, {0x3A, 0x00, 0x30}}, 0x2000},
      {"EQU in ORG", "BASE EQU 2800H\n ORG BASE+10H\n NOP\n", {{0x00}}, 0x2810},
      {"EQU at both ends of 16 bits", "LOW EQU -8000H\nHIGH EQU 0FFFFH\n LXI H,LOW\n LXI D,HIGH\n",
       {{0x21, 0x00, 0x80}, {0x11, 0xFF, 0xFF}}, 0x2000},
      {"every way of writing a number",
       " MVI A,0FFH\n MVI B,255\n MVI C,11111111B\n MVI D,'A'\n MVI E,\"z\"\n MVI H,0ffh\n MVI L,0B\n"
       " LXI H,0\n",
       {{0x3E, 0xFF}, {0x06, 0xFF}, {0x0E, 0xFF}, {0x16, 0x41}, {0x1E, 0x7A}, {0x26, 0xFF}, {0x2E, 0x00},
        {0x21, 0x00, 0x00}},
       0x2000},
      {"sums, differences and signs",
       "TOP EQU 3010H\n LXI H,TOP-10H+2\n MVI A,-1\n MVI B,'0'+5\n LXI D,-2\n ADI +3\n SUI 1-1\n",
       {{0x21, 0x02, 0x30}, {0x3E, 0xFF}, {0x06, 0x35}, {0x11, 0xFE, 0xFF}, {0xC6, 0x03}, {0xD6, 0x00}}, 0x2000},
      {"lower case, tabs, comments, CR LF line ends, a ';' in quotes",
       "; a comment line\r\n\r\nloop:\tmvi a,';' ; load\r\n\tjnz Loop\r\n",
       {{0x3E, 0x3B}, {0xC2, 0x00, 0x20}}, 0x2000},
      {"END ends the reading, label on its line",
       " JMP LAST\nLAST: END\n this line is not read ???\n",
       {{0xC3, 0x03, 0x20}}, 0x2000},
      {"bytes with the closing HLT fill the window to 3FFFH", " ORG 3FFCH\n LXI H,0\n",
       {{0x21, 0x00, 0x00}}, 0x3FFC},
      {"no line end at the end", " HLT", {{0x76}}, 0x2000},
  };
  for (const row& r : rows) EXPECT_EQ(listing(r.source), lines_of(keypad_program(r.bytes, r.origin))) << r.name;
}

// Each bad source with the errors it gives, line and column each.
TEST(Assemble, BadSourcesGiveTheirErrorsAtLineAndColumn) {
  struct row {
    std::string source;
    std::vector<asm_error> errors;
  };
  const std::vector<row> rows = {
      {" FOO A", {{1, 2, "unknown mnemonic 'FOO'"}}},
      {"LOOP MOV A,B", {{1, 1, "unknown mnemonic 'LOOP' (a label ends in a colon)"}}},
      {" MOV M,M", {{1, 6, "MOV M,M is no instruction: its code 76H is HLT"}}},
      {" PUSH SP", {{1, 7, "PUSH takes the register pair B, D, H or PSW"}}},
      {" INX PSW", {{1, 6, "INX takes the register pair B, D, H or SP"}}},
      {" LDAX H", {{1, 7, "LDAX takes the register pair B or D"}}},
      {" STAX SP", {{1, 7, "STAX takes the register pair B or D"}}},
      {" ADD 5", {{1, 6, "ADD takes a register A, B, C, D, E, H, L or M here"}}},
      {" MOV A", {{1, 2, "MOV takes two operands"}}},
      {" INR A,B", {{1, 8, "INR takes one operand"}}},
      {" HLT A", {{1, 6, "HLT takes no operand"}}},
      {" MOV A,", {{1, 8, "an operand is missing"}}},
      {" MVI A,256", {{1, 8, "the value 256 (0100H) is out of range for MVI (8 bits)"}}},
      {" MVI A,-129", {{1, 8, "the value -129 is out of range for MVI (8 bits)"}}},
      {" LXI H,0FFFFH+1", {{1, 8, "the value 65536 (10000H) is out of range for LXI (16 bits)"}}},
      {" RST 8", {{1, 6, "the value 8 is out of range for RST (0-7)"}}},
      {" ADI 70000", {{1, 6, "the number 70000 is out of range (the largest is FFFFH)"}}},
      {" LXI H,3fff", {{1, 8, "'3fff' is not a number (a hexadecimal number ends in H: 3fffH)"}}},
      {" MVI A,FFH", {{1, 8, "undefined name 'FFH' (a hexadecimal number starts with a digit: 0FFH)"}}},
      {" MVI A,12B", {{1, 8, "'12B' is not a number (a hexadecimal number ends in H: 12BH)"}}},
      {" MVI A,'AB'", {{1, 8, "a character constant holds exactly one character"}}},
      {" MVI A,'A", {{1, 8, "the character constant has no closing quote"}}},
      {" MVI A,B+1", {{1, 8, "'B' is a register, not a value"}}},
      {" ADI 1 2", {{1, 8, "expected + or - before '2'"}}},
      {" ADI 1+", {{1, 7, "a value is missing after '+'"}}},
      {" JMP $", {{1, 6, "unexpected character '$'"}}},
      {" JMP NOWHERE", {{1, 6, "undefined name 'NOWHERE'"}}},
      {"X: NOP\nX: NOP", {{2, 1, "'X' is already defined on line 1"}}},
      {"HERE: FOO\n JMP HERE", {{1, 7, "unknown mnemonic 'FOO'"}}},  // the label stands all the same
      {"A: NOP", {{1, 1, "'A' is a reserved word and cannot be a name"}}},
      {"MOV EQU 1\n NOP", {{1, 1, "'MOV' is a reserved word and cannot be a name"}}},
      {"X EQU Y\nY EQU 1\n NOP", {{1, 7, "'Y' is defined only below; ORG and EQU take names defined above them"}}},
      {" ORG 1000H\n NOP", {{1, 6, "ORG 1000H lies outside 2000H-3FFFH"}}},
      {" ORG 4000H\n NOP", {{1, 6, "ORG 4000H lies outside 2000H-3FFFH"}}},
      {" NOP\n ORG 2100H", {{2, 2, "ORG must come before the first instruction and the first label"}}},
      {"HERE:\n ORG 2100H\n NOP", {{2, 2, "ORG must come before the first instruction and the first label"}}},
      {" ORG 2100H\n ORG 2200H\n NOP", {{2, 2, "only one ORG is allowed; the first is on line 1"}}},
      {" EQU 5\n NOP", {{1, 2, "EQU needs a name before it"}}},
      {"X EQU 0FFFFH+1\n MVI A,X", {{1, 7, "the value 65536 (10000H) is out of range for EQU (16 bits)"}}},
      {"X EQU -8000H-1\n NOP", {{1, 7, "the value -32769 is out of range for EQU (16 bits)"}}},
      // Doubling names would otherwise pass any integer's range in a few dozen lines.
      {"X EQU 0FFFFH\nY EQU X+X+X+X\nZ EQU Y+Y+Y+Y\n NOP",
       {{2, 7, "the value 262140 (3FFFCH) is out of range for EQU (16 bits)"}}},
      {" NOP\n END 5", {{2, 6, "END takes no operand"}}},
      {" ORG 3FFDH\n LXI H,0", {{2, 2, "the program with its closing HLT passes 3FFFH"}}},
      {"; nothing\n", {{1, 1, "the source holds no instruction"}}},
      {" NOP\x01", {{1, 5, "unexpected byte in the source text"}}},
      // All of them in one run, in line order, whichever pass found them.
      {" JMP X\n MOV M,M\nX: NOP\nX: NOP\n FOO\n",
       {{2, 6, "MOV M,M is no instruction: its code 76H is HLT"},
        {4, 1, "'X' is already defined on line 3"}, {5, 2, "unknown mnemonic 'FOO'"}}},
  };
  for (const row& r : rows) {
    asm_result got = assemble(r.source);
    EXPECT_FALSE(got.ok) << r.source;
    EXPECT_TRUE(got.program.entries.empty()) << r.source;
    std::string want, have;
    for (const asm_error& e : r.errors)
      want += std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.message + "\n";
    for (const asm_error& e : got.errors)
      have += std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.message + "\n";
    EXPECT_EQ(have, want) << r.source;
  }
}

}  // namespace
