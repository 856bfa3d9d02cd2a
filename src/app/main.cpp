#include <cstdio>
#include <cstring>

#include "app/SIM.h"
#include "labbench/bench.h"
#include "platform/graphics.h"
#include "sheets/codesheet.h"

namespace {

constexpr const char* BENCH_OPTION = "--bench";  // start with the lab bench shown
constexpr int USAGE_STATUS = 2;

}  // namespace

int main(int argc, char** argv) {
  bool bench = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], BENCH_OPTION) == 0) {
      bench = true;
      continue;
    }
    std::fprintf(stderr, "sim8085: unknown option; the only one is %s\n", BENCH_OPTION);
    return USAGE_STATUS;
  }
  labbench::start(bench, &sheet1);
  initialise(&mptr, 0);
  main_loop();
  closegraph();
  return EXIT_BUTTON_STATUS;
}
