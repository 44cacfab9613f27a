/*
 * Checks PLC types 5 and 24, which accept the same device numbers but send them differently. Type
 * 5 writes its frame as text, with two characters for a data byte, while type 24 sends plain
 * bytes. They also place bits differently: type 5 counts positions of written coils in bytes, type
 * 24 in 16-bit words. In both, addresses are one less than the device number, and a refused run
 * leaves a message in the log and still returns 0.
 */
#include "buildlib/plc/family_5_24.h"

#include <gtest/gtest.h>

#include "buildlib/plc/family_53.h"
#include "buildlib/plc/plc_type_table.h"
#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

class Type5 : public FamilyTest {
 protected:
  Type5() : FamilyTest("50") {}
};

TEST_F(Type5, NamesOfTheSharedChecker) {
  // The table is indexed by type number. Padding happens at the front, so 4001 becomes 04001 and
  // lands in area 0, not in area 4.
  test::ExpectNames(session, kPlcTypes[5].check,
                    {{"1", "00001"}, {"4001", "04001"}, {"40001", "40001"}, {"00000", nullptr},
                     {"20001", nullptr}, {"400001", nullptr}});
  EXPECT_EQ(kPlcTypes[24].check, kPlcTypes[53].check);
}

TEST_F(Type5, AsciiFrames) {
  std::vector<DeviceItem> read = Declaration("40001", 1, 1, "F7");
  // Station F7 is copied as hex digits. The length 0x11 covers 13 characters of text and four
  // closing bytes.
  EXPECT_EQ(CreatedFrames(CreateType5, 0, read), "00 11 " + HexText(":F70300000001") + " 87 87 0D 0A");
  std::vector<DeviceItem> coils = Declaration("00001", 10, 0);
  // Ten coils need two data bytes, written as four characters, hence four 80 places. The ninth
  // coil opens the second byte, so position goes to 2 and the mask starts again at bit 0.
  EXPECT_EQ(CreatedFrames(CreateType5, 0, coils),
            "00 17 " + HexText(":010F0000000A02") + " 80 80 80 80 87 87 0D 0A");
  EXPECT_EQ(coils[7].FramePosition & 0x7FFF, 1);
  EXPECT_EQ(coils[8].FramePosition & 0x7FFF, 2);
  EXPECT_EQ(coils[8].BitMask, 0x0001);
  std::vector<DeviceItem> regs = Declaration("40001", 2, 0);
  EXPECT_EQ(CreatedFrames(CreateType5, 0, regs),
            "00 1B " + HexText(":01100000000204") + " 80 80 80 80 80 80 80 80 87 87 0D 0A");
  EXPECT_EQ(Log(), "");
}

TEST_F(Type5, CoilsAreReadOneByOne) {
  std::vector<DeviceItem> coils = Declaration("00001", 3, 1);
  // The count stays at 3, whereas type 24 widens bit reads to 16.
  EXPECT_EQ(CreatedFrames(CreateType5, 0, coils), "00 11 " + HexText(":010100000003") + " 87 87 0D 0A");
}

TEST_F(Type5, RefusedRuns) {
  std::vector<DeviceItem> write = Declaration("30001", 1, 0);
  // One more than the 32 registers allowed; the message names the 33rd, 40033.
  std::vector<DeviceItem> longRun = Declaration("40001", 33, 1);
  ASSERT_EQ(CreateType5(tables, 0, write), 0);
  ASSERT_EQ(CreateType5(tables, 0, longRun), 0);
  EXPECT_EQ(Log(),
            "Screen [MAIN] : continuous figure of device[01~30001] is out of range.(EL062)\n"
            "Screen [MAIN] : continuous figure of device[01~40033] is out of range.(EL062)\n");
}

class Type24 : public FamilyTest {
 protected:
  Type24() : FamilyTest("51") {}
};

TEST_F(Type24, RtuFrames) {
  std::vector<DeviceItem> read = Declaration("00020", 1, 1);
  // 00020 has address 19, which is bit 3 of the group at address 16. The item takes the name of
  // that group, 00017, and mask 0x0008.
  EXPECT_EQ(CreatedFrames(CreateType24, 0, read), "00 08 01 01 00 10 00 10 8A 8A");
  EXPECT_STREQ(read[0].Name, "00017");
  EXPECT_EQ(read[0].BitMask, 0x0008);
  std::vector<DeviceItem> coils = Declaration("00001", 17, 0);
  // A written run keeps its exact count of 17 and needs three bytes; the last coil is in the
  // second word.
  EXPECT_EQ(CreatedFrames(CreateType24, 0, coils), "00 0C 01 0F 00 00 00 11 03 80 80 80 8A 8A");
  EXPECT_EQ(coils[16].FramePosition & 0x7FFF, 2);
  std::vector<DeviceItem> regs = Declaration("30001", 2, 1);
  EXPECT_EQ(CreatedFrames(CreateType24, 0, regs), "00 08 01 04 00 00 00 02 8A 8A");
  // Seventeen inputs are two groups of 16.
  std::vector<DeviceItem> inputs = Declaration("10001", 17, 1);
  EXPECT_EQ(CreatedFrames(CreateType24, 0, inputs), "00 08 01 02 00 00 00 20 8A 8A");
  EXPECT_EQ(inputs[16].FramePosition, 2);
  std::vector<DeviceItem> write = Declaration("30001", 1, 0);
  ASSERT_EQ(CreateType24(tables, 0, write), 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~30001] is out of range.(EL062)\n");
}

TEST_F(Type24, RegisterRunsByVariant) {
  std::vector<DeviceItem> hundred = Declaration("40001", 100, 1);
  ASSERT_EQ(CreateType24(tables, 0, hundred), 0);
  EXPECT_EQ(Log(), "");
  // Changing the code lowers the register limit for the calls that follow: 51 accepts 100
  // registers, 52 only 16.
  SetCode("52");
  std::vector<DeviceItem> sixteen = Declaration("40001", 16, 1);
  ASSERT_EQ(CreateType24(tables, 0, sixteen), 0);
  EXPECT_EQ(Log(), "");
  std::vector<DeviceItem> seventeen = Declaration("40001", 17, 1);
  ASSERT_EQ(CreateType24(tables, 0, seventeen), 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~40017] is out of range.(EL062)\n");
}

TEST_F(Type24, CyclicCoilGroupsJoinUpToEightWords) {
  std::vector<DeviceItem> items;
  for (int g = 0; g < 9; ++g) {
    char name[8];
    // Takes the first coil of nine groups in a row: 00001, 00017 and so on up to 00129.
    std::snprintf(name, sizeof name, "%05d", g * 16 + 1);
    items.push_back(Item(name, 1, 0x81));
  }
  ASSERT_EQ(CreateType24(tables, 0x80, items), 0);
  // Eight groups fill a frame, so the ninth starts a new one at position 1.
  EXPECT_EQ(items[7].FramePosition, 8);
  EXPECT_EQ(items[8].FramePosition, 1);
  std::vector<DeviceItem> regs = Cyclic({"40001", "40002", "40004"});
  // The missing 40003 ends the first run.
  EXPECT_EQ(CreatedFrames(CreateType24, 0x80, regs),
            "00 08 01 03 00 00 00 02 8A 8A 00 08 01 03 00 03 00 01 8A 8A");
}

}  // namespace
}  // namespace kiltrum
