// The desktop backend: one SDL window showing the picture (with the one
// beside it, when that is shown) at the scale the window fits (platform/
// view.h), the pointer drawn over it, the PC speaker through the sound device.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/screen.h"
#include "platform/side.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/square_wave.h"
#include "platform/view.h"

namespace {

constexpr const char* PROGRAM_NAME = "sim8085";
constexpr const char* WINDOW_TITLE = "8085 Microprocessor Simulator";

// The picture is shown at most this often; drawing in between is gathered.
constexpr unsigned long long FRAME_NS = 1000000000ULL / 60;
// The key test's slow path looks at the events at most this often, so a
// loop that tests once per simulated instruction still sees ESC within
// milliseconds and pays for a look only rarely.
constexpr unsigned long long LOOK_NS = 2000000;
// How long an idle poll may wait for an event: the loops that poll the
// mouse and the clock then sleep most of the time. An event ends the wait
// at once; once the user has been still for a while, the waits grow so
// that a program sitting at its main screen wakes only rarely.
constexpr int IDLE_WAIT_MS = 1;
constexpr int STILL_WAIT_MS = 10;
constexpr unsigned long long STILL_AFTER_NS = 500000000ULL;
constexpr unsigned long long NS_PER_MS = 1000000;

constexpr int AUDIO_RATE = 48000;
constexpr int AUDIO_SAMPLES = 512;

// One picture as the window shows it, and as it was last presented.
struct layer {
  presented_picture picture;
  int offset;  // its left edge, in picture pixels from the screen's
};

std::uint8_t screen_shown[screen::WIDTH * screen::HEIGHT];
std::uint8_t side_shown[side::WIDTH * side::HEIGHT];

struct desktop_state {
  bool tried = false;
  SDL_Window* window = nullptr;
  layer main{{screen::pixels, screen::WIDTH, screen::HEIGHT, &screen::dirty, screen_shown}, 0};
  layer beside{{side::pixels, side::WIDTH, side::HEIGHT, &side::dirty, side_shown}, screen::WIDTH};
  bool with_side = false;    // the window is laid out with the picture beside the screen
  bool must_present = true;  // the whole window needs drawing: new, exposed or resized
  unsigned long long last_present_ns = 0;
  unsigned long long last_look_ns = 0;
  unsigned long long last_input_ns = 0;

  bool audio_tried = false;
  SDL_AudioDeviceID audio = 0;
  square_wave wave;
};

desktop_state d;

void fill_audio(void*, Uint8* stream, int len) {
  d.wave.fill(reinterpret_cast<std::int16_t*>(stream), len / static_cast<int>(sizeof(std::int16_t)));
}

int pictures_width() { return d.with_side ? screen::WIDTH + side::WIDTH : screen::WIDTH; }

// The part of the screen the window may take: the display's usable area
// (without the desktop's panels) less the window's frame, once the window
// manager has told it; empty when the system does not say.
SDL_Rect room_for_window() {
  const int display = d.window ? std::max(0, SDL_GetWindowDisplayIndex(d.window)) : 0;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return SDL_Rect{0, 0, 0, 0};
  int top = 0, left = 0, bottom = 0, right = 0;
  if (d.window && SDL_GetWindowBordersSize(d.window, &top, &left, &bottom, &right) != 0)
    top = left = bottom = right = 0;
  return SDL_Rect{usable.x + left, usable.y + top, usable.w - left - right, usable.h - top - bottom};
}

// The largest scale at which the window, laid out as it is now, fits the room.
double largest_scale() {
  const SDL_Rect room = room_for_window();
  return room.w > 0 && room.h > 0 ? fitting_scale(room.w, room.h, pictures_width()) : 1;
}

int window_width(double scale) { return scaled_size(pictures_width(), scale); }
int window_height(double scale) { return scaled_size(screen::HEIGHT, scale); }

// Sizes the window for the pictures at scale and, where it would cross the
// room's right or bottom edge, moves it left or up to lie inside.
void place_window(double scale) {
  const int w = window_width(scale), h = window_height(scale);
  SDL_SetWindowMinimumSize(d.window, pictures_width(), screen::HEIGHT);
  int now_w, now_h;
  SDL_GetWindowSize(d.window, &now_w, &now_h);
  if (now_w != w || now_h != h) SDL_SetWindowSize(d.window, w, h);
  const SDL_Rect room = room_for_window();
  if (room.w <= 0 || room.h <= 0) return;
  int x, y;
  SDL_GetWindowPosition(d.window, &x, &y);
  const int inside_x = std::max(room.x, std::min(x, room.x + room.w - w));
  const int inside_y = std::max(room.y, std::min(y, room.y + room.h - h));
  if (inside_x != x || inside_y != y) SDL_SetWindowPosition(d.window, inside_x, inside_y);
}

// The window grows or shrinks by the picture beside the screen: with it, at
// the largest scale that fits; without it, at the scale it shows now.
void follow_side() {
  if (side::shown() == d.with_side) return;
  int w, h;
  SDL_GetWindowSize(d.window, &w, &h);
  const double scale = fit_view(w, h, pictures_width()).scale;
  d.with_side = side::shown();
  place_window(d.with_side ? largest_scale() : scale);
  d.must_present = true;
}

// With no display SDL falls back to drivers that draw into memory or onto
// the console, and the program would run on unseen. Only these are taken,
// unless the user named a driver in SDL_VIDEODRIVER.
constexpr const char* WINDOW_DRIVERS[] = {"x11", "wayland"};

bool shows_a_window(const char* driver) {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen && *chosen) return true;
  if (!driver) return false;
  for (const char* d : WINDOW_DRIVERS)
    if (SDL_strcasecmp(driver, d) == 0) return true;
  return false;
}

// SDL would turn SIGINT and SIGTERM into the close button's request, which
// asks about unsaved work first; a signal ends the program at once instead.
// Set before any subsystem starts, sound included.
void keep_signals() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

bool start() {
  if (d.tried) return d.window != nullptr;
  d.tried = true;
  keep_signals();
  // The picture goes straight into the window's own framebuffer. Without
  // this SDL may probe OpenGL first, and a software OpenGL keeps threads
  // busy for what is a small copy.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "%s: no display (%s), so there is no mouse either\n", PROGRAM_NAME, SDL_GetError());
    return false;
  }
  if (!shows_a_window(SDL_GetCurrentVideoDriver())) {
    std::fprintf(stderr,
                 "%s: no display (SDL found only its \"%s\" video driver, which shows no window), "
                 "so there is no mouse either\n",
                 PROGRAM_NAME, SDL_GetCurrentVideoDriver());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // No SDL_Quit at exit: the process's end closes the window anyway, and
  // when the exit comes from a lost display, tearing down would wait on the
  // dead connection forever.
  d.with_side = side::shown();
  const double scale = largest_scale();
  d.window = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, window_width(scale),
                              window_height(scale), SDL_WINDOW_RESIZABLE);
  if (!d.window || !SDL_GetWindowSurface(d.window)) {
    std::fprintf(stderr, "%s: no window (%s), so there is no mouse either\n", PROGRAM_NAME, SDL_GetError());
    if (d.window) SDL_DestroyWindow(d.window);
    d.window = nullptr;
    return false;
  }
  // Now that the window is shown its frame is known, and the scale is
  // taken again to leave room for it.
  place_window(largest_scale());
  SDL_ShowCursor(SDL_DISABLE);  // the driver's own pointer is drawn instead
  SDL_StopTextInput();          // keys are translated from the key events alone
  return true;
}

void put_pixel(std::uint8_t* row, int bpp, int col, std::uint32_t c) {
  if (bpp == 4)
    reinterpret_cast<std::uint32_t*>(row)[col] = c;
  else
    std::memcpy(row + col * bpp, &c, bpp);
}

// One row of a picture, x0..x1, with the pointer over it, written scale
// times over into the window surface.
void put_row(SDL_Surface* s, int scale, const view_layout& v, const std::uint32_t* colours, const layer& l, int y,
             int x0, int x1) {
  const int bpp = s->format->BytesPerPixel;
  const int top = v.top + y * scale;
  const int left = v.left + l.offset * scale;
  int first = left + x0 * scale, last = left + (x1 + 1) * scale;  // surface columns, end exclusive
  if (last > s->w) last = s->w;
  if (first >= last) return;
  auto* row = static_cast<std::uint8_t*>(s->pixels) + top * s->pitch;
  for (int x = x0; x <= x1; ++x) {
    const std::uint32_t c = colours[presented_colour(l.picture, x, y)];
    int col = left + x * scale, end = col + scale < last ? col + scale : last;
    if (col >= last) break;
    for (int k = col; k < end; ++k) put_pixel(row, bpp, k, c);
  }
  for (int k = 1; k < scale && top + k < s->h; ++k) {
    SDL_memcpy(row + k * s->pitch + first * bpp, row + first * bpp, (last - first) * bpp);
  }
}

// The driver's pointer is drawn over the screen unless it has gone over the
// picture beside, which then has the pointer.
bool pointer_over(const layer& l) {
  if (&l == &d.beside) return side::pointer_inside();
  return pointer_view::visible() && !side::pointer_inside();
}
int pointer_x(const layer& l) { return &l == &d.beside ? side::pointer_x() : pointer_view::x(); }
int pointer_y(const layer& l) { return &l == &d.beside ? side::pointer_y() : pointer_view::y(); }

// What of one picture changed since it was last presented (all of it when
// whole), pointer included, in columns of the pictures side by side.
pixel_box take_layer(layer& l, bool whole) {
  pixel_box box = take_changes(l.picture, whole, pointer_over(l), pointer_x(l), pointer_y(l));
  if (!box.empty()) {
    box.left += l.offset;
    box.right += l.offset;
  }
  return box;
}

// The window rectangle that shows box, with the pixels at its edges that
// show part of it; empty when it lies outside the window.
SDL_Rect window_rect(const SDL_Surface* s, const view_layout& v, const pixel_box& box) {
  if (box.empty()) return SDL_Rect{0, 0, 0, 0};
  const int left = static_cast<int>(box.left * v.scale), top = static_cast<int>(box.top * v.scale);
  const int right = std::min(static_cast<int>(std::ceil((box.right + 1) * v.scale)), window_width(v.scale));
  const int bottom = std::min(static_cast<int>(std::ceil((box.bottom + 1) * v.scale)), window_height(v.scale));
  SDL_Rect changed{v.left + left, v.top + top, right - left, bottom - top};
  SDL_Rect window{0, 0, s->w, s->h};
  if (!SDL_IntersectRect(&changed, &window, &changed)) return SDL_Rect{0, 0, 0, 0};
  return changed;
}

// At a whole scale: each picture pixel a square block of the window's.
void put_blocks(SDL_Surface* s, const view_layout& v, const std::uint32_t* colours, const layer& l,
                const pixel_box& box) {
  const int scale = static_cast<int>(v.scale);
  for (int y = box.top; y <= box.bottom && v.top + y * scale < s->h; ++y)
    put_row(s, scale, v, colours, l, y, box.left - l.offset, box.right - l.offset);
}

// The colour index shown at column x of the pictures side by side.
int colour_across(int x, int y) {
  if (x < screen::WIDTH || !d.with_side) return presented_colour(d.main.picture, x, y);
  return presented_colour(d.beside.picture, x - screen::WIDTH, y);
}

// At a scale between 1 and 2: each window pixel of r blends the picture
// pixels it covers by their shares (taps_at); where they are all one
// colour, as over most of the picture, that colour is taken as it is.
void put_blended(SDL_Surface* s, const view_layout& v, const std::uint32_t* colours, const SDL_Rect& r) {
  const int bpp = s->format->BytesPerPixel, width = pictures_width();
  std::vector<scaled_taps> columns(static_cast<std::size_t>(r.w));
  for (int i = 0; i < r.w; ++i) columns[i] = taps_at(r.x - v.left + i, v.scale, width);
  // The two picture rows a window row covers, over the columns r covers,
  // taken again only when the rows change.
  const int from = columns.front().first, to = std::min(columns.back().first + 1, width - 1);
  const std::size_t span = static_cast<std::size_t>(to - from + 1);
  std::vector<std::uint8_t> rows[2] = {std::vector<std::uint8_t>(span), std::vector<std::uint8_t>(span)};
  int rows_at = -1;
  for (int wy = r.y; wy < r.y + r.h; ++wy) {
    const scaled_taps ty = taps_at(wy - v.top, v.scale, screen::HEIGHT);
    if (ty.first != rows_at) {
      rows_at = ty.first;
      for (int k = 0; k < 2; ++k)
        for (int x = from; x <= to; ++x)
          rows[k][x - from] = static_cast<std::uint8_t>(colour_across(x, std::min(ty.first + k, screen::HEIGHT - 1)));
    }
    auto* row = static_cast<std::uint8_t*>(s->pixels) + wy * s->pitch;
    for (int i = 0; i < r.w; ++i) {
      const scaled_taps tx = columns[i];
      const int x0 = tx.first - from, x1 = std::min(tx.first + 1, to) - from;
      const int index[4] = {rows[0][x0], rows[0][x1], rows[1][x0], rows[1][x1]};
      if (index[0] == index[1] && index[0] == index[2] && index[0] == index[3]) {
        put_pixel(row, bpp, r.x + i, colours[index[0]]);
        continue;
      }
      const int w[4] = {tx.weight * ty.weight, (256 - tx.weight) * ty.weight, tx.weight * (256 - ty.weight),
                        (256 - tx.weight) * (256 - ty.weight)};
      Uint8 channel[3];
      for (int k = 0; k < 3; ++k) {
        const int shift = 16 - 8 * k;
        int sum = 0;
        for (int t = 0; t < 4; ++t) sum += static_cast<int>(screen::PALETTE[index[t]] >> shift & 0xFF) * w[t];
        channel[k] = static_cast<Uint8>((sum + 32768) >> 16);
      }
      put_pixel(row, bpp, r.x + i, SDL_MapRGB(s->format, channel[0], channel[1], channel[2]));
    }
  }
}

void present(unsigned long long now) {
  d.last_present_ns = now;
  follow_side();
  SDL_Surface* s = SDL_GetWindowSurface(d.window);
  if (!s) return;
  view_layout v = fit_view(s->w, s->h, pictures_width());

  const bool whole_window = d.must_present;
  d.must_present = false;
  if (whole_window) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  std::uint32_t colours[16];
  for (int i = 0; i < 16; ++i) {
    std::uint32_t rgb = screen::PALETTE[i];
    colours[i] = SDL_MapRGB(s->format, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
  }
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  // Both pictures are taken before either is drawn: a blended window pixel
  // at their seam shows some of each.
  layer* layers[2] = {&d.main, &d.beside};
  const int count = d.with_side ? 2 : 1;
  pixel_box boxes[2];
  for (int i = 0; i < count; ++i) boxes[i] = take_layer(*layers[i], whole_window);
  SDL_Rect changed[2];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const SDL_Rect r = window_rect(s, v, boxes[i]);
    if (r.w <= 0 || r.h <= 0) continue;
    if (v.whole())
      put_blocks(s, v, colours, *layers[i], boxes[i]);
    else
      put_blended(s, v, colours, r);
    changed[n++] = r;
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_Rect whole{0, 0, s->w, s->h};
  if (whole_window)
    SDL_UpdateWindowSurfaceRects(d.window, &whole, 1);
  else if (n > 0)
    SDL_UpdateWindowSurfaceRects(d.window, changed, n);
}

bool pointer_changed(const layer& l) { return pointer_moved(l.picture, pointer_over(l), pointer_x(l), pointer_y(l)); }

bool present_pending() {
  if (screen::dirty || d.must_present || pointer_changed(d.main) || side::shown() != d.with_side) return true;
  return d.with_side && (side::dirty || pointer_changed(d.beside));
}

void present_if_due(unsigned long long now) {
  if (present_pending() && now - d.last_present_ns >= FRAME_NS) present(now);
}

// The idle wait: short while the user is busy, never past the next frame due.
int idle_wait(unsigned long long now) {
  int ms = now - d.last_input_ns < STILL_AFTER_NS ? IDLE_WAIT_MS : STILL_WAIT_MS;
  if (present_pending()) {
    unsigned long long due = d.last_present_ns + FRAME_NS;
    int until_frame = due > now ? static_cast<int>((due - now) / NS_PER_MS) + 1 : 0;
    if (until_frame < ms) ms = until_frame;
  }
  return ms;
}

// The driver follows the pointer as always, clamped to the screen; over the
// picture beside, the pointer is that picture's too.
void pointer_at(int wx, int wy) {
  int w, h, x, y;
  SDL_GetWindowSize(d.window, &w, &h);
  window_to_screen(fit_view(w, h, pictures_width()), wx, wy, &x, &y);
  if (d.with_side && x >= screen::WIDTH)
    side::pointer_moved(x - screen::WIDTH, y);
  else
    side::pointer_left();
  backend_input::pointer_moved(x, y);
}

int driver_button(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

void handle(const SDL_Event& e) {
  d.last_input_ns = host::monotonic_ns();
  switch (e.type) {
    case SDL_QUIT: backend_input::close_requested(); break;
    case SDL_MOUSEMOTION: pointer_at(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      pointer_at(e.button.x, e.button.y);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // A press on the picture beside is its own: the screen never sees it.
      if (down && side::pointer_inside()) {
        if (e.button.button == SDL_BUTTON_LEFT) side::pressed(side::pointer_x(), side::pointer_y());
        break;
      }
      if (int b = driver_button(e.button.button)) backend_input::button_changed(b, down);
      break;
    }
    case SDL_KEYDOWN: {
      unsigned char codes[2];
      int n = dos_key_codes(e.key.keysym.sym, e.key.keysym.mod, codes);
      if (n == 2) backend_input::extended_key(codes[1]);
      if (n == 1) backend_input::key_code(codes[0]);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: backend_input::all_buttons_up(); break;
        case SDL_WINDOWEVENT_LEAVE: side::pointer_left(); break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: d.must_present = true; break;
        default: break;
      }
      break;
    default: break;
  }
}

void take_events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
}

// Waits for an event at most ms milliseconds, then takes all there are.
void wait_events(int ms) {
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, ms)) {
    handle(e);
    take_events();
  }
  d.last_look_ns = host::monotonic_ns();
}

}  // namespace

namespace backend {

bool pointer_present() { return start(); }

void idle_pump() {
  if (!start()) {
    host::sleep_ms(IDLE_WAIT_MS);
    return;
  }
  unsigned long long now = host::monotonic_ns();
  present_if_due(now);
  wait_events(idle_wait(now));
  present_if_due(d.last_look_ns);
}

void quick_pump() {
  if (!start()) return;
  unsigned long long now = host::monotonic_ns();
  if (now - d.last_look_ns < LOOK_NS) return;
  d.last_look_ns = now;
  take_events();
  present_if_due(now);
}

void delay(unsigned ms) {
  if (!start()) {
    host::sleep_ms(ms);
    return;
  }
  const unsigned long long end = host::monotonic_ns() + ms * NS_PER_MS;
  for (;;) {
    unsigned long long now = host::monotonic_ns();
    present_if_due(now);
    if (now >= end) return;
    unsigned long long left = end - now;
    if (left < NS_PER_MS) {
      SDL_Delay(1);  // the last fraction: at most a millisecond late
      return;
    }
    wait_events(static_cast<int>(left / NS_PER_MS));
  }
}

// The desktop's keyboard is always there.
void text_entry(bool) {}

void local_time(time_of_day* t) { host::local_time(t); }

void tone(unsigned hz) {
  if (hz && !d.audio_tried) {
    d.audio_tried = true;
    SDL_AudioSpec want{}, have{};
    want.freq = AUDIO_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = AUDIO_SAMPLES;
    want.callback = fill_audio;
    keep_signals();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      d.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
      if (d.audio) d.wave.rate = static_cast<unsigned>(have.freq);
    }
  }
  if (!d.audio) return;
  SDL_LockAudioDevice(d.audio);
  d.wave.hz = hz;
  SDL_UnlockAudioDevice(d.audio);
  SDL_PauseAudioDevice(d.audio, hz == 0);
}

bool print_available() { return host::print_available(); }

int print_char(int c) { return host::print_char(c); }

const char* print_end(printer_wait waiting) { return host::print_end(waiting); }

// The window's close request comes back to the program, which asks itself.
void unsaved_work(bool) {}

int run_shell(const char* name) {
  if (!d.window || !host::own_terminal()) return host::run_shell(name);
  // The shell runs in the terminal; the window would only stand there unanswered.
  SDL_HideWindow(d.window);
  int status = host::run_shell(name);
  SDL_ShowWindow(d.window);
  d.must_present = true;
  return status;
}

}  // namespace backend

namespace desktop {

bool present_now() {
  if (!start()) return false;
  present(host::monotonic_ns());
  return true;
}

}  // namespace desktop
