// Writes the processor bench's workload (a), the nested countdown of about
// 400 million instructions, as a program file for the runner's speed check.
#include <cstdio>

#include "support/cod_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: runner_workload FILE.COD\n");
    return 1;
  }
  cod_writer::write(argv[1], cod_writer::file_text({
                                 {"LXI", "D,05F6H", {0x11, 0xF6, 0x05}},  // 2000
                                 {"LXI", "B,FFFFH", {0x01, 0xFF, 0xFF}},  // 2003
                                 {"DCX", "B", {0x0B}},                    // 2006
                                 {"MOV", "A,B", {0x78}},
                                 {"ORA", "C", {0xB1}},
                                 {"JNZ", "2006H", {0xC2, 0x06, 0x20}},
                                 {"DCX", "D", {0x1B}},
                                 {"MOV", "A,D", {0x7A}},
                                 {"ORA", "E", {0xB3}},
                                 {"JNZ", "2003H", {0xC2, 0x03, 0x20}},
                                 {"HLT", "", {0x76}},
                             }));
  return 0;
}
