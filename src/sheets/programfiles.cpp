// The Coding Sheet's program files: New, Open, Save, Save As and Print,
// and the read-only marks that keep Save As off files the sheet let go of.
#include <cstdio>
#include <string>
#include <strings.h>

#include "core/regpanel.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "sheets/codesheet.h"
#include "sheets/codfile.h"
#include "sheets/codwrite.h"
#include "ui/dialogs.h"

namespace {

constexpr const char* NO_NAME = "Noname.cod";


// Set by the first Save that has a name: later Saves in the run do not ask
// again, even for the name a New gave.
int chm = 0;

void box(const char* text) { msgbox(FILE_MESSAGE_BOX, text); }

bool fits_box(const std::string& text) { return msgbox_fits(FILE_MESSAGE_BOX, text.c_str()); }

// The message with its reason when both fit one line; otherwise the message
// and then the reason in a box of its own, cut to fit.
void box_with_reason(const char* message, const std::string& reason) {
  const std::string both = std::string(message) + ": " + reason;
  if (reason.empty() || fits_box(both)) {
    box(reason.empty() ? message : both.c_str());
    return;
  }
  box(message);
  // The key that closed the message stays waiting, and would close the
  // reason's box the moment it opened.
  if (kbhit() && getch() == KEY_EXTENDED) getch();
  std::string cut = reason;
  while (!cut.empty() && !fits_box(cut + "...")) cut.pop_back();
  box((cut.size() == reason.size() ? cut : cut + "...").c_str());
}

void set_read_only(const char* name, bool on) {
  const int attr = dos_getattr(name);
  if (attr < 0) return;  // never written: nothing to mark
  dos_setattr(name, on ? attr | DOS_READONLY : attr & ~DOS_READONLY);
}

template <std::size_t N>
void set_name(char (&to)[N], const char* name) {
  std::snprintf(to, N, "%s", name);
}

}  // namespace

void codesheet::let_go_of_file() { set_read_only(file_name, true); }

void codesheet::file_save(int id) {
  if (!head->next) {
    box("Nothing To Save");
    return;
  }
  if (id == SAVE_AS_MODE || (chm != 1 && strcasecmp(file_name, NO_NAME) == 0)) {
    const char* name = modal_window(&id);
    set_name(file_name, name ? name : "");
  }
  if (file_name[0] == '\0') return;
  save(file_name);
  if (id == SAVE_MODE) chm = 1;
}

void codesheet::save(const char* name) {
  switch (cod_write_file(name, as_program())) {
    case cod_write_status::cannot_create:
      // Mostly a file the sheet let go of earlier, marked read-only.
      box("File Already Exists");
      return;
    case cod_write_status::failed:
      box_with_reason("File Not Saved", std::string(dos_failure()) + ", the old file is kept");
      return;
    case cod_write_status::written:
      box("File Saved Successfully");
      status(1);
      return;
  }
}

void codesheet::open() {
  int mode = OPEN_MODE;
  const char* chosen = modal_window(&mode);
  if (!chosen) return;
  char name[13];
  set_name(name, chosen);

  // The whole file is read before anything changes, so a file that cannot
  // be used leaves the sheet, its program and the memory as they were.
  const cod_read r = cod_read_file(name);
  if (!r.ok) {
    if (r.cannot_open) set_name(file_name, NO_NAME);
    box_with_reason("File Cannot be Opened", r.reason);
    return;
  }

  close();
  set_name(file_name, name);
  set_read_only(file_name, false);
  head->opcd = r.program.origin;
  for (const cod_entry& e : r.program.entries) append_entry(e.opcd, e.mnemonic, e.operand);
  status(1);
  showcode();
}

void codesheet::close() {
  empty_list();
  clear();
  let_go_of_file();
  set_name(file_name, NO_NAME);
  showregs(15, 442);
  status(1);
}

void codesheet::print() {
  dos_file* f = dos_open_read(file_name);
  if (!f) {
    box("Nothing Saved Yet To Print");
    return;
  }
  if (!printer_available()) {
    dos_close(f);
    box("No Printer Spooler Found");
    return;
  }
  // Read as text, so the printer gets each line end as LF alone.
  for (int c = dos_getc(f); c != EOF; c = dos_getc(f)) printer_putc(c);
  const bool read_failed = dos_error(f);
  dos_close(f);
  if (printer_close() != 0 || read_failed) box("Printing Failed");
}
