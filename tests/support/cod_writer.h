// Writes .COD program files byte for byte as the simulator's Save does, so
// that tests run real files rather than hand-made ones. Programs are given
// as instructions: a mnemonic, an operand text and the instruction's bytes;
// each byte after the first becomes a continuation line.
#pragma once
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace cod_writer {

struct instruction {
  std::string mnemonic;
  std::string operand;
  std::vector<int> bytes;
};

inline const std::string CRLF = "\r\n";
inline const std::string HEADER = CRLF + " Address  Mnemonic     Opcode" + CRLF + CRLF;
inline const std::string NOTICE = " Copy of a program from the 8085 Simulator's Coding Sheet";

// One entry line: address, mnemonic, operand and opcode in fixed columns.
inline std::string line(unsigned address, const std::string& mnemonic, const std::string& operand, int opcd) {
  char text[64];
  std::snprintf(text, sizeof text, "   %-5X  %-5s %-8s %02X  ", address, mnemonic.c_str(), operand.c_str(), opcd);
  return text + CRLF;
}

inline std::string file_text(const std::vector<instruction>& program) {
  std::string out = HEADER;
  unsigned address = 0x2000;
  for (const instruction& ins : program)
    for (std::size_t k = 0; k < ins.bytes.size(); ++k)
      out += k == 0 ? line(address++, ins.mnemonic, ins.operand, ins.bytes[k]) : line(address++, " ", "", ins.bytes[k]);
  return out + CRLF + NOTICE;
}

inline void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace cod_writer
