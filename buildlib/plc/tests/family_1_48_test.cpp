/*
 * Checks names, event frames and cyclic groups for type 1 and type 48 with one fixture. Both types
 * share CheckType1, and the code selects the rules: 80 for type 1, 81 and 82 for type 48. A test
 * that changes the code must therefore also pass CreateType48 instead of CreateType1. Reads are
 * turned into whole words with a mask, while writes keep the bit or byte name they were given.
 */
#include "buildlib/plc/family_1_48.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

// Closing bytes shared by the expected frames. The leading space lets it follow a hex string
// directly, and its five bytes count towards the length prefix.
const std::string kEnd = " 03 84 84 0D 0A";

class Type1 : public FamilyTest {
 protected:
  Type1() : FamilyTest("80") {}
};

TEST_F(Type1, Names) {
  // A bit number may have one or two digits and ends at 15, so 12.16 and 12.015 are both refused.
  // The word number ends at 4095.
  test::ExpectNames(session, CheckType1,
                    {{"12W", "0012W"}, {"12.3", "0012.03"}, {"4095H", "4095H"}, {"0L", "0000L"},
                     {"4096H", nullptr}, {"12345W", nullptr}, {"W12", nullptr}, {"12", nullptr},
                     {"12.16", nullptr}, {"12.015", nullptr}, {"12.", nullptr}, {"12WX", nullptr},
                     {"12X", nullptr}});
  SetCode("82");  // type 48 variant 1
  test::ExpectNames(session, CheckType1,
                    {{"500W", nullptr}, {"501W", "0501W"}, {"4999L", "4999L"}, {"5000W", nullptr}});
}

TEST_F(Type1, EventFramesAndLinks) {
  std::vector<DeviceItem> bits = Declaration("0012.10", 20, 1);
  ASSERT_EQ(CreateType1(tables, 0, bits), 0);
  // Point 19 lies 10 + 19 = 29 bits past the start of word 12, which is word 13, bit 13.
  EXPECT_EQ(bits[19].BitMask, 1u << 13);
  EXPECT_STREQ(bits[19].Name, "0013W");
  // The word number is stored as decimal digits in hex places, so 13 becomes 0x0013 and not
  // 0x000D.
  EXPECT_EQ(bits[19].DriverWordB, 0x0013);
  EXPECT_EQ(bits[19].DriverWordA, 0xFFFF);
  std::vector<DeviceItem> written = Declaration("0012.10", 20, 0);
  // The literal is split after \x02 because a hex escape would otherwise swallow the digits that
  // follow. The length 0x2A is 1 + 16 bytes of head, 20 places for the bits and 5 closing bytes.
  const std::string head = "00 2A " + HexText("\x02" "01F0XWB,0012.10,");
  EXPECT_EQ(CreatedFrames(CreateType1, 0, written).substr(0, head.size()), head);
  EXPECT_STREQ(written[19].Name, "0013.13");
  // Written words take five places each with a comma (2C) between them; written bits take one
  // place each with no separator.
  const test::FrameCase cases[] = {
      {"0012H", 1, 1, "00 16 " + HexText("\x02" "0AF0XRS,0012W,01") + kEnd},
      {"0012W", 2, 0, "00 1F " + HexText("\x02" "0AF0XWS,0012W,") +
                          " 80 80 80 80 80 2C 80 80 80 80 80" + kEnd},
      {"0012.01", 3, 0, "00 19 " + HexText("\x02" "0AF0XWB,0012.01,") + " 80 80 80" + kEnd},
  };
  ExpectFrames(CreateType1, cases, "0A");
  EXPECT_EQ(Log(), "");
}

TEST_F(Type1, CyclicGroupsTurnIntoRandomReads) {
  std::vector<DeviceItem> sequential = Cyclic({"0010W", "0011W", "0020W"});
  EXPECT_EQ(CreatedFrames(CreateType1, 0x80, sequential),
            "00 16 " + HexText("\x02" "01F0XRS,0010W,02") + kEnd + " 00 16 " +
                HexText("\x02" "01F0XRS,0020W,01") + kEnd);
  // The second word does not follow the first, so the group becomes an XRR list of names. The
  // repeated 0030W is not listed twice and shares position 3.
  std::vector<DeviceItem> scattered = Cyclic({"0010W", "0020W", "0030W", "0030W"});
  EXPECT_EQ(CreatedFrames(CreateType1, 0x80, scattered),
            "00 1F " + HexText("\x02" "01F0XRR,0010W,0020W,0030W") + kEnd);
  EXPECT_EQ(scattered[2].FramePosition, 3);
  EXPECT_EQ(scattered[3].FramePosition, 3);
  EXPECT_EQ(scattered[3].DriverWordB, 0x0030);
  // Another station starts a group of its own.
  std::vector<DeviceItem> stations = Cyclic({"0010W"});
  stations.push_back(Item("0020W", 1, 0x81, "02"));
  EXPECT_EQ(CreatedFrames(CreateType1, 0x80, stations),
            "00 16 " + HexText("\x02" "01F0XRS,0010W,01") + kEnd + " 00 16 " +
                HexText("\x02" "02F0XRS,0020W,01") + kEnd);
}

TEST_F(Type1, ARandomListTakesTheNextWordToo) {
  // Once a group is a random list, an adjacent word such as 0021W is added to it and does not
  // start a sequential frame.
  std::vector<DeviceItem> items = Cyclic({"0010W", "0020W", "0021W", "0021W"});
  EXPECT_EQ(CreatedFrames(CreateType1, 0x80, items),
            "00 1F " + HexText("\x02" "01F0XRR,0010W,0020W,0021W") + kEnd);
  EXPECT_EQ(items[3].FramePosition, 3);
}

TEST_F(Type1, BytesAreReadThroughTheirWords) {
  DeviceItem high = Item("4095H", 1, 1);
  ASSERT_EQ(NormaliseType1(tables, high), 0);
  EXPECT_STREQ(high.Name, "4095W");
  EXPECT_EQ(high.BitMask, 0xFF00);
  // A write keeps the byte name 0012H, since writing the whole word would also change the other
  // byte.
  std::vector<DeviceItem> write = Declaration("0012H", 1, 0, "0A");
  EXPECT_EQ(CreatedFrames(CreateType1, 0, write),
            "00 19 " + HexText("\x02" "0AF0XWS,0012H,") + " 80 80 80 80 80" + kEnd);
  SetCode("81");
  std::vector<DeviceItem> low = Declaration("0012L", 1, 1);
  EXPECT_EQ(CreatedFrames(CreateType48, 0, low), "00 14 " + HexText("\x02" "01F0XRS,012W,1") + kEnd);
  EXPECT_EQ(low[0].BitMask, 0x00FF);
}

TEST_F(Type1, RandomListHoldsTwentyWords) {
  // Even numbers keep the words from being adjacent, which forces the random list form.
  std::vector<DeviceItem> items;
  for (int n = 0; n < 21; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "%04dW", n * 2);
    items.push_back(Item(name, 1, 0x81));
  }
  ASSERT_EQ(CreateType1(tables, 0x80, items), 0);
  EXPECT_EQ(items[19].FramePosition, 20);
  EXPECT_EQ(items[20].FramePosition, 1);
  // The first frame takes 13 + 6 * 20 = 133 bytes: 9 before the names, 20 names of 5 characters
  // with 19 commas, and 5 closing bytes. Its two-byte length prefix moves the second frame to 135.
  EXPECT_EQ(items[20].FrameOffset, 13 + 6 * 20 + 2);
}

TEST_F(Type1, Type48Differences) {
  SetCode("81");
  // Type 48 sends three-digit word numbers and a one-digit count, where type 1 sends 0012W and 02.
  std::vector<DeviceItem> read = Declaration("0012W", 2, 1);
  EXPECT_EQ(CreatedFrames(CreateType48, 0, read), "00 14 " + HexText("\x02" "01F0XRS,012W,2") + kEnd);
  // Bit and byte writes are refused here, yet CreateType48 still returns 0, so the fault shows in
  // the log and not in the result.
  std::vector<DeviceItem> writes = {Item("0012.01", 1, 0), Item("0012H", 1, 0)};
  ASSERT_EQ(CreateType48(tables, 0, writes), 0);
  EXPECT_EQ(Log(),
            "Screen[MAIN] Device[01~0012.01]: This device is write-protected.(EC037)\n"
            "Screen[MAIN] Device[01~0012H]: This device is write-protected.(EC037)\n");
  SetCode("82");
  // With code 82 even adjacent words get a frame each.
  std::vector<DeviceItem> cyclic = Cyclic({"0501W", "0502W"});
  EXPECT_EQ(CreatedFrames(CreateType48, 0x80, cyclic),
            "00 14 " + HexText("\x02" "0100XRS,501W,1") + kEnd + " 00 14 " +
                HexText("\x02" "0100XRS,502W,1") + kEnd);
}

}  // namespace
}  // namespace kiltrum
