/*
 * Checks how device names, requests and answer positions are built for two PLC link formats,
 * driven through the shared FamilyTest fixture. Name tests pass written names to a check function
 * and expect the padded form, or nullptr for a refused name. Frame tests turn declarations or
 * cyclic items into hex text that begins with a two-byte length of the bytes behind it. SetCode
 * picks the variant that governs ranges and addresses, so it has to run before the names or items
 * that depend on it.
 */
#include "buildlib/plc/family_60_61.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;

class Type60 : public FamilyTest {
 protected:
  Type60() : FamilyTest("C6") {}
};

// Short numbers are padded with zeros and hex digits are raised to upper case, so X1F and X1f both
// become X001F. N has a hole: N0080 is refused while N0100 is accepted.
TEST_F(Type60, NamesByVariant) {
  test::ExpectNames(session, CheckType60,
                    {{"X1F", "X001F"}, {"X1f", "X001F"}, {"X100", nullptr}, {"Y040W", "Y0040W"},
                     {"N0080", nullptr}, {"N0100", "N0100"}, {"L7FF", "L07FF"}, {"D0CFF", "D0CFF"},
                     {"D1000", nullptr}, {"NW", nullptr}, {"XW", nullptr}, {"X00001", nullptr},
                     {"Q1", nullptr}, {"X", nullptr}, {"X1G", nullptr}});
  // D gains a second block at 1000 here; D0D00 and D0FFF mark the two ends of the hole in front of
  // it.
  SetCode("C8");  // variant 1
  test::ExpectNames(session, CheckType60,
                    {{"D0CFF", "D0CFF"}, {"D1000", "D1000"}, {"D0D00", nullptr}, {"D0FFF", nullptr},
                     {"N17F", "N017F"}});
  SetCode("CA");  // variant 2
  test::ExpectNames(session, CheckType60,
                    {{"D0100", nullptr}, {"D0C80", "D0C80"}, {"L0", nullptr}, {"K3F", "K003F"}});
  SetCode("CC");  // type 61 variant 3
  test::ExpectNames(session, CheckType61, {{"L0", nullptr}, {"D1FFF", "D1FFF"}, {"D0C00", nullptr}});
}

// Command byte 40 reads words, 44 writes one bit and 46 writes words. A word write carries two 80
// placeholder bytes per element, so D0000 with count 2 has four of them behind its count byte and
// 0D (13) bytes in all.
TEST_F(Type60, CommandLetterFrames) {
  struct Case {
    const char* code;
    const char* name;
    uint16_t count;
    uint8_t flags;
    const char* hex;
  } cases[] = {
      {"C6", "X0013", 1, 1, "00 09 21 01 40 01 E0 10 01 17 89"},
      {"C6", "Y0040W", 1, 1, "00 09 21 01 40 01 41 40 01 17 89"},
      {"C6", "N0100", 1, 1, "00 09 21 01 40 01 02 00 01 17 89"},
      {"C8", "D1000", 1, 1, "00 09 21 01 40 01 10 00 01 17 89"},
      {"C8", "D0100", 1, 1, "00 09 21 01 40 01 03 80 01 17 89"},
      {"CA", "D0C80", 1, 1, "00 09 21 01 40 01 08 00 01 17 89"},
      {"C6", "D0000", 2, 0, "00 0D 21 01 46 02 02 80 02 80 80 80 80 17 89"},
      {"CA", "D0000", 1, 0, "00 0B 21 01 46 01 04 00 01 80 80 17 89"},
      {"C6", "M0005", 1, 0, "00 08 21 01 44 02 F0 05 17 89"},
      {"C6", "L0400", 1, 0, "00 08 21 01 44 02 D0 00 17 89"},
  };
  // The code must be set before each frame because it moves the addresses: D0000 is 0280 under C6
  // but 0400 under CA.
  for (const Case& c : cases) {
    SetCode(c.code);
    EXPECT_EQ(One(CreateType60, c.name, c.count, c.flags), c.hex) << c.code << " " << c.name;
  }
  // A bit read goes out as a read of its word, and the item is rewritten to match: X0013 becomes
  // word X0010 with mask 1 << 3 = 0x0008.
  std::vector<DeviceItem> read = Declaration("X0013", 1, 1);
  CreateType60(tables, 0, read);
  EXPECT_STREQ(read[0].Name, "X0010");
  EXPECT_EQ(read[0].BitMask, 0x0008);
}

// A write takes at most 59 words, a read 60 words, a bit read 128 points and a bit write a single
// point.
TEST_F(Type60, DeclarationLimits) {
  std::vector<DeviceItem> write59 = Declaration("D0000", 59, 0);
  std::vector<DeviceItem> read60 = Declaration("D0000", 60, 1);
  std::vector<DeviceItem> bitRead128 = Declaration("M0000", 128, 1);
  ASSERT_EQ(CreateType60(tables, 0, write59), 0);
  ASSERT_EQ(CreateType60(tables, 0, read60), 0);
  ASSERT_EQ(CreateType60(tables, 0, bitRead128), 0);
  EXPECT_EQ(Log(), "");
  // The message names the first element past the limit, here element 59 counted from 0, which is
  // D003B. The call still returns 0, so the fault shows in the log and not in the result.
  std::vector<DeviceItem> write60 = Declaration("D0000", 60, 0);
  ASSERT_EQ(CreateType60(tables, 0, write60), 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~D003B] is out of range.(EL062)\n");
  std::vector<DeviceItem> twoBits = Declaration("M0000", 2, 0);
  ASSERT_EQ(CreateType60(tables, 0, twoBits), 0);
  EXPECT_NE(Log().find("device[01~M0001]"), std::string::npos);
  // One element too many drops the whole declaration, including the first bit that would fit by
  // itself.
  EXPECT_EQ(twoBits[0].GroupKind, kGroupDropped);
}

TEST_F(Type60, CyclicBlocksBridgeGapsButNotAreaBoundaries) {
  // The request also covers the unused words in between, so the count is 4 and D0003 is found at
  // position 4, counted from 1.
  std::vector<DeviceItem> items = Cyclic({"D0000", "D0003"});
  EXPECT_EQ(CreatedFrames(CreateType60, 0x80, items), "00 09 21 01 40 01 02 80 04 17 89");
  EXPECT_EQ(items[1].FramePosition, 4);
  // These words are neighbours by name, but their addresses are C3F0 and D000, so one request
  // cannot span them.
  std::vector<DeviceItem> l = Cyclic({"L03F0", "L0400"});
  EXPECT_EQ(CreatedFrames(CreateType60, 0x80, l),
            "00 09 21 01 40 01 C3 F0 01 17 89 00 09 21 01 40 01 D0 00 01 17 89");
  // A gap of 59 words is bridged into a request of 60; a gap of 60 is not.
  std::vector<DeviceItem> near = Cyclic({"D0000", "D003B"});
  EXPECT_EQ(CreatedFrames(CreateType60, 0x80, near), "00 09 21 01 40 01 02 80 3C 17 89");
  std::vector<DeviceItem> far = Cyclic({"D0000", "D003C"});
  EXPECT_EQ(CreatedFrames(CreateType60, 0x80, far),
            "00 09 21 01 40 01 02 80 01 17 89 00 09 21 01 40 01 02 BC 01 17 89");
}

// The result is the distance in words, or -1 if the two items may not share a request. X0000 and
// X0020 lie 32 bits apart, hence 2. L0030W and L0040W are as close as L0020W and L0030W, yet they
// fail because the L words split at 0040, the word where bit L0400 lies.
TEST_F(Type60, MergeTestDistances) {
  struct Case {
    const char* a;
    const char* b;
    int16_t result;
  } cases[] = {
      {"D0000", "D0000", 0},   {"D0000", "D0005", 5},  {"D0000", "D0100", -1},
      {"X0000", "X0020", 2},   {"X0000", "X0000W", -1}, {"N00F0", "N0100", -1},
      {"L0030W", "L0040W", -1}, {"L0020W", "L0030W", 16}, {"D0000", "N0000", -1},
  };
  for (const Case& c : cases) {
    DeviceItem a = Item(c.a, 1, 0x81), b = Item(c.b, 1, 0x81);
    EXPECT_EQ(MergeTestType60(a, b), c.result) << c.a << " " << c.b;
  }
  DeviceItem a = Item("D0000", 1, 0x81), b = Item("D0001", 1, 0x81, "02");
  EXPECT_EQ(MergeTestType60(a, b), -1) << "another station";
}

// The Type60 constructor runs first and sets C6; SetCode then replaces it with C7.
class Type61 : public Type60 {
 protected:
  Type61() { SetCode("C7"); }
};

// Behind the station comes a function byte. A bit write (0F) sends its point count and then a byte
// count rounded up, so 17 points need (17 + 7) / 8 = 3 bytes. A bit read (01 or 02) fetches the 16
// points of the whole word, which is why X0005 asks for address 0800 with count 0010.
TEST_F(Type61, StationFunctionFrames) {
  std::vector<DeviceItem> bits = Declaration("M0000", 8, 0);
  EXPECT_EQ(CreatedFrames(CreateType61, 0, bits), "00 0A 01 0F 0C 00 00 08 01 80 8A 8A");
  for (uint16_t k = 0; k < 8; ++k) {
    // All eight points share word 1 and differ only by mask. The top bit of FramePosition is cut
    // off so that only the position is compared.
    EXPECT_EQ(bits[k].FramePosition & 0x7FFF, 1);
    EXPECT_EQ(bits[k].BitMask, 1u << k);
  }
  std::vector<DeviceItem> seventeen = Declaration("M0000", 17, 0);
  EXPECT_EQ(CreatedFrames(CreateType61, 0, seventeen), "00 0C 01 0F 0C 00 00 11 03 80 80 80 8A 8A");
  // Positions count 16-bit words although the data travels in bytes, so point 16 opens word 2.
  EXPECT_EQ(seventeen[16].FramePosition & 0x7FFF, 2);
  EXPECT_EQ(seventeen[16].BitMask, 0x0001);
  EXPECT_EQ(One(CreateType61, "Y0040W", 1, 1), "00 08 01 03 41 40 00 01 8A 8A");
  EXPECT_EQ(One(CreateType61, "X0005", 1, 1), "00 08 01 02 08 00 00 10 8A 8A");
  EXPECT_EQ(One(CreateType61, "D0000", 2, 0), "00 0D 01 10 02 80 00 02 04 80 80 80 80 8A 8A");
  // L changes its function at 0400: L0400 is read with 01 from address 0000, while L0010 is read
  // with 02 from address 0010.
  EXPECT_EQ(One(CreateType61, "L0400", 1, 1), "00 08 01 01 00 00 00 10 8A 8A");
  // The limit is 110 words, so element 110, D006E, is the one reported.
  std::vector<DeviceItem> words = Declaration("D0000", 111, 1);
  CreateType61(tables, 0, words);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~D006E] is out of range.(EL062)\n");
}

TEST_F(Type61, CyclicBlocksUpTo110Words) {
  // The span is 4C + 1 = 4D hex, or 77 words, which Type60 with its limit of 60 would have to
  // split.
  std::vector<DeviceItem> items = Cyclic({"D0000", "D004C"});
  EXPECT_EQ(CreatedFrames(CreateType61, 0x80, items), "00 08 01 03 02 80 00 4D 8A 8A");
  EXPECT_EQ(items[1].FramePosition, 77);
}

// Ranges at both ends by variant, area addresses of every letter, and frames of both links.
TEST_F(Type60, KnownAnswers) {
  // Word names have a smaller range than bit names: X0FW is the last X word, although X1F is a
  // valid bit. C has a hole like N, with C0FF refused and C17F accepted.
  test::ExpectNames(session, CheckType60,
                    {{"L7FF", "L07FF"},   {"L800", nullptr},  {"C17F", "C017F"}, {"C180", nullptr},
                     {"C0FF", nullptr},   {"T7F", "T007F"},   {"T80", nullptr},  {"K0FF", "K00FF"},
                     {"K100", nullptr},   {"N0", "N0000"},    {"N7F", "N007F"},  {"N17F", "N017F"},
                     {"N180", nullptr},   {"Y3FF", nullptr},  {"Y4FF", "Y04FF"}, {"Y500", nullptr},
                     {"X0FW", "X000FW"},  {"X10W", nullptr},  {"DW", nullptr},   {"D0D00", nullptr}});
  SetCode("CB");  // type 60 variant 3
  test::ExpectNames(session, CheckType60,
                    {{"D0BFF", "D0BFF"}, {"D0C00", nullptr}, {"D1000", "D1000"}, {"D1FFF", "D1FFF"},
                     {"D2000", nullptr}, {"L0", nullptr},    {"K1FF", "K01FF"},  {"N17F", "N017F"}});
  struct Case {
    const char* code;
    const char* name;
    uint16_t count;
    uint8_t flags;
    const char* hex;
  } cases[] = {
      {"C6", "K0005", 1, 1, "00 09 21 01 40 01 F1 00 01 17 89"},
      {"C8", "K0010", 1, 1, "00 09 21 01 40 01 F2 10 01 17 89"},
      {"CA", "K0003W", 1, 1, "00 09 21 01 40 01 41 8F 01 17 89"},
      {"C6", "T0010", 1, 1, "00 09 21 01 40 01 FC 10 01 17 89"},
      {"C6", "C0110", 1, 1, "00 09 21 01 40 01 FD 10 01 17 89"},
      {"C6", "L0010W", 1, 1, "00 09 21 01 40 01 40 10 01 17 89"},
      {"C6", "L0040W", 1, 1, "00 09 21 01 40 01 40 80 01 17 89"},
      {"C6", "Y0400", 1, 0, "00 08 21 01 44 02 E8 00 17 89"},
      {"CB", "D0100", 1, 1, "00 09 21 01 40 01 04 00 01 17 89"},
      {"CB", "D1000", 1, 1, "00 09 21 01 40 01 10 00 01 17 89"},
      {"CB", "D0000", 1, 0, "00 0B 21 01 46 01 03 00 01 80 80 17 89"},
      {"C6", "M0001W", 1, 0, "00 0B 21 01 46 02 41 81 01 80 80 17 89"},
  };
  // The split of the L words is visible in the table: L0010W is at 4010, but L0040W is at 4080 and
  // not at 4040.
  for (const Case& c : cases) {
    SetCode(c.code);
    EXPECT_EQ(One(CreateType60, c.name, c.count, c.flags), c.hex) << c.code << " " << c.name;
  }
  SetCode("C6");
  const test::LimitCase limits[] = {{"M0000", 129, 1, "01~M0080"}, {"D0000", 61, 1, "01~D003C"}};
  ExpectLimits(CreateType60, limits);
}

TEST_F(Type61, KnownAnswers) {
  EXPECT_EQ(One(CreateType61, "L0010", 1, 1), "00 08 01 02 00 10 00 10 8A 8A");
  EXPECT_EQ(One(CreateType61, "T0005", 1, 1), "00 08 01 01 18 00 00 10 8A 8A");
  EXPECT_EQ(One(CreateType61, "D0000", 1, 0), "00 0B 01 10 02 80 00 01 02 80 80 8A 8A");
  EXPECT_EQ(One(CreateType61, "Y0400", 1, 0), "00 0A 01 0F 08 00 00 01 01 80 8A 8A");
  EXPECT_EQ(One(CreateType61, "C0100", 1, 1), "00 08 01 01 19 00 00 10 8A 8A");
  EXPECT_EQ(One(CreateType61, "M0000W", 2, 1), "00 08 01 03 41 80 00 02 8A 8A");
  // Sixteen points fill two bytes and still fit in word 1, the last one at mask 1 << 15.
  std::vector<DeviceItem> sixteen = Declaration("M0000", 16, 0);
  EXPECT_EQ(CreatedFrames(CreateType61, 0, sixteen), "00 0B 01 0F 0C 00 00 10 02 80 80 8A 8A");
  EXPECT_EQ(sixteen[15].FramePosition & 0x7FFF, 1);
  EXPECT_EQ(sixteen[15].BitMask, 0x8000);
  // A nullptr in the last field means the run must be accepted; otherwise the field holds the
  // station and element to be reported.
  const test::LimitCase limits[] = {{"D0000", 110, 1, nullptr},  {"D0000", 110, 0, nullptr},
                                    {"M0000", 128, 0, nullptr},  {"M0000", 129, 0, "01~M0080"}};
  ExpectLimits(CreateType61, limits);
}

}  // namespace
}  // namespace kiltrum
