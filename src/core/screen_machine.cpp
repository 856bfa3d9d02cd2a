#include "core/screen_machine.h"

machine screen_machine;
