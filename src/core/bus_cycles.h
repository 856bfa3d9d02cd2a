// What the 8085's bus did in each machine cycle of one instruction: the
// kind of cycle, the address latched in T1, the byte read or written and
// the status lines. Worked out after the instruction from the instruction
// table and the machine before and after it, so that the engine does
// nothing for it: the runner's --cycles and the bench's timing diagram ask
// for it one instruction at a time.
#pragma once
#include <array>
#include <cstdint>

#include "core/kit_bus.h"
#include "core/machine.h"
#include "core/opcodes.h"

enum class bus_kind : std::uint8_t { fetch, read, write, io_read, io_write, idle, ack, halt };
// "fetch", "read", "write", "io_read", "io_write", "idle", "ack", "halt".
const char* bus_kind_name(bus_kind k);

// A status line the 8085 leaves floating (IO/M in the halt state).
constexpr std::int8_t FLOATING = -1;

struct bus_cycle {
  bus_kind kind;
  std::uint8_t tstates;
  // A15-A8 and AD7-AD0 as latched by ALE in T1; an I/O port stands on both
  // halves. Bus idle and halt latch none.
  bool has_address;
  std::uint16_t address;
  bool has_data;  // the byte on AD7-AD0 in T2-T3
  std::uint8_t data;
  std::int8_t io_m;  // 0, 1 or FLOATING
  std::uint8_t s1, s0;

  bool ale() const { return has_address; }  // high in T1
  bool rd() const { return kind == bus_kind::fetch || kind == bus_kind::read || kind == bus_kind::io_read; }
  bool wr() const { return kind == bus_kind::write || kind == bus_kind::io_write; }
};

struct instruction_bus {
  int count = 0;
  std::array<bus_cycle, MAX_CYCLES> cycle{};
};

// An instruction as it stood before it ran: the registers, and the bytes its
// read cycles found in memory, in order, the opcode first. Taken before
// the step, since the instruction may overwrite what it read (INR M, XTHL).
struct step_start {
  registers regs;
  int count = 0;
  std::array<std::uint8_t, MAX_CYCLES> read{};
};

// m before the instruction at m.pc runs.
step_start step_start_of(const machine& m);

// The bus of the instruction that began as before says and left after.
// The bytes written are the ones the 8085 drives, also where the simulator
// stores nothing (RST's return address).
instruction_bus bus_of_step(const step_start& before, const machine& after);

// The bus while the 8085 takes an interrupt: for TRAP and RST 5.5-7.5 an
// internal restart (a bus idle of 6 T-states, status 1 1 1, no INTA), for
// INTR the acknowledge cycles that read the kit's instruction (RST n, or
// CALL and its address), then the two writes that push from (the address
// the program goes on at), sp being SP before them.
instruction_bus bus_of_interrupt(interrupt_line line, std::uint16_t from, std::uint16_t sp, const intr_answer& answer);
