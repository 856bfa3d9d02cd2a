#include "labbench/bench.h"

#include <bitset>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/ASS8-1.h"
#include "core/execute.h"
#include "core/opcodes.h"
#include "core/regpanel.h"
#include "core/runwatch.h"
#include "core/screen_machine.h"
#include "kit/kit.h"
#include "labbench/journal.h"
#include "labbench/kit_window.h"
#include "labbench/panel.h"
#include "labbench/machine_state.h"
#include "labbench/reasons.h"
#include "labbench/timing_page.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/side.h"
#include "sheets/codesheet.h"
#include "sheets/mnemonics.h"
#include "ui/BUTTON.h"
#include "ui/MOUSE.h"
#include "ui/bevel.h"
#include "ui/dialogs.h"
#include "ui/textstyle.h"

namespace labbench {

namespace {

// The three boxes, top to bottom, each with its BLUE title strip.
using namespace ::panel;
constexpr box MACHINE{4, 4, 315, 136};
constexpr box MEMORY{4, 140, 315, 338};
constexpr box PROGRAM{4, 342, 315, 476};
unsigned clock_hz = DEFAULT_CLOCK_HZ;

// The memory view: 16 rows of 8 bytes, the stack column beside them.
constexpr int PAGE_BYTES = 128, ROW_BYTES = 8, ROWS = PAGE_BYTES / ROW_BYTES;
constexpr int HEX_TOP = 182, HEX_ROW = 9, HEX_LEFT = 50, HEX_COLUMN = 20;
constexpr int STACK_LEFT = 236;

// The program list.
constexpr int LIST_TOP = 364, LIST_ROW = 11, LIST_ROWS = 7;

// A breakpoint's stop box goes where a halted run's does.
constexpr msgbox_place BREAK_BOX = RUN_REFUSED_BOX;

enum follows { FOLLOW_PC, FOLLOW_SP, FOLLOW_PAGE };

enum actions {
  PAGE_PC,
  PAGE_SP,
  PAGE_DATA,
  PAGE_BACK,
  PAGE_ON,
  LIST_UP,
  LIST_DOWN,
  STEP_BACK,
  STEP,
  RUN_ON,
  STOP,
  KIT,
  BUS
};

struct control {
  button face;
  int action;
};

// The buttons by what they do; their keys are the run's keys.
control controls[] = {
    {{10, 162, 44, 176, "PC", 0}, PAGE_PC},      {{48, 162, 82, 176, "SP", 0}, PAGE_SP},
    {{86, 162, 130, 176, "3000", 0}, PAGE_DATA}, {{134, 162, 160, 176, "<", 0}, PAGE_BACK},
    {{164, 162, 190, 176, ">", 0}, PAGE_ON},     {{290, 364, 310, 386, "^", 0}, LIST_UP},
    {{290, 416, 310, 438, "v", 0}, LIST_DOWN},   {{10, 452, 80, 470, "Back F6", 0}, STEP_BACK},
    {{86, 452, 156, 470, "Step F7", 0}, STEP},   {{162, 452, 232, 470, "Run F9", 0}, RUN_ON},
    {{238, 452, 308, 470, "Stop Esc", 0}, STOP}, {{270, 6, 310, 20, "Kit", 0}, KIT},
    {{222, 6, 266, 20, "Bus", 0}, BUS},
};

// The flags' heading when no instruction is known to have set them, and why.
constexpr const char* NO_SETTER_YET = "Flags";
constexpr const char* NO_SETTER_IN_RUN = "Flags as the run found them";
constexpr const char* RUN_TOO_LONG = "Flags: the run was too long to trace";

struct listed {
  std::uint16_t address;
  std::string text;
};

struct bench_state {
  bool shown = false;
  bool kit_page = false;     // the picture beside shows the trainer kit instead
  bool timing_page = false;  // the picture beside shows the timing diagram instead
  unsigned taken_seen = 0;   // the kit's interrupts taken in the run when the step view last looked
  const codesheet* sheet = nullptr;
  std::bitset<PROG_END - PROG_START + 1> breaks;
  int follow = FOLLOW_PC;
  unsigned page = PROG_START;  // the first address of the page in view
  int list_first = 0;
  std::vector<listed> program;
  unsigned long program_sign = 0;

  // The machine as the last instruction or run left it.
  std::uint16_t pc = PROG_START, sp = STACK_START;
  std::uint64_t run_tstates = 0, last_tstates = 0;
  std::bitset<MEM_SIZE> changed;
  const char* status = "";
  bool setter_known = false;
  instruction_state setter;                 // the last instruction that set flags
  const char* unexplained = NO_SETTER_YET;  // the flags' heading while no setter is known
  unsigned long program_number = 0;         // the sheet's program the marks belong to

  // The run being watched.
  bool running = false, hooked = false, stepping = false, back_asked = false;
  std::uint64_t tstates_before = 0;  // of the stretches before this one
  bool pending_known = false;
  instruction_state pending;  // the instruction about to run
  step_start pending_bus;     // the same, for its bus
  bool ran_known = false;
  step_start ran;  // the instruction that ran last, for the timing diagram
  step_journal journal;
  // The journal's instructions as they began, for the diagram after a step back.
  std::vector<step_start> stepped;
  bool journal_setter_known = false;
  instruction_state journal_setter;  // the last to set flags before the journal started
  ::machine start;                   // as the run found it
};

bench_state b;

int address_index(std::uint16_t a) { return a - PROG_START; }

// ---- drawing ----

void fixed_text(int x, int y, int colour, const char* s) {
  setcolor(colour);
  bitmap_text_style();
  settextjustify(LEFT_TEXT, TOP_TEXT);
  outtextxy(x, y, s);
}

// The time the T-states take at the clock, in the unit that suits it.
void time_text(char* out, std::size_t size, std::uint64_t tstates) {
  const double us = static_cast<double>(tstates) * 1e6 / clock_hz;
  if (us < 1000)
    std::snprintf(out, size, "%.2f us", us);
  else if (us < 1e6)
    std::snprintf(out, size, "%.3f ms", us / 1000);
  else
    std::snprintf(out, size, "%.3f s", us / 1e6);
}

void draw_machine() {
  char title[48];
  std::snprintf(title, sizeof title, "Lab Bench%s%s", b.status[0] ? ": " : "", b.status);
  title_box(MACHINE, title);
  usual_text_style();
  for (control& c : controls)
    if (c.action == KIT || c.action == BUS) c.face.draw();
  char s[96];
  int y = MACHINE.top + STRIP + 9;
  std::snprintf(s, sizeof s, "PC = %04XH     SP = %04XH", static_cast<unsigned>(b.pc), static_cast<unsigned>(b.sp));
  text(TEXT_LEFT, y, BLACK, s);
  const std::uint8_t flags = FLAGS;
  const flag_reasons r = b.setter_known ? explain(b.setter, flags) : values_only(flags, b.unexplained);
  y += LINE;
  text(TEXT_LEFT, y, BLUE, r.heading);
  for (const char* line : r.lines) {
    y += LINE;
    text(TEXT_LEFT + 8, y, BLACK, line);
  }
  y += LINE;
  std::snprintf(s, sizeof s, "T-states: last %llu, run %llu", static_cast<unsigned long long>(b.last_tstates),
                static_cast<unsigned long long>(b.run_tstates));
  text(TEXT_LEFT, y, BLACK, s);
  char t[24];
  time_text(t, sizeof t, b.run_tstates);
  y += LINE;
  std::snprintf(s, sizeof s, "Time: %s at %u.%03u MHz%s", t, clock_hz / 1000000, clock_hz / 1000 % 1000,
                kit_window::on() ? kit_window::full_speed() ? ", full speed" : ", kit time" : "");
  text(TEXT_LEFT, y, BLACK, s);
}

// The bytes of the instruction at PC.
bool at_pc(unsigned a) {
  const unsigned length = instruction_length(screen_machine.read(b.pc));
  return a >= b.pc && a < b.pc + length;
}

unsigned page_of(unsigned a) {
  unsigned p = a - a % PAGE_BYTES;
  return p < MEM_BASE ? MEM_BASE : p > MEM_BASE + MEM_SIZE - PAGE_BYTES ? MEM_BASE + MEM_SIZE - PAGE_BYTES : p;
}

void draw_memory() {
  if (b.follow == FOLLOW_PC) b.page = page_of(b.pc);
  if (b.follow == FOLLOW_SP) b.page = page_of(b.sp);
  char title[48];
  std::snprintf(title, sizeof title, "Memory %04XH-%04XH", b.page, b.page + PAGE_BYTES - 1);
  title_box(MEMORY, title);
  text(STACK_LEFT, MEMORY.top + STRIP / 2, WHITE, "Stack");
  usual_text_style();
  for (control& c : controls)
    if (c.action <= PAGE_ON) c.face.draw();
  char s[8];
  for (int row = 0; row < ROWS; ++row) {
    const unsigned first = b.page + row * ROW_BYTES;
    const int y = HEX_TOP + row * HEX_ROW;
    std::snprintf(s, sizeof s, "%04X", first);
    fixed_text(TEXT_LEFT, y, BLUE, s);
    for (int k = 0; k < ROW_BYTES; ++k) {
      const unsigned a = first + k;
      const std::uint8_t v = mem[a - MEM_BASE];
      const int x = HEX_LEFT + k * HEX_COLUMN;
      int ink = v ? BLACK : DARKGRAY;
      if (b.changed[a - MEM_BASE]) {
        setfillstyle(SOLID_FILL, YELLOW);
        bar(x - 2, y - 1, x + 17, y + 8);
      }
      if (at_pc(a)) {
        setfillstyle(SOLID_FILL, BLUE);
        bar(x - 2, y - 1, x + 17, y + 8);
        ink = WHITE;
      }
      std::snprintf(s, sizeof s, "%02X", v);
      fixed_text(x, y, ink, s);
    }
  }
  // The stack from SP up to the top the runs start it at.
  if (b.sp >= STACK_START || !in_window(b.sp)) {
    text(STACK_LEFT, HEX_TOP + 4, DARKGRAY, "empty");
    return;
  }
  for (int row = 0; row < ROWS && b.sp + static_cast<unsigned>(row) < STACK_START; ++row) {
    const unsigned a = b.sp + static_cast<unsigned>(row);
    std::snprintf(s, sizeof s, "%04X", a);
    fixed_text(STACK_LEFT, HEX_TOP + row * HEX_ROW, BLUE, s);
    std::snprintf(s, sizeof s, "%02X", mem[a - MEM_BASE]);
    fixed_text(STACK_LEFT + 40, HEX_TOP + row * HEX_ROW, b.changed[a - MEM_BASE] ? RED : BLACK, s);
  }
}

// After a step or a run the list scrolls, if it must, to show the
// instruction at PC.
void list_pc() {
  for (int row = 0; row < static_cast<int>(b.program.size()); ++row) {
    if (b.program[row].address != b.pc) continue;
    if (row < b.list_first) b.list_first = row;
    if (row >= b.list_first + LIST_ROWS) b.list_first = row - LIST_ROWS + 1;
  }
}

void draw_program() {
  title_box(PROGRAM, "Program: click an instruction to stop at it");
  const int count = static_cast<int>(b.program.size());
  if (b.list_first > count - LIST_ROWS) b.list_first = count > LIST_ROWS ? count - LIST_ROWS : 0;
  for (int row = 0; row < LIST_ROWS && b.list_first + row < count; ++row) {
    const listed& l = b.program[b.list_first + row];
    const int y = LIST_TOP + row * LIST_ROW;
    if (breakpoint(l.address)) {
      setfillstyle(SOLID_FILL, RED);
      bar(TEXT_LEFT, y + 1, TEXT_LEFT + 6, y + 7);
    }
    if (l.address == b.pc) fixed_text(TEXT_LEFT + 10, y, BLUE, ">");
    char s[32];
    std::snprintf(s, sizeof s, "%04X %s", static_cast<unsigned>(l.address), l.text.c_str());
    fixed_text(TEXT_LEFT + 22, y, breakpoint(l.address) ? RED : BLACK, s);
  }
  if (count == 0) text(TEXT_LEFT, LIST_TOP + 4, DARKGRAY, "The Coding Sheet is empty");
  usual_text_style();
  for (control& c : controls)
    if (c.action >= LIST_UP && c.action != KIT && c.action != BUS) c.face.draw();
}

void draw_timing() {
  if (!b.ran_known) {
    timing_page::draw({0, "", "", nullptr});
    return;
  }
  const std::uint16_t pc = b.ran.regs.pc;
  auto byte = [](unsigned a) { return in_window(a) ? mem[a - MEM_BASE] : std::uint8_t{0}; };
  const instr_text t = instruction_text(byte(pc), byte(pc + 1u), byte(pc + 2u));
  const instruction_bus bus = bus_of_step(b.ran, screen_machine);
  timing_page::draw({pc, t.mnemonic, t.operand, &bus});
}

void draw() {
  if (!b.shown) return;
  drawing_beside beside;
  if (b.kit_page) {
    kit_window::draw();
    return;
  }
  if (b.timing_page) {
    draw_timing();
    return;
  }
  setfillstyle(SOLID_FILL, CYAN);
  bar(0, 0, side::WIDTH - 1, side::HEIGHT - 1);
  draw_machine();
  draw_memory();
  draw_program();
}

// ---- the program list ----

unsigned long program_signature() {
  unsigned long h = 2166136261u;
  auto mix = [&h](unsigned char c) { h = (h ^ c) * 16777619u; };
  for (const opcode_list* n = b.sheet->head; n; n = n->next) {
    for (unsigned char c : {static_cast<unsigned char>(n->opcd), static_cast<unsigned char>(n->opcd >> 8)}) mix(c);
    for (const char* p = n->mnemonic; *p; ++p) mix(static_cast<unsigned char>(*p));
    for (const char* p = n->operand; *p; ++p) mix(static_cast<unsigned char>(*p));
    mix(0);
  }
  return h;
}

void read_program() {
  b.program.clear();
  const cod_program p = b.sheet->as_program();
  for (std::size_t i = 0; i < p.entries.size(); ++i) {
    const cod_entry& e = p.entries[i];
    if (e.mnemonic[0] == ' ') continue;
    std::string text = e.mnemonic;
    if (e.operand[0]) text += std::string(" ") + e.operand;
    b.program.push_back({static_cast<std::uint16_t>(p.origin + i), text});
  }
  b.program_sign = program_signature();
}

// Another program on the sheet: nothing of the one before stays marked,
// and the bench shows the machine as the next run will start it. Whether
// there was another.
bool forget_program() {
  if (!b.sheet || b.program_number == b.sheet->program_number) return false;
  b.program_number = b.sheet->program_number;
  b.breaks.reset();
  b.changed.reset();
  b.pc = PROG_START;
  b.sp = STACK_START;
  b.last_tstates = b.run_tstates = 0;
  b.status = "";
  b.setter_known = false;
  b.unexplained = NO_SETTER_YET;
  b.list_first = 0;
  b.ran_known = false;
  return true;
}

// ---- presses ----

void push_key(int scan) { backend_input::extended_key(scan); }

void act(int action) {
  switch (action) {
    case PAGE_PC: b.follow = FOLLOW_PC; break;
    case PAGE_SP: b.follow = FOLLOW_SP; break;
    case PAGE_DATA:
      b.follow = FOLLOW_PAGE;
      b.page = DATA_START;
      break;
    case PAGE_BACK:
    case PAGE_ON:
      b.follow = FOLLOW_PAGE;
      b.page = page_of(b.page + (action == PAGE_ON ? PAGE_BYTES : -PAGE_BYTES));
      break;
    case LIST_UP: b.list_first = b.list_first > 0 ? b.list_first - 1 : 0; break;
    case LIST_DOWN: ++b.list_first; break;
    case STEP_BACK: push_key(BACK_KEY); return;
    case STEP: push_key(SCAN_F7); return;
    case RUN_ON: push_key(RUN_ON_KEY); return;
    case STOP: backend_input::key_code(KEY_ESC); return;
    case KIT:
      // The kit's mode comes on at the first look at its page.
      if (!kit_window::on()) kit_window::start({});
      b.kit_page = true;
      break;
    case BUS: b.timing_page = true; break;
  }
  draw();
}

void pressed(int x, int y) {
  if (b.kit_page) {
    if (!kit_window::press(x, y)) b.kit_page = false;
    draw();
    return;
  }
  if (b.timing_page) {
    if (timing_page::back_pressed(x, y)) {
      b.timing_page = false;
      draw();
    }
    return;
  }
  for (const control& c : controls) {
    if (x >= c.face.left && x <= c.face.right && y >= c.face.top && y <= c.face.bottom) {
      act(c.action);
      return;
    }
  }
  if (y >= LIST_TOP && y < LIST_TOP + LIST_ROWS * LIST_ROW && x < controls[LIST_UP].face.left) {
    const std::size_t row = static_cast<std::size_t>(b.list_first + (y - LIST_TOP) / LIST_ROW);
    if (row < b.program.size()) {
      const std::uint16_t a = b.program[row].address;
      set_breakpoint(a, !breakpoint(a));
    }
  }
}

// ---- watching the runs ----

instruction_state setter_at(const machine_state& s) {
  instruction_state f;
  f.op = screen_machine.read(s.pc);
  f.low = screen_machine.read(s.pc + 1u);
  f.high = screen_machine.read(s.pc + 2u);
  const unsigned hl = s.h * 256u + s.l;
  f.m = screen_machine.read(hl);
  f.stacked = screen_machine.read(s.sp);
  f.before = s;
  return f;
}

void journal_start() {
  b.journal.start(screen_machine, kit_window::devices());
  b.stepped.clear();
}

void journal_before() {
  b.journal.before(b.pending);
  b.stepped.push_back(b.pending_bus);
  if (b.stepped.size() > step_journal::KEPT) b.stepped.erase(b.stepped.begin());
}

// The instruction about to run becomes the last one run at the next call.
void note_instruction(const machine_state& now) {
  if (b.pending_known && sets_flags(b.pending.op)) {
    b.setter = b.pending;
    b.setter_known = true;
  }
  if (b.pending_known) {
    b.last_tstates = now.tstates - b.pending.before.tstates;
    b.ran = b.pending_bus;
    b.ran_known = true;
  }
  b.pending = setter_at(now);
  b.pending_bus = step_start_of(screen_machine);
  b.pending_known = true;
}

// The run's end: the instruction noted last has run, and a halted run's
// HLT after it, whose T-states are the last ones counted.
void note_end(const run_result& r, machine_state end) {
  const int halt = r.end == run_end::halt ? tstates(OP_HLT, false) : 0;
  end.tstates -= static_cast<std::uint64_t>(halt);
  note_instruction(end);
  if (!halt) return;
  b.last_tstates = static_cast<std::uint64_t>(halt);
  // A step run never stops at its HLT: the instruction stepped stays the
  // one the diagram shows. After a run it is the HLT.
  if (b.stepping) return;
  b.ran = b.pending_bus;
  b.ran_known = true;
}

void trace(void*, std::uint16_t pc, std::uint16_t sp, std::uint64_t tstates) {
  const machine_state now = machine_now(screen_machine, b.tstates_before + tstates);
  note_instruction(now);
  if (b.stepping) journal_before();
  b.pc = pc;
  b.sp = sp;
  b.run_tstates = now.tstates;
}

void show_step(const char* status) {
  b.status = status;
  b.changed.reset();
  std::uint16_t changed[2];
  const int n = b.journal.changed(changed);
  for (int i = 0; i < n; ++i) b.changed[changed[i] - MEM_BASE] = true;
  list_pc();
  draw();
}

// A run stops before an instruction with a breakpoint: the box says where,
// and F7 steps on from there, F9 runs on and ESC stops.
int breakpoint_stop(std::uint16_t pc) {
  b.status = "at a breakpoint";
  b.changed.reset();
  for (unsigned i = 0; i < MEM_SIZE; ++i) b.changed[i] = mem[i] != b.start.mem[i];
  list_pc();
  draw();
  displayregs();
  char msg[32];
  std::snprintf(msg, sizeof msg, "Breakpoint at %04XH", static_cast<unsigned>(pc));
  for (;;) {
    msgbox(BREAK_BOX, msg);
    if (!kbhit()) continue;  // closed by a press: the box stays until a key answers
    int key = getch();
    if (key == KEY_EXTENDED) key = getch();
    if (key == SHOW_KEY) {
      toggle();
      continue;
    }
    if (key == SCAN_F7 || key == RUN_ON_KEY || key == KEY_ESC) return key;
  }
}

int wait_before(std::uint16_t pc, int key, std::uint64_t) {
  if (!b.stepping) {
    if (key == KEY_ESC || !breakpoint(pc)) return key;
    key = breakpoint_stop(pc);
    if (key != SCAN_F7) return key == RUN_ON_KEY ? NO_KEY : key;
    // The box stood for the step prompt of this instruction.
    b.stepping = true;
    journal_start();
    journal_before();
    b.journal_setter = b.setter;
    b.journal_setter_known = b.setter_known;
    return key;
  }
  // A step that took an interrupt says which and from where.
  const unsigned taken = kit_window::taken_count();
  show_step(taken != b.taken_seen ? kit_window::last_taken() : "step run");
  b.taken_seen = taken;
  for (;;) {
    key = step_box(pc, key);
    if (key == SHOW_KEY) {
      toggle();
      key = NO_KEY;
      continue;
    }
    if (key == BACK_KEY) {
      if (b.journal.can_go_back()) {
        b.back_asked = true;
        return KEY_ESC;
      }
      key = NO_KEY;
      continue;
    }
    if (key == RUN_ON_KEY) {
      b.stepping = false;
      return NO_KEY;
    }
    return key;
  }
}

// Stepping back and showing the bench work in any step run; running on to
// a breakpoint belongs to the bench, so a hidden bench leaves F9 alone.
bool takes_step_key(int key) { return key == BACK_KEY || key == SHOW_KEY || (key == RUN_ON_KEY && b.shown); }

void starting(run_options* o, bool step) {
  forget_program();
  b.running = true;
  b.stepping = step;
  b.taken_seen = 0;
  b.back_asked = false;
  b.tstates_before = 0;
  b.pending_known = false;
  b.ran_known = false;
  b.setter_known = false;
  b.unexplained = NO_SETTER_IN_RUN;
  b.last_tstates = 0;
  b.run_tstates = 0;
  b.start = screen_machine;
  b.start.pc = o->start_pc;
  b.start.sp = o->start_sp;
  // A kit's run cannot be run again for the flags' reasons (its devices
  // would see it twice), so a shown bench follows it as it goes.
  b.hooked = step || (b.shown && (b.breaks.any() || kit_window::on()));
  if (b.stepping) journal_start();
  b.journal_setter_known = false;
  if (b.hooked) {
    o->trace = trace;
    o->step_wait = wait_before;
  }
  if (b.shown) read_program();
}

// A plain run is looked at again once it has ended, hooked, from the same
// start, for the instruction that last set the flags; a run longer than
// this is left without the reasons.
constexpr std::uint64_t REPLAY_LIMIT = 2000000;

void replay(const run_result& r) {
  if (r.instructions > REPLAY_LIMIT) {
    b.unexplained = RUN_TOO_LONG;
    return;
  }
  const ::machine end = screen_machine;
  const std::uint64_t end_tstates = b.run_tstates;
  screen_machine = b.start;
  run_options again;
  again.poll_keys = false;
  again.nop_pause = false;
  again.max_steps = r.instructions;
  again.start_pc = b.start.pc;
  again.start_sp = b.start.sp;
  again.trace = trace;
  // The trace keeps the total it sees; the run's own is the one it ended with.
  run_program(screen_machine, again);
  b.run_tstates = end_tstates;
  note_end(r, machine_now(end, end_tstates));
  screen_machine = end;
  b.pc = r.pc;
  b.sp = r.sp;
}

bool stopped(const run_result& r, run_options* o) {
  if (b.back_asked) {
    b.back_asked = false;
    const machine_state s = b.journal.back();
    o->start_pc = s.pc;
    o->start_sp = s.sp;
    b.tstates_before = s.tstates;
    b.pending_known = false;
    const instruction_state* setter = b.journal.last_flag_setter();
    b.setter_known = setter || b.journal_setter_known;
    if (setter)
      b.setter = *setter;
    else if (b.journal_setter_known)
      b.setter = b.journal_setter;
    const instruction_state* last = b.journal.last();
    b.last_tstates = last ? s.tstates - last->before.tstates : 0;
    // The instruction about to run and the one undone are gone.
    for (int k = 0; k < 2 && !b.stepped.empty(); ++k) b.stepped.pop_back();
    b.ran_known = !b.stepped.empty();
    if (b.ran_known) b.ran = b.stepped.back();
    b.pc = s.pc;
    b.sp = s.sp;
    b.run_tstates = s.tstates;
    return true;
  }
  b.running = false;
  kit_window::run_over();
  // Stopped by a key, the instruction noted last never ran: neither its
  // changes nor its flags are the run's.
  const bool last_ran = r.end != run_end::user_break;
  if (b.stepping && last_ran) b.journal.close();
  b.run_tstates = b.tstates_before + r.tstates;
  if (!b.hooked && b.shown) replay(r);
  if (b.hooked && last_ran) note_end(r, machine_now(screen_machine, b.run_tstates));
  b.pc = r.pc;
  b.sp = r.sp;
  // The engine ends a run at its HLT before any hook: a breakpoint on the
  // HLT stops the run here, where it stands just the same.
  if (b.hooked && !b.stepping && r.end == run_end::halt && breakpoint(r.pc)) breakpoint_stop(r.pc);
  b.status = "after the run";
  b.changed.reset();
  for (unsigned i = 0; i < MEM_SIZE; ++i) b.changed[i] = mem[i] != b.start.mem[i];
  list_pc();
  draw();
  return false;
}

}  // namespace

void start(bool on, const codesheet* sheet) {
  b.sheet = sheet;
  b.program_number = sheet->program_number;
  run_watcher = {starting, stopped, takes_step_key};
  side::on_press(pressed);
  b.shown = on;
  side::show(on);
  read_program();
  draw();
}

void toggle() {
  b.shown = !b.shown;
  side::show(b.shown);
  if (b.shown) read_program();
  draw();
}

bool shown() { return b.shown; }

// Digits read by hand: the C library's strtod would bring its whole
// floating-point reader into the browser's page for this one option.
bool parse_clock_mhz(const char* text, unsigned& hz) {
  constexpr unsigned PLACES = 6;  // MHz to Hz
  std::uint64_t value = 0;
  unsigned places = 0, digits = 0;
  bool point = false, round_up = false;
  for (const char* p = text; *p; ++p) {
    if (*p == '.' && !point) {
      point = true;
      continue;
    }
    if (*p < '0' || *p > '9') return false;
    ++digits;
    if (point && places >= PLACES) {
      // The first digit past the last Hz rounds; the rest cannot change it.
      if (places++ == PLACES) round_up = *p >= '5';
      continue;
    }
    if (point) ++places;
    value = value * 10 + static_cast<unsigned>(*p - '0');
    if (value > std::numeric_limits<unsigned>::max()) return false;
  }
  if (digits == 0) return false;
  for (; places < PLACES; ++places) value *= 10;
  value += round_up;
  if (value < 1 || value > std::numeric_limits<unsigned>::max()) return false;
  hz = static_cast<unsigned>(value);
  return true;
}

void set_clock(unsigned hz) { clock_hz = hz; }
unsigned clock() { return clock_hz; }

void start_kit(const kit_layout& layout, const intr_answer& intr) {
  kit_window::start(layout, intr);
  b.kit_page = true;
  if (!b.shown) toggle();
  draw();
}

void stop_kit() {
  kit_window::stop();
  b.kit_page = false;
  draw();
}

bool kit_shown() { return b.shown && b.kit_page; }

shown_machine machine() { return {b.pc, b.sp, b.last_tstates, b.run_tstates}; }

void follow_program() {
  if (!b.sheet) return;  // no bench started
  const bool another = forget_program();
  if (!b.shown || (!another && program_signature() == b.program_sign)) return;
  read_program();
  draw();
}

bool breakpoint(std::uint16_t address) { return in_program(address) && b.breaks[address_index(address)]; }

void set_breakpoint(std::uint16_t address, bool on) {
  if (!in_program(address)) return;
  b.breaks[address_index(address)] = on;
  draw();
}

}  // namespace labbench
