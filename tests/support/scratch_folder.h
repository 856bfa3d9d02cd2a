// A folder of one test's own under the system's temporary folder, so tests
// run at once (ctest -j, other builds) never share a file. It goes, with
// everything in it, when the object does, however the test ended: an early
// ASSERT leaves nothing behind.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class scratch_folder {
 public:
  // An exception when no folder can be made: no test should run without.
  scratch_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sim8085-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder: " + std::string(std::strerror(errno)));
    path_ = pattern;
  }
  // Tests mark files read-only (and folders unwritable); write access is
  // given back first, or what they hold could not be removed.
  ~scratch_folder() {
    std::error_code ignored;
    for (const auto& e : std::filesystem::directory_iterator(path_, ignored))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // Makes it the working folder, where the simulator keeps its files.
  bool enter() const { return chdir(path_.c_str()) == 0; }

 private:
  std::filesystem::path path_;
};
