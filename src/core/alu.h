// The 8085 result and flag rules on a packed flag byte (S Z 0 AC 0 P 0 CY,
// the byte PUSH PSW stores). The engine and the translator's tables are
// built on these, so the rules exist once.
#pragma once
#include <array>
#include <cstdint>

namespace alu {

constexpr std::uint8_t FS = 0x80, FZ = 0x40, FAC = 0x10, FP = 0x04, FCY = 0x01;
constexpr std::uint8_t FLAG_MASK = FS | FZ | FAC | FP | FCY;

// S, Z and P of every byte, so a result's flags cost one lookup.
constexpr std::array<std::uint8_t, 256> make_szp() {
  std::array<std::uint8_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v) {
    unsigned ones = 0;
    for (unsigned m = 1; m < 256; m <<= 1) ones += (v & m) != 0;
    t[v] = static_cast<std::uint8_t>((v & 0x80 ? FS : 0) | (v == 0 ? FZ : 0) | (ones % 2 == 0 ? FP : 0));
  }
  return t;
}
inline constexpr std::array<std::uint8_t, 256> szp = make_szp();

// cin is 0 or 1. Bit 4 of a ^ x ^ result is the carry into (or borrow from)
// bit 4, which is the auxiliary carry; bit 8 of the wide sum is the carry.
inline std::uint8_t add(std::uint8_t a, std::uint8_t x, unsigned cin, std::uint8_t& f) {
  unsigned t = unsigned(a) + x + cin;
  std::uint8_t r = static_cast<std::uint8_t>(t);
  f = static_cast<std::uint8_t>(szp[r] | ((a ^ x ^ r) & FAC) | (t >> 8));
  return r;
}
inline std::uint8_t sub(std::uint8_t a, std::uint8_t x, unsigned cin, std::uint8_t& f) {
  unsigned t = unsigned(a) - x - cin;
  std::uint8_t r = static_cast<std::uint8_t>(t);
  f = static_cast<std::uint8_t>(szp[r] | ((a ^ x ^ r) & FAC) | ((t >> 8) & 1));
  return r;
}
inline std::uint8_t ana(std::uint8_t a, std::uint8_t x, std::uint8_t& f) {
  std::uint8_t r = a & x;
  f = szp[r] | FAC;
  return r;
}
inline std::uint8_t ora(std::uint8_t a, std::uint8_t x, std::uint8_t& f) {
  std::uint8_t r = a | x;
  f = szp[r];
  return r;
}
inline std::uint8_t xra(std::uint8_t a, std::uint8_t x, std::uint8_t& f) {
  std::uint8_t r = a ^ x;
  f = szp[r];
  return r;
}
// Z, S, P and "low digit 0" AC from a byte that was just incremented; CY kept.
inline void flag_inc(std::uint8_t r, std::uint8_t& f) {
  f = static_cast<std::uint8_t>((f & FCY) | szp[r] | ((r & 0x0F) == 0 ? FAC : 0));
}
inline std::uint8_t inr(std::uint8_t v, std::uint8_t& f) {
  std::uint8_t r = static_cast<std::uint8_t>(v + 1);
  flag_inc(r, f);
  return r;
}
inline std::uint8_t dcr(std::uint8_t v, std::uint8_t& f) {
  std::uint8_t r = static_cast<std::uint8_t>(v - 1);
  f = static_cast<std::uint8_t>((f & FCY) | szp[r] | ((r & 0x0F) == 0x0F ? FAC : 0));
  return r;
}
constexpr std::uint8_t daa(std::uint8_t a, std::uint8_t& f) {
  unsigned t1 = a & 0x0F;
  if (t1 > 9 || (f & FAC)) t1 += 6;
  unsigned ac = t1 >= 16;
  unsigned t2 = (a >> 4) + ac;
  if (t2 > 9 || (f & FCY)) t2 += 6;
  std::uint8_t r = static_cast<std::uint8_t>((t2 % 16) * 16 + t1 % 16);
  f = static_cast<std::uint8_t>(szp[r] | (ac ? FAC : 0) | (t2 >= 16 ? FCY : (f & FCY)));
  return r;
}
// DAA's result | its flags << 8 by A | CY << 8 | AC << 9, made from daa's own
// rule (no other flag counts): the rule branches on digits that a decimal
// sum makes as good as random, and one lookup does not.
constexpr std::array<std::uint16_t, 1024> make_daa_table() {
  std::array<std::uint16_t, 1024> t{};
  for (unsigned k = 0; k < t.size(); ++k) {
    std::uint8_t f = static_cast<std::uint8_t>((k & 0x100 ? FCY : 0) | (k & 0x200 ? FAC : 0));
    const std::uint8_t r = daa(static_cast<std::uint8_t>(k), f);
    t[k] = static_cast<std::uint16_t>(r | f << 8);
  }
  return t;
}
inline constexpr std::array<std::uint16_t, 1024> daa_table = make_daa_table();
constexpr unsigned daa_index(std::uint8_t a, std::uint8_t f) { return a | (f & FCY) << 8 | (f & FAC) << 5; }
inline std::uint8_t daa_by_table(std::uint8_t a, std::uint8_t& f) {
  const std::uint16_t v = daa_table[daa_index(a, f)];
  f = static_cast<std::uint8_t>(v >> 8);
  return static_cast<std::uint8_t>(v);
}
inline std::uint8_t rlc(std::uint8_t a, std::uint8_t& f) {
  f = static_cast<std::uint8_t>((f & ~FCY) | (a >> 7));
  return static_cast<std::uint8_t>((a << 1) | (a >> 7));
}
inline std::uint8_t rrc(std::uint8_t a, std::uint8_t& f) {
  f = static_cast<std::uint8_t>((f & ~FCY) | (a & 1));
  return static_cast<std::uint8_t>((a >> 1) | (a << 7));
}
inline std::uint8_t ral(std::uint8_t a, std::uint8_t& f) {
  std::uint8_t tc = f & FCY;
  f = static_cast<std::uint8_t>((f & ~FCY) | (a >> 7));
  return static_cast<std::uint8_t>((a << 1) | tc);
}
inline std::uint8_t rar(std::uint8_t a, std::uint8_t& f) {
  std::uint8_t tc = f & FCY;
  f = static_cast<std::uint8_t>((f & ~FCY) | (a & 1));
  return static_cast<std::uint8_t>((a >> 1) | (tc << 7));
}
// HL + x as DAD does it: only CY changes.
inline std::uint16_t dad(std::uint16_t hl, std::uint16_t x, std::uint8_t& f) {
  unsigned t = unsigned(hl) + x;
  f = static_cast<std::uint8_t>((f & ~FCY) | (t >> 16));
  return static_cast<std::uint16_t>(t);
}

}  // namespace alu
