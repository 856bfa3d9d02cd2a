// Draws the simulator's icon, an 8085 chip with its number in the
// simulator's own bitmap font, once as SVG and once as PNG from the same
// rectangles, so the two always agree.
//
//   sim8085-icon OUT.svg OUT.png
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fonts.h"

namespace {

constexpr int SIZE = 64;
constexpr int GLYPH_SCALE = 2;

struct colour {
  std::uint8_t r, g, b;
};

constexpr colour BODY{0x1f, 0x2a, 0x44};
constexpr colour PIN{0xc8, 0xc8, 0xc8};
constexpr colour INK{0xff, 0xff, 0xff};
constexpr colour MARK{0x00, 0xaa, 0xaa};  // the simulator's cyan

struct rect {
  int x, y, w, h;
  colour c;
};

void text(std::vector<rect>& out, const char* s, int x, int y) {
  for (; *s; ++s, x += fonts::CELL * GLYPH_SCALE) {
    const std::uint8_t* rows = fonts::bitmap_glyph(static_cast<unsigned char>(*s));
    for (int row = 0; row < fonts::CELL; ++row)
      for (int col = 0; col < fonts::CELL; ++col)
        if (rows[row] & (0x80 >> col))
          out.push_back({x + col * GLYPH_SCALE, y + row * GLYPH_SCALE, GLYPH_SCALE, GLYPH_SCALE, INK});
  }
}

std::vector<rect> icon() {
  constexpr int pins = 6, pin_pitch = 9, first_pin = 8;
  std::vector<rect> out;
  for (int i = 0; i < pins; ++i) {
    out.push_back({4, first_pin + i * pin_pitch, 8, 4, PIN});
    out.push_back({52, first_pin + i * pin_pitch, 8, 4, PIN});
  }
  out.push_back({12, 4, 40, 56, BODY});
  out.push_back({15, 7, 4, 4, MARK});  // pin 1
  text(out, "80", 16, 14);
  text(out, "85", 16, 34);
  return out;
}

std::string hex(colour c) {
  char s[8];
  std::snprintf(s, sizeof s, "#%02x%02x%02x", c.r, c.g, c.b);
  return s;
}

bool write_svg(const std::string& path, const std::vector<rect>& shapes) {
  std::ofstream out(path);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << SIZE << "\" height=\"" << SIZE << "\" viewBox=\"0 0 "
      << SIZE << " " << SIZE << "\" shape-rendering=\"crispEdges\">\n";
  for (const rect& r : shapes)
    out << "  <rect x=\"" << r.x << "\" y=\"" << r.y << "\" width=\"" << r.w << "\" height=\"" << r.h << "\" fill=\""
        << hex(r.c) << "\"/>\n";
  out << "</svg>\n";
  return static_cast<bool>(out);
}

bool write_png(const std::string& path, const std::vector<rect>& shapes) {
  std::vector<std::uint8_t> rgba(SIZE * SIZE * 4, 0);  // transparent around the chip
  for (const rect& r : shapes)
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        std::uint8_t* p = &rgba[(y * SIZE + x) * 4];
        p[0] = r.c.r;
        p[1] = r.c.g;
        p[2] = r.c.b;
        p[3] = 0xff;
      }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = SIZE;
  image.height = SIZE;
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: sim8085-icon OUT.svg OUT.png\n", stderr);
    return 2;
  }
  std::vector<rect> shapes = icon();
  if (!write_svg(argv[1], shapes) || !write_png(argv[2], shapes)) {
    std::fprintf(stderr, "sim8085-icon: cannot write %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
