/*
 * Checks a type that turns device names into numeric addresses before it builds frames.
 * CheckType14 pads or refuses a name according to the variant code, NormaliseType14 rewrites it as
 * an address name, and CreateType14 puts that address into the frame. A bit device has one address
 * for reads, covering its group of 16, and another for single-bit writes. Items share a frame when
 * their addresses are adjacent, which neighbouring names do not guarantee.
 */
#include "buildlib/plc/family_14.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

class Type14 : public FamilyTest {
 protected:
  Type14() : FamilyTest("12") {}
  std::string One(const char* name, uint16_t count, uint8_t flags) {
    // The qualifier is required: this One hides the base version, so an unqualified call would not
    // compile.
    return FamilyTest::One(CreateType14, name, count, flags, "00");
  }
  std::string AddressName(const char* name, uint8_t flags) {
    DeviceItem it = Item(name, 1, flags, "00");
    if (NormaliseType14(tables, it) != 0) return "refused";
    return it.Name;
  }
};

TEST_F(Type14, NamesByVariant) {
  // X is octal, so X17 passes and X18 fails. D1000 is refused under code 12 but accepted under 1E.
  test::ExpectNames(session, CheckType14,
                    {{"D1000", nullptr}, {"D5999", nullptr}, {"D0999", "D0999"}, {"D6000", "D6000"},
                     {"D100", "D0100"}, {"D10A0", nullptr}, {"M1F", nullptr}, {"X17", "X0017"},
                     {"X18", nullptr}, {"TS5", "TS005"}, {"CN199", "CN199"}, {"TX1", nullptr},
                     {"TN1A", nullptr}, {"D00001", nullptr}, {"Q1", nullptr}, {"D", nullptr}});
  SetCode("1E");
  test::ExpectNames(session, CheckType14, {{"D1000", "D1000"}});
}

TEST_F(Type14, AddressNames) {
  // Words take two bytes, so D0100 is 0x1000 + 100 * 2 = 0x10C8. CN200 changes the letter to D
  // because these counters take four bytes. A bit read gives the byte address of its group: TS017
  // is 0x00C0 + 2. A bit write counts single bits: M0005 is 0x0800 + 5.
  struct Case {
    const char* code;
    const char* name;
    uint8_t flags;
    const char* address;
  } cases[] = {
      {"12", "D0100", 1, "W10C8"}, {"12", "D8000", 1, "W0E00"}, {"12", "D6000", 1, "W2000"},
      {"12", "CN199", 1, "W0B8E"}, {"12", "CN200", 1, "D0C00"}, {"12", "X0017", 1, "B0080"},
      {"12", "M0005", 0, "B0805"}, {"12", "TS017", 1, "B00C2"}, {"12", "TN010", 1, "W0814"},
      {"12", "CS001", 0, "B0E01"}, {"12", "S0020", 1, "B0002"}, {"1E", "D1000", 1, "W17D0"},
  };
  for (const Case& c : cases) {
    SetCode(c.code);
    EXPECT_EQ(AddressName(c.name, c.flags), c.address) << c.name;
  }
  DeviceItem x = Item("X0017", 1, 1, "00");
  NormaliseType14(tables, x);
  // Octal 17 is 15, the top bit of the group.
  EXPECT_EQ(x.BitMask, 0x8000);
}

TEST_F(Type14, Frames) {
  EXPECT_EQ(One("X0017", 1, 1), "00 0B 02 30 30 30 38 30 30 32 03 82 82");
  // A bit write has no count, and its address goes out with the bytes swapped: 0805 becomes 0508.
  EXPECT_EQ(One("M0005", 1, 0), "00 09 02 80 30 35 30 38 03 82 82");
  // Behind the write digit 1 come address 10C8 and the count 04, in bytes, with two 0x80 bytes for
  // each.
  EXPECT_EQ(One("D0100", 2, 0),
            "00 13 " + HexText("\x02" "110C804" + std::string(8, '\x80') + "\x03\x82\x82"));
  EXPECT_EQ(One("CN200", 1, 0),
            "00 13 " + HexText("\x02" "10C0004" + std::string(8, '\x80') + "\x03\x82\x82"));
  EXPECT_EQ(One("CN200", 2, 1), "00 0B " + HexText("\x02" "00C0008\x03\x82\x82"));
  LittleEndian();
  EXPECT_EQ(One("M0005", 1, 0), "09 00 02 80 30 35 30 38 03 82 82");
}

TEST_F(Type14, DeclarationLimits) {
  EXPECT_NE(One("D7998", 2, 1), "failed");
  EXPECT_EQ(Log(), "");
  // A declaration may not continue into D8000, where the address jumps from 0x2F9E to 0x0E00.
  One("D7998", 3, 1);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[00~D8000] is out of range.(EL062)\n");
  BufFree(session.log);
  // A bit write takes one point, so the second is reported.
  One("M0000", 2, 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[00~M0001] is out of range.(EL062)\n");
  BufFree(session.log);
  One("D0000", 33, 1);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[00~D0032] is out of range.(EL062)\n");
}

TEST_F(Type14, CyclicWordsShareAFrame) {
  // D0003 is absent, so the first three words read 6 bytes from 0x1000 and D0004 needs its own
  // frame at 0x1008.
  std::vector<DeviceItem> items = Cyclic({"D0000", "D0001", "D0002", "D0004"}, "00");
  EXPECT_EQ(CreatedFrames(CreateType14, 0x80, items),
            "00 0B " + HexText("\x02" "0100006\x03\x82\x82") + " 00 0B " +
                HexText("\x02" "0100802\x03\x82\x82"));
  EXPECT_EQ(items[2].FramePosition, 3);
  // A cyclic run may cross D7999 into D8000 as names, but the addresses are not adjacent.
  std::vector<DeviceItem> cross = Cyclic({"D7999", "D8000"}, "00");
  CreatedFrames(CreateType14, 0x80, cross);
  EXPECT_NE(cross[0].FrameOffset, cross[1].FrameOffset);
}

// Address names of the other areas and both access kinds, the forced bit's byte order, limits.
TEST_F(Type14, KnownAnswers) {
  struct Case {
    const char* name;
    uint8_t flags;
    const char* address;
  } cases[] = {
      {"Y0017", 1, "B00A0"}, {"M0005", 1, "B0100"}, {"D7999", 1, "W2F9E"}, {"D8191", 1, "W0F7E"},
      {"CN000", 1, "W0A00"}, {"TN000", 0, "W0800"}, {"CS017", 1, "B01C2"}, {"S0005", 0, "B0005"},
      {"X0017", 0, "B040F"}, {"Y0000", 0, "B0500"}, {"TS001", 0, "B0601"}, {"D5999", 1, "refused"},
  };
  // The fixture's code 12 still applies here, which is why D5999 is refused.
  for (const Case& c : cases) EXPECT_EQ(AddressName(c.name, c.flags), c.address) << c.name;
  EXPECT_EQ(One("D6000", 1, 1), "00 0B " + HexText("\x02" "0200002\x03\x82\x82"));
  EXPECT_EQ(One("X0017", 1, 0), "00 09 02 80 30 46 30 34 03 82 82");
  const test::LimitCase limits[] = {{"M0000", 128, 1, nullptr}, {"M0000", 129, 1, "00~M0128"},
                                    {"TN000", 32, 0, nullptr},  {"TN000", 33, 0, "00~TN032"}};
  ExpectLimits(CreateType14, limits, "00");
}

}  // namespace
}  // namespace kiltrum
