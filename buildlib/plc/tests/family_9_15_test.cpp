/*
 * Checks four related PLC links whose text requests start with the byte 02 and end with 03 and a
 * carriage return. Names are normalised first, with a unit prefix for two of the links, and then
 * built into direct requests. The other tests cover monitor lists: a create call with option 0
 * registers the points held in the fixture's cyclic member, and a later call with 0x80 reads them
 * back through a short request. Two plain TEST cases run all four types through the common check
 * and build functions.
 */
#include "buildlib/plc/family_9_15.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

class Type9 : public FamilyTest {
 protected:
  Type9() : FamilyTest("90") {}
};

// Numbers start at 1, so D0 and V0 are refused. X and Y end in a two-digit point from 01 to 64,
// which makes X01665 invalid. Numbered registers need three digits before the dot and a number
// behind it.
TEST_F(Type9, Names) {
  test::ExpectNames(session, CheckType9,
                    {{"D1", "D00001"}, {"T12", "T0012"}, {"V5", "V05"}, {"D0", nullptr},
                     {"V0", nullptr}, {"V100", nullptr}, {"T10000", nullptr}, {"X01601", "X01601"},
                     {"X81601", nullptr}, {"X01701", nullptr}, {"X01665", nullptr},
                     {"X00001", nullptr}, {"113.5", "113.0005"}, {"713.5", nullptr},
                     {"100.1", nullptr}, {"113.", nullptr}, {"11.5", nullptr}, {"D123456", nullptr},
                     {"Q1", nullptr}, {"D", nullptr}, {"D1A", nullptr}});
  // A missing unit becomes 01 and 05 is refused. Three digits before a dot are a register and not
  // a unit, so 113.5 becomes 01.113.0005.
  test::ExpectNames(session, CheckType15,
                    {{"D1", "01.D00001"}, {"3.D1", "03.D00001"}, {".D1", "01.D00001"},
                     {"05.D1", nullptr}, {"02.113.5", "02.113.0005"}, {"113.5", "01.113.0005"},
                     {"01.D0", nullptr}});
}

// Groups start at points 1, 17, 33 and so on because numbering begins at 1. E00020 is in the group
// from E00017, at bit (20 - 1) % 16 = 3, hence mask 0x0008. Words keep their name and the full
// mask.
TEST_F(Type9, ReadsTakeTheirGroupOf16) {
  struct Case {
    const char* in;
    const char* name;
    uint16_t mask;
  } cases[] = {{"E00020", "E00017", 0x0008}, {"X01620", "X01617", 0x0008},
               {"M00001", "M00001", 0x0001}, {"Y01664", "Y01649", 0x8000},
               {"D00020", "D00020", 0xFFFF}};
  for (const Case& c : cases) {
    DeviceItem it = Item(c.in, 1, 1);
    ASSERT_EQ(NormaliseType9(tables, it), 0) << c.in;
    EXPECT_STREQ(it.Name, c.name);
    EXPECT_EQ(it.BitMask, c.mask) << c.in;
  }
}

TEST_F(Type9, Frames) {
  const std::string end = " 82 82 03 0D";
  // The literals are split behind the byte 02 because a hex escape takes in all hex digits that
  // follow it. Bit writes use a three-digit count and one placeholder, word writes a two-digit
  // count and four placeholders per word. Numbered registers have a comma in the frame where the
  // name has a dot.
  const test::FrameCase cases[] = {
      {"T0012", 1, 1, "00 15 " + HexText("\x02" "01011WRDTP012,01") + end},
      {"Y01617", 1, 0, "00 19 " + HexText("\x02" "01011BWRY01617,001,") + " 80" + end},
      {"113.0005", 3, 1, "00 18 " + HexText("\x02" "01011SWR113,0005,03") + end},
      {"D00010", 2, 0, "00 1F " + HexText("\x02" "01011WWRD00010,02,") + " 80 80 80 80 80 80 80 80" + end},
  };
  ExpectFrames(CreateType9, cases);
  std::vector<DeviceItem> run = Declaration("113.0005", 3, 1);
  CreateType9(tables, 0, run);
  EXPECT_STREQ(run[2].Name, "113.0007");
  // This code changes 01011 to 01031 in the head of the request.
  SetCode("92");  // variant 2
  std::vector<DeviceItem> v2 = Declaration("V05", 1, 1);
  EXPECT_EQ(CreatedFrames(CreateType9, 0, v2), "00 13 " + HexText("\x02" "01031WRDV05,01") + end);
  EXPECT_EQ(Log(), "");
}

TEST_F(Type9, EveryFaultyPointIsReported) {
  // D99999 is valid alone but not with count 2, where the next element would be D100000. The
  // single writes to X01601 and Y01602 are refused as well, and one faulty item does not keep the
  // later ones from being checked.
  std::vector<DeviceItem> items = {Item("X01601", 1, 0), Item("D99999", 1, 1), Item("D99999", 2, 1),
                                   Item("Y01602", 1, 0)};
  ASSERT_EQ(CreateType9(tables, 0, items), 0);
  EXPECT_EQ(Log(),
            "Screen [MAIN] : continuous figure of device[01~X01601] is out of range.(EL062)\n"
            "Screen [MAIN] : continuous figure of device[01~D100000] is out of range.(EL062)\n"
            "Screen [MAIN] : continuous figure of device[01~Y01602] is out of range.(EL062)\n");
  std::vector<DeviceItem> cyclic = Cyclic({"X01663", "D00001"});
  cyclic[0].Sequence = 3;  // points 63, 64, 65: past the slot
  ASSERT_EQ(CreateType9(tables, 0x80, cyclic), 0);
  EXPECT_NE(Log().find("device[01~X01665]"), std::string::npos);
  // The faulty item leaves the rest of the cyclic list usable: D00001 still gets its own position.
  EXPECT_EQ(cyclic[1].FramePosition, 1);
}

class Type15 : public FamilyTest {
 protected:
  Type15() : FamilyTest("94") {}
};

TEST_F(Type15, FramesCarryTheUnitPrefix) {
  std::vector<DeviceItem> read = Declaration("02.D00001", 1, 1);
  // The unit moves from the name into the head: 02.D00001 is sent as 01020 with plain D00001.
  // Without the two 82 bytes in the tail, the length is two shorter than for type 9.
  EXPECT_EQ(CreatedFrames(CreateType15, 0, read), "00 14 " + HexText("\x02" "01020WRDD00001,01") + " 03 0D");
  std::vector<DeviceItem> cyclic = Cyclic({"01.D00001", "01.D00002", "02.D00003"});
  ASSERT_EQ(CreateType15(tables, 0x80, cyclic), 0);
  EXPECT_EQ(cyclic[1].FramePosition, 2);
  EXPECT_EQ(cyclic[2].FramePosition, 1) << "another unit opens its own frame";
}

class Type29 : public FamilyTest {
 protected:
  Type29() : FamilyTest("95") {}
};

// The points lie too far apart for one run, so they are listed by name in a registration. E00020
// is registered as its group E00017 and is found in the third place with mask 0x0008.
TEST_F(Type29, ScatteredCyclicPointsAreRegistered) {
  cyclic = Cyclic({"D00001", "D00010", "E00020"});
  std::vector<DeviceItem> none;
  EXPECT_EQ(CreatedFrames(CreateType29, 0, none),
            "00 24 " + HexText("\x02" "01011WRS03,D00001,D00010,E00017") + " 82 82 03 0D");
  // Once the list is registered, the cyclic read names no points; positions follow the order of
  // the registered list.
  EXPECT_EQ(CreatedFrames(CreateType29, 0x80, cyclic), "00 0D " + HexText("\x02" "01011WRM") + " 82 82 03 0D");
  EXPECT_EQ(cyclic[2].FramePosition, 3);
  EXPECT_EQ(cyclic[2].BitMask, 0x0008);
  EXPECT_EQ(Log(), "");
}

TEST_F(Type29, BitsBeyondTheWordListAreRegisteredAsBits) {
  // 33 bit points in 33 different groups: the later 32 groups fill the word list, the first bit
  // goes into a bit list under its own name.
  for (int n = 0; n < 32; ++n) {
    char name[8];
    // The points are E00002, E00018 and so on up to E00498, each in a group of its own. E00600
    // adds the 33rd group.
    std::snprintf(name, sizeof name, "E%05d", n * 16 + 2);
    cyclic.push_back(Item(name, 1, 0x81));
  }
  cyclic.push_back(Item("E00600", 1, 0x81));
  std::vector<DeviceItem> none;
  std::string frames = CreatedFrames(CreateType29, 0, none);
  const std::string bits = "00 16 " + HexText("\x02" "01011BRS01,E00002") + " 82 82 03 0D ";
  const std::string words = HexText("\x02" "01011WRS32,E00017,E00033");
  // Only the start of the word list is compared. The 6 characters skipped between the two parts
  // are the length word of the second frame, and this check keeps substr from starting past the
  // end.
  ASSERT_GT(frames.size(), bits.size() + 6);
  EXPECT_EQ(frames.substr(0, bits.size()), bits);
  EXPECT_EQ(frames.substr(bits.size() + 6, words.size()), words);
  EXPECT_STREQ(cyclic[0].Name, "E00002");
  EXPECT_EQ(cyclic[0].BitMask, 1);
  EXPECT_EQ(Log(), "");
}

class Type28 : public FamilyTest {
 protected:
  Type28() : FamilyTest("99") {}
};

// D registers are monitored through the list, while 113.0005 is left out of it and read by its own
// request behind the monitor read.
TEST_F(Type28, NumberedRegistersAreNeverRegistered) {
  cyclic = Cyclic({"01.D00001", "01.D00005", "01.113.0005"});
  std::vector<DeviceItem> none;
  EXPECT_EQ(CreatedFrames(CreateType28, 0, none),
            "00 1B " + HexText("\x02" "01010WRS02,D00001,D00005") + " 03 0D");
  EXPECT_EQ(CreatedFrames(CreateType28, 0x80, cyclic),
            "00 0B " + HexText("\x02" "01010WRM") + " 03 0D 00 16 " +
                HexText("\x02" "01010SWR113,0005,01") + " 03 0D");
  EXPECT_EQ(cyclic[1].FramePosition, 2);
  // The first frame takes 2 length bytes and 0B (11) more, so the second starts at offset 13.
  EXPECT_EQ(cyclic[2].FrameOffset, 13);
  EXPECT_EQ(Log(), "");
}

// One PLC type's session and tables, made afresh for every case of a table.
struct PlcOf : test::FamilyTest {
  // Objects are made by hand and not by the test framework, so no SetUp call takes place and the
  // constructor has to leave the fixture ready. TestBody is pure virtual in the base and needs an
  // empty body before the struct can be created.
  explicit PlcOf(const char* code) : FamilyTest(code) {}
  void TestBody() override {}
  int16_t Check(char* name) { return CheckPlcDeviceName(session, int16_t(session.plcType), name); }
  using FamilyTest::CreatedFrames;
  using FamilyTest::cyclic;
  using FamilyTest::Log;
  using FamilyTest::Declaration;
  using FamilyTest::Cyclic;
};

// Timers and counters are sent as the letter, "P" and the four-digit number without its first
// "0": every digit from 1000 on stays. The frame tail of types 9 and 29 is 0x82 0x82 ETX CR, of
// types 15 and 28 ETX CR.
TEST(TimersAndCounters, FramesOfTheFourTypes) {
  const std::string tail9 = " 82 82 03 0D", tail15 = " 03 0D";
  struct Case {
    const char* code;  // option-0 code: 90 type 9, 95 type 29, 94 type 15, 99 type 28
    const char* name;  // as written
    uint16_t count;
    uint8_t flags;
    std::string hex;
  };
  const Case cases[] = {
      {"90", "T9", 1, 1, "00 15 " + HexText("\x02" "01011WRDTP009,01") + tail9},
      {"90", "T10", 1, 1, "00 15 " + HexText("\x02" "01011WRDTP010,01") + tail9},
      {"90", "T999", 1, 1, "00 15 " + HexText("\x02" "01011WRDTP999,01") + tail9},
      {"90", "T1000", 1, 1, "00 16 " + HexText("\x02" "01011WRDTP1000,01") + tail9},
      {"90", "C9999", 1, 1, "00 16 " + HexText("\x02" "01011WRDCP9999,01") + tail9},
      {"90", "T1234", 1, 0, "00 1B " + HexText("\x02" "01011WWRTP1234,01,") + " 80 80 80 80" + tail9},
      {"90", "C999", 2, 1, "00 15 " + HexText("\x02" "01011WRDCP999,02") + tail9},
      {"90", "D1234", 1, 1, "00 16 " + HexText("\x02" "01011WRDD01234,01") + tail9},
      {"95", "C1000", 1, 1, "00 16 " + HexText("\x02" "01011WRDCP1000,01") + tail9},
      {"94", "02.T1234", 1, 1, "00 14 " + HexText("\x02" "01020WRDTP1234,01") + tail15},
      {"94", "C10", 1, 0, "00 18 " + HexText("\x02" "01010WWRCP010,01,") + " 80 80 80 80" + tail15},
      {"99", "4.C9999", 1, 1, "00 14 " + HexText("\x02" "01040WRDCP9999,01") + tail15},
      {"99", "V5", 1, 1, "00 11 " + HexText("\x02" "01010WRDV05,01") + tail15},
  };
  for (const Case& c : cases) {
    // A new fixture for every row keeps the log and tables of one type from affecting the next.
    PlcOf f(c.code);
    char name[32] = {};
    // The check pads the name in place, so it gets a zeroed buffer with room to grow; the
    // declaration is then built from the padded result. T9 becomes T0009 this way and is sent as
    // TP009.
    std::strncpy(name, c.name, 16);
    ASSERT_EQ(f.Check(name), 0) << c.name;
    std::vector<DeviceItem> items = PlcOf::Declaration(name, c.count, c.flags);
    EXPECT_EQ(f.CreatedFrames(BuildPlcDevices, 0, items), c.hex) << c.code << " " << c.name;
    EXPECT_EQ(f.Log(), "") << c.code << " " << c.name;
  }
}

// 0 and five digits are no timers; a cyclic run across 999 and 1000 is one request; the monitor
// lists of types 29 and 28 name their points as the requests do.
TEST(TimersAndCounters, NamesCyclicRunsAndMonitorLists) {
  for (const char* code : {"90", "95", "94", "99"}) {
    PlcOf f(code);
    for (const char* bad : {"T0", "C0", "T10000"}) {
      char name[32] = {};
      std::strncpy(name, bad, 16);
      EXPECT_NE(f.Check(name), 0) << code << " " << bad;
    }
  }
  PlcOf t9("90");
  // The run is joined by number although the two names differ in length when sent, TP999 and
  // TP1000; the request needs only the first name and the count 02.
  t9.cyclic = PlcOf::Cyclic({"T0999", "T1000"});
  std::vector<DeviceItem> none;
  EXPECT_EQ(t9.CreatedFrames(BuildPlcDevices, 0x80, t9.cyclic),
            "00 15 " + HexText("\x02" "01011WRDTP999,02") + " 82 82 03 0D");
  EXPECT_EQ(t9.cyclic[1].FramePosition, 2);

  PlcOf t29("95");
  t29.cyclic = PlcOf::Cyclic({"C0009", "T1234"});
  EXPECT_EQ(t29.CreatedFrames(BuildPlcDevices, 0, none),
            "00 1C " + HexText("\x02" "01011WRS02,CP009,TP1234") + " 82 82 03 0D");
  PlcOf t28("99");
  t28.cyclic = PlcOf::Cyclic({"01.C1000", "01.T0010"});
  EXPECT_EQ(t28.CreatedFrames(BuildPlcDevices, 0, none),
            "00 1A " + HexText("\x02" "01010WRS02,CP1000,TP010") + " 03 0D");
  EXPECT_EQ(t9.Log() + t29.Log() + t28.Log(), "");
}

}  // namespace
}  // namespace kiltrum
