/*
 * Covers a PLC family with octal device numbers, in which plain numbers are bits, a trailing B
 * names a byte and numbers from 4000 up are registers. CreateType43 moves bits to the start of
 * their byte and gives them a mask, then writes frames for single bits, bytes or register ranges.
 * A run it can't serve still returns 0; the refusal shows in the log and in the GroupKind of the
 * items.
 */
#include "buildlib/plc/family_43.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

class Type43 : public FamilyTest {
 protected:
  Type43() : FamilyTest("C2") {}
};

TEST_F(Type43, Names) {
  // A byte name must end in octal digit 0, so 10B passes and 11B does not. Bytes stop at 3770B
  // because 4000 begins the registers, and 7777 is the last register.
  test::ExpectNames(session, CheckType43,
                    {{"17", "0017"}, {"4000", "004000"}, {"7777", "007777"}, {"10B", "0010B"},
                     {"3770B", "3770B"}, {"11B", nullptr}, {"B", nullptr}, {"4000B", nullptr},
                     {"8", nullptr}, {"10000", nullptr}, {"12345670", nullptr}, {"", nullptr},
                     {"1B0B", nullptr}});
}

TEST_F(Type43, BitRunsStayInOneByte) {
  // The points are 0016, 0017 and 0020, and the last one lies in the next byte. The whole run is
  // dropped, and the message names its first point.
  std::vector<DeviceItem> crossing = Declaration("0016", 3, 1);
  ASSERT_EQ(CreateType43(tables, 0, crossing), 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~0016] is out of range.(EL062)\n");
  for (const DeviceItem& it : crossing) EXPECT_EQ(it.GroupKind, kGroupDropped);
  // The log collects messages across calls, so it is emptied here to let the later check for ""
  // hold.
  BufFree(session.log);
  std::vector<DeviceItem> run = Declaration("0013", 3, 1);
  EXPECT_EQ(CreatedFrames(CreateType43, 0, run), "00 12 " + HexText("::01?1MRB001000") + " 86 86 0D");
  for (uint16_t k = 0; k < 3; ++k) {
    EXPECT_STREQ(run[k].Name, "0010");
    // Octal 0013 is bit 3 of byte 0010, and the run goes on through bits 4 and 5.
    EXPECT_EQ(run[k].BitMask, 0x08u << k);
    EXPECT_EQ(run[k].FramePosition, 1);
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(Type43, Frames) {
  // Register frames give the first and last address instead of a count: 64 registers are octal
  // 100, so 004000 ends at 004077.
  const test::FrameCase cases[] = {
      {"0017", 1, 0, "00 11 " + HexText("::01?1SRR0017") + " 80 86 86 0D"},
      {"0010B", 1, 0, "00 14 " + HexText("::01?1SRB001000") + " 80 80 86 86 0D"},
      {"0010B", 1, 1, "00 12 " + HexText("::01?1MRB001000") + " 86 86 0D"},
      {"004000", 64, 1, "00 18 " + HexText("::01?1RDR004000004077") + " 86 86 0D"},
      {"007700", 64, 1, "00 18 " + HexText("::01?1RDR007700007777") + " 86 86 0D"},
      {"004000", 2, 0, "00 1C " + HexText("::01?1WDR004000004001") + " 80 80 80 80 86 86 0D"},
  };
  ExpectFrames(CreateType43, cases);
  std::vector<DeviceItem> write = Declaration("0017", 1, 0);
  CreateType43(tables, 0, write);
  EXPECT_EQ(write[0].BitMask, 0x80);
  EXPECT_EQ(Log(), "");
  // Starting one register later would put the last of the 64 past 007777, so the run is refused.
  std::vector<DeviceItem> past = Declaration("007701", 64, 1);
  ASSERT_EQ(CreateType43(tables, 0, past), 0);
  EXPECT_NE(Log().find("device[01~007701]"), std::string::npos);
}

TEST_F(Type43, CyclicGroups) {
  // The bits 0011 and 0013 share byte 0010, but byte 0020 gets a separate frame although it is the
  // next one. The two registers share one range.
  std::vector<DeviceItem> items = Cyclic({"0011", "0013", "0020", "004000", "004001"});
  EXPECT_EQ(CreatedFrames(CreateType43, 0x80, items),
            "00 12 " + HexText("::01?1MRB001000") + " 86 86 0D 00 12 " + HexText("::01?1MRB002000") +
                " 86 86 0D 00 18 " + HexText("::01?1RDR004000004001") + " 86 86 0D");
  EXPECT_EQ(items[1].FramePosition, 1);
  EXPECT_EQ(items[1].BitMask, 0x08);
  EXPECT_EQ(items[4].FramePosition, 2);
}

}  // namespace
}  // namespace kiltrum
