#include "asm/intelhex.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/opcodes.h"

namespace {

constexpr std::size_t RECORD_BYTES = 16;
constexpr int DATA_RECORD = 0x00, END_RECORD = 0x01;

// Every byte of the record counts towards its checksum, which makes their sum 0.
std::string record(unsigned address, int type, const unsigned char* data, std::size_t count) {
  std::vector<unsigned char> bytes = {static_cast<unsigned char>(count), static_cast<unsigned char>(address >> 8),
                                      static_cast<unsigned char>(address), static_cast<unsigned char>(type)};
  bytes.insert(bytes.end(), data, data + count);
  unsigned sum = 0;
  std::string out = ":";
  char pair[4];
  for (unsigned char b : bytes) {
    sum += b;
    std::snprintf(pair, sizeof pair, "%02X", b);
    out += pair;
  }
  std::snprintf(pair, sizeof pair, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
  return out + pair + "\r\n";
}

}  // namespace

std::string intel_hex_text(const cod_program& program, const std::vector<asm_data>& data) {
  struct run {
    unsigned address;
    std::vector<unsigned char> bytes;
  };
  std::vector<run> runs = {{static_cast<unsigned>(program.origin), {}}};
  for (const cod_entry& e : program.entries) runs[0].bytes.push_back(static_cast<unsigned char>(e.opcd));
  runs[0].bytes.push_back(OP_HLT);
  for (const asm_data& d : data) runs.push_back({static_cast<unsigned>(d.address), d.bytes});
  std::stable_sort(runs.begin(), runs.end(), [](const run& a, const run& b) { return a.address < b.address; });
  // Runs that meet are one, so that their records stay full.
  std::vector<run> joined;
  for (run& r : runs) {
    if (!joined.empty() && joined.back().address + joined.back().bytes.size() == r.address)
      joined.back().bytes.insert(joined.back().bytes.end(), r.bytes.begin(), r.bytes.end());
    else
      joined.push_back(std::move(r));
  }
  std::string out;
  for (const run& r : joined)
    for (std::size_t from = 0; from < r.bytes.size(); from += RECORD_BYTES) {
      std::size_t count = std::min(RECORD_BYTES, r.bytes.size() - from);
      out += record(static_cast<unsigned>(r.address + from), DATA_RECORD, r.bytes.data() + from, count);
    }
  return out + record(0, END_RECORD, nullptr, 0);
}
