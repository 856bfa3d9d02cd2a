#include "core/interrupts.h"

namespace {
constexpr std::uint8_t MASK_75 = 4, MASK_65 = 2, MASK_55 = 1;
// SIM's bits.
constexpr std::uint8_t SIM_SOD = 0x80, SIM_SOD_ENABLE = 0x40, SIM_RESET_75 = 0x10, SIM_MASK_ENABLE = 0x08;
}  // namespace

const char* line_name(interrupt_line l) {
  switch (l) {
    case interrupt_line::trap: return "TRAP";
    case interrupt_line::rst75: return "RST7.5";
    case interrupt_line::rst65: return "RST6.5";
    case interrupt_line::rst55: return "RST5.5";
    case interrupt_line::intr: return "INTR";
    case interrupt_line::none: break;
  }
  return "";
}

std::uint16_t vector_of(interrupt_line l) {
  switch (l) {
    case interrupt_line::trap: return 0x0024;
    case interrupt_line::rst75: return 0x003C;
    case interrupt_line::rst65: return 0x0034;
    case interrupt_line::rst55: return 0x002C;
    default: return 0;
  }
}

void lines_now(interrupt_state& s, const interrupt_lines& l) {
  if (l.trap && !s.seen.trap) s.trap_pending = true;
  if (l.rst75 && !s.seen.rst75) s.rst75_pending = true;
  s.seen = l;
}

bool could_take(const interrupt_state& s, interrupt_line l) {
  switch (l) {
    case interrupt_line::trap: return true;
    case interrupt_line::rst75: return s.enabled && !(s.masks & MASK_75);
    case interrupt_line::rst65: return s.enabled && !(s.masks & MASK_65);
    case interrupt_line::rst55: return s.enabled && !(s.masks & MASK_55);
    case interrupt_line::intr: return s.enabled;
    case interrupt_line::none: break;
  }
  return false;
}

interrupt_line sample(interrupt_state& s, const interrupt_lines& l) {
  lines_now(s, l);
  const bool maskable = s.enabled && !s.ei_delay;
  s.ei_delay = false;
  interrupt_line taken = interrupt_line::none;
  if (s.trap_pending && l.trap)
    taken = interrupt_line::trap;
  else if (maskable && s.rst75_pending && !(s.masks & MASK_75))
    taken = interrupt_line::rst75;
  else if (maskable && l.rst65 && !(s.masks & MASK_65))
    taken = interrupt_line::rst65;
  else if (maskable && l.rst55 && !(s.masks & MASK_55))
    taken = interrupt_line::rst55;
  else if (maskable && l.intr)
    taken = interrupt_line::intr;
  if (taken == interrupt_line::trap) {
    s.trap_pending = false;
    s.rim_after_trap = true;
    s.enabled_before_trap = s.enabled;
  }
  if (taken == interrupt_line::rst75) s.rst75_pending = false;
  if (taken != interrupt_line::none) s.enabled = false;
  return taken;
}

void ei(interrupt_state& s) {
  s.enabled = true;
  s.ei_delay = true;
}

void di(interrupt_state& s) { s.enabled = false; }

void sim(interrupt_state& s, std::uint8_t a) {
  if (a & SIM_SOD_ENABLE) s.sod = (a & SIM_SOD) != 0;
  if (a & SIM_RESET_75) s.rst75_pending = false;
  if (a & SIM_MASK_ENABLE) s.masks = a & (MASK_75 | MASK_65 | MASK_55);
}

std::uint8_t rim(interrupt_state& s, const interrupt_lines& l, bool sid) {
  const bool enabled = s.rim_after_trap ? s.enabled_before_trap : s.enabled;
  s.rim_after_trap = false;
  return static_cast<std::uint8_t>(sid << 7 | s.rst75_pending << 6 | l.rst65 << 5 | l.rst55 << 4 | enabled << 3 |
                                   s.masks);
}
