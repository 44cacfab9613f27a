/*
 * Links hand-made screens into section 4 of the image and checks the block layout, the numbers
 * written into code, figures and heads, and the gathered communication data. Each test fills
 * Po3Fixture screens, Run() writes them as .PO3 files and calls LinkScreensPac() on a new
 * Yp3Build, and the results are then read from b and the log. Places in the image are found by
 * adding a fixture offset to BlockAt(), which works only after Run(), since encoding sets those
 * offsets. The return value tells four outcomes apart: done, warnings, errors in references, and
 * failed.
 */
#include <gtest/gtest.h>

#include "buildlib/download/tests/yp3_fixture.h"
#include "buildlib/frame/kind_files.h"

namespace kiltrum::test {
namespace {

using plat::Bytes;

struct Yp3Link : ::testing::Test {
  Gen1Project p{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  FakeGen1Services services;
  // Made anew by each Run(), so references into its sections or lists do not outlive the next one.
  // Being declared after the project and the services, it is destroyed before them.
  std::unique_ptr<Yp3Build> b;
  std::map<std::string, Po3Fixture> screens;

  Po3Fixture& Screen(uint16_t slot, const std::string& name) {
    p.Register(slot, name);
    Po3Fixture& f = screens[name];
    f.code = Bytes(8, 0);
    return f;
  }
  // Every screen is encoded and written again, so a test can change a fixture and link a second
  // time. The session belongs to the project and is shared by both links.
  int16_t Run() {
    for (auto& [name, f] : screens) p.WritePo3(name, f);
    p.Bind();
    services.session = &p.session;
    b = std::make_unique<Yp3Build>(p.session, services);
    return LinkScreensPac(*b);
  }
  // The block of a screen number in section 4.
  size_t BlockAt(uint16_t number) const { return Be32(b->sections[3], 4u * number); }
  std::string Log() const { return std::string(p.session.log.text()); }
};

TEST_F(Yp3Link, OffsetTableAndBlockLayout) {
  Po3Fixture& g = Screen(0, "GLOBAL");
  g.code = {0xC0, 0xC1, 0xC2, 0xC3};
  g.operationCode = {0x0A, 0x0B};
  for (size_t i = 0; i < 60; ++i) g.head[i] = uint8_t(i);
  g.words = {3, 0, 1, 2, 5, 9, 4, 1};
  Po3Fixture& s1 = Screen(1, "ONE");
  s1.words = {2, 7, 1, 1, 1, 3, 8, 2};
  s1.v2 = 3000;
  Screen(2, "TWO");
  Screen(5, "FIVE");
  services.area = {0xAA, 0xBB, 0xCC, 0xDD};
  services.memory = 2000;
  ASSERT_EQ(Run(), kGen1Done) << Log();
  const Bytes& s4 = b->sections[3];
  // Numbers 0-5: six entries, 3 and 4 unregistered.
  EXPECT_EQ(BlockAt(0), 24u);
  EXPECT_EQ(BlockAt(3), 0u);
  EXPECT_EQ(BlockAt(4), 0u);
  Po3Fixture& G = screens["GLOBAL"];
  // The global screen has 16 directory, 4 code and 2 operation code bytes, so a is 22. With the
  // 4-byte area and the 60-byte head, block 1 starts at 24 + 22 + 4 + 60 = 110.
  const size_t a = G.body[5] - G.body[2], gb = 60;
  EXPECT_EQ(BlockAt(1), 24 + a + 4 + gb);  // A + G + B
  const Po3Fixture& O = screens["ONE"];
  // ONE has no area in its block: 16 + 8 + 60 = 84 bytes bring TWO to 194.
  EXPECT_EQ(BlockAt(2), BlockAt(1) + (O.body[5] - O.body[2]) + 60);  // A + B
  EXPECT_GT(BlockAt(5), BlockAt(2));
  // Global block: code without the X bytes, the area, the X bytes, the system head.
  const size_t g0 = BlockAt(0);
  EXPECT_EQ(Bytes(s4.begin() + long(g0 + a - 2), s4.begin() + long(g0 + a + 4)),
            (Bytes{0xAA, 0xBB, 0xCC, 0xDD, 0x0A, 0x0B}));
  // The area pushes the head back by its 4 bytes, here to 26 bytes after the block start.
  const size_t head = g0 + a + 4;
  EXPECT_EQ(Be32(s4, head + 10), 60u);  // B
  EXPECT_EQ(Be16(s4, head + 14), 6u);   // M + 1
  // Bytes 0 and 25 lie outside the fields filled by the link, so they keep the values of the
  // fixture.
  EXPECT_EQ(s4[head + 0], 0);
  EXPECT_EQ(s4[head + 25], 25);
  // 14 words: global 14, 18, 20, 22; the others' largest 14-22; (G + largest V2) / 1024 + 4;
  // largest 24 and 26; the sum of 28; the page count.
  std::vector<uint16_t> words;
  for (size_t i = 0; i < 14; ++i) words.push_back(Be16(s4, head + 26 + 2 * i));
  // The memory word is 5000 / 1024 = 4, rounded down, plus 4, which gives 8. The 9 is the global
  // screen's word 24, the next 8 is ONE's word 26, and 3 is the sum of 1 and 2 from word 28.
  EXPECT_EQ(words, (std::vector<uint16_t>{3, 1, 2, 5, 2, 7, 1, 1, 1, (2000 + 3000) / 1024 + 4, 9, 8, 3, 1}));
  EXPECT_EQ(Be16(s4, g0 + G.CodeAt()), 4u);  // the global program size
  // Another screen's head: its word at 10 holds B.
  Po3Fixture& one = screens["ONE"];
  EXPECT_EQ(Be32(s4, BlockAt(1) + one.HeadAt() + 10), 60u);
}

// The project registers the global screen itself, and that alone is too few to link. LOST then
// makes two screens but has no .PO3 file, so the second link fails for a different reason.
TEST_F(Yp3Link, FewerThanTwoScreensOrMissingFileFail) {
  Screen(0, "GLOBAL");
  ASSERT_EQ(Run(), kGen1Failed);
  EXPECT_NE(Log().find("global screen"), std::string::npos);
  p.Register(3, "LOST");
  ASSERT_EQ(Run(), kGen1Failed);
  EXPECT_NE(Log().find("Cannot create data of Screen[LOST].(EL009)"), std::string::npos);
}

TEST_F(Yp3Link, GlobalVariablesShareIdentifiersAndConflictsFail) {
  Po3Fixture& g = Screen(0, "GLOBAL");
  g.code = Bytes(16, 0);
  // The first identifier is 0xA000: the counter is still 0 and kind 0x80 gives the base 0xA000.
  // The kinds 0x00 and 0x40 used below give 0x8000.
  g.Variable("Counter", 0x80, 0, {4}, "", {0});
  Po3Fixture& s1 = Screen(1, "ONE");
  s1.code = Bytes(16, 0);
  s1.Variable("LOCAL", 0x00, 0, {}, "P1", {0});
  // The name differs only in case from the global screen's Counter and has the same dimensions, so
  // it takes over 0xA000 and uses up no number. Flag therefore gets 2, after the 1 of LOCAL.
  s1.Variable("COUNTER", 0x80, 0, {4}, "P1", {4});
  s1.Variable("Flag", 0x40, 0, {}, "P2", {8});
  ASSERT_EQ(Run(), kGen1Done) << Log();
  ASSERT_EQ(services.lastTable.size(), 2u);
  EXPECT_EQ(services.lastTable[0].identifier, 0xA000);
  EXPECT_EQ(services.lastTable[1].identifier, 0x8002);  // the area agrees with the code
  const Bytes& s4 = b->sections[3];
  EXPECT_EQ(Be16(s4, BlockAt(0) + screens["GLOBAL"].CodeAt(0)), 0xA000);
  EXPECT_EQ(Be16(s4, BlockAt(1) + screens["ONE"].CodeAt(0)), 0x8001);  // the local one
  EXPECT_EQ(Be16(s4, BlockAt(1) + screens["ONE"].CodeAt(4)), 0xA000);  // shared
  EXPECT_EQ(Be16(s4, BlockAt(1) + screens["ONE"].CodeAt(8)), 0x8002);

  // Replacing the declaration with one of 5 elements instead of 4 leaves the name shared but the
  // shape different. That is an error, not a new variable.
  screens["ONE"].records[0].clear();
  screens["ONE"].Variable("COUNTER", 0x80, 0, {5}, "P9", {4});
  ASSERT_EQ(Run(), kGen1Errors);
  EXPECT_NE(Log().find("Variable[COUNTER] : type in Screen[GLOBAL].Parts[] and Screen[ONE].Parts[P9] "
                       "different.(EL020)"),
            std::string::npos);
}

// One counter numbers every local declaration and every new global one, in screen order; the
// global-variable area is built with the numbers the code gets.
TEST_F(Yp3Link, IdentifiersCountLocalsInBothPasses) {
  struct Decl {
    const char* screen;
    const char* name;
    uint8_t kind;
    uint16_t identifier;
  };
  // The counter runs 0 GLOC, 1 TOTAL, 2 L1, 3 MODE, 4 L2, 5 NEWVAR. The second TOTAL and the
  // second MODE repeat the number of the first and do not advance it, which is why L2 gets 4.
  const Decl decls[] = {
      {"GLOBAL", "GLOC", 0x00, 0x8000}, {"GLOBAL", "TOTAL", 0x80, 0xA001},
      {"ONE", "L1", 0x00, 0x8002},      {"ONE", "TOTAL", 0x80, 0xA001},
      {"ONE", "MODE", 0xC0, 0x8003},    {"ONE", "L2", 0x00, 0x8004},
      {"TWO", "NEWVAR", 0x80, 0xA005},  {"TWO", "MODE", 0xC0, 0x8003},
  };
  Screen(0, "GLOBAL").code = Bytes(32, 0);
  Screen(1, "ONE").code = Bytes(32, 0);
  Screen(2, "TWO").code = Bytes(32, 0);
  std::map<std::string, uint32_t> next;
  for (const Decl& d : decls) {
    // Each declaration gets its own place in its screen's code, 4 bytes after the one before; next
    // holds the next free place for each screen.
    screens[d.screen].Variable(d.name, d.kind, 0, {}, "P1", {next[d.screen]});
    next[d.screen] += 4;
  }
  ASSERT_EQ(Run(), kGen1Done) << Log();
  const std::map<std::string, uint16_t> slot = {{"GLOBAL", 0}, {"ONE", 1}, {"TWO", 2}};
  // Repeats the walk of next over the same list, so every identifier is read back from the
  // position it was declared with.
  std::map<std::string, uint32_t> at;
  std::map<std::string, uint16_t> area;
  for (const Gen1GlobalVariable& g : services.lastTable) area[g.name] = g.identifier;
  // Only TOTAL, MODE and NEWVAR are global, each listed once although two of them are declared
  // twice.
  EXPECT_EQ(area.size(), 3u);
  for (const Decl& d : decls) {
    SCOPED_TRACE(std::string(d.screen) + "." + d.name);
    const uint32_t position = at[d.screen];
    at[d.screen] += 4;
    EXPECT_EQ(Be16(b->sections[3], BlockAt(slot.at(d.screen)) + screens[d.screen].CodeAt(position)), d.identifier);
    // Locals are not in the table handed to the services. Looking one up here would also add an
    // empty entry to the map.
    if (d.kind != 0) {
      EXPECT_EQ(area[d.name], d.identifier);
    }
  }
}

TEST_F(Yp3Link, GlobalProgramLimit) {
  // The largest size that still links and the first that does not. Both passes use the same
  // fixtures, and only the length of the global code changes.
  for (size_t size : {65534u, 65535u}) {
    Po3Fixture& g = Screen(0, "GLOBAL");
    g.code = Bytes(size, 0);
    Screen(1, "ONE");
    const int16_t r = Run();
    if (size == 65534) {
      EXPECT_EQ(r, kGen1Done) << Log();
    } else {
      EXPECT_EQ(r, kGen1Failed);
      EXPECT_NE(Log().find("Global program memory exceeds [64Kbytes]. Now using [64KByte].(EL106)"),
                std::string::npos);
    }
  }
}

TEST_F(Yp3Link, ControlReferences) {
  Po3Fixture& g = Screen(0, "GLOBAL");
  g.parts = {{"PA", {"C0", "C1"}}, {"PB", {"K0"}}};
  Po3Fixture& s1 = Screen(1, "ONE");
  // The last reference starts at 30 and fills three words, so at least 36 bytes are needed.
  s1.code = Bytes(40, 0);
  s1.parts = {{"PX", {}}};
  // Names match without regard to case. GLOBAL is screen 0, PB its second part and K0 the first
  // control there, which gives 0, 1, 0.
  s1.Control("global", "pb", "k0", 0);     // 0, 1, 0
  s1.Control("ONE", "PX", "", 6);          // 1, 0, -1
  s1.Control("ONE", "", "", 12);           // 1, -1, -1
  s1.Control("NOWHERE", "PA", "C0", 18);   // unregistered screen: WL000
  s1.Control("GLOBAL", "PZ", "C0", 24);    // unknown part: WL001
  s1.Control("GLOBAL", "PA", "C9", 30);    // unknown control: EL010
  // One error outweighs the two warnings logged in the same link.
  EXPECT_EQ(Run(), kGen1Errors);
  const Bytes& s4 = b->sections[3];
  const size_t at = BlockAt(1) + screens["ONE"].CodeAt();
  auto three = [&](size_t k) {
    return std::vector<uint16_t>{Be16(s4, at + k), Be16(s4, at + k + 2), Be16(s4, at + k + 4)};
  };
  EXPECT_EQ(three(0), (std::vector<uint16_t>{0, 1, 0}));
  EXPECT_EQ(three(6), (std::vector<uint16_t>{1, 0, 0xFFFF}));
  EXPECT_EQ(three(12), (std::vector<uint16_t>{1, 0xFFFF, 0xFFFF}));
  EXPECT_EQ(three(18), (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0xFFFF}));
  // An unknown part clears all three words, even though the screen was found. An unknown control,
  // in the next check, keeps the screen and part numbers and sets only the last word to 0xFFFF.
  EXPECT_EQ(three(24), (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0xFFFF}));
  EXPECT_EQ(three(30), (std::vector<uint16_t>{0, 0, 0xFFFF}));
  const std::string log = Log();
  EXPECT_NE(log.find("Screen[ONE].Parts[P1] Line[7] : unregistered Screen[NOWHERE].(WL000)"), std::string::npos);
  EXPECT_NE(log.find("Screen[ONE].Parts[P1] Line[7] : Parts[PZ] does not exist.(WL001)"), std::string::npos);
  EXPECT_NE(log.find("Screen[ONE].Parts[P1] Line[7] : Control[C9] does not exist. (EL010)"), std::string::npos);
}

// The same kind of reference as in the test above, but with no error beside it.
TEST_F(Yp3Link, WarningsOnlyGiveWarnings) {
  Screen(0, "GLOBAL");
  Po3Fixture& s1 = Screen(1, "ONE");
  s1.Control("NOWHERE", "", "", 0);
  EXPECT_EQ(Run(), kGen1Warnings);
}

TEST_F(Yp3Link, TextureTextAndBitmapNumbering) {
  p.AddTexture(1, "T1", TextureFile(10, 20));
  p.AddTexture(3, "T3", TextureFile(10, 20));
  // Number 0 means not registered: the link gives such a texture the lowest free number when it
  // meets it. With 1 and 3 taken, FREE gets 0, GONE gets 2 and FREE2 gets 4.
  p.AddTexture(0, "FREE", TextureFile(10, 20));
  p.AddTexture(0, "FREE2", TextureFile(30, 40));
  p.AddText(1, "MSG", "hello");
  p.AddBitmap("B1", BitmapFile(1, {{0}}, {0, 0xFFFFFF}));
  Screen(0, "GLOBAL");
  Po3Fixture& s1 = Screen(1, "ONE");
  // The buffers must hold every place written below: code up to byte 30, the head up to 22 and the
  // figures up to 12.
  s1.code = Bytes(40, 0);
  s1.head = Bytes(40, 0);
  s1.figures = Bytes(16, 0);
  s1.Member("T3", false, 0);
  s1.Member("FREE", false, 6);
  s1.Member("msg", true, 12);
  s1.Member("NOTEXT", true, 18);
  s1.Member("GONE", false, 24);
  s1.SizedTexture("FREE2", 31, 40, 20);  // changed since the screen was compiled: WL002
  s1.Bitmap("B1", 0);
  s1.Bitmap("B2", 4);
  // The same bitmap in another case shares number 0 with the first reference. B2 in between has no
  // file but still takes number 1.
  s1.Bitmap("b1", 8);
  EXPECT_EQ(Run(), kGen1Errors);
  const Bytes& s4 = b->sections[3];
  const Po3Fixture& f = screens["ONE"];
  const size_t code = BlockAt(1) + f.CodeAt();
  auto three = [&](size_t k) {
    return std::vector<uint16_t>{Be16(s4, code + k), Be16(s4, code + k + 2), Be16(s4, code + k + 4)};
  };
  // The middle word tells the two kinds apart, 1 for a texture and 0 for a text, so texture 1 and
  // text 1 do not clash.
  EXPECT_EQ(three(0), (std::vector<uint16_t>{0xFFF0, 1, 3}));
  EXPECT_EQ(three(6), (std::vector<uint16_t>{0xFFF0, 1, 0}));   // first unregistered texture
  EXPECT_EQ(three(12), (std::vector<uint16_t>{0xFFF0, 0, 1}));
  EXPECT_EQ(three(18), (std::vector<uint16_t>{0xFFF0, 0, 0}));  // first unregistered text
  EXPECT_EQ(three(24), (std::vector<uint16_t>{0xFFF0, 1, 2}));  // next free texture number
  // A sized texture is written into the data part as a bare 16-bit number, without the mark
  // 0xFFF0.
  EXPECT_EQ(Be16(s4, BlockAt(1) + f.HeadAt() + 20), 4u);         // FREE2 after 0-3
  const size_t fig = BlockAt(1) + (f.body[3] - f.body[2]);
  EXPECT_EQ(Be32(s4, fig + 0), 0u);
  EXPECT_EQ(Be32(s4, fig + 4), 1u);
  EXPECT_EQ(Be32(s4, fig + 8), 0u);
  const std::string log = Log();
  EXPECT_NE(log.find("Screen[ONE].Parts[P1] Line[3] : Registered Text[NOTEXT] does not exist.(EL050)"), std::string::npos);
  EXPECT_NE(log.find("Screen[ONE].Parts[P1] Line[3] : Texture[GONE.TEX] does not exist.(EL030)"), std::string::npos);
  EXPECT_NE(log.find("Screen[ONE].Parts[P1] : Texture[FREE2.TEX] changed.(WL002)"), std::string::npos);
  EXPECT_NE(log.find("Screen[ONE] : Bitmap[B2.BMP] does not exist.(EL040)"), std::string::npos);
}

TEST_F(Yp3Link, UsedListsAfterAWarningOnlyLink) {
  p.AddTexture(1, "T1", TextureFile(10, 20));
  p.AddText(2, "MSG", "hello");
  Screen(0, "GLOBAL");
  Po3Fixture& s1 = Screen(1, "ONE");
  s1.code = Bytes(8, 0);
  s1.Member("T1", false, 0);
  ASSERT_EQ(Run(), kGen1Done) << Log();
  ASSERT_EQ(b->textures.size(), 1u);
  EXPECT_EQ(b->textures[0].number, 1);
  // No screen refers to MSG, yet it is listed, so a registered text gets into the list without
  // being used.
  ASSERT_EQ(b->texts.size(), 1u);
  EXPECT_EQ(b->texts[0].number, 2);
  ASSERT_EQ(b->memoryTable.size(), 2u);
  EXPECT_EQ(b->memoryTable[1].name, "ONE");
}

TEST_F(Yp3Link, RelocationsAddTheAreaInTheGlobalScreenOnly) {
  Po3Fixture& g = Screen(0, "GLOBAL");
  // The first directory word is 0x40, and the area below has 6 bytes. The global screen ends up
  // with 0x46, while ONE, whose block holds no area, keeps 0x40 in spite of its relocation record.
  g.directory = {0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  g.Relocation(0);
  Po3Fixture& s1 = Screen(1, "ONE");
  s1.directory = g.directory;
  s1.Relocation(0);
  services.area = Bytes(6, 0x11);
  ASSERT_EQ(Run(), kGen1Done) << Log();
  EXPECT_EQ(Be32(b->sections[3], BlockAt(0)), 0x46u);
  EXPECT_EQ(Be32(b->sections[3], BlockAt(1)), 0x40u);
}

// Communication sub-blocks: common, host, bar code and the PLC parts.
Bytes PortBlock(uint16_t count, size_t recordSize, uint8_t fill) {
  // A 6-byte head, a mark, the record count and the data offset 6, followed by the records. In the
  // gathered blocks the screen number takes the place of the mark and the offset is counted anew.
  plat::ByteWriter w(plat::Endian::Big);
  w.u16(0xFFFF), w.u16(count), w.u16(6);
  for (size_t i = 0; i < count * recordSize; ++i) w.u8(fill);
  return w.take();
}

TEST_F(Yp3Link, CommonAndBarcodeBlocks) {
  // Two screens give 6 x 3 = 18 (0x12) bytes of directory. The global screen's 6 data bytes start
  // there, so those of ONE start at 24 (0x18).
  Screen(0, "GLOBAL").comm[0] = PortBlock(1, 6, 0x11);
  Po3Fixture& s1 = Screen(1, "ONE");
  s1.comm[0] = PortBlock(2, 6, 0x22);
  s1.comm[2] = PortBlock(3, 2, 0x33);
  ASSERT_EQ(Run(), kGen1Done) << Log();
  const Bytes& common = b->comm.common;
  // Directory {screen, count, offset} from 6 x (S + 1), the end entry, the data.
  EXPECT_EQ(plat::Hex(Bytes(common.begin(), common.begin() + 18)),
            "000000010012" "000100020018" "FFFFFFFFFFFF");
  EXPECT_EQ(common.size(), 18u + 6 + 12);
  EXPECT_EQ(b->counters.system[10], 80u * 2 + 12);
  // The bar code block starts with the number of entries and has no end entry, so its data begins
  // at 2 + 6 = 8.
  EXPECT_EQ(plat::Hex(b->comm.barcode), "0001" "000100030008" "333333333333");
  EXPECT_EQ(b->counters.system[13], 8u * 2 + 4 * 3);
  // No screen supplied data for this block, so it stays empty.
  EXPECT_TRUE(b->comm.tenkey.empty());
}

TEST_F(Yp3Link, HostBlockOfOption00WithoutUsersIsTwoNulBytes) {
  // Even without a user this option yields a block, which consists of the entry count 0 alone.
  p.proj.head.options[6] = "00";
  Screen(0, "GLOBAL");
  Screen(1, "ONE");
  ASSERT_EQ(Run(), kGen1Done) << Log();
  EXPECT_EQ(plat::Hex(b->comm.host), "0000");
}

TEST_F(Yp3Link, HostBlockOfOption00) {
  p.proj.head.options[6] = "00";
  Screen(0, "GLOBAL");
  plat::ByteWriter w(plat::Endian::Big);
  // The host head is 16 bytes, since it starts with the screen name. It ends with the mark, the
  // count and the data offset; two records of 12 bytes follow.
  w.fixedString("ONE", 10), w.u16(0xFFFF), w.u16(2), w.u16(16);
  for (int i = 0; i < 24; ++i) w.u8(0x44);
  Screen(1, "ONE").comm[1] = w.take();
  ASSERT_EQ(Run(), kGen1Done) << Log();
  const Bytes& host = b->comm.host;
  ASSERT_EQ(host.size(), 2u + 16 + 24);
  EXPECT_EQ(Be16(host, 0), 1u);
  EXPECT_EQ(Be16(host, 2 + 10), 1u);   // screen number
  // One entry puts the data at 16 + 2 = 18, where the block itself had 16.
  EXPECT_EQ(Be16(host, 2 + 14), 18u);  // data offset 16 x S + 2
  EXPECT_EQ(b->counters.system[12], 12u);
}

Bytes PlcSubBlock(std::vector<std::pair<uint16_t, uint32_t>> fixups,
                  const std::array<std::pair<std::vector<uint16_t>, Bytes>, 3>& lists) {
  plat::ByteWriter w(plat::Endian::Little);
  w.u16(uint16_t(fixups.size()));
  for (auto [v, at] : fixups) w.u16(v), w.u32(at);
  for (const auto& [ids, data] : lists) {
    // Both sizes are in bytes, not records, and stand in front of the records and their data. They
    // are little-endian, while the records are big-endian.
    w.u32(uint32_t(18 * ids.size()));
    w.u32(uint32_t(data.size()));
    for (uint16_t id : ids) {
      plat::ByteWriter r(plat::Endian::Big);
      // Nine words make the 18 bytes of a record. The link replaces the first word with the screen
      // number, and the fourth, at byte 6, is the identifier.
      r.u16(0x7777), r.u16(0), r.u16(0), r.u16(id), r.u16(0), r.u16(0), r.u16(0x10), r.u16(0), r.u16(0);
      w.bytes(r.data());
    }
    w.bytes(data);
  }
  return w.take();
}

TEST_F(Yp3Link, PlcPartsRenumberAndPatchTheCode) {
  p.proj.head.options[0] = "07";
  Po3Fixture& g = Screen(0, "GLOBAL");
  // The global screen brings the identifiers 0xC000 and 0xC004; the new one expected for ONE,
  // 0xC005, comes right after the higher of them.
  g.comm[4] = PlcSubBlock({}, {{{{0xC000, 0xC004}, Bytes{1, 2}}, {{}, {}}, {{}, {}}}});
  Po3Fixture& s1 = Screen(1, "ONE");
  s1.code = Bytes(16, 0);
  // List 2 holds one record with the old identifier 0xC801; the fix-up with the same low bits
  // gets the new counter (5), and is written into the code.
  s1.comm[4] = PlcSubBlock({{0xC801, 0}}, {{{{0xC900}, Bytes{3}}, {{}, {}}, {{0xC801}, Bytes{4, 5}}}});
  ASSERT_EQ(Run(), kGen1Done) << Log();
  // The fix-up position is counted from the block start.
  EXPECT_EQ(Be16(b->sections[3], BlockAt(1)), 0xC005);
  const auto& parts = b->comm.plcParts;
  // P0: the global screen's list 0, end record, data padded with four 0xFF.
  ASSERT_EQ(parts[0].size(), 2 * 18u + 18 + 2 + 4);
  EXPECT_EQ(Be16(parts[0], 0), 0u);  // screen number
  // Two records of 18 bytes come first, so the end record starts at byte 36.
  EXPECT_EQ(parts[0][36], 0xFF);
  // P1: ONE's list 2 with the new identifier and the screen number.
  ASSERT_EQ(parts[1].size(), 18u + 18 + 2 + 4);
  EXPECT_EQ(Be16(parts[1], 0), 1u);
  EXPECT_EQ(Be16(parts[1], 6), 0xC005);
  // P2: ONE's list 0; odd data gets five 0xFF.
  EXPECT_EQ(parts[2].size(), 18u + 18 + 1 + 5);
  EXPECT_TRUE(parts[3].empty());
}

TEST_F(Yp3Link, DeviceTableGathersEveryScreensTail) {
  Screen(0, "GLOBAL");
  Po3Fixture& s1 = Screen(1, "ONE");
  // With no device data in either screen the gathered table stays empty, but DEMO.PLC is still
  // written with its heading.
  s1.comm[5] = {};
  ASSERT_EQ(Run(), kGen1Done) << Log();
  EXPECT_TRUE(b->comm.deviceTable.empty());
  EXPECT_EQ(AccessKindFile(p.session, kKindDt4), 0);
  EXPECT_EQ(Slurp(p.Out("DEMO.PLC")).substr(0, 12), "[PLC DEVICE]");
}

TEST_F(Yp3Link, DamagedScreenFileIsLogged) {
  Screen(0, "GLOBAL");
  Screen(1, "ONE");
  // Run() is not used here, because it would write the whole ONE.PO3 again over the cut one.
  for (auto& [name, f] : screens) p.WritePo3(name, f);
  Bytes cut = screens["ONE"].Encode();
  // 150 bytes keep the fields before byte 144 but only 6 of the 28 bytes of body offsets, so the
  // tables cannot be located.
  cut.resize(150);
  Save(p.Out("ONE.PO3"), cut);
  p.Bind();
  b = std::make_unique<Yp3Build>(p.session, services);
  EXPECT_EQ(LinkScreensPac(*b), kGen1Failed);
  EXPECT_NE(Log().find("Cannot read the data of Screen[ONE]"), std::string::npos);
}

}  // namespace
}  // namespace kiltrum::test
