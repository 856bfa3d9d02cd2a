#include "sheets/sharelink.h"

#include <bitset>
#include <cstring>
#include <vector>

#include "sheets/mnemonics.h"

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr unsigned MAX_RUN = 255;
// The longest link share_link_text writes: the header, a program that
// fills 2000H-2FFFH, and the data area's every other byte, each a run of
// its own (a run costs its 3 bytes of header).
constexpr std::size_t MAX_BYTES = 4 + (PROG_END + 1 - PROG_START) + (SHARED_DATA_BYTES + 1) / 2 * 4;
constexpr std::size_t MAX_TEXT = (MAX_BYTES * 8 + 5) / 6;

std::string encoded(const std::vector<unsigned char>& bytes) {
  std::string out;
  unsigned bits = 0, count = 0;
  for (unsigned char b : bytes) {
    bits = (bits << 8) | b;
    count += 8;
    while (count >= 6) {
      count -= 6;
      out += ALPHABET[(bits >> count) & 63];
    }
  }
  if (count) out += ALPHABET[(bits << (6 - count)) & 63];
  return out;
}

bool decoded(std::string_view text, std::vector<unsigned char>& bytes) {
  unsigned bits = 0, count = 0;
  for (char c : text) {
    const char* at = c ? std::strchr(ALPHABET, c) : nullptr;
    if (!at) return false;
    bits = (bits << 6) | static_cast<unsigned>(at - ALPHABET);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<unsigned char>(bits >> count));
    }
  }
  // Left-over bits are the padding of the last character: zero in a text we wrote.
  return (bits & ((1u << count) - 1)) == 0;
}

void put16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}

struct bytes_reader {
  const std::vector<unsigned char>& b;
  std::size_t at = 0;
  bool left(std::size_t n) const { return b.size() - at >= n; }
  unsigned get16() {
    unsigned v = b[at] << 8 | b[at + 1];
    at += 2;
    return v;
  }
};

shared_read refused(const std::string& why) {
  shared_read r;
  r.reason = why;
  return r;
}

}  // namespace

std::string share_link_text(const cod_program& program, const unsigned char* data) {
  std::vector<unsigned char> out;
  put16(out, static_cast<unsigned>(program.origin));
  put16(out, static_cast<unsigned>(program.entries.size()));
  for (const cod_entry& e : program.entries) out.push_back(static_cast<unsigned char>(e.opcd));
  for (unsigned i = 0; i < SHARED_DATA_BYTES;) {
    if (!data[i]) {
      ++i;
      continue;
    }
    unsigned n = 0;
    while (i + n < SHARED_DATA_BYTES && data[i + n] && n < MAX_RUN) ++n;
    put16(out, i);
    out.push_back(static_cast<unsigned char>(n));
    out.insert(out.end(), data + i, data + i + n);
    i += n;
  }
  return encoded(out);
}

shared_read share_link_read(std::string_view text) {
  if (text.size() > MAX_TEXT) return refused("the link is longer than any program and its data");
  std::vector<unsigned char> bytes;
  if (!decoded(text, bytes)) return refused("the link holds characters that no program link has");
  bytes_reader in{bytes};
  if (!in.left(4)) return refused("the link ends before its program");
  shared_read r;
  cod_program& p = r.shared.program;
  p.origin = static_cast<int>(in.get16());
  const unsigned length = in.get16();
  if (length == 0) return refused("the link holds no instruction");
  if (p.origin < static_cast<int>(PROG_START) || p.origin + length > PROG_END + 1)
    return refused("the program does not lie in 2000H-2FFFH, where Run reaches it");
  if (!in.left(length)) return refused("the link ends inside its program");
  for (std::size_t k = in.at; k < in.at + length;) {
    const unsigned char op = bytes[k];
    const std::size_t n = static_cast<std::size_t>(instruction_length(op));
    if (!family_of(op)) return refused("the program holds a byte that is not an 8085 instruction");
    if (k + n > in.at + length) return refused("the program's last instruction is cut short");
    append_instruction(p.entries, op, n > 1 ? bytes[k + 1] : 0, n > 2 ? bytes[k + 2] : 0);
    k += n;
  }
  in.at += length;
  // Run puts the closing HLT behind the program: on 3000H for one that ends at 2FFFH.
  const bool hlt_on_data = p.origin + length == DATA_START;
  std::bitset<SHARED_DATA_BYTES> given;
  while (in.at < bytes.size()) {
    if (!in.left(3)) return refused("the link ends inside its data");
    const unsigned offset = in.get16(), n = bytes[in.at++];
    if (n == 0 || offset + n > SHARED_DATA_BYTES) return refused("the data does not lie in 3000H-3FFFH");
    if (!in.left(n)) return refused("the link ends inside its data");
    for (unsigned k = offset; k < offset + n; ++k) {
      if (k == 0 && hlt_on_data) return refused("the data lies on the program's closing HLT");
      if (given[k]) return refused("two runs of data overlap");
      given.set(k);
    }
    std::memcpy(r.shared.data.data() + offset, bytes.data() + in.at, n);
    in.at += n;
  }
  r.ok = true;
  return r;
}
