#include "core/reg.h"

unsigned short reg::CY = 0, reg::S = 0, reg::P = 0, reg::AC = 0, reg::Z = 0;

// Constructed in this order at start-up; all read FFH.
reg A, B, C, D, E, H, L;
