// The browser backend: the picture in the page's canvas, input from the
// page's events, the speaker through Web Audio, the program files in the
// browser's storage. The program runs on the page's only thread, so every
// polling point hands control back to the browser now and then (Asyncify
// unwinds the waiting loops and winds them up again); that is the only time
// the page's events are taken, so key codes still enter the buffer only at
// polling points. The JavaScript half is web_library.js.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/native_code.h"
#include "platform/screen.h"
#include "platform/view.h"
#include "platform/shell.h"
#include "platform/side.h"
#include "platform/web/keymap.h"
#include "platform/web/web_library.h"

namespace {

// The picture is shown at most this often; drawing in between is gathered.
constexpr double FRAME_MS = 1000.0 / 60;
// Run mode tests for a key thousands of times a millisecond; the page gets
// its turn (events, painting) this often, which costs the run about 1%.
constexpr double YIELD_MS = 10;
// An idle wait lasts until the next input event or the next change that
// the screen makes by itself: the corner clock's next second, and while a
// name is typed, the field cursor's blink, which the dialog times in
// hundredths of a second from the last key.
constexpr int TEXT_ENTRY_WAIT_MS = 20;
// While the user is busy (a button held, or input in the last half second)
// the waits stay short: a loop may read the pointer in several places per
// pass, and one that is not the main loop's could otherwise take the only
// look at a press between two events.
constexpr int BUSY_WAIT_MS = 4;
constexpr double BUSY_AFTER_INPUT_MS = 500;
constexpr int MS_PER_SECOND = 1000;
// No picture yet (a program without a canvas): waits stay short.
constexpr int NO_CANVAS_WAIT_MS = 4;

constexpr int KEY_FIELD = 32;  // bytes for an event's key and code names

std::uint8_t screen_shown[screen::WIDTH * screen::HEIGHT];
std::uint8_t side_shown[side::WIDTH * side::HEIGHT];

struct page_state {
  bool probed = false, canvas = false;
  presented_picture picture{screen::pixels, screen::WIDTH, screen::HEIGHT, &screen::dirty, screen_shown};
  std::uint32_t rgba[screen::WIDTH * screen::HEIGHT];  // what the canvas gets, in its byte order
  bool must_present = true;
  double last_present_ms = -FRAME_MS;
  double last_yield_ms = 0;
  bool text_entry = false;
  double last_input_ms = -BUSY_AFTER_INPUT_MS;
  int held = 0;                    // DOM buttons down, one bit each
  std::time_t second_read = 0;     // the wall clock's second at the last clock read
  std::time_t second_offered = 0;  // the last second an idle wait returned at once for
  std::string print_job;
};

page_state p;

// The picture beside the screen, in a canvas of its own beside the screen's.
struct beside_state {
  bool laid_out = false;  // the page shows its canvas
  presented_picture picture{side::pixels, side::WIDTH, side::HEIGHT, &side::dirty, side_shown};
  std::uint32_t rgba[side::WIDTH * side::HEIGHT];
};

beside_state beside;

bool has_canvas() {
  if (!p.probed) {
    p.probed = true;
    p.canvas = web_has_canvas() != 0;
  }
  return p.canvas;
}

// The canvas takes R, G, B, A bytes in memory order.
std::uint32_t canvas_colour(std::uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

// The driver's pointer is drawn over the screen unless it is over the
// picture beside, which then has it.
bool screen_pointer() { return pointer_view::visible() && !side::pointer_inside(); }

bool beside_pending() {
  if (side::shown() != beside.laid_out) return true;
  if (!beside.laid_out) return false;
  return side::dirty || pointer_moved(beside.picture, side::pointer_inside(), side::pointer_x(), side::pointer_y());
}

bool present_pending() {
  return screen::dirty || p.must_present ||
         pointer_moved(p.picture, screen_pointer(), pointer_view::x(), pointer_view::y()) || beside_pending();
}

void present_beside(bool whole) {
  if (side::shown() != beside.laid_out) {
    beside.laid_out = side::shown();
    web_show_beside(beside.laid_out);
    whole = true;
  }
  if (!beside.laid_out) return;
  const pixel_box box = take_changes(beside.picture, whole, side::pointer_inside(), side::pointer_x(),
                                     side::pointer_y());
  if (box.empty()) return;
  for (int y = box.top; y <= box.bottom; ++y) {
    std::uint32_t* out = beside.rgba + y * side::WIDTH;
    for (int x = box.left; x <= box.right; ++x)
      out[x] = canvas_colour(screen::PALETTE[presented_colour(beside.picture, x, y)]);
  }
  web_present_beside(beside.rgba, box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1);
}

void present(double now) {
  p.last_present_ms = now;
  present_beside(p.must_present);
  const pixel_box box = take_changes(p.picture, p.must_present, screen_pointer(), pointer_view::x(), pointer_view::y());
  p.must_present = false;
  if (box.empty()) return;
  for (int y = box.top; y <= box.bottom; ++y) {
    std::uint32_t* out = p.rgba + y * screen::WIDTH;
    for (int x = box.left; x <= box.right; ++x)
      out[x] = canvas_colour(screen::PALETTE[presented_colour(p.picture, x, y)]);
  }
  web_present(p.rgba, box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1);
}

void present_if_due(double now) {
  if (present_pending() && now - p.last_present_ms >= FRAME_MS) present(now);
}

int driver_button(int dom_button) {
  switch (dom_button) {
    case 0: return 1;
    case 2: return 2;
    case 1: return 4;
    default: return 0;
  }
}

// The page gives the canvas beside as picture pixels right of the screen's.
void pointer_at(int x, int y) {
  if (beside.laid_out && x >= screen::WIDTH)
    side::pointer_moved(x - screen::WIDTH, y);
  else
    side::pointer_left();
  backend_input::pointer_moved(x, y);
}

void take_events() {
  int ev[3];
  char key[KEY_FIELD], code[KEY_FIELD];
  for (;;) {
    int type = web_next_event(ev, key, code, KEY_FIELD);
    if (type == WEB_NO_EVENT) return;
    p.last_input_ms = web_now_ms();
    switch (type) {
      case WEB_POINTER: pointer_at(ev[0], ev[1]); break;
      case WEB_BUTTON: {
        pointer_at(ev[0], ev[1]);
        const bool down = ev[2] >> 8;
        if (down)
          p.held |= 1 << (ev[2] & 0xFF);
        else
          p.held &= ~(1 << (ev[2] & 0xFF));
        // A press on the picture beside is its own: the screen never sees it.
        if (down && side::pointer_inside()) {
          if ((ev[2] & 0xFF) == 0) side::pressed(side::pointer_x(), side::pointer_y());
          break;
        }
        if (int b = driver_button(ev[2] & 0xFF)) backend_input::button_changed(b, down);
        break;
      }
      case WEB_BLUR:
        p.held = 0;
        backend_input::all_buttons_up();
        break;
      case WEB_KEY: {
        unsigned char codes[2];
        int n = dom_key_codes(key, code, ev[0], codes);
        if (n == 2) backend_input::extended_key(codes[1]);
        if (n == 1) backend_input::key_code(codes[0]);
        break;
      }
      default: break;
    }
  }
}

// Hands control to the browser for at most ms (0: just a turn), then takes
// what arrived meanwhile.
void sleep_and_take(int ms, bool wake_on_input) {
  web_sleep(ms, wake_on_input);
  p.last_yield_ms = web_now_ms();
  take_events();
}

// Milliseconds until just past the wall clock's next whole second; none,
// once, when a second has begun that nobody has read the clock in yet, so
// that a loop which waits in two places per pass still shows every second.
int to_next_second() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec != p.second_read && now.tv_sec != p.second_offered) {
    p.second_offered = now.tv_sec;
    return 0;
  }
  return MS_PER_SECOND - static_cast<int>(now.tv_nsec / 1000000) + 1;
}

int idle_wait(double now) {
  int ms = p.text_entry ? TEXT_ENTRY_WAIT_MS : to_next_second();
  if ((p.held || now - p.last_input_ms < BUSY_AFTER_INPUT_MS) && ms > BUSY_WAIT_MS) ms = BUSY_WAIT_MS;
  if (present_pending()) {
    double due = p.last_present_ms + FRAME_MS - now;
    if (due < ms) ms = due > 0 ? static_cast<int>(due) + 1 : 0;
  }
  return ms;
}

}  // namespace

namespace backend {

bool pointer_present() { return has_canvas(); }

void idle_pump() {
  double now = web_now_ms();
  if (!has_canvas()) {
    sleep_and_take(NO_CANVAS_WAIT_MS, true);
    return;
  }
  present_if_due(now);
  // Nothing to wait for: the caller is about to read the new second.
  if (int ms = idle_wait(now)) sleep_and_take(ms, true);
  present_if_due(web_now_ms());
}

void quick_pump() {
  double now = web_now_ms();
  if (now - p.last_yield_ms < YIELD_MS) return;
  if (has_canvas()) present_if_due(now);
  sleep_and_take(0, false);
}

void delay(unsigned ms) {
  const double end = web_now_ms() + ms;
  for (;;) {
    double now = web_now_ms();
    if (has_canvas()) present_if_due(now);
    if (now >= end) return;
    double left = end - now;
    if (has_canvas() && present_pending() && p.last_present_ms + FRAME_MS - now < left) {
      left = p.last_present_ms + FRAME_MS - now;
    }
    sleep_and_take(left > 1 ? static_cast<int>(left) : 1, false);
  }
}

void text_entry(bool open) {
  p.text_entry = open;
  web_text_entry(open);
}

void local_time(time_of_day* t) {
  p.second_read = std::time(nullptr);
  host::local_time(t);
}

void tone(unsigned hz) { web_tone(hz); }

bool print_available() { return true; }

int print_char(int c) {
  p.print_job.push_back(static_cast<char>(c));
  return c & 0xFF;
}

const char* print_end(printer_wait) {
  if (!p.print_job.empty()) web_print(p.print_job.data(), static_cast<int>(p.print_job.size()));
  p.print_job.clear();
  return nullptr;
}

int run_shell(const char*) { return SHELL_NO_PROMPT; }

void unsaved_work(bool unsaved) { web_set_unsaved(unsaved); }

}  // namespace backend

// The program files live in the browser's storage: each change is saved
// there, and the file last opened is the one the page offers for download.
namespace {
[[maybe_unused]] const bool files_watched = (file_watch = {web_file_opened, web_sync_files}, true);
}  // namespace

bool load_native_code(const std::uint8_t* module, std::size_t size) {
  return web_load_code(module, static_cast<int>(size)) != 0;
}

void run_native_code(std::uint32_t arg) { web_run_code(arg); }

namespace {

int found_at(const drawn_text* t, int area[4]) {
  if (!t) return 0;
  area[0] = t->left;
  area[1] = t->top;
  area[2] = t->right;
  area[3] = t->bottom;
  return 1;
}

}  // namespace

// For the page's tests, which click buttons by caption: the box of the
// caption last drawn with this text inside the area (0 if none), on the
// screen or on the picture beside it.
extern "C" EMSCRIPTEN_KEEPALIVE int web_find_text(const char* text, int area[4]) {
  return found_at(screen::find_text(text, area[0], area[1], area[2], area[3]), area);
}

extern "C" EMSCRIPTEN_KEEPALIVE int web_find_beside_text(const char* text, int area[4]) {
  return found_at(side::find_text(text, area[0], area[1], area[2], area[3]), area);
}
