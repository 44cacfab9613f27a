/*
 * Drives the link's device tables the way a build does: a table kind is started with the expected
 * screen count, each screen's table is added with its registration number, and the finish step
 * closes the block whose bytes are then compared. The helpers build the per-screen input by hand,
 * so index offsets, renumbering and padding can be followed from known sizes. Running state such
 * as totals, the global device counter and protocol lengths lives in the YraBuild, so the order of
 * the add calls matters. The last test covers the split of a screen's device area into its six
 * tables.
 */
#include "buildlib/download/device_tables_link.h"

#include <gtest/gtest.h>

#include "buildlib/download/tests/download_fixture.h"

namespace kiltrum {
namespace {

using plat::Endian;

// A screen's port table of kinds 0, 2 and 3: 6-byte header with the item count, then the items.
plat::Bytes PortTable(uint16_t m, size_t itemSize, uint8_t fill) {
  // The 0xFFFF is a placeholder that the link replaces with the screen's registration number, and
  // the 6 is the item offset within this table, which the link turns into an offset within the
  // joined one.
  plat::ByteWriter w(Endian::Big);
  w.u16(0xFFFF);
  w.u16(m);
  w.u16(6);
  for (size_t i = 0; i < m * itemSize; ++i) w.u8(fill);
  return w.take();
}

// A screen's PLC device table: no global numbers, three groups of (records, protocol bytes).
plat::Bytes PlcTable(std::array<std::pair<size_t, size_t>, 3> groups, uint16_t globalNumber = 0x8000) {
  // The group sizes are little-endian while the device records inside are big-endian. The groups
  // go to different sub-tables by screen: event and cyclic for the global screen; local event,
  // local cyclic and global cyclic for an ordinary one.
  plat::ByteWriter w(Endian::Little);
  w.u16(0);
  for (auto [records, protocol] : groups) {
    w.u32(uint32_t(records * 20));
    w.u32(uint32_t(protocol));
    for (size_t r = 0; r < records; ++r) {
      plat::ByteWriter rec(Endian::Big);
      // A tag that differs from the registration numbers used here, so a record that was not
      // retagged shows up in the comparison.
      rec.u16(0xEEEE);
      rec.zeros(4);
      rec.u16(globalNumber);
      rec.zeros(4);
      rec.u16(uint16_t(r * 2));  // offset into the protocol data
      rec.zeros(6);
      w.bytes(rec.data());
    }
    w.zeros(protocol);
  }
  return w.take();
}

// Make sets the option before binding and building, because options[6] selects between the two HST
// forms: "00" gives the first and "10" the second.
struct DeviceTables : ::testing::Test {
  DeviceTables() : p("devtables") {}
  YraBuild Make(const char* option06 = "..") {
    p.proj.head.options[6] = option06;
    p.Bind();
    return YraBuild(p.session);
  }
  test::DownloadProject p;
};

TEST_F(DeviceTables, BcrIndexOffsetsAndTotals) {
  YraBuild b = Make();
  b.devices.kindCount[kDevBcr] = 3;
  StartDeviceTable(b, kDevBcr, 3);
  const uint16_t counts[3] = {2, 0, 5};
  // A screen with no items still gets an index entry. Items start at 2 + 3 x 6 = 20 (0x14); screen
  // 1 adds 4 bytes, so screens 2 and 3 both point to 24 (0x18).
  for (uint16_t i = 0; i < 3; ++i) AddDeviceTable(b, kDevBcr, PortTable(counts[i], 2, uint8_t(0xA0 + i)), uint16_t(i + 1), false);
  FinishDeviceTable(b, kDevBcr);
  const plat::Bytes& t = b.devices.bcr;
  ASSERT_EQ(t.size(), 36u);  // 2 + 3 x 6 + 14, padded to 4
  EXPECT_EQ(plat::Hex({t.data(), 20}), "0003" "000100020014" "000200000018" "000300050018");
  EXPECT_EQ(plat::Hex({t.data() + 20, 16}), "A0A0A0A0A2A2A2A2A2A2A2A2A2A20000");
  // The 7 is the item sum 2 + 0 + 5, the 3 the number of screens.
  EXPECT_EQ(b.counters.totals[9], 8u * 3 + 4 * 7);
}

TEST_F(DeviceTables, CommonTableEndsItsIndexWithFfBytes) {
  YraBuild b = Make();
  b.devices.kindCount[kDevCommon] = 1;
  StartDeviceTable(b, kDevCommon, 2);
  AddDeviceTable(b, kDevCommon, PortTable(1, 6, 0x11), 0, true);
  FinishDeviceTable(b, kDevCommon);
  // The item offset 0x0C counts the 6-byte index entry and the 6 bytes of 0xFF behind it. The 18
  // bytes are then padded to 20.
  EXPECT_EQ(plat::Hex(b.devices.common), "00000001000C" "FFFFFFFFFFFF" "111111111111" "0000");
  EXPECT_EQ(b.counters.totals[6], 74u + 24);
}

TEST_F(DeviceTables, HstFirstFormWithoutTablesIsFourZeroBytes) {
  YraBuild b = Make("00");
  FinishDeviceTable(b, kDevHst);
  EXPECT_EQ(plat::Hex(b.devices.hst), "00000000");
}

TEST_F(DeviceTables, HstFirstFormIndexEntries) {
  YraBuild b = Make("00");
  b.devices.kindCount[kDevHst] = 1;
  StartDeviceTable(b, kDevHst, 2);
  plat::ByteWriter w(Endian::Big);
  w.fixedString("S1", 10);
  w.u16(0xFFFF);
  w.u16(1);
  w.u16(16);
  w.fixedString("P1", 10);
  w.u16(0);
  AddDeviceTable(b, kDevHst, w.data(), 4, false);
  FinishDeviceTable(b, kDevHst);
  // The input's offset 16 becomes 18 (0x12) because the joined table has a 2-byte count in front.
  // The last two bytes pad 30 to 32.
  EXPECT_EQ(plat::Hex(b.devices.hst), "0001" "53310000000000000000" "0004" "0001" "0012"
                                      "50310000000000000000" "0000" "0000");
  EXPECT_EQ(b.counters.totals[8], 6u);
}

TEST_F(DeviceTables, HstSecondFormTagsRecordsAndEndsWithFfBytes) {
  YraBuild b = Make("10");
  b.devices.kindCount[kDevHst] = 1;
  StartDeviceTable(b, kDevHst, 3);
  // The total is already charged when the table is started, before a screen is added.
  EXPECT_EQ(b.counters.totals[8], 4124u);
  plat::ByteWriter w(Endian::Big);
  w.u16(1);
  w.u16(0xFFFF);
  w.u16(7);
  w.u16(0x1234);
  w.u16(0x4005);
  AddDeviceTable(b, kDevHst, w.data(), 2, false);
  FinishDeviceTable(b, kDevHst);
  // The screen's leading count is dropped, its 0xFFFF becomes registration number 2, and 8 bytes
  // of 0xFF close the 8-byte record.
  EXPECT_EQ(plat::Hex(b.devices.hst), "0002000712344005FFFFFFFFFFFFFFFF");
}

TEST_F(DeviceTables, PlcSubTablesProtocolOffsetsAndGlobalNumbers) {
  YraBuild b = Make();
  b.devices.kindCount[kDevPlc] = 2;
  StartDeviceTable(b, kDevPlc, 2);
  // The global screen: event and cyclic groups; its last global number 0x8004 raises the counter to 5.
  ASSERT_EQ(AddDeviceTable(b, kDevPlc, PlcTable({{{1, 4}, {1, 0}, {0, 0}}}, 0x8004), 0, true), 0);
  // An ordinary screen: local event with protocol, one global cyclic record renumbered.
  ASSERT_EQ(AddDeviceTable(b, kDevPlc, PlcTable({{{1, 2}, {0, 0}, {1, 0}}}), 3, false), 0);
  ASSERT_EQ(AddDeviceTable(b, kDevPlc, PlcTable({{{1, 2}, {0, 0}, {0, 0}}}), 4, false), 0);
  FinishDeviceTable(b, kDevPlc);
  const auto& plc = b.devices.plc;
  // GLOBAL EVENT: record, 20 bytes 0xFF, 4 protocol bytes, 4 bytes 0xFF.
  ASSERT_EQ(plc[0].size(), 20u + 20 + 4 + 4);
  EXPECT_EQ(plat::Hex({plc[0].data(), 2}), "0000");
  EXPECT_EQ(plat::Hex({plc[0].data() + 44, 4}), "FFFFFFFF");
  // GLOBAL CYCLIC: the global screen's record, then screen 3's renumbered to counter 5.
  ASSERT_EQ(plc[1].size(), 40u);
  EXPECT_EQ(plat::Hex({plc[1].data() + 20, 8}), "0003000000008005");
  // LOCAL EVENT: the second screen's protocol offset moves behind the first's 2 bytes.
  ASSERT_EQ(plc[2].size(), 40u + 20 + 4 + 4);
  // Screen 3 comes first and keeps protocol offset 0; screen 4's record follows 20 bytes later.
  EXPECT_EQ(plat::Hex({plc[2].data() + 12, 2}), "0000");
  EXPECT_EQ(plat::Hex({plc[2].data() + 20, 2}), "0004");
  EXPECT_EQ(plat::Hex({plc[2].data() + 32, 2}), "0002");
  EXPECT_TRUE(plc[3].empty());
}

TEST_F(DeviceTables, LocalCyclicLimit) {
  YraBuild b = Make();
  // 0xBFFF records still fit; a single further one brings the total to 0xC000 and is refused, so
  // the limit counts over the screens and not within one.
  ASSERT_EQ(AddDeviceTable(b, kDevPlc, PlcTable({{{0, 0}, {0xC000 - 1, 0}, {0, 0}}}), 1, false), 0);
  EXPECT_EQ(AddDeviceTable(b, kDevPlc, PlcTable({{{0, 0}, {1, 0}, {0, 0}}}), 2, false), -2);
  p.session.FlushErrorLog(0);
  EXPECT_EQ(p.Log(), "Total device number in communication [LOCAL CYCLIC] exceeds limit.(EL064)\r\n");
}

TEST_F(DeviceTables, ProtocolLimitReportsTheExcess) {
  YraBuild b = Make();
  // 0x10003 is 65539 bytes and the message reports 4 over, so 65535 is the most a sub-table's
  // protocol data may hold.
  EXPECT_EQ(AddDeviceTable(b, kDevPlc, PlcTable({{{1, 0x10003}, {0, 0}, {0, 0}}}), 1, false), -2);
  p.session.FlushErrorLog(0);
  EXPECT_EQ(p.Log(), "Total protocol number in transmission [LOCAL EVENT] exceeds limit.(EL065)\r\n[4]Byte Over.\r\n");
}

TEST(DeviceArea, SplitsTheSixTablesAndRefusesDamage) {
  plat::ByteWriter w(Endian::Little);
  // Six offsets fill bytes 0 to 23 and 0 marks an absent table. A table runs to the next non-zero
  // offset or the end of the area: 24 to 28, 28 to 30, and 30 to 32.
  for (uint32_t s : {24u, 0u, 28u, 0u, 0u, 30u}) w.u32(s);
  w.bytes(plat::Bytes{1, 2, 3, 4, 5, 6, 7, 8});
  auto t = SplitDeviceArea(w.data());
  EXPECT_EQ(t[0].size(), 4u);
  EXPECT_EQ(t[2].size(), 2u);
  EXPECT_EQ(t[5].size(), 2u);
  EXPECT_TRUE(t[1].empty());
  plat::Bytes bad = w.data();
  // An offset of 500 lies outside the 32-byte area, and the 10-byte area below cannot even hold
  // the six offsets; both must give empty tables.
  plat::StoreU32(bad.data(), 500, Endian::Little);
  EXPECT_TRUE(SplitDeviceArea(bad)[0].empty());
  EXPECT_TRUE(SplitDeviceArea(plat::Bytes(10, 0))[0].empty());
}

}  // namespace
}  // namespace kiltrum
