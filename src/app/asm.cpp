// sim8085-asm: assembles textbook 8085 source into the .COD listing that the
// keypad would have built, turns a listing back into source, and writes a
// program as Intel HEX for trainer kits and EPROM programmers.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
    "usage: sim8085-asm [-o OUT.COD] [--hex OUT.hex] [--kit] [--force] [--json] IN.asm\n"
    "       sim8085-asm --to-asm IN.COD\n"
    "       sim8085-asm --hex OUT.hex [--force] IN.COD\n"
    "\n"
    "Assembles IN.asm into the .COD listing that the keypad builds for the same\n"
    "instructions, ready for the simulator's Open. One statement a line, with\n"
    "labels (LOOP:) and ; comments:\n"
    "  MNEMONIC OPERANDS   the instructions form one block from the first one\n"
    "  ORG VALUE           place what follows from VALUE (2000H-3FFFH; default 2000H)\n"
    "  DB 05H,'TEXT'       bytes and character strings ('IT''S' for a quote)\n"
    "  DW 1234H            words, low byte first\n"
    "  DS 10               reserve bytes, leaving them as they are\n"
    "  NAME EQU VALUE      a name for a value; END ends the source (optional)\n"
    "Numbers: 0FFH, 255, 11111111B, 'A', $ (the statement's address), joined by\n"
    "+ and -. Addresses of LDA, STA, LHLD, SHLD, jumps and calls lie in\n"
    "2000H-3FFFH.\n"
    "\n"
    "A listing holds only instructions: data in 2000H-2FFFH is refused, and\n"
    "data placed from 3000H on (ORG 3000H) is left out with a warning.\n"
    "sim8085-run stores that data before the run, and --hex writes it.\n"
    "\n"
    "  -o OUT.COD     the listing's name; by default IN's name in capitals with\n"
    "                 .COD (at most 8 letters and digits before the point)\n"
    "  --hex OUT.hex  write the program's bytes from its origin, the closing HLT\n"
    "                 included, and the data as Intel HEX; from IN.asm the\n"
    "                 listing is then written only when -o is given too\n"
    "  --kit          assemble for the trainer kit: code and data may also lie\n"
    "                 in its restart vectors 0000H-003FH (ORG 003CH, JMP ISR),\n"
    "                 and addresses there may be named; a listing leaves those\n"
    "                 bytes out with a warning, --hex writes them, and\n"
    "                 sim8085-run --kit stores them before the run\n"
    "  --force        replace an output file that is read-only (the simulator\n"
    "                 leaves a listing read-only once it has closed it); it\n"
    "                 stays read-only\n"
    "  --to-asm       write the program of the listing IN.COD as assembly text on\n"
    "                 standard output\n"
    "  --json         also give every error and warning on standard output, as\n"
    "                 {\"errors\": [...], \"warnings\": [...]}, each with its file\n"
    "                 and message, and from a source its line and column\n"
    "  --help         show this text\n"
    "  --             ends the options: the file may then start with -\n"
    "\n"
    "Errors are listed as FILE:LINE:COLUMN: error: MESSAGE, all in one run.\n"
    "Outputs are written whole or not at all: an old file stays as it was when\n"
    "anything fails, and an output that is the input is refused.\n"
    "Exit status: 0 done, 1 any error (then no file is written).\n";

struct arguments {
  std::vector<std::string> files;
  const char* input = nullptr;
  std::string cod_out, hex_out;  // empty when not written
  bool to_asm = false;
  bool force = false;
  bool json = false;
  bool kit = false;
};

// One tool for the whole run: its messages, its options and its flushing.
tool assembler(PROGRAM, HELP, 1);

// Every message of the run, for --json: the errors and the warnings.
nlohmann::ordered_json json_errors = nlohmann::ordered_json::array();
nlohmann::ordered_json json_warnings = nlohmann::ordered_json::array();

// A message about a whole file: path is shown as names are.
bool refuse(const std::string& path, const std::string& why) {
  assembler.fail(shown_path(path), why);
  json_errors.push_back({{"file", path}, {"message", why}});
  return false;
}

int failure(const std::string& path, const std::string& why) {
  refuse(path, why);
  return 1;
}

// A message at a place in a source, as compilers give it.
void tell(const std::string& path, const asm_error& e, bool error) {
  std::fputs((error ? asm_error_text(path, e) : asm_warning_text(path, e)).c_str(), stderr);
  (error ? json_errors : json_warnings)
      .push_back({{"file", path}, {"line", e.line}, {"column", e.column}, {"message", e.message}});
}

// False when the tool is done before its work: --help was shown, or the
// arguments are wrong; assembler.status() is then the exit status.
bool parse(int argc, char** argv, arguments& a) {
  assembler.flag("--to-asm", a.to_asm);
  assembler.flag("--force", a.force);
  assembler.flag("--json", a.json);
  assembler.flag("--kit", a.kit);
  assembler.value("-o", "a file name", tool::file_name(a.cod_out));
  assembler.value("--hex", "a file name", tool::file_name(a.hex_out));
  assembler.files(a.files);
  return assembler.parse(argc, argv);
}

// 0 when the options fit the input, else the exit status after the message.
int refused_combination(const arguments& a) {
  bool listing = has_suffix(a.input, ".COD");
  if (listing && !a.cod_out.empty()) return failure(a.input, "-o writes a listing, and the input is one already");
  if (listing && !a.to_asm && a.hex_out.empty())
    return failure(a.input, "a .COD listing is read with --to-asm or --hex");
  if (!listing && a.to_asm) return failure(a.input, "--to-asm reads a .COD listing");
  if (a.to_asm && a.json) return failure(a.input, "--to-asm and --json would both write to standard output");
  return 0;
}

// IN's name in capitals with .COD, in IN's folder.
bool default_listing_name(const std::string& input, std::string& out, std::string& why) {
  std::size_t slash = input.rfind('/');
  std::string folder = slash == std::string::npos ? "" : input.substr(0, slash + 1);
  std::string name = input.substr(folder.size());
  name = name.substr(0, name.rfind('.'));
  if (name.size() > DOS_NAME_CHARS) {
    why = "the name \"" + shown(name) +
          "\" has more than 8 characters before the point; give the listing's name with -o";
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
      why = "the name \"" + shown(name) +
            "\" holds characters other than letters and digits, which the simulator's"
            " Open cannot take; give the listing's name with -o";
      return false;
    }
    capitals += ch >= 'a' ? static_cast<char>(ch - 'a' + 'A') : ch;
  }
  out = folder + capitals + ".COD";
  return true;
}

// The input, its warnings and errors given as compilers give them.
bool read_in(const char* path, bool listing, bool kit, program_file& p) {
  p = read_program(path, !listing, program_use::conversion, kit);
  for (const asm_error& w : p.warnings) tell(path, w, false);
  for (const asm_error& e : p.errors) tell(path, e, true);
  if (!p.reason.empty()) refuse(path, p.reason);
  return p.ok;
}

// A listing holds only instructions: data in the program area is refused,
// and data behind it is left out with a word on where it goes instead.
bool listing_takes_data(const char* path, const std::vector<asm_data>& data) {
  std::vector<asm_error> refused = program_area_data(data);
  for (asm_error& e : refused) {
    e.message += "; --hex without -o writes it where it is";
    tell(path, e, true);
  }
  if (!refused.empty()) return false;
  if (!data.empty()) {
    std::size_t bytes = 0;
    for (const asm_data& d : data) bytes += d.bytes.size();
    const asm_data& first = *std::min_element(data.begin(), data.end(),
                                              [](const asm_data& a, const asm_data& b) { return a.line < b.line; });
    tell(path,
         {first.line, first.column,
          "the listing leaves out the " + std::to_string(bytes) + (bytes == 1 ? " data byte" : " data bytes") +
              " of DB and DW, as it holds only instructions; sim8085-run stores them before the run, and --hex "
              "writes them"},
         false);
  }
  return true;
}

// The kit's vectors are memory a listing does not describe.
void leaves_out_vectors(const char* path, const std::vector<asm_data>& vectors) {
  std::size_t bytes = 0;
  for (const asm_data& d : vectors) bytes += d.bytes.size();
  const asm_data& first = *std::min_element(vectors.begin(), vectors.end(),
                                            [](const asm_data& a, const asm_data& b) { return a.line < b.line; });
  tell(path,
       {first.line, first.column,
        "the listing leaves out the " + std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") +
            " placed in the restart vectors 0000H-003FH; sim8085-run --kit stores them before the run, and --hex "
            "writes them"},
       false);
}

// Whether two names of files that do not exist yet would be one file: the
// same path once written out in full, letters in either case.
bool same_new_name(const std::string& a, const std::string& b) { return file_layer_name(a) == file_layer_name(b); }

// An output that is the input, or both outputs one file, would destroy
// what the run reads or writes.
bool outputs_apart(const arguments& a) {
  for (const std::string* out : {&a.cod_out, &a.hex_out})
    if (!out->empty() && dos_same_file(a.input, out->c_str()))
      return refuse(*out, "is the input file, which the output would replace; give another name");
  if (!a.cod_out.empty() && !a.hex_out.empty() &&
      (dos_same_file(a.cod_out.c_str(), a.hex_out.c_str()) || same_new_name(a.cod_out, a.hex_out)))
    return refuse(a.hex_out, "is the listing's name too; give the two outputs different names");
  return true;
}

// An output file, written beside its target by the file layer and moved
// into place only once every output is complete.
struct output {
  std::string path;
  std::string text;
  bool listing;
  dos_file* file = nullptr;
  bool was_read_only = false;  // replaced with --force: read-only again afterwards
};

bool open_output(output& o, bool force) {
  const int attributes = dos_getattr(o.path.c_str());
  const bool read_only = attributes >= 0 && (attributes & DOS_READONLY);
  if (read_only && force) {
    if (dos_setattr(o.path.c_str(), 0) != 0)
      return refuse(o.path, std::string("the file cannot be made writable (") + dos_failure() + ")");
    o.was_read_only = true;
  }
  o.file = dos_open_write(o.path.c_str());
  if (o.file) return true;
  if (read_only && !force)
    return refuse(o.path, std::string("the file is read-only") +
                              (o.listing ? ", as the simulator leaves a file it has closed" : "") +
                              "; --force replaces it");
  return refuse(o.path, dos_cannot("written"));
}

// The text with CR LF line ends, as the file layer makes each '\n'.
bool put_text(output& o) {
  for (std::size_t i = 0; i < o.text.size(); ++i)
    if (!(o.text[i] == '\r' && i + 1 < o.text.size() && o.text[i + 1] == '\n') && dos_putc(o.file, o.text[i]) == EOF)
      return refuse(o.path, dos_cannot("written"));
  return true;
}

// All outputs or none: a refusal or a failure anywhere keeps every old file.
bool write_outputs(std::vector<output>& outs, bool force) {
  bool ok = true;
  for (output& o : outs) ok = ok && open_output(o, force);
  for (output& o : outs) ok = ok && put_text(o);
  for (output& o : outs) {
    if (o.file && !ok) {
      dos_discard(o.file);
    } else if (o.file &&
               (o.listing
                    ? dos_close_checked(o.file, [&o](dos_file* written) { return cod_reads_back(written, o.text); })
                    : dos_close(o.file)) != 0) {
      ok = refuse(o.path, dos_cannot("written"));
    }
    o.file = nullptr;
    if (o.was_read_only) dos_setattr(o.path.c_str(), DOS_READONLY);
  }
  return ok;
}

// The work once the arguments are read; the exit status.
int run(arguments& args) {
  if (int status = refused_combination(args)) return status;
  bool listing = has_suffix(args.input, ".COD");
  if (!listing && args.cod_out.empty() && args.hex_out.empty()) {
    std::string why;
    if (!default_listing_name(args.input, args.cod_out, why)) return failure(args.input, why);
  }
  if (!outputs_apart(args)) return 1;

  program_file p;
  if (!read_in(args.input, listing, args.kit, p)) return 1;
  if (!args.cod_out.empty() && !listing_takes_data(args.input, p.data)) return 1;
  if (!args.cod_out.empty() && !p.vectors.empty()) leaves_out_vectors(args.input, p.vectors);

  if (args.to_asm) {
    asm_listing text = listing_to_asm(p.program);
    if (!text.ok) return failure(args.input, text.reason);
    std::fputs(text.text.c_str(), stdout);
    if (assembler.finish(0) != 0) return 1;
  }
  std::vector<output> outs;
  if (!args.cod_out.empty()) outs.push_back({args.cod_out, cod_write_text(p.program), true});
  std::vector<asm_data> placed = p.vectors;  // below everything else
  placed.insert(placed.end(), p.data.begin(), p.data.end());
  if (!args.hex_out.empty()) outs.push_back({args.hex_out, intel_hex_text(p.program, placed), false});
  return write_outputs(outs, args.force) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  arguments args;
  if (!parse(argc, argv, args)) return assembler.status();
  if (int status = assembler.one_file(args.files, "IN.asm", "no input file given", "only one input file can be given"))
    return status;
  args.input = args.files[0].c_str();
  const int status = run(args);
  if (args.json) {
    nlohmann::ordered_json j;
    j["errors"] = json_errors;
    j["warnings"] = json_warnings;
    // A name that is not UTF-8 gets U+FFFD, as JSON takes only UTF-8.
    std::printf("%s\n", j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
  }
  return assembler.finish(status);
}
