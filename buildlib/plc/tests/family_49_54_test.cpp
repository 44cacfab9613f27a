/*
 * Tests two families that both use hexadecimal numbers but frame their requests differently.
 * CreateType54 sends absolute memory addresses, which AreaAddress54 computes from the name and
 * model variant, and it mirrors bit masks. CreateType49 sends a station number, a function code
 * and a device number, with bits grouped in sixteens counted from 1. In both, a bit read fetches
 * its whole word and the item keeps a mask, whereas a bit write addresses the bit itself.
 */
#include "buildlib/plc/family_49_54.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;

class Type54 : public FamilyTest {
 protected:
  Type54() : FamilyTest("64") {}
  std::string One(const char* name, uint16_t count, uint8_t flags) {
    return FamilyTest::One(CreateType54, name, count, flags, "00");
  }
};

TEST_F(Type54, NamesByVariant) {
  // Word names in the bit areas keep the bit digit and must end in 0, so XW120 passes and XW12
  // does not. D and F have plain word numbers, so FW1 is fine.
  test::ExpectNames(session, CheckType54,
                    {{"X123", "X0123"}, {"XW12", nullptr}, {"XW120", "XW120"}, {"XW0", "XW000"},
                     {"X1234", nullptr}, {"x123", nullptr}, {"X12a", nullptr}, {"TS1FF", "TS1FF"},
                     {"TS200", nullptr}, {"T0123", "T0123"}, {"CC0FF", "CC0FF"}, {"CC100", nullptr},
                     {"DW800", "DW800"}, {"D0100", nullptr}, {"FW1", "FW001"}, {"BD001", nullptr},
                     {"ZW3F0", "ZW3F0"}, {"ZW400", nullptr}, {"XW1230", nullptr}, {"X", nullptr}});
  // The second model code has a shorter D area, and the range check must follow the code set at
  // that moment.
  SetCode("65");
  test::ExpectNames(session, CheckType54, {{"DW7FF", "DW7FF"}, {"DW800", nullptr}});
}

TEST_F(Type54, MemoryAddresses) {
  struct Case {
    const char* name;
    uint16_t variant;
    uint32_t address;
  } cases[] = {
      {"XW120", 0, 0xE0024}, {"X0123", 0, 0xA0246}, {"TS1FF", 0, 0x633FE}, {"TS1FF", 1, 0x61BFE},
      {"TC001", 0, 0xF0002}, {"TC001", 1, 0xF1802}, {"DW010", 0, 0x61020}, {"DW010", 1, 0x60820},
      {"FW001", 0, 0xE2002}, {"VW100", 0, 0x00020}, {"V0100", 0, 0x00200}, {"SW010", 0, 0xE1E82},
  };
  for (const Case& c : cases) EXPECT_EQ(AreaAddress54(c.name, c.variant), c.address) << c.name;
  EXPECT_EQ(MirrorBitMask(0x0001), 0x8000);
  // Bit n moves to bit 15 - n, so bit 10 becomes bit 5. The full word mask stays as it is.
  EXPECT_EQ(MirrorBitMask(0x0400), 0x0020);
  EXPECT_EQ(MirrorBitMask(0xFFFF), 0xFFFF);
}

TEST_F(Type54, Frames) {
  EXPECT_EQ(One("XW120", 1, 1), "00 0C 72 20 00 0E 00 24 20 00 00 00 01 20");
  // The read goes to word XW120 and uses the same frame as the word itself. Bit 3 ends up in the
  // mask as bit 12, 0x1000.
  std::vector<DeviceItem> bit = Declaration("X0123", 1, 1, "00");
  EXPECT_EQ(CreatedFrames(CreateType54, 0, bit), "00 0C 72 20 00 0E 00 24 20 00 00 00 01 20");
  EXPECT_STREQ(bit[0].Name, "XW120");
  EXPECT_EQ(bit[0].BitMask, 0x1000);
  // The write uses the bit's own address A0246 and a full word of data, so neighbouring bits are
  // not part of the request.
  EXPECT_EQ(One("X0123", 1, 0), "00 0E 6B 20 00 0A 02 46 20 00 00 00 01 20 80 80");
  EXPECT_EQ(One("DW000", 2, 0), "00 10 6B 20 00 06 10 00 20 00 00 00 02 20 80 80 80 80");
  LittleEndian();
  EXPECT_EQ(One("XW120", 1, 1), "0C 00 72 20 00 0E 00 24 20 00 00 00 01 20");
  EXPECT_EQ(Log(), "");
  // The limit is 32 words, and hex 20 is 32, the first word outside. The log was checked as empty
  // just before, so this is the sole message.
  One("DW000", 33, 1);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[00~DW020] is out of range.(EL062)\n");
}

TEST_F(Type54, CyclicBitsSortUnderTheirWord) {
  // The call reorders the list. Bits take the name of their word, so X0120, X0125 and the word
  // XW120 come together ahead of X0130, which moves to the end as XW130. Two words are requested
  // for four items.
  std::vector<DeviceItem> items = Cyclic({"X0120", "X0125", "X0130", "XW120"}, "00");
  EXPECT_EQ(CreatedFrames(CreateType54, 0x80, items), "00 0C 72 20 00 0E 00 24 20 00 00 00 02 20");
  ASSERT_STREQ(items[0].Name, "XW120");
  EXPECT_EQ(items[0].BitMask, 0x8000);
  EXPECT_EQ(items[1].BitMask, 0x0400);
  EXPECT_EQ(items[2].BitMask, 0xFFFF);
  EXPECT_STREQ(items[3].Name, "XW130");
  EXPECT_EQ(items[3].FramePosition, 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i].FramePosition, 1) << i;
  std::vector<DeviceItem> words;
  // The loop makes 33 words, so the last one no longer fits in the first frame and starts again at
  // position 1.
  for (int n = 0; n <= 32; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "DW%03X", n);
    words.push_back(Item(name, 1, 0x81, "00"));
  }
  CreateType54(tables, 0x80, words);
  EXPECT_EQ(words[31].FramePosition, 32);
  EXPECT_EQ(words[32].FramePosition, 1);
}

class Type49 : public FamilyTest {
 protected:
  Type49() : FamilyTest("5F") {}
  // The station can be chosen here because it goes out as the first byte after the length.
  std::string One(const char* name, uint16_t count, uint8_t flags, const char* st = "01") {
    return FamilyTest::One(CreateType49, name, count, flags, st);
  }
};

TEST_F(Type49, NamesAndBitGroupsFromOne) {
  test::ExpectNames(session, CheckType49,
                    {{"D0000", nullptr}, {"D1", "D0001"}, {"MFFFF", "MFFFF"}, {"M1g", nullptr},
                     {"d1", nullptr}, {"X1", nullptr}, {"D00001", nullptr}, {"M", nullptr}});
  struct Case {
    const char* in;
    const char* name;
    uint16_t mask;
  } cases[] = {{"M0013", "M0011", 0x0004}, {"M0010", "M0001", 0x8000}, {"M0011", "M0011", 0x0001},
               {"D0013", "D0013", 0xFFFF}};
  for (const Case& c : cases) {
    DeviceItem it = Item(c.in, 1, 1);
    ASSERT_EQ(NormaliseType49(tables, it), 0);
    EXPECT_STREQ(it.Name, c.name);
    EXPECT_EQ(it.BitMask, c.mask) << c.in;
  }
}

TEST_F(Type49, StationFunctionFrames) {
  EXPECT_EQ(One("D0001", 3, 1), "00 08 01 03 00 01 00 03 8A 8A");
  EXPECT_EQ(One("D0001", 1, 1, "0A"), "00 08 0A 03 00 01 00 01 8A 8A");
  // The read starts at group address 0011 and asks for 16 points, while the write below names the
  // bit 0005 itself.
  EXPECT_EQ(One("M0013", 1, 1), "00 08 01 01 00 11 00 10 8A 8A");
  EXPECT_EQ(One("M0005", 1, 0), "00 0A 01 05 00 05 00 01 01 80 8A 8A");
  EXPECT_EQ(One("D0002", 2, 0), "00 0D 01 10 00 02 00 02 04 80 80 80 80 8A 8A");
  EXPECT_EQ(Log(), "");
  // Bits are written one per frame, so the second point is refused.
  One("M0001", 2, 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~M0002] is out of range.(EL062)\n");
  // Three neighbouring groups merge into one read of 0x30 = 48 points. The D register needs
  // another function code and so another frame.
  std::vector<DeviceItem> bits = Cyclic({"M0001", "M0011", "M0021", "D0001"});
  EXPECT_EQ(CreatedFrames(CreateType49, 0x80, bits),
            "00 08 01 01 00 01 00 30 8A 8A 00 08 01 03 00 01 00 01 8A 8A");
}

// Ranges at both ends of every letter and the memory address of every area.
TEST_F(Type54, KnownAnswers) {
  test::ExpectNames(session, CheckType54,
                    {{"C00FF", "C00FF"}, {"C0100", nullptr}, {"N0100", nullptr}, {"N00FF", "N00FF"},
                     {"S0BFF", "S0BFF"}, {"S0C00", nullptr}, {"T01FF", "T01FF"}, {"T0200", nullptr},
                     {"Z03FF", "Z03FF"}, {"Z0400", nullptr}, {"U00FF", "U00FF"}, {"XW1", nullptr},
                     {"CS0FF", "CS0FF"}, {"CS100", nullptr}, {"UW0F0", "UW0F0"}, {"B0001", nullptr},
                     {"G0FFF", "G0FFF"}, {"E0FFF", "E0FFF"}, {"X1123", nullptr}, {"DW", nullptr}});
  struct Case {
    const char* name;
    uint16_t variant;
    uint32_t address;
  } cases[] = {
      {"US001", 0, 0x63402}, {"CS001", 0, 0x63602}, {"TS001", 1, 0x61802}, {"US001", 1, 0x61C02},
      {"CS001", 1, 0x61E02}, {"UC001", 0, 0xF0402}, {"CC001", 0, 0xF0602}, {"CC001", 1, 0xF1E02},
      {"YW010", 0, 0xE0402}, {"GW010", 0, 0xE0802}, {"RW010", 0, 0xE0C02}, {"KW010", 0, 0xE1002},
      {"TW010", 0, 0xE1302}, {"UW010", 0, 0xE1502}, {"CW010", 0, 0xE1702}, {"NW010", 0, 0xE1802},
      {"EW010", 0, 0xE1C02}, {"ZW010", 0, 0xE1E02}, {"Y0001", 0, 0xA4002}, {"G0001", 0, 0xA8002},
      {"R0001", 0, 0xAC002}, {"K0001", 0, 0xB0002}, {"T0001", 0, 0xB2002}, {"U0001", 0, 0xB4002},
      {"C0001", 0, 0xB7002}, {"N0001", 0, 0xB8002}, {"E0001", 0, 0xBC002}, {"Z0001", 0, 0xBE002},
      {"S0001", 0, 0xBE802}, {"DW800", 0, 0x62000}, {"FW001", 1, 0xE2002},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AreaAddress54(c.name, c.variant), c.address) << c.name << " v" << c.variant;
  EXPECT_EQ(One("FW001", 2, 0), "00 10 6B 20 00 0E 20 02 20 00 00 00 02 20 80 80 80 80");
  EXPECT_EQ(MirrorBitMask(0x0000), 0x0000);
  EXPECT_EQ(MirrorBitMask(0x8000), 0x0001);
  // A mask with two bits set comes back unchanged; mirroring is seen here for single bits.
  EXPECT_EQ(MirrorBitMask(0x0003), 0x0003);
}

TEST_F(Type49, KnownAnswers) {
  EXPECT_EQ(One("D0001", 1, 1, "63"), "00 08 63 03 00 01 00 01 8A 8A");
  // The highest group starts at FFE1, since (0xFFF0 - 1) rounded down to a multiple of 16 is
  // 0xFFE0, plus 1.
  EXPECT_EQ(One("MFFF0", 1, 1), "00 08 01 01 FF E1 00 10 8A 8A");
  EXPECT_EQ(One("DFFFF", 1, 0), "00 0B 01 10 FF FF 00 01 02 80 80 8A 8A");
  // Because numbering starts at 1, the first point past 110 words is 111 = 0x6F, and past 128 bits
  // it is 0x81. A run that leaves the range is named with five digits, D10000.
  const test::LimitCase limits[] = {{"D0001", 110, 1, nullptr}, {"D0001", 111, 0, "01~D006F"},
                                    {"M0001", 128, 1, nullptr}, {"M0001", 129, 1, "01~M0081"},
                                    {"DFFFF", 2, 1, "01~D10000"}};
  ExpectLimits(CreateType49, limits);
}

}  // namespace
}  // namespace kiltrum
