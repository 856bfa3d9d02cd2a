// What a machine in the trainer kit's mode reaches beyond its memory: the
// ports, the interrupt lines and the serial lines, and the pace of the run.
// The kit implements it (kit/); the runner, the grader and the window each
// give their own, and the kit-mode run (core/kit_run.h) calls it.
#pragma once
#include <cstdint>
#include <optional>

#include "core/interrupts.h"

// The instruction the kit puts on the bus when INTR is acknowledged.
struct intr_answer {
  std::uint8_t opcode = 0xFF;  // RST 7 unless the kit says otherwise; CDH for CALL
  std::uint16_t address = 0;   // CALL's
};

class kit_bus {
 public:
  // tstate is the run's count at the end of the instruction.
  virtual std::uint8_t in(std::uint8_t port, std::uint64_t tstate) = 0;
  virtual void out(std::uint8_t port, std::uint8_t value, std::uint64_t tstate) = 0;
  // The lines as they are at a T-state; the count only grows within a run.
  virtual interrupt_lines lines(std::uint64_t tstate) = 0;
  virtual bool sid(std::uint64_t tstate) = 0;
  virtual void sod(bool level, std::uint64_t tstate) = 0;
  virtual intr_answer acknowledge() = 0;
  // An interrupt was taken at the sample point at tstate; from is the
  // address pushed.
  virtual void taken(interrupt_line line, std::uint16_t from, std::uint64_t tstate) = 0;
  // A halted program waits: the T-state up to which it may wait before the
  // lines are looked at again, or none when no line can change so that the
  // state s would take it (the run then ends at the HLT).
  virtual std::optional<std::uint64_t> wait_until(std::uint64_t tstate, const interrupt_state& s) = 0;
  // Called every slice of a run and of a halted wait, with the count so far;
  // the window keeps the 8085's time and draws the kit here.
  virtual void slice(std::uint64_t tstate, bool halted) = 0;
  // A run starts from 2000H: the devices as a reset leaves them.
  virtual void run_starts() {}

 protected:
  ~kit_bus() = default;
};
