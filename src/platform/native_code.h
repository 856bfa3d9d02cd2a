// Code made while the program runs: one WebAssembly module that imports the
// program's own memory as env.memory and exports run(i32). Only the browser
// backend has it (the browser build translates 8085 programs with it).
#pragma once
#include <cstddef>
#include <cstdint>

// Compiles the module and keeps it in place of the one kept before; false
// when the host refuses it, and nothing is kept.
bool load_native_code(const std::uint8_t* module, std::size_t size);
// Calls the kept module's run with arg.
void run_native_code(std::uint32_t arg);
