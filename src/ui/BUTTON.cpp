#include "ui/BUTTON.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/bevel.h"

int button::button_count = 0;

button::button() { ID = static_cast<std::int16_t>(++button_count); }

button::button(int l, int t, int r, int b, const char* c, int id)
    : ID(static_cast<std::int16_t>(id)),
      top(static_cast<std::int16_t>(t)),
      left(static_cast<std::int16_t>(l)),
      bottom(static_cast<std::int16_t>(b)),
      right(static_cast<std::int16_t>(r)),
      color(LIGHTGRAY),
      disable_status(0),
      caption(c) {}

void button::set(int l, int t, int r, int b, int id, int colo) {
  left = static_cast<std::int16_t>(l);
  top = static_cast<std::int16_t>(t);
  right = static_cast<std::int16_t>(r);
  bottom = static_cast<std::int16_t>(b);
  ID = static_cast<std::int16_t>(id);
  color = static_cast<std::int16_t>(colo);
  disable_status = 0;
}

namespace {

void edges(const button& b, bool raised) {
  bevel(b.left, b.top, b.right, b.bottom, raised, bottom_left::to_bottom_edge);
}

bool inside(const button& b, const mousedata* m) {
  return m->X >= b.left && m->X <= b.right && m->Y >= b.top && m->Y <= b.bottom;
}

}  // namespace

void button::draw() {
  MouseHide();
  setfillstyle(SOLID_FILL, color);
  bar(left, top, right, bottom);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  const int x = (left + right) / 2, y = (top + bottom) / 2;
  if (caption) {
    if (disable_status) {
      // Grey with a white shadow below and to the right: engraved.
      setcolor(WHITE);
      outtextxy(x, y, caption);
      setcolor(DARKGRAY);
      outtextxy(x - 1, y - 1, caption);
    } else {
      setcolor(BLACK);
      outtextxy(x, y, caption);
    }
  }
  edges(*this, true);
  MouseShow();
}

int button::isclicked(mousedata* m) {
  if (!inside(*this, m) || m->Button != 1 || disable_status) return 0;

  MouseHide();
  edges(*this, false);
  MouseShow();

  // The click already counts; holding only keeps the button down, and
  // sliding off ends the hold without cancelling.
  while (m->Button == 1 && inside(*this, m)) {
    m->Button = 0;
    MouseInfo(m);
  }

  MouseHide();
  edges(*this, true);
  MouseShow();
  return ID;
}

void button::disable_button(int colo) {
  if (disable_status) return;
  disable_status = 1;
  color = static_cast<std::int16_t>(colo);
  draw();
}

void button::enable_button(int colo) {
  if (!disable_status) return;
  disable_status = 0;
  color = static_cast<std::int16_t>(colo);
  draw();
}

bool take_escape() {
  bool escape = false;
  while (kbhit()) {
    const int c = getch();
    if (c == KEY_EXTENDED)
      getch();
    else
      escape |= c == KEY_ESC;
  }
  return escape;
}

int wait_click(std::span<button> keys) {
  // The press already in mptr comes first: if it is the one that the last
  // click's button just took, that button's wait has released it or the
  // pointer has left, and no button of another keypad lies under it.
  for (bool fresh = false;; fresh = true) {
    if (fresh) {
      MouseInfo(&mptr);
      showtime();
    }
    if (take_escape()) {
      setcolor(BLACK);
      return CLICK_CANCELLED;
    }
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (keys[k].isclicked(&mptr)) {
        setcolor(BLACK);
        return static_cast<int>(k);
      }
  }
}
