// What the browser page asks of the simulator's own modules (page.js):
// checking an uploaded listing with the program-file reader, assembling an
// uploaded source as sim8085-asm does, the Coding Sheet's listing as Save
// would write it, and a program as a link and back. Each request returns
// 1 or 0 and leaves its text (the listing, the link, or why not) for
// web_answer; a source's warnings are left for web_notes.
#include <emscripten/emscripten.h>

#include <cstring>
#include <string>

#include "asm/inputfile.h"
#include "core/screen_machine.h"
#include "kit/kit.h"
#include "labbench/bench.h"
#include "labbench/kit_window.h"
#include "sheets/codesheet.h"
#include "sheets/codfile.h"
#include "sheets/codwrite.h"
#include "sheets/datasheet.h"
#include "sheets/sharelink.h"

namespace {

std::string answer, notes;

// A source full of errors would otherwise fill the page's status with
// hundreds of thousands of lines; the first ones say what is wrong.
constexpr std::size_t SHOWN_ERRORS = 20;

int answered(bool ok, std::string text) {
  answer = std::move(text);
  return ok ? 1 : 0;
}

std::string at(const asm_error& e) {
  return "line " + std::to_string(e.line) + ", column " + std::to_string(e.column) + ": " + e.message + "\n";
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* web_answer() { return answer.data(); }
EMSCRIPTEN_KEEPALIVE int web_answer_size() { return static_cast<int>(answer.size()); }
EMSCRIPTEN_KEEPALIVE const char* web_notes() { return notes.c_str(); }

// The most of an upload the page hands over: one byte past the larger of the
// readers' limits (the assembler's; a listing's is 1 MiB), so that either
// reader sees a longer file as too long and says so.
EMSCRIPTEN_KEEPALIVE int web_upload_limit() { return static_cast<int>(SOURCE_LIMIT + 1); }

EMSCRIPTEN_KEEPALIVE int web_check_listing(const char* path) {
  const cod_read r = cod_read_file(path);
  return answered(r.ok, r.ok ? "" : r.reason);
}

EMSCRIPTEN_KEEPALIVE int web_assemble(const char* path) {
  const program_file p = read_program(path, true, program_use::conversion);
  notes.clear();
  for (const asm_error& w : p.warnings) notes += at(w);
  if (!p.ok) {
    std::string why = p.reason.empty() ? "" : p.reason + "\n";
    for (std::size_t k = 0; k < p.errors.size() && k < SHOWN_ERRORS; ++k) why += at(p.errors[k]);
    if (p.errors.size() > SHOWN_ERRORS)
      why += "and " + std::to_string(p.errors.size() - SHOWN_ERRORS) + " more errors\n";
    return answered(false, why);
  }
  if (p.program.entries.empty()) return answered(false, "the source has no instructions");
  return answered(true, cod_write_text(p.program));
}

EMSCRIPTEN_KEEPALIVE int web_sheet_listing() {
  const cod_program p = sheet1.as_program();
  if (p.entries.empty()) return answered(false, "the Coding Sheet is empty");
  return answered(true, cod_write_text(p));
}

EMSCRIPTEN_KEEPALIVE const char* web_sheet_name() { return sheet1.file_name; }

EMSCRIPTEN_KEEPALIVE int web_sheet_unsaved() { return sheet1.unsaved() ? 1 : 0; }

// A link that would be refused when opened (no instruction, a program Run
// cannot reach) is not given either.
EMSCRIPTEN_KEEPALIVE int web_share() {
  std::string text = share_link_text(sheet1.as_program(), mem + (DATA_START - MEM_BASE));
  const shared_read r = share_link_read(text);
  return r.ok ? answered(true, std::move(text)) : answered(false, r.reason);
}

EMSCRIPTEN_KEEPALIVE int web_check_link(const char* text) {
  const shared_read r = share_link_read(text);
  return answered(r.ok, r.reason);
}

// Only while the program waits at its main screen with nothing open: the
// page calls it at the start, before the user has done anything. The
// program becomes the unsaved Noname one, as if just typed in.
EMSCRIPTEN_KEEPALIVE int web_open_link(const char* text) {
  const shared_read r = share_link_read(text);
  if (!r.ok) return answered(false, r.reason);
  sheet1.close();
  sheet1.head->opcd = r.shared.program.origin;
  for (const cod_entry& e : r.shared.program.entries) sheet1.append_entry(e.opcd, e.mnemonic, e.operand);
  sheet1.changed = !r.shared.program.entries.empty();
  sheet1.status(1);
  sheet1.showcode();
  std::memcpy(mem + (DATA_START - MEM_BASE), r.shared.data.data(), r.shared.data.size());
  sheet2.showdata();
  return answered(true, "");
}

// The page's Kit button: the trainer kit's mode on, its page beside the
// screen, or off again. Whether it is on, for the button to show.
EMSCRIPTEN_KEEPALIVE void web_kit(int on) {
  if (on)
    labbench::start_kit(kit_layout{});
  else
    labbench::stop_kit();
}
EMSCRIPTEN_KEEPALIVE int web_kit_on() { return kit_window::on() ? 1 : 0; }
}
