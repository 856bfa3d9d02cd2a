// The Data Sheet: lists the non-zero bytes of the data area 3000H-3FFFH
// and takes entries (three address digits behind the fixed 3, then two
// data digits) from the hexadecimal keypad.
#pragma once
#include <span>
#include "sheets/sheet.h"
#include "ui/BUTTON.h"

// Entries accepted in one run; the next is refused with a low beep.
constexpr int DATA_ENTRY_LIMIT = 20;
constexpr unsigned DATA_REFUSED_HZ = 500, DATA_REFUSED_MS = 150;
// Shown in the last row when the data area holds more non-zero bytes than
// the sheet has rows; the first 19 are listed above it.
extern const char* const DATA_MORE;

class datasheet : public sheet {
 public:
  static int y1;  // y + 16 x the rows written since the last showdata
  int datacount;  // entries made in this run; never reset

  datasheet();

  void showsheet();
  // Redraws the sheet and lists the non-zero bytes in address order.
  void showdata();
  // One entry from the digit keys, key k standing for digit k: expects them
  // enabled and the press that started the entry in mptr. Digits are drawn as they are clicked; the
  // byte is stored when the fifth comes. When every row is taken the sheet
  // is listed afresh first, and an entry that still finds no row takes the
  // last one. ESC while the digits are awaited takes the row back and
  // stores nothing; returns false for that, true otherwise.
  bool getdata(std::span<button> digits);
};

// The Data Sheet (defined by the shell with the other global objects, whose
// order of construction it fixes).
extern datasheet sheet2;
