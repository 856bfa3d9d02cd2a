/*
 * Reads the options, sets up the lab bench and the screen, and stays in main_loop until it
 * returns. Bad options end the program before graphics start, so their messages go to standard
 * error as plain text. The clock is set before the bench starts, and closegraph follows the loop.
 */
#include <cstdio>
#include <cstring>

#include "app/SIM.h"
#include "labbench/bench.h"
#include "platform/graphics.h"
#include "sheets/codesheet.h"

namespace {

constexpr const char* BENCH_OPTION = "--bench";  // start with the lab bench shown
constexpr const char* CLOCK_OPTION = "--clock";  // MHz: the clock the bench tells times at
constexpr int USAGE_STATUS = 2;

}  // namespace

int main(int argc, char** argv) {
  bool bench = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], BENCH_OPTION) == 0) {
      bench = true;
      continue;
    }
    if (std::strcmp(argv[i], CLOCK_OPTION) == 0 && i + 1 < argc) {
      unsigned hz;
      // The ++i takes the value too, so the loop does not read it as an option.
      if (!labbench::parse_clock_mhz(argv[++i], hz)) {
        std::fprintf(stderr, "sim8085: %s: expected a frequency in MHz, more than 0, such as 3.072\n", CLOCK_OPTION);
        return USAGE_STATUS;
      }
      labbench::set_clock(hz);
      continue;
    }
    std::fprintf(stderr, "sim8085: unknown option; the options are %s and %s MHZ\n", BENCH_OPTION, CLOCK_OPTION);
    return USAGE_STATUS;
  }
  labbench::start(bench, &sheet1);
  initialise(&mptr, 0);
  main_loop();
  closegraph();
  return EXIT_BUTTON_STATUS;
}
