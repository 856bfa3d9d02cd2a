#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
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
      "   "
      "2000 "
      "  "
      "MVI  "
      " "
      "A,05H   "
      " "
      "3E  "
      "\r\n"
      "   "
      "2001 "
      "  "
      "     "
      " "
      "        "
      " "
      "05  "
      "\r\n"
      "   "
      "2002 "
      "  "
      "HLT  "
      " "
      "        "
      " "
      "76  "
      "\r\n"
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
  EXPECT_EQ(cod_write_file(path.c_str(), p), cod_write_status::read_only);
  EXPECT_EQ(slurp(path).size(), cod_write_text(p).size() - 31) << "the old file stays";

  EXPECT_EQ(cod_write_file(dir.file("no-such-dir/x.cod").c_str(), p), cod_write_status::failed);
  EXPECT_STREQ(dos_failure(), "no such file");
}

// A program that Save reports written opens again as itself; one that the
// reader would refuse is not written, and the file keeps what it held.
TEST(CodWrite, EverySavedProgramOpensAgainAndNoOtherIsSaved) {
  const scratch_folder dir;
  auto nops = [](int origin, int count) {
    cod_program p;
    p.origin = origin;
    for (int i = 0; i < count; ++i) p.entries.push_back(entry(0x00, "NOP", ""));
    return p;
  };
  cod_program odd_fields;
  odd_fields.entries = {entry(0x1FF, "ABCDE", "12345678"), entry(0x3E, "MVI", "A,\x80H"), entry(0x05, " ", "")};
  cod_program line_end_inside;
  line_end_inside.entries = {entry(0x3E, "MV\nI", "A,05H"), entry(0x05, " ", "")};
  struct {
    const char* what;
    cod_program program;
    const char* refused;  // how the reason begins; null: written
  } cases[] = {
      {"one byte", nops(0x2000, 1), nullptr},
      {"the whole window with its HLT", nops(0x2000, 0x1FFF), nullptr},
      {"a high origin, the HLT at 3FFFH", nops(0x3FF0, 15), nullptr},
      {"over-long fields, a value above a byte, a byte above ASCII", odd_fields, nullptr},
      {"the HLT past 3FFFH", nops(0x3FF0, 16), "it would not open again: line 19: the program with its closing HLT"},
      {"the whole window and no room for HLT", nops(0x2000, 0x2000), "it would not open again: line 8195:"},
      {"an origin below the window", nops(0x1FFF, 1), "it would not open again: line 4: the origin 1FFFH"},
      {"a line end in a mnemonic", line_end_inside, "it would not open again: line 4: the line is too short"},
      {"no entries", nops(0x2000, 0), "it would not open again: the file holds no program lines"},
  };
  const std::string before = cod_write_text(nops(0x2000, 2));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("PROG.COD");
    cod_writer::write(path, before);
    const cod_write_status status = cod_write_file(path.c_str(), c.program);
    if (!c.refused) {
      ASSERT_EQ(status, cod_write_status::written) << dos_failure();
      const cod_read r = cod_read_file(path.c_str());
      ASSERT_TRUE(r.ok) << r.reason;
      EXPECT_EQ(r.program.origin, c.program.origin);
      ASSERT_EQ(r.program.entries.size(), c.program.entries.size());
      for (std::size_t k = 0; k < r.program.entries.size(); ++k)
        ASSERT_EQ(r.program.entries[k].opcd, c.program.entries[k].opcd & 0xFF) << k;
      EXPECT_EQ(slurp(path), cod_write_text(c.program));
    } else {
      EXPECT_EQ(status, cod_write_status::failed);
      EXPECT_EQ(std::string(dos_failure()).rfind(c.refused, 0), 0u) << dos_failure();
      EXPECT_EQ(slurp(path), before);
    }
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

}  // namespace
