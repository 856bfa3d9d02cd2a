// What a step run has done, instruction by instruction, so that it can be
// undone: the registers before each instruction and the memory bytes the
// instruction changed, found by comparing the machine with a copy of it;
// on the trainer kit also the interrupt system and the devices' outputs
// before it, and the restart vectors' bytes it changed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "core/machine.h"
#include "kit/kit.h"
#include "labbench/reasons.h"

class step_journal {
 public:
  // Instructions kept; older ones fall out and can no longer be undone.
  static constexpr std::size_t KEPT = 100000;

  // Starts empty on m, which the step run runs, as it is now, and on the
  // kit's devices when m is on the kit.
  void start(machine& m, kit* devices = nullptr);
  // Before an instruction: it and the machine now. Notes what the
  // instruction before changed in memory.
  void before(const instruction_state& s);
  // After the last instruction: notes what it changed.
  void close();
  // Whether an instruction carried out since start can be undone.
  bool can_go_back() const;
  // Undoes the last instruction carried out: the machine as it was before
  // it, memory and registers, which are also returned. The instruction about
  // to run, if noted, is dropped: it never ran.
  machine_state back();
  std::size_t steps() const;

  // The last instruction carried out, and the last one that set flags;
  // null when the journal holds none.
  const instruction_state* last() const;
  const instruction_state* last_flag_setter() const;
  // The addresses in 2000H-3FFFH the last instruction carried out changed.
  int changed(std::uint16_t out[2]) const;

 private:
  struct change {
    std::uint16_t address;  // below 2000H, of the restart vectors
    std::uint8_t old;
  };
  // No 8085 instruction writes more than two bytes.
  struct entry {
    instruction_state instruction;
    interrupt_state interrupts;
    kit::output_state outputs;
    change changes[2];
    std::uint8_t count = 0;
    bool closed = false;  // its instruction has run and its changes are noted
  };
  std::deque<entry> entries;
  machine* on = nullptr;
  kit* devices = nullptr;
  machine seen;  // the machine as the newest entry found it
};
