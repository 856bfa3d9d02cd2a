#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "sheets/codfile.h"
#include "sheets/codwrite.h"
#include "support/cod_writer.h"
#include "support/scratch_folder.h"
#include "support/slurp.h"

namespace {

cod_entry entry(int opcd, const char* mnemonic, const char* operand) {
  cod_entry e;
  e.opcd = opcd;
  std::string(mnemonic).copy(e.mnemonic, COD_MNEMONIC_CHARS);
  std::string(operand).copy(e.operand, COD_OPERAND_CHARS);
  return e;
}

// The text behind the header, line ends as the platform delivers them.
std::string after_header(const std::string& file) {
  std::string text;
  for (std::size_t i = COD_HEADER_BYTES; i < file.size(); ++i)
    if (!(file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')) text += file[i];
  return text;
}

TEST(CodWrite, TwoInstructionsGiveHeaderThreeLinesAndTheNotice) {
  cod_program p;
  p.entries = {entry(0x3E, "MVI", "A,05H"), entry(0x05, " ", ""), entry(0x76, "HLT", "")};
  const std::string expected =
      "\r\n Address  Mnemonic     Opcode\r\n\r\n"
      // columns: 3 spaces, address 5, 2 spaces, mnemonic 5, space, operand 8, space, opcode, 2 spaces
      "   " "2000 " "  " "MVI  " " " "A,05H   " " " "3E  " "\r\n"
      "   " "2001 " "  " "     " " " "        " " " "05  " "\r\n"
      "   " "2002 " "  " "HLT  " " " "        " " " "76  " "\r\n"
      "\r\n Cop";
  std::string text = cod_write_text(p);
  ASSERT_GT(text.size(), expected.size());
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  EXPECT_EQ(text.find("\r\n", expected.size()), std::string::npos) << "no line end after the notice";
  EXPECT_EQ(text.find("\r\n Address"), 0u);
  EXPECT_EQ(text.find("   2000"), static_cast<std::size_t>(COD_HEADER_BYTES));
  EXPECT_EQ(text.find("   2001"), static_cast<std::size_t>(COD_HEADER_BYTES + 31));
}

TEST(CodWrite, AddressesCountInHexFromTheOriginAndOddValuesKeepTheColumns) {
  cod_program p;
  p.origin = 0x3FF0;
  for (int i = 0; i < 12; ++i) p.entries.push_back(entry(i, "NOP", ""));
  p.entries[11] = entry(0x1FF, "ABCDE", "12345678");  // over-long fields and a value above a byte
  std::string text = cod_write_text(p);
  EXPECT_NE(text.find("   3FF9   NOP            09  \r\n   3FFA   NOP            0A  \r\n"), std::string::npos);
  EXPECT_NE(text.find("   3FFB   ABCD  1234567  FF  \r\n"), std::string::npos);
}

// Save writes back what Open read, the origin included.
TEST(CodWrite, WhatTheReaderGivesIsWrittenBackByteForByte) {
  for (unsigned origin : {0x2000u, 0x3000u, 0x3FF0u}) {
    std::string file = cod_writer::file_text({{"MVI", "A,05H", {0x3E, 0x05}},
                                              {"LXI", "SP,3FFF", {0x31, 0xFF, 0x3F}},
                                              {"LHLD", "2050H", {0x2A, 0x50, 0x20}},
                                              {"MOV", "B,A", {0x47}}});
    // The tests' writer numbers from 2000; the address fields count from the origin.
    const unsigned lines = static_cast<unsigned>((file.rfind("\r\n\r\n") + 2 - COD_HEADER_BYTES) / 31);
    for (unsigned k = 0; k < lines; ++k) {
      char address[8];
      std::snprintf(address, sizeof address, "%-5X", origin + k);
      file.replace(COD_HEADER_BYTES + 31 * k + 3, 5, address);
    }
    cod_read r = cod_read_text(after_header(file));
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.program.origin, static_cast<int>(origin));
    std::string again = cod_write_text(r.program);
    // Only the notice behind " Cop" is our own.
    EXPECT_EQ(again.substr(0, again.find(" Cop")), file.substr(0, file.find(" Cop"))) << origin;
    cod_read reread = cod_read_text(after_header(again));
    ASSERT_TRUE(reread.ok) << reread.reason;
    EXPECT_EQ(cod_write_text(reread.program), again) << origin;
  }
}

TEST(CodWrite, FileOnDiskHoldsTheTextAndAReadOnlyFileIsRefused) {
  const scratch_folder dir;
  const std::string path = dir.file("codwrite_test.cod");
  cod_program p;
  p.entries = {entry(0x3C, "INR", "A")};
  ASSERT_EQ(cod_write_file(path.c_str(), p), cod_write_status::written);
  EXPECT_EQ(slurp(path), cod_write_text(p));

  ASSERT_EQ(dos_setattr(path.c_str(), DOS_READONLY), 0);
  p.entries.push_back(entry(0x3C, "INR", "A"));
  EXPECT_EQ(cod_write_file(path.c_str(), p), cod_write_status::cannot_create);
  EXPECT_EQ(slurp(path).size(), cod_write_text(p).size() - 31) << "the old file stays";

  EXPECT_EQ(cod_write_file(dir.file("no-such-dir/x.cod").c_str(), p), cod_write_status::cannot_create);
}

}  // namespace
