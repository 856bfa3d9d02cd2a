// The base of the two ruled sheets: where a sheet lies, its title bar in an
// active or an inactive look, and whether a click falls on it. The sheets
// have no virtual operations; a width of 150 tells the Coding Sheet apart.
#pragma once

// Shared geometry, relative to a sheet's x and y: the title bar lies in the
// 18 pixels above y, the ruled body below it holds a column-head band and
// 20 rows of 16 pixels.
constexpr int SHEET_TITLE_HEIGHT = 18;
constexpr int SHEET_ROW_HEIGHT = 16;
constexpr int SHEET_ROWS = 20;
constexpr int SHEET_BODY_HEIGHT = SHEET_ROW_HEIGHT * (SHEET_ROWS + 1);  // 336
constexpr int CODING_SHEET_WIDTH = 150;

// The vertical centre of row k's text (k from 0), relative to y.
constexpr int sheet_row_centre(int k) { return SHEET_ROW_HEIGHT * (k + 1) + SHEET_ROW_HEIGHT / 2; }

struct column_head {
  int centre;  // relative to x
  const char* text;
};

class sheet {
 public:
  int x;  // left edge
  int y;  // top of the ruled body
  int width;
  char file_name[13];  // 8.3 and a NUL; the Data Sheet's stays empty

  // The title bar: mode 0 inactive (DARKGRAY bar, LIGHTGRAY text), any other
  // value active (BLUE, WHITE). The Coding Sheet's caption ends with the
  // file name up to its first ".".
  void status(int mode);

  // 1 when the caller's last poll (mptr) shows the left button alone down
  // strictly inside the frame, title bar included, while no pull-down menu
  // is open. It does not poll again: a quick tap is reported by one poll
  // only, and one that arrived after the caller's poll would otherwise be
  // taken here and lost to the keypads tested after it.
  int clicked();

  // The frame, the 20 row lines, the column separators (x offsets, drawn
  // from y to the bottom edge) and the column heads. Leaves the title bar
  // alone and the pointer as it is.
  void drawframe(const int* separators, int separator_count, const column_head* heads, int head_count) const;

  // Whether (px, py) lies strictly inside the frame.
  bool holds(int px, int py) const;

  ~sheet() {}
};
