// sim8085-asm: assembles textbook 8085 source into the .COD listing that the
// keypad would have built, turns a listing back into source, and writes a
// program as Intel HEX for trainer kits and EPROM programmers.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "asm/disassemble.h"
#include "asm/inputfile.h"
#include "asm/intelhex.h"
#include "platform/files.h"
#include "sheets/codfile.h"
#include "sheets/codwrite.h"

namespace {

const char* const PROGRAM = "sim8085-asm";
// The simulator's file-name dialog takes at most 8 letters and digits.
constexpr std::size_t DOS_NAME_CHARS = 8;

const char* const HELP =
    "usage: sim8085-asm [-o OUT.COD] [--hex OUT.hex] IN.asm\n"
    "       sim8085-asm --to-asm IN.COD\n"
    "       sim8085-asm --hex OUT.hex IN.COD\n"
    "\n"
    "Assembles IN.asm into the .COD listing that the keypad builds for the same\n"
    "instructions, ready for the simulator's Open. One instruction a line, with\n"
    "labels (LOOP:), ; comments, ORG (one, before the first instruction,\n"
    "2000H-3FFFH; default 2000H), NAME EQU VALUE and an optional END. Numbers:\n"
    "0FFH, 255, 11111111B, 'A', joined by + and -.\n"
    "\n"
    "  -o OUT.COD     the listing's name; by default IN's name in capitals with\n"
    "                 .COD (at most 8 letters and digits before the point)\n"
    "  --hex OUT.hex  write the program's bytes from its origin, the closing HLT\n"
    "                 included, as Intel HEX; from IN.asm the listing is then\n"
    "                 written only when -o is given too\n"
    "  --to-asm       write the program of the listing IN.COD as assembly text on\n"
    "                 standard output\n"
    "  --help         show this text\n"
    "  --             ends the options: the file may then start with -\n"
    "\n"
    "Errors are listed as FILE:LINE:COLUMN: error: MESSAGE, all in one run.\n"
    "Exit status: 0 done, 1 any error (then no file is written).\n";

struct arguments {
  const char* input = nullptr;
  const char* cod_out = nullptr;
  const char* hex_out = nullptr;
  bool to_asm = false;
  bool help = false;
};

int fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "%s: %s: %s\n", PROGRAM, what.c_str(), why.c_str());
  return 1;
}

bool refuse(const std::string& what, const std::string& why) {
  fail(what, why);
  return false;
}

int parse(int argc, char** argv, arguments& a) {
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool has_value = i + 1 < argc;
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--help") {
      a.help = true;
    } else if (options && arg == "--to-asm") {
      a.to_asm = true;
    } else if (options && (arg == "-o" || arg == "--hex")) {
      if (!has_value) return fail(arg, "expected a file name");
      (arg == "-o" ? a.cod_out : a.hex_out) = argv[++i];
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      return fail(shown_argument(arg, false), "unknown option (see --help)");
    } else if (a.input) {
      return fail(arg, std::string("only one input file can be given; ") + a.input + " is given already");
    } else {
      a.input = argv[i];
    }
  }
  if (a.help) return 0;
  if (!a.input) return fail("IN.asm", "no input file given (see --help)");
  bool listing = has_suffix(a.input, ".COD");
  if (listing && a.cod_out) return fail(a.input, "-o writes a listing, and the input is one already");
  if (listing && !a.to_asm && !a.hex_out) return fail(a.input, "a .COD listing is read with --to-asm or --hex");
  if (!listing && a.to_asm) return fail(a.input, "--to-asm reads a .COD listing");
  return 0;
}

// IN's name in capitals with .COD, in IN's folder.
bool default_listing_name(const std::string& input, std::string& out, std::string& why) {
  std::size_t slash = input.rfind('/');
  std::string folder = slash == std::string::npos ? "" : input.substr(0, slash + 1);
  std::string name = input.substr(folder.size());
  name = name.substr(0, name.rfind('.'));
  if (name.size() > DOS_NAME_CHARS) {
    why = "the name \"" + name + "\" has more than 8 characters before the point; give the listing's name with -o";
    return false;
  }
  if (name.empty()) {
    why = "the file has no name before the point; give the listing's name with -o";
    return false;
  }
  std::string capitals;
  for (char ch : name) {
    bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'), digit = ch >= '0' && ch <= '9';
    if (!letter && !digit) {
      why = "the name \"" + name + "\" holds characters other than letters and digits, which the simulator's"
            " Open cannot take; give the listing's name with -o";
      return false;
    }
    capitals += ch >= 'a' ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  out = folder + capitals + ".COD";
  return true;
}

bool read_in(const char* path, bool listing, cod_program& program) {
  std::string why;
  if (read_program(path, !listing, program, why)) return true;
  if (!why.empty()) refuse(path, why);
  return false;
}

// Whether a failed run may remove the file at path once it has written it:
// asked before the write, as a device or a folder stays whatever happens.
bool removable(const char* path) {
  struct stat st;
  return stat(path, &st) != 0 || S_ISREG(st.st_mode);
}

// A half-written file is removed when remove_on_failure allows it.
bool write_hex(const char* path, const std::string& text, bool remove_on_failure) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return refuse(path, std::string("the file cannot be created: ") + std::strerror(errno));
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0) ok = false;
  if (!ok) {
    if (remove_on_failure) std::remove(path);
    return refuse(path, "the file cannot be written");
  }
  return true;
}

// The file layer writes a new version beside the old one and moves it into
// place only when complete, so a failure leaves whatever was there.
bool write_listing(const char* path, const cod_program& program) {
  switch (cod_write_file(path, program)) {
    case cod_write_status::written:
      return true;
    case cod_write_status::cannot_create: {
      // The simulator marks the program files it lets go of read-only.
      const int attributes = dos_getattr(path);
      if (attributes >= 0 && (attributes & DOS_READONLY))
        return refuse(path, "the file is read-only, as the simulator leaves a file it has closed");
      break;
    }
    case cod_write_status::failed:
      break;
  }
  return refuse(path, std::string("the file cannot be written (") + dos_failure() + ")");
}

bool flush_stdout() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  return refuse("standard output", std::string("cannot be written: ") + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
  arguments args;
  if (int status = parse(argc, argv, args)) return status;
  if (args.help) {
    std::fputs(HELP, stdout);
    return flush_stdout() ? 0 : 1;
  }

  bool listing = has_suffix(args.input, ".COD");
  std::string cod_name;
  if (!listing && !args.cod_out && !args.hex_out) {
    std::string why;
    if (!default_listing_name(args.input, cod_name, why)) return fail(args.input, why);
    args.cod_out = cod_name.c_str();
  }

  cod_program program;
  if (!read_in(args.input, listing, program)) return 1;

  if (args.to_asm) {
    asm_listing text = listing_to_asm(program);
    if (!text.ok) return fail(args.input, text.reason);
    std::fputs(text.text.c_str(), stdout);
    if (!flush_stdout()) return 1;
  }
  const bool hex_removable = args.hex_out && removable(args.hex_out);
  if (args.hex_out && !write_hex(args.hex_out, intel_hex_text(program), hex_removable)) return 1;
  if (args.cod_out && !write_listing(args.cod_out, program)) {
    if (hex_removable) std::remove(args.hex_out);
    return 1;
  }
  return 0;
}
