// One 8-bit 8085 register. The member operators carry out the 8085
// operations on the register they are called on; the five flags are static,
// one set for the whole machine. Operators keep their 8085 meaning, not the
// C++ one: `A < B` is MOV A,B, `A + B` is ADC B, and they return nothing.
#pragma once
#include "core/alu.h"

class reg {
  unsigned short R : 8;

  template <class Op>
  void on_flags(Op op) {
    std::uint8_t f = static_cast<std::uint8_t>(getFLAG());
    R = op(static_cast<std::uint8_t>(R), f);
    putFLAG(f);
  }

 public:
  static unsigned short CY, S, P, AC, Z;

  reg() : R(0xFF) {}
  ~reg() = default;

  void operator<(reg y) { R = y.R; }
  void operator<(unsigned char D8) { R = D8; }
  int get() const { return R; }
  unsigned int loc(reg x) const { return R * 256u + x.R; }

  void operator+=(reg x) { *this += static_cast<unsigned char>(x.R); }
  void operator+=(unsigned char D8) { on_flags([&](std::uint8_t a, std::uint8_t& f) { return alu::add(a, D8, 0, f); }); }
  void operator+(reg x) { *this + static_cast<unsigned char>(x.R); }
  void operator+(unsigned char D8) { on_flags([&](std::uint8_t a, std::uint8_t& f) { return alu::add(a, D8, f & alu::FCY, f); }); }
  void operator-=(reg x) { *this -= static_cast<unsigned char>(x.R); }
  void operator-=(unsigned char D8) { on_flags([&](std::uint8_t a, std::uint8_t& f) { return alu::sub(a, D8, 0, f); }); }
  void operator-(reg x) { *this - static_cast<unsigned char>(x.R); }
  void operator-(unsigned char D8) { on_flags([&](std::uint8_t a, std::uint8_t& f) { return alu::sub(a, D8, f & alu::FCY, f); }); }
  void operator++() { on_flags(alu::inr); }
  void operator--() { on_flags(alu::dcr); }
  void daa() { on_flags(alu::daa); }

  void operator&(reg x) { *this & static_cast<int>(x.R); }
  void operator&(int x) { on_flags([&](std::uint8_t a, std::uint8_t& f) { return alu::ana(a, static_cast<std::uint8_t>(x), f); }); }
  void operator|(reg x) { *this | static_cast<int>(x.R); }
  void operator|(int x) { on_flags([&](std::uint8_t a, std::uint8_t& f) { return alu::ora(a, static_cast<std::uint8_t>(x), f); }); }
  void operator^(reg x) { *this ^ static_cast<int>(x.R); }
  void operator^(int x) { on_flags([&](std::uint8_t a, std::uint8_t& f) { return alu::xra(a, static_cast<std::uint8_t>(x), f); }); }
  void operator~() { R = ~R; }
  void cmp(reg x) { cmp(static_cast<int>(x.R)); }
  void cmp(int x) {
    std::uint8_t f = static_cast<std::uint8_t>(getFLAG());
    alu::sub(static_cast<std::uint8_t>(R), static_cast<std::uint8_t>(x), 0, f);
    putFLAG(f);
  }

  // x is the number of positions.
  void operator<<(int x) { while (x-- > 0) on_flags(alu::rlc); }
  void operator<<=(int x) { while (x-- > 0) on_flags(alu::ral); }
  void operator>>(int x) { while (x-- > 0) on_flags(alu::rrc); }
  void operator>>=(int x) { while (x-- > 0) on_flags(alu::rar); }

  // Pair operations, called on the high register with the low one as x or l.
  void inx(reg& x) {
    x.R = x.R + 1;
    if (x.R == 0) R = R + 1;
  }
  void dcx(reg& x) {
    if (x.R == 0) R = R - 1;
    x.R = x.R - 1;
  }
  void dad(reg x, reg y, reg& l) { dad(x.loc(y), l); }
  void dad(unsigned int x, reg& l) {
    std::uint8_t f = static_cast<std::uint8_t>(getFLAG());
    std::uint16_t hl = alu::dad(static_cast<std::uint16_t>(loc(l)), static_cast<std::uint16_t>(x), f);
    putFLAG(f);
    R = hl >> 8;
    l.R = hl & 0xFF;
  }

  int getZ() const { return Z; }
  int getCY() const { return CY; }
  int getP() const { return P; }
  int getS() const { return S; }
  int getFLAG() const {
    int FLAGREG = S * 128 + Z * 64 + AC * 16 + P * 4 + CY;
    return FLAGREG;
  }
  void putFLAG(int x) {
    S = (x >> 7) & 1;
    Z = (x >> 6) & 1;
    AC = (x >> 4) & 1;
    P = (x >> 2) & 1;
    CY = x & 1;
  }
  void cmc() { CY = 1 - CY; }
  void stc() { CY = 1; }
  // Flags of a memory byte that INR M just incremented; CY and R untouched.
  void flag(int x) {
    std::uint8_t f = static_cast<std::uint8_t>(getFLAG());
    alu::flag_inc(static_cast<std::uint8_t>(x), f);
    putFLAG(f);
  }
  int parity_chk() const {
    int ones = 0;
    for (int m = 1; m <= 128; m <<= 1) ones += (R & m) != 0;
    return ones % 2 == 0;
  }
};

extern reg A, B, C, D, E, H, L;
