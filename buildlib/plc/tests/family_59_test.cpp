/*
 * Checks PLC type 59, whose devices are numbered by byte and may carry a bit after a point. Names
 * are brought into a fixed width, declared runs become one frame, and cyclic points join when the
 * next device follows without a gap. A D word covers two numbers, so neighbouring words are two
 * apart, while bits run from .7 on to .0 of the next number. The station is 00 throughout, and a
 * station of 1 is refused.
 */
#include "buildlib/plc/family_59.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;

class Type59 : public FamilyTest {
 protected:
  Type59() : FamilyTest("FD") {}
  // Hides the base version so that the tests can leave out the routine and the station.
  std::string One(const char* name, uint16_t count, uint8_t flags) {
    return FamilyTest::One(CreateType59, name, count, flags, "00");
  }
};

TEST_F(Type59, Names) {
  // X has a gap, so X150 is refused while X200 passes. A bit must be a single digit from 0 to 7,
  // and T and C take none.
  test::ExpectNames(session, CheckType59,
                    {{"X150", nullptr},       {"X200", "X200"},        {"X1", "X001"},
                     {"X1.7", "X001.7"},      {"X327.0", "X327.0"},    {"X328", nullptr},
                     {"D1234.8", nullptr},    {"D1234.7", "D1234.7"},  {"D12.3", "D0012.3"},
                     {"R8000", nullptr},      {"R9499", "R9499"},      {"K5", "K05"},
                     {"K5.1", "K05.1"},       {"K100", nullptr},       {"T499", "T499"},
                     {"T500", nullptr},       {"C400", nullptr},       {"T1.1", nullptr},
                     {"X1.", nullptr},        {"X1.77", nullptr},      {"X", nullptr},
                     {"X1A", nullptr},        {"Q1", nullptr},         {"D00001", nullptr}});
  std::string station = "0~D1";
  EXPECT_EQ(CheckStationNumber(59, station), 3);
  std::string other = "1~D1";
  EXPECT_EQ(CheckStationNumber(59, other), -1);
}

TEST_F(Type59, Frames) {
  // The number is sent low byte first, then bit and count: D0100 gives 64 00 00 02. The closing 80
  // belongs to the fixed end of the frame, as reads have it too; the data places of a write come
  // before the 17.
  EXPECT_EQ(One("D0100", 2, 1), "00 16 1B 58 30 30 00 00 00 00 00 00 01 38 64 00 00 02 17 00 00 00 00 80");
  EXPECT_EQ(One("D0100", 1, 0),
            "00 18 1B 58 30 30 00 00 00 00 00 00 02 38 64 00 00 01 80 80 17 00 00 00 00 80");
  EXPECT_EQ(One("X001.6", 3, 1), "00 16 1B 58 30 30 00 00 00 00 00 00 01 46 01 00 06 03 17 00 00 00 00 80");
  EXPECT_EQ(One("Y200.1", 1, 0),
            "00 17 1B 58 30 30 00 00 00 00 00 00 02 48 C8 00 01 01 80 17 00 00 00 00 80");
  std::vector<DeviceItem> bits = Declaration("X001.6", 3, 1, "00");
  CreatedFrames(CreateType59, 0, bits);
  // Two bits after X001.6 is X002.0, as the bit wraps at 8. Bits have a position of their own
  // here, so the third one is at 3.
  EXPECT_STREQ(bits[2].Name, "X002.0");
  EXPECT_EQ(bits[2].BitMask, 0x0001);
  EXPECT_EQ(bits[2].FramePosition, 3);
  std::vector<DeviceItem> words = Declaration("D0100", 2, 1, "00");
  CreatedFrames(CreateType59, 0, words);
  // The second word is D0102, not D0101.
  EXPECT_STREQ(words[1].Name, "D0102");
  LittleEndian();
  EXPECT_EQ(One("D0100", 2, 1), "16 00 1B 58 30 30 00 00 00 00 00 00 01 38 64 00 00 02 17 00 00 00 00 80");
}

// A single bit may be written, a run of two may not, and the message names the second bit.
TEST_F(Type59, DeclarationLimits) {
  One("X001.0", 2, 0);
  EXPECT_EQ(Log(), "Screen[MAIN] Device[00~X001.1]: This device is write-protected.(EC037)\n");
  // Empties the log so that the next comparisons see just their own messages.
  BufFree(session.log);
  One("D0000", 128, 1);
  EXPECT_EQ(Log(), "");
  One("D0000", 129, 1);
  // The 129th word starts 128 times 2 above D0000, at D0256.
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[00~D0256] is out of range.(EL062)\n");
}

TEST_F(Type59, CyclicAdjacency) {
  std::vector<DeviceItem> items = Cyclic({"D0100", "D0102", "D0103", "X001.7", "X002.0"}, "00");
  // D0103 overlaps the word at D0102 instead of following it, so it gets its own frame. X001.7 and
  // X002.0 are direct neighbours and share one.
  EXPECT_EQ(CreatedFrames(CreateType59, 0x80, items),
            "00 16 1B 58 30 30 00 00 00 00 00 00 01 38 64 00 00 02 17 00 00 00 00 80 "
            "00 16 1B 58 30 30 00 00 00 00 00 00 01 38 67 00 00 01 17 00 00 00 00 80 "
            "00 16 1B 58 30 30 00 00 00 00 00 00 01 46 01 00 07 02 17 00 00 00 00 80");
  EXPECT_EQ(items[4].FramePosition, 2);
}

// The name ranges at both ends of every area.
TEST_F(Type59, KnownAnswers) {
  test::ExpectNames(session, CheckType59,
                    {{"X127", "X127"},   {"X128", nullptr},  {"X199", nullptr},  {"Y0", "Y000"},
                     {"Y327", "Y327"},   {"R7999", "R7999"}, {"R9000", "R9000"}, {"R9500", nullptr},
                     {"R8999", nullptr}, {"D9999", "D9999"}, {"D10000", nullptr}, {"K99", "K99"},
                     {"T0", "T000"},     {"C399", "C399"},   {"C1.1", nullptr},  {"D1.7", "D0001.7"}});
}

}  // namespace
}  // namespace kiltrum
