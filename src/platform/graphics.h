// BGI-style drawing over the 640x480 screen of 16 colour indices.
// Coordinates are absolute pixels, corners inclusive; anything outside the
// screen is clipped. Only the calls the simulator draws with are here.
#pragma once

enum bgi_colors {
  BLACK,
  BLUE,
  GREEN,
  CYAN,
  RED,
  MAGENTA,
  BROWN,
  LIGHTGRAY,
  DARKGRAY,
  LIGHTBLUE,
  LIGHTGREEN,
  LIGHTCYAN,
  LIGHTRED,
  LIGHTMAGENTA,
  YELLOW,
  WHITE
};
enum graphics_drivers { DETECT = 0 };
enum fill_patterns { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum font_names { DEFAULT_FONT = 0, SMALL_FONT = 2 };
enum text_directions { HORIZ_DIR = 0 };
enum text_horiz { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2 };
enum text_vert { BOTTOM_TEXT = 0, TOP_TEXT = 2 };  // CENTER_TEXT (1) centres vertically too
enum putimage_ops { COPY_PUT = 0 };

// Starts graphics on the screen; *driver is set to a positive value on
// success, or to a negative error when no screen can be had.
void initgraph(int* driver, int* mode, const char* path);
void closegraph();
int getmaxx();  // 639
int getmaxy();  // 479

void setcolor(int color);
int getcolor();
void setfillstyle(int pattern, int color);
void bar(int left, int top, int right, int bottom);        // filled with the fill colour, no outline
void line(int x1, int y1, int x2, int y2);                 // in the current colour
void rectangle(int left, int top, int right, int bottom);  // outline in the current colour

void settextstyle(int font, int direction, int size);
void settextjustify(int horiz, int vert);
void outtextxy(int x, int y, const char* text);  // in the current colour
int textwidth(const char* text);
int textheight(const char* text);

// Saving and restoring a rectangle: imagesize bytes hold getimage's copy,
// which putimage puts back exactly, with its top-left corner at (left, top).
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* buffer);
void putimage(int left, int top, const void* buffer, int op);

// While one lives, every call above draws on the picture beside the screen
// (platform/side.h) instead of the screen. Each picture keeps its own
// colours, fill and text style, so the screen's drawing state is the same
// afterwards as before; initgraph inside one starts the picture beside.
class drawing_beside {
 public:
  drawing_beside();
  ~drawing_beside();
  drawing_beside(const drawing_beside&) = delete;
  drawing_beside& operator=(const drawing_beside&) = delete;

 private:
  bool was_beside;
};
