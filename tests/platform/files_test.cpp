// DOS text files on the host: CR LF on disk and '\n' in the program, names
// that ignore case, saves that never destroy the previous version, the
// read-only attribute that holds even for a superuser, and the reasons a
// file cannot be opened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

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

// Runs check as an ordinary user: here when the tests do not run as root,
// else in a child that gives up root first (on files it was given). The
// check's failures come back as the child's output.
std::string as_unprivileged(const std::function<std::string()>& check, const std::string& give) {
  if (geteuid() != 0) return check();
  for (const auto& e : fs::recursive_directory_iterator(give)) EXPECT_EQ(lchown(e.path().c_str(), NOBODY, NOBODY), 0);
  EXPECT_EQ(lchown(give.c_str(), NOBODY, NOBODY), 0);
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    std::string failures = (setgid(NOBODY) == 0 && setuid(NOBODY) == 0) ? check() : "cannot drop root";
    ssize_t ignored = write(out[1], failures.data(), failures.size());
    (void)ignored;
    _exit(0);
  }
  close(out[1]);
  std::string failures;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) failures.append(buf, n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  return failures;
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
  std::string failures = as_unprivileged([&] {
    std::string out;
    if (dos_open_read((dir + "SECRET.COD").c_str()) || std::string(dos_failure()) != "permission denied")
      out += "an unreadable file opened or gave another reason; ";
    chmod(locked.c_str(), 0555);
    if (save(locked + "OLD.COD", "new") != -2 || std::string(dos_failure()) != "permission denied")
      out += "a save into a folder without write permission did not fail at the open; ";
    return out;
  }, dir);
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
  const std::string failures = as_unprivileged([&] {
    if (save(shared + "ROOTS.COD", "mine") != -2 || std::string(dos_failure()) != "permission denied")
      return std::string("another user's file was written over");
    return std::string();
  }, mine);
  EXPECT_EQ(failures, "");
  EXPECT_EQ(raw(shared + "ROOTS.COD"), "root's");
}

TEST_F(DosFiles, AFullDiskLeavesThePreviousVersionByteForByte) {
  const std::string old = "\r\n Address  Mnemonic     Opcode\r\n\r\n   2000   HLT           76  \r\n";
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "   2000   NOP           00  \n";  // more than a buffer
  const long on_disk = static_cast<long>(text.size()) + 1000;              // with the CRs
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
