// The page's side of the browser backend, in web_library.js.
#pragma once
#include <cstdint>

enum web_events { WEB_NO_EVENT = 0, WEB_POINTER = 1, WEB_BUTTON = 2, WEB_BLUR = 3, WEB_KEY = 4 };

extern "C" {

int web_has_canvas();
// Puts the box (left, top, width, height) of the 640x480 picture, one RGBA
// word a pixel, into the canvas.
void web_present(const std::uint32_t* rgba, int left, int top, int width, int height);
// The same for the picture beside the screen (320x480), in its own canvas;
// web_show_beside shows or hides that canvas and remembers the choice.
void web_present_beside(const std::uint32_t* rgba, int left, int top, int width, int height);
void web_show_beside(int shown);
// Takes the oldest event the page queued: pointer (ev: x, y in picture
// pixels, from 640 on over the picture beside), button (x, y, and the DOM
// button plus 256 when it went down), blur, or key (ev[0]: the
// dom_modifiers; key and code: the event's names).
int web_next_event(int ev[3], char* key, char* code, int field_size);
// Lets the browser run for ms milliseconds (0: one turn of its event loop);
// with wake_on_input, an event ends the wait early.
void web_sleep(int ms, int wake_on_input);
double web_now_ms();
void web_tone(unsigned hz);
// A text field opens (1) or closes (0): the page offers its keys for it.
void web_text_entry(int open);
// While there is unsaved work (1), leaving or reloading the page asks first.
void web_set_unsaved(int unsaved);
void web_print(const char* text, int length);
void web_file_opened(const char* path);
void web_sync_files();
int web_load_code(const std::uint8_t* module, int size);
void web_run_code(std::uint32_t arg);
}
