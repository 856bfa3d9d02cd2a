// Scenarios of the whole simulator started in a folder of the test's own,
// where Save writes; the cases of a table empty it in turn.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/keyboard.h"
#include "shell_script.h"
#include "support/scenario.h"
#include "support/scratch_folder.h"

namespace shell_test {

// A name typed into the file dialog, then Enter.
inline scenario::script& name(scenario::script& s, const char* typed) {
  return s.wait(50).type(typed).key(KEY_ENTER).wait(50);
}

class in_folder : public testing::Test {
 protected:
  scenario::outcome run(const scenario::script& s, const std::function<std::string()>& report) {
    return scenario::run(
        s,
        [this] {
          if (!scratch.enter()) std::abort();
          whole_program();
        },
        report);
  }

  void empty_folder() const {
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
  }

  // The names in the folder in byte order, space-separated.
  std::string files() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    std::string joined;
    for (const std::string& n : names) joined += (joined.empty() ? "" : " ") + n;
    return joined;
  }

  const scratch_folder scratch;
  const std::filesystem::path& dir = scratch.path();
};

}  // namespace shell_test
