/*
 * Drives the backend's tone, where 0 hz means silence; beep blocks its caller meanwhile.
 */
#include "platform/speaker.h"

#include "platform/backend.h"
#include "platform/clock.h"

void sound(unsigned hz) { backend::tone(hz); }

void nosound() { backend::tone(0); }

void beep(unsigned hz, unsigned ms) {
  sound(hz);
  delay(ms);
  nosound();
}
