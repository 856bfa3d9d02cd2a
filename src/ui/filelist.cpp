#include "ui/filelist.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/files.h"
#include "platform/graphics.h"
#include "ui/textstyle.h"

namespace {

constexpr const char* EXTENSION = ".COD";
constexpr int MAX_NAME = 8;
constexpr int ROW_HEIGHT = 12, MARGIN = 2, ARROW_WIDTH = 14;
constexpr const char* NONE_HERE = "no .COD files";

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool takes(const std::string& name) {
  const std::size_t base = name.size() - std::char_traits<char>::length(EXTENSION);
  if (base == 0 || base > MAX_NAME) return false;
  return std::all_of(name.begin(), name.begin() + static_cast<long>(base),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

void wait_release(mousedata* m) {
  while (m->Button != 0) {
    showtime();
    MouseInfo(m);
  }
}

}  // namespace

std::vector<std::string> program_file_names() {
  // Each goes in at its place, once, moved down from the end: a folder
  // holds a few dozen programs, and a sort's code would weigh on the
  // browser's download.
  std::vector<std::string> names;
  for (const std::string& found : dos_names_ending(EXTENSION)) {
    if (!takes(found)) continue;
    std::string name = upper(found);
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    names.push_back(std::move(name));
    for (std::size_t i = names.size() - 1; i > 0 && names[i] < names[i - 1]; --i) std::swap(names[i], names[i - 1]);
  }
  return names;
}

file_list::file_list(int left, int top, int right, int bottom, std::vector<std::string> names)
    : left_(left), top_(top), right_(right), bottom_(bottom), names_(std::move(names)) {
  up_ = button(right - ARROW_WIDTH, top + 1, right - 1, top + ARROW_WIDTH, "^", 1);
  down_ = button(right - ARROW_WIDTH, bottom - ARROW_WIDTH, right - 1, bottom - 1, "v", 2);
}

int file_list::rows() const { return (bottom_ - top_ - 2 * MARGIN) / ROW_HEIGHT; }

int file_list::text_right() const { return size() > rows() ? right_ - ARROW_WIDTH - 1 : right_ - 1; }

void file_list::draw() {
  // Sunken, as the name field beside it.
  setfillstyle(SOLID_FILL, WHITE);
  bar(left_, top_, right_, bottom_);
  setcolor(BLACK);
  line(left_, top_, right_, top_);
  line(left_, top_, left_, bottom_);
  draw_rows();
  if (size() > rows()) {
    usual_text_style();
    up_.draw();
    down_.draw();
  }
}

void file_list::draw_rows() {
  setfillstyle(SOLID_FILL, WHITE);
  bar(left_ + 1, top_ + 1, text_right(), bottom_);
  bitmap_text_style();
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  if (names_.empty()) {
    setcolor(DARKGRAY);
    outtextxy(left_ + 2 * MARGIN, top_ + MARGIN + ROW_HEIGHT / 2, NONE_HERE);
  }
  for (int row = 0; row < rows() && first_ + row < size(); ++row) {
    const int i = first_ + row, y = top_ + MARGIN + row * ROW_HEIGHT;
    if (i == chosen_) {
      setfillstyle(SOLID_FILL, BLUE);
      bar(left_ + 1, y, text_right(), y + ROW_HEIGHT - 1);
    }
    setcolor(i == chosen_ ? WHITE : BLACK);
    outtextxy(left_ + 2 * MARGIN, y + ROW_HEIGHT / 2, names_[i].c_str());
  }
  usual_text_style();
}

void file_list::show_chosen() {
  if (chosen_ >= 0 && chosen_ < first_) first_ = chosen_;
  if (chosen_ >= first_ + rows()) first_ = chosen_ - rows() + 1;
  MouseHide();
  draw_rows();
  MouseShow();
}

bool file_list::move(int by) {
  if (names_.empty()) return false;
  if (chosen_ >= 0 || left_off_ >= 0)
    chosen_ = std::clamp((chosen_ >= 0 ? chosen_ : left_off_) + by, 0, size() - 1);
  else
    chosen_ = by > 0 ? 0 : size() - 1;
  show_chosen();
  return true;
}

void file_list::unchoose() {
  if (chosen_ < 0) return;
  left_off_ = chosen_;
  chosen_ = -1;
  MouseHide();
  draw_rows();
  MouseShow();
}

int file_list::pressed(mousedata* m) {
  if (m->Button != 1) return -1;
  if (size() > rows()) {
    const int by = up_.isclicked(m) ? -1 : down_.isclicked(m) ? 1 : 0;
    if (by != 0) {
      first_ = std::clamp(first_ + by, 0, size() - rows());
      MouseHide();
      draw_rows();
      MouseShow();
      return -1;
    }
  }
  if (m->X <= left_ || m->X > text_right() || m->Y < top_ + MARGIN) return -1;
  const int row = (m->Y - top_ - MARGIN) / ROW_HEIGHT;
  if (row >= rows() || first_ + row >= size()) return -1;
  chosen_ = first_ + row;
  show_chosen();
  wait_release(m);
  return chosen_;
}
