// The two fonts: glyph tables, text metrics against the drawn ink,
// justification, and the fits the screen layout depends on.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/screen.h"

namespace {

void start() {
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
}

struct box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  bool empty() const { return left > right; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

box ink_of(int color) {
  box b;
  for (int y = 0; y < screen::HEIGHT; ++y)
    for (int x = 0; x < screen::WIDTH; ++x)
      if (screen::pixel(x, y) == color) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

struct style {
  const char* name;
  int font, size;
  int lead;  // blank rows of the text box above the capitals
};

const style styles[] = {
    {"8x8", DEFAULT_FONT, 1, 0},   {"8x8 doubled", DEFAULT_FONT, 2, 0}, {"small 1", SMALL_FONT, 1, 1},
    {"small 4", SMALL_FONT, 4, 2}, {"small 5", SMALL_FONT, 5, 3},
};

// Draws s in WHITE on black with the given style and justification.
box draw(const style& st, int x, int y, const char* s, int horiz = LEFT_TEXT, int vert = TOP_TEXT) {
  start();
  settextstyle(st.font, HORIZ_DIR, st.size);
  settextjustify(horiz, vert);
  setcolor(WHITE);
  outtextxy(x, y, s);
  return ink_of(WHITE);
}

std::vector<std::string> printable() {
  std::vector<std::string> all;
  for (int c = 0x21; c <= 0x7E; ++c) all.push_back(std::string(1, static_cast<char>(c)));
  return all;
}

// The lit pixels near (100, 100), where draw puts a glyph.
std::string look_of_glyph() {
  std::string s;
  for (int y = 90; y < 150; ++y)
    for (int x = 90; x < 150; ++x)
      if (screen::pixel(x, y) == WHITE) s += std::to_string(x) + "," + std::to_string(y) + ";";
  return s;
}

TEST(FontGlyphs, StrokeTableIsWellFormed) {
  std::vector<int> codes;
  for (int c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
  codes.push_back(0xDB);
  codes.push_back(0xE6);
  for (int code : codes) {
    SCOPED_TRACE(code);
    const fonts::stroke_glyph* g = fonts::stroke_glyph_of(static_cast<unsigned char>(code));
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->width, 0);
    EXPECT_EQ(g->solid, code == 0xDB);
    if (code != ' ' && !g->solid) {
      EXPECT_GT(std::strlen(g->strokes), 0u);
    }
    // "xy" pairs, a space between points, '|' between polylines.
    const char* p = g->strokes;
    while (*p) {
      ASSERT_TRUE(p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9') << g->strokes;
      EXPECT_LT(p[0] - '0', g->width) << g->strokes;
      EXPECT_LT(p[1] - '0', fonts::CAP_ROWS + fonts::DESCENT_ROWS) << g->strokes;
      p += 2;
      if (*p) {
        ASSERT_TRUE(*p == ' ' || *p == '|') << g->strokes;
        ++p;
        ASSERT_NE(*p, '\0') << g->strokes;
      }
    }
  }
  EXPECT_EQ(fonts::stroke_glyph_of(0x01), nullptr);
}

TEST(FontGlyphs, EveryPrintableCharacterLooksDifferent) {
  for (const style& st : styles) {
    SCOPED_TRACE(st.name);
    std::map<std::string, std::string> seen;
    for (const std::string& ch : printable()) {
      box ink = draw(st, 100, 100, ch.c_str());
      ASSERT_FALSE(ink.empty()) << ch;
      if (st.font == SMALL_FONT && st.size == 1) continue;  // too small to keep every difference
      auto [it, fresh] = seen.emplace(look_of_glyph(), ch);
      EXPECT_TRUE(fresh) << "'" << ch << "' looks like '" << it->second << "'";
    }
  }
}

TEST(FontGlyphs, CursorBarRunsThroughTheWholeCell) {
  const std::uint8_t* rows = fonts::bitmap_glyph(0xB3);
  for (int row = 0; row < fonts::CELL; ++row) {
    EXPECT_NE(rows[row], 0) << row;
    EXPECT_EQ(rows[row], rows[0]) << row;
  }
  for (unsigned char blank : {' ', '\x01', '\xFF'})
    for (int row = 0; row < fonts::CELL; ++row) EXPECT_EQ(fonts::bitmap_glyph(blank)[row], 0) << int{blank};
}

// Ink never leaves the box that the text log notes: textwidth x textheight,
// and below it the stroked font's descenders.
TEST(FontMetrics, InkStaysInsideTheNotedBox) {
  std::vector<std::string> texts = printable();
  texts.insert(texts.end(), {"\xDB", "\xE6", "gjpqy", "Operand", "2000", "W"});
  for (const style& st : styles) {
    SCOPED_TRACE(st.name);
    for (const std::string& s : texts) {
      box ink = draw(st, 100, 100, s.c_str());
      const screen::drawn_text* t = screen::find_text(s.c_str());
      ASSERT_NE(t, nullptr) << s;
      EXPECT_EQ(t->left, 100) << s;
      EXPECT_EQ(t->top, 100) << s;
      EXPECT_EQ(t->right, 100 + textwidth(s.c_str()) - 1) << s;
      EXPECT_GE(t->bottom, 100 + textheight(s.c_str()) - 1) << s;
      EXPECT_LE(t->bottom, 100 + 2 * textheight(s.c_str())) << s;
      EXPECT_GE(ink.left, t->left) << s;
      EXPECT_GE(ink.top, t->top) << s;
      EXPECT_LE(ink.right, t->right) << s;
      EXPECT_LE(ink.bottom, t->bottom) << s;
    }
  }
}

// Below its lead rows the stroked font's box is its ink: a text of capitals
// and digits fills it.
TEST(FontMetrics, StrokedTextFillsItsBox) {
  for (const style& st : styles) {
    if (st.font != SMALL_FONT) continue;
    SCOPED_TRACE(st.name);
    for (const char* s : {"2000", "MVI", "HELLO", "3E", "Z8"}) {
      box ink = draw(st, 50, 60, s);
      EXPECT_EQ(ink.left, 50) << s;
      EXPECT_EQ(ink.top, 60 + st.lead) << s;
      EXPECT_NEAR(ink.width(), textwidth(s), 1) << s;
      EXPECT_NEAR(ink.height(), textheight(s) - st.lead, 1) << s;
    }
  }
}

TEST(FontMetrics, WidthAddsUpAndGrowsWithSize) {
  for (const style& st : styles) {
    SCOPED_TRACE(st.name);
    settextstyle(st.font, HORIZ_DIR, st.size);
    EXPECT_EQ(textwidth(""), 0);
    EXPECT_GT(textwidth("ABC"), textwidth("AB"));
    EXPECT_LT(textwidth("AB"), textwidth("A") + textwidth("B") + textwidth(" "));
  }
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  EXPECT_EQ(textwidth("HH:MM:SS"), 64);
  EXPECT_EQ(textheight("H"), 8);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  int w4 = textwidth("Operand"), h4 = textheight("Operand");
  settextstyle(SMALL_FONT, HORIZ_DIR, 5);
  EXPECT_GT(textwidth("Operand"), w4);
  EXPECT_GT(textheight("Operand"), h4);
}

struct placement {
  int horiz, vert;
};

// Left and top start at the point, right and bottom end on it, centre puts
// the middle of the box within half a pixel of it.
TEST(FontMetrics, JustificationPlacesTheBoxAroundThePoint) {
  const placement placements[] = {
      {LEFT_TEXT, TOP_TEXT},   {CENTER_TEXT, CENTER_TEXT}, {RIGHT_TEXT, BOTTOM_TEXT},  {LEFT_TEXT, CENTER_TEXT},
      {CENTER_TEXT, TOP_TEXT}, {RIGHT_TEXT, CENTER_TEXT},  {CENTER_TEXT, BOTTOM_TEXT}, {LEFT_TEXT, BOTTOM_TEXT},
  };
  constexpr int x = 320, y = 240;
  for (const style& st : styles)
    for (const placement& p : placements)
      for (const char* s : {"2000", "Program Executed", "X", "0A"}) {
        SCOPED_TRACE(::testing::Message() << st.name << " " << p.horiz << "/" << p.vert << " " << s);
        box ink = draw(st, x, y, s, p.horiz, p.vert);
        const screen::drawn_text* t = screen::find_text(s);
        ASSERT_NE(t, nullptr);
        int w = textwidth(s), h = textheight(s);
        box text{t->left, t->top, t->left + w - 1, t->top + h - 1};
        EXPECT_EQ(t->right, text.right);
        int want_left = p.horiz == LEFT_TEXT ? x : p.horiz == RIGHT_TEXT ? x - w + 1 : text.left;
        int want_top = p.vert == TOP_TEXT ? y : p.vert == BOTTOM_TEXT ? y - h + 1 : text.top;
        EXPECT_EQ(text.left, want_left);
        EXPECT_EQ(text.top, want_top);
        if (p.horiz == CENTER_TEXT) {
          EXPECT_LE(std::abs(text.left + text.right - 2 * x), 1);
        }
        if (p.vert == CENTER_TEXT) {
          EXPECT_LE(std::abs(text.top + text.bottom - 2 * y), 1);
        }
        // What is drawn is centred too where the stroked font's ink fills its
        // box, but for the lead rows.
        bool ink_fills = st.font == SMALL_FONT && std::strcmp(s, "Program Executed") != 0;
        if (ink_fills && p.horiz == CENTER_TEXT) {
          EXPECT_LE(std::abs(ink.left + ink.right - 2 * x), 2);
        }
        if (ink_fills && p.vert == CENTER_TEXT) {
          EXPECT_LE(std::abs(ink.top + ink.bottom - st.lead - 2 * y), 2);
        }
      }
}

// Old values are erased by three full blocks over the same centre.
TEST(FontLayout, ThreeBlocksCoverAnyTwoDigits) {
  const char* hex = "0123456789ABCDEF";
  for (int size : {1, 4, 5}) {
    SCOPED_TRACE(size);
    for (int hi = 0; hi < 16; ++hi)
      for (int lo = 0; lo < 16; ++lo) {
        char digits[3] = {hex[hi], hex[lo], '\0'};
        start();
        settextstyle(SMALL_FONT, HORIZ_DIR, size);
        settextjustify(CENTER_TEXT, CENTER_TEXT);
        setcolor(RED);
        outtextxy(42, 466, digits);
        setcolor(LIGHTGRAY);
        outtextxy(42, 466, "\xDB\xDB\xDB");
        ASSERT_TRUE(ink_of(RED).empty()) << digits;
      }
  }
}

struct fit_case {
  const char* what;
  int size;
  const char* text;
  int room;  // widest the text may be
};

// The widest texts of each place on the screen against the room it has.
const fit_case fits[] = {
    {"address column", 4, "2FFF", 27},
    {"address column", 4, "2000", 27},
    {"operand head", 4, "Operand", 49},
    {"operand column", 4, "H,FFFFH", 43},
    {"operand column", 4, "SP,FFFF", 43},
    {"mnemonic column", 4, "LHLD", 33},
    {"mnemonic column", 4, "XCHG", 33},
    {"mnemonic head", 4, "Mnemo", 37},
    {"opcode column", 4, "DB", 20},
    {"register value", 4, "FF", 24},
    {"register label", 4, "Flag", 24},
    {"register eraser", 4, "\xDB\xDB\xDB", 24},
    {"data sheet address", 4, "3FFF", 28},
    {"data sheet byte", 4, "7F", 18},
    {"instruction button", 4, "PUSH", 31},
    {"instruction button", 4, "Undo", 31},
    {"pair button", 4, "PSW", 31},
    {"pair button", 4, "SP", 19},
    {"message box", 5, "Illegal Jump, Program Halted", 230},
    {"message box", 5, "Program Executed", 150},
    {"message box", 5, "File Saved Successfully", 298},
    {"about title", 5, "8085 Microprocessor Simulator", 258},
    {"help text", 5, "instruction keypad. The corresponding instruction would automatically ", 528},
    {"help text", 5, "   To write an assembly language program simply click on the enabled ", 528},
    {"help text", 5, "NOTE : In this version, Memory Map is restricted from 2000H to 3FFFH", 528},
    {"help text", 5, "To use this software, prior knowledge of 8085 \xE6p Instruction Set is ", 528},
};

TEST(FontLayout, TextsFitTheirPlaces) {
  for (const fit_case& f : fits) {
    settextstyle(SMALL_FONT, HORIZ_DIR, f.size);
    EXPECT_LE(textwidth(f.text), f.room) << f.what << ": " << f.text;
  }
}

// Size 4 lines sit in 15-pixel buttons and 16-pixel rows; size 5 help lines
// are 14 pixels apart.
TEST(FontLayout, LinesFitTheirRows) {
  const std::pair<int, int> rows[] = {{4, 13}, {5, 14}};
  for (auto [size, room] : rows) {
    style st{"small", SMALL_FONT, size, 0};
    box ink = draw(st, 10, 10, "Mgjpqy\xDB|");
    EXPECT_LE(ink.height(), room) << size;
  }
  style st{"small 4", SMALL_FONT, 4, 2};
  box ink = draw(st, 100, 107, "2000", LEFT_TEXT, CENTER_TEXT);
  EXPECT_GE(ink.top, 100);
  EXPECT_LE(ink.bottom, 114);
}

// The about box centres a label padded right and a name padded left on the
// same point; they must land side by side.
TEST(FontLayout, PaddedLabelAndNameDoNotOverlap) {
  start();
  settextstyle(SMALL_FONT, HORIZ_DIR, 5);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  setcolor(RED);
  outtextxy(319, 196, " Developed At :                   ");
  setcolor(BLUE);
  outtextxy(319, 196, "              Quenfield");
  box label = ink_of(RED), name = ink_of(BLUE);
  EXPECT_LT(label.right + 3, name.left);
  EXPECT_GT(label.left, 189);
  EXPECT_LT(name.right, 449);
}

}  // namespace
