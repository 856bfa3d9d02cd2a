#include "labbench/journal.h"

namespace {

std::uint8_t& byte(machine& m, std::uint16_t address) {
  return address < MEM_BASE ? m.vectors[address] : m.at(address);
}

}  // namespace

void step_journal::start(machine& m, kit* kit_devices) {
  entries.clear();
  on = &m;
  devices = kit_devices;
  seen = m;
}

void step_journal::close() {
  if (entries.empty() || entries.back().closed) return;
  entry& last = entries.back();
  for (unsigned i = 0; i < MEM_SIZE; ++i) {
    if (on->mem[i] == seen.mem[i]) continue;
    if (last.count < 2) last.changes[last.count++] = {static_cast<std::uint16_t>(MEM_BASE + i), seen.mem[i]};
    seen.mem[i] = on->mem[i];
  }
  for (unsigned i = 0; i < VECTOR_BYTES; ++i) {
    if (on->vectors[i] == seen.vectors[i]) continue;
    if (last.count < 2) last.changes[last.count++] = {static_cast<std::uint16_t>(i), seen.vectors[i]};
    seen.vectors[i] = on->vectors[i];
  }
  last.closed = true;
  if (entries.size() > KEPT) entries.pop_front();
}

void step_journal::before(const instruction_state& s) {
  close();
  entries.push_back(entry{s, on->interrupts, devices ? devices->outputs_now() : kit::output_state{}, {}, 0, false});
}

bool step_journal::can_go_back() const {
  if (entries.empty()) return false;
  return entries.back().closed || entries.size() >= 2;
}

machine_state step_journal::back() {
  if (!entries.back().closed) entries.pop_back();
  const entry undone = entries.back();
  entries.pop_back();
  for (int i = undone.count - 1; i >= 0; --i) {
    const change& c = undone.changes[i];
    byte(*on, c.address) = c.old;
    byte(seen, c.address) = c.old;
  }
  static_cast<registers&>(*on) = undone.instruction.before;
  on->interrupts = undone.interrupts;
  if (devices) devices->restore(undone.outputs);
  return undone.instruction.before;
}

std::size_t step_journal::steps() const {
  std::size_t n = entries.size();
  return !entries.empty() && !entries.back().closed ? n - 1 : n;
}

int step_journal::changed(std::uint16_t out[2]) const {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!it->closed) continue;
    int n = 0;
    for (int i = 0; i < it->count; ++i)
      if (it->changes[i].address >= MEM_BASE) out[n++] = it->changes[i].address;
    return n;
  }
  return 0;
}

const instruction_state* step_journal::last() const {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->closed) return &it->instruction;
  return nullptr;
}

const instruction_state* step_journal::last_flag_setter() const {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->closed && sets_flags(it->instruction.op)) return &it->instruction;
  return nullptr;
}
