#include "machine_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "core/alu.h"
#include "core/machine.h"

namespace machine_text {

namespace {

std::uint8_t machine::*const registers[7] = {&machine::a, &machine::b, &machine::c, &machine::d,
                                             &machine::e, &machine::h, &machine::l};
const char* const reg_names[7] = {"A", "B", "C", "D", "E", "H", "L"};

bool hex(const std::string& t, unsigned& v, unsigned digits) {
  if (t.size() != digits) return false;
  char* end = nullptr;
  v = static_cast<unsigned>(std::strtoul(t.c_str(), &end, 16));
  return *end == '\0';
}

std::string hex2(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02X", v);
  return b;
}
std::string hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v);
  return b;
}

}  // namespace

state fresh() {
  state s;
  s.regs.fill(0xFF);
  return s;
}

void apply(state& s, const std::string& text) {
  std::istringstream in(text);
  std::string token;
  while (in >> token) {
    const auto eq = token.find('=');
    ASSERT_NE(eq, std::string::npos) << token;
    const std::string key = token.substr(0, eq), value = token.substr(eq + 1);
    unsigned v = 0;
    if (key.size() == 1 && std::string("ABCDEHL").find(key) != std::string::npos) {
      ASSERT_TRUE(hex(value, v, 2)) << token;
      s.regs[std::string("ABCDEHL").find(key)] = static_cast<std::uint8_t>(v);
    } else if (key == "F") {
      ASSERT_TRUE(hex(value, v, 2)) << token;
      s.flags = static_cast<std::uint8_t>(v);
    } else if (key == "BC" || key == "DE" || key == "HL") {
      ASSERT_TRUE(hex(value, v, 4)) << token;
      const int hi = key == "BC" ? 1 : key == "DE" ? 3 : 5;
      s.regs[hi] = static_cast<std::uint8_t>(v >> 8);
      s.regs[hi + 1] = static_cast<std::uint8_t>(v);
    } else if (key == "PC" || key == "SP" || key == "FAULT") {
      ASSERT_TRUE(hex(value, v, 4)) << token;
      (key == "PC" ? s.pc : key == "SP" ? s.sp : s.fault) = v;
    } else if (key == "N") {
      s.instructions = std::strtoull(value.c_str(), nullptr, 10);
    } else if (key.size() == 6 && key[0] == '[' && key[5] == ']') {
      unsigned addr = 0;
      ASSERT_TRUE(hex(key.substr(1, 4), addr, 4) && in_window(addr)) << token;
      std::istringstream bytes(value);
      std::string b;
      while (std::getline(bytes, b, ',')) {
        ASSERT_TRUE(hex(b, v, 2) && in_window(addr)) << token;
        s.memory[addr++ - MEM_BASE] = static_cast<std::uint8_t>(v);
      }
    } else {
      FAIL() << "unknown setting " << token;
    }
  }
}

void load(const state& s, machine& m) {
  for (int i = 0; i < 7; ++i) m.*registers[i] = s.regs[i];
  m.f = s.flags & alu::FLAG_MASK;
  std::copy(s.memory.begin(), s.memory.end(), m.mem);
}

state read(const machine& m) {
  state s;
  for (int i = 0; i < 7; ++i) s.regs[i] = m.*registers[i];
  s.flags = m.f;
  std::copy(m.mem, m.mem + MEM_SIZE, s.memory.begin());
  return s;
}

std::string differences(const state& want, const state& got, const run_result& r) {
  std::string d;
  for (int i = 0; i < 7; ++i)
    if (want.regs[i] != got.regs[i])
      d += std::string(" ") + reg_names[i] + "=" + hex2(got.regs[i]) + " (want " + hex2(want.regs[i]) + ")";
  if (want.flags != got.flags) d += " F=" + hex2(got.flags) + " (want " + hex2(want.flags) + ")";
  int shown = 0;
  for (unsigned i = 0; i < MEM_SIZE; ++i)
    if (want.memory[i] != got.memory[i] && shown++ < 8)
      d += " [" + hex4(i + MEM_BASE) + "]=" + hex2(got.memory[i]) + " (want " + hex2(want.memory[i]) + ")";
  if (want.pc && *want.pc != r.pc) d += " PC=" + hex4(r.pc) + " (want " + hex4(*want.pc) + ")";
  if (want.sp && *want.sp != r.sp) d += " SP=" + hex4(r.sp) + " (want " + hex4(*want.sp) + ")";
  if (want.fault && *want.fault != r.fault_address)
    d += " FAULT=" + hex4(r.fault_address) + " (want " + hex4(*want.fault) + ")";
  if (want.instructions && *want.instructions != r.instructions)
    d += " N=" + std::to_string(r.instructions) + " (want " + std::to_string(*want.instructions) + ")";
  return d;
}

const char* name(config c) {
  switch (c) {
    case config::simulator: return "simulator";
    case config::runner: return "runner";
    case config::traced: return "traced";
  }
  return "?";
}

run_result run(config c, machine& m) {
  run_options o;
  o.nop_pause = false;
  o.poll_keys = c == config::simulator;
  if (c == config::traced) o.trace = [](void*, std::uint16_t, std::uint16_t, std::uint64_t) {};
  return run_program(m, o);
}

unsigned place(state& s, const std::vector<std::uint8_t>& code) {
  std::copy(code.begin(), code.end(), s.memory.begin() + (PROG_START - MEM_BASE));
  const unsigned hlt = PROG_START + static_cast<unsigned>(code.size());
  s.memory[hlt - MEM_BASE] = 0x76;
  return hlt;
}

}  // namespace machine_text
