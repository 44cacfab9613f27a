/*
 * Checks PLC type 53, whose devices are five-digit numbers with the area in the first digit. The
 * area selects the function code, and the remaining digits minus 1 form the address in the frame.
 * Declared runs become one frame, while cyclic registers are joined only when their numbers follow
 * directly on each other. Both paths write the place of the value back to the items.
 */
#include "buildlib/plc/family_53.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;

class Type53 : public FamilyTest {
 protected:
  Type53() : FamilyTest("5E") {}
};

TEST_F(Type53, Names) {
  // Short numbers are padded with zeros, which puts them in area 0. Numbers within an area start
  // at 1, so 0 and 40000 are refused, and there is no area 2.
  test::ExpectNames(session, CheckType53,
                    {{"1", "00001"}, {"40001", "40001"}, {"30123", "30123"}, {"19999", "19999"},
                     {"400001", nullptr}, {"40000", nullptr}, {"20001", nullptr}, {"0", nullptr},
                     {"", nullptr}, {"4A001", nullptr}, {"D1", nullptr}});
}

TEST_F(Type53, EventWriteOfCoilsFillsDataWords) {
  std::vector<DeviceItem> coils = Declaration("00001", 20, 0);
  // Twenty coils need three data bytes, but positions count 16-bit words: coils 0 to 15 are in
  // word 1, the other four in word 2.
  EXPECT_EQ(CreatedFrames(CreateType53, 0, coils), "00 0C 01 0F 00 00 00 14 03 80 80 80 8A 8A");
  for (uint16_t k = 0; k < 20; ++k) {
    EXPECT_EQ(coils[k].FramePosition & 0x7FFF, k < 16 ? 1 : 2) << k;
    EXPECT_EQ(coils[k].BitMask, 1u << (k % 16)) << k;
  }
}

TEST_F(Type53, Frames) {
  // The address is one less than the number: 40300 gives 299, or 0x12B. Bit reads ask for the
  // exact count and are not widened to 16.
  const test::FrameCase cases[] = {
      {"00005", 2, 1, "00 08 01 01 00 04 00 02 8A 8A"},
      {"10001", 1, 1, "00 08 01 02 00 00 00 01 8A 8A"},
      {"30010", 1, 1, "00 08 01 04 00 09 00 01 8A 8A"},
      {"40300", 1, 1, "00 08 01 03 01 2B 00 01 8A 8A"},
      {"40001", 2, 0, "00 0D 01 10 00 00 00 02 04 80 80 80 80 8A 8A"},
  };
  ExpectFrames(CreateType53, cases);
  // The limit is 100 registers, and the message names the 101st, 40101.
  std::vector<DeviceItem> tooMany = Declaration("40001", 101, 1);
  CreateType53(tables, 0, tooMany);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~40101] is out of range.(EL062)\n");
}

TEST_F(Type53, CyclicRunsOfRegisters) {
  std::vector<DeviceItem> items = Cyclic({"40010", "40011", "40013"});
  // The missing 40012 is enough to split the run, as no gap is bridged here.
  EXPECT_EQ(CreatedFrames(CreateType53, 0x80, items),
            "00 08 01 03 00 09 00 02 8A 8A 00 08 01 03 00 0C 00 01 8A 8A");
}

// Range ends, the write function of the input areas, a station stored as hexadecimal digits and
// the cyclic frame limit.
TEST_F(Type53, KnownAnswers) {
  test::ExpectNames(session, CheckType53,
                    {{"09999", "09999"}, {"10000", nullptr}, {"50001", nullptr}, {"49999", "49999"},
                     {"301", "00301"}, {"30000", nullptr}});
  const test::FrameCase cases[] = {
      {"30001", 1, 0, "00 0A 01 0F 00 00 00 01 01 80 8A 8A"},
      {"10001", 9, 0, "00 0B 01 0F 00 00 00 09 02 80 80 8A 8A"},
      {"00001", 3, 1, "00 08 01 01 00 00 00 03 8A 8A"},
      {"49999", 1, 1, "00 08 01 03 27 0E 00 01 8A 8A"},
  };
  ExpectFrames(CreateType53, cases);
  // Taking the digits as hexadecimal sends station 63 as 0x63; a decimal reading would give 0x3F.
  EXPECT_EQ(One(CreateType53, "40001", 1, 1, "63"), "00 08 63 03 00 00 00 01 8A 8A");
  std::vector<DeviceItem> words;
  for (int n = 1; n <= 101; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "4%04d", n);
    words.push_back(Item(name, 1, 0x81));
  }
  // One hundred registers fill a frame, so the 101st starts again at position 1.
  CreateType53(tables, 0x80, words);
  EXPECT_EQ(words[99].FramePosition, 100);
  EXPECT_EQ(words[100].FramePosition, 1);
}

}  // namespace
}  // namespace kiltrum
