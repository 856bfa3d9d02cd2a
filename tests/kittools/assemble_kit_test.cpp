// Assembling for the trainer kit: the restart vectors 0000H-003FH take
// code and data apart from the program's block; without the kit they are
// outside the memory as before.
#include <gtest/gtest.h>

#include "asm/assemble.h"

namespace {

std::string first_error(const asm_result& r) {
  return r.errors.empty()
             ? ""
             : std::to_string(r.errors[0].line) + ":" + std::to_string(r.errors[0].column) + ": " + r.errors[0].message;
}

std::string vector_text(const asm_result& r) {
  std::string out;
  for (const asm_data& d : r.vectors) {
    char at[8];
    std::snprintf(at, sizeof at, "%04X:", d.address);
    out += (out.empty() ? "" : " ") + std::string(at);
    for (unsigned char b : d.bytes) {
      char byte[4];
      std::snprintf(byte, sizeof byte, "%02X", b);
      out += byte;
    }
  }
  return out;
}

TEST(AssembleKit, TheVectorsTakeCodeAndDataApartFromTheProgram) {
  struct row {
    const char* what;
    const char* source;
    const char* vectors;
    int origin;
    std::size_t program_bytes;
  };
  const row rows[] = {
      {"a JMP at RST 7.5's vector, the program behind it at 2000H",
       " ORG 003CH\n JMP ISR\n ORG 2000H\n EI\n HLT\nISR: EI\n RET\n", "003C:C30220", 0x2000, 4},
      {"the program first, the vectors after it", " NOP\n ORG 0024H\n JMP 2000H\n ORG 0000H\n DB 0C9H\n",
       "0000:C9 0024:C30020", 0x2000, 1},
      {"two vectors, a label in them and a call to one",
       " ORG 0008H\nR1: RET\n ORG 0010H\n DW 1234H\n ORG 2000H\n CALL R1\n", "0008:C9 0010:3412", 0x2000, 3},
      {"DS leaves bytes between them", " ORG 0000H\n DS 60\n RET\n ORG 2000H\n RST 0\n", "003C:C9", 0x2000, 1},
  };
  for (const row& r : rows) {
    const asm_result a = assemble(r.source, true);
    ASSERT_TRUE(a.ok) << r.what << ": " << first_error(a);
    EXPECT_EQ(vector_text(a), r.vectors) << r.what;
    EXPECT_EQ(a.program.origin, r.origin) << r.what;
    EXPECT_EQ(a.program.entries.size(), r.program_bytes) << r.what;
    EXPECT_TRUE(a.data.empty()) << r.what;
  }
}

TEST(AssembleKit, WhatLiesOutsideIsStillRefused) {
  struct row {
    const char* what;
    const char* source;
    bool kit;
    const char* error;
  };
  const row rows[] = {
      {"without the kit, no vectors", " ORG 003CH\n JMP 2000H\n", false,
       "1:6: ORG 003CH lies outside 2000H-3FFFH (the restart vectors 0000H-003FH take code only in the trainer kit's mode)"},
      {"without the kit, no jump there", " JMP 0038H\n", false,
       "1:6: the address 0038H lies outside the memory 2000H-3FFFH"},
      {"between the vectors and the window", " ORG 0040H\n NOP\n", true,
       "1:6: ORG 0040H lies outside 0000H-003FH and 2000H-3FFFH"},
      {"a jump between them", " JMP 1000H\n", true,
       "1:6: the address 1000H lies outside the memory 0000H-003FH and 2000H-3FFFH"},
      {"an instruction across 003FH", " ORG 003EH\n JMP 2000H\n ORG 2000H\n NOP\n", true,
       "2:2: the instruction passes 003FH, the end of the restart vectors"},
      {"DB across 003FH", " ORG 003FH\n DB 1,2\n ORG 2000H\n NOP\n", true, "2:2: DB places bytes past 003FH"},
      {"DS across 003FH", " ORG 0030H\n DS 17\n ORG 2000H\n NOP\n", true, "2:5: DS 17 (0011H) from 0030H passes 003FH"},
      {"a vector placed twice", " ORG 003CH\n RET\n ORG 003CH\n NOP\n ORG 2000H\n NOP\n", true,
       "4:2: the byte at 003CH is placed already on line 2"},
      {"vectors alone are no program", " ORG 003CH\n RET\n", true, "1:1: the source holds no instruction"},
  };
  for (const row& r : rows) {
    const asm_result a = assemble(r.source, r.kit);
    EXPECT_FALSE(a.ok) << r.what;
    EXPECT_EQ(first_error(a), r.error) << r.what;
  }
}

}  // namespace
