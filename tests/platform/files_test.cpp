// DOS text files (CR LF on disk, '\n' in the program) and the read-only
// attribute, which must hold even for a superuser.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files.h"

namespace {

class DosFiles : public ::testing::Test {
 protected:
  std::string path = ::testing::TempDir() + "dosfile_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".COD";

  void TearDown() override {
    chmod(path.c_str(), 0644);
    std::remove(path.c_str());
  }

  std::string raw() const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void write_raw(const std::string& bytes) const {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  std::string read_text(long from = 0) const {
    dos_file* f = dos_open_read(path.c_str());
    if (!f) return "<no file>";
    std::string text;
    if (from) {
      EXPECT_EQ(dos_seek(f, from), 0);
    }
    for (int c; (c = dos_getc(f)) != EOF;) text.push_back(static_cast<char>(c));
    EXPECT_EQ(dos_close(f), 0);
    return text;
  }
};

}  // namespace

TEST_F(DosFiles, LinesAreWrittenWithCrLfAndReadBackAsNewlines) {
  dos_file* f = dos_open_write(path.c_str());
  ASSERT_NE(f, nullptr);
  for (char c : std::string("\n Address\n\n   2000  MVI\n Cop")) EXPECT_NE(dos_putc(f, c), EOF);
  ASSERT_EQ(dos_close(f), 0);
  EXPECT_EQ(raw(), "\r\n Address\r\n\r\n   2000  MVI\r\n Cop");
  EXPECT_EQ(read_text(), "\n Address\n\n   2000  MVI\n Cop");
  // Offsets count the bytes on disk, CR LF as two.
  EXPECT_EQ(read_text(14), "   2000  MVI\n Cop");
}

TEST_F(DosFiles, LineEndsOnReading) {
  struct {
    const char* on_disk;
    const char* read;
  } cases[] = {
      {"a\r\nb", "a\nb"},
      {"a\nb", "a\nb"},      // a lone LF is a line end too
      {"a\rb", "a\rb"},      // a lone CR is kept
      {"a\r", "a\r"},        // also at the very end
      {"\r\r\n", "\r\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    write_raw(c.on_disk);
    EXPECT_EQ(read_text(), c.read) << testing::PrintToString(std::string(c.on_disk));
  }
}

TEST_F(DosFiles, OpeningForWritingTruncates) {
  write_raw("a much longer old content");
  dos_file* f = dos_open_write(path.c_str());
  ASSERT_NE(f, nullptr);
  dos_putc(f, 'x');
  dos_close(f);
  EXPECT_EQ(raw(), "x");
}

TEST_F(DosFiles, ReadOnlyAttributeRefusesWritingUntilCleared) {
  EXPECT_EQ(dos_getattr(path.c_str()), -1);
  EXPECT_EQ(dos_setattr(path.c_str(), DOS_READONLY), -1);
  EXPECT_EQ(dos_open_read(path.c_str()), nullptr);

  write_raw("kept");
  EXPECT_EQ(dos_getattr(path.c_str()), 0);
  ASSERT_EQ(dos_setattr(path.c_str(), DOS_READONLY), 0);
  EXPECT_EQ(dos_getattr(path.c_str()) & DOS_READONLY, DOS_READONLY);
  EXPECT_EQ(dos_open_write(path.c_str()), nullptr);
  EXPECT_EQ(raw(), "kept");
  EXPECT_EQ(read_text(), "kept");  // reading is still allowed

  ASSERT_EQ(dos_setattr(path.c_str(), 0), 0);
  EXPECT_EQ(dos_getattr(path.c_str()), 0);
  dos_file* f = dos_open_write(path.c_str());
  ASSERT_NE(f, nullptr);
  dos_close(f);
  EXPECT_EQ(raw(), "");
}

TEST_F(DosFiles, AttributeChangesKeepTheOtherPermissions) {
  write_raw("x");
  chmod(path.c_str(), 0754);
  dos_setattr(path.c_str(), DOS_READONLY);
  struct stat st;
  stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0554u);
  dos_setattr(path.c_str(), 0);
  stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0754u);
}
