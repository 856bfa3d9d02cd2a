// Every string drawn into a picture, with the box it covers, so that tests
// (and the page's tests) can find a button by its caption.
#pragma once

struct drawn_text {
  char text[32];
  int left, top, right, bottom;
};

class text_log {
 public:
  void note(const char* text, int left, int top, int right, int bottom);
  // The text drawn last inside the box, of any text when text is null.
  const drawn_text* newest(const char* text, int left, int top, int right, int bottom) const;

 private:
  // Enough for every caption on the busiest picture several times over;
  // older draws are long painted over by the time they fall out.
  static constexpr int CAPACITY = 4096;
  drawn_text entries[CAPACITY];
  int next = 0;
  int count = 0;
};
