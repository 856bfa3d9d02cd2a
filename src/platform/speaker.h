// PC speaker: a square wave at a frequency until nosound. Silent where the
// machine has no sound device.
#pragma once

void sound(unsigned hz);
void nosound();
