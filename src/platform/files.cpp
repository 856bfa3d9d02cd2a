#include "platform/files.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/backend.h"

struct dos_file {
  std::FILE* f;
  bool writing;
};

namespace {

constexpr mode_t write_bits = S_IWUSR | S_IWGRP | S_IWOTH;

bool read_only(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

dos_file* wrap(std::FILE* f, const char* path, bool writing) {
  if (!f) return nullptr;
  backend::file_opened(path);
  return new dos_file{f, writing};
}

}  // namespace

dos_file* dos_open_write(const char* path) {
  // Checked here rather than left to the host: a superuser may write to a
  // file without write bits, and DOS refused it for everyone.
  struct stat st;
  if (stat(path, &st) == 0 && read_only(st)) return nullptr;
  return wrap(std::fopen(path, "wb"), path, true);
}

dos_file* dos_open_read(const char* path) { return wrap(std::fopen(path, "rb"), path, false); }

int dos_putc(dos_file* f, int c) {
  if (c == '\n' && std::fputc('\r', f->f) == EOF) return EOF;
  return std::fputc(c, f->f);
}

int dos_getc(dos_file* f) {
  int c = std::fgetc(f->f);
  if (c != '\r') return c;
  int next = std::fgetc(f->f);
  if (next == '\n') return '\n';
  if (next != EOF) std::ungetc(next, f->f);
  return c;
}

int dos_seek(dos_file* f, long offset) { return std::fseek(f->f, offset, SEEK_SET) == 0 ? 0 : -1; }

int dos_close(dos_file* f) {
  int r = std::fclose(f->f);
  if (f->writing) backend::files_changed();
  delete f;
  return r == 0 ? 0 : -1;
}

int dos_getattr(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return -1;
  return read_only(st) ? DOS_READONLY : 0;
}

int dos_setattr(const char* path, int attr) {
  struct stat st;
  if (stat(path, &st) != 0) return -1;
  mode_t mode = st.st_mode & 07777;
  mode = (attr & DOS_READONLY) ? (mode & ~write_bits) : (mode | S_IWUSR);
  if (chmod(path, mode) != 0) return -1;
  backend::files_changed();
  return 0;
}
