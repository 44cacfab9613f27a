// The system-file header and the project-wide files of a first-generation download build.
#include <gtest/gtest.h>

#include <functional>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/gen1_files.h"
#include "buildlib/screens/pac_writer.h"
#include "buildlib/screens/tests/po3_test_support.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

using namespace screens_test;
using namespace gen1_test;
using namespace kiltrum::screens;

std::string Zeros(size_t n) { return std::string(2 * n, '0'); }

TEST(SystemFileHeader, KnownAnswersAndTitleLimit) {
  struct Case {
    uint16_t kind;
    std::string title;
    std::string hex;
  } cases[] = {
      {3, "ABC", "59524153595346000300414243" + Zeros(77)},
      {0, "", "59524153595346000000" + Zeros(80)},
  };
  for (const Case& c : cases) {
    plat::ByteWriter w;
    EncodeSystemFileHeader(w, {c.kind, c.title});
    EXPECT_EQ(HexOf(w.data()), c.hex);
    plat::ByteReader r(w.data());
    auto back = DecodeSystemFileHeader(r);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->kind, c.kind);
    EXPECT_EQ(back->title, c.title);
  }
  // Titles from a source header: 77 bytes kept whole, 78 or more cut at 78; CR LF only in parts.
  Project project("title", 300);
  project.Bind();
  for (size_t n : {77u, 78u, 100u}) {
    std::array<uint8_t, 288> head{};
    for (size_t i = 0; i < n; ++i) head[8 + i] = uint8_t('a' + i % 26);
    std::string t = SystemTitleFrom(project.session, head, false);
    EXPECT_EQ(t.size(), std::min<size_t>(n, 78));
    plat::ByteWriter w;
    EncodeSystemFileHeader(w, {3, t});
    EXPECT_EQ(w.data()[88], 0);
    EXPECT_EQ(w.data()[89], 0);
  }
  std::array<uint8_t, 288> head{};
  std::memcpy(head.data() + 8, "A\r\nB", 4);
  EXPECT_EQ(SystemTitleFrom(project.session, head, true), "A  B");
  EXPECT_EQ(SystemTitleFrom(project.session, head, false), "A\r\nB");
  plat::Bytes bad(90, 0);
  plat::ByteReader r(bad);
  EXPECT_FALSE(DecodeSystemFileHeader(r).ok());
}

TEST(Gen1Files, CropTextTo20Lines) {
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += "L\r";
  std::string cut = twenty;
  EXPECT_TRUE(CropTextTo20Lines(cut));
  EXPECT_EQ(cut, twenty.substr(0, twenty.size() - 1));  // cut at the 20th CR
  std::string nineteen = twenty.substr(0, 38);
  EXPECT_FALSE(CropTextTo20Lines(nineteen));
  // A line of 100 single-byte characters counts as two lines: 19 such lines are kept, 20 are cut.
  std::string longLine(100, 'x');
  std::string text;
  for (int i = 0; i < 9; ++i) text += longLine + "\r";  // 18 line ends
  text += longLine;                                     // the 80th byte is the 19th end
  std::string copy = text;
  EXPECT_FALSE(CropTextTo20Lines(copy));
  copy = text + "\r";
  EXPECT_TRUE(CropTextTo20Lines(copy));
}

TEST(Gen1Files, CfgFolderPath) {
  EXPECT_EQ(CfgFolderPath("D:\\WORK\\LINE1\\"), "C:\\AT\\LINE1\\");
  EXPECT_EQ(CfgFolderPath("/home/u/LINE1/"), "C:\\AT\\LINE1\\");
  EXPECT_EQ(CfgFolderPath("C:"), "C:\\AT\\");
  EXPECT_EQ(CfgFolderPath("LINE1\\"), "C:\\AT\\");
}

TEST(Gen1Files, NearestPanelColour) {
  PanelPalette p{};
  for (size_t i = 0; i < 16; ++i) p[i] = {uint8_t(i * 16), uint8_t(i * 16), uint8_t(i * 16)};
  EXPECT_EQ(NearestPanelColour(true, p, {128, 128, 128}, 0), 1);
  EXPECT_EQ(NearestPanelColour(true, p, {127, 128, 128}, 0), 0);
  EXPECT_EQ(NearestPanelColour(false, p, {33, 33, 33}, 0), 2);
  // Equal colours: the preferred number wins among exact matches, the later one otherwise.
  p[5] = p[9];
  EXPECT_EQ(NearestPanelColour(false, p, p[9], 5), 5);
  EXPECT_EQ(NearestPanelColour(false, p, p[9], 0), 9);
}

struct Gen1FilesFixture : ::testing::Test {
  Project project{"global", 300};
  kiltrum::BuildSession& s = project.session;

  std::string Path(const std::string& name) { return project.Folder() + name; }
  plat::Bytes Body(const std::string& name) {
    plat::Bytes b = ReadFile(Path(name));
    return b.size() >= 90 ? plat::Bytes(b.begin() + 90, b.end()) : plat::Bytes{};
  }
};

TEST_F(Gen1FilesFixture, ChrSrvCfgEdir) {
  std::string crlf = "AB\r\nC";
  Texts texts{{"T1", crlf.c_str()}, {"T2", ""}};
  project.registrations->names[3] = "SCR3";
  project.registrations->names[1025] = "TEX1";
  project.record.head.projectFolder = "D:\\WORK\\LINE1\\";
  project.record.head.comment = "HELLO";
  project.record.head.externalCharFile = "/x/EXT.FON";
  project.options[1] = "..";
  project.Bind();
  s.texts = texts.get();
  Gen1FileWriter w(s);
  ASSERT_EQ(w.WriteChrFile(), 0);
  EXPECT_EQ(HexOf(Body("PRJ.CHR")), "0200" "543100000000000000" "0500" "41420D4300"
                                    "543200000000000000" "0100" "00");
  ASSERT_EQ(w.WriteSrvFile(), 0);
  EXPECT_EQ(HexOf(Body("PRJ.SRV")), "0100" "0300" "534352330000000000"
                                    "0100" "0100" "544558310000000000" "0000");
  ASSERT_EQ(w.WriteCfgFile(), 0);
  plat::Bytes cfg = Body("PRJ.CFG");
  ASSERT_EQ(cfg.size(), 116u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cfg.data())), "C:\\AT\\LINE1\\");
  EXPECT_EQ(HexOf(std::span(cfg).subspan(34, 8)), "2201" "0800" "0000" "0000");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cfg.data() + 42)), "EXT");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cfg.data() + 51)), "HELLO");
  // Options: "50", then ".." as three zero bytes, then "00".
  EXPECT_EQ(HexOf(std::span(cfg).subspan(92, 9)), "353000" "000000" "303000");
  ASSERT_EQ(w.WriteEdirFile(), 0);
  EXPECT_EQ(HexOf(ReadFile(Path("EDIR.TMP"))), "433A5C41545C");
  EXPECT_EQ(w.status, 0);
  // Headers: kind 0, no title.
  const plat::Bytes chr = ReadFile(Path("PRJ.CHR"));
  EXPECT_EQ(HexOf(std::span<const uint8_t>(chr).subspan(0, 12)), "595241535953460000000000");
}

TEST_F(Gen1FilesFixture, ChrCropsAndWarns) {
  std::string many;
  for (int i = 0; i < 21; ++i) many += "L\r\n";
  Texts texts{{"LONG", many.c_str()}};
  project.Bind();
  s.texts = texts.get();
  Gen1FileWriter w(s);
  ASSERT_EQ(w.WriteChrFile(), 0);
  EXPECT_EQ(w.status, 1);
  EXPECT_NE(s.log.text().find("Registered Text[LONG] cropped to 20 lines(WL101)\n"), std::string::npos);
  plat::Bytes body = Body("PRJ.CHR");
  EXPECT_EQ(plat::LoadU16(body.data() + 11, plat::Endian::Little), 40u);  // 19 "L\r" and "L", zero
}

TEST_F(Gen1FilesFixture, CfgRefusesAFolderNameThePanelCannotHold) {
  project.record.head.projectFolder = "/a/ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";
  project.Bind();
  Gen1FileWriter w(s);
  EXPECT_EQ(w.WriteCfgFile(), -1);
  EXPECT_FALSE(std::filesystem::exists(Path("PRJ.CFG")));
}

// A Windows bitmap of the given depth; pixel(x, y) gives the stored value (24 bits: 0xRRGGBB);
// the table's entries are red, green, blue.
plat::Bytes Bmp(int32_t w, int32_t h, uint16_t bits, uint32_t compression,
                const std::vector<std::array<uint8_t, 3>>& table,
                const std::function<uint32_t(int32_t, int32_t)>& pixel) {
  plat::ByteWriter b;
  const uint32_t row = (uint32_t(w) * bits + 31) / 32 * 4;
  b.u16(0x4D42);
  b.u32(0);
  b.u32(0);
  b.u32(54 + 4 * uint32_t(table.size()));
  b.u32(40);
  b.u32(uint32_t(w));
  b.u32(uint32_t(h));
  b.u16(1);
  b.u16(bits);
  b.u32(compression);
  b.u32(row * uint32_t(h));
  b.u32(0);
  b.u32(0);
  b.u32(uint32_t(table.size()));
  b.u32(0);
  for (auto& c : table) {
    b.u8(c[2]);
    b.u8(c[1]);
    b.u8(c[0]);
    b.u8(0);
  }
  for (int32_t y = h - 1; y >= 0; --y) {
    plat::Bytes r(row, 0);
    for (int32_t x = 0; x < w; ++x) {
      uint32_t v = pixel(x, y);
      if (bits == 24) {
        r[size_t(3 * x)] = uint8_t(v);
        r[size_t(3 * x + 1)] = uint8_t(v >> 8);
        r[size_t(3 * x + 2)] = uint8_t(v >> 16);
      }
      if (bits == 8) r[size_t(x)] = uint8_t(v);
      if (bits == 4) r[size_t(x / 2)] |= uint8_t(v << (x % 2 ? 0 : 4));
      if (bits == 1) r[size_t(x / 8)] |= uint8_t(v << (7 - x % 8));
    }
    b.bytes(r);
  }
  return b.take();
}

TEST_F(Gen1FilesFixture, BtmPlanesAndPadding) {
  const std::string grey = Path("GREY.BMP"), four = Path("FOUR.BMP"), rle = Path("RLE.BMP");
  Library lib{{"GREY", grey.c_str()}, {"FOUR", four.c_str()}, {"RLE", rle.c_str()}};
  // 24 bits, 100 x 50, white left half: W 104, P 650, WL106.
  WriteFile(grey, Bmp(100, 50, 24, 0, {}, [](int32_t x, int32_t) { return x < 50 ? 0xFFFFFFu : 0u; }));
  std::vector<std::array<uint8_t, 3>> table;
  for (uint8_t i = 0; i < 16; ++i) table.push_back({uint8_t(i * 16), uint8_t(i * 16), uint8_t(i * 16)});
  WriteFile(four, Bmp(8, 2, 4, 0, table, [](int32_t x, int32_t y) { return uint32_t(x + 8 * y); }));
  WriteFile(rle, Bmp(8, 2, 8, 1, table, [](int32_t, int32_t) { return 0u; }));
  project.record.head.colorBits = 1;
  project.Bind();
  s.bitmapLibrary = lib.get();
  Gen1FileWriter w(s);
  ASSERT_EQ(w.WriteBtmFile("GREY"), 0) << s.log.text();
  plat::Bytes body = Body("GREY.BTM");
  ASSERT_EQ(body.size(), 4u + 4 * 650);
  EXPECT_EQ(HexOf(std::span(body).subspan(0, 4)), "68003200");
  // Monochrome: white is colour 1 (plane 0 only); the first row's 13 bytes: 6 full, then 2 dots.
  EXPECT_EQ(HexOf(std::span(body).subspan(4, 13)), "FFFFFFFFFFFFC0000000000000");
  EXPECT_EQ(body[4 + 650], 0);
  EXPECT_EQ(w.status, 1);
  EXPECT_NE(s.log.text().find("Bitmap[GREY.BMP] size has been padded to multiple of 8.(WL106)\n"),
            std::string::npos);
  // Run-length compression: EL041 and no file.
  EXPECT_EQ(w.WriteBtmFile("RLE"), -1);
  EXPECT_NE(s.log.text().find("Bitmap[RLE.BMP] corrupted.(EL041)\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Path("RLE.BTM")));
  EXPECT_EQ(w.WriteBtmFile("NONE"), -1);
  EXPECT_NE(s.log.text().find("Bitmap[NONE.BMP] does not exist.(EL040)\n"), std::string::npos);
}

TEST_F(Gen1FilesFixture, BtmKeepsIndicesOfTheScreenColours) {
  // The bitmap pad assigns the bitmap to a screen whose palette equals the colour table.
  auto screen = fixtures::Screen();
  WriteFile(project.PadPath("PADS"), EncodeScreenFile(*screen, Rect16{{-32000, -32000}, {32000, 32000}}, {}));
  auto pad = ReadFile(project.PadPath("PADS"));
  std::vector<std::array<uint8_t, 3>> table;
  for (size_t i = 0; i < 16; ++i) {
    const uint8_t* e = pad.data() + 288 + 4 * i;
    table.push_back({e[0], e[1], e[2]});  // the screen keeps red, green, blue
  }
  const std::string four = Path("FOUR.BMP");
  WriteFile(four, Bmp(8, 2, 4, 0, table, [](int32_t x, int32_t y) { return uint32_t(x + 8 * y); }));
  Library lib{{"FOUR", four.c_str()}};
  BitmapPads pads{{"FOUR", "PADS"}};
  project.Bind();
  s.bitmapLibrary = lib.get();
  s.bitmapPad = pads.get();
  Gen1FileWriter w(s);
  ASSERT_EQ(w.WriteBtmFile("FOUR"), 0) << s.log.text();
  plat::Bytes body = Body("FOUR.BTM");
  ASSERT_EQ(body.size(), 4u + 4 * 2);
  // Row 0 holds colours 0-7, row 1 colours 8-15: plane k is bit k of each.
  EXPECT_EQ(HexOf(std::span(body).subspan(4)), "55553333" "0F0F00FF");
}

TEST_F(Gen1FilesFixture, FigAndFon) {
  auto texture = fixtures::Texture(30, 20);
  AppendDrawing(texture->drawings, fixtures::Line({1, 2}, {3, 4}, 2));
  const std::string tex = Path("T1.TEX");
  WriteFile(tex, EncodeTextureFile(*texture, {}));
  Library lib{{"T1", tex.c_str()}};
  // An external-character file: its header, then one block of two 3-byte records.
  plat::ByteWriter ext;
  plat::Bytes head(288, 0);
  std::memcpy(head.data() + 8, "EXTCHARS", 8);
  ext.bytes(head);
  ext.u32(0);
  ext.u32(6);
  ext.u32(2);
  ext.u32(0);
  ext.bytes(plat::Bytes{1, 2, 3, 4, 5, 6});
  const std::string fon = Path("GAIJI.EXT");
  WriteFile(fon, ext.data());
  project.record.head.externalCharFile = fon.c_str();
  project.Bind();
  s.textureLibrary = lib.get();
  Gen1FileWriter w(s);
  ASSERT_EQ(w.WriteFigFile("T1"), 0) << s.log.text();
  plat::Bytes body = Body("T1.FIG");
  EXPECT_EQ(HexOf(std::span(body).subspan(0, 6)), "1E0014000100");
  EXPECT_EQ(plat::LoadU16(body.data() + 6, plat::Endian::Little), 0x102);
  ASSERT_EQ(w.WriteFonFile(), 0) << s.log.text();
  plat::Bytes f = ReadFile(Path("GAIJI.FON"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.data() + 10)), "EXTCHARS");
  EXPECT_EQ(HexOf(std::span(f).subspan(90)), "0200010203040506");
  EXPECT_EQ(w.WriteFigFile("MISSING"), -1);
  EXPECT_NE(s.log.text().find("Texture[MISSING.TEX] does not exist.(EL030)\n"), std::string::npos);
}

// A screen file: a zeroed data-file header, then the palette as the screen keeps it, each entry
// the bytes red, green, blue and 0x02.
plat::Bytes ScreenWithPalette(const std::vector<uint32_t>& rgb) {
  plat::Bytes f(288, 0);
  for (uint32_t c : rgb) {
    for (int shift : {16, 8, 0}) f.push_back(uint8_t(c >> shift));
    f.push_back(0x02);
  }
  return f;
}

// 1 red, 2 blue, 3 cyan, 4 yellow, 5 green, 6 white, 7 and 8 two dark reds a step apart, 9-15 grey.
std::vector<uint32_t> ScreenColours() {
  std::vector<uint32_t> c = {0x000000, 0xFF0000, 0x0000FF, 0x00FFFF, 0xFFFF00, 0x00FF00,
                             0xFFFFFF, 0x400000, 0x600000};
  while (c.size() < 16) c.push_back(0x808080);
  return c;
}

std::array<uint8_t, 3> Rgb(uint32_t c) { return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}; }

// The four planes of one row of colour numbers (a multiple of 8 long).
std::string Planes(const std::vector<uint8_t>& numbers) {
  plat::Bytes planes(numbers.size() / 2, 0);
  const size_t p = numbers.size() / 8;
  for (size_t x = 0; x < numbers.size(); ++x)
    for (size_t k = 0; k < 4; ++k)
      if (numbers[x] & (1u << k)) planes[k * p + x / 8] |= uint8_t(0x80 >> (x % 8));
  return HexOf(planes);
}

// One row of a bitmap reduced to the 16 colours of its screen: table indices (or 24-bit colours)
// in, colour numbers out.
TEST_F(Gen1FilesFixture, BtmColoursComeFromTheScreenPalette) {
  std::vector<uint32_t> twoReds = ScreenColours();
  twoReds[10] = 0xFF0000;
  struct Case {
    const char* what;
    std::vector<uint32_t> screen;  // the palette of the screen the pad names; empty: not in the pad
    bool globalScreen;             // the global screen's file holds ScreenColours()
    uint16_t bits;
    std::vector<uint32_t> table, pixels;
    std::vector<uint8_t> numbers;
  };
  const std::vector<uint32_t> index = {0, 1, 2, 3, 4, 5, 6, 7};
  const Case cases[] = {
      {"colour table equal to the screen's colours", ScreenColours(), false, 4, ScreenColours(),
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      // Red at 1 and 10: the index itself among exact matches, else the later of equal sums.
      {"ties", twoReds, false, 4,
       {0x000000, 0xFF0000, 0x0000FF, 0xFF0000, 0xFFFF00, 0x500000, 0xFFFFFF, 0x808080}, index,
       {0, 1, 2, 10, 4, 8, 6, 15}},
      {"24 bits", twoReds, false, 24, {},
       {0xFF0000, 0x0000FF, 0x500000, 0x000000, 0x00FFFF, 0xFFFF00, 0xFFFFFF, 0x808080},
       {10, 2, 8, 0, 3, 4, 6, 15}},
      {"8 bits", ScreenColours(), false, 8, {0x0000FF, 0xFF0000, 0x00FFFF, 0xFFFF00, 0x00FF00, 0, 0, 0},
       index, {2, 1, 3, 4, 5, 0, 0, 0}},
      {"global screen", {}, true, 4, {0x000000, 0xFF0000, 0x0000FF, 0x00FFFF, 0xFFFF00, 0x00FF00, 0xFFFFFF, 0x808080},
       index, {0, 1, 2, 3, 4, 5, 6, 15}},
      // No screen file at all: the built-in palette (1 dark blue, 2 dark red, 12 blue, 13 red).
      {"built-in", {}, false, 4,
       {0x00007F, 0x7F0000, 0x0000FF, 0xFF0000, 0x5F608F, 0x00FFFF, 0xFF00FF, 0x7F7F00}, index,
       {1, 2, 12, 13, 9, 5, 3, 6}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "BMP" + std::to_string(n++);
    std::filesystem::remove(project.PadPath("GLOBAL"));
    if (c.globalScreen) WriteFile(project.PadPath("GLOBAL"), ScreenWithPalette(ScreenColours()));
    WriteFile(project.PadPath("PADS"), ScreenWithPalette(c.screen));
    std::vector<std::array<uint8_t, 3>> table;
    for (uint32_t t : c.table) table.push_back(Rgb(t));
    const std::vector<uint32_t> pixels = c.pixels;
    const std::string path = Path(name + ".BMP");
    WriteFile(path, Bmp(int32_t(pixels.size()), 1, c.bits, 0, table,
                        [&pixels](int32_t x, int32_t) { return pixels[size_t(x)]; }));
    Library lib{{name.c_str(), path.c_str()}};
    BitmapPads pads{{name.c_str(), "PADS"}};
    project.Bind();
    s.bitmapLibrary = lib.get();
    s.bitmapPad = c.screen.empty() ? nullptr : pads.get();
    Gen1FileWriter w(s);
    ASSERT_EQ(w.WriteBtmFile(name.c_str()), 0) << c.what << s.log.text();
    plat::Bytes body = Body(name + ".BTM");
    ASSERT_EQ(body.size(), 4 + pixels.size() / 2) << c.what;
    EXPECT_EQ(HexOf(std::span(body).subspan(4)), Planes(c.numbers)) << c.what;
  }
}

// A double-byte character whose lead byte would stand in column 79 starts a new line.
TEST(Gen1Files, CropCountsADoubleByteCharacterAtTheLineEnd) {
  const std::string chunk = std::string(78, 'x') + "\x82\xA0" + std::string(79, 'y') + "\r";
  std::string seven;
  for (int i = 0; i < 7; ++i) seven += chunk;  // three line ends each: 21
  std::string copy = seven;
  EXPECT_TRUE(CropTextTo20Lines(copy));
  EXPECT_EQ(copy.size(), 6 * chunk.size() + 78 + 2 + 78);  // the 20th end, the last y, is cut
  std::string six = seven.substr(0, 6 * chunk.size());    // 18 line ends
  EXPECT_FALSE(CropTextTo20Lines(six));
}

// The CFG's display flags by screen size, colour and orientation.
TEST_F(Gen1FilesFixture, CfgDisplayFlags) {
  struct Case {
    int16_t w, h;
    uint16_t colorBits, portrait;
    const char* flags;
  } cases[] = {{640, 480, 4, 0, "1202"}, {320, 240, 4, 0, "2201"}, {240, 320, 1, 1, "2011"},
               {480, 640, 4, 1, "1212"}, {800, 600, 4, 0, "2200"}};
  for (const Case& c : cases) {
    project.record.head.screenWidth = c.w;
    project.record.head.screenHeight = c.h;
    project.record.head.colorBits = c.colorBits;
    project.record.head.portrait = c.portrait;
    project.Bind();
    Gen1FileWriter w(s);
    ASSERT_EQ(w.WriteCfgFile(), 0);
    plat::Bytes cfg = Body("PRJ.CFG");
    ASSERT_EQ(cfg.size(), 116u);
    EXPECT_EQ(HexOf(std::span(cfg).subspan(34, 2)), c.flags) << c.w << "x" << c.h;
  }
}

// Dots of a bitmap that lie beyond the screen's last column or row stay 0; the columns added
// to reach a multiple of 8 take the colour of pixel value 0.
TEST_F(Gen1FilesFixture, BtmClipsAtTheScreenAndPadsWithColourZero) {
  const std::string wide = Path("WIDE.BMP"), one = Path("ONE.BMP"), deep = Path("DEEP.BMP");
  Library lib{{"WIDE", wide.c_str()}, {"ONE", one.c_str()}, {"DEEP", deep.c_str()}};
  // White 24 x 2 on a monochrome screen of 16 x 1 dots: columns 0-15 of row 0 only.
  WriteFile(wide, Bmp(24, 2, 24, 0, {}, [](int32_t, int32_t) { return 0xFFFFFFu; }));
  // 1 bit, 4 x 1, colour 0 white and colour 1 black, every pixel black.
  WriteFile(one, Bmp(4, 1, 1, 0, {{255, 255, 255}, {0, 0, 0}}, [](int32_t, int32_t) { return 1u; }));
  WriteFile(deep, Bmp(8, 1, 16, 0, {}, [](int32_t, int32_t) { return 0u; }));
  project.record.head.colorBits = 1;
  project.record.head.screenWidth = 16;
  project.record.head.screenHeight = 1;
  project.Bind();
  s.bitmapLibrary = lib.get();
  Gen1FileWriter w(s);
  ASSERT_EQ(w.WriteBtmFile("WIDE"), 0) << s.log.text();
  EXPECT_EQ(HexOf(Body("WIDE.BTM")), "1800" "0200" "FFFF00" "000000" + Zeros(18));
  ASSERT_EQ(w.WriteBtmFile("ONE"), 0) << s.log.text();
  EXPECT_EQ(HexOf(Body("ONE.BTM")), "0800" "0100" "0F" "00" "00" "00");
  EXPECT_NE(s.log.text().find("Bitmap[ONE.BMP] size has been padded to multiple of 8.(WL106)\n"),
            std::string::npos);
  EXPECT_EQ(w.WriteBtmFile("DEEP"), -1);
  EXPECT_NE(s.log.text().find("Bitmap[DEEP.BMP] corrupted.(EL041)\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Path("DEEP.BTM")));
}

}  // namespace
