// A page of its own for the browser test: MVI A,05H, INR A and HLT run one
// step at a time, as Step does, so that the deepest nesting of waits the simulator
// has (the program counter's message box inside a step run) is reached and
// the test can read how much of Asyncify's buffer it fills. Ends after the
// run, as Quit does.
#include <cstdlib>
#include <cstring>

#include "core/ASS8-1.h"
#include "core/screen_machine.h"
#include "core/regpanel.h"
#include "platform/graphics.h"
#include "ui/MOUSE.h"

namespace {

constexpr unsigned char PROGRAM[] = {0x3E, 0x05, 0x3C, 0x76};  // MVI A,05H; INR A; HLT

}  // namespace

int main() {
  mptr.X = 320;
  mptr.Y = 240;
  mptr.MinX = 0;
  mptr.MaxX = 639;
  mptr.MinY = 0;
  mptr.MaxY = 479;
  if (!MouseDetect(&mptr)) return 1;
  int gd = DETECT, gm = 0;
  initgraph(&gd, &gm, "");
  setfillstyle(SOLID_FILL, CYAN);
  bar(0, 0, 639, 479);
  showregs();
  MouseShow();
  std::memcpy(mem + (PROG_START - MEM_BASE), PROGRAM, sizeof PROGRAM);
  compile(1);
  closegraph();
  std::exit(1);
}
