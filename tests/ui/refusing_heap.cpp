/*
 * Replaces nothrow array new throughout the program: it refuses and counts while heap_refuses is
 * set, otherwise forwards to the throwing form.
 */
#include "refusing_heap.h"

#include <cstddef>
#include <new>

namespace ui_test {
bool heap_refuses = false;
int refusals = 0;
}  // namespace ui_test

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (ui_test::heap_refuses) {
    ++ui_test::refusals;
    return nullptr;
  }
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}
