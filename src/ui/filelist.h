// The list of program files beside the file-name field: the files of the
// working folder that the field could name, one a row, the chosen one
// marked; a list longer than its rows scrolls by its arrow buttons and
// follows the choice.
#pragma once
#include <string>
#include <vector>

#include "ui/BUTTON.h"
#include "ui/MOUSE.h"

// The names in the folder that the field takes as typed, NAME.COD with
// NAME one to eight letters and digits: upper case, in order, each once.
std::vector<std::string> program_file_names();

class file_list {
 public:
  // Fills (left, top)-(right, bottom), edges included, the arrows inside.
  file_list(int left, int top, int right, int bottom, std::vector<std::string> names);

  // The whole list as it stands; the caller hides the pointer.
  void draw();

  int size() const { return static_cast<int>(names_.size()); }
  const std::string& name(int i) const { return names_[i]; }
  // The chosen row's index, or -1.
  int chosen() const { return chosen_; }

  // Moves the choice by rows (up negative), stopping at the ends; from no
  // choice, from where typing took over, or else down takes the first and
  // up the last. Redraws. False when the list is empty.
  bool move(int rows);
  // Typing took over from the choice: no row is marked.
  void unchoose();

  // m holds a fresh left press. On a name: its index, the press waited
  // out. On an arrow: the list scrolls, and -1. Elsewhere -1 at once.
  int pressed(mousedata* m);

 private:
  int rows() const;
  int text_right() const;  // the rows' right edge, left of the arrows when they are shown
  void show_chosen();
  void draw_rows();

  int left_, top_, right_, bottom_;
  std::vector<std::string> names_;
  int chosen_ = -1;
  int left_off_ = -1;  // the choice typing took over from
  int first_ = 0;      // the index shown in the top row
  button up_, down_;
};
