// sim8085-asm: assembles textbook 8085 source into the .COD listing that the
// keypad would have built, turns a listing back into source, and writes a
// program as Intel HEX for trainer kits and EPROM programmers.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/tool.h"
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
  std::vector<std::string> files;
  const char* input = nullptr;
  std::string cod_out, hex_out;  // empty when not written
  bool to_asm = false;
};

// One tool for the whole run: its messages, its options and its flushing.
tool assembler(PROGRAM, HELP, 1);

bool refuse(const std::string& what, const std::string& why) {
  assembler.fail(what, why);
  return false;
}

// False when the tool is done before its work: --help was shown, or the
// arguments are wrong; assembler.status() is then the exit status.
bool parse(int argc, char** argv, arguments& a) {
  assembler.flag("--to-asm", a.to_asm);
  assembler.value("-o", "a file name", tool::file_name(a.cod_out));
  assembler.value("--hex", "a file name", tool::file_name(a.hex_out));
  assembler.files(a.files);
  return assembler.parse(argc, argv);
}

// 0 when the options fit the input, else the exit status after the message.
int refused_combination(const arguments& a) {
  bool listing = has_suffix(a.input, ".COD");
  if (listing && !a.cod_out.empty()) return assembler.fail(a.input, "-o writes a listing, and the input is one already");
  if (listing && !a.to_asm && a.hex_out.empty())
    return assembler.fail(a.input, "a .COD listing is read with --to-asm or --hex");
  if (!listing && a.to_asm) return assembler.fail(a.input, "--to-asm reads a .COD listing");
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
  const outcome read = read_program(path, !listing, program);
  if (!read.ok && !read.reason.empty()) refuse(path, read.reason);
  return read.ok;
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
    case cod_write_status::read_only:
      // The simulator marks the program files it lets go of read-only.
      return refuse(path, "the file is read-only, as the simulator leaves a file it has closed");
    case cod_write_status::failed:
      break;
  }
  return refuse(path, dos_cannot("written"));
}

}  // namespace

int main(int argc, char** argv) {
  arguments args;
  if (!parse(argc, argv, args)) return assembler.status();
  if (int status = assembler.one_file(args.files, "IN.asm", "no input file given", "only one input file can be given"))
    return status;
  args.input = args.files[0].c_str();
  if (int status = refused_combination(args)) return status;

  bool listing = has_suffix(args.input, ".COD");
  if (!listing && args.cod_out.empty() && args.hex_out.empty()) {
    std::string why;
    if (!default_listing_name(args.input, args.cod_out, why)) return assembler.fail(args.input, why);
  }

  cod_program program;
  if (!read_in(args.input, listing, program)) return 1;

  if (args.to_asm) {
    asm_listing text = listing_to_asm(program);
    if (!text.ok) return assembler.fail(args.input, text.reason);
    std::fputs(text.text.c_str(), stdout);
    if (assembler.finish(0) != 0) return 1;
  }
  const char* hex_out = args.hex_out.empty() ? nullptr : args.hex_out.c_str();
  const bool hex_removable = hex_out && removable(hex_out);
  if (hex_out && !write_hex(hex_out, intel_hex_text(program), hex_removable)) return 1;
  if (!args.cod_out.empty() && !write_listing(args.cod_out.c_str(), program)) {
    if (hex_removable) std::remove(hex_out);
    return 1;
  }
  return 0;
}
