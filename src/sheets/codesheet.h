// The Coding Sheet: the program as a list of byte entries behind an origin
// marker (the head), with a cursor `curr` behind which the next instruction
// goes, and its listing as a ruled table of 20 rows.
//
// Invariants kept by every operation: `currno` counts the byte entries from
// the head's successor up to and including `curr` (0 when `curr` is the
// head); once a builder has returned, `curr` is the last byte of an
// instruction or the head and no entry is pending; `showstartno` is the
// ordinal of the first row shown (1 when `showstart` is the head). The head
// is the list's only origin marker, so a byte's address is the origin plus
// its ordinal less one.
#pragma once
#include <cstdint>
#include <optional>

#include "core/execute.h"
#include "sheets/codfile.h"
#include "sheets/opcodelist.h"
#include "sheets/sheet.h"

class codesheet : public sheet {
 public:
  opcode_list* curr;
  opcode_list* head;
  opcode_list* showstart;
  int showstartno;
  int currno;
  static int opcnt;  // operand characters added to the newest entry
  // An instruction added, removed or inserted since the program was last
  // saved or opened (or the sheet emptied by New).
  bool changed = false;
  // Counts the programs the sheet has held: New, Open and a shared link
  // each put another one on it. What was set for the one before (the
  // bench's breakpoints and marks) belongs to that one alone.
  unsigned long program_number = 0;

  codesheet();
  ~codesheet();

  // Building an instruction: addmnemo starts an entry behind curr with no
  // opcode; addoperand appends the first character of op (7 at most);
  // addmnemo2 replaces the mnemonic; add sets the opcode. Each redraws.
  void addmnemo(const char* mnemo);
  void addmnemo2(const char* mnemo);
  void addoperand(const char* op);
  void add(unsigned char o);

  // Editing; on an empty list (or at the end, for del and movedown) they
  // change and redraw nothing.
  void undo();  // removes the instruction that ends at curr
  // A builder's entry whose opcode never came (its wait was cancelled)
  // removed, as if it had not been started; nothing else changes.
  void drop_pending();
  void del();       // removes the instruction behind curr, the highlighted one
  void moveup();    // curr back by one instruction
  void movedown();  // curr forward by one instruction

  // The display window by one instruction.
  void scrolldown();
  void scrollup();

  // Hexadecimal text to number, as the program-file reader reads it.
  int atoh(const char* s1);

  // Loads the list into memory from the origin with HLT behind it, 00H
  // from 2000H up to the origin, and runs compile(mode). A program that
  // does not fit the memory window is refused with a message box, memory
  // untouched, and nothing runs. Returns how the run ended, or nothing
  // when it was refused. During a step run the listing marks the row of
  // the instruction that runs next instead of the highlighted one; after
  // it the rows are shown as before.
  std::optional<run_end> execute(int mode);
  // The step run's next instruction at pc: its row marked and in view, or
  // no row when pc is outside the listing.
  void show_step_at(std::uint16_t pc);

  // Whether an instruction of `bytes` bytes more still lets the program and
  // the HLT that Run puts behind it end below 4000H, as a listing must to
  // open again. When it does not, a box says so and nothing may be added.
  bool room_for(int bytes);

  // Whether letting go of the list would lose work: it changed since it was
  // last saved or opened and still holds an instruction.
  bool unsaved() const { return changed && head->next; }

  // The list as a program: the head's origin and every entry behind it.
  cod_program as_program() const;

  // Program files, with their own dialogs and message boxes. New and Open
  // mark the file the sheet lets go of read-only, so Save As cannot write
  // over it until it is opened again; Open clears the mark of the file it
  // opens. Open reads the whole file before it changes anything.
  void close();  // New: empties the list, the origin 2000H again
  void open();
  bool file_save(int id);       // SAVE_MODE or SAVE_AS_MODE; whether it saved
  bool save(const char* name);  // whether it was written; a failure is told in a box
  void print();                 // the file as last saved, to the print spooler
  void let_go_of_file();        // marks the current file read-only, if it exists

  // The list without redrawing, for Open and New: every entry behind the
  // head released (the origin stays), or one entry added behind curr, the
  // last one, and made current.
  void empty_list();
  void append_entry(int opcd, const char* mnemo, const char* operand);

  // The empty sheet: frame, separators and column heads. Leaves the pointer
  // alone.
  void showsheet();
  // Blanks the 20 rows and draws their rules again.
  void clear();
  // Moves the window so that it holds the highlighted row (the entry behind
  // curr, or during a step run the step's row) and writes the rows over
  // what is there; the highlighted row is WHITE, the others BLACK.
  void showcode();

 private:
  // During a step run: the entry at the program counter (null when it is
  // outside the listing) and its ordinal.
  struct step_mark {
    bool on = false;
    const opcode_list* entry = nullptr;
    int ordinal = 0;
  } step_;
};

// The name of a program not saved yet, in the title and the file dialog.
constexpr const char* NO_NAME = "Noname.cod";

// The Coding Sheet (defined by the shell with the other global objects, whose
// order of construction it fixes).
extern codesheet sheet1;

// Text of the message shown when execute refuses a program.
extern const char* const PROGRAM_TOO_LONG;
