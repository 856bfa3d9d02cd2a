#include "platform/mousedrv.h"

#include "platform/backend.h"
#include "platform/screen.h"

namespace {

// The driver reports FFFFh for "installed", and two buttons.
constexpr int DRIVER_PRESENT = -1;
constexpr int BUTTON_COUNT = 2;
// 0 is visible; each hide goes one below, and a reset starts one below.
constexpr int POINTER_SHOWN = 0;

struct driver_state {
  int x = screen::WIDTH / 2, y = screen::HEIGHT / 2;
  int min_x = 0, max_x = screen::WIDTH - 1;
  int min_y = 0, max_y = screen::HEIGHT - 1;
  int held = 0;     // buttons down now
  int pressed = 0;  // buttons gone down since the last status call
  int shown = POINTER_SHOWN - 1;
};

driver_state mouse;

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void clamp_position() {
  mouse.x = clamp(mouse.x, mouse.min_x, mouse.max_x);
  mouse.y = clamp(mouse.y, mouse.min_y, mouse.max_y);
}

// Like the real driver, a range given the wrong way round is swapped.
void set_range(int* lo, int* hi, int a, int b) {
  *lo = a < b ? a : b;
  *hi = a < b ? b : a;
  clamp_position();
}

}  // namespace

void mouse_int33(mouse_regs* r) {
  switch (r->ax) {
    case MOUSE_RESET:
      if (!backend::pointer_present()) {
        r->ax = 0;
        r->bx = 0;
        return;
      }
      mouse = driver_state{};
      r->ax = DRIVER_PRESENT;
      r->bx = BUTTON_COUNT;
      break;
    case MOUSE_SHOW:
      if (mouse.shown < POINTER_SHOWN) ++mouse.shown;
      break;
    case MOUSE_HIDE: --mouse.shown; break;
    case MOUSE_STATUS:
      backend::idle_pump();
      // A press released again before this call still counts once, so a
      // quick tap is never lost between two polls.
      r->bx = mouse.held | mouse.pressed;
      mouse.pressed = 0;
      r->cx = mouse.x;
      r->dx = mouse.y;
      break;
    case MOUSE_SET_POSITION:
      mouse.x = r->cx;
      mouse.y = r->dx;
      clamp_position();
      break;
    case MOUSE_H_RANGE: set_range(&mouse.min_x, &mouse.max_x, r->cx, r->dx); break;
    case MOUSE_V_RANGE: set_range(&mouse.min_y, &mouse.max_y, r->cx, r->dx); break;
    default: break;
  }
}

namespace backend_input {

void pointer_moved(int x, int y) {
  mouse.x = x;
  mouse.y = y;
  clamp_position();
}

void button_changed(int button, bool down) {
  if (down) {
    mouse.held |= button;
    mouse.pressed |= button;
  } else {
    mouse.held &= ~button;
  }
}

void all_buttons_up() { mouse.held = 0; }

}  // namespace backend_input

namespace pointer_view {

bool visible() { return mouse.shown == POINTER_SHOWN; }
int x() { return mouse.x; }
int y() { return mouse.y; }

}  // namespace pointer_view
