/*
 * Builds .YP3 files, converts them in place and checks the directory, the sections, the sums and
 * the files left beside the original. A file is a 100-byte head, whose last 56 bytes are four
 * directory entries, then the sections and possibly an archive with a 58-byte record. A small file
 * keeps its layout and is marked, a large one is rebuilt around the reserved flash areas, and the
 * replaced file stays as .NOW.
 */
#include "loader/yp3_convert.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "loader/tests/yp3_fixture.h"

namespace ferrandy {
namespace {

namespace fs = std::filesystem;
using namespace ferrandy::testing;

// One of the four directory entries; inverted holds the length with its bits flipped.
struct Entry {
  uint32_t offset, length;
  uint16_t sum;
  uint32_t inverted;
};
// An entry takes 14 bytes from byte 44 on, all big-endian. Index 3 is section 4, the screens: it
// starts at 86 and its sum is at 94.
Entry DirEntry(const plat::Bytes& f, int i) {
  const uint8_t* e = &f[44 + 14 * i];
  return {plat::LoadU32(e, plat::Endian::Big), plat::LoadU32(e + 4, plat::Endian::Big),
          plat::LoadU16(e + 8, plat::Endian::Big), plat::LoadU32(e + 10, plat::Endian::Big)};
}

struct Convert : ::testing::Test {
  void SetUp() override {
    dir = fs::path(QX_TEST_TMP) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "PROJ.YP3").string();
  }
  std::string Sibling(const char* ext) { return (dir / ("PROJ" + std::string(ext))).string(); }
  fs::path dir;
  std::string path;
};

// The arguments are a block's start and size, the result the bytes to skip in front of it: 507000
// plus 904 is 507904, the end of the first reserved area.
TEST(FlashGap, KnownAnswers) {
  EXPECT_EQ(FlashGap(100, 1000), 0);
  EXPECT_EQ(FlashGap(507000, 1000), 904);
  EXPECT_EQ(FlashGap(507000, 600000), 525192);
  EXPECT_EQ(FlashGap(1031000, 1000), 1192);
  EXPECT_EQ(FlashGap(507904, 1000), 0);
  // A block ending just before the first area needs nothing; one ending on it moves behind it;
  // a block too large to fit between the areas moves behind the second.
  EXPECT_EQ(FlashGap(0, 507263), 0);
  EXPECT_EQ(FlashGap(0, 507264), 507904);
  // From 507904 a block of 523648 bytes ends at 1031552 and still fits; with one byte more it
  // starts at 100 + 1032092 = 1032192, behind the second area.
  EXPECT_EQ(FlashGap(100, 523648), 507804);
  EXPECT_EQ(FlashGap(100, 523649), 1032092);
  EXPECT_EQ(FlashGap(1032192, 1000), 0);
}

TEST_F(Convert, SmallFileKeepsItsLayoutAndGetsTheMark) {
  std::array<plat::Bytes, 4> s = {Filled(100000, 1), Filled(99999, 2), Filled(100000, 3),
                                  ScreenSection(99901)};
  plat::Bytes before = BuildYp3(s);
  ASSERT_EQ(before.size(), 400000u);
  WriteFile(path, before);
  EXPECT_EQ(ConvertYp3File(path), kConverted);

  plat::Bytes after = ReadFile(path);
  EXPECT_EQ(ReadFile(Sibling(".NOW")), before);
  ASSERT_EQ(after.size(), before.size());
  plat::Bytes screens(after.begin() + DirEntry(after, 3).offset, after.end());
  EXPECT_EQ(std::string(screens.begin() + 36, screens.begin() + 41), "FLASH");
  EXPECT_EQ(screens[41], 0);
  EXPECT_EQ(DirEntry(after, 3).sum, WordSum(screens));
  // Nothing else moved.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(DirEntry(after, i).offset, DirEntry(before, i).offset);
    EXPECT_EQ(DirEntry(after, i).inverted, ~DirEntry(after, i).length);
  }
  // Only the screens and their sum may differ, so both files are cut before the screens and the
  // old sum bytes are put back before the rest is compared.
  after.erase(after.begin() + DirEntry(after, 3).offset, after.end());
  after[94] = before[94];  // section 4's sum, checked above
  after[95] = before[95];
  before.erase(before.begin() + DirEntry(before, 3).offset, before.end());
  EXPECT_EQ(after, before);
  for (const char* ext : {".PT$", ".PR$", ".EN$", ".SC$", ".UP$", ".NEW"})
    EXPECT_FALSE(fs::exists(Sibling(ext))) << ext;
  EXPECT_EQ(CheckYp3File(path), 0);
}

TEST_F(Convert, SecondConversionChangesNothing) {
  WriteFile(path, BuildYp3({Filled(10, 1), Filled(10, 2), Filled(10, 3), ScreenSection(64)}));
  ASSERT_EQ(ConvertYp3File(path), kConverted);
  plat::Bytes once = ReadFile(path);
  plat::Bytes kept = ReadFile(Sibling(".NOW"));
  // Saving .NOW again would put the converted file in the place of the original.
  EXPECT_EQ(ConvertYp3File(path), kConvertedBefore);
  EXPECT_EQ(ReadFile(path), once);
  EXPECT_EQ(ReadFile(Sibling(".NOW")), kept);
}

TEST_F(Convert, LargeFileIsRebuiltWithTheScreensFirst) {
  std::array<plat::Bytes, 4> s = {Filled(100000, 1), Filled(100000, 2), Filled(99900, 3),
                                  ScreenSection(300000)};
  WriteFile(path, BuildYp3(s));
  EXPECT_EQ(ConvertYp3File(path), kConverted);
  plat::Bytes after = ReadFile(path);
  // Screens at 100; sections 2 and 3 behind them; section 1 would cross the first reserved
  // area and starts behind it, the zeros in front of it counted as section 3's tail.
  EXPECT_EQ(DirEntry(after, 3).offset, 100u);
  EXPECT_EQ(DirEntry(after, 1).offset, 300100u);
  EXPECT_EQ(DirEntry(after, 2).offset, 400100u);
  EXPECT_EQ(DirEntry(after, 0).offset, 507904u);
  // Section 3 would end at 500000, and section 1, 100000 bytes long, cannot start there. The 7904
  // zeros up to 507904 make section 3's length 99900 + 7904 = 107804.
  EXPECT_EQ(DirEntry(after, 2).length, 507904u - 400100u);
  EXPECT_EQ(after.size(), 607904u);
  EXPECT_EQ(CheckYp3File(path), 0);
  EXPECT_TRUE(std::equal(s[0].begin(), s[0].end(), after.begin() + 507904));
}

TEST_F(Convert, OddArchiveGetsOneFillerByteAndANewRecord) {
  plat::Bytes archive = Filled(1001, 9);
  std::array<plat::Bytes, 4> s = {Filled(20, 1), Filled(20, 2), Filled(20, 3), ScreenSection(100)};
  WriteFile(path, BuildYp3(s, archive));
  EXPECT_EQ(ConvertYp3File(path), kConverted);
  plat::Bytes after = ReadFile(path);
  // Head and sections end at 260 and the archive at 1261; the filler makes its length even, so the
  // record starts at 1262 and the file ends at 1320. Section 4's length covers all three.
  ASSERT_EQ(after.size(), 100u + 160 + 1001 + 1 + 58);
  EXPECT_EQ(DirEntry(after, 3).length, 100u + 1001 + 1 + 58);
  const uint8_t* rec = &after[after.size() - 58];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec)), "DEVADA001");
  // Archive offset, first and last byte of the build's data, length, first and last archive byte.
  const uint32_t fields[6] = {260, 0, 259, 1001, 260, 1260};
  // The fields follow a 10-byte name, so the archive's length is 22 bytes into the record.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(plat::LoadU32(rec + 10 + 4 * i, plat::Endian::Big), fields[i]) << i;
  EXPECT_TRUE(std::equal(archive.begin(), archive.end(), after.begin() + 260));
  EXPECT_EQ(after[1261], 0);
  // Archive, filler and record sum to zero.
  plat::Bytes tail(after.begin() + 260, after.end());
  EXPECT_EQ(WordSum(tail), 0);
  EXPECT_EQ(CheckYp3File(path), 0);
}

TEST_F(Convert, FailuresKeepTheOriginalFile) {
  EXPECT_EQ(ConvertYp3File(path), kConvertNoFile);

  struct Case {
    const char* what;
    plat::Bytes file;
  } cases[] = {
      {"short head", plat::Bytes(60, 1)},
      {"screen record not kind 3", BuildYp3({Filled(4, 1), Filled(4, 2), Filled(4, 3), Filled(64, 4)})},
      {"offset beyond the section",
       [] {
         plat::Bytes s = ScreenSection(64);
         plat::StoreU32(&s[0], 0x7FFFFFF0u, plat::Endian::Big);
         return BuildYp3({Filled(4, 1), Filled(4, 2), Filled(4, 3), s});
       }()},
      {"section beyond the file",
       [] {
         plat::Bytes f = BuildYp3({Filled(4, 1), Filled(4, 2), Filled(4, 3), ScreenSection(64)});
         // Byte 48 is the first entry's length: 1000 in a file of 176 bytes.
         plat::StoreU32(&f[48], 1000, plat::Endian::Big);
         return f;
       }()},
      {"archive longer than its section",
       [] {
         plat::Bytes f = BuildYp3({Filled(4, 1), Filled(4, 2), Filled(4, 3), ScreenSection(64)},
                                  Filled(11, 5));
         // Sets the record's length field, at 22, far above the 11 bytes the archive has.
         plat::StoreU32(&f[f.size() - 58 + 22], 100000, plat::Endian::Big);
         return f;
       }()},
  };
  for (const Case& c : cases) {
    WriteFile(path, c.file);
    EXPECT_EQ(ConvertYp3File(path), kConvertFailed) << c.what;
    EXPECT_EQ(ReadFile(path), c.file) << c.what;
    EXPECT_FALSE(fs::exists(Sibling(".NEW"))) << c.what;
    EXPECT_FALSE(fs::exists(Sibling(".NOW"))) << c.what;
  }
}

TEST_F(Convert, FileChecks) {
  plat::Bytes f = BuildYp3({Filled(4, 1), Filled(5, 2), Filled(6, 3), ScreenSection(64)});
  WriteFile(path, f);
  EXPECT_EQ(CheckYp3File(path), 0);
  EXPECT_EQ(GetFileSizeByName(path), static_cast<int64_t>(f.size()));
  f.push_back(0);
  WriteFile(path, f);
  EXPECT_EQ(CheckYp3File(path), -1);  // sizes disagree
  // The added byte is taken off first, so that the flipped bit is the only fault left.
  f.pop_back();
  f[40] ^= 1;
  WriteFile(path, f);
  EXPECT_EQ(CheckYp3File(path), -1);  // title check
  EXPECT_EQ(GetFileSizeByName(Sibling(".XYZ")), -1);
  EXPECT_EQ(CheckYp3File(Sibling(".XYZ")), -1);
  int64_t free = GetDiskFree(Sibling(".XYZ"));
  // Free space is reported even though the named file does not exist, and as no more than 1 GiB.
  EXPECT_GT(free, 0);
  EXPECT_LE(free, 1073741824);
}

}  // namespace
}  // namespace ferrandy
