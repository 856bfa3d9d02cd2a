// The screen under a window: saved when the object is made, put back by
// restore(), released when the object goes. Message boxes, the file-name
// window, the drop-downs and the about box all keep what they cover here.
//
// The copy lives on the heap. When the heap refuses, it goes into a static
// reserve the size of a whole screen instead, so a window can always be
// shown and removed cleanly. The reserve is shared as a stack: a window
// opened while another is open (a message box from a hot key while a
// drop-down is open, a step box inside a command) takes the room above the
// outer one's copy, so the two never overlap. Nested copies that together
// exceed a whole screen do not fit; the last of them is then not saved
// (saved() is false) and restore() does nothing, which the caller can
// answer by redrawing what the window covered.
#pragma once

class saved_area {
 public:
  // Saves (left, top)-(right, bottom), corners inclusive. The caller hides
  // the pointer first, as for any drawing.
  saved_area(int left, int top, int right, int bottom);
  ~saved_area();
  saved_area(const saved_area&) = delete;
  saved_area& operator=(const saved_area&) = delete;

  // Puts the saved picture back where it was; may be called more than once.
  void restore() const;
  bool saved() const { return image_ != nullptr; }

 private:
  int left_, top_;
  unsigned char* image_;
};
