// What the shared platform code asks of a backend, and what a backend feeds
// back into it. Each backend (desktop, scripted, null) defines the functions
// of namespace backend; an executable links exactly one.
#pragma once
#include "platform/printer.h"

struct time_of_day;

namespace backend {

// Whether there is a pointing device; the mouse driver's reset asks it. The
// desktop backend opens its window on the first call of anything here.
bool pointer_present();

// The polling points. Every wait of the system passes through one of them,
// so a backend can take its events, present the picture and pace the loop.
void idle_pump();   // mouse status and clock reads: may wait about 1 ms for an event
void quick_pump();  // the key test's slow path: never sleeps
void delay(unsigned ms);

// A text field opens (true) or closes (false): a backend without a keyboard
// of its own (a phone's page) offers one while it is open.
void text_entry(bool open);

void local_time(time_of_day* t);
void tone(unsigned hz);  // 0 silences the speaker

bool print_available();
int print_char(int c);  // EOF on failure
// Null once the job is printed, else why not; waiting as for printer_close.
const char* print_end(printer_wait waiting);
int run_shell(const char* name);
// Whether there is unsaved work, for a host that asks before it lets the
// program go (platform/closing.h); told on each change.
void unsaved_work(bool unsaved);

}  // namespace backend

// Input, as the backends deliver it to the shared driver state.
namespace backend_input {

void pointer_moved(int x, int y);            // screen pixels; clamped to the set range
void button_changed(int button, bool down);  // button: 1 left, 2 right, 4 middle
void all_buttons_up();
void key_code(int code);      // one byte: a character, or 0 then a scan code
void extended_key(int scan);  // 00H and scan, both or neither
void close_requested();       // the window's close button (platform/closing.h)

}  // namespace backend_input

// The driver's pointer, as the backends need it to draw the overlay.
namespace pointer_view {

bool visible();
int x();
int y();

}  // namespace pointer_view

// Host services shared by the backends that run on a real machine.
namespace host {

void local_time(time_of_day* t);
bool print_available();
int print_char(int c);
const char* print_end(printer_wait waiting);
bool own_terminal();  // standard input is our controlling terminal, and we are its foreground
int run_shell(const char* name);
// Waits for a child process: its exit status, 128 + the signal that ended
// it (as shells report it), or -1 when there was no such child.
int wait_child(int pid);
void sleep_ms(unsigned ms);
unsigned long long monotonic_ns();

}  // namespace host
