// Code made while the program runs: one WebAssembly module that imports the
// program's own memory as env.memory and exports run(i32). The browser
// backend runs it natively (the browser build translates 8085 programs with
// it); the desktop platform carries it out with a small interpreter, so that
// the translator is built and checked there too.
#pragma once
#include <cstddef>
#include <cstdint>

// Compiles the module and keeps it in place of the one kept before; false
// when the host refuses it, and nothing is kept.
bool load_native_code(const std::uint8_t* module, std::size_t size);
// Calls the kept module's run with arg.
void run_native_code(std::uint32_t arg);

// The address by which the module reads and writes the object at p: its
// place in the browser's memory, or one the desktop's host hands out.
#ifdef __wasm__
inline std::uint32_t native_address(const void* p) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}
#else
std::uint32_t native_address(const void* p);
#endif
