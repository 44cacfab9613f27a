#include "buildlib/plc/family_26_32.h"

#include <gtest/gtest.h>

#include "buildlib/plc/registration_blocks.h"
#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;

class Type26 : public FamilyTest {
 protected:
  Type26() : FamilyTest("1C") {}
};

class Type32 : public FamilyTest {
 protected:
  Type32() : FamilyTest("1D") {}
};

TEST_F(Type26, Names) {
  test::ExpectNames(session, CheckType26,
                    {{"D100", "D000100"},  {"TN5", "TN000005"}, {"X1A", "X00001A"},
                     {"SM5", "SM000005"},  {"S5", "S000005"},   {"ZR12", "ZR000012"},
                     {"W0FFFFF", "W0FFFFF"}, {"D100000", nullptr}, {"X1a", nullptr},
                     {"D1A", nullptr},     {"Q0", nullptr},      {"M", nullptr},
                     {"D00000001", nullptr}, {"", nullptr}});
  EXPECT_EQ(LookupDeviceCode("D000100"), 0x3A8);
  EXPECT_EQ(LookupDeviceCode("TN000005"), 0x3C2);
  EXPECT_EQ(LookupDeviceCode("SM000005"), 0x191);
  EXPECT_EQ(LookupDeviceCode("Q0"), 0);
}

TEST_F(Type26, BitReadsShareTheirWord) {
  std::vector<DeviceItem> items = Cyclic({"M000003", "M000005", "M000020"});
  EXPECT_EQ(CreatedFrames(CreateType26, 0x80, items),
            "00 1A 10 02 12 00 F8 01 00 FF FF 03 00 00 01 04 00 00 00 00 00 90 02 00 10 03 82 82");
  EXPECT_STREQ(items[0].Name, "M000000");
  EXPECT_EQ(items[0].BitMask, 0x0008);
  EXPECT_EQ(items[1].BitMask, 0x0020);
  EXPECT_STREQ(items[2].Name, "M000016");
  EXPECT_EQ(items[2].BitMask, 0x0010);
  EXPECT_EQ(items[0].FramePosition, 1);
  EXPECT_EQ(items[1].FramePosition, 1);
  EXPECT_EQ(items[2].FramePosition, 2);
}

TEST_F(Type26, EventFrames) {
  struct Case {
    std::vector<DeviceItem> items;
    const char* hex;
  } cases[] = {
      // Ten written bits: bit units, five placeholder bytes.
      {Declaration("B000000", 10, 0x00),
       "00 1F 10 02 17 00 F8 01 00 FF FF 03 00 00 01 14 01 00 00 00 00 A0 0A 00 80 80 80 80 80 "
       "10 03 82 82"},
      // Two written words: four placeholder bytes; the number is decimal.
      {Declaration("D000100", 2, 0x00),
       "00 1E 10 02 16 00 F8 01 00 FF FF 03 00 00 01 14 00 00 64 00 00 A8 02 00 80 80 80 80 "
       "10 03 82 82"},
      // A hex read of a bit device at station 0x1F.
      {Declaration("X00012F", 1, 0x01, "1F"),
       "00 1A 10 02 12 00 F8 1F 00 FF FF 03 00 00 01 04 00 00 20 01 00 9C 01 00 10 03 82 82"},
  };
  for (Case& c : cases) EXPECT_EQ(CreatedFrames(CreateType26, 0, c.items), c.hex) << c.items[0].Name;
}

TEST_F(Type26, LittleEndianLengthWord) {
  LittleEndian();
  std::vector<DeviceItem> items = Declaration("D000100", 1, 0x01);
  EXPECT_EQ(CreatedFrames(CreateType26, 0, items).substr(0, 5), "1A 00");
}

TEST_F(Type26, LaterPointsPastTheLimitsAreReported) {
  std::vector<DeviceItem> words = Declaration("D000000", 129, 0x01);
  EXPECT_EQ(CreateType26(tables, 0, words), 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~D000128] is out of range.(EL062)\n");
  EXPECT_EQ(session.deviceErrorFlag, -1);
  // Written bits have no point limit; a run past the six digits is out of range.
  std::string before = Log();
  std::vector<DeviceItem> bits = Declaration("M000000", 200, 0x00);
  EXPECT_EQ(CreateType26(tables, 0, bits), 0);
  EXPECT_EQ(Log(), before);
  std::vector<DeviceItem> past = Declaration("D099999", 2, 0x00);
  EXPECT_EQ(CreateType26(tables, 0, past), 0);
  EXPECT_EQ(Log(), before + "Screen [MAIN] : continuous figure of device[01~D100000] is out of range.(EL062)\n");
}

TEST_F(Type32, ScatteredWordsAreRegisteredAndExecuted) {
  cyclic = Cyclic({"D000000", "D000005", "D000009"});
  std::vector<DeviceItem> none;
  ASSERT_EQ(CreateType32(tables, 0, none), 0);
  // The event table carries one registration record and its frame.
  EXPECT_EQ(plat::LoadU32(tables.firstTable.data(), plat::Endian::Little), 20u);
  EXPECT_EQ(test::FamilyTest::TableFrames(tables.firstTable, 20),
            "00 22 10 02 1A 00 F8 01 00 FF FF 03 00 00 01 08 00 00 03 00 00 00 00 A8 05 00 00 A8 "
            "09 00 00 A8 10 03 82 82");
  EXPECT_TRUE(tables.BlockRecords.empty()) << "freed after the emitter";
  EXPECT_EQ(CreatedFrames(CreateType32, 0x80, cyclic),
            "00 14 10 02 0C 00 F8 01 00 FF FF 03 00 00 02 08 00 00 10 03 82 82");
  for (uint16_t i = 0; i < 3; ++i) {
    EXPECT_EQ(cyclic[i].FramePosition, i + 1);
    EXPECT_EQ(cyclic[i].FrameOffset, 0);
    EXPECT_EQ(cyclic[i].GroupKind, kGroupFirst);
    EXPECT_EQ(cyclic[i].DriverWordA, 0xFFFF);
  }
}

TEST_F(Type32, TimerAndCounterContactsStayOutOfTheLists) {
  cyclic = Cyclic({"D000000", "SM000005", "TC000005"});
  SortCyclicItems(cyclic);
  ASSERT_EQ(PlanRegistrationBlocks(tables, 6, 96, 0), 1);
  ASSERT_EQ(tables.BlockRecords.size(), 1u);
  ASSERT_EQ(cyclic.size(), 3u);
  EXPECT_EQ(cyclic[0].GroupKind, 0x201);
  EXPECT_EQ(cyclic[1].GroupKind, 0x201);
  EXPECT_STREQ(cyclic[2].Name, "TC000000");
  EXPECT_EQ(cyclic[2].GroupKind, kGroupFirst);
  FreeRegistrationBlocks(tables);
}

TEST_F(Type32, GlobalScreenRegistersNothing) {
  session.isGlobalScreen = true;
  cyclic = Cyclic({"D000000", "D000005"});
  EXPECT_EQ(PlanRegistrationBlocks(tables, 6, 96, 0), 0);
  EXPECT_TRUE(tables.BlockRecords.empty());
  std::vector<DeviceItem> none;
  ASSERT_EQ(CreateType32(tables, 0, none), 0);
  EXPECT_EQ(plat::LoadU32(tables.firstTable.data(), plat::Endian::Little), 0u);
  // The cyclic pass reads them in ordinary frames.
  EXPECT_EQ(CreatedFrames(CreateType32, 0x80, cyclic).size(), 2 * 28 * 3 - 1);
}

// Every pair of the device-code table, and the write frames of the other groups.
TEST_F(Type26, KnownAnswers) {
  struct Code {
    const char* name;
    uint16_t code;
  } codes[] = {
      {"SM000001", 0x191}, {"M000001", 0x190}, {"L000001", 0x192},  {"F000001", 0x193},
      {"V000001", 0x194},  {"TS000001", 0x1C1}, {"TC000001", 0x1C0}, {"SS000001", 0x1C7},
      {"SC000001", 0x1C6}, {"CS000001", 0x1C4}, {"CC000001", 0x1C3}, {"S000001", 0x198},
      {"X000001", 0x29C},  {"Y000001", 0x29D},  {"B000001", 0x2A0},  {"SB000001", 0x2A1},
      {"DX000001", 0x2A2}, {"DY000001", 0x2A3}, {"SD000001", 0x3A9}, {"D000001", 0x3A8},
      {"TN000001", 0x3C2}, {"SN000001", 0x3C8}, {"CN000001", 0x3C5}, {"Z000001", 0x3CC},
      {"R000001", 0x3AF},  {"ZR000001", 0x3B0}, {"W000001", 0x4B4},  {"SW000001", 0x4B5},
      {"S1", 0},           {"DZ000001", 0},     {"", 0},
  };
  for (const Code& c : codes) EXPECT_EQ(LookupDeviceCode(c.name), c.code) << c.name;
  test::ExpectNames(session, CheckType26,
                    {{"SW1F", "SW00001F"}, {"DX1", "DX000001"}, {"Z1", "Z000001"}, {"X0FFFFF", "X0FFFFF"},
                     {"X100000", nullptr}, {"SD99999", "SD099999"}, {"SD100000", nullptr}});
  struct Case {
    std::vector<DeviceItem> items;
    const char* hex;
  } cases[] = {
      // Three written bits of a decimal group: two placeholder bytes.
      {Declaration("M000005", 3, 0x00),
       "00 1C 10 02 14 00 F8 01 00 FF FF 03 00 00 01 14 01 00 05 00 00 90 03 00 80 80 10 03 82 82"},
      // Two written hex words.
      {Declaration("W00001F", 2, 0x00),
       "00 1E 10 02 16 00 F8 01 00 FF FF 03 00 00 01 14 00 00 1F 00 00 B4 02 00 80 80 80 80 "
       "10 03 82 82"},
  };
  for (Case& c : cases) EXPECT_EQ(CreatedFrames(CreateType26, 0, c.items), c.hex) << c.items[0].Name;
}

TEST_F(Type32, KnownAnswersOfTheListedKinds) {
  cyclic = Cyclic({"D000000", "SD000005", "SS000005", "CS000005", "CC000005", "SC000005"});
  SortCyclicItems(cyclic);
  ASSERT_EQ(PlanRegistrationBlocks(tables, 6, 96, 0), 1);
  for (const DeviceItem& it : cyclic) {
    const bool listed = it.Name[1] != 'S' && it.Name[1] != 'C';
    EXPECT_EQ(it.GroupKind, listed ? 0x201 : kGroupFirst) << it.Name;
  }
  FreeRegistrationBlocks(tables);
}

}  // namespace
}  // namespace kiltrum
