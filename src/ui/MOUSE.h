// The mouse driver as the program sees it, and the corner clock that every
// waiting loop keeps going.
#pragma once
#include <cstdint>

struct time_of_day;

// The driver's answers and the pointer's range, in the order the driver
// registers are laid out. Button is the mask of the last poll: bit 0 left,
// bit 1 right, bit 2 middle; the toolkit tests for exactly 1 or exactly 0.
struct mousedata {
  std::int16_t Flag;  // driver status from the reset: 0 absent, -1 present
  std::int16_t Button;
  std::int16_t X, Y;                    // pointer position in screen pixels
  std::int16_t MinX, MaxX, MinY, MaxY;  // the pointer's allowed range
};

// The record every waiting loop polls into.
extern mousedata mptr;

// Resets the driver. With a driver present, applies the range (horizontal,
// then vertical) and then the position already held in *m, and returns 1;
// without one returns 0 and sends nothing more.
int MouseDetect(mousedata* m);
void MouseShow();
void MouseHide();
void MouseInfo(mousedata* m);    // fills Button, X, Y
void MousePos(mousedata* m);     // moves the pointer to X, Y
void MouseHLimit(mousedata* m);  // MinX..MaxX
void MouseVLimit(mousedata* m);  // MinY..MaxY

// Redraws the clock in the bottom-right corner when the seconds value has
// changed since it was last drawn. Leaves colour BLACK, fill solid
// LIGHTGRAY, justification centre/centre and the usual text style; does not
// touch the pointer.
void showtime();
// The same for a time the caller has read (read_clock, during a run).
void showtime(const time_of_day& t);
