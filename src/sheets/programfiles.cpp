// The Coding Sheet's program files: New, Open, Save, Save As and Print,
// and the read-only marks that keep Save As off files the sheet let go of.
#include <cstdio>
#include <string>

#include "core/memory.h"
#include "core/regpanel.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "sheets/codesheet.h"
#include "sheets/codfile.h"
#include "sheets/codwrite.h"
#include "ui/MOUSE.h"
#include "ui/dialogs.h"

namespace {

// Whether the program on the sheet has a name the user gave or opened: until
// it has, Save asks for one as Save As does.
bool named = false;

void box(const char* text) { msgbox(FILE_MESSAGE_BOX, text); }

bool fits_box(const std::string& text) { return msgbox_fits(FILE_MESSAGE_BOX, text.c_str()); }

// The message with its reason on one line when both fit; otherwise on two
// lines of one wider box, the reason cut to fit.
void box_with_reason(const char* message, const std::string& reason) {
  const std::string both = std::string(message) + ": " + reason;
  if (reason.empty() || fits_box(both))
    box(reason.empty() ? message : both.c_str());
  else
    msgbox(FILE_REASON_BOX, message, reason.c_str());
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

// While the spooler takes a job the clock goes on and ESC stops the job;
// other keys are dropped, so none runs a command once the box is closed.
bool while_printing() {
  showtime();
  while (kbhit()) {
    const int c = getch();
    if (c == KEY_ESC) return false;
    if (c == KEY_EXTENDED) getch();
  }
  return true;
}

const char* const NO_NAME_GIVEN = "no name was given";

// The file a name from the dialog stands for. The dialog takes ":" and "\"
// as DOS did, for a drive and folders that name nothing here: only the part
// after the last of them names the file. Null when that part has no name
// before the extension the dialog added.
const char* file_part(const char* chosen) {
  const char* part = chosen;
  for (const char* p = chosen; *p; ++p)
    if (*p == ':' || *p == '\\') part = p + 1;
  return *part == '\0' || *part == '.' ? nullptr : part;
}

}  // namespace

void codesheet::let_go_of_file() { set_read_only(file_name, true); }

bool codesheet::file_save(int id) {
  if (!head->next) {
    box("Nothing To Save");
    return false;
  }
  // The sheet keeps its name until a file of the new name is written, so
  // the title always names the file the next Save writes.
  char name[sizeof file_name];
  set_name(name, file_name);
  if (id == SAVE_AS_MODE || !named) {
    const char* chosen = modal_window(&id);
    if (!chosen) return false;
    const char* part = file_part(chosen);
    if (!part) {
      box_with_reason("File Not Saved", NO_NAME_GIVEN);
      return false;
    }
    set_name(name, part);
  }
  if (!save(name)) return false;
  set_name(file_name, name);
  named = true;
  changed = false;
  status(1);
  box("File Saved Successfully");
  return true;
}

bool codesheet::save(const char* name) {
  const bool existed = dos_getattr(name) >= 0;
  switch (cod_write_file(name, as_program())) {
    case cod_write_status::read_only:
      // A file the sheet let go of earlier, or one the user protected.
      box("File Already Exists");
      return false;
    case cod_write_status::failed:
      box_with_reason("File Not Saved", std::string(dos_failure()) + (existed ? "; old file kept" : ""));
      return false;
    case cod_write_status::written: return true;
  }
  return false;
}

void codesheet::open() {
  int mode = OPEN_MODE;
  const char* chosen = modal_window(&mode);
  if (!chosen) return;
  const char* part = file_part(chosen);
  if (!part) {
    box_with_reason("File Cannot be Opened", NO_NAME_GIVEN);
    return;
  }
  char name[13];
  set_name(name, part);

  // The whole file is read before anything changes, so a file that cannot
  // be used leaves the sheet, its program and the memory as they were.
  const cod_read r = cod_read_file(name);
  if (!r.ok) {
    // The title says what failed; the line under it names the file and why.
    const std::string why = std::string(name) + ": " + (r.cannot_open ? dos_failure() : r.reason.c_str());
    msgbox(FILE_REASON_BOX, "File Cannot be Opened", why.c_str());
    return;
  }

  close();
  set_name(file_name, name);
  named = true;
  set_read_only(file_name, false);
  head->opcd = r.program.origin;
  for (const cod_entry& e : r.program.entries) append_entry(e.opcd, e.mnemonic, e.operand);
  status(1);
  showcode();
}

void codesheet::close() {
  empty_list();
  head->opcd = PROG_START;
  ++program_number;
  clear();
  let_go_of_file();
  set_name(file_name, NO_NAME);
  named = false;
  changed = false;
  showregs();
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
  // Read as text, so the printer gets each line end as LF alone; read
  // whole first, so a file that cannot be read sends nothing.
  std::string text;
  for (int c = dos_getc(f); c != EOF; c = dos_getc(f)) text += static_cast<char>(c);
  const std::string unreadable = dos_error(f) ? std::string("the file cannot be read (") + dos_failure() + ")" : "";
  dos_close(f);
  if (!unreadable.empty()) {
    box_with_reason("Printing Failed", unreadable);
    return;
  }
  for (char c : text) printer_putc(static_cast<unsigned char>(c));
  if (printer_close(while_printing) != 0) box_with_reason("Printing Failed", printer_failure());
}
