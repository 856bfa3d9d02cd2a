#include <cstdio>
#include <cstring>

#include "app/SIM.h"
#include "kit/kit.h"
#ifndef __EMSCRIPTEN__
#include "asm/inputfile.h"
#include "kit/kit_file.h"
#endif
#include "labbench/bench.h"
#include "platform/graphics.h"
#include "sheets/codesheet.h"

namespace {

constexpr const char* BENCH_OPTION = "--bench";  // start with the lab bench shown
constexpr const char* CLOCK_OPTION = "--clock";  // MHz: the clock the bench tells times at
constexpr const char* KIT_OPTION = "--kit";      // the trainer kit on, from a kit file if one follows
constexpr int USAGE_STATUS = 2;

// The kit file's layout and answer to INTR, or a message on standard error
// and false. The page has no command line, and no reader of kit files.
bool read_kit(const char* path, kit_layout& layout, intr_answer& intr) {
#ifdef __EMSCRIPTEN__
  (void)layout;
  (void)intr;
  std::fprintf(stderr, "sim8085: %s: kit files are read by the desktop's simulator\n", path);
  return false;
#else
  std::string text;
  const outcome read = read_input(path, text);
  if (!read.ok) {
    std::fprintf(stderr, "sim8085: %s: %s\n", path, read.reason.c_str());
    return false;
  }
  const kit_file_read k = read_kit_text(text);
  for (const kit_file_error& e : k.errors)
    std::fprintf(stderr, "%s:%d:%d: %s\n", path, e.line, e.column, e.message.c_str());
  layout = k.layout;
  intr = k.intr;
  return k.errors.empty();
#endif
}

}  // namespace

int main(int argc, char** argv) {
  bool bench = false, kit = false;
  kit_layout layout;
  intr_answer intr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], BENCH_OPTION) == 0) {
      bench = true;
      continue;
    }
    if (std::strcmp(argv[i], CLOCK_OPTION) == 0 && i + 1 < argc) {
      unsigned hz;
      if (!labbench::parse_clock_mhz(argv[++i], hz)) {
        std::fprintf(stderr, "sim8085: %s: expected a frequency in MHz, more than 0, such as 3.072\n", CLOCK_OPTION);
        return USAGE_STATUS;
      }
      labbench::set_clock(hz);
      continue;
    }
    if (std::strcmp(argv[i], KIT_OPTION) == 0) {
      kit = true;
      if (i + 1 < argc && argv[i + 1][0] != '-' && !read_kit(argv[++i], layout, intr)) return USAGE_STATUS;
      continue;
    }
    std::fprintf(stderr, "sim8085: unknown option; the options are %s, %s MHZ and %s [FILE.toml]\n", BENCH_OPTION,
                 CLOCK_OPTION, KIT_OPTION);
    return USAGE_STATUS;
  }
  // The kit's page is the bench's: the kit shows it.
  labbench::start(bench || kit, &sheet1);
  if (kit) labbench::start_kit(layout, intr);
  initialise(&mptr, 0);
  main_loop();
  closegraph();
  return EXIT_BUTTON_STATUS;
}
