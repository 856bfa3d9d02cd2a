#include "platform/speaker.h"

#include "platform/backend.h"

void sound(unsigned hz) { backend::tone(hz); }

void nosound() { backend::tone(0); }
