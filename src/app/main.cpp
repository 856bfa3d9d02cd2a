#include "app/SIM.h"
#include "platform/graphics.h"

int main() {
  initialise(&mptr, 0);
  main_loop();
  closegraph();
  return EXIT_BUTTON_STATUS;
}
