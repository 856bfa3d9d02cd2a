// The two information windows of the Help menu. Each draws its window,
// shows the pointer and waits, keeping the clock going, until its own close
// button is clicked or ESC is typed; other keys typed meanwhile are dropped.
// Neither saves nor restores the screen: the caller hides the pointer
// before the call and removes the window afterwards.
#pragma once

// The short manual in (50, 50)-(589, 421), closed by its "X" button.
void display_help();
// The about box in (189, 122)-(449, 339), closed by its "OK" button.
void display_about();
