// The program list: building, editing and moving through it, and loading
// it for a run.
#include "sheets/codesheet.h"

#include <algorithm>
#include <cstdio>

#include "core/ASS8-1.h"
#include "core/screen_machine.h"
#include "sheets/codfile.h"
#include "sheets/progload.h"
#include "ui/dialogs.h"

int codesheet::opcnt = 0;

const char* const PROGRAM_TOO_LONG = "Program Too Long, Not Run";

namespace {

const char* const NO_ROOM = "No Room Below 4000H, Not Added";

// The sheet whose step run is going on, for the engine's step prompts.
codesheet* stepping_sheet = nullptr;

}  // namespace

namespace {

constexpr int CODING_SHEET_X = 15, CODING_SHEET_Y = 80;

opcode_list* new_node(int opcd, const char* mnemo) {
  opcode_list* n = new opcode_list{};
  n->opcd = opcd;
  std::snprintf(n->mnemonic, sizeof n->mnemonic, "%s", mnemo);
  return n;
}

// Joins b behind a (b may be none).
void link(opcode_list* a, opcode_list* b) {
  a->next = b;
  if (b) b->prev = a;
}

}  // namespace

codesheet::codesheet() {
  x = CODING_SHEET_X;
  y = CODING_SHEET_Y;
  width = CODING_SHEET_WIDTH;
  std::snprintf(file_name, sizeof file_name, "%s", NO_NAME);
  head = curr = showstart = new_node(PROG_START, "");
  showstartno = 1;
  currno = 0;
}

codesheet::~codesheet() {
  let_go_of_file();
  empty_list();
  delete head;
}

void codesheet::empty_list() {
  opcode_list* n = head->next;
  head->next = nullptr;
  while (n) {
    opcode_list* following = n->next;
    delete n;
    n = following;
  }
  curr = showstart = head;
  showstartno = 1;
  currno = 0;
}

void codesheet::append_entry(int opcd, const char* mnemo, const char* operand) {
  opcode_list* n = new_node(opcd, mnemo);
  std::snprintf(n->operand, sizeof n->operand, "%s", operand);
  link(curr, n);
  curr = n;
  ++currno;
}

void codesheet::addmnemo(const char* mnemo) {
  opcnt = 0;
  opcode_list* n = new_node(OPCD_PENDING, mnemo);
  opcode_list* after = curr->next;
  link(curr, n);
  link(n, after);
  curr = n;
  ++currno;
  clear();
  showcode();
}

void codesheet::addmnemo2(const char* mnemo) {
  std::snprintf(curr->mnemonic, sizeof curr->mnemonic, "%s", mnemo);
  showcode();
}

void codesheet::addoperand(const char* op) {
  if (opcnt < OPERAND_CHARS) {
    curr->operand[opcnt++] = op[0];
    curr->operand[opcnt] = '\0';
  }
  showcode();
}

void codesheet::add(unsigned char o) {
  curr->opcd = o;
  changed = true;
  showcode();
}

void codesheet::undo() {
  if (curr == head) return;
  opcode_list* after = curr->next;
  while (is_continuation(curr) && curr->prev) {
    curr = curr->prev;
    delete curr->next;
    --currno;
  }
  if (curr->prev) {
    curr = curr->prev;
    delete curr->next;
    --currno;
  }
  link(curr, after);
  changed = true;
  clear();
  showcode();  // also moves the window off any released node
}

void codesheet::drop_pending() {
  if (curr == head || curr->opcd != OPCD_PENDING) return;
  opcode_list* gone = curr;
  curr = curr->prev;
  --currno;
  link(curr, gone->next);
  delete gone;
  clear();
  showcode();
}

void codesheet::del() {
  if (!curr->next) return;
  opcode_list* n = curr->next;
  do {
    opcode_list* gone = n;
    n = n->next;
    delete gone;
  } while (n && is_continuation(n));
  link(curr, n);
  changed = true;
  clear();
  showcode();
}

void codesheet::moveup() {
  if (curr == head) return;
  while (is_continuation(curr) && curr->prev) {
    curr = curr->prev;
    --currno;
  }
  if (curr->prev) {
    curr = curr->prev;
    --currno;
  }
  if (currno < showstartno) clear();
  showcode();
}

void codesheet::movedown() {
  if (!curr->next) return;
  curr = curr->next;
  ++currno;
  while (curr->next && is_continuation(curr->next)) {
    curr = curr->next;
    ++currno;
  }
  if (currno - showstartno >= SHEET_ROWS - 1) clear();
  showcode();
}

void codesheet::scrolldown() {
  if (!showstart->next) return;
  while (is_origin(showstart) && showstart->next) showstart = showstart->next;
  if (!showstart->next) return;
  do {
    showstart = showstart->next;
    ++showstartno;
  } while (is_continuation(showstart) && showstart->next);
}

void codesheet::scrollup() {
  if (!showstart->prev) return;
  do {
    showstart = showstart->prev;
    if (!is_origin(showstart)) --showstartno;
  } while (is_continuation(showstart) && showstart->prev);
}

int codesheet::atoh(const char* s1) { return ::atoh(s1); }

cod_program codesheet::as_program() const {
  cod_program p;
  p.origin = head->opcd;
  for (const opcode_list* n = head->next; n; n = n->next) {
    cod_entry e;
    e.opcd = n->opcd;
    std::snprintf(e.mnemonic, sizeof e.mnemonic, "%s", n->mnemonic);
    std::snprintf(e.operand, sizeof e.operand, "%s", n->operand);
    p.entries.push_back(e);
  }
  return p;
}

bool codesheet::room_for(int bytes) {
  long end = head->opcd + bytes + 1;  // one past the closing HLT
  for (const opcode_list* n = head->next; n; n = n->next) ++end;
  if (end <= WINDOW_END) return true;
  msgbox(FILE_MESSAGE_BOX, NO_ROOM);
  return false;
}

std::optional<run_end> codesheet::execute(int mode) {
  const cod_program p = as_program();
  if (!load_program(screen_machine, p)) {
    msgbox(RUN_REFUSED_BOX, PROGRAM_TOO_LONG);
    return std::nullopt;
  }
  // Every run starts at 2000H: below a higher origin it slides through
  // NOPs, never through what an earlier program left there. The program
  // counter cannot pass 2FFFH, so the Data Sheet's bytes stay.
  const unsigned below = std::min<unsigned>(static_cast<unsigned>(p.origin), PROG_END + 1);
  std::fill(mem, mem + (below - MEM_BASE), 0x00);
  if (mode == 0) return compile(mode);
  // The step marks move the window; the rows come back as they were.
  opcode_list* const start = showstart;
  const int start_no = showstartno;
  stepping_sheet = this;
  const run_end end = compile(mode, [](std::uint16_t pc) { stepping_sheet->show_step_at(pc); });
  stepping_sheet = nullptr;
  step_ = step_mark{};
  showstart = start;
  showstartno = start_no;
  clear();
  showcode();
  return end;
}

void codesheet::show_step_at(std::uint16_t pc) {
  step_ = step_mark{true, nullptr, 0};
  int ordinal = 1;
  for (const opcode_list* n = head->next; n; n = n->next, ++ordinal)
    if (head->opcd + ordinal - 1 == pc) {
      step_ = step_mark{true, n, ordinal};
      break;
    }
  clear();
  showcode();
}
