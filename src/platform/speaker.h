// PC speaker: a square wave at a frequency until nosound. Silent where the
// machine has no sound device.
#pragma once

void sound(unsigned hz);
void nosound();

// A tone of ms milliseconds, the program's feedback sounds; the wait is the
// platform's delay, a polling point like any other.
void beep(unsigned hz, unsigned ms);
