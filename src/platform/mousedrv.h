// Stand-in for the DOS mouse driver (software interrupt 33h). A call takes
// the function number in ax and the driver's inputs in bx, cx, dx, and
// leaves its outputs there, as the real driver does in the CPU registers.
#pragma once

struct mouse_regs {
  int ax, bx, cx, dx;
};

// Functions answered: 0 reset and status (ax = -1 present, 0 absent; bx = 2
// buttons), 1 show pointer, 2 hide pointer, 3 buttons (bx) and position
// (cx, dx), 4 set position (cx, dx), 7 horizontal range (cx..dx),
// 8 vertical range (cx..dx). The pointer starts hidden after a reset; the
// driver keeps a nesting count that a hide lowers and a show raises, never
// above the visible state.
void mouse_int33(mouse_regs* r);
