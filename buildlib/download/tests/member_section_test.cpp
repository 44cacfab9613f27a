#include <gtest/gtest.h>
#include <sys/stat.h>

#include "buildlib/download/tests/download_fixture.h"
#include "buildlib/download/yra_build.h"

namespace kiltrum {
namespace {

using plat::Endian;

TEST(CompressRuns, KnownAnswers) {
  struct Case {
    plat::Bytes in;
    std::string out;
  };
  const Case cases[] = {
      {{5, 5, 5, 7}, "05050307"},
      {plat::Bytes(256, 9), "0909FF09"},
      {plat::Bytes(257, 9), "0909FF0909" "02"},
      {{1, 2, 2}, "01020202"},
      {{7, 7}, "070702"},
      {plat::Bytes(510, 1), "0101FF0101FF"},
      {{1, 2}, "0102"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::Hex(CompressRuns(c.in)), c.out);
}

TEST(TextItem, DropsTheLfOfCrLfAndPadsToFour) {
  EXPECT_EQ(plat::Hex(TextItem("A\r\nB")), "410D4200");
  EXPECT_EQ(plat::Hex(TextItem("ABCD")), "4142434400000000");
  EXPECT_EQ(plat::Hex(TextItem("A\nB")), "410A4200");
  EXPECT_EQ(plat::Hex(TextItem("AB")), "41420000");
  EXPECT_EQ(plat::Hex(TextItem("")), "00000000");
}

TEST(ImageFlags, ColourCodeOrientationAndByteOrder) {
  test::DownloadProject p("flags", 450);
  struct Case {
    uint16_t bits, compress, portrait;
    uint32_t model;
    uint16_t word;
  };
  for (const Case& c : {Case{1, 0, 0, 450, 0x84}, Case{4, 1, 0, 450, 0x98}, Case{8, 0, 1, 450, 0xAC},
                        Case{16, 0, 0, 650, 0xC0}}) {
    p.proj.head.colorBits = c.bits;
    p.proj.head.compressBitmaps = c.compress;
    p.proj.head.portrait = c.portrait;
    p.proj.ext.panelModel = c.model;
    p.Bind();
    EXPECT_EQ(ImageFlagsWord(p.session), c.word) << c.bits;
  }
}

TEST(BitmapItem, TwentyFourBitPixelsTakeTheirCornerColour) {
  // B 0x10, G 0x90, R 0xF0 becomes colour 6 (yellow); with the built-in palette yellow is 15.
  plat::Bytes bmp = test::BitmapFile(24, {{0xF09010, 0x000000}});
  BitmapPacking p{16, false, false, false};
  const auto& pal = DefaultPadPalette();
  auto item = BigEndianBitmapItem(bmp, p, pal);
  ASSERT_TRUE(item);
  EXPECT_EQ(plat::Hex(*item), "00020001F0000000");
}

TEST(BitmapItem, PackingRotationInversionAndCompression) {
  // Monochrome table: black, white.
  plat::Bytes mono = test::BitmapFile(1, {{1, 0, 1}, {0, 0, 1}}, {0x000000, 0xFFFFFF});
  struct Case {
    BitmapPacking p;
    std::string hex;
  };
  const Case cases[] = {
      // 3 x 2, one byte per row; the padding pixels of the source row are 0 (black).
      {{2, false, false, false}, "00030002A0200000"},
      {{2, false, false, true}, "000300025FDF0000"},
      // Quarter turn clockwise: 2 x 3, new row r is old column r read from the bottom up.
      {{2, true, false, false}, "000200034000C000"},  // rows 01, 00, 11
      {{2, false, true, false}, "00030002A0200000"},
  };
  for (const Case& c : cases) {
    auto item = BigEndianBitmapItem(mono, c.p, {});
    ASSERT_TRUE(item);
    EXPECT_EQ(plat::Hex(*item), c.hex);
  }
  // Sizes only without a colour code; a damaged file gives nothing.
  EXPECT_EQ(plat::Hex(*BigEndianBitmapItem(mono, BitmapPacking{}, {})), "00030002");
  plat::Bytes cut(mono.begin(), mono.end() - 3);
  EXPECT_FALSE(BigEndianBitmapItem(cut, {2, false, false, false}, {}));
  EXPECT_FALSE(BigEndianBitmapItem(plat::Bytes(20, 0), {2, false, false, false}, {}));
}

TEST(BitmapItem, TwoColourKnownAnswers) {
  // 10 x 2, 1 bit: top row 1010101010, bottom row 1111111111 (file rows bottom-up, 4 bytes each).
  const plat::Bytes mono = test::BitmapFile(1, {{1, 0, 1, 0, 1, 0, 1, 0, 1, 0}, std::vector<uint32_t>(10, 1)},
                                            {0x000000, 0xFFFFFF});
  plat::Bytes dirtyPadding = mono;
  dirtyPadding[62 + 4 + 1] = 0xBF;  // the top row's pixels 10-15 come from its padding bits
  // 24 bits, one row: blue, cyan, yellow, magenta, black and red corners; two of R, G, B at
  // 0x80 or more make a white pixel, and 0x7F counts as dark.
  const plat::Bytes corners =
      test::BitmapFile(24, {{0x7F7F80, 0x7F8080, 0x80807F, 0x807F80, 0x7F7F7F, 0x800000}});
  struct Case {
    const char* what;
    const plat::Bytes& bmp;
    BitmapPacking p;
    std::string hex;
  };
  const Case cases[] = {
      {"rows top first, last byte holds 2 pixels", mono, {2, false, false, false}, "000A0002AA80FFC0"},
      {"inverted", mono, {2, false, false, true}, "000A0002557F003F"},
      {"pixels beyond the width from the row's padding", dirtyPadding, {2, false, false, false}, "000A0002AABFFFC0"},
      {"quarter turn: 2 x 10", mono, {2, true, false, false}, "0002000AC080C080C080C080C0800000"},
      {"24-bit corner colours", corners, {2, false, false, false}, "0006000170000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto item = BigEndianBitmapItem(c.bmp, c.p, {});
    ASSERT_TRUE(item);
    EXPECT_EQ(plat::Hex(*item), c.hex);
  }
}

TEST(BitmapItem, SixteenAndTwoHundredFiftySixColours) {
  // 4-bit source with colours red and green; palette entries 13 and 14 of the default.
  plat::Bytes bmp = test::BitmapFile(4, {{0, 1, 1}}, {0xFF0000, 0x00FF00});
  const auto& pal = DefaultPadPalette();
  EXPECT_EQ(plat::Hex(*BigEndianBitmapItem(bmp, {16, false, false, false}, pal)), "00030001DEED0000");  // the padding pixel maps colour 0
  EXPECT_EQ(plat::Hex(*BigEndianBitmapItem(bmp, {256, false, false, false}, pal)), "000300010D0E0E00");
}

TEST(BitmapItem, CompressedRowsOfEqualBytes) {
  plat::Bytes bmp = test::BitmapFile(8, {std::vector<uint32_t>(64, 0)}, {0x000000});
  EXPECT_EQ(plat::Hex(*BigEndianBitmapItem(bmp, {2, false, true, false}, {})), "0040000100000800");
}

class MemberSection : public ::testing::Test {
 protected:
  MemberSection() : p("members") {
    p.AddTexture(1, "WALL", test::TextureFile(32, 16));
    p.AddTexture(3, "FLOOR", test::TextureFile(8, 8));
    p.AddText(1, "HELLO", "A\r\nB");
    p.Bind();
  }
  int16_t Build(YraBuild& b) {
    b.used.textures = {{1, "WALL"}, {3, "FLOOR"}};
    b.used.texts = {{1, "HELLO"}};
    return BuildMemberSection(b);
  }
  test::DownloadProject p;
};

TEST_F(MemberSection, LayoutWithFreeSlots) {
  YraBuild b(p.session);
  ASSERT_EQ(Build(b), 0);
  const plat::Bytes& s = b.sections[2];
  // Lists: textures 4 slots at 28, texts 2 slots at 44, no bitmaps; flags 0x88.
  EXPECT_EQ(plat::Hex({s.data(), 28}), "000400000000001C" "000200000000002C" "0000000000000000" "00880000");
  // Pointers from the start of each array: slot 0 and 2 free; member data at 52.
  EXPECT_EQ(plat::Hex({s.data() + 28, 24}), "0000000000000018000000000000002000000000" "00000018");
  EXPECT_EQ(plat::Hex({s.data() + 52, 8}), "00200010FFFFFFFF");
  EXPECT_EQ(plat::Hex({s.data() + 60, 8}), "00080008FFFFFFFF");
  EXPECT_EQ(plat::Hex({s.data() + 68, 4}), "410D4200");
  EXPECT_EQ(s.size(), 72u);
  EXPECT_EQ(test::Slurp(p.Out("DEMO.USE")),
            "[TEX]\r\n0001=WALL\r\n0003=FLOOR\r\n\r\n[STR]\r\n0001=HELLO\r\n\r\n[BMP]\r\n\r\n");
  EXPECT_EQ(test::Slurp(p.Out("DEMO.ENT")), std::string(s.begin(), s.end()));
}

TEST_F(MemberSection, CacheIsReusedUntilAMemberChanges) {
  {
    YraBuild b(p.session);
    ASSERT_EQ(Build(b), 0);
  }
  const std::string ent = p.Out("DEMO.ENT");
  // A reuse leaves the cache file as it is: the same file, not written again.
  auto identity = [&ent] {
    struct stat st {};
    ::stat(ent.c_str(), &st);
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_ctim.tv_sec) + "." +
           std::to_string(st.st_ctim.tv_nsec);
  };
  const std::string before = identity();
  const plat::FileTime now = plat::GetFileStatus(ent)->modified;
  {
    YraBuild b(p.session);
    ASSERT_EQ(Build(b), 0);
    EXPECT_EQ(b.sections[2].size(), 72u);
    EXPECT_EQ(identity(), before);
  }
  plat::SetFileTimes(p.libDir + "WALL.TEX", now + 10'000'000'000, now + 10'000'000'000);
  {
    YraBuild b(p.session);
    ASSERT_EQ(Build(b), 0);
    EXPECT_EQ(b.sections[2].size(), 72u);
  }
  // A vertical project changes the flags word and rebuilds, with the sizes exchanged.
  p.proj.head.portrait = 1;
  p.Bind();
  YraBuild b(p.session);
  ASSERT_EQ(Build(b), 0);
  EXPECT_EQ(plat::Hex({b.sections[2].data() + 24, 2}), "00A8");
  EXPECT_EQ(plat::Hex({b.sections[2].data() + 52, 4}), "00100020");
}

TEST_F(MemberSection, MissingMembersFailWithTheirMessages) {
  struct Case {
    std::vector<UsedMember> textures, texts, bitmaps;
    const char* message;
  };
  const Case cases[] = {
      {{{0, "GONE"}}, {}, {}, "Texture[GONE.TEX] does not exist.(EL030)"},
      {{}, {{1, "NOTEXT"}}, {}, "Registered Text[NOTEXT] does not exist.(EL050)"},
      {{}, {}, {{0, "NOBMP"}}, "Bitmap[NOBMP.BMP] does not exist.(EL040)"},
      {{}, {}, {{1, "NOBMP"}}, "Bitmap[NOBMP.BMP] : slot 1 out of order."},
  };
  for (const Case& c : cases) {
    YraBuild b(p.session);
    b.used.textures = c.textures;
    b.used.texts = c.texts;
    b.used.bitmaps = c.bitmaps;
    EXPECT_EQ(BuildMemberSection(b), -1);
    p.session.FlushErrorLog(0);
    EXPECT_NE(p.Log().find(c.message), std::string::npos) << c.message << "\n" << p.Log();
  }
}

TEST(MemberSectionBitmaps, LittleEndianPanelCarriesTheWholeFile) {
  test::DownloadProject p("bitmaps650", 650);
  plat::Bytes bmp = test::BitmapFile(1, {{1, 0, 1}}, {0x000000, 0xFFFFFF});
  p.AddBitmap("LOGO", bmp);
  p.Bind();
  YraBuild b(p.session);
  b.used.bitmaps = {{0, "LOGO"}};
  ASSERT_EQ(BuildMemberSection(b), 0);
  const plat::Bytes& s = b.sections[2];
  EXPECT_EQ(plat::Hex({s.data() + 16, 8}), "010000001C000000");
  EXPECT_EQ(plat::Hex({s.data() + 28, 4}), "04000000");
  EXPECT_EQ(plat::Hex({s.data() + 32, 4}), "03000100");
  EXPECT_EQ(plat::Bytes(s.begin() + 36, s.begin() + 36 + long(bmp.size())), bmp);
  EXPECT_EQ(s.size() % 4, 0u);
}

}  // namespace
}  // namespace kiltrum

namespace kiltrum {
namespace {

TEST(MemberSectionCache, NewerTextListRebuilds) {
  test::DownloadProject p("textcache");
  p.AddText(1, "HELLO", "A");
  p.Bind();
  {
    YraBuild b(p.session);
    b.used.texts = {{1, "HELLO"}};
    ASSERT_EQ(BuildMemberSection(b), 0);
  }
  plat::Bytes marked = *plat::LoadFile(p.Out("DEMO.ENT"));
  marked.push_back(0xEE);
  test::Save(p.Out("DEMO.ENT"), marked);
  p.texts.get()->changeTime = int32_t(plat::GetFileStatus(p.Out("DEMO.ENT"))->modified / 1000000000 + 100);
  YraBuild b(p.session);
  b.used.texts = {{1, "HELLO"}};
  ASSERT_EQ(BuildMemberSection(b), 0);
  EXPECT_NE(b.sections[2].back(), 0xEE);
}

}  // namespace
}  // namespace kiltrum

namespace kiltrum {
namespace {

TEST(BitmapItemDamage, EveryDamagedHeaderByteIsHandled) {
  const plat::Bytes good = test::BitmapFile(4, {{1, 0, 1}, {0, 1, 0}}, {0x000000, 0xFFFFFF});
  const auto& pal = DefaultPadPalette();
  for (size_t at = 0; at < 62; ++at)
    for (uint8_t v : {uint8_t(0xFF), uint8_t(0x80), uint8_t(0x01)}) {
      plat::Bytes bad = good;
      bad[at] = v;
      for (int colours : {2, 16, 256})
        for (bool vertical : {false, true}) {
          auto item = BigEndianBitmapItem(bad, {colours, vertical, true, false}, pal);
          if (item) {
            EXPECT_EQ(item->size() % 4, 0u) << at;
          }
        }
    }
}

}  // namespace
}  // namespace kiltrum

namespace kiltrum {
namespace {

// A screen file: a zeroed data-file header, then the palette as the screen keeps it, each entry
// the bytes red, green, blue and 0x02.
plat::Bytes ScreenWithPalette(const std::vector<uint32_t>& rgb) {
  plat::Bytes f(288, 0);
  for (uint32_t c : rgb) {
    f.push_back(uint8_t(c >> 16));
    f.push_back(uint8_t(c >> 8));
    f.push_back(uint8_t(c));
    f.push_back(0x02);
  }
  return f;
}

// Sixteen screen colours: 1 red, 2 blue, 3 cyan, 4 yellow, 5 green, 6 white, 7 and 8 two dark
// reds a step apart, 9 to 15 one grey.
std::vector<uint32_t> ScreenColours(size_t count = 16) {
  std::vector<uint32_t> c = {0x000000, 0xFF0000, 0x0000FF, 0x00FFFF, 0xFFFF00, 0x00FF00,
                             0xFFFFFF, 0x400000, 0x600000};
  while (c.size() < 16) c.push_back(0x808080);
  while (c.size() < count) c.push_back(0xFFFFFF);
  return c;
}

// The bitmap LOGO reduced to the panel's colours on a big-endian panel, as section 3 carries it.
TEST(MemberSectionPalette, BitmapsTakeTheNearestColourOfTheirScreen) {
  struct Case {
    const char* what;
    uint16_t colourBits;
    bool onScreen;  // the bitmap pad ties LOGO to the screen PAINT, else PAINT is the global screen
    plat::Bytes bmp;
    const char* item;  // sizes and packed pixels
  };
  const Case cases[] = {
      // Red, blue, cyan, yellow, green, white; 0x500000 lies halfway between 7 and 8 (the later
      // wins); grey matches 9 to 15 (the last wins).
      {"4 bits", 4, true,
       test::BitmapFile(4, {{1, 2, 3, 4, 5, 6, 7, 8}},
                        {0x000000, 0xFF0000, 0x0000FF, 0x00FFFF, 0xFFFF00, 0x00FF00, 0xFFFFFF, 0x500000,
                         0x808080}),
       "00080001" "1234568F"},
      {"1 bit", 4, true, test::BitmapFile(1, {{0, 1, 1, 0}}, {0x0000FF, 0xFF0000}), "00040001" "21120000"},
      // 256 colours: entries 16-255 are white, so white goes to the last of them.
      {"8 bits", 8, true,
       test::BitmapFile(8, {{0, 1, 2, 3}}, {0xFF0000, 0x0000FF, 0xFFFFFF, 0x00FFFF}), "00040001" "0102FF03"},
      // A 24-bit pixel first becomes its corner colour (red), then the screen's red.
      {"24 bits", 4, true, test::BitmapFile(24, {{0xF01010, 0x1010F0}}), "00020001" "12000000"},
      // Not in the pad: the built-in palette, given as red, green, blue (the global screen's
      // palette is taken on first-generation panels only).
      {"built-in", 4, false,
       test::BitmapFile(4, {{0, 1, 2, 3, 4, 5, 6, 7}},
                        {0x00007F, 0x7F0000, 0x0000FF, 0xFF0000, 0x5F608F, 0x00FFFF, 0xFF00FF, 0x7F7F00}),
       "00080001" "12CD9536"},
      {"built-in, 256", 8, false, test::BitmapFile(8, {{0, 1}}, {0xFF0000, 0x0000FF}), "00020001" "0D0C0000"},
  };
  int n = 0;
  for (const Case& c : cases) {
    test::DownloadProject p("palette_item" + std::to_string(n++));
    test::Save(p.projectDir + "PAINT.PAD", ScreenWithPalette(ScreenColours(c.colourBits == 8 ? 256 : 16)));
    p.AddBitmap("LOGO", c.bmp);
    std::string bitmap = "LOGO", screen = "PAINT";
    if (c.onScreen) {
      p.pad.get()->entries[0] = {bitmap.c_str(), screen.c_str()};
      p.pad.get()->count = 1;
    } else {
      p.Register(0, screen);
    }
    p.proj.head.colorBits = c.colourBits;
    p.Bind();
    YraBuild b(p.session);
    b.used.bitmaps = {{0, "LOGO"}};
    ASSERT_EQ(BuildMemberSection(b), 0) << c.what;
    const plat::Bytes& s = b.sections[2];
    ASSERT_GE(s.size(), 32u) << c.what;
    EXPECT_EQ(plat::Hex({s.data() + 32, s.size() - 32}), c.item) << c.what;
  }
}

}  // namespace
}  // namespace kiltrum
