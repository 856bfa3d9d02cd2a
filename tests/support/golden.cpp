// Pictures as indexed PNG files with the 16-colour palette (RGB ones for
// pictures kept outside the tests), and the pixel for pixel comparison with
// the pictures kept in the source tree.
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/screen.h"
#include "platform/side.h"
#include "support/scenario.h"

namespace scenario {

namespace {

constexpr int COLOURS = 16;

// Beside the test program in the build tree, wherever the test was run from.
std::string build_dir() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string exe(path, static_cast<std::size_t>(n));
  return exe.substr(0, exe.rfind('/'));
}

// The frame's colours from the palette, one byte per channel.
void palette_rgb(std::uint8_t index, std::uint8_t* rgb) {
  rgb[0] = static_cast<std::uint8_t>(screen::PALETTE[index] >> 16);
  rgb[1] = static_cast<std::uint8_t>(screen::PALETTE[index] >> 8);
  rgb[2] = static_cast<std::uint8_t>(screen::PALETTE[index]);
}

// A picture's size: the screen's, or the one beside it.
struct extent {
  int width, height;
};
constexpr extent SCREEN{screen::WIDTH, screen::HEIGHT};
constexpr extent BESIDE{side::WIDTH, side::HEIGHT};

extent extent_of(const std::vector<std::uint8_t>& frame) {
  return frame.size() == static_cast<std::size_t>(BESIDE.width * BESIDE.height) ? BESIDE : SCREEN;
}

bool write_png(const std::string& path, const std::vector<std::uint8_t>& frame) {
  const extent e = extent_of(frame);
  if (frame.size() != static_cast<std::size_t>(e.width * e.height)) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(e.width);
  image.height = static_cast<png_uint_32>(e.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = COLOURS;
  std::uint8_t map[COLOURS * 3];
  for (int i = 0; i < COLOURS; ++i) palette_rgb(static_cast<std::uint8_t>(i), map + i * 3);
  return png_image_write_to_file(&image, path.c_str(), 0, frame.data(), e.width, map) != 0;
}

// Three bytes a pixel, for pictures shown outside the tests, where not
// every viewer takes a palette.
bool write_rgb_png(const std::string& path, const std::vector<std::uint8_t>& frame) {
  const extent e = extent_of(frame);
  if (frame.size() != static_cast<std::size_t>(e.width * e.height)) return false;
  std::vector<std::uint8_t> rgb(frame.size() * 3);
  for (std::size_t i = 0; i < frame.size(); ++i) palette_rgb(frame[i], &rgb[i * 3]);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(e.width);
  image.height = static_cast<png_uint_32>(e.height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), e.width * 3, nullptr) != 0;
}

// Reads any PNG of the given size and maps its colours back to indices;
// a colour outside the palette is an error.
std::string read_png(const std::string& path, extent e, std::vector<std::uint8_t>* frame) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return image.message;
  if (image.width != static_cast<png_uint_32>(e.width) || image.height != static_cast<png_uint_32>(e.height)) {
    png_image_free(&image);
    return "the picture is " + std::to_string(image.width) + "x" + std::to_string(image.height);
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return image.message;
  frame->resize(static_cast<std::size_t>(e.width * e.height));
  for (std::size_t i = 0; i < frame->size(); ++i) {
    std::uint32_t c = static_cast<std::uint32_t>(rgb[i * 3]) << 16 | static_cast<std::uint32_t>(rgb[i * 3 + 1]) << 8 |
                      rgb[i * 3 + 2];
    int index = 0;
    while (index < COLOURS && screen::PALETTE[index] != c) ++index;
    if (index == COLOURS) return "a colour outside the palette at pixel " + std::to_string(i);
    (*frame)[i] = static_cast<std::uint8_t>(index);
  }
  return {};
}

// Compares o's picture with the file at path, or writes it there with
// write when UPDATE_GOLDEN=1; a picture that differs is also written beside
// the build as actual_file.
std::string compare_with(const std::vector<std::uint8_t>& frame, extent e, const std::string& path,
                         const std::string& actual_file,
                         bool (*write)(const std::string&, const std::vector<std::uint8_t>&)) {
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update && std::strcmp(update, "1") == 0) {
    return write(path, frame) ? std::string() : "cannot write " + path;
  }
  std::vector<std::uint8_t> expected;
  std::string problem = read_png(path, e, &expected);
  if (problem.empty() && frame.size() != expected.size()) problem = "the outcome has no picture";
  if (problem.empty()) {
    int differ = 0, left = e.width, top = e.height, right = -1, bottom = -1;
    for (int y = 0; y < e.height; ++y) {
      for (int x = 0; x < e.width; ++x) {
        if (frame[y * e.width + x] == expected[y * e.width + x]) continue;
        ++differ;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (differ == 0) return {};
    problem = std::to_string(differ) + " pixels differ within (" + std::to_string(left) + "," + std::to_string(top) +
              ")-(" + std::to_string(right) + "," + std::to_string(bottom) + ")";
  }
  if (expected.empty()) problem += " (UPDATE_GOLDEN=1 writes it)";
  std::string actual = build_dir() + "/" + actual_file;
  write_png(actual, frame);
  return path + ": " + problem + "; this run's picture is " + actual;
}

}  // namespace

bool outcome::save_png(const std::string& path) const { return write_png(path, frame); }

std::string compare_golden(const outcome& o, const std::string& name) {
  std::string file = name + ".actual.png";
  std::replace(file.begin(), file.end(), '/', '_');
  return compare_with(o.frame, SCREEN, std::string(GOLDEN_DIR) + "/" + name + ".png", file, write_png);
}

std::string compare_beside_golden(const outcome& o, const std::string& name) {
  std::string file = name + ".actual.png";
  std::replace(file.begin(), file.end(), '/', '_');
  return compare_with(o.beside, BESIDE, std::string(GOLDEN_DIR) + "/" + name + ".png", file, write_png);
}

std::string compare_picture(const outcome& o, const std::string& path) {
  const std::string file = path.substr(path.rfind('/') + 1);
  return compare_with(o.frame, SCREEN, path, file.substr(0, file.rfind('.')) + ".actual.png", write_rgb_png);
}

std::string compare_beside_picture(const outcome& o, const std::string& path) {
  const std::string file = path.substr(path.rfind('/') + 1);
  return compare_with(o.beside, BESIDE, path, file.substr(0, file.rfind('.')) + ".actual.png", write_rgb_png);
}

}  // namespace scenario
