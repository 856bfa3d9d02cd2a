// Scripted scenarios: the program under test runs in a child process, from
// the state a freshly started program has, fed by a script of mouse and key
// input on a virtual clock. When the script is used up (and the program has
// had `settle` ms of virtual time more), the program is stopped at its next
// poll and the parent gets everything it recorded.
//
// Virtual time moves 1 ms at each mouse status call (MouseInfo), each clock
// read (gettime, so showtime), each slow path of kbhit, and by the length of
// each delay. For example:
//
//   auto o = scenario::run(scenario::script().click_caption("OK").key(0x1B),
//                          [] { initialise(&mptr, 0); main_loop(); },
//                          [] { return std::string(sheet1.file_name); });
//   EXPECT_TRUE(o.stopped_by_script);
//   EXPECT_EQ(o.tones.at(0).hz, 1000u);
//
// Everything the lambdas capture by reference is changed in the child only;
// send results back through report.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace scenario {

struct tone {
  unsigned hz;
  unsigned ms;  // virtual milliseconds between sound() and nosound()
};

// Mouse and key input, each step applied when the virtual clock reaches it.
class script {
 public:
  script& at_time(int hour, int min, int sec);  // time of day when the program starts
  script& wait(unsigned ms);                    // later steps come ms later
  script& move(int x, int y);
  script& press(int buttons = 1);  // button mask: 1 left, 2 right, 4 middle
  script& release();
  script& click(int x, int y);  // move, press, release, with short waits
  // Clicks the centre of the most recently drawn text equal to caption,
  // looked up when the step is reached; the rectangle narrows the search
  // (a keypad, a window).
  script& click_caption(const char* caption, int left = 0, int top = 0, int right = 639, int bottom = 479);
  // A tap on the picture beside the screen (the lab bench), at a point or
  // on the centre of the text last drawn there equal to caption.
  script& beside_tap(int x, int y);
  script& beside_tap_caption(const char* caption);
  script& key(int code);           // one plain code: 'a', 0x0D, 0x1B ...
  script& ext_key(int scan);       // 00H followed by scan
  script& type(const char* text);  // one key per character
  script& close_window();          // the window manager's close button
  script& settle(unsigned ms);     // virtual time left after the last step (default 200)
  script& no_mouse();              // the mouse driver's reset reports no driver

  struct step;
  std::vector<step> steps;
  int hour = 10, min = 0, sec = 0;
  unsigned settle_ms = 200;
  bool mouse = true;
};

struct script::step {
  enum kinds {
    pause,
    move_to,
    press_buttons,
    release_all,
    key_code,
    caption_move,
    beside_press,
    beside_caption_press,
    close_request
  } kind = pause;
  int a = 0, b = 0;     // ms, x and y, buttons or code
  std::string caption;  // caption_move: the text and the rectangle searched
  int left = 0, top = 0, right = 639, bottom = 479;
};

struct outcome {
  bool stopped_by_script = false;  // the script ran out before the program returned
  bool returned = false;           // the program function returned
  int exit_status = -1;            // when the program called exit()
  std::vector<tone> tones;
  std::string printed;  // everything sent to the printer
  std::vector<std::string> shell_calls;
  std::vector<std::uint8_t> frame;   // 640x480 colour indices at the end
  std::vector<std::uint8_t> beside;  // the picture beside the screen at the end, when it was shown
  std::string report;                // what the report function returned
  unsigned virtual_ms = 0;           // virtual time used
  std::string out;                   // what the program wrote to the standard output
  std::string error;                 // why the scenario went wrong (a caption not found, a crash)
  int signal = 0;                    // the signal that ended the child, if one did

  int pixel(int x, int y) const { return frame[y * 640 + x]; }
  bool save_png(const std::string& path) const;
};

// Runs program in a child process with the scripted backend fed by s; then
// (also when the script stopped it) calls report there and sends back its
// text with the recordings. Graphics are started before program runs.
outcome run(const script& s, const std::function<void()>& program, const std::function<std::string()>& report = {});

// Pixel-exact comparison with a golden PNG kept under tests/golden. When the
// environment sets UPDATE_GOLDEN=1 the golden file is written instead.
// Returns an empty string on a match, else what differs (and writes the
// actual picture beside the build for a look).
std::string compare_golden(const outcome& o, const std::string& name);
// The same for the picture beside the screen.
std::string compare_beside_golden(const outcome& o, const std::string& name);

// The same comparison with a picture kept elsewhere in the source tree, at
// path (the README's screenshot); UPDATE_GOLDEN=1 writes it, as an RGB PNG.
std::string compare_picture(const outcome& o, const std::string& path);
// The same for the picture beside the screen (the README's timing diagram).
std::string compare_beside_picture(const outcome& o, const std::string& path);

}  // namespace scenario
