#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheets/codfile.h"
#include "support/cod_writer.h"
#include "support/scratch_folder.h"

namespace {

using cod_writer::instruction;

// One instruction of each width, the widest mnemonic and operand texts included.
const std::vector<instruction> SAMPLE = {
    {"MVI", "A,05H", {0x3E, 0x05}},
    {"LXI", "SP,3FFF", {0x31, 0xFF, 0x3F}},
    {"LHLD", "2050H", {0x2A, 0x50, 0x20}},
    {"MOV", "B,A", {0x47}},
    {"HLT", "", {0x76}},
};

// The text behind the header, line ends as the platform delivers them.
std::string after_header(const std::string& file) {
  std::string text;
  for (std::size_t i = cod_writer::HEADER.size(); i < file.size(); ++i)
    if (!(file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n')) text += file[i];
  return text;
}

std::string sample_text() { return after_header(cod_writer::file_text(SAMPLE)); }

// Replaces the first occurrence of from; the test fails if it is not there.
std::string edited(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(CodRead, SavedFileGivesBackTheSheetAndSavesToTheSameLines) {
  std::string file = cod_writer::file_text(SAMPLE);
  cod_read r = cod_read_text(after_header(file));
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.program.origin, 0x2000);

  struct row {
    int opcd;
    const char* mnemonic;
    const char* operand;
  };
  const std::vector<row> expected = {
      {0x3E, "MVI ", "A,05H  "}, {0x05, "    ", "       "}, {0x31, "LXI ", "SP,3FFF"}, {0xFF, "    ", "       "},
      {0x3F, "    ", "       "}, {0x2A, "LHLD", "2050H  "}, {0x50, "    ", "       "}, {0x20, "    ", "       "},
      {0x47, "MOV ", "B,A    "}, {0x76, "HLT ", "       "},
  };
  ASSERT_EQ(r.program.entries.size(), expected.size());
  std::string resaved = cod_writer::HEADER;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const cod_entry& e = r.program.entries[i];
    EXPECT_EQ(e.opcd, expected[i].opcd) << "entry " << i;
    EXPECT_STREQ(e.mnemonic, expected[i].mnemonic) << "entry " << i;
    EXPECT_STREQ(e.operand, expected[i].operand) << "entry " << i;
    resaved += cod_writer::line(0x2000 + static_cast<unsigned>(i), e.mnemonic, e.operand, e.opcd);
  }
  EXPECT_EQ(resaved + cod_writer::CRLF + cod_writer::NOTICE, file);
}

TEST(CodRead, OnlyTheFirstAddressFieldCounts) {
  struct variant {
    const char* name;
    std::string text;
    int origin;
  };
  // Later address fields holding other numbers, or anything of the same width.
  std::string renumbered = edited(edited(sample_text(), "   2008 ", "   2010 "), "   2009 ", "   2011 ");
  const std::vector<variant> variants = {
      {"other numbers", renumbered, 0x2000},
      {"odd later fields", edited(edited(sample_text(), "   2001 ", "   zz?9 "), "   2005 ", "   .... "), 0x2000},
      {"origin 3000", edited(sample_text(), "   2000 ", "   3000 "), 0x3000},
      {"origin 3FF5, HLT at 3FFF", edited(sample_text(), "   2000 ", "   3FF5 "), 0x3FF5},
      {"extra character before the line end", edited(sample_text(), "3E  \n", "3E  x\n"), 0x2000},
      {"no padding before the line end", edited(sample_text(), "3E  \n", "3E\n"), 0x2000},
      {"anything after the closing line", sample_text() + "\n\nmore text", 0x2000},
  };
  for (const variant& v : variants) {
    cod_read r = cod_read_text(v.text);
    ASSERT_TRUE(r.ok) << v.name << ": " << r.reason;
    EXPECT_EQ(r.program.origin, v.origin) << v.name;
    ASSERT_EQ(r.program.entries.size(), 10u) << v.name;
    EXPECT_EQ(r.program.entries[0].opcd, 0x3E) << v.name;
    EXPECT_EQ(r.program.entries[9].opcd, 0x76) << v.name;
  }
}

TEST(CodRead, MalformedFilesAreRefusedWithTheirReason) {
  struct bad {
    const char* name;
    std::string text;
    const char* reason;
  };
  const std::string good = sample_text();
  const std::string ends_early = "the file ends before its closing \" Cop\" line";
  const std::vector<bad> cases = {
      {"nothing behind the header", "", ends_early.c_str()},
      {"ends inside the first line", "   20", ends_early.c_str()},
      {"ends inside an entry", good.substr(0, good.find("LHLD") + 2), ends_early.c_str()},
      {"ends after the last entry", good.substr(0, good.rfind(" Cop")), ends_early.c_str()},
      {"closing line cut short", good.substr(0, good.rfind(" Cop") + 3), ends_early.c_str()},
      {"no program lines", "\n" + cod_writer::NOTICE, "the file holds no program lines"},
      {"short operand field", edited(good, "B,A      47", "B,A\n"), "line 12: the line is too short"},
      {"empty line in the program", edited(good, "   2003 ", "\n   2003 "), "line 7: an empty line"},
      {"line too long", edited(good, "05  \n", "05    \n"), "line 5: the line is too long"},
      {"no empty line before the closing line", edited(good, "\n\n Cop", "\n Cop"),
       "the empty line before the closing \" Cop\" line is missing"},
      {"lower-case opcode", edited(good, "3E  \n", "3e  \n"), "line 4: the opcode \"3e\" is not hexadecimal"},
      {"opcode with a letter past F", edited(good, "47  \n", "4G  \n"),
       "line 12: the opcode \"4G\" is not hexadecimal"},
      {"opcode holding spaces", edited(good, "47  \n", " 7  \n"), "the opcode \" 7\" is not hexadecimal"},
      {"origin not hexadecimal", edited(good, "   2000 ", "   20X0 "),
       "line 4: the address \"20X0\" is not hexadecimal"},
      {"origin below the window", edited(good, "   2000 ", "   1FFF "), "the origin 1FFFH lies outside 2000H-3FFFH"},
      {"origin above the window", edited(good, "   2000 ", "   4000 "), "the origin 4000H lies outside 2000H-3FFFH"},
      {"HLT would land on 4000H", edited(good, "   2000 ", "   3FF6 "),
       "line 13: the program with its closing HLT does not fit below 4000H"},
      {"control bytes in a field", edited(good, "3E  \n", "\x01\xff  \n"), "the opcode \"??\" is not hexadecimal"},
  };
  for (const bad& c : cases) {
    cod_read r = cod_read_text(c.text);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.name << ": got \"" << r.reason << "\"";
    EXPECT_TRUE(r.program.entries.empty()) << c.name;
  }
}

TEST(CodRead, AtohWeighsEachCharacterByItsPlace) {
  struct row {
    const char* text;
    int value;
  };
  for (const row& r : std::vector<row>{{"2000", 0x2000},
                                       {"3E", 0x3E},
                                       {"0A", 10},
                                       {"FF", 255},
                                       {"", 0},
                                       {"3FFF", 0x3FFF},
                                       {"FFFF", 0xFFFF},
                                       {"10000", 0}})
    EXPECT_EQ(atoh(r.text), r.value) << r.text;
  // Any other character counts as its code minus 55: "G" is 16, so "1G" is 32.
  EXPECT_EQ(atoh("1G"), 32);
}

TEST(CodRead, FileOnDiskIsReadThroughThePlatform) {
  const scratch_folder dir;
  std::string saved = dir.file("codread_saved.cod");
  cod_writer::write(saved, cod_writer::file_text(SAMPLE));
  cod_read r = cod_read_file(saved.c_str());
  ASSERT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.program.entries.size(), 10u);
  EXPECT_STREQ(r.program.entries[2].operand, "SP,3FFF");

  struct bad {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  std::string unix_ends = cod_writer::file_text(SAMPLE);
  for (std::size_t at; (at = unix_ends.find("\r\n")) != std::string::npos;) unix_ends.erase(at, 1);
  // Well-formed lines past the reader's 1 MiB of text (CR LF read as one
  // character), closing line and all.
  std::string huge = cod_writer::HEADER;
  while (huge.size() <= (9u << 17)) huge += cod_writer::line(0x2000, "NOP", "", 0x00);
  huge += cod_writer::CRLF + cod_writer::NOTICE;
  const std::vector<bad> cases = {
      {"empty file", "", "ends before"},
      {"header only", cod_writer::HEADER, "ends before"},
      {"lone line ends", unix_ends, "its lines do not end in CR LF, as the simulator writes them"},
      {"byte-order mark", "\xEF\xBB\xBF" + cod_writer::file_text(SAMPLE),
       "it starts with a UTF-8 byte-order mark, which shifts every field"},
      {"over 1 MiB", huge, "the file is too long for a program listing (over 1 MiB)"},
  };
  for (const bad& c : cases) {
    std::string path = dir.file("codread_bad.cod");
    cod_writer::write(path, c.bytes);
    cod_read b = cod_read_file(path.c_str());
    EXPECT_FALSE(b.ok) << c.name;
    EXPECT_NE(b.reason.find(c.reason), std::string::npos) << c.name << ": got \"" << b.reason << "\"";
  }
  // What follows the closing line is never looked at, however long.
  std::string trailing = dir.file("codread_trailing.cod");
  cod_writer::write(trailing, cod_writer::file_text(SAMPLE) + huge);
  EXPECT_TRUE(cod_read_file(trailing.c_str()).ok);
}

TEST(CodRead, AFileThatCannotBeOpenedOrReadIsRefusedWithTheReason) {
  const scratch_folder dir;
  struct row {
    std::string path;
    const char* reason;
  };
  for (const row& r : std::vector<row>{
           {dir.file("no_such_program.cod"), "the file cannot be opened (no such file)"},
           {dir.path().string() + "/", "the file cannot be opened (is a folder)"},
           {"/dev/null", "the file cannot be opened (not a regular file)"},
           {"/proc/self/mem", "the file cannot be read (input/output error)"},
       }) {
    cod_read b = cod_read_file(r.path.c_str());
    EXPECT_FALSE(b.ok) << r.path;
    EXPECT_EQ(b.reason, r.reason) << r.path;
  }
}

}  // namespace
