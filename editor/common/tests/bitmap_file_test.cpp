/*
 * Checks the bitmap writer and reader from three sides: exact byte layout, a round trip through a
 * file, and what independent programs make of the result. The fixture supplies an empty folder, a
 * 256-colour palette and pictures drawn only in its colours, so a correct file reproduces every
 * pixel exactly. A headless user interface records message boxes, which lets tests assert that
 * none appeared.
 */
#include "editor/common/bitmap_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/base/file.h"
#include "platform/ui/headless.h"

namespace {

namespace fs = std::filesystem;
using plat::Rgb;

class BitmapFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: ctest runs the tests of this program in parallel processes.
    dir_ = fs::path(QX_TEST_TMP) / "bitmap_file" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The first component differs in every entry, so no two colours are equal and a wrong index
    // shows up as a wrong pixel. Entry 40, for example, is (40, 215, 24), as 280 & 0xFF is 24.
    for (int i = 0; i < 256; ++i) panel_[i] = Rgb(unsigned(i), unsigned(255 - i), unsigned((i * 7) & 0xFF));
    pal_ = std::make_shared<plat::Palette>(plat::Palette{{panel_, panel_ + 256}});
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // A picture whose pixels are palette colours (index (x + 3y) mod n).
  plat::Surface Picture(int w, int h, int n) const {
    plat::Surface s(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) s.Set(x, y, panel_[(x + 3 * y) % n]);
    return s;
  }

  plat::HeadlessUi ui_;
  // Declared after ui_ because it refers to it: members are destroyed in reverse order, so the
  // backend is released before the object behind it goes.
  plat::ScopedUiBackend scope_{ui_};
  fs::path dir_;
  plat::ColorRef panel_[256];
  plat::PalettePtr pal_;
};

// Returns what the command writes to standard output. The exit status is not looked at, so a
// command that fails silently gives an empty text.
std::string RunCommand(const std::string& cmd) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
  if (!p) return out;
  char buf[512];
  while (fgets(buf, sizeof buf, p.get())) out += buf;
  return out;
}

// Reads a bitmap file the standard way (rows of whole 32-bit words, bottom row first) and
// prints "w h" and then every pixel as red,green,blue: an independent reader of the layout.
const char* kPythonReader = R"PY(
import struct, sys
d = open(sys.argv[1], 'rb').read()
assert d[:2] == b'BM'
size, off = struct.unpack_from('<I', d, 2)[0], struct.unpack_from('<I', d, 10)[0]
assert size == len(d)
hs, w, h, planes, bits = struct.unpack_from('<IiiHH', d, 14)
table = [struct.unpack_from('<BBBB', d, 14 + hs + 4 * k) for k in range(1 << bits)]
row = (w * bits + 31) // 32 * 4
out = [f'{w} {h}']
for y in range(h):
    r = d[off + (h - 1 - y) * row: off + (h - y) * row]
    for x in range(w):
        bit = x * bits
        v = (r[bit // 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1)
        b, g, rr, _ = table[v]
        out.append(f'{rr},{g},{b}')
print(' '.join(out))
)PY";

TEST_F(BitmapFileTest, EightBitsKeepTheStatedSizeAndStandardRows) {
  plat::Surface pic = Picture(10, 4, 256);
  plat::Dc dc(&pic);
  dc.SelectPalette(pal_);
  const std::string path = Path("A.BMP");
  ASSERT_EQ(SaveBitmapFile(path, dc, pic, 10, 4, 8, panel_), 1);
  auto bytes = plat::LoadFile(path);
  ASSERT_TRUE(bytes);
  // Two headers of 14 and 40 bytes, 256 colours of 4 bytes, then 64 bytes of pixel data (48 of
  // rows and 16 spare): 1142 in all, with the pixels starting at 1078.
  ASSERT_EQ(bytes->size(), 14u + 40u + 1024u + 64u);
  plat::ByteReader r(*bytes);
  // The letters "BM" read as a little-endian word.
  EXPECT_EQ(r.u16(), 0x4D42);
  EXPECT_EQ(r.u32(), 1142u);
  // Steps over the two reserved words to reach the offset of the pixels.
  r.u32();
  EXPECT_EQ(r.u32(), 1078u);
  // Rows of 12 bytes (the standard size for 10 pixels), then 16 spare zero bytes.
  EXPECT_EQ((*bytes)[1078 + 12], 6);  // row 1 from the bottom is y = 2: first pixel (0 + 3 * 2)
  for (size_t i = 1078 + 48; i < 1142; ++i) EXPECT_EQ((*bytes)[i], 0) << i;
  BitmapSize size;
  auto back = LoadBitmapFile(dc, path, &size);
  ASSERT_TRUE(back);
  EXPECT_EQ(size.width, 10);
  EXPECT_EQ(size.height, 4);
  EXPECT_EQ(*back, pic);
  EXPECT_TRUE(ui_.boxes.shown().empty());
}

TEST_F(BitmapFileTest, OtherReadersSeeThePicture) {
  const std::string reader = Path("reader.py");
  std::ofstream(reader) << kPythonReader;
  // The shell's "command -v" prints nothing for a program it cannot find, so empty output means
  // absent.
  bool havePython = !RunCommand("command -v python3").empty(), haveFile = !RunCommand("command -v file").empty();
  if (!havePython && !haveFile) GTEST_SKIP() << "no python3 and no file(1) here";
  for (int bits : {1, 4, 8}) {
    const int n = 1 << bits;
    // A width of 13 needs padding at every depth: the rows use 2 of 4 bytes at 1 bit, 7 of 8 at 4
    // bits and 13 of 16 at 8 bits. Limiting the picture to n colours gives every pixel an exact
    // table entry.
    plat::Surface pic = Picture(13, 5, n);
    plat::Dc dc(&pic);
    dc.SelectPalette(pal_);
    const std::string path = Path(("D" + std::to_string(bits) + ".BMP").c_str());
    ASSERT_EQ(SaveBitmapFile(path, dc, pic, 13, 5, bits, panel_), 1);
    if (haveFile) {
      std::string desc = RunCommand("file -b " + path);
      EXPECT_NE(desc.find("PC bitmap"), std::string::npos) << desc;
      EXPECT_NE(desc.find("13 x 5 x " + std::to_string(bits)), std::string::npos) << desc;
    }
    if (havePython) {
      std::string want = "13 5";
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x) {
          plat::ColorRef c = pic.Get(x, y);
          want += " " + std::to_string(plat::RedOf(c)) + "," + std::to_string(plat::GreenOf(c)) + "," +
                  std::to_string(plat::BlueOf(c));
        }
      // The script ends its single line with a line feed, hence the one added here.
      EXPECT_EQ(RunCommand("python3 " + reader + " " + path), want + "\n") << bits;
    }
  }
}

TEST_F(BitmapFileTest, FourBitTableHoldsTheFirstSixteenPanelColours) {
  plat::Surface pic = Picture(8, 2, 16);
  plat::Dc dc(&pic);
  dc.SelectPalette(pal_);
  auto bytes = EncodeBitmapFile(dc, pic, 8, 2, 4, panel_);
  ASSERT_TRUE(bytes);
  // Eight pixels of 4 bits fill exactly 4 bytes, so the two rows need no padding.
  EXPECT_EQ(bytes->size(), 14u + 40u + 64u + 2u * 4u);
  for (int k = 0; k < 16; ++k) {
    // The table starts at 54, after both headers, and stores blue, green, red and a zero byte per
    // colour.
    EXPECT_EQ((*bytes)[54 + 4 * k], plat::BlueOf(panel_[k]));
    EXPECT_EQ((*bytes)[54 + 4 * k + 2], plat::RedOf(panel_[k]));
    EXPECT_EQ((*bytes)[54 + 4 * k + 3], 0);
  }
}

TEST_F(BitmapFileTest, RefusalsAndDamage) {
  plat::Surface pic = Picture(4, 4, 2);
  plat::Dc dc(&pic);
  const std::string two = Path("TWO.BMP");
  // Two bits per pixel is not a supported depth; the refusal must come before any file is created.
  EXPECT_EQ(SaveBitmapFile(two, dc, pic, 4, 4, 2, panel_), 0);
  EXPECT_FALSE(plat::PathExists(two));
  EXPECT_FALSE(LoadBitmapFile(dc, Path("MISSING.BMP")));

  auto good = EncodeBitmapFile(dc, pic, 4, 4, 8, panel_);
  ASSERT_TRUE(good);
  // Each case changes one byte of a good file. Offset 4 is the third byte of the total size, so
  // 0xFF there adds over 16 million; 14 + 8 is the low byte of the height, claiming 40 rows where
  // 4 exist.
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  } cases[] = {
      {"not BM", 0, 'X'},
      {"total size past the end", 4, 0xFF},
      {"bits offset past the size", 12, 0x7F},
      {"compressed", 14 + 16, 1},
      {"height beyond the rows", 14 + 8, 40},
  };
  for (const auto& c : cases) {
    // A fresh copy each time keeps the damage of one case out of the next.
    plat::Bytes b = *good;
    b[c.at] = c.value;
    EXPECT_FALSE(DecodeBitmapFile(b)) << c.what;
    ASSERT_TRUE(plat::SaveFile(Path("BAD.BMP"), b));
    EXPECT_FALSE(LoadBitmapFile(dc, Path("BAD.BMP"))) << c.what;
  }
  // The header still states the full size while 3 bytes are gone from the end.
  plat::Bytes cut(good->begin(), good->end() - 3);
  EXPECT_FALSE(DecodeBitmapFile(cut));
  EXPECT_TRUE(ui_.boxes.shown().empty());  // refusals show nothing
}

}  // namespace
