#include "editor/common/file_classes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <csignal>

#include <filesystem>
#include <fstream>

#include "platform/ui/message_box.h"

namespace fs = std::filesystem;

namespace {

// While it stands, no file of the process may grow (the write fails with EFBIG, the signal that
// would end the process is ignored).
struct FileSizeLimit {
  FileSizeLimit() {
    getrlimit(RLIMIT_FSIZE, &old);
    oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = old;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
  }
  rlimit old{};
  void (*oldHandler)(int) = nullptr;
};

const std::string kExplanation =
    "Explanation: please confirm the following. File and drive name correct ? Disk been inserted ? "
    "Write prohibit ? object of other application been opened ?";

class FileClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::string(QX_TEST_TMP) + "/classes_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void Put(const std::string& name, const std::string& text) {
    std::ofstream(dir + name, std::ios::binary) << text;
  }
  std::string Headline(size_t i) const {
    const std::string& t = boxes.shown().at(i).box.text;
    return t.substr(0, t.find('\n'));
  }
  std::string dir;
  plat::HeadlessMessageBoxes boxes;
  plat::ScopedMessageBoxBackend use{boxes};
};

// An open that fails names the file and the system's reason.
TEST_F(FileClasses, OpenFailureIsReportedUnlessQuiet) {
  CQxFile f;
  EXPECT_EQ(f.Open(dir + "missing.PAD", CQxFile::modeRead), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().box.text,
            "E002: File cannot be opened\n\nFile:" + dir + "missing.PAD\nNo such file or directory\n\n" + kExplanation);
  EXPECT_EQ(boxes.last().box.icon, plat::BoxIcon::Exclamation);
  EXPECT_EQ(f.IsOpen(), 0u);
  // Length of a file that never opened: -1 with E003.
  EXPECT_EQ(f.GetLength(), -1);
  EXPECT_EQ(Headline(1), "E003: File cannot be read");

  CQxFile quiet(1);
  EXPECT_EQ(quiet.Open(dir + "missing.PAD", CQxFile::modeRead), 0);
  EXPECT_EQ(quiet.GetLength(), -1);
  EXPECT_EQ(boxes.shown().size(), 2u);

  // A file that cannot be made names the system's reason too.
  const std::string tooLong = dir + std::string(300, 'P') + ".LST";
  EXPECT_EQ(f.Open(tooLong, CQxFile::modeCreate | CQxFile::modeWrite), 0);
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_NE(boxes.last().box.text.find("File name too long"), std::string::npos) << boxes.last().box.text;
  EXPECT_NE(boxes.last().box.text.find(tooLong), std::string::npos);
}

TEST_F(FileClasses, WriteSeekReadRoundTrip) {
  CQxFile f;
  ASSERT_EQ(f.Open(dir + "data.bin", CQxFile::modeCreate | CQxFile::modeWrite), 1);
  EXPECT_EQ(f.IsOpen(), 1u);
  EXPECT_EQ(f.GetOpenMode(), 0x1001u);
  ASSERT_EQ(f.WriteBytes("0123456789", 10), 1);
  f.Close();
  EXPECT_EQ(f.IsOpen(), 0u);

  ASSERT_EQ(f.Open(dir + "DATA.BIN", CQxFile::modeRead), 1);
  EXPECT_EQ(f.GetPath(), dir + "DATA.BIN");
  EXPECT_EQ(f.GetLength(), 10);
  EXPECT_EQ(f.Seek(-4, CQxFile::end), 6);
  char buf[4];
  ASSERT_EQ(f.ReadBytes(buf, 4), 1);
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_EQ(f.Seek(-1, CQxFile::begin), -1);
  EXPECT_EQ(Headline(0), "E003: File cannot be read");
  f.Abort();
  EXPECT_EQ(f.IsOpen(), 0u);
}

TEST_F(FileClasses, AShortReadIsAFailure) {
  Put("forty.bin", std::string(40, 'x'));
  CQxFile f;
  ASSERT_EQ(f.Open(dir + "forty.bin", CQxFile::modeRead), 1);
  char buf[100];
  std::fill(buf, buf + 100, 'o');
  EXPECT_EQ(f.ReadBytes(buf, 100), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().box.text,
            "E003: File cannot be read\n\nFile:" + dir + "forty.bin\n\n" + kExplanation);
  f.Abort();

  CQxFile quiet(1);
  ASSERT_EQ(quiet.Open(dir + "forty.bin", CQxFile::modeRead), 1);
  EXPECT_EQ(quiet.ReadBytes(buf, 41), 0);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(FileClasses, WriteAndOpenFailuresKeepTheOldPath) {
  CQxFile f;
  Put("full.bin", "");
  ASSERT_EQ(f.Open(dir + "full.bin", CQxFile::modeWrite), 1);
  {
    // A file that may not grow: the write fails as on a full disk.
    FileSizeLimit noGrowth;
    EXPECT_EQ(f.WriteBytes("x", 1), 0);
  }
  EXPECT_EQ(Headline(0), "E004: File cannot be written in");
  // A failed open leaves the kept path, flag and mode as they were.
  EXPECT_EQ(f.Open(dir + "no/such/file", CQxFile::modeRead), 0);
  EXPECT_EQ(f.GetPath(), dir + "full.bin");
  EXPECT_EQ(f.IsOpen(), 1u);
  EXPECT_EQ(f.GetOpenMode(), 1u);
  // Writing to a file opened for reading fails and is reported.
  Put("r.bin", "r");
  ASSERT_EQ(f.Open(dir + "r.bin", CQxFile::modeRead), 1);
  EXPECT_EQ(f.WriteBytes("x", 1), 0);
  EXPECT_EQ(Headline(2), "E004: File cannot be written in");
  f.Close();
  f.Close();  // closing twice: E005, the flag stays as the failed close left it
  EXPECT_EQ(Headline(3), "E005: File cannot be closed");
}

TEST_F(FileClasses, StatusByPath) {
  Put("s.bin", "abc");
  CFileStatus st;
  ASSERT_EQ(CQxFile::GetStatus(dir + "S.BIN", st), 1);
  EXPECT_EQ(st.size, 3);
  st.mtime = 1000000000LL * 1234567890;
  ASSERT_EQ(CQxFile::SetStatus(dir + "s.bin", st), 1);
  CFileStatus back;
  CQxFile::GetStatus(dir + "s.bin", back);
  EXPECT_EQ(back.mtime, st.mtime);
  EXPECT_EQ(CQxFile::SetStatus(dir + "none", st), 0);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FileClasses, ReadLineResults) {
  const std::string longLine(3000, 'L');
  Put("list.txt", "first\r\n\r\nunix\n" + longLine + "\r\nlone\rcr\r\nlast");
  CQxStdioFile f;
  ASSERT_TRUE(f.Open(dir + "LIST.TXT", CQxFile::modeRead));
  struct Step { int result; std::string text; } steps[] = {
      {6, "first"},      // CR LF reads as one line end and counts once
      {1, ""},           // an empty line is still a line
      {5, "unix"},
      {3001, longLine},  // longer than the line buffer: whole, not in pieces
      {8, "lone\rcr"},   // a CR alone is text
      {4, "last"},       // no line end at the end of the file
  };
  std::string line;
  for (const Step& s : steps) {
    EXPECT_EQ(f.ReadLine(line), s.result);
    EXPECT_EQ(line, s.text);
  }
  line = "unchanged";
  EXPECT_EQ(f.ReadLine(line), 0);
  EXPECT_EQ(line, "unchanged");
  EXPECT_EQ(f.ReadLine(line), 0);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FileClasses, ReadLineFailureShowsE003WithoutPath) {
  CQxStdioFile f;
  EXPECT_FALSE(f.Open(dir + "missing.txt", CQxFile::modeRead));
  EXPECT_TRUE(boxes.shown().empty());  // the text file opens without a message
  EXPECT_FALSE(f.Open(dir, CQxFile::modeRead));  // a folder is no text file
  // Opened for writing only, so every read fails.
  Put("w.txt", "");
  ASSERT_TRUE(f.Open(dir + "w.txt", CQxFile::modeWrite));
  std::string line;
  EXPECT_EQ(f.ReadLine(line), -1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().box.text, "E003: File cannot be read\n\n" + kExplanation);
}

}  // namespace
