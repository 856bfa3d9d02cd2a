#include <gtest/gtest.h>

#include <array>
#include <string>

#include "sheets/mnemonics.h"
#include "sheets/sharelink.h"

namespace {

cod_program program_of(int origin, std::initializer_list<unsigned char> bytes) {
  cod_program p;
  p.origin = origin;
  std::vector<unsigned char> b(bytes);
  for (std::size_t k = 0; k < b.size(); k += static_cast<std::size_t>(instruction_length(b[k])))
    append_instruction(p.entries, b[k], k + 1 < b.size() ? b[k + 1] : 0, k + 2 < b.size() ? b[k + 2] : 0);
  return p;
}

std::array<unsigned char, SHARED_DATA_BYTES> no_data{};

// The text of given bytes (origin, length, program, then data runs), in the alphabet.
std::string text_of(const std::vector<unsigned char>& bytes) {
  std::string out;
  unsigned bits = 0, count = 0;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  for (unsigned char b : bytes) {
    bits = bits << 8 | b;
    count += 8;
    while (count >= 6) out += alphabet[(bits >> (count -= 6)) & 63];
  }
  if (count) out += alphabet[(bits << (6 - count)) & 63];
  return out;
}

// A program of n NOPs from origin, as a text's first bytes.
std::vector<unsigned char> nops(unsigned origin, unsigned n) {
  std::vector<unsigned char> b = {static_cast<unsigned char>(origin >> 8), static_cast<unsigned char>(origin),
                                  static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)};
  b.resize(b.size() + n, 0x00);
  return b;
}

std::vector<unsigned char> operator+(std::vector<unsigned char> a, const std::vector<unsigned char>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ShareLink, AProgramAndItsDataComeBackAsTheKeypadBuildsThem) {
  // LDA 3000H, MOV B,A, LDA 3001H, ADD B, STA 3002H, HLT: the addition sample.
  const cod_program p = program_of(0x2000, {0x3A, 0x00, 0x30, 0x47, 0x3A, 0x01, 0x30, 0x80, 0x32, 0x02, 0x30, 0x76});
  std::array<unsigned char, SHARED_DATA_BYTES> data{};
  data[0] = 0x05;
  data[1] = 0x03;
  data[0x0FFF] = 0xAA;                                    // the last byte of the area
  for (int i = 0x100; i < 0x100 + 300; ++i) data[i] = 1;  // longer than one run
  const shared_read r = share_link_read(share_link_text(p, data.data()));
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.shared.program.origin, 0x2000);
  ASSERT_EQ(r.shared.program.entries.size(), p.entries.size());
  for (std::size_t k = 0; k < p.entries.size(); ++k) {
    EXPECT_EQ(r.shared.program.entries[k].opcd, p.entries[k].opcd) << k;
    EXPECT_STREQ(r.shared.program.entries[k].mnemonic, p.entries[k].mnemonic) << k;
    EXPECT_STREQ(r.shared.program.entries[k].operand, p.entries[k].operand) << k;
  }
  EXPECT_EQ(r.shared.data, data);
}

TEST(ShareLink, TheFirstProgramOfTheReadmeIsAShortLink) {
  const std::string text = share_link_text(program_of(0x2000, {0x3E, 0x05, 0x76}), no_data.data());
  EXPECT_LE(text.size(), 12u) << text;
  EXPECT_TRUE(share_link_read(text).ok);
}

// Each refused for its own reason (a part of which is given), before anything else.
TEST(ShareLink, EveryMalformedOrHostileTextIsRefusedWithAReason) {
  const std::vector<unsigned char> hlt = {0x20, 0x00, 0x00, 0x01, 0x76};  // HLT at 2000H
  std::vector<unsigned char> runs_again;  // one whole run of the area's start, written 100 times
  for (int k = 0; k < 100; ++k) {
    runs_again.insert(runs_again.end(), {0x00, 0x00, 0xFF});
    runs_again.resize(runs_again.size() + 255, 0x01);
  }
  const struct {
    const char* what;
    std::string text;
    const char* why;
  } cases[] = {
      {"empty", "", "ends before its program"},
      {"script", "<script>alert(1)</script>", "characters"},
      {"padding", text_of(hlt) + "=", "characters"},
      {"a NUL", std::string("IAAAAXY\0", 8), "characters"},
      {"non-zero padding bits", "IAAAAXZ", "characters"},
      {"cut in the header", text_of({0x20, 0x00, 0x00}), "ends before its program"},
      {"no instruction", text_of({0x20, 0x00, 0x00, 0x00}), "no instruction"},
      {"no instruction, only data", text_of({0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x05}), "no instruction"},
      {"origin below the window", text_of({0x1F, 0xFF, 0x00, 0x01, 0x76}), "2000H-2FFFH"},
      {"origin in the data area", text_of({0x30, 0x00, 0x00, 0x01, 0x76}), "2000H-2FFFH"},
      {"running past 2FFFH", text_of({0x2F, 0xFF, 0x00, 0x02, 0x00, 0x76}), "2000H-2FFFH"},
      {"longer than the text", text_of({0x20, 0x00, 0x00, 0x05, 0x76}), "ends inside its program"},
      {"an undefined opcode", text_of({0x20, 0x00, 0x00, 0x01, 0x08}), "not an 8085 instruction"},
      {"a cut instruction", text_of({0x20, 0x00, 0x00, 0x02, 0xC3, 0x00}), "cut short"},
      {"a cut data run", text_of(hlt + std::vector<unsigned char>{0x00, 0x00}), "ends inside its data"},
      {"an empty data run", text_of(hlt + std::vector<unsigned char>{0x00, 0x00, 0x00}), "3000H-3FFFH"},
      {"data past 3FFFH", text_of(hlt + std::vector<unsigned char>{0x0F, 0xFF, 0x02, 0x01, 0x01}), "3000H-3FFFH"},
      {"data shorter than its run", text_of(hlt + std::vector<unsigned char>{0x00, 0x00, 0x03, 0x01}),
       "ends inside its data"},
      {"one run inside another",
       text_of(hlt + std::vector<unsigned char>{0x00, 0x00, 0x03, 1, 2, 3, 0x00, 0x01, 0x01, 9}), "overlap"},
      {"runs that share a byte",
       text_of(hlt + std::vector<unsigned char>{0x00, 0x05, 0x02, 1, 2, 0x00, 0x04, 0x02, 3, 4}), "overlap"},
      {"data on the closing HLT of a program that ends at 2FFFH",
       text_of(nops(0x2000, 0x1000) + std::vector<unsigned char>{0x00, 0x00, 0x01, 0x05}), "closing HLT"},
      {"far too long", std::string(20000, 'A'), "longer than"},
      // Refused by its length before any of it is decoded.
      {"well formed, with far too much data", text_of(hlt + runs_again), "longer than"},
  };
  for (const auto& c : cases) {
    const shared_read r = share_link_read(c.text);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.reason.find(c.why), std::string::npos) << c.what << ": " << r.reason;
    EXPECT_TRUE(r.shared.program.entries.empty()) << c.what;
  }
}

// The longest link a program of the sheet makes: one that fills 2000H-2FFFH
// and data in every other byte, each a run of its own, but for 3000H, where
// Run puts the closing HLT. Read whole; a character more is too long.
TEST(ShareLink, TheLongestLinkIsReadAndNoLonger) {
  cod_program p;
  p.origin = 0x2000;
  for (int k = 0; k < 0x1000; ++k) append_instruction(p.entries, 0x00, 0, 0);
  std::array<unsigned char, SHARED_DATA_BYTES> data{};
  for (unsigned k = 1; k < SHARED_DATA_BYTES; k += 2) data[k] = 0xA5;
  const std::string text = share_link_text(p, data.data());
  const shared_read r = share_link_read(text);
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.shared.program.entries.size(), 0x1000u);
  EXPECT_EQ(r.shared.data, data);
  EXPECT_NE(share_link_read(text + "A").reason.find("longer than"), std::string::npos);
}

}  // namespace
