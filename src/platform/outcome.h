// The one shape of "this failed, and why" for the steps of the file layer
// and the tools that have nothing else to give back: ok, or not ok with the
// reason, a short lower-case text for a message ("the disk is full").
// Results that also carry a value (cod_read, asm_listing) hold the same ok
// and reason beside it. The file layer's own calls answer as the C library
// does (a null, -1 or EOF) and dos_failure() gives their reason.
#pragma once
#include <string>
#include <utility>

struct outcome {
  bool ok = true;
  std::string reason;  // when not ok
};

inline outcome failed(std::string reason) { return {false, std::move(reason)}; }
