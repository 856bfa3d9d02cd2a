#include "platform/files.h"

#include <dirent.h>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files_testing.h"

namespace {

constexpr std::size_t BUFFER_BYTES = 8192;
constexpr mode_t WRITE_BITS = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr int NEW_NAME_TRIES = 100;

const char* const NOT_REGULAR = "not a regular file";
const char* const IS_FOLDER = "is a folder";
const char* const READ_ONLY = "the file is read-only";

const char* last_failure = "";
long disk_left = DOS_DISK_UNLIMITED;
unsigned new_names = 0;

void tell_opened(const char* path) {
  if (file_watch.opened) file_watch.opened(path);
}

void tell_changed() {
  if (file_watch.changed) file_watch.changed();
}

}  // namespace

dos_file_watch file_watch;

struct dos_file {
  dos_file(int handle, bool for_writing) : fd(handle), writing(for_writing) {}

  int fd;
  bool writing;
  bool failed = false;
  std::string target, temp;  // writing: the name taken at close, the new file until then
  // Writing over a file: the new version takes its permission bits and,
  // where the host lets it, its owner and group.
  bool keep_mode = false;
  mode_t mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  std::size_t pos = 0, len = 0;  // reading: buf[pos, len) is unread; writing: buf[0, len) unwritten
  unsigned char buf[BUFFER_BYTES];
};

namespace {

std::nullptr_t fail(const char* why) {
  last_failure = why;
  return nullptr;
}

const char* reason(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return "no such file";
    case EISDIR:
      return IS_FOLDER;
    case EACCES:
    case EPERM:
      return "permission denied";
    case ELOOP:
      return "a loop of links";
    case ENAMETOOLONG:
      return "the name is too long";
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EROFS:
      return "the disk is read-only";
    case EIO:
      return "input/output error";
    default:
      return std::strerror(err);
  }
}

std::nullptr_t fail_errno() { return fail(reason(errno)); }

bool read_only(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

std::size_t folder_end(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// The host's name for path: path itself when it exists, else the entry of
// its folder that differs only in case (the first in byte order if there
// are several), else path unchanged for a new file.
std::string host_name(const char* path) {
  struct stat st;
  std::string name = path;
  std::size_t start = folder_end(name);
  if (lstat(path, &st) == 0 || start == name.size()) return name;
  std::string folder = start ? name.substr(0, start) : "./";
  DIR* d = opendir(folder.c_str());
  if (!d) return name;
  std::string found;
  while (dirent* e = readdir(d))
    if (strcasecmp(e->d_name, path + start) == 0 && (found.empty() || found > e->d_name)) found = e->d_name;
  closedir(d);
  return found.empty() ? name : name.substr(0, start) + found;
}

bool write_all(int fd, const unsigned char* p, std::size_t n) {
  while (n > 0) {
    std::size_t allowed = n;
    if (disk_left >= 0 && allowed > static_cast<std::size_t>(disk_left)) allowed = disk_left;
    if (allowed == 0) {
      errno = ENOSPC;
      return false;
    }
    ssize_t w = write(fd, p, allowed);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (disk_left >= 0) disk_left -= w;
    p += w;
    n -= w;
  }
  return true;
}

bool flush(dos_file* f) {
  if (f->failed) return false;
  if (f->len > 0 && !write_all(f->fd, f->buf, f->len)) {
    f->failed = true;
    fail_errno();
    return false;
  }
  f->len = 0;
  return true;
}

int put_byte(dos_file* f, int c) {
  if (f->failed || (f->len == BUFFER_BYTES && !flush(f))) return EOF;
  f->buf[f->len++] = static_cast<unsigned char>(c);
  return c & 0xFF;
}

int get_byte(dos_file* f) {
  if (f->pos == f->len) {
    if (f->failed) return EOF;
    ssize_t n;
    do {
      n = read(f->fd, f->buf, BUFFER_BYTES);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      f->failed = true;
      fail_errno();
    }
    if (n <= 0) return EOF;
    f->pos = 0;
    f->len = static_cast<std::size_t>(n);
  }
  return f->buf[f->pos++];
}

// A new file in the target's folder, hidden under a name of its own.
int create_beside(dos_file* f) {
  std::size_t start = folder_end(f->target);
  for (int i = 0; i < NEW_NAME_TRIES; ++i) {
    f->temp = f->target.substr(0, start) + "." + f->target.substr(start) + "." + std::to_string(getpid()) +
              "-" + std::to_string(new_names++) + ".new";
    int fd = open(f->temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Makes the rename itself last; a failure here loses nothing already written.
void sync_folder(const std::string& path) {
  std::size_t start = folder_end(path);
  int fd = open(start ? path.substr(0, start).c_str() : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool failed_now() {
  fail_errno();
  return false;
}

int close_written(dos_file* f) {
  bool ok = flush(f);
  // The owner first, since a change of owner clears the set-id bits.
  if (ok && f->keep_mode && fchown(f->fd, f->owner, f->group) != 0) {
    // Only a superuser may give a file away: the new version is the writer's.
  }
  if (ok && f->keep_mode && fchmod(f->fd, f->mode) != 0) ok = failed_now();
  if (ok && fsync(f->fd) != 0) ok = failed_now();
  if (close(f->fd) != 0 && ok) ok = failed_now();
  if (ok && rename(f->temp.c_str(), f->target.c_str()) != 0) ok = failed_now();
  if (!ok) {
    unlink(f->temp.c_str());
    return -1;
  }
  sync_folder(f->target);
  return 0;
}

// Why an existing file cannot be written over.
const char* refusal(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return IS_FOLDER;
  if (!S_ISREG(st.st_mode)) return NOT_REGULAR;
  // Checked here rather than left to the host: a superuser may write to a
  // file without write bits, and DOS refused it for everyone; the rename
  // into place would not ask either.
  if (read_only(st)) return READ_ONLY;
  return nullptr;
}

}  // namespace

void dos_disk_limit(long bytes) { disk_left = bytes; }

const char* dos_failure() { return last_failure; }

dos_file* dos_open_write(const char* path) {
  auto f = new dos_file(-1, true);
  f->target = host_name(path);
  struct stat st;
  if (stat(f->target.c_str(), &st) == 0) {
    const char* why = refusal(st);
    // The new version goes into place by a rename, which asks only for the
    // folder's write permission: the file's own is asked here, as a plain
    // open for writing would.
    if (!why && faccessat(AT_FDCWD, f->target.c_str(), W_OK, AT_EACCESS) != 0) why = reason(errno);
    if (why) {
      delete f;
      return fail(why);
    }
    // A link stays a link: the new version replaces the file it names.
    if (char* real = realpath(f->target.c_str(), nullptr)) {
      f->target = real;
      std::free(real);
    }
    f->keep_mode = true;
    f->mode = st.st_mode & 07777;
    f->owner = st.st_uid;
    f->group = st.st_gid;
  } else if (errno != ENOENT) {
    delete f;
    return fail_errno();
  }
  f->fd = create_beside(f);
  if (f->fd < 0) {
    fail_errno();
    delete f;
    return nullptr;
  }
  tell_opened(f->target.c_str());
  return f;
}

dos_file* dos_open_read(const char* path) {
  std::string name = host_name(path);
  // Non-blocking, so that a FIFO is refused below rather than waited on.
  int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail_errno();
  struct stat st;
  const char* refused = fstat(fd, &st) != 0 ? reason(errno)
                        : S_ISDIR(st.st_mode) ? IS_FOLDER
                        : !S_ISREG(st.st_mode) ? NOT_REGULAR
                                               : nullptr;
  if (refused) {
    close(fd);
    return fail(refused);
  }
  tell_opened(name.c_str());
  return new dos_file(fd, false);
}

int dos_putc(dos_file* f, int c) {
  if (c == '\n' && put_byte(f, '\r') == EOF) return EOF;
  return put_byte(f, c);
}

int dos_getc(dos_file* f) {
  int c = get_byte(f);
  if (c != '\r') return c;
  int next = get_byte(f);
  if (next == '\n') return '\n';
  if (next != EOF) --f->pos;
  return c;
}

int dos_error(dos_file* f) { return f->failed ? 1 : 0; }

int dos_seek(dos_file* f, long offset) {
  if (f->writing && !flush(f)) return -1;
  if (lseek(f->fd, offset, SEEK_SET) < 0) {
    fail_errno();
    return -1;
  }
  f->pos = f->len = 0;
  return 0;
}

int dos_close(dos_file* f) {
  int r = 0;
  if (f->writing) {
    r = close_written(f);
    if (r == 0) tell_changed();
  } else if (close(f->fd) != 0) {
    fail_errno();
    r = -1;
  }
  delete f;
  return r;
}

int dos_getattr(const char* path) {
  struct stat st;
  if (stat(host_name(path).c_str(), &st) != 0) {
    fail_errno();
    return -1;
  }
  return read_only(st) ? DOS_READONLY : 0;
}

int dos_setattr(const char* path, int attr) {
  std::string name = host_name(path);
  struct stat st;
  if (stat(name.c_str(), &st) != 0) {
    fail_errno();
    return -1;
  }
  mode_t mode = st.st_mode & 07777;
  mode = (attr & DOS_READONLY) ? (mode & ~WRITE_BITS) : (mode | S_IWUSR);
  if (chmod(name.c_str(), mode) != 0) {
    fail_errno();
    return -1;
  }
  tell_changed();
  return 0;
}
