#include "labbench/journal.h"

void step_journal::start(machine& m) {
  entries.clear();
  on = &m;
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
  last.closed = true;
  if (entries.size() > KEPT) entries.pop_front();
}

void step_journal::before(const instruction_state& s) {
  close();
  entries.push_back(entry{s, {}, 0, false});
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
    on->at(c.address) = c.old;
    seen.at(c.address) = c.old;
  }
  static_cast<registers&>(*on) = undone.instruction.before;
  return undone.instruction.before;
}

std::size_t step_journal::steps() const {
  std::size_t n = entries.size();
  return !entries.empty() && !entries.back().closed ? n - 1 : n;
}

int step_journal::changed(std::uint16_t out[2]) const {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!it->closed) continue;
    for (int i = 0; i < it->count; ++i) out[i] = it->changes[i].address;
    return it->count;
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
