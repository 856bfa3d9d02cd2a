#include "keypad/keypad.h"

#include "core/opcodes.h"
#include "platform/graphics.h"

const char* instruction[INSTRUCTION_BUTTONS + 1] = {"MOV",  "MVI",  "LDA",  "STA",  "LHLD", "SHLD", "LDAX", "STAX",
                                                    "LXI",  "XCHG", "HLT",  "NOP",  "ADD",  "ADI",  "ADC",  "ACI",
                                                    "SUB",  "SUI",  "SBB",  "SBI",  "INR",  "DCR",  "INX",  "DCX",
                                                    "DAD",  "DAA",  "ANA",  "ANI",  "XRA",  "XRI",  "ORA",  "ORI",
                                                    "RLC",  "RRC",  "RAL",  "RAR",  "CMP",  "CPI",  "CMC",  "STC",
                                                    "JMP",  "Jc",   "CALL", "Cc",   "RET",  "Rc",   "RST",  "PCHL",
                                                    "PUSH", "POP",  "XTHL", "SPHL", "IN",   "OUT",  "EI",   "DI",
                                                    "RIM",  "SIM",  "CMA",  "Undo", nullptr};
const char* registers[REGISTER_BUTTONS] = {"A", "B", "C", "D", "E", "H", "L", "M"};
const char* regpair[PAIR_BUTTONS] = {"B", "D", "H", "SP", "PSW"};
const char* number[DIGIT_BUTTONS] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"};

namespace {

// Offsets from showbutton's (x, y); every button is 14 pixels high.
constexpr int BUTTON_HEIGHT = 14, ROW_PITCH = 20;
constexpr int INSTRUCTION_WIDTH = 32, INSTRUCTION_PITCH = 40, INSTRUCTION_COLUMNS = 4;
constexpr int SMALL_WIDTH = 20, SMALL_PITCH = 25, SMALL_COLUMNS = 4;
constexpr int REGISTERS_DX = 180;
constexpr int PAIRS_DX = 205, PAIRS_DY = 50, PAIRS_SECOND_ROW_DY = 70;
constexpr int PSW_DX = 243, PSW_WIDTH = 32;
constexpr int DIGITS_DX = 180, DIGITS_DY = 100;
constexpr int CONDITIONS_DX = 230, CONDITIONS_DY = 190, CONDITION_COLUMNS = 2;
constexpr int EXIT_LEFT = 624, EXIT_TOP = 1, EXIT_RIGHT = 637, EXIT_BOTTOM = 14;

void place(button& b, const char* caption, int left, int top, int width, int id) {
  b.caption = caption;
  b.set(left, top, left + width, top + BUTTON_HEIGHT, id, LIGHTGRAY);
  b.draw();
}

// A grid of equal buttons, row by row.
void grid(button* b, const char* const* captions, int count, int columns, int left, int top, int width, int pitch,
          int first_id) {
  for (int k = 0; k < count; ++k)
    place(b[k], captions[k], left + pitch * (k % columns), top + ROW_PITCH * (k / columns), width, first_id + k);
}

// Which buttons a group enables and which it disables (none for the
// enable-only groups).
struct group {
  int id;
  button* buttons;
  int count;    // the whole array, where clicks are looked for
  int enables;  // the first this many
  int disables;
};

const group GROUPS[] = {
    {GROUP_INSTRUCTIONS, but, INSTRUCTION_BUTTONS, INSTRUCTION_BUTTONS, INSTRUCTION_BUTTONS},
    {GROUP_REGISTERS, regbut, REGISTER_BUTTONS, REGISTER_BUTTONS, REGISTER_BUTTONS},
    {GROUP_REGISTERS_NOT_M, regbut, REGISTER_BUTTONS, REG_M, 0},
    {GROUP_PAIRS, regpairbut, PAIR_BUTTONS, PAIR_PSW, PAIR_BUTTONS},
    {GROUP_PAIRS_BD, regpairbut, PAIR_BUTTONS, PAIR_H, 0},
    {GROUP_DIGITS, numberbut, DIGIT_BUTTONS, DIGIT_BUTTONS, DIGIT_BUTTONS},
    {GROUP_DIGITS_0_7, numberbut, DIGIT_BUTTONS, 8, 0},
    {GROUP_CONDITIONS, jumpbut, CONDITION_BUTTONS, CONDITION_BUTTONS, CONDITION_BUTTONS},
};

const group* find_group(int gr_id) {
  for (const group& g : GROUPS)
    if (g.id == gr_id) return &g;
  return nullptr;
}

}  // namespace

void showbutton(int x, int y) {
  for (int k = 0; k < INSTRUCTION_BUTTONS; ++k)
    place(but[k], instruction[k], x + INSTRUCTION_PITCH * (k % INSTRUCTION_COLUMNS),
          y + ROW_PITCH * (k / INSTRUCTION_COLUMNS), INSTRUCTION_WIDTH, k + 1);
  for (int k = 0; k < REGISTER_BUTTONS; ++k)
    place(regbut[k], registers[k], x + REGISTERS_DX + SMALL_PITCH * (k % SMALL_COLUMNS),
          y + ROW_PITCH * (k / SMALL_COLUMNS), SMALL_WIDTH, k == REG_A ? REG_A_ID : REGISTER_ID + k - 1);
  for (int k = PAIR_B; k <= PAIR_H; ++k)
    place(regpairbut[k], regpair[k], x + PAIRS_DX + SMALL_PITCH * k, y + PAIRS_DY, SMALL_WIDTH, PAIR_ID + k);
  place(regpairbut[PAIR_SP], regpair[PAIR_SP], x + PAIRS_DX, y + PAIRS_SECOND_ROW_DY, SMALL_WIDTH, PAIR_SP_PSW_ID);
  place(regpairbut[PAIR_PSW], regpair[PAIR_PSW], x + PSW_DX, y + PAIRS_SECOND_ROW_DY, PSW_WIDTH, PAIR_SP_PSW_ID);
  grid(numberbut, number, DIGIT_BUTTONS, SMALL_COLUMNS, x + DIGITS_DX, y + DIGITS_DY, SMALL_WIDTH, SMALL_PITCH,
       DIGIT_ID);
  grid(jumpbut, CONDITION_NAME, CONDITION_BUTTONS, CONDITION_COLUMNS, x + CONDITIONS_DX, y + CONDITIONS_DY, SMALL_WIDTH,
       SMALL_PITCH, CONDITION_ID);
  exitbut.caption = "X";
  exitbut.set(EXIT_LEFT, EXIT_TOP, EXIT_RIGHT, EXIT_BOTTOM, button::button_count, LIGHTGRAY);
  exitbut.draw();
}

void disable_grp(int gr_id) {
  const group* g = find_group(gr_id);
  if (!g || g->disables == 0) return;
  setcolor(WHITE);
  for (int k = 0; k < g->disables; ++k) g->buttons[k].disable_button(LIGHTGRAY);
}

void enable_grp(int gr_id) {
  const group* g = find_group(gr_id);
  if (!g) return;
  for (int k = 0; k < g->enables; ++k) g->buttons[k].enable_button(LIGHTGRAY);
}

std::span<button> group_array(int gr_id) {
  const group* g = find_group(gr_id);
  if (!g) return {};
  return {g->buttons, static_cast<std::size_t>(g->count)};
}

const char* register_caption(int id) { return registers[id == REG_A_ID ? REG_A : id - REGISTER_ID + 1]; }
