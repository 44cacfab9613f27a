/*
 * Tests three variants of a register-mapped family and a related one that reuses the same fixture
 * under another code. Names are checked against a map with gaps, then CreateType46 or CreateType47
 * translates them to request addresses and appends a kind, number and unit count to each frame.
 * Merge tests follow the map and not plain numeric order. A written bit also changes the cyclic
 * list, so the event pass has to run before the cyclic pass in the test that checks both.
 */
#include "buildlib/plc/family_46_47.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

class Type46 : public FamilyTest {
 protected:
  Type46() : FamilyTest("ED") {}
};

TEST_F(Type46, NamesByVariant) {
  // Valid numbers come in separate ranges: C400 is refused although C1000 passes, and RD0401 is
  // refused although RD0402 passes. Most areas are octal, which rules out C0089, while A takes
  // upper-case hex.
  test::ExpectNames(session, CheckType46,
                    {{"C200", "C0200"},    {"C400", nullptr},     {"C1000", "C1000"},
                     {"C0089", nullptr},   {"R650", "RD0650"},    {"RD0401", nullptr},
                     {"RD0402", "RD0402"}, {"RD0601", "RD0601"},  {"R107", "R0107"},
                     {"R110", nullptr},    {"T600", "T0600"},     {"CT677", "CT0677"},
                     {"SR400", "SR0400"},  {"S100", nullptr},     {"IO767", "IO0767"},
                     {"IO770", nullptr},   {"A1F", "A001F"},      {"A1f", nullptr},
                     {"X1", nullptr},      {"C00200", nullptr}});
  // The ranges depend on the model code, so S100 and SR400 swap places between accepted and
  // refused.
  SetCode("EE");  // variant 1
  test::ExpectNames(session, CheckType46,
                    {{"S100", "S0100"}, {"SR400", nullptr}, {"C160", "C0160"}, {"C300", nullptr},
                     {"IO160", nullptr}, {"R30", nullptr}, {"R70", "R0070"}, {"T600", nullptr}});
}

TEST_F(Type46, WrittenBitBringsItsByteIntoTheCyclicList) {
  // The list starts with one point of the byte and address 7. That value must survive, and new
  // points must be numbered above it and not above the write's own address 3.
  cyclic = {Item("C0201", 1, 0x81)};
  cyclic[0].Address = 7;
  std::vector<DeviceItem> write = Declaration("C0203", 1, 0);
  write[0].Address = 3;
  // The event list is filled before the call, as the pass under test works on both lists in the
  // tables.
  tables.eventItems = write;
  EXPECT_EQ(CreatedFrames(CreateType46, 0, write),
            "00 16 21 01 " + HexText("01830011000101") + " 17 89 00 00 83 01");
  // C0203 is bit 3 of its byte. The frame tail holds the octal number as hex: 2 * 64 + 3 = 0x83.
  EXPECT_EQ(write[0].BitMask, 0x0008);
  // The size is asserted first because the loop below indexes eight entries. They must stand in
  // name order, with the old point C0201 in second place.
  ASSERT_EQ(cyclic.size(), 8u);
  for (int d = 0; d < 8; ++d) {
    char name[8];
    std::snprintf(name, sizeof name, "C020%d", d);
    EXPECT_STREQ(cyclic[size_t(d)].Name, name);
  }
  EXPECT_EQ(cyclic[0].Address, 8) << "new points count on from the largest address";
  EXPECT_EQ(cyclic[1].Address, 7) << "the point that was there stays";
  EXPECT_EQ(cyclic[0].Flags, 1);
  // The cyclic pass reads the whole byte with one unit.
  EXPECT_EQ(CreatedFrames(CreateType46, 0x80, cyclic),
            "00 16 21 01 " + HexText("01030011000101") + " 17 89 00 00 80 01");
  EXPECT_EQ(cyclic[7].FramePosition, 1);
  EXPECT_EQ(cyclic[7].BitMask, 0x0080);
  EXPECT_EQ(cyclic[7].DriverWordA, 1);
  // This equals the address 0011 in the request text.
  EXPECT_EQ(cyclic[7].DriverWordB, 0x11);
}

TEST_F(Type46, RegisterFrames) {
  struct Case {
    const char* name;
    uint16_t count;
    uint8_t flags;
    const char* head;  // the ASCII part of the request
    // Request addresses are one above the register number, so the pair R0004 and R0005 is read at
    // 0005, while a write to R0005 starts at 0006. The count is in bytes. A write turns function
    // 03 into 83. For RD the address comes from the map: octal 650 and 700 are 24 apart, yet 0029
    // and 0081 are 88 apart.
    const char* tail;  // kind, number, units
  } cases[] = {
      {"R0005", 1, 1, "01030005000201", "01 00 05 01"},   // a read names the pair's even byte
      {"R0005", 2, 0, "01830006000201", "00 00 05 02"},
      {"RD0650", 2, 1, "01010029000401", "02 01 A8 02"},
      {"RD0700", 1, 1, "01010081000201", "02 01 C0 01"},
      {"A0012", 1, 0, "01860012000101", "00 00 12 01"},
  };
  for (const Case& c : cases) {
    std::vector<DeviceItem> items = Declaration(c.name, c.count, c.flags);
    EXPECT_EQ(CreatedFrames(CreateType46, 0, items),
              "00 16 21 01 " + HexText(c.head) + " 17 89 " + c.tail)
        << c.name;
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(Type46, MergeBreaksFollowTheMap) {
  struct Case {
    const char* a;
    const char* b;
    int16_t v0, v1;
  } cases[] = {{"RD0014", "RD0016", 1, 1}, {"RD0016", "RD0020", 1, -1}, {"RD0576", "RD0600", -1, -1},
               {"RD0600", "RD0601", 1, 1}, {"R0004", "R0005", 0, 0},    {"R0005", "R0006", 1, 1},
               {"C0177", "C0200", 1, -1},  {"C0200", "C0207", 0, 0},    {"C0200", "C0210", 1, 1}};
  for (const Case& c : cases) {
    DeviceItem a = Item(c.a, 1, 0x81), b = Item(c.b, 1, 0x81);
    EXPECT_EQ(MergeTestType46(a, b), c.v0) << c.a << " " << c.b;
    EXPECT_EQ(MergeTestType46V1(a, b), c.v1) << c.a << " " << c.b;
  }
}

class Type47 : public Type46 {
 protected:
  // The base constructor has already set up the fixture with its own code, so the switch happens
  // afterwards.
  Type47() { SetCode("EF"); }
};

TEST_F(Type47, VBoundariesAndFrames) {
  // Both pairs are neighbours in octal, so different offsets can only come from the forced
  // boundaries.
  for (auto names : {std::vector<const char*>{"V40177", "V40200"}, {"V37777", "V40000"}}) {
    std::vector<DeviceItem> items = Cyclic({names[0], names[1]});
    CreatedFrames(CreateType47, 0x80, items);
    EXPECT_NE(items[0].FrameOffset, items[1].FrameOffset) << names[0];
  }
  // Request addresses start again at 1 here, which is why the run from V37777 cannot simply carry
  // on.
  EXPECT_EQ(MapAddressType47("V40000", true).address, 0x0001);
  EXPECT_EQ(MapAddressType47("V41240", true).address, 0x42A0);
  // Octal 10 is 8, and the request address is one higher, 0009. Two words make 0004 bytes, while
  // the tail keeps the number 8 and the count 2.
  std::vector<DeviceItem> v = Declaration("V00010", 2, 1);
  EXPECT_EQ(CreatedFrames(CreateType47, 0, v), "00 16 21 01 " + HexText("01010009000401") + " 17 89 02 00 08 02");
  std::vector<DeviceItem> x = Declaration("X00010", 1, 0);
  CreateType47(tables, 0, x);
  EXPECT_EQ(Log(), "Screen[MAIN] Device[01~X00010]: This device is write-protected.(EC037)\n");
}

TEST_F(Type46, WriteToProtectedRegistersIsRefused) {
  // A refused register write logs a line for each point, unlike a run that is too long, which logs
  // one.
  std::vector<DeviceItem> write = Declaration("R0400", 2, 0);
  CreateType46(tables, 0, write);
  EXPECT_EQ(Log(), "Screen[MAIN] Device[01~R0400] : Invalid device name declaration.(EC035)\n"
                   "Screen[MAIN] Device[01~R0401] : Invalid device name declaration.(EC035)\n");
  EXPECT_EQ(write[0].GroupKind, kGroupDropped);
}

}  // namespace
}  // namespace kiltrum
