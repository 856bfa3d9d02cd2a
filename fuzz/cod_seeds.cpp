// Writes a few program files' texts (the part behind the header, line ends
// as '\n') into the directory given, as the fuzzer's starting corpus.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/cod_writer.h"

namespace {

std::string behind_header(const std::string& file) {
  std::string text;
  for (std::size_t i = cod_writer::HEADER.size(); i < file.size(); ++i)
    if (file[i] != '\r') text += file[i];
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cod_seeds DIR\n");
    return 1;
  }
  using cod_writer::instruction;
  const std::vector<std::vector<instruction>> programs = {
      {{"HLT", "", {0x76}}},
      {{"MVI", "A,05H", {0x3E, 0x05}},
       {"LXI", "SP,3FFF", {0x31, 0xFF, 0x3F}},
       {"LHLD", "2050H", {0x2A, 0x50, 0x20}},
       {"CALL", "2010H", {0xCD, 0x10, 0x20}},
       {"PUSH", "PSW", {0xF5}},
       {"JNZ", "2000H", {0xC2, 0x00, 0x20}}},
  };
  std::vector<std::string> seeds;
  for (const auto& p : programs) seeds.push_back(behind_header(cod_writer::file_text(p)));
  std::string high = seeds[1];
  high.replace(3, 4, "3FF0");  // the last origin at which this program still fits
  seeds.push_back(high);
  seeds.push_back(seeds[1].substr(0, seeds[1].size() / 2));
  seeds.push_back("\n" + cod_writer::NOTICE);

  for (std::size_t i = 0; i < seeds.size(); ++i)
    std::ofstream(std::string(argv[1]) + "/seed" + std::to_string(i), std::ios::binary) << seeds[i];
  return 0;
}
