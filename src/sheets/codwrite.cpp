/*
 * Formats a program as listing text and puts it on disk. cod_write_file turns away a read-only
 * target before opening anything, sends the text character by character, and hands cod_reads_back
 * to the close as its check. That check runs the reader over the written file and formats the
 * result again for comparison.
 */
#include "sheets/codwrite.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace {

const char* const CRLF = "\r\n";
const char* const NOTICE = " Copyright (c) the 8085 Microprocessor Simulator team";
const char* const READS_BACK_OTHERWISE = "it reads back as another program";

std::string field(const char* text, std::size_t width) { return std::string(text, strnlen(text, width)); }

}  // namespace

std::string cod_write_text(const cod_program& program) {
  // The header must fill the bytes the reader skips: 2 + 29 + 2 + 2 = 35.
  std::string out = std::string(CRLF) + " Address  Mnemonic     Opcode" + CRLF + CRLF;
  unsigned address = static_cast<unsigned>(program.origin);
  for (const cod_entry& e : program.entries) {
    char line[64];
    // The widths add up to 3+5+2+5+1+8+1+2+2 = 29, matching the reader's fixed positions.
    std::snprintf(line, sizeof line, "   %-5X  %-5s %-8s %02X  %s", address++,
                  field(e.mnemonic, COD_MNEMONIC_CHARS).c_str(), field(e.operand, COD_OPERAND_CHARS).c_str(),
                  static_cast<unsigned>(e.opcd) & 0xFF, CRLF);
    out += line;
  }
  return out + CRLF + NOTICE;
}

outcome cod_reads_back(dos_file* written, const std::string& text) {
  const cod_read r = cod_read_from(written);
  if (!r.ok) return failed("it would not open again: " + r.reason);
  // Texts are compared, not entries: "MOV" comes back as "MOV " but writes the same line.
  return cod_write_text(r.program) == text ? outcome{} : failed(READS_BACK_OTHERWISE);
}

cod_write_status cod_write_file(const char* path, const cod_program& program) {
  const int attributes = dos_getattr(path);
  // A negative result is no attribute set, though its bits could match the mask.
  if (attributes >= 0 && (attributes & DOS_READONLY)) return cod_write_status::read_only;
  dos_file* f = dos_open_write(path);
  if (!f) return cod_write_status::failed;
  const std::string text = cod_write_text(program);
  bool ok = true;
  // dos_putc turns each '\n' into CR LF itself.
  for (std::size_t i = 0; ok && i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) ok = dos_putc(f, text[i]) != EOF;
  // Closes even after a failed dos_putc.
  const bool closed = dos_close_checked(f, [&text](dos_file* written) { return cod_reads_back(written, text); }) == 0;
  return ok && closed ? cod_write_status::written : cod_write_status::failed;
}
