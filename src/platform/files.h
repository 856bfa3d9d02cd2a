// DOS-style text files and attributes on the host. Text files are written
// with CR LF line ends and read with CR LF (or a lone LF) given back as '\n'.
//
// Names ignore letter case as on DOS: a name that does not exist as given
// stands for the one entry of its folder that differs from it only in case
// (PROG.COD finds prog.cod), for reading, writing and attributes alike, so a
// write never leaves two files whose names differ only in case.
//
// Writing never destroys the previous version: the text goes to a new file
// beside the target, and only a dos_close that flushed all of it to the
// disk moves it into place, with the target's permission bits. Until then,
// and after any failure, the target keeps its old bytes. A save that was
// killed before its close leaves its new file behind, hidden; the next save
// of that file by the same user removes it, and nothing else.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/outcome.h"

struct dos_file;

dos_file* dos_open_write(const char* path);  // null on failure
dos_file* dos_open_read(const char* path);   // null on failure; never blocks on a FIFO or device
int dos_putc(dos_file* f, int c);            // '\n' goes out as CR LF; EOF on failure
int dos_getc(dos_file* f);                   // EOF at the end and after a read error
int dos_error(dos_file* f);                  // non-zero once a read or write has failed
int dos_seek(dos_file* f, long offset);      // from the start; 0 on success
int dos_close(dos_file* f);                  // 0 on success: for a written file, it is in place
// Closes a file opened for writing without moving it into place: the target
// keeps its old bytes. For a tool that writes several files or none.
void dos_discard(dos_file* f);
// Whether both names stand for one existing file, names ignoring case as
// above, links followed.
bool dos_same_file(const char* a, const char* b);

// Reads what a written file put on the disk, before it goes into place:
// ok when it is right, else why not.
using dos_check = std::function<outcome(dos_file* written)>;
// dos_close for a written file, which goes into place only when check,
// given the new version opened for reading, passes it; otherwise the close
// fails with check's reason and the target keeps its old bytes.
int dos_close_checked(dos_file* f, const dos_check& check);

// Why the last call above or below that failed did so, as a short text
// ("no such file", "is a folder", "the folder is read-only", "the
// file system is read-only", "the disk has no free inodes", "the disk is
// full", ...); a call that succeeds leaves it alone.
const char* dos_failure();
// "the file cannot be DONE (dos_failure())": the reason the reader and the
// tools give when an open, read or write of theirs has failed.
std::string dos_cannot(const char* done);

// The names of the regular files (links followed) in the working folder
// that end in extension, ignoring case, as the disk spells them; hidden
// ones left out, in no order. Empty when the folder cannot be read.
std::vector<std::string> dos_names_ending(const char* extension);

enum dos_attributes { DOS_READONLY = 1 };
int dos_getattr(const char* path);  // attribute bits, or -1 if there is no such file
// DOS_READONLY takes every write bit away; without it the owner's comes back.
int dos_setattr(const char* path, int attr);  // 0 on success, -1 on failure

// Told of every file opened and of every change that is now in place (a
// written file closed, an attribute set). A backend that keeps the files
// elsewhere than on a disk sets it (the browser's saves them in its storage);
// by default nobody is told.
struct dos_file_watch {
  void (*opened)(const char* path) = nullptr;
  void (*changed)() = nullptr;
};
extern dos_file_watch file_watch;
