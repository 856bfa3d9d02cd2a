// A program and its data as the text of a link: the Coding Sheet's bytes
// from its origin and the non-zero bytes of the data area 3000H-3FFFH, in
// base64url (RFC 4648, no padding), so that the whole of it fits a URL's
// fragment and a chat message. The bytes are the origin (2 bytes, high
// first), the program's length (2 bytes) and bytes, then runs of data: the
// run's offset from 3000H (2 bytes), its length (1-255) and its bytes.
//
// Reading checks everything before it gives anything back: only the
// alphabet, the shape above with nothing after it, at least one
// instruction, a program that lies in 2000H-2FFFH where Run reaches it and
// consists of whole 8085 instructions, runs inside the data area that
// overlap neither each other nor the HLT that Run puts behind the program.
// A text that fails any of it is refused with a reason and nothing else.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "core/memory.h"
#include "sheets/codfile.h"

constexpr unsigned SHARED_DATA_BYTES = DATA_END - DATA_START + 1;

struct shared_program {
  cod_program program;                                  // entries as the keypad builds them
  std::array<unsigned char, SHARED_DATA_BYTES> data{};  // 3000H-3FFFH, zero where the link has nothing
};

struct shared_read {
  bool ok = false;
  std::string reason;  // when not ok
  shared_program shared;
};

// The link text of a program and the data area's bytes.
std::string share_link_text(const cod_program& program, const unsigned char* data);

shared_read share_link_read(std::string_view text);
