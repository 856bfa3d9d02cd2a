#include "platform/files.h"

#include <dirent.h>
#include <strings.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/files_testing.h"

namespace {

constexpr std::size_t BUFFER_BYTES = 8192;
constexpr mode_t WRITE_BITS = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr int NEW_NAME_TRIES = 100;

const char* const NOT_REGULAR = "not a regular file";
const char* const IS_FOLDER = "is a folder";
const char* const READ_ONLY = "the file is read-only";
const char* const FOLDER_READ_ONLY = "the folder is read-only";
const char* const DISK_FULL = "the disk is full";
const char* const NO_INODES = "the disk has no free inodes";
const char* const NO_FREE_NAME = "no free name for a new file";
// A new version is written under this ending until it goes into place.
const char* const NEW_ENDING = ".new";

// Each thread's own, as errno is: the grader reads files in several at once.
thread_local const char* last_failure = "";
thread_local std::string check_failure;  // a read-back check's reason, kept for dos_failure()
long disk_left = DOS_DISK_UNLIMITED;
dos_step_hook step_hook = nullptr;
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
    case ENOTDIR: return "no such file";
    case EISDIR: return IS_FOLDER;
    case EACCES:
    case EPERM: return "permission denied";
    case ELOOP: return "a loop of links";
    case ENAMETOOLONG: return "the name is too long";
    case ENOSPC:
    case EDQUOT: return DISK_FULL;
    case EROFS: return "the file system is read-only";
    case EIO: return "input/output error";
    default: return std::strerror(err);
  }
}

std::nullptr_t fail_errno() { return fail(reason(errno)); }

// Whether a test lets the host make this call; if not, errno says why.
bool step_allowed(dos_step step) {
  const int err = step_hook ? step_hook(step) : 0;
  if (err != 0) errno = err;
  return err == 0;
}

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
    ssize_t w = step_allowed(dos_step::write) ? write(fd, p, allowed) : -1;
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

std::string folder_of(const std::string& path) {
  std::size_t start = folder_end(path);
  return start ? path.substr(0, start) : "./";
}

// The number written at text[at, end) in 1 to max decimal digits; false for
// anything else, however long, without an exception.
bool whole_number(const std::string& text, std::size_t at, std::size_t end, std::size_t max,
                  unsigned long long& value) {
  if (end <= at || end - at > max) return false;
  value = 0;
  for (std::size_t k = at; k < end; ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    value = value * 10 + (text[k] - '0');
  }
  return true;
}

// Whether name is a new version of the file named base that a save of this
// layer began, and the process that began it: "." base "." pid "-" count
// NEW_ENDING, as create_beside names it.
bool new_version_of(const std::string& name, const std::string& base, pid_t& writer) {
  const std::string start = "." + base + ".";
  const std::size_t ending = std::strlen(NEW_ENDING);
  if (name.size() <= start.size() + ending || name.compare(0, start.size(), start) != 0 ||
      name.compare(name.size() - ending, ending, NEW_ENDING) != 0)
    return false;
  const std::size_t end = name.size() - ending, dash = name.find('-', start.size());
  unsigned long long pid, count;
  // pid_t holds any nine digits; the count is an unsigned of 32 bits.
  if (dash == std::string::npos || !whole_number(name, start.size(), dash, 9, pid) ||
      !whole_number(name, dash + 1, end, 10, count))
    return false;
  writer = static_cast<pid_t>(pid);
  return true;
}

// New versions of the target left by saves that never finished: their
// process was killed before the rename or the clean-up. Only the user's own
// regular files go; anything else of that shape is someone else's business.
// One whose process still runs may be a save in progress and stays; a
// reused process number only delays removal.
void remove_abandoned(const std::string& target) {
  const std::string folder = folder_of(target), base = target.substr(folder_end(target));
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    pid_t writer;
    if (!new_version_of(e->d_name, base, writer) || writer == getpid()) continue;
    const std::string path = folder + e->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
    if (kill(writer, 0) == 0 || errno != ESRCH) continue;
    unlink(path.c_str());
  }
  closedir(d);
}

// Why a new file could not be made in the folder: the host's reasons, with
// the folder named where it is the folder that refused.
const char* create_refusal(int err, const std::string& folder) {
  struct statvfs fs;
  switch (err) {
    case EACCES:
    case EPERM: return FOLDER_READ_ONLY;
    case ENOSPC:
      // A create fails for want of an inode or of room for the folder's entry.
      return statvfs(folder.c_str(), &fs) == 0 && fs.f_files > 0 && fs.f_favail == 0 ? NO_INODES : DISK_FULL;
    case EEXIST: return NO_FREE_NAME;
    default: return reason(err);
  }
}

// A new file in the target's folder, hidden under a name of its own. The
// create never follows a link, so a name someone took (a link planted
// there, perhaps at every name that comes next) only sends the next try to
// a count nobody can foresee.
int create_beside(dos_file* f) {
  std::size_t start = folder_end(f->target);
  for (int i = 0; i < NEW_NAME_TRIES; ++i) {
    f->temp = f->target.substr(0, start) + "." + f->target.substr(start) + "." + std::to_string(getpid()) + "-" +
              std::to_string(new_names++) + NEW_ENDING;
    int fd = step_allowed(dos_step::create) ? open(f->temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666) : -1;
    if (fd >= 0 || errno != EEXIST) return fd;
    new_names = std::random_device{}();
  }
  return -1;
}

// Makes the rename itself last; a failure here loses nothing already written.
void sync_folder(const std::string& path) {
  int fd = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (step_allowed(dos_step::sync_folder)) fsync(fd);
  close(fd);
}

bool failed_now() {
  fail_errno();
  return false;
}

// The new version read back from the disk, as check finds it.
outcome read_back(dos_file* f, const dos_check& check) {
  int fd = open(f->temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed(reason(errno));
  dos_file written(fd, false);
  outcome read = check(&written);
  close(fd);
  return read;
}

// Keeps the group where the user may: only a superuser may give a file
// away, but an owner may hand it to any group of theirs.
void keep_owner(dos_file* f) {
  if (fchown(f->fd, f->owner, f->group) != 0 && fchown(f->fd, static_cast<uid_t>(-1), f->group) != 0) {
    // Neither: the new version is the writer's, in the writer's group.
  }
}

int close_written(dos_file* f, const dos_check& check) {
  bool ok = flush(f);
  // The owner first, since a change of owner clears the set-id bits.
  if (ok && f->keep_mode) keep_owner(f);
  if (ok && f->keep_mode && fchmod(f->fd, f->mode) != 0) ok = failed_now();
  if (ok && !(step_allowed(dos_step::sync_file) && fsync(f->fd) == 0)) ok = failed_now();
  if (close(f->fd) != 0 && ok) ok = failed_now();
  if (ok && check) {
    const outcome read = read_back(f, check);
    if (!read.ok) {
      check_failure = read.reason;
      fail(check_failure.c_str());
      ok = false;
    }
  }
  if (ok && !(step_allowed(dos_step::rename) && rename(f->temp.c_str(), f->target.c_str()) == 0)) ok = failed_now();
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

void dos_watch_steps(dos_step_hook hook) { step_hook = hook; }

const char* dos_failure() { return last_failure; }

std::string dos_cannot(const char* done) {
  return std::string("the file cannot be ") + done + " (" + last_failure + ")";
}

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
  remove_abandoned(f->target);
  f->fd = create_beside(f);
  if (f->fd < 0) {
    fail(create_refusal(errno, folder_of(f->target)));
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
  const char* refused = fstat(fd, &st) != 0    ? reason(errno)
                        : S_ISDIR(st.st_mode)  ? IS_FOLDER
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

int dos_close(dos_file* f) { return dos_close_checked(f, nullptr); }

int dos_close_checked(dos_file* f, const dos_check& check) {
  int r = 0;
  if (f->writing) {
    r = close_written(f, check);
    if (r == 0) tell_changed();
  } else if (close(f->fd) != 0) {
    fail_errno();
    r = -1;
  }
  delete f;
  return r;
}

void dos_discard(dos_file* f) {
  close(f->fd);
  if (f->writing) unlink(f->temp.c_str());
  delete f;
}

bool dos_same_file(const char* a, const char* b) {
  struct stat sa, sb;
  return stat(host_name(a).c_str(), &sa) == 0 && stat(host_name(b).c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::vector<std::string> dos_names_ending(const char* extension) {
  std::vector<std::string> names;
  DIR* d = opendir(".");
  if (!d) return names;
  const std::size_t ending = std::strlen(extension);
  while (dirent* e = readdir(d)) {
    const std::size_t length = std::strlen(e->d_name);
    if (e->d_name[0] == '.' || length <= ending || strcasecmp(e->d_name + length - ending, extension) != 0) continue;
    struct stat st;
    if (stat(e->d_name, &st) == 0 && S_ISREG(st.st_mode)) names.push_back(e->d_name);
  }
  closedir(d);
  return names;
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
