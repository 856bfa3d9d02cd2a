// The desktop backend: one SDL window showing the picture scaled by a whole
// number, the pointer drawn over it, the PC speaker through the sound device.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/screen.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/square_wave.h"
#include "platform/sdl/view.h"

namespace {

constexpr const char* program_name = "sim8085";
constexpr const char* window_title = "8085 Microprocessor Simulator";
// Closing the window ends the program as Quit does.
constexpr int close_status = 1;

// The picture is shown at most this often; drawing in between is gathered.
constexpr unsigned long long frame_ns = 1000000000ULL / 60;
// The key test's slow path looks at the events at most this often, so a
// loop that tests once per simulated instruction still sees ESC within
// milliseconds and pays for a look only rarely.
constexpr unsigned long long look_ns = 2000000;
// How long an idle poll may wait for an event: the loops that poll the
// mouse and the clock then sleep most of the time. An event ends the wait
// at once; once the user has been still for a while, the waits grow so
// that a program sitting at its main screen wakes only rarely.
constexpr int idle_wait_ms = 1;
constexpr int still_wait_ms = 10;
constexpr unsigned long long still_after_ns = 500000000ULL;
constexpr unsigned long long ns_per_ms = 1000000;

constexpr int preferred_scale = 2;

constexpr int audio_rate = 48000;
constexpr int audio_samples = 512;

struct desktop_state {
  bool tried = false;
  SDL_Window* window = nullptr;
  std::uint8_t shown[screen::width * screen::height];  // the picture as last presented
  bool must_present = true;  // the whole window needs drawing: new, exposed or resized
  unsigned long long last_present_ns = 0;
  unsigned long long last_look_ns = 0;
  unsigned long long last_input_ns = 0;
  bool shown_pointer = false;
  int shown_x = 0, shown_y = 0;

  bool audio_tried = false;
  SDL_AudioDeviceID audio = 0;
  square_wave wave;
};

desktop_state d;

void fill_audio(void*, Uint8* stream, int len) {
  d.wave.fill(reinterpret_cast<std::int16_t*>(stream), len / static_cast<int>(sizeof(std::int16_t)));
}

int window_scale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  bool fits = usable.w >= screen::width * preferred_scale && usable.h >= screen::height * preferred_scale;
  return fits ? preferred_scale : 1;
}

// With no display SDL falls back to drivers that draw into memory or onto
// the console, and the program would run on unseen. Only these are taken,
// unless the user named a driver in SDL_VIDEODRIVER.
constexpr const char* window_drivers[] = {"x11", "wayland"};

bool shows_a_window(const char* driver) {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen && *chosen) return true;
  if (!driver) return false;
  for (const char* d : window_drivers)
    if (SDL_strcasecmp(driver, d) == 0) return true;
  return false;
}

bool start() {
  if (d.tried) return d.window != nullptr;
  d.tried = true;
  // The picture goes straight into the window's own framebuffer. Without
  // this SDL may probe OpenGL first, and a software OpenGL keeps threads
  // busy for what is a small copy.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "%s: no display (%s), so there is no mouse either\n", program_name, SDL_GetError());
    return false;
  }
  if (!shows_a_window(SDL_GetCurrentVideoDriver())) {
    std::fprintf(stderr, "%s: no display (SDL found only its \"%s\" video driver, which shows no window), "
                 "so there is no mouse either\n", program_name, SDL_GetCurrentVideoDriver());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // No SDL_Quit at exit: the process's end closes the window anyway, and
  // when the exit comes from a lost display, tearing down would wait on the
  // dead connection forever.
  int scale = window_scale();
  d.window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              screen::width * scale, screen::height * scale, SDL_WINDOW_RESIZABLE);
  if (!d.window || !SDL_GetWindowSurface(d.window)) {
    std::fprintf(stderr, "%s: no window (%s), so there is no mouse either\n", program_name, SDL_GetError());
    if (d.window) SDL_DestroyWindow(d.window);
    d.window = nullptr;
    return false;
  }
  SDL_SetWindowMinimumSize(d.window, screen::width, screen::height);
  SDL_ShowCursor(SDL_DISABLE);  // the driver's own pointer is drawn instead
  SDL_StopTextInput();          // keys are translated from the key events alone
  return true;
}

// One screen row, x0..x1, with the pointer over it, written scale times
// over into the window surface.
void put_row(SDL_Surface* s, const view_layout& v, const std::uint32_t* colours, int y, int x0, int x1,
             bool pointer) {
  const std::uint8_t* src = screen::pixels() + y * screen::width;
  const int bpp = s->format->BytesPerPixel;
  const int top = v.top + y * v.scale;
  int first = v.left + x0 * v.scale, last = v.left + (x1 + 1) * v.scale;  // surface columns, end exclusive
  if (last > s->w) last = s->w;
  if (first >= last) return;
  auto* row = static_cast<std::uint8_t*>(s->pixels) + top * s->pitch;
  for (int x = x0; x <= x1; ++x) {
    std::uint32_t c = colours[src[x] & 15];
    if (pointer) {
      int p = pointer_pixel(x - d.shown_x, y - d.shown_y);
      if (p == OUTLINE) c = colours[BLACK];
      if (p == FILL) c = colours[WHITE];
    }
    int col = v.left + x * v.scale, end = col + v.scale < last ? col + v.scale : last;
    if (bpp == 4) {
      auto* out = reinterpret_cast<std::uint32_t*>(row) + col;
      for (int k = col; k < end; ++k) *out++ = c;
    } else {
      for (int k = col; k < end; ++k) std::memcpy(row + k * bpp, &c, bpp);
    }
  }
  for (int k = 1; k < v.scale && top + k < s->h; ++k) {
    SDL_memcpy(row + k * s->pitch + first * bpp, row + first * bpp, (last - first) * bpp);
  }
}

void present(unsigned long long now) {
  d.last_present_ns = now;
  SDL_Surface* s = SDL_GetWindowSurface(d.window);
  if (!s) return;
  view_layout v = fit_view(s->w, s->h);

  bool pointer = pointer_view::visible();
  bool whole_window = d.must_present;
  pixel_box box;
  if (whole_window) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    box = {0, 0, screen::width - 1, screen::height - 1};
  } else {
    if (screen::dirty) box = changed_box(screen::pixels(), d.shown);
    if (d.shown_pointer) box = united(box, pointer_box(d.shown_x, d.shown_y));
    if (pointer) box = united(box, pointer_box(pointer_view::x(), pointer_view::y()));
  }
  screen::dirty = false;
  d.must_present = false;
  d.shown_pointer = pointer;
  d.shown_x = pointer_view::x();
  d.shown_y = pointer_view::y();
  if (box.empty()) return;
  SDL_memcpy(d.shown, screen::pixels(), sizeof d.shown);

  std::uint32_t colours[16];
  for (int i = 0; i < 16; ++i) {
    std::uint32_t rgb = screen::palette[i];
    colours[i] = SDL_MapRGB(s->format, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
  }
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  for (int y = box.top; y <= box.bottom && v.top + y * v.scale < s->h; ++y) {
    put_row(s, v, colours, y, box.left, box.right, pointer);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_Rect changed{v.left + box.left * v.scale, v.top + box.top * v.scale,
                   (box.right - box.left + 1) * v.scale, (box.bottom - box.top + 1) * v.scale};
  SDL_Rect whole{0, 0, s->w, s->h};
  SDL_IntersectRect(&changed, &whole, &changed);
  SDL_UpdateWindowSurfaceRects(d.window, whole_window ? &whole : &changed, 1);
}

bool pointer_changed() {
  bool visible = pointer_view::visible();
  if (visible != d.shown_pointer) return true;
  return visible && (pointer_view::x() != d.shown_x || pointer_view::y() != d.shown_y);
}

bool present_pending() { return screen::dirty || d.must_present || pointer_changed(); }

void present_if_due(unsigned long long now) {
  if (present_pending() && now - d.last_present_ns >= frame_ns) present(now);
}

// The idle wait: short while the user is busy, never past the next frame due.
int idle_wait(unsigned long long now) {
  int ms = now - d.last_input_ns < still_after_ns ? idle_wait_ms : still_wait_ms;
  if (present_pending()) {
    unsigned long long due = d.last_present_ns + frame_ns;
    int until_frame = due > now ? static_cast<int>((due - now) / ns_per_ms) + 1 : 0;
    if (until_frame < ms) ms = until_frame;
  }
  return ms;
}

void pointer_at(int wx, int wy) {
  int w, h, x, y;
  SDL_GetWindowSize(d.window, &w, &h);
  window_to_screen(fit_view(w, h), wx, wy, &x, &y);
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
    case SDL_QUIT:
      std::exit(close_status);
    case SDL_MOUSEMOTION:
      pointer_at(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      pointer_at(e.button.x, e.button.y);
      if (int b = driver_button(e.button.button)) backend_input::button_changed(b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_KEYDOWN: {
      unsigned char codes[2];
      int n = dos_key_codes(e.key.keysym.sym, e.key.keysym.mod, codes);
      if (n == 2) backend_input::extended_key(codes[1]);
      if (n == 1) backend_input::key_code(codes[0]);
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          backend_input::all_buttons_up();
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          d.must_present = true;
          break;
        default:
          break;
      }
      break;
    default:
      break;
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
    host::sleep_ms(idle_wait_ms);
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
  if (now - d.last_look_ns < look_ns) return;
  d.last_look_ns = now;
  take_events();
  present_if_due(now);
}

void delay(unsigned ms) {
  if (!start()) {
    host::sleep_ms(ms);
    return;
  }
  const unsigned long long end = host::monotonic_ns() + ms * ns_per_ms;
  for (;;) {
    unsigned long long now = host::monotonic_ns();
    present_if_due(now);
    if (now >= end) return;
    unsigned long long left = end - now;
    if (left < ns_per_ms) {
      SDL_Delay(1);  // the last fraction: at most a millisecond late
      return;
    }
    wait_events(static_cast<int>(left / ns_per_ms));
  }
}

void local_time(time_of_day* t) { host::local_time(t); }

void tone(unsigned hz) {
  if (hz && !d.audio_tried) {
    d.audio_tried = true;
    SDL_AudioSpec want{}, have{};
    want.freq = audio_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = audio_samples;
    want.callback = fill_audio;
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

int print_end() { return host::print_end(); }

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
