// DOS text files on the host: CR LF on disk and '\n' in the program, names
// that ignore case, saves that never destroy the previous version, the
// read-only attribute that holds even for a superuser, and the reasons a
// file cannot be opened.
#include <gtest/gtest.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/files_testing.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t NOBODY = 65534;

class DosFiles : public ::testing::Test {
 protected:
  std::string dir;
  std::string path;

  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "dosfiles_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern + "/";
    path = dir + "PROG.COD";
  }

  void TearDown() override {
    dos_disk_limit(DOS_DISK_UNLIMITED);
    dos_watch_steps(nullptr);
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& e : fs::recursive_directory_iterator(dir, ignored))
      if (e.is_directory(ignored)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
  }

  static std::string raw(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  static void write_raw(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }

  static std::string read_text(const std::string& file, long from = 0) {
    dos_file* f = dos_open_read(file.c_str());
    if (!f) return std::string("<") + dos_failure() + ">";
    std::string text;
    if (from) {
      EXPECT_EQ(dos_seek(f, from), 0);
    }
    for (int c; (c = dos_getc(f)) != EOF;) text.push_back(static_cast<char>(c));
    EXPECT_EQ(dos_error(f), 0) << file;
    EXPECT_EQ(dos_close(f), 0);
    return text;
  }

  // Writes text through the layer; the status of dos_close, or -2 when the
  // file could not be opened.
  static int save(const std::string& file, const std::string& text) {
    dos_file* f = dos_open_write(file.c_str());
    if (!f) return -2;
    for (char c : text) dos_putc(f, c);
    return dos_close(f);
  }

  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }

  static mode_t mode_of(const std::string& file) {
    struct stat st;
    stat(file.c_str(), &st);
    return st.st_mode & 07777;
  }
};

// Runs body in a child process and gives back what it returned: failures
// found there, or a reason it could not start.
std::string in_child(const std::function<std::string()>& body) {
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    std::string said = body();
    ssize_t ignored = write(out[1], said.data(), said.size());
    (void)ignored;
    _exit(0);
  }
  close(out[1]);
  std::string said;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) said.append(buf, n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  return said;
}

// Runs check as an ordinary user: here when the tests do not run as root,
// else in a child that gives up root, and root's groups, first (on files
// it was given; groups are the child's only groups). The check's failures
// come back as the child's output.
std::string as_unprivileged(const std::function<std::string()>& check, const std::string& give,
                            const std::vector<gid_t>& groups = {NOBODY}) {
  if (geteuid() != 0) return check();
  for (const auto& e : fs::recursive_directory_iterator(give)) EXPECT_EQ(lchown(e.path().c_str(), NOBODY, NOBODY), 0);
  EXPECT_EQ(lchown(give.c_str(), NOBODY, NOBODY), 0);
  return in_child([&] {
    const bool dropped = setgroups(groups.size(), groups.data()) == 0 && setgid(NOBODY) == 0 && setuid(NOBODY) == 0;
    return dropped ? check() : std::string("cannot drop root");
  });
}

// What in_own_disk gives back when this host lets no test mount a disk.
const std::string NO_MOUNT = "<no mount>";

// Runs check in a child with a small memory disk of its own mounted at
// folder (mount options as for tmpfs), seen by nobody else and gone with
// the child; setup runs first, and then the disk is made read-only if asked.
std::string in_own_disk(const std::string& folder, const char* options, bool read_only,
                        const std::function<void()>& setup, const std::function<std::string()>& check) {
  return in_child([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, options) != 0)
      return NO_MOUNT;
    setup();
    if (read_only && mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return std::string("cannot make the disk read-only");
    return check();
  });
}

// The steps of the saves made while it is set, as the step hook saw them.
std::vector<dos_step> steps_seen;
dos_step failing_step;
int failing_errno = 0;

int record_step(dos_step step) {
  steps_seen.push_back(step);
  return step == failing_step ? failing_errno : 0;
}

}  // namespace

TEST_F(DosFiles, LinesAreWrittenWithCrLfAndReadBackAsNewlines) {
  ASSERT_EQ(save(path, "\n Address\n\n   2000  MVI\n Cop"), 0);
  EXPECT_EQ(raw(path), "\r\n Address\r\n\r\n   2000  MVI\r\n Cop");
  EXPECT_EQ(read_text(path), "\n Address\n\n   2000  MVI\n Cop");
  // Offsets count the bytes on disk, CR LF as two.
  EXPECT_EQ(read_text(path, 14), "   2000  MVI\n Cop");
}

TEST_F(DosFiles, LineEndsOnReading) {
  const std::string long_line(8191, 'x');  // puts the line end across a buffer refill
  struct {
    std::string on_disk, read;
  } cases[] = {
      {"a\r\nb", "a\nb"},
      {"a\nb", "a\nb"},  // a lone LF is a line end too
      {"a\rb", "a\rb"},  // a lone CR is kept
      {"a\r", "a\r"},    // also at the very end
      {"\r\r\n", "\r\n"},
      {"", ""},
      {long_line + "\r\nb", long_line + "\nb"},
      {long_line + "\rb", long_line + "\rb"},
  };
  for (const auto& c : cases) {
    write_raw(path, c.on_disk);
    EXPECT_EQ(read_text(path), c.read) << testing::PrintToString(c.on_disk.substr(0, 10));
  }
}

TEST_F(DosFiles, AReadErrorIsToldFromTheEndOfTheFile) {
  write_raw(path, "ab");
  dos_file* f = dos_open_read(path.c_str());
  ASSERT_NE(f, nullptr);
  while (dos_getc(f) != EOF) {
  }
  EXPECT_EQ(dos_error(f), 0);
  dos_close(f);

  // A regular file whose every read fails.
  f = dos_open_read("/proc/self/mem");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(dos_getc(f), EOF);
  EXPECT_NE(dos_error(f), 0);
  EXPECT_STREQ(dos_failure(), "input/output error");
  dos_close(f);
}

TEST_F(DosFiles, WhyAFileCannotBeOpened) {
  ASSERT_EQ(mkfifo((dir + "PIPE").c_str(), 0644), 0);
  fs::create_directory(dir + "FOLDER");
  fs::create_symlink(dir + "LOOP2", dir + "LOOP1");
  fs::create_symlink(dir + "LOOP1", dir + "LOOP2");
  write_raw(dir + "RO.COD", "old");
  dos_setattr((dir + "RO.COD").c_str(), DOS_READONLY);
  struct {
    const char* name;
    const char* reading;  // why dos_open_read refuses it
    const char* writing;  // why dos_open_write does
  } cases[] = {
      {"MISSING.COD", "no such file", nullptr},
      {"NOFOLDER/X.COD", "no such file", "no such file"},
      {"FOLDER", "is a folder", "is a folder"},
      {"PIPE", "not a regular file", "not a regular file"},  // and no wait for a writer
      {"LOOP1", "a loop of links", "a loop of links"},
      {"RO.COD", nullptr, "the file is read-only"},
  };
  for (const auto& c : cases) {
    std::string name = dir + c.name;
    dos_file* f = dos_open_read(name.c_str());
    EXPECT_EQ(f == nullptr, c.reading != nullptr) << c.name;
    if (f) dos_close(f);
    EXPECT_STREQ(c.reading ? dos_failure() : nullptr, c.reading) << c.name;
    f = dos_open_write(name.c_str());
    EXPECT_EQ(f == nullptr, c.writing != nullptr) << c.name;
    EXPECT_STREQ(c.writing ? dos_failure() : nullptr, c.writing) << c.name;
    EXPECT_EQ(f ? dos_close(f) : 0, 0) << c.name;
  }
  EXPECT_EQ(raw(dir + "RO.COD"), "old");

  // Permissions bind ordinary users only, so these run as one.
  write_raw(dir + "SECRET.COD", "x");
  chmod((dir + "SECRET.COD").c_str(), 0200);
  std::string locked = dir + "LOCKED/";
  fs::create_directory(locked);
  write_raw(locked + "OLD.COD", "kept");
  std::string failures = as_unprivileged(
      [&] {
        std::string out;
        if (dos_open_read((dir + "SECRET.COD").c_str()) || std::string(dos_failure()) != "permission denied")
          out += "an unreadable file opened or gave another reason; ";
        chmod(locked.c_str(), 0555);
        for (const char* name : {"OLD.COD", "NEW.COD"})
          if (save(locked + name, "new") != -2 || std::string(dos_failure()) != "the folder is read-only")
            out += std::string("a save of ") + name + " into a folder without write permission did not fail so; ";
        return out;
      },
      dir);
  EXPECT_EQ(failures, "");
  EXPECT_EQ(raw(locked + "OLD.COD"), "kept");
}

TEST_F(DosFiles, NamesIgnoreLetterCase) {
  write_raw(dir + "prog.cod", "lower");
  EXPECT_EQ(read_text(dir + "PROG.COD"), "lower");
  EXPECT_EQ(read_text(dir + "Prog.Cod"), "lower");

  ASSERT_EQ(save(dir + "PROG.COD", "saved"), 0);
  EXPECT_EQ(names(), (std::set<std::string>{"prog.cod"}));
  EXPECT_EQ(raw(dir + "prog.cod"), "saved");

  ASSERT_EQ(dos_setattr((dir + "PROG.COD").c_str(), DOS_READONLY), 0);
  EXPECT_EQ(mode_of(dir + "prog.cod") & 0222, 0u);
  EXPECT_EQ(dos_getattr((dir + "pRoG.cOd").c_str()), DOS_READONLY);
  EXPECT_EQ(dos_open_write((dir + "PROG.COD").c_str()), nullptr);
  ASSERT_EQ(dos_setattr((dir + "PROG.COD").c_str(), 0), 0);

  // A name that exists as given is taken as given; a new one is created so.
  write_raw(dir + "PROG.COD", "upper");
  EXPECT_EQ(read_text(dir + "PROG.COD"), "upper");
  EXPECT_EQ(read_text(dir + "prog.cod"), "saved");
  ASSERT_EQ(save(dir + "New.Cod", "n"), 0);
  EXPECT_EQ(names(), (std::set<std::string>{"prog.cod", "PROG.COD", "New.Cod"}));
  // Only the file's own name ignores case; its folders are the host's.
  fs::create_directory(dir + "Sub");
  write_raw(dir + "Sub/prog.cod", "inner");
  EXPECT_EQ(read_text(dir + "Sub/PROG.COD"), "inner");
  EXPECT_EQ(read_text(dir + "SUB/prog.cod"), "<no such file>");
}

TEST_F(DosFiles, ASaveReplacesTheFileOnlyWhenComplete) {
  write_raw(path, "old version");
  chmod(path.c_str(), 0640);
  dos_file* f = dos_open_write(path.c_str());
  ASSERT_NE(f, nullptr);
  for (char c : std::string("new\n")) EXPECT_NE(dos_putc(f, c), EOF);
  EXPECT_EQ(raw(path), "old version");  // until the close
  ASSERT_EQ(dos_close(f), 0);
  EXPECT_EQ(raw(path), "new\r\n");
  EXPECT_EQ(mode_of(path), 0640u);
  EXPECT_EQ(names(), (std::set<std::string>{"PROG.COD"}));

  // Through a link the file it names gets the new version; the link stays.
  fs::create_symlink(path, dir + "LINK.COD");
  ASSERT_EQ(save(dir + "LINK.COD", "linked"), 0);
  EXPECT_TRUE(fs::is_symlink(dir + "LINK.COD"));
  EXPECT_EQ(raw(path), "linked");
}

// A new version goes into place by a rename, which asks only the folder;
// these are the rules an open for writing over the old file would keep.
// Both need someone else's file, which only root can set up.
TEST_F(DosFiles, ASaveKeepsWhoMayWriteTheFileAndWhoOwnsIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make another user's file";
  write_raw(path, "theirs");
  ASSERT_EQ(chown(path.c_str(), NOBODY, NOBODY), 0);
  ASSERT_EQ(save(path, "root's"), 0);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, NOBODY);
  EXPECT_EQ(st.st_gid, NOBODY);

  std::string shared = dir + "SHARED/", mine = dir + "MINE/";
  fs::create_directory(shared);
  fs::create_directory(mine);
  chmod(dir.c_str(), 0755);
  chmod(shared.c_str(), 0777);
  write_raw(shared + "ROOTS.COD", "root's");  // root's own, 0644
  const std::string failures = as_unprivileged(
      [&] {
        if (save(shared + "ROOTS.COD", "mine") != -2 || std::string(dos_failure()) != "permission denied")
          return std::string("another user's file was written over");
        return std::string();
      },
      mine);
  EXPECT_EQ(failures, "");
  EXPECT_EQ(raw(shared + "ROOTS.COD"), "root's");
}

TEST_F(DosFiles, AFullDiskLeavesThePreviousVersionByteForByte) {
  const std::string old = "\r\n Address  Mnemonic     Opcode\r\n\r\n   2000   HLT           76  \r\n";
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "   2000   NOP           00  \n";  // more than a buffer
  const long on_disk = static_cast<long>(text.size()) + 1000;               // with the CRs
  for (long room : {0L, 10L, 9000L, on_disk - 1}) {
    write_raw(path, old);
    dos_disk_limit(room);
    EXPECT_EQ(save(path, text), -1) << room;
    dos_disk_limit(DOS_DISK_UNLIMITED);
    EXPECT_STREQ(dos_failure(), "the disk is full") << room;
    EXPECT_EQ(raw(path), old) << room;
    EXPECT_EQ(names(), (std::set<std::string>{"PROG.COD"})) << room;  // nothing left behind
  }
  // A first save that fails leaves no file at all.
  dos_disk_limit(5);
  EXPECT_EQ(save(dir + "FIRST.COD", text), -1);
  EXPECT_FALSE(fs::exists(dir + "FIRST.COD"));
  // The limit counts what reaches the disk: this much is just enough.
  dos_disk_limit(on_disk);
  EXPECT_EQ(save(path, text), 0);
}

TEST_F(DosFiles, ReadOnlyAttributeRefusesWritingUntilCleared) {
  EXPECT_EQ(dos_getattr(path.c_str()), -1);
  EXPECT_EQ(dos_setattr(path.c_str(), DOS_READONLY), -1);

  // The rule, checked by whoever runs it: as root (whom the host would let
  // write) and as an ordinary user.
  auto rule = [this] {
    std::string out;
    write_raw(path, "kept");
    chmod(path.c_str(), 0664);
    if (dos_getattr(path.c_str()) != 0) out += "a writable file reads as read-only; ";
    if (dos_setattr(path.c_str(), DOS_READONLY) != 0) out += "setting the attribute failed; ";
    if ((mode_of(path) & 0222) != 0) out += "write bits left after setting; ";
    if (dos_getattr(path.c_str()) != DOS_READONLY) out += "the attribute does not read back; ";
    if (save(path, "lost") != -2) out += "a read-only file was opened for writing; ";
    if (raw(path) != "kept") out += "a read-only file changed; ";
    if (read_text(path) != "kept") out += "a read-only file cannot be read; ";
    if (dos_setattr(path.c_str(), 0) != 0) out += "clearing the attribute failed; ";
    if (mode_of(path) != 0644) out += "clearing gave back more or less than the owner's write bit; ";
    if (save(path, "written") != 0 || raw(path) != "written") out += "a cleared file cannot be written; ";
    return out;
  };
  EXPECT_EQ(rule(), "");
  EXPECT_EQ(as_unprivileged(rule, dir), "");
}

// Why a save could not be made, for the failures a disk gives: made real
// where the host allows (an ordinary user's folder without write
// permission, a memory disk of the test's own), and by the step hook, which
// stands for any host, where it does not.
TEST_F(DosFiles, AFailedSaveSaysWhyAndKeepsTheOldFile) {
  const std::string old = "kept";
  const std::string big(20000, 'x');  // more than a buffer, and than the small disk below
  const std::string disk = dir + "DISK/";
  fs::create_directory(disk);
  // Each check returns what went wrong, empty when all held.
  auto refused = [&](const std::string& folder, const std::string& text, int status, const char* why) {
    std::string out;
    for (const char* name : {"OLD.COD", "NEW.COD"}) {
      const int got = save(folder + name, text);
      const bool old_kept = std::string(name) == "NEW.COD" ? !fs::exists(folder + name) : raw(folder + name) == old;
      if (got != status || dos_failure() != std::string(why))
        out += std::string(name) + " gave " + std::to_string(got) + " \"" + dos_failure() + "\"; ";
      if (!old_kept) out += std::string(name) + " changed; ";
    }
    std::size_t left = 0;
    for (const auto& e : fs::directory_iterator(folder)) left += e.path().filename().string()[0] == '.';
    if (left) out += "a new version was left behind; ";
    return out;
  };
  auto old_file = [&] { write_raw(disk + "OLD.COD", old); };

  struct real_case {
    const char* what;
    const char* options;
    bool read_only;
    std::function<void()> fill;
    std::string text;
    int status;
    const char* why;
  } real[] = {
      {"read-only file system", "size=64k", true, old_file, "new", -2, "the file system is read-only"},
      {"no free inodes", "size=64k,nr_inodes=2", false, old_file, "new", -2, "the disk has no free inodes"},
      {"full disk", "size=8k", false, old_file, big, -1, "the disk is full"},
  };
  for (const auto& c : real) {
    const std::string failures = in_own_disk(disk, c.options, c.read_only, c.fill,
                                             [&] { return refused(disk, c.text, c.status, c.why); });
    if (failures == NO_MOUNT) {
      std::cout << "no memory disk can be mounted here: " << c.what << " is left to the step hook\n";
      continue;
    }
    EXPECT_EQ(failures, "") << c.what;
  }

  write_raw(dir + "OLD.COD", old);
  const std::string folder_locked = as_unprivileged(
      [&] {
        chmod(dir.c_str(), 0555);
        std::string out = refused(dir, "new", -2, "the folder is read-only");
        chmod(dir.c_str(), 0755);
        return out;
      },
      dir);
  EXPECT_EQ(folder_locked, "") << "read-only folder";

  struct hooked_case {
    dos_step step;
    int err;
    int status;
    const char* why;
  } hooked[] = {
      {dos_step::create, EACCES, -2, "the folder is read-only"},
      {dos_step::create, EROFS, -2, "the file system is read-only"},
      {dos_step::create, EDQUOT, -2, "the disk is full"},
      {dos_step::create, EEXIST, -2, "no free name for a new file"},  // every name tried was taken
      {dos_step::write, ENOSPC, -1, "the disk is full"},
      {dos_step::write, EIO, -1, "input/output error"},
      {dos_step::sync_file, EIO, -1, "input/output error"},
      {dos_step::rename, EROFS, -1, "the file system is read-only"},
  };
  for (const auto& c : hooked) {
    failing_step = c.step;
    failing_errno = c.err;
    dos_watch_steps(record_step);
    const std::string failures = refused(dir, "new", c.status, c.why);
    dos_watch_steps(nullptr);
    EXPECT_EQ(failures, "") << static_cast<int>(c.step) << " " << c.err;
  }
  // Once the new version is in place a failed sync of the folder loses
  // nothing that an error could save.
  failing_step = dos_step::sync_folder;
  dos_watch_steps(record_step);
  EXPECT_EQ(save(dir + "OLD.COD", "new"), 0);
  dos_watch_steps(nullptr);
  EXPECT_EQ(raw(dir + "OLD.COD"), "new");
}

// The new version reaches the disk before it takes the old one's name, and
// the rename reaches it before the save is reported done; a check reads
// the new version between the two.
TEST_F(DosFiles, ASaveFlushesTheFileBeforeTheRenameAndTheFolderAfter) {
  write_raw(path, "old");
  failing_errno = 0;
  steps_seen.clear();
  dos_watch_steps(record_step);
  dos_file* f = dos_open_write(path.c_str());
  ASSERT_NE(f, nullptr);
  for (char c : std::string(9000, 'x')) dos_putc(f, c);  // two buffers
  std::string read;
  std::size_t steps_at_check = 0;
  ASSERT_EQ(dos_close_checked(f,
                              [&](dos_file* written) {
                                steps_at_check = steps_seen.size();
                                for (int c; (c = dos_getc(written)) != EOF;) read.push_back(static_cast<char>(c));
                                return outcome{};
                              }),
            0);
  dos_watch_steps(nullptr);
  const std::vector<dos_step> expected = {dos_step::create,    dos_step::write,  dos_step::write,
                                          dos_step::sync_file, dos_step::rename, dos_step::sync_folder};
  EXPECT_EQ(steps_seen, expected);
  EXPECT_EQ(steps_at_check, 4u) << "the check reads a flushed file that is not yet in place";
  EXPECT_EQ(read, std::string(9000, 'x'));
  EXPECT_EQ(raw(path), std::string(9000, 'x'));
}

TEST_F(DosFiles, ACheckThatRefusesKeepsTheOldFile) {
  write_raw(path, "old");
  dos_file* f = dos_open_write(path.c_str());
  ASSERT_NE(f, nullptr);
  dos_putc(f, 'n');
  EXPECT_EQ(dos_close_checked(f, [](dos_file*) { return failed("it reads back wrong"); }), -1);
  EXPECT_STREQ(dos_failure(), "it reads back wrong");
  EXPECT_EQ(raw(path), "old");
  EXPECT_EQ(names(), (std::set<std::string>{"PROG.COD"}));
}

// A save killed before its close leaves its new version behind; the next
// save of that file removes what it can tell is its user's abandoned new
// version, and only that. Checked by root and by an ordinary user, each in
// a folder of their own.
TEST_F(DosFiles, ASaveRemovesOnlyItsOwnAbandonedNewVersions) {
  const pid_t killed = fork();
  if (killed == 0) {
    dos_file* f = dos_open_write(path.c_str());
    for (char c : std::string(10000, 'x')) dos_putc(f, c);
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::set<std::string> left = names();
  ASSERT_EQ(left.size(), 1u);
  const std::string abandoned = *left.begin();
  EXPECT_EQ(abandoned.rfind(".PROG.COD." + std::to_string(killed) + "-", 0), 0u) << abandoned;
  fs::remove(dir + abandoned);

  const std::string gone = std::to_string(killed), running = std::to_string(getppid());
  auto rule = [&](const std::string& folder) {
    enum kind { file, folder_entry, link };
    const struct {
      std::string name;
      kind is;
      bool removed;
    } cases[] = {
        {abandoned, file, true},
        {".PROG.COD." + gone + "-4294967295.new", file, true},
        {".PROG.COD." + running + "-0.new", file, false},  // a save that may still be going on
        {".OTHER.COD." + gone + "-0.new", file, false},    // another file's
        {".prog.cod." + gone + "-0.new", file, false},     // and so is this
        {".PROG.COD." + gone + "-1.new", folder_entry, false},
        {".PROG.COD." + gone + "-2.new", link, false},
        // Of the shape, but no numbers a save writes.
        {".PROG.COD.-1.new", file, false},
        {".PROG.COD.x-1.new", file, false},
        {".PROG.COD." + gone + "x-1.new", file, false},
        {".PROG.COD." + gone + "-.new", file, false},
        {".PROG.COD." + gone + "-1-2.new", file, false},
        {".PROG.COD.99999999999999999999-1.new", file, false},
        {".PROG.COD." + gone + "-99999999999999999999.new", file, false},
        {".PROG.COD." + gone + ".new", file, false},
        {".PROG.COD.bak", file, false},
        {"PROG.COD." + gone + "-0.new", file, false},
    };
    for (const auto& c : cases) {
      if (c.is == file) write_raw(folder + c.name, "");
      if (c.is == folder_entry) fs::create_directory(folder + c.name);
      if (c.is == link) fs::create_symlink(folder + "TARGET", folder + c.name);
    }
    write_raw(folder + "TARGET", "kept");
    std::string out;
    if (save(folder + "PROG.COD", "saved") != 0) out += std::string("the save failed: ") + dos_failure() + "; ";
    for (const auto& c : cases)
      if (fs::symlink_status(folder + c.name).type() != fs::file_type::not_found ? c.removed : !c.removed)
        out += c.name + (c.removed ? " was kept; " : " was removed; ");
    if (raw(folder + "TARGET") != "kept") out += "a link's file changed; ";
    return out;
  };
  fs::create_directory(dir + "OWN");
  EXPECT_EQ(rule(dir + "OWN/"), "");
  fs::create_directory(dir + "USER");
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(as_unprivileged([&] { return rule(dir + "USER/"); }, dir + "USER"), "");

  // Another user's file of the shape, in a folder where the saver may remove it.
  if (geteuid() != 0) return;
  const std::string shared = dir + "SHARED/", theirs = ".PROG.COD." + gone + "-0.new";
  fs::create_directory(shared);
  chmod(shared.c_str(), 0777);
  write_raw(shared + theirs, "");
  ASSERT_EQ(lchown((shared + theirs).c_str(), NOBODY, NOBODY), 0);
  ASSERT_EQ(save(shared + "PROG.COD", "root's"), 0);
  EXPECT_TRUE(fs::exists(shared + theirs)) << "root removed another user's file";
  ASSERT_EQ(lchown((shared + theirs).c_str(), 0, 0), 0);
  fs::remove(shared + "PROG.COD");
  fs::create_directory(dir + "GIVEN");
  EXPECT_EQ(as_unprivileged([&] { return save(shared + "PROG.COD", "theirs") == 0 ? "" : dos_failure(); },
                            dir + "GIVEN"),
            "");
  EXPECT_TRUE(fs::exists(shared + theirs)) << "an ordinary user removed root's file";
}

// A name for the new version that someone took, at every count that comes
// next, only sends the save to another name; the links stay as they are.
TEST_F(DosFiles, ASaveGoesOnPastNamesThatAreTaken) {
  write_raw(path, "old");
  write_raw(dir + "VICTIM", "kept");
  // The count of this save's new version, seen in the folder while it is checked.
  unsigned long count = 0;
  dos_file* f = dos_open_write(path.c_str());
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(dos_close_checked(f,
                              [&](dos_file*) {
                                for (const std::string& name : names())
                                  if (name[0] == '.') count = std::stoul(name.substr(name.rfind('-') + 1));
                                return outcome{};
                              }),
            0);
  const std::string stem = ".PROG.COD." + std::to_string(getpid()) + "-";
  for (unsigned long k = count + 1; k <= count + 300; ++k)
    fs::create_symlink(dir + "VICTIM", dir + stem + std::to_string(k) + ".new");
  ASSERT_EQ(save(path, "new"), 0) << dos_failure();
  EXPECT_EQ(raw(path), "new");
  EXPECT_EQ(raw(dir + "VICTIM"), "kept");
  EXPECT_EQ(names().size(), 302u) << "a link was removed or a new version left behind";
}

TEST_F(DosFiles, NamesThatDifferOnlyInCaseGoToTheFirstInByteOrder) {
  write_raw(dir + "prog.cod", "lower");
  write_raw(dir + "Prog.cod", "capital");
  write_raw(dir + "pROG.cod", "odd");
  EXPECT_EQ(read_text(dir + "PROG.COD"), "capital");
  ASSERT_EQ(save(dir + "PROG.COD", "saved"), 0);
  EXPECT_EQ(raw(dir + "Prog.cod"), "saved");
  EXPECT_EQ(raw(dir + "prog.cod"), "lower");
  EXPECT_EQ(names(), (std::set<std::string>{"prog.cod", "Prog.cod", "pROG.cod"}));
}

// A user may save over a file of a group they share with its owner: the
// new version is theirs, since only root may give a file away, but it stays
// in the file's group, so the others of the group keep their access.
TEST_F(DosFiles, ASaveKeepsTheGroupOfAFileWrittenByAnotherMember) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make another user's file and a group";
  constexpr gid_t SHARED = 4242;
  fs::create_directory(dir + "GIVEN");
  write_raw(path, "root's");
  ASSERT_EQ(chown(path.c_str(), 0, SHARED), 0);
  ASSERT_EQ(chmod(path.c_str(), 0664), 0);
  ASSERT_EQ(chown(dir.c_str(), 0, SHARED), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0775), 0);
  const std::string failures = as_unprivileged(
      [&] { return save(path, "member's") == 0 ? std::string() : std::string("refused: ") + dos_failure(); },
      dir + "GIVEN", {NOBODY, SHARED});
  EXPECT_EQ(failures, "");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(raw(path), "member's");
  EXPECT_EQ(st.st_uid, NOBODY);
  EXPECT_EQ(st.st_gid, SHARED);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}
