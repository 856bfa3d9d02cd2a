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

// Errors as "line:column: message" a line, so a mismatch shows them all.
std::string errors_text(const std::vector<asm_error>& errors) {
  std::string shown;
  for (const asm_error& e : errors)
    shown += std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.message + "\n";
  return shown;
}

std::string listing(std::string_view source) {
  asm_result r = assemble(source);
  return r.ok ? lines_of(r.program) : "errors:\n" + errors_text(r.errors);
}

// Every form that the keypad builds, written the textbook way, and the
// Intel encoding of each; the listing lines must be the keypad's.
TEST(Assemble, EachKeypadFormGivesTheKeypadsListingLines) {
  struct row {
    const char* source;
    instruction_bytes bytes;
  };
  const std::vector<row> rows = {
      // clang-format off
      {"MOV B,C", {0x41}},          {"mov m,a", {0x77}},          {"MOV A,M", {0x7E}},
      {"MOV H,L", {0x65}},          {"MVI A,3FH", {0x3E, 0x3F}},  {"MVI M,0", {0x36, 0x00}},
      {"LDA 3000H", {0x3A, 0x00, 0x30}}, {"STA 3002H", {0x32, 0x02, 0x30}},
      {"LHLD 2050H", {0x2A, 0x50, 0x20}}, {"SHLD 2100H", {0x22, 0x00, 0x21}},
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
      {"JM 3FFFH", {0xFA, 0xFF, 0x3F}},  {"CALL 2010H", {0xCD, 0x10, 0x20}},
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
      // clang-format on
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
       {{0x0E, 0x03}, {0x0D}, {0xC2, 0x02, 0x20}, {0xC3, 0x0A, 0x20}, {0x00}, {0x76}},
       0x2000},
      {"ORG moves the origin and the labels", "  ORG 2F00H\nHERE: JMP HERE\n", {{0xC3, 0x00, 0x2F}}, 0x2F00},
      {"label on the ORG line", "BEGIN: ORG 2100H\n JMP BEGIN\n", {{0xC3, 0x00, 0x21}}, 0x2100},
      {"EQU with and without colon, used before and after",
       "COUNT EQU 10\nPORT: EQU 0FEH\n MVI B,COUNT\n OUT PORT\n LDA DATA\nDATA EQU 3000H\n",
       {{0x06, 0x0A}, {0xD3, 0xFE}, {0x3A, 0x00, 0x30}},
       0x2000},
      {"EQU in ORG", "BASE EQU 2800H\n ORG BASE+10H\n NOP\n", {{0x00}}, 0x2810},
      {"the last ORG before the code gives the origin", " ORG 2100H\n ORG 2200H\n NOP\n ORG 2300H\n", {{0x00}}, 0x2200},
      {"$ is the statement's address",
       " ORG 2100H\n NOP\n JMP $\n LXI H,$+3\nNEXT EQU $\n JMP NEXT\n",
       {{0x00}, {0xC3, 0x01, 0x21}, {0x21, 0x07, 0x21}, {0xC3, 0x07, 0x21}},
       0x2100},
      {"EQU at both ends of 16 bits",
       "LOW EQU -8000H\nHIGH EQU 0FFFFH\n LXI H,LOW\n LXI D,HIGH\n",
       {{0x21, 0x00, 0x80}, {0x11, 0xFF, 0xFF}},
       0x2000},
      {"every way of writing a number",
       " MVI A,0FFH\n MVI B,255\n MVI C,11111111B\n MVI D,'A'\n MVI E,\"z\"\n MVI H,0ffh\n MVI L,0B\n"
       " LXI H,0\n",
       {{0x3E, 0xFF},
        {0x06, 0xFF},
        {0x0E, 0xFF},
        {0x16, 0x41},
        {0x1E, 0x7A},
        {0x26, 0xFF},
        {0x2E, 0x00},
        {0x21, 0x00, 0x00}},
       0x2000},
      {"sums, differences and signs",
       "TOP EQU 3010H\n LXI H,TOP-10H+2\n MVI A,-1\n MVI B,'0'+5\n LXI D,-2\n ADI +3\n SUI 1-1\n",
       {{0x21, 0x02, 0x30}, {0x3E, 0xFF}, {0x06, 0x35}, {0x11, 0xFE, 0xFF}, {0xC6, 0x03}, {0xD6, 0x00}},
       0x2000},
      {"lower case, tabs, comments, CR LF line ends, a ';' in quotes, a quote twice, a comment not in ASCII",
       "; a comment line\r\n\r\nloop:\tmvi a,';' ; load caf\xC3\xA9\r\n\tjnz Loop\r\n MVI B,''''\n",
       {{0x3E, 0x3B}, {0xC2, 0x00, 0x20}, {0x06, 0x27}},
       0x2000},
      {"END ends the reading, label on its line",
       " JMP LAST\nLAST: END\n this line is not read ???\n",
       {{0xC3, 0x03, 0x20}},
       0x2000},
      {"bytes with the closing HLT fill the program area to 2FFFH",
       " ORG 2FFCH\n LXI H,0\n",
       {{0x21, 0x00, 0x00}},
       0x2FFC},
      {"no line end at the end", " HLT", {{0x76}}, 0x2000},
  };
  for (const row& r : rows) EXPECT_EQ(listing(r.source), lines_of(keypad_program(r.bytes, r.origin))) << r.name;
}

// Each bad source with the errors it gives, line and column each.
const std::string BLOCK =
    "the instructions form one block, which becomes the listing, so DB, DW, DS and ORG go before or after it";

const std::string NEVER_RUN =
    "a run starts at 2000H, and a jump out of 2000H-2FFFH is illegal; place it from 2000H (ORG 2000H) and the data "
    "from 3000H on";
const std::string HIGH_LOW =
    "HIGH and LOW are not taken here: give the byte itself (HIGH 3050H is 30H, LOW 3050H is 50H), or load the whole "
    "address into a pair with LXI";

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
      {" MVI A,'AB'", {{1, 8, "a character constant holds exactly one character (only DB takes a string)"}}},
      {" MVI A,''", {{1, 8, "a character constant holds exactly one character (only DB takes a string)"}}},
      {" MVI A,'\xC3\xA9'",
       {{1, 9, "a character outside ASCII (a byte C3H of this file) cannot be quoted; give its code as a number"}}},
      {" MVI A,'\t'", {{1, 9, "a control character cannot be quoted; give its code (09H) as a number"}}},
      {" MVI A,'A", {{1, 8, "the character constant has no closing quote"}}},
      {" MVI A,B+1", {{1, 8, "'B' is a register, not a value"}}},
      {" ADI 1 2", {{1, 8, "expected + or - before '2'"}}},
      {" ADI 1+", {{1, 7, "a value is missing after '+'"}}},
      {" JMP $3000",
       {{1, 6, "'$3000' is not a number (a hexadecimal number ends in H: 3000H; $ alone is the current address)"}}},
      {" MVI A,$ff",
       {{1, 8, "'$FF' is not a number (a hexadecimal number ends in H: 0FFH; $ alone is the current address)"}}},
      // Address operands must lie in the memory; LXI's word is a value.
      {" LDA 4000H", {{1, 6, "the address 4000H lies outside the memory 2000H-3FFFH"}}},
      // Outside the window read either way, so no hexadecimal is suggested.
      {" LDA 4000", {{1, 6, "the address decimal 4000 = 0FA0H lies outside the memory 2000H-3FFFH"}}},
      {" LDA 3000",
       {{1, 6, "the address decimal 3000 = 0BB8H lies outside the memory 2000H-3FFFH; did you mean 3000H?"}}},
      {" JMP 2050",
       {{1, 6, "the address decimal 2050 = 0802H lies outside the memory 2000H-3FFFH; did you mean 2050H?"}}},
      {" CALL 0100H", {{1, 7, "the address 0100H lies outside the memory 2000H-3FFFH"}}},
      {" CALL 100", {{1, 7, "the address decimal 100 = 0064H lies outside the memory 2000H-3FFFH"}}},
      {" SHLD 3FFFH+1", {{1, 7, "the address 4000H lies outside the memory 2000H-3FFFH"}}},
      {" JNZ -1", {{1, 6, "the address -1 lies outside the memory 2000H-3FFFH"}}},
      {" LHLD 0", {{1, 7, "the address decimal 0 = 0000H lies outside the memory 2000H-3FFFH"}}},
      {"X EQU 4000H\n STA X", {{2, 6, "the address 4000H lies outside the memory 2000H-3FFFH"}}},
      {" JMP NOWHERE", {{1, 6, "undefined name 'NOWHERE'"}}},
      {"X: NOP\nX: NOP", {{2, 1, "'X' is already defined on line 1"}}},
      {"HERE: FOO\n JMP HERE", {{1, 7, "unknown mnemonic 'FOO'"}}},  // the label stands all the same
      {"A: NOP", {{1, 1, "'A' is a reserved word and cannot be a name"}}},
      {"MOV EQU 1\n NOP", {{1, 1, "'MOV' is a reserved word and cannot be a name"}}},
      {"X EQU Y\nY EQU 1\n NOP", {{1, 7, "'Y' is defined only below; ORG, EQU and DS take names defined above them"}}},
      {" ORG 1000H\n NOP", {{1, 6, "ORG 1000H lies outside 2000H-3FFFH"}}},
      {" ORG 4000H\n NOP", {{1, 6, "ORG 4000H lies outside 2000H-3FFFH"}}},
      {" NOP\n ORG 2100H\n NOP", {{3, 2, "this instruction does not follow the one on line 1: " + BLOCK}}},
      {" NOP\n DS 1\n NOP\n NOP", {{3, 2, "this instruction does not follow the one on line 1: " + BLOCK}}},
      {" NOP\n ORG 2000H\n NOP", {{3, 2, "this instruction does not follow the one on line 1: " + BLOCK}}},
      {" EQU 5\n NOP", {{1, 2, "EQU needs a name before it"}}},
      {"X EQU 0FFFFH+1\n MVI A,X", {{1, 7, "the value 65536 (10000H) is out of range for EQU (16 bits)"}}},
      {"X EQU -8000H-1\n NOP", {{1, 7, "the value -32769 is out of range for EQU (16 bits)"}}},
      // Doubling names would otherwise pass any integer's range in a few dozen lines.
      {"X EQU 0FFFFH\nY EQU X+X+X+X\nZ EQU Y+Y+Y+Y\n NOP",
       {{2, 7, "the value 262140 (3FFFCH) is out of range for EQU (16 bits)"}}},
      {" NOP\n END 5", {{2, 6, "END takes no operand"}}},
      {" ORG 2FFFH\n" +
           [] {
             std::string nops;
             for (int k = 0; k < 4097; ++k) nops += " NOP\n";
             return nops;
           }(),
       {{4098, 2, "the program with its closing HLT passes 3FFFH"}}},
      // Code where Run never reaches it.
      {" ORG 3FFDH\n LXI H,0", {{2, 2, "the program is placed at 3FFDH, where Run never reaches it: " + NEVER_RUN}}},
      {" ORG 3000H\nX: NOP\n JMP X",
       {{2, 4, "the program is placed at 3000H, where Run never reaches it: " + NEVER_RUN}}},
      // Numbers and words as other books write them.
      {" MVI A,377Q", {{1, 8, "'377Q' is not a number (octal numbers are not taken: 377Q is 255, written 0FFH)"}}},
      {" MVI A,17o", {{1, 8, "'17o' is not a number (octal numbers are not taken: 17O is 15, written 0FH)"}}},
      {" MVI A,7Q", {{1, 8, "'7Q' is not a number (octal numbers are not taken: 7Q is 7, written 7)"}}},
      {" MVI A,0xFF", {{1, 8, "'0xFF' is not a number (a hexadecimal number ends in H: 0FFH)"}}},
      {" LXI H,0x3000", {{1, 8, "'0x3000' is not a number (a hexadecimal number ends in H: 3000H)"}}},
      {" MVI A,255D", {{1, 8, "'255D' is not a number (a decimal number takes no D: 255)"}}},
      {" MVI A,0b1010", {{1, 8, "'0b1010' is not a number (a binary number ends in B: 1010B)"}}},
      {" MVI A,HIGH 3050H", {{1, 8, HIGH_LOW}}},
      {" MVI A,LOW(3050H)", {{1, 8, HIGH_LOW}}},
      {"X EQU HIGH 3050H\n NOP", {{1, 7, HIGH_LOW}}},
      {"COUNT SET 5\n NOP", {{1, 7, "SET is not taken: a name gets its value once, with EQU (COUNT EQU 5)"}}},
      {"COUNT: SET 5\n NOP", {{1, 8, "SET is not taken: a name gets its value once, with EQU (COUNT EQU 5)"}}},
      {" JMP *",
       {{1, 6,
         "unexpected character '*' (the address of the statement is written $, and values are only "
         "added and subtracted)"}}},
      {" MVI A,2*3",
       {{1, 9,
         "unexpected character '*' (the address of the statement is written $, and values are "
         "only added and subtracted)"}}},
      {"; nothing\n", {{1, 1, "the source holds no instruction"}}},
      {" NOP\x01", {{1, 5, "unexpected control character 01H"}}},
      {" NOP \xC3\xA9",
       {{1, 6, "unexpected byte C3H: outside comments and quotes the source takes ASCII characters only"}}},
      // A token is shown cut, however long it was written.
      {" MVI A," + std::string(100, 'X'), {{1, 8, "undefined name '" + std::string(40, 'X') + "...'"}}},
      {" ADI " + std::string(100, '1'),
       {{1, 6, "the number " + std::string(40, '1') + "... is out of range (the largest is FFFFH)"}}},
      // All of them in one run, in line order, whichever pass found them.
      {" JMP X\n MOV M,M\nX: NOP\nX: NOP\n FOO\n",
       {{2, 6, "MOV M,M is no instruction: its code 76H is HLT"},
        {4, 1, "'X' is already defined on line 3"},
        {5, 2, "unknown mnemonic 'FOO'"}}},
  };
  for (const row& r : rows) {
    asm_result got = assemble(r.source);
    EXPECT_FALSE(got.ok) << r.source;
    EXPECT_TRUE(got.program.entries.empty()) << r.source;
    EXPECT_EQ(errors_text(got.errors), errors_text(r.errors)) << r.source;
  }
}

}  // namespace

namespace {

// The data as "ADDR: BB BB\n" a block.
std::string data_of(const asm_result& r) {
  std::string out;
  char s[8];
  for (const asm_data& d : r.data) {
    std::snprintf(s, sizeof s, "%04X:", static_cast<unsigned>(d.address));
    out += s;
    for (unsigned char b : d.bytes) {
      std::snprintf(s, sizeof s, " %02X", b);
      out += s;
    }
    out += "\n";
  }
  return out;
}

TEST(Assemble, DataDirectivesPlaceTheirBytesBesideTheProgram) {
  struct row {
    const char* name;
    std::string source;
    std::vector<instruction_bytes> program;
    int origin;
    std::string data;
  };
  const std::vector<row> rows = {
      {"code from 2000H, data with ORG 3000H, used before it is defined",
       " LDA FIRST\n MOV B,A\n LDA FIRST+1\n ADD B\n STA SUM\n HLT\n ORG 3000H\nFIRST: DB 05H, 03H\nSUM: DS 1\n",
       {{0x3A, 0x00, 0x30}, {0x47}, {0x3A, 0x01, 0x30}, {0x80}, {0x32, 0x02, 0x30}, {0x76}},
       0x2000,
       "3000: 05 03\n"},
      {"strings, a quote twice, characters and values in one DB",
       " NOP\n ORG 3000H\n DB 'IT''S', \"A;B\", 'A'+1, -1, 10B, 0\n",
       {{0x00}},
       0x2000,
       "3000: 49 54 27 53 41 3B 42 42 FF 02 00\n"},
      {"DW low byte first, labels and negative values",
       " NOP\n ORG 3100H\nW: DW 1234H, -1, W, $\n",
       {{0x00}},
       0x2000,
       "3100: 34 12 FF FF 00 31 00 31\n"},
      {"DS reserves without placing, its label and $ after it",
       " LXI H,BUF\n MVI C,LEN\n ORG 3000H\nBUF: DS 4\nLEN EQU $-BUF\n DB LEN\n",
       {{0x21, 0x00, 0x30}, {0x0E, 0x04}},
       0x2000,
       "3004: 04\n"},
      {"the length of a message with $",
       " MVI C,LEN\n ORG 3000H\nMSG: DB 'HELLO'\nLEN EQU $-MSG\n",
       {{0x0E, 0x05}},
       0x2000,
       "3000: 48 45 4C 4C 4F\n"},
      {"data before the code, blocks in address order",
       " ORG 3010H\n DB 2\n ORG 3000H\n DB 1\n ORG 2000H\n NOP\n",
       {{0x00}},
       0x2000,
       "3000: 01\n3010: 02\n"},
      {"code up to 2FFFH, data right after its closing HLT, DW up to 3FFFH",
       " ORG 2FFEH\n NOP\n ORG 3000H\n DB 7\n ORG 3FFEH\n DW 0BEEFH\n",
       {{0x00}},
       0x2FFE,
       "3000: 07\n3FFE: EF BE\n"},
      {"DS up to the window's last byte", " NOP\n ORG 3FFEH\n DB 1\n DS 1\n", {{0x00}}, 0x2000, "3FFE: 01\n"},
      {"DS of the last byte alone", " NOP\n ORG 3FFFH\n DS 1\n", {{0x00}}, 0x2000, ""},
      {"data in the program area, behind the closing HLT",
       " NOP\n DS 1\nTABLE: DB 1,2,3\n",
       {{0x00}},
       0x2000,
       "2002: 01 02 03\n"},
  };
  for (const row& r : rows) {
    asm_result got = assemble(r.source);
    ASSERT_TRUE(got.ok) << r.name << ": " << (got.errors.empty() ? "" : got.errors[0].message);
    EXPECT_EQ(lines_of(got.program), lines_of(keypad_program(r.program, r.origin))) << r.name;
    EXPECT_EQ(data_of(got), r.data) << r.name;
  }
}

TEST(Assemble, DataThatCannotBePlacedIsAnError) {
  struct row {
    std::string source;
    std::vector<asm_error> errors;
  };
  const std::vector<row> rows = {
      {" NOP\n ORG 3000H\n DB", {{3, 2, "DB takes at least one value"}}},
      {" NOP\n ORG 3000H\n DB ''", {{3, 5, "an empty string places no byte"}}},
      {" NOP\n ORG 3000H\n DW 'AB'", {{3, 5, "DW takes values; character strings go in DB"}}},
      {" NOP\n ORG 3000H\n DB 'AB'+1",
       {{3, 5, "a character constant holds exactly one character (only DB takes a string)"}}},
      {" NOP\n ORG 3000H\n DB 1,256,-129",
       {{3, 7, "the value 256 (0100H) is out of range for DB (8 bits)"},
        {3, 11, "the value -129 is out of range for DB (8 bits)"}}},
      {" NOP\n ORG 3000H\n DW 0FFFFH+1", {{3, 5, "the value 65536 (10000H) is out of range for DW (16 bits)"}}},
      {" NOP\n ORG 3000H\n DB X", {{3, 5, "undefined name 'X'"}}},
      {" NOP\n ORG 3FFEH\n DB 1,2,3", {{3, 2, "DB places bytes past 3FFFH"}}},
      {" NOP\n ORG 3FFFH\n DW 1", {{3, 2, "DW places bytes past 3FFFH"}}},
      {" NOP\n ORG 3000H\n DB 1,2\n ORG 3001H\n DB 3", {{5, 2, "the byte at 3001H is placed already on line 3"}}},
      {" ORG 2001H\n DB 1\n ORG 2000H\n LXI H,0", {{4, 2, "the byte at 2001H is placed already on line 2"}}},
      {" NOP\nX: DB 5",
       {{2, 4,
         "data belongs at 3000H or later (ORG 3000H): 2001H, right behind the program, is "
         "where Run puts its closing HLT, and 2000H-2FFFH holds the instructions"}}},
      {" NOP\n DS -1", {{2, 5, "DS takes a count of bytes, not -1"}}},
      {" NOP\n ORG 3FFFH\n DS 2", {{3, 5, "DS 2 from 3FFFH passes 3FFFH"}}},
      {" NOP\n DS N\nN EQU 2", {{2, 5, "'N' is defined only below; ORG, EQU and DS take names defined above them"}}},
      {" NOP\n DS 1,2", {{2, 7, "DS takes one value"}}},
      {"X DB 1\n NOP", {{1, 1, "unknown mnemonic 'X' (a label ends in a colon)"}}},
      {"DB: NOP", {{1, 1, "'DB' is a reserved word and cannot be a name"}}},
      {" ORG 3000H\n DB 1", {{1, 1, "the source holds no instruction"}}},
  };
  for (const row& r : rows) {
    asm_result got = assemble(r.source);
    EXPECT_FALSE(got.ok) << r.source;
    EXPECT_TRUE(got.data.empty()) << r.source;
    EXPECT_EQ(errors_text(got.errors), errors_text(r.errors)) << r.source;
  }
}

// Files as editors leave them: each is read, and a warning says how.
TEST(Assemble, ByteOrderMarkAndLoneCarriageReturnsAreReadWithAWarning) {
  struct row {
    const char* name;
    std::string source;
    std::vector<asm_error> warnings;
  };
  const std::vector<row> rows = {
      {"byte-order mark",
       "\xEF\xBB\xBF MVI A,1\n JMP 2000H\n",
       {{1, 1, "the UTF-8 byte-order mark at the start of the file is skipped"}}},
      {"CR alone", " MVI A,1\r JMP 2000H\r", {{1, 1, "the lines end in CR alone; each CR is read as a line end"}}},
      {"both, CR alone only from line 2",
       "\xEF\xBB\xBF MVI A,1\r\n JMP 2000H\r",
       {{1, 1, "the UTF-8 byte-order mark at the start of the file is skipped"},
        {2, 1, "the lines end in CR alone; each CR is read as a line end"}}},
  };
  for (const row& r : rows) {
    asm_result got = assemble(r.source);
    ASSERT_TRUE(got.ok) << r.name;
    EXPECT_EQ(lines_of(got.program), lines_of(keypad_program({{0x3E, 0x01}, {0xC3, 0x00, 0x20}}))) << r.name;
    std::string want, have;
    for (const asm_error& e : r.warnings)
      want += std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.message + "\n";
    for (const asm_error& e : got.warnings)
      have += std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.message + "\n";
    EXPECT_EQ(have, want) << r.name;
  }
  // Columns count from behind the mark, and lines from each lone CR.
  asm_result bad = assemble("\xEF\xBB\xBF NOP\r FOO\r");
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_EQ(bad.errors[0].line, 2);
  EXPECT_EQ(bad.errors[0].column, 2);
  EXPECT_EQ(assemble("\xEF\xBB\xBF FOO\n").errors.at(0).column, 2);
}

// The program above 2000H is reached through the bytes below it.
TEST(Assemble, CodeAbove2000HWarnsOfTheSlideBelowIt) {
  struct row {
    std::string source, warnings;
  };
  const std::vector<row> rows = {
      {" ORG 2100H\n NOP\n",
       "2:2: the program starts at 2100H, but Run starts at 2000H and slides through the 256 "
       "bytes below it (00H, NOP) to get there\n"},
      {" ORG 3000H\n DB 1\n ORG 2001H\nGO: MVI A,1\n",
       "4:5: the program starts at 2001H, but Run starts at 2000H and slides through the byte below it (00H, NOP) "
       "to get there\n"},
      {" ORG 2000H\n NOP\n", ""},
      {" NOP\n ORG 2100H\n DB 1\n", ""},
  };
  for (const row& r : rows) {
    asm_result got = assemble(r.source);
    EXPECT_TRUE(got.ok) << r.source << errors_text(got.errors);
    EXPECT_EQ(errors_text(got.warnings), r.warnings) << r.source;
  }
}

TEST(Assemble, ProgramAreaDataIsNamedForTheListing) {
  asm_result r = assemble(" NOP\n DS 1\nT: DB 1,2\n ORG 3005H\n DB 3\n ORG 2FFFH\n DW 0\n");
  ASSERT_TRUE(r.ok);
  std::vector<asm_error> refused = program_area_data(r.data);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0].line, 3);
  EXPECT_EQ(refused[0].column, 4);
  EXPECT_EQ(refused[0].message,
            "the data at 2002H lies in the program area 2000H-2FFFH, which a .COD listing fills with instructions "
            "only; place data from 3000H on (ORG 3000H)");
  EXPECT_EQ(refused[1].line, 7) << "a DW that reaches into 3000H starts in the program area";
}

}  // namespace
