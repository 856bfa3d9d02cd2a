// DOS-style text files and attributes. Text files are written with CR LF
// line ends and read with CR LF (or a lone LF) given back as '\n'.
#pragma once

struct dos_file;

dos_file* dos_open_write(const char* path);  // created or truncated; null on failure
dos_file* dos_open_read(const char* path);   // null on failure
int dos_putc(dos_file* f, int c);            // '\n' goes out as CR LF; EOF on failure
int dos_getc(dos_file* f);                   // EOF at the end
int dos_seek(dos_file* f, long offset);      // from the start; 0 on success
int dos_close(dos_file* f);                  // 0 on success

enum dos_attributes { DOS_READONLY = 1 };
int dos_getattr(const char* path);           // attribute bits, or -1 if there is no such file
int dos_setattr(const char* path, int attr); // 0 on success, -1 on failure
