#include "platform/graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/fonts.h"
#include "platform/screen.h"
#include "platform/side.h"

namespace {

constexpr int VGA_DRIVER = 9;
constexpr int VGA_HIGH_MODE = 2;
constexpr int MAX_TEXT_SIZE = 10;
constexpr int IMAGE_HEADER = 2 * sizeof(std::int32_t);  // width, height

struct text_style {
  int font = DEFAULT_FONT;
  int size = 1;
  int horiz = LEFT_TEXT;
  int vert = TOP_TEXT;
};

// What a picture keeps for the calls that draw on it.
struct drawing_state {
  int draw_color = WHITE;
  int fill_color = WHITE;
  int fill_pattern = SOLID_FILL;
  text_style text;
};

struct picture {
  std::uint8_t* (*pixels)();
  int width, height;
  bool* dirty;
  void (*note_text)(const char* text, int left, int top, int right, int bottom);
  drawing_state state;
};

picture on_screen{screen::pixels, screen::WIDTH, screen::HEIGHT, &screen::dirty, screen::note_text, {}};
picture beside{side::pixels, side::WIDTH, side::HEIGHT, &side::dirty, side::note_text, {}};
picture* target = &on_screen;  // what the calls draw on now

drawing_state& drawing() { return target->state; }

void plot(int x, int y, int color) {
  if (x >= 0 && x < target->width && y >= 0 && y < target->height)
    target->pixels()[y * target->width + x] = static_cast<std::uint8_t>(color);
}

void fill(int left, int top, int right, int bottom, int color) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, target->width - 1);
  bottom = std::min(bottom, target->height - 1);
  if (left > right || top > bottom) return;
  for (int y = top; y <= bottom; ++y)
    std::memset(target->pixels() + y * target->width + left, color, static_cast<std::size_t>(right - left + 1));
}

void draw_line(int x1, int y1, int x2, int y2, int color) {
  // Nothing to walk when both ends lie beyond the same edge.
  if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= target->width && x2 >= target->width) ||
      (y1 >= target->height && y2 >= target->height))
    return;
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    plot(x1, y1, color);
    if (x1 == x2 && y1 == y2) return;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

// Stroked glyph units become pixels by the size's ratio.
struct ratio {
  int num, den;
  int operator()(int units) const { return (units * num + den / 2) / den; }
};

ratio stroke_scale(int size) {
  static constexpr ratio by_size[MAX_TEXT_SIZE] = {{3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                                   {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};
  return by_size[size - 1];
}

const fonts::stroke_glyph& stroke_glyph_or_space(unsigned char c) {
  const fonts::stroke_glyph* g = fonts::stroke_glyph_of(c);
  return g ? *g : *fonts::stroke_glyph_of(' ');
}

// The last pixel column a glyph at pen touches. A solid glyph reaches the
// next glyph's first column, so that a row of them leaves no gaps.
int glyph_right(const fonts::stroke_glyph& g, int pen, ratio scale) {
  int ink = scale(pen + g.width - 1);
  return g.solid ? std::max(ink, scale(pen + g.width) - 1) : ink;
}

int stroke_text_width(const char* s, ratio scale) {
  int pen = 0, right = -1;
  for (; *s; ++s) {
    const fonts::stroke_glyph& g = stroke_glyph_or_space(static_cast<unsigned char>(*s));
    right = std::max(right, glyph_right(g, pen, scale));
    pen += fonts::advance(g);
  }
  return right + 1;
}

// Rows from the top of the capitals to the baseline, or to the lowest
// descender.
int stroke_rows(int rows, ratio scale) { return scale(rows - 1) + 1; }

int point_coord(char digit) { return digit - '0'; }

void draw_stroke_glyph(const fonts::stroke_glyph& g, int left, int top, int pen, ratio scale) {
  if (g.solid) {
    fill(left + scale(pen), top, left + glyph_right(g, pen, scale),
         top + stroke_rows(fonts::CAP_ROWS + fonts::DESCENT_ROWS, scale) - 1, drawing().draw_color);
    return;
  }
  const char* p = g.strokes;
  while (*p) {
    int px = left + scale(pen + point_coord(p[0])), py = top + scale(point_coord(p[1]));
    p += 2;
    plot(px, py, drawing().draw_color);
    while (*p == ' ') {
      int qx = left + scale(pen + point_coord(p[1])), qy = top + scale(point_coord(p[2]));
      draw_line(px, py, qx, qy, drawing().draw_color);
      px = qx;
      py = qy;
      p += 3;
    }
    if (*p == '|') ++p;
  }
}

void draw_bitmap_text(const char* s, int left, int top) {
  int n = drawing().text.size;
  for (int i = 0; s[i]; ++i) {
    const std::uint8_t* rows = fonts::bitmap_glyph(static_cast<unsigned char>(s[i]));
    int cell_left = left + i * fonts::CELL * n;
    for (int row = 0; row < fonts::CELL; ++row)
      for (int col = 0; col < fonts::CELL; ++col)
        if (rows[row] & (0x80 >> col))
          fill(cell_left + col * n, top + row * n, cell_left + col * n + n - 1, top + row * n + n - 1,
               drawing().draw_color);
  }
}

void draw_stroke_text(const char* s, int left, int top) {
  ratio scale = stroke_scale(drawing().text.size);
  int pen = 0;
  for (; *s; ++s) {
    const fonts::stroke_glyph& g = stroke_glyph_or_space(static_cast<unsigned char>(*s));
    draw_stroke_glyph(g, left, top, pen, scale);
    pen += fonts::advance(g);
  }
}

// Rows a string may cover below its text height: the stroked descenders.
int text_descent() {
  if (drawing().text.font != SMALL_FONT) return 0;
  ratio scale = stroke_scale(drawing().text.size);
  return stroke_rows(fonts::CAP_ROWS + fonts::DESCENT_ROWS, scale) - stroke_rows(fonts::CAP_ROWS, scale);
}

}  // namespace

void initgraph(int* driver, int* mode, const char*) {
  target->state = drawing_state{};
  std::memset(target->pixels(), BLACK, static_cast<std::size_t>(target->width * target->height));
  *target->dirty = true;
  if (driver) *driver = VGA_DRIVER;
  if (mode) *mode = VGA_HIGH_MODE;
}

void closegraph() {}

int getmaxx() { return target->width - 1; }
int getmaxy() { return target->height - 1; }

void setcolor(int color) { drawing().draw_color = color & 0x0F; }
int getcolor() { return drawing().draw_color; }

void setfillstyle(int pattern, int color) {
  drawing().fill_pattern = pattern;
  drawing().fill_color = color & 0x0F;
}

void bar(int left, int top, int right, int bottom) {
  fill(left, top, right, bottom, drawing().fill_pattern == EMPTY_FILL ? BLACK : drawing().fill_color);
  *target->dirty = true;
}

void line(int x1, int y1, int x2, int y2) {
  draw_line(x1, y1, x2, y2, drawing().draw_color);
  *target->dirty = true;
}

void rectangle(int left, int top, int right, int bottom) {
  draw_line(left, top, right, top, drawing().draw_color);
  draw_line(right, top, right, bottom, drawing().draw_color);
  draw_line(right, bottom, left, bottom, drawing().draw_color);
  draw_line(left, bottom, left, top, drawing().draw_color);
  *target->dirty = true;
}

void settextstyle(int font, int, int size) {
  drawing().text.font = font == SMALL_FONT ? SMALL_FONT : DEFAULT_FONT;
  drawing().text.size = std::clamp(size, 1, MAX_TEXT_SIZE);
}

void settextjustify(int horiz, int vert) {
  drawing().text.horiz = horiz;
  drawing().text.vert = vert;
}

int textwidth(const char* s) {
  if (drawing().text.font == SMALL_FONT) return stroke_text_width(s, stroke_scale(drawing().text.size));
  return static_cast<int>(std::strlen(s)) * fonts::CELL * drawing().text.size;
}

int textheight(const char*) {
  if (drawing().text.font == SMALL_FONT) {
    ratio scale = stroke_scale(drawing().text.size);
    return scale(fonts::LEAD_ROWS) + stroke_rows(fonts::CAP_ROWS, scale);
  }
  return fonts::CELL * drawing().text.size;
}

// The box textwidth x textheight is placed against (x, y) as justified;
// right and bottom put its last column and row on the point.
void outtextxy(int x, int y, const char* s) {
  int w = textwidth(s), h = textheight(s);
  int left = drawing().text.horiz == CENTER_TEXT ? x - w / 2 : drawing().text.horiz == RIGHT_TEXT ? x - w + 1 : x;
  int top = drawing().text.vert == CENTER_TEXT ? y - h / 2 : drawing().text.vert == BOTTOM_TEXT ? y - h + 1 : y;
  if (drawing().text.font == SMALL_FONT)
    draw_stroke_text(s, left, top + stroke_scale(drawing().text.size)(fonts::LEAD_ROWS));
  else
    draw_bitmap_text(s, left, top);
  target->note_text(s, left, top, left + w - 1, top + h + text_descent() - 1);
  *target->dirty = true;
}

unsigned imagesize(int left, int top, int right, int bottom) {
  unsigned w = static_cast<unsigned>(std::abs(right - left)) + 1;
  unsigned h = static_cast<unsigned>(std::abs(bottom - top)) + 1;
  return IMAGE_HEADER + w * h;
}

// Pixels beyond the screen are kept as black; putimage skips them again.
void getimage(int left, int top, int right, int bottom, void* buffer) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int32_t size[2] = {right - left + 1, bottom - top + 1};
  std::memcpy(out, size, sizeof size);
  out += IMAGE_HEADER;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      *out++ = x >= 0 && x < target->width && y >= 0 && y < target->height ? target->pixels()[y * target->width + x]
                                                                           : std::uint8_t{BLACK};
}

// Copying is the only way the program puts an image back.
void putimage(int left, int top, const void* buffer, int) {
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  std::int32_t size[2];
  std::memcpy(size, in, sizeof size);
  in += IMAGE_HEADER;
  for (int y = 0; y < size[1]; ++y)
    for (int x = 0; x < size[0]; ++x) plot(left + x, top + y, *in++);
  *target->dirty = true;
}


drawing_beside::drawing_beside() : was_beside(target == &beside) { target = &beside; }

drawing_beside::~drawing_beside() {
  if (!was_beside) target = &on_screen;
}
