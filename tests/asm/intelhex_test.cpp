#include "asm/intelhex.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "asm/keypad_listing.h"
#include "support/scratch_folder.h"
#include "support/slurp.h"

namespace {

// Checksums worked out by hand: the two's complement of the record's byte sum.
TEST(IntelHex, RecordsCarryTheBytesTheHltAndTheEndRecord) {
  EXPECT_EQ(intel_hex_text(keypad_program({{0x3E, 0x05}})), ":032000003E057624\r\n:00000001FF\r\n");

  // 16 bytes fill the first record; the HLT opens the second at 3010H.
  std::vector<instruction_bytes> sixteen(16, instruction_bytes{0x00});
  EXPECT_EQ(intel_hex_text(keypad_program(sixteen, 0x3000)), ":10300000" + std::string(32, '0') +
                                                                 "C0\r\n"
                                                                 ":013010007649\r\n"
                                                                 ":00000001FF\r\n");
}

// Data comes in address order, whatever the source's order; a run that
// meets the one before it shares its records.
TEST(IntelHex, DataRunsFollowInAddressOrderAndJoinWhereTheyMeet) {
  const std::vector<asm_data> data = {{0x3000, {0x01, 0x02}, 5, 1}, {0x2003, {0x09}, 3, 1}};
  EXPECT_EQ(intel_hex_text(keypad_program({{0x3E, 0x05}}), data),
            ":042000003E0576091A\r\n"
            ":023000000102CB\r\n"
            ":00000001FF\r\n");
}

// A tool nobody here wrote reads the records back into the program's bytes.
TEST(IntelHex, SrecCatReadsBackTheBytesAndFindsNoChecksumError) {
  ASSERT_EQ(std::system("command -v srec_cat >/dev/null"), 0) << "srec_cat missing: run scripts/deps.sh";
  std::vector<instruction_bytes> code;
  std::string bytes;
  for (int i = 0; i < 20; ++i) {  // 40 bytes and the HLT: three records, the last a short one
    code.push_back({0x3E, static_cast<unsigned char>(0xF0 + i % 16)});
    bytes += '\x3E';
    bytes += static_cast<char>(0xF0 + i % 16);
  }
  bytes += '\x76';
  for (int origin : {0x2000, 0x3F00}) {
    const scratch_folder scratch;
    const std::string hex = scratch.file("test.hex"), bin = scratch.file("test.bin");
    std::string text = intel_hex_text(keypad_program(code, origin));
    std::ofstream(hex, std::ios::binary) << text;
    std::string command = "srec_cat " + hex + " -Intel -offset -" + std::to_string(origin) + " -o " + bin +
                          " -Binary 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << text;
    EXPECT_EQ(slurp(bin), bytes) << origin;

    // The same check refuses a record whose checksum is off by one.
    std::string broken = text;
    broken[broken.find("\r\n") - 1] ^= 1;
    std::ofstream(hex, std::ios::binary) << broken;
    EXPECT_NE(std::system(command.c_str()), 0) << broken;
  }
}

}  // namespace
