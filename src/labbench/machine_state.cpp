#include "labbench/machine_state.h"

#include "core/reg.h"

machine_state machine_now(std::uint16_t pc, std::uint16_t sp, std::uint64_t tstates) {
  machine_state s;
  s.a = static_cast<std::uint8_t>(A.get());
  s.f = static_cast<std::uint8_t>(A.getFLAG());
  s.b = static_cast<std::uint8_t>(B.get());
  s.c = static_cast<std::uint8_t>(C.get());
  s.d = static_cast<std::uint8_t>(D.get());
  s.e = static_cast<std::uint8_t>(E.get());
  s.h = static_cast<std::uint8_t>(H.get());
  s.l = static_cast<std::uint8_t>(L.get());
  s.pc = pc;
  s.sp = sp;
  s.tstates = tstates;
  return s;
}

void restore_registers(const machine_state& s) {
  A < s.a;
  A.putFLAG(s.f);
  B < s.b;
  C < s.c;
  D < s.d;
  E < s.e;
  H < s.h;
  L < s.l;
}
