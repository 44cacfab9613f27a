// Sections 1, 2 and 3 of the first-generation build.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "buildlib/download/tests/yp3_fixture.h"
#include "buildlib/frame/kind_files.h"

namespace kiltrum::test {
namespace {

using plat::Bytes;
using plat::Hex;

// Each test gets its own project, named after the running test, and holds one build at a time in
// b. The project, its files and the fake services outlive the single build, so a second Build() in
// the same test acts as the next build of the same project.
struct Yp3Sections : ::testing::Test {
  Gen1Project p{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  FakeGen1Services services;
  std::unique_ptr<Yp3Build> b;

  // Binds the project before the build is made and gives the services the same session the build
  // uses. Each call replaces b, so a reference returned by an earlier call dangles after the next
  // one.
  Yp3Build& Build() {
    p.Bind();
    services.session = &p.session;
    b = std::make_unique<Yp3Build>(p.session, services);
    return *b;
  }
  std::string Log() const { return std::string(p.session.log.text()); }
};

TEST_F(Yp3Sections, DriverSectionWithOnlyThePlcOption) {
  p.proj.head.options[0] = "07";
  Bytes driver(24, 0x5A);
  Save(p.systemDir + "COM07.PT3", driver);
  Yp3Build& y = Build();
  y.comm.common = {1, 2, 3, 4};
  ASSERT_EQ(BuildDriverSectionPac(y), kGen1Done) << Log();
  const Bytes& s = y.sections[1];
  // 54 bytes of directory (nine entries of 6 bytes), 4 bytes of common data and the 24-byte driver
  // make 82.
  ASSERT_EQ(s.size(), 54u + 4 + 24);
  // An entry is a 16-bit flag and a 32-bit offset from the section's start. Entry 0 is the common
  // data at 0x36 = 54, entry 1 the driver of option 0 at 0x3A = 54 + 4.
  EXPECT_EQ(Hex({s.data(), 12}), "000100000036" "00010000003A");
  // Options that are not set leave their entries all zero.
  for (size_t e = 2; e < 9; ++e) EXPECT_EQ(Hex({s.data() + 6 * e, 6}), "000000000000") << e;
  Bytes expected = driver;
  std::fill(expected.begin() + 16, expected.begin() + 20, 0);  // no PLC block: word 16 cleared
  EXPECT_EQ(Bytes(s.begin() + 58, s.end()), expected);
}

// Option n uses entry n + 1, so option 0 fills entry 1 and option 6 fills entry 7. The option code
// is not always the number in the file name: "1E" for option 0 loads COM19.
TEST_F(Yp3Sections, DriverSectionCarriesTheExtraBlocks) {
  p.proj.head.options[0] = "1E";
  p.proj.head.options[6] = "00";
  Save(p.systemDir + "COM19.PT3", Bytes(20, 0x11));
  Save(p.systemDir + "HST00.PT3", Bytes(20, 0x22));
  Yp3Build& y = Build();
  y.comm.plcParts[1] = {9, 9};
  y.comm.host = {0, 0};
  ASSERT_EQ(BuildDriverSectionPac(y), kGen1Done) << Log();
  const Bytes& s = y.sections[1];
  // Without common data entry 0 stays zero and takes no room, so the first driver moves up to 0x36
  // = 54, directly behind the directory.
  EXPECT_EQ(Hex({s.data(), 12}), "000000000000" "000100000036");
  EXPECT_EQ(Hex({s.data() + 6 * 7, 6}), "00010000005C");  // 54 + 20 + 18-byte PLC block
  EXPECT_EQ(Hex({s.data() + 54 + 16, 4}), "11111111");   // kept: the option has a block
  // The PLC block opens with four 32-bit offsets, one for each part. Only part 1 has bytes, so it
  // alone gets an offset, 0x10 = 16, and the block is 16 + 2 = 18 bytes.
  EXPECT_EQ(Hex({s.data() + 74, 18}), "00000000" "00000010" "00000000" "00000000" "0909");
  // The last 2 bytes are the host data behind the host driver. They are all zero but still count
  // as present, because the size decides and not the content.
  EXPECT_EQ(s.size(), 54u + 20 + 18 + 20 + 2);
}

TEST_F(Yp3Sections, EmptyDriverFails) {
  p.proj.head.options[0] = "07";
  // The file exists but has no bytes, which gives a read error and not the message for an
  // unsupported PLC. The section must stay empty, without a half-made directory.
  Save(p.systemDir + "COM07.PT3", Bytes());
  Yp3Build& y = Build();
  EXPECT_EQ(BuildDriverSectionPac(y), kGen1Failed);
  EXPECT_NE(Log().find("Cannot read the protocol driver["), std::string::npos) << Log();
  EXPECT_TRUE(y.sections[1].empty());
}

TEST_F(Yp3Sections, MissingDriverFails) {
  p.proj.head.options[2] = "05";
  Yp3Build& y = Build();
  // The list is filled first so that the last check can show that the failed driver section clears
  // it.
  y.textures.push_back({1, "T"});
  EXPECT_EQ(BuildDriverSectionPac(y), kGen1Failed);
  EXPECT_NE(Log().find("This panel model does not support this PLC.(EL102)"), std::string::npos);
  EXPECT_TRUE(y.textures.empty());
}

// Makes a little-endian character file: 288 zero bytes, a 16-byte head with the data length and
// the character count, then 34 bytes for each character (its code and 32 pattern bytes). Two
// characters give a data length of 68.
Bytes CharacterFile(std::vector<std::pair<uint16_t, uint8_t>> chars) {
  plat::ByteWriter w(plat::Endian::Little);
  w.zeros(288);
  w.u32(0), w.u32(uint32_t(34 * chars.size())), w.u16(uint16_t(chars.size())), w.zeros(6);
  for (auto [code, fill] : chars) {
    w.u16(code);
    for (int i = 0; i < 32; ++i) w.u8(fill);
  }
  return w.take();
}

TEST_F(Yp3Sections, SystemSectionWithAndWithoutCharacters) {
  const std::string path = p.base + "/EXT.F16";
  Save(path, CharacterFile({{0xF040, 0xAB}, {0xF041, 0xCD}}));
  p.proj.head.externalCharFile = path.c_str();
  Yp3Build& y = Build();
  ASSERT_EQ(BuildSystemSectionPac(y), kGen1Done) << Log();
  const Bytes& s = y.sections[0];
  // The fixed tables take 160 bytes. Two records of 34 follow, at 160 and 194, and the end mark
  // 0xFFFF at 228 closes the section at 230. The codes are little-endian in the file and
  // big-endian here.
  ASSERT_EQ(s.size(), 160u + 2 * 34 + 2);
  EXPECT_EQ(Be16(s, 160), 0xF040);
  EXPECT_EQ(s[162], 0xAB);
  EXPECT_EQ(Be16(s, 194), 0xF041);
  EXPECT_EQ(Be16(s, 228), 0xFFFF);
  EXPECT_EQ(services.calls, std::vector<std::string>{"FON"});

  // A path with an empty file name counts as no character file: the build succeeds and only the
  // end mark follows the tables, 160 + 2 = 162 bytes.
  const std::string folderOnly = p.base + "\\.F16";  // no file name before the extension
  p.proj.head.externalCharFile = folderOnly.c_str();
  ASSERT_EQ(BuildSystemSectionPac(Build()), kGen1Done);
  EXPECT_EQ(b->sections[0].size(), 162u);

  // A path that does name a file must lead to one, otherwise the section fails.
  const std::string missing = p.base + "/NONE.F16";
  p.proj.head.externalCharFile = missing.c_str();
  EXPECT_EQ(BuildSystemSectionPac(Build()), kGen1Failed);
  EXPECT_NE(Log().find("External character file[" + missing + "] does not exist.(EL070)"), std::string::npos);
}

TEST(Yp3Items, TextsAreEvenAndCrLfBecomesCr) {
  EXPECT_EQ(Hex(TextItemPac("abc")), "61626300");
  // The closing zero is added first and the padding after it: four letters and the zero make 5
  // bytes, so one more zero brings the item to 6.
  EXPECT_EQ(Hex(TextItemPac("abcd")), "616263640000");
  EXPECT_EQ(Hex(TextItemPac("a\r\nb")), "610D6200");
}

// A ".BTM" image: 90-byte head, width and height, four planes of rows padded to bytes.
Bytes BtmFile(uint16_t w, uint16_t h, const std::array<Bytes, 4>& planes) {
  Bytes f(90, 0);
  plat::ByteWriter x(plat::Endian::Little);
  x.u16(w), x.u16(h);
  f.insert(f.end(), x.data().begin(), x.data().end());
  // Planes go in exactly as given, without a check against the width and height, so a caller can
  // also make a file that is too short.
  for (const Bytes& p : planes) f.insert(f.end(), p.begin(), p.end());
  return f;
}

TEST(Yp3Items, BitmapPlanesCompressionAndRotation) {
  // 64 x 1, all 0, one plane, compressed: 8 zero bytes become 00 00 08, padded to even.
  Bytes zero = BtmFile(64, 1, {Bytes(8, 0), Bytes(8, 0), Bytes(8, 0), Bytes(8, 0)});
  EXPECT_EQ(Hex(*BitmapItemPac(zero, {1, false, true})), "00400001" "00000800");
  // 8 x 2, four planes, uncompressed: per row each plane's byte and a pad byte.
  Bytes four = BtmFile(8, 2, {Bytes{0x80, 0x01}, Bytes{0x40, 0x02}, Bytes{0x20, 0x04}, Bytes{0x10, 0x08}});
  EXPECT_EQ(Hex(*BitmapItemPac(four, {4, false, false})),
            "00080002" "8000400020001000" "0100020004000800");
  // Vertical: 8 x 2 turned clockwise gives 2 x 8; source (0,0) lands at (1,0), (7,1) at (0,7).
  Bytes corner = BtmFile(8, 2, {Bytes{0x80, 0x01}, Bytes(2, 0), Bytes(2, 0), Bytes(2, 0)});
  // A source pixel (x, y) of an image of height h lands at (h - 1 - y, x). In a row 2 pixels wide,
  // x = 1 is bit 0x40 and x = 0 is bit 0x80, which gives 4000 in the first row and 8000 in the
  // last.
  EXPECT_EQ(Hex(*BitmapItemPac(corner, {1, true, false})),
            "00020008" "4000" "0000" "0000" "0000" "0000" "0000" "0000" "8000");
  // A 64 x 64 plane needs 8 x 64 = 512 bytes and the file holds 8, so there is no item.
  EXPECT_FALSE(BitmapItemPac(BtmFile(64, 64, {Bytes(8, 0)}), {1, false, false}));
}

TEST_F(Yp3Sections, MemberSectionLayout) {
  p.AddTexture(2, "T2", TextureFile(30, 20));
  p.AddText(1, "HELLO", "abc");
  p.AddBitmap("B0", BitmapFile(1, {{0}}, {0, 0xFFFFFF}));
  Save(p.Out("B0.BTM"), BtmFile(8, 1, {Bytes{0xF0}, Bytes{0}, Bytes{0}, Bytes{0}}));
  p.proj.head.colorBits = 1;
  Yp3Build& y = Build();
  // The texture's bytes in the section come from this figure file: 30 and 20 become 001E and 0014,
  // followed by the two data bytes.
  services.figFiles["T2"] = FigFile(30, 20, Bytes{0xFF, 0xFF});
  y.textures = {{2, "T2"}};
  y.texts = {{1, "HELLO"}};
  y.bitmaps = {{0, "B0"}};
  ASSERT_EQ(BuildMemberSectionPac(y), kGen1Done) << Log();
  const Bytes& s = y.sections[2];
  // Counts and table offsets; flags 4 + 0x80 for one colour bit.
  EXPECT_EQ(Hex({s.data(), 20}), "0003" "00000014" "0002" "00000020" "0001" "00000028" "0084");
  // Texture table 0..2: only 2 has an item, at the data area (offset from its own table).
  EXPECT_EQ(Hex({s.data() + 20, 12}), "00000000" "00000000" "00000018");
  // The text table starts at 32, and 32 + 0x12 = 50 is where the text begins.
  EXPECT_EQ(Hex({s.data() + 32, 8}), "00000000" "00000012");  // text 1 after the texture's 6 bytes
  // The bitmap table starts at 40, and 40 + 0x0E = 54.
  EXPECT_EQ(Hex({s.data() + 40, 4}), "0000000E");             // bitmap after the text's 4 bytes
  EXPECT_EQ(Hex({s.data() + 44, 6}), "001E0014FFFF");
  EXPECT_EQ(Hex({s.data() + 50, 4}), "61626300");
  EXPECT_EQ(Hex({s.data() + 54, 6}), "00080001F000");
  EXPECT_EQ(s.size(), 60u);
  // The ".EN3" holds the section; ".FSB" and ".USE" the lists.
  EXPECT_EQ(Slurp(p.Out("DEMO.EN3")), std::string(s.begin(), s.end()));
  EXPECT_EQ(Slurp(p.Out("DEMO.USE")), "[TEX]\r\n0002=T2\r\n\r\n[STR]\r\n0001=HELLO\r\n\r\n[BMP]\r\n0000=B0\r\n\r\n");
  const std::string fsb = Slurp(p.Out("DEMO.FSB"));
  // Unlike the section, this list is little-endian: 0200 is texture number 2, followed by its name
  // and zero filling.
  EXPECT_EQ(Hex({reinterpret_cast<const uint8_t*>(fsb.data()), 13}), "0100" "0200" "5432000000000000" "00");
  // The whole list is compared, so an added, dropped or reordered service call fails the test.
  EXPECT_EQ(services.calls, (std::vector<std::string>{"EDIR", "CFG", "SRV", "FIG T2", "CHR", "CONVERT", "BTM B0"}));
}

TEST_F(Yp3Sections, NoTexturesGivesCountAndOffsetZero) {
  Yp3Build& y = Build();
  ASSERT_EQ(BuildMemberSectionPac(y), kGen1Done) << Log();
  // With no members the section is just its 20-byte head: three pairs of count and offset, 6 bytes
  // each, and the flag word. An empty list has offset 0, not the place where its table would
  // start.
  EXPECT_EQ(Hex(y.sections[2]), "0000" "00000000" "0000" "00000000" "0000" "00000000" "0088");
}

TEST_F(Yp3Sections, UnchangedMembersReuseTheOldSection) {
  p.AddTexture(1, "T1", TextureFile(10, 10));
  p.AddText(1, "HELLO", "abc");
  services.figFiles["T1"] = FigFile(10, 10, Bytes{0xFF, 0xFF});
  // Runs a complete build with the same members and returns how often it converted. The calls are
  // cleared first so that earlier runs don't count.
  auto run = [&] {
    Yp3Build& y = Build();
    y.textures = {{1, "T1"}};
    y.texts = {{1, "HELLO"}};
    services.calls.clear();
    // EXPECT is needed here: a failing ASSERT returns without a value, which a lambda that returns
    // a count can't do.
    EXPECT_EQ(BuildMemberSectionPac(y), kGen1Done) << Log();
    return std::count(services.calls.begin(), services.calls.end(), "CONVERT");
  };
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(run(), 0);  // reused
  // A library texture newer than the ".EN3" makes the next build convert again.
  auto earlier = std::filesystem::last_write_time(p.libDir + "T1.TEX") - std::chrono::seconds(5);
  // Moving the section file's time back 5 seconds makes the texture newer without waiting for the
  // clock.
  std::filesystem::last_write_time(p.Out("DEMO.EN3"), earlier);
  EXPECT_EQ(run(), 1);
  // Different display flags too.
  p.proj.head.compressBitmaps = 1;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(run(), 0);
}

TEST_F(Yp3Sections, MemberFailures) {
  Yp3Build& y = Build();
  y.texts = {{1, "NOPE"}};
  EXPECT_EQ(BuildMemberSectionPac(y), kGen1Failed);
  EXPECT_NE(Log().find("Registered Text[NOPE] does not exist.(EL050)"), std::string::npos);

  // The same build goes on to the next case, so the list that failed must be emptied or its error
  // could hide the one wanted here.
  y.texts.clear();
  y.bitmaps = {{1, "B1"}};  // bitmap numbers must run 0, 1, 2, ...
  EXPECT_EQ(BuildMemberSectionPac(y), kGen1Failed);
  EXPECT_NE(Log().find("out of order"), std::string::npos);

  // Number 0 is in order, so the build gets past the numbering check and reaches the missing
  // image.
  y.bitmaps = {{0, "B1"}};  // no ".BTM" written
  EXPECT_EQ(BuildMemberSectionPac(y), kGen1Failed);
  EXPECT_NE(Log().find("Bitmap[B1.BMP] does not exist.(EL040)"), std::string::npos);
}

TEST_F(Yp3Sections, ADamagedBitmapIsReportedOnceAndNeverTakenFromAnEarlierBuild) {
  // A good image lies ready in the output folder, so the build would succeed if it fell back on
  // that file after the service reports the damage.
  Save(p.Out("B0.BTM"), BtmFile(8, 1, {Bytes{0xF0}, Bytes{0}, Bytes{0}, Bytes{0}}));
  services.damagedBitmaps = {"B0"};
  Yp3Build& y = Build();
  y.bitmaps = {{0, "B0"}};
  // Only text logged after this point is compared, and as a whole, so a repeated or additional
  // message fails the test.
  const size_t before = Log().size();
  EXPECT_EQ(BuildMemberSectionPac(y), kGen1Failed);
  EXPECT_EQ(Log().substr(before), "Bitmap[B0.BMP] corrupted.(EL041)\n");
}

}  // namespace
}  // namespace kiltrum::test
