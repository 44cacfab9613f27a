/*
 * Checks the graphics and driver sections of a build against exact bytes. The section tests set
 * project options and files, call Bind, run one section builder on a YraBuild and read the result
 * from its sections array, index 0 for graphics and 1 for drivers. Failures return -1 and are
 * checked through the error log, which is flushed before it is read. The fixed tables, the driver
 * names and the little-endian driver conversion are called directly, without a project.
 */
#include <gtest/gtest.h>

#include "buildlib/download/tests/download_fixture.h"
#include "buildlib/download/yra_build.h"

namespace kiltrum {
namespace {

using plat::Endian;

// The external character file: data-file header, block header with the count, 34-byte records.
plat::Bytes CharFile(std::initializer_list<uint16_t> codes) {
  // The file is little-endian whatever the panel is. The count lies at 288 + 8 = 296 and the
  // records start at 304, so even a file with no characters is 304 bytes long.
  plat::ByteWriter w(Endian::Little);
  w.zeros(288);
  w.zeros(8);
  w.u16(uint16_t(codes.size()));
  w.zeros(6);
  for (uint16_t c : codes) {
    w.u16(c);
    // The rising values 0 to 31 would show a swapped or shifted pattern byte in the section.
    for (int i = 0; i < 32; ++i) w.u8(uint8_t(i));
  }
  return w.take();
}

TEST(GraphicsSection, FixedTablesAndEndMark) {
  plat::Bytes s = GraphicsSectionHead(false, Endian::Big);
  ASSERT_EQ(s.size(), 552u);
  // The four leading words are offsets: 16, 24, 40 and 552. The patterns fill 40 to 552, 16 of 32
  // bytes each, and 552 is also the size of the head, where the external characters begin.
  EXPECT_EQ(plat::Hex({s.data(), 40}),
            "00000010000000180000002800000228"
            "0001000200040006FFFFFFFFAAAAAAAAFAFAFAFAFEFEFEFE");
  // Pattern 2 at 40 + 2 x 32: rows AA 55 ... each byte doubled.
  EXPECT_EQ(plat::Hex({s.data() + 104, 4}), "AAAA5555");
  // Pattern 4 (horizontal stripes) becomes pattern 5's (vertical) on a vertical project.
  plat::Bytes v = GraphicsSectionHead(true, Endian::Big);
  EXPECT_EQ(plat::Hex({s.data() + 40 + 4 * 32, 4}), "FFFF0000");
  EXPECT_EQ(plat::Hex({v.data() + 40 + 4 * 32, 4}), "AAAAAAAA");
  EXPECT_EQ(plat::Hex({v.data() + 40 + 5 * 32, 4}), "FFFF0000");
  plat::Bytes le = GraphicsSectionHead(false, Endian::Little);
  EXPECT_EQ(plat::Hex({le.data(), 4}), "10000000");
}

TEST(GraphicsSection, ExternalCharacters) {
  struct Case {
    std::string file;  // "" none, "*" the written file, else a path as given
    plat::Bytes contents;
    int16_t result;
    // 556 is the 552-byte head plus the 4-byte end mark. Each character adds 36 bytes: its code,
    // two zero bytes and 32 pattern bytes, so two add 72.
    size_t size;
  };
  test::DownloadProject p("graphics");
  const std::string chars = p.projectDir + "USER.F16";
  // A path with an extension but no base name counts as no file, not as a missing one.
  const std::string none = p.projectDir + ".F16";
  const std::string missing = p.projectDir + "GONE.F16";
  const Case cases[] = {
      {"", {}, 0, 556},
      {none, {}, 0, 556},
      {chars, CharFile({}), 0, 556},
      {chars, CharFile({0x8140, 0x8141}), 0, 556 + 72},
      {missing, {}, -1, 0},
  };
  for (const Case& c : cases) {
    // CharFile({}) still has its headers, so that case does write a file; GONE.F16 is never
    // created.
    if (!c.contents.empty()) test::Save(chars, c.contents);
    p.proj.head.externalCharFile = c.file.c_str();
    p.Bind();
    YraBuild b(p.session);
    ASSERT_EQ(BuildGraphicsSection(b), c.result) << c.file;
    p.session.FlushErrorLog(0);
    if (c.result < 0) {
      EXPECT_NE(p.Log().find("External character file[" + missing + "] does not exist.(EL070)"),
                std::string::npos);
      continue;
    }
    const plat::Bytes& s = b.sections[0];
    ASSERT_EQ(s.size(), c.size);
    EXPECT_EQ(plat::Hex({s.data() + s.size() - 4, 4}), "FFFFFFFF");
    if (c.size > 556) {
      EXPECT_EQ(plat::Hex({s.data() + 552, 6}), "814000000001");
    }
  }
}

TEST(GraphicsSection, LittleEndianPanelTurnsOnlyTheCharacterCode) {
  test::DownloadProject p("graphics650", 650);
  const std::string chars = p.projectDir + "USER.F16";
  test::Save(chars, CharFile({0xF040}));
  p.proj.head.externalCharFile = chars.c_str();
  p.Bind();
  YraBuild b(p.session);
  ASSERT_EQ(BuildGraphicsSection(b), 0);
  const plat::Bytes& s = b.sections[0];
  ASSERT_EQ(s.size(), 556u + 36);
  // The same offsets as on a big-endian panel, low byte first: 28020000 is 0x228, or 552.
  EXPECT_EQ(plat::Hex({s.data(), 16}), "10000000180000002800000028020000");
  // Code F040 is stored as 40F0, while the pattern bytes 00 01 02 03 keep their order.
  EXPECT_EQ(plat::Hex({s.data() + 552, 8}), "40F0000000010203");
  EXPECT_EQ(plat::Hex({s.data() + 588, 4}), "FFFFFFFF");
}

TEST(DriverName, PortPrefixAndSharedDrivers) {
  struct Case {
    int port;
    const char* option;
    const char* name;
  };
  // On port 0 some options share another's driver, as CF and C5 both give COMC4. The same CF on
  // port 2 stays BCRCF, and port 7 gets no prefix.
  for (const Case& c : {Case{0, "10", "COM10"}, Case{0, "CF", "COMC4"}, Case{0, "18", "COM14"},
                        Case{0, "65", "COM64"}, Case{0, "1E", "COM19"}, Case{0, "D2", "COMD1"},
                        Case{0, "F0", "COMEC"}, Case{0, "C5", "COMC4"}, Case{0, "D1", "COMD1"},
                        Case{2, "CF", "BCRCF"}, Case{4, "03", "TEN03"}, Case{6, "00", "HST00"},
                        Case{7, "01", "01"}})
    EXPECT_EQ(DriverName(c.port, c.option), c.name);
}

TEST(DriverSection, DirectoryDriversAndTables) {
  test::DownloadProject p("drivers");
  p.proj.head.options[0] = "10";
  p.proj.head.options[2] = "20";
  // Each block has its own fill byte, so the section shows which source a byte came from.
  plat::Bytes com(24, 0xC1), bcr(20, 0xB2), prn(8, 0x77);
  test::Save(p.systemDir + "COM10.PT5", com);
  test::Save(p.systemDir + "BCR20.PT5", bcr);
  test::Save(p.systemDir + "PRN01.PT5", prn);  // not used: port 1 is ".."
  p.Bind();
  YraBuild b(p.session);
  b.devices.common = plat::Bytes(8, 0xCC);
  b.devices.bcr = plat::Bytes(4, 0xDD);
  ASSERT_EQ(BuildDriverSection(b), 0);
  const plat::Bytes& s = b.sections[1];
  // The directory has nine 8-byte entries, 72 bytes: entry 0 is the common table and entry n + 1
  // is port n. The common table lies at 72, COM10 at 80, BCR20 at 104 and its device table at 124.
  ASSERT_EQ(s.size(), 72u + 8 + 24 + 20 + 4);
  EXPECT_EQ(plat::Hex({s.data(), 32}),
            "0001000000000048" "0001000000000050" "0000000000000000" "0001000000000068");
  for (size_t e = 4; e < 9; ++e) EXPECT_EQ(plat::Hex({s.data() + 8 * e, 8}), "0000000000000000") << e;
  // Port 0 has no device table (no PLC device block): its driver's word at 16 becomes 0.
  EXPECT_EQ(plat::Hex({s.data() + 80 + 12, 12}), "C1C1C1C100000000C1C1C1C1");
  // BCR keeps its driver and has its table behind it.
  EXPECT_EQ(plat::Hex({s.data() + 104 + 16, 8}), "B2B2B2B2DDDDDDDD");
}

// A driver that is missing, empty or shorter than its head fails the section with EL071.
TEST(DriverSection, MissingOrEmptyDriverNamesTheSystemFolder) {
  // -1 writes no file, and 19 is one byte short of the 20-byte head that the next test's driver
  // just fills.
  for (int size : {-1, 0, 19}) {
    test::DownloadProject p("drivermissing" + std::to_string(size + 1));
    p.proj.head.options[0] = "10";
    if (size >= 0) test::Save(p.systemDir + "COM10.PT5", plat::Bytes(size_t(size), 0x11));
    p.Bind();
    YraBuild b(p.session);
    EXPECT_EQ(BuildDriverSection(b), -1) << size;
    EXPECT_TRUE(b.sections[1].empty()) << size;
    p.session.FlushErrorLog(0);
    EXPECT_NE(p.Log().find("No connection machine information file in [" + p.systemDir + "].(EL071)"),
              std::string::npos) << size;
  }
}

TEST(DriverSection, PlcDeviceBlockBehindTheDriver) {
  test::DownloadProject p("driverplc");
  p.proj.head.options[0] = "10";
  test::Save(p.systemDir + "COM10.PT5", plat::Bytes(20, 0x11));
  p.Bind();
  YraBuild b(p.session);
  b.devices.plc[1] = plat::Bytes(6, 0xAB);  // GLOBAL CYCLIC only
  ASSERT_EQ(BuildDriverSection(b), 0);
  const plat::Bytes& s = b.sections[1];
  ASSERT_EQ(s.size(), 72u + 20 + 24);
  // The block follows the driver at 72 + 20 = 92. It opens with four offsets counted from its own
  // start, zero for an absent table; table 1 is at 16, and its 6 bytes are padded to 8.
  EXPECT_EQ(plat::Hex({s.data() + 92, 24}), "00000000000000100000000000000000ABABABABABAB0000");
}

TEST(DriverSection, LittleEndianConversion) {
  // Header: A = 24, C = 80, D = 100.
  plat::ByteWriter w(Endian::Big);
  w.u32(24);
  w.u32(0x01020304);
  w.u32(80);
  w.u32(100);
  w.u32(0x0A0B0C0D);
  w.zeros(4);
  w.zeros(26);                 // A + 0
  w.u16(0x1122);               // A + 26
  w.u16(0x3344);               // A + 28
  for (uint32_t i = 0; i < 4; ++i) w.u32(0x10203040 + i);  // A + 30
  w.u16(0x5566);               // A + 46
  while (w.size() < 80) w.u8(0);
  // The strings end at 83, so the records behind them start at the next multiple of four, 84.
  w.u8('a');
  w.u8(0xFF);  // first string
  w.u8(0xFF);  // second string
  while (w.size() < 84) w.u8(0);
  w.u32(0x12345678);
  w.u16(0x9ABC);
  w.u16(0);
  // This word ends the record list, yet the 16-bit value behind it must still be turned, as the
  // 0201 expected below shows.
  w.u32(0xFFFFFFFF);
  w.u16(0x0102);
  w.u16(0);
  while (w.size() < 100) w.u8(0);
  for (uint32_t i = 0; i < 5; ++i) w.u32(0xA0B0C0D0 + i);
  plat::Bytes d = w.take();
  plat::Bytes le = d;
  ConvertDriverToLittleEndian(le);
  EXPECT_EQ(plat::Hex({le.data(), 8}), "1800000004030201");
  EXPECT_EQ(plat::Hex({le.data() + 24 + 26, 6}), "221144334030");
  EXPECT_EQ(plat::Hex({le.data() + 24 + 46, 2}), "6655");
  EXPECT_EQ(plat::Hex({le.data() + 84, 16}), "78563412BC9A0000FFFFFFFF02010000");
  EXPECT_EQ(plat::Hex({le.data() + 100, 4}), "D0C0B0A0");
  EXPECT_EQ(plat::Hex({le.data() + 116, 4}), "D4C0B0A0");
  // A short or odd driver is converted as far as it reaches, never past its end.
  plat::Bytes shortDriver(10, 0xFF);
  // The header is cut off inside its third word, and the first offset reads as 0xFFFFFFFF, far
  // beyond the 10 bytes.
  ConvertDriverToLittleEndian(shortDriver);
  EXPECT_EQ(shortDriver.size(), 10u);
}

}  // namespace
}  // namespace kiltrum
