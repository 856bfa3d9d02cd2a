// A heap that refuses on demand: the saved screen areas take their copies
// with nothrow array new, which this test program replaces.
#pragma once

namespace ui_test {

extern bool heap_refuses;  // while set, nothrow array new returns null
extern int refusals;       // how many times it did

}  // namespace ui_test
