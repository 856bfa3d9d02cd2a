// Stand-in for the DOS mouse driver (software interrupt 33h). A call takes
// the function number in ax and the driver's inputs in bx, cx, dx, and
// leaves its outputs there, as the real driver does in the CPU registers.
#pragma once

struct mouse_regs {
  int ax, bx, cx, dx;
};

// The functions answered, by their number in ax.
enum mouse_functions {
  MOUSE_RESET = 0,         // out: ax = -1 present, 0 absent; bx = 2 buttons
  MOUSE_SHOW = 1,          // show the pointer
  MOUSE_HIDE = 2,          // hide the pointer
  MOUSE_STATUS = 3,        // out: bx buttons, cx and dx the position
  MOUSE_SET_POSITION = 4,  // in: cx, dx
  MOUSE_H_RANGE = 7,       // in: cx..dx
  MOUSE_V_RANGE = 8        // in: cx..dx
};

// The pointer starts hidden after a reset; the driver keeps a nesting count
// that a hide lowers and a show raises, never above the visible state.
void mouse_int33(mouse_regs* r);
