// Reading .COD program files: the one reader that the Coding Sheet's Open
// and the headless runner share.
//
// A file is a 35-byte header, one 29-character line per program byte
// (address, mnemonic, operand, opcode), an empty line and a closing line
// that begins " Cop". The reader skips the header unread and takes fields
// by position in fixed counts; a read of n characters stops early after a
// line end. The first address field gives the origin; later address fields
// only have to keep their width. The origin and opcode fields take the
// digits 0-9 and A-F, as Save writes them. Anything that reading cannot
// make sense of refuses the whole file with a reason; no byte sequence reads
// outside the given text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

constexpr long COD_HEADER_BYTES = 35;  // skipped unread
constexpr int COD_MNEMONIC_CHARS = 4;  // as read, padded with spaces
constexpr int COD_OPERAND_CHARS = 7;

// One program byte as the Coding Sheet holds it.
struct cod_entry {
  int opcd = 0;                                // 0..255
  char mnemonic[COD_MNEMONIC_CHARS + 1] = {};  // " " first marks a continuation byte
  char operand[COD_OPERAND_CHARS + 1] = {};
};

struct cod_program {
  int origin = 0x2000;  // address of the first entry
  std::vector<cod_entry> entries;
};

struct cod_read {
  bool ok = false;
  std::string reason;        // why the file was refused, when not ok
  bool cannot_open = false;  // refused before reading: dos_failure() says why
  cod_program program;
};

// The value of a text of hexadecimal digits as the reader computes it: each
// character other than 0-9 counts as its code minus 55 (so A-F are 10-15),
// summed in 16 bits. Callers check the digits first where it matters.
int atoh(std::string_view s);

// Reads the characters that follow the header, with every line end
// already given as '\n' (as dos_getc delivers them).
cod_read cod_read_text(std::string_view text);

// Opens the file through the platform's DOS text files and reads it. A file
// that cannot be opened or read is refused with the platform's reason
// ("the file cannot be opened (is a folder)").
cod_read cod_read_file(const char* path);

struct dos_file;
// Reads a file already opened through the platform, from its start.
cod_read cod_read_from(dos_file* f);
