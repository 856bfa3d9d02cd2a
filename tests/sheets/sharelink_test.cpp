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

TEST(ShareLink, AProgramAndItsDataComeBackAsTheKeypadBuildsThem) {
  // LDA 3000H, MOV B,A, LDA 3001H, ADD B, STA 3002H, HLT: the addition sample.
  const cod_program p = program_of(0x2000, {0x3A, 0x00, 0x30, 0x47, 0x3A, 0x01, 0x30, 0x80, 0x32, 0x02, 0x30, 0x76});
  std::array<unsigned char, SHARED_DATA_BYTES> data{};
  data[0] = 0x05;
  data[1] = 0x03;
  data[0x0FFF] = 0xAA;  // the last byte of the area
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

TEST(ShareLink, EveryMalformedOrHostileTextIsRefusedWithAReason) {
  // Texts of given bytes (origin, length, program, then data runs), in the alphabet.
  auto text_of = [](std::initializer_list<unsigned char> bytes) {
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
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"script", "<script>alert(1)</script>"},
      {"padding", text_of({0x20, 0x00, 0x00, 0x01, 0x76}) + "="},
      {"a NUL", std::string("IAAAAXY\0", 8)},
      {"non-zero padding bits", "IAAAAXZ"},
      {"cut in the header", text_of({0x20, 0x00, 0x00})},
      {"origin below the window", text_of({0x1F, 0xFF, 0x00, 0x01, 0x76})},
      {"no room for the HLT", text_of({0x3F, 0xFF, 0x00, 0x01, 0x00})},
      {"longer than the text", text_of({0x20, 0x00, 0x00, 0x05, 0x76})},
      {"an undefined opcode", text_of({0x20, 0x00, 0x00, 0x01, 0x08})},
      {"a cut instruction", text_of({0x20, 0x00, 0x00, 0x02, 0xC3, 0x00})},
      {"a cut data run", text_of({0x20, 0x00, 0x00, 0x00, 0x00, 0x00})},
      {"an empty data run", text_of({0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})},
      {"data past 3FFFH", text_of({0x20, 0x00, 0x00, 0x00, 0x0F, 0xFF, 0x02, 0x01, 0x01})},
      {"data shorter than its run", text_of({0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x01})},
      {"far too long", std::string(20000, 'A')},
  };
  for (const auto& c : cases) {
    const shared_read r = share_link_read(c.text);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_FALSE(r.reason.empty()) << c.what;
    EXPECT_TRUE(r.shared.program.entries.empty()) << c.what;
  }
}

}  // namespace
