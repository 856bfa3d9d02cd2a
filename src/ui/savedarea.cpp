#include "ui/savedarea.h"

#include <cstddef>
#include <new>

#include "platform/graphics.h"
#include "platform/screen.h"

namespace {

// A whole screen at a byte a pixel, with room for each copy's size header.
constexpr std::size_t RESERVE_BYTES = screen::WIDTH * screen::HEIGHT + 256;
// Windows open inside one another at most a few deep.
constexpr int RESERVE_DEPTH = 8;

// Copies are taken from the bottom up. A copy released while a later one is
// still alive (never done by the program, but harmless) waits until the
// ones above it go, so the free room is always the top of the reserve.
struct stack_reserve {
  struct block {
    std::size_t start, size;
    bool alive;
  };
  unsigned char bytes[RESERVE_BYTES];
  block blocks[RESERVE_DEPTH];
  int count = 0;  // blocks in use from the bottom, alive or waiting

  unsigned char* take(std::size_t size) {
    const std::size_t start = count ? blocks[count - 1].start + blocks[count - 1].size : 0;
    if (count == RESERVE_DEPTH || size > RESERVE_BYTES - start) return nullptr;
    blocks[count++] = {start, size, true};
    return bytes + start;
  }
  bool holds(const unsigned char* p) const { return p >= bytes && p < bytes + RESERVE_BYTES; }
  void give_back(const unsigned char* p) {
    for (int i = 0; i < count; ++i)
      if (bytes + blocks[i].start == p) blocks[i].alive = false;
    while (count && !blocks[count - 1].alive) --count;
  }
};

stack_reserve reserve;

}  // namespace

saved_area::saved_area(int left, int top, int right, int bottom) : left_(left), top_(top) {
  const unsigned size = imagesize(left, top, right, bottom);
  image_ = new (std::nothrow) unsigned char[size];
  if (!image_) image_ = reserve.take(size);
  if (image_) getimage(left, top, right, bottom, image_);
}

saved_area::~saved_area() {
  if (reserve.holds(image_))
    reserve.give_back(image_);
  else
    delete[] image_;
}

void saved_area::restore() const {
  if (image_) putimage(left_, top_, image_, COPY_PUT);
}
