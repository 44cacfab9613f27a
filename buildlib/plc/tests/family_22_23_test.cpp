#include "buildlib/plc/family_22_23.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;

class Type22 : public FamilyTest {
 protected:
  Type22() : FamilyTest("E0") {}
};

TEST_F(Type22, Names) {
  for (CheckRoutine check : {CheckType22, CheckType23})
    test::ExpectNames(session, check,
                      {{"I17", "I00017"},   {"I2000", nullptr},  {"I18", nullptr},
                       {"GI7", "GI0007"},   {"GQ3777", "GQ3777"}, {"GI4000", nullptr},
                       {"GX1", nullptr},    {"SP777", "SP0777"},  {"SP1000", nullptr},
                       {"S1777", "S01777"}, {"R77777", "R77777"}, {"T400", nullptr},
                       {"A0FFFF", "A0FFFF"}, {"A10000", nullptr}, {"A0fff", nullptr},
                       {"A00G00", nullptr}, {"I0000017", nullptr}, {"Z1", nullptr},
                       {"I", nullptr}});
}

TEST_F(Type22, ReadsOfBitsAndBytesUseTheirWords) {
  struct Case {
    const char* in;
    const char* name;
    uint16_t mask;
  } cases[] = {{"M00023", "M00020", 0x0008},
               {"GI0007", "GI0000", 0x0080},
               {"A00005", "A00005", 0xFF00},
               {"A0000A", "A0000A", 0x00FF},
               {"R00010", "R00010", 0xFFFF}};
  for (const Case& c : cases) {
    DeviceItem it = Item(c.in, 1, 1);
    ASSERT_EQ(NormaliseType22(tables, it), 0) << c.in;
    EXPECT_STREQ(it.Name, c.name);
    EXPECT_EQ(it.BitMask, c.mask) << c.in;
  }
}

TEST_F(Type22, CommandLetterFrames) {
  EXPECT_EQ(One(CreateType22, "M00023", 1, 1), "00 09 21 01 40 01 F0 10 01 17 89");
  EXPECT_EQ(One(CreateType22, "GI0007", 1, 0), "00 08 21 01 44 01 C0 07 17 89");
  EXPECT_EQ(One(CreateType22, "A01234", 1, 1), "00 0A 21 01 50 01 34 12 01 00 17 89");
  EXPECT_EQ(One(CreateType22, "A01234", 2, 0), "00 0C 21 01 51 01 34 12 02 00 80 80 17 89");
  EXPECT_EQ(One(CreateType22, "R00010", 1, 0), "00 0B 21 01 46 01 00 08 01 80 80 17 89");
  EXPECT_EQ(One(CreateType22, "Q00000", 1, 0), "00 08 21 01 44 01 E8 00 17 89");
  EXPECT_EQ(Log(), "");
}

TEST_F(Type22, DeclarationLimits) {
  std::vector<DeviceItem> read60 = Declaration("R00000", 60, 1);
  ASSERT_EQ(CreateType22(tables, 0, read60), 0);
  EXPECT_EQ(Log(), "");
  std::vector<DeviceItem> write60 = Declaration("R00000", 60, 0);
  ASSERT_EQ(CreateType22(tables, 0, write60), 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~R00073] is out of range.(EL062)\n");
  std::vector<DeviceItem> twoBits = Declaration("Q00000", 2, 0);
  ASSERT_EQ(CreateType22(tables, 0, twoBits), 0);
  EXPECT_NE(Log().find("device[01~Q00001]"), std::string::npos);
}

TEST_F(Type22, CyclicBytesMergeByWordDistance) {
  std::vector<DeviceItem> items = Cyclic({"A00000", "A00005"});
  EXPECT_EQ(CreatedFrames(CreateType22, 0x80, items), "00 0A 21 01 50 01 00 00 06 00 17 89");
  EXPECT_EQ(items[1].FramePosition, 6);
  DeviceItem sp = Item("SP0000", 1, 0x81), s = Item("S00020", 1, 0x81);
  EXPECT_EQ(MergeTestType22(sp, s), -1) << "SP and S are other areas";
}

class Type23 : public Type22 {
 protected:
  Type23() { SetCode("E1"); }
};

TEST_F(Type23, StationFunctionFrames) {
  std::vector<DeviceItem> bits = Declaration("Q00000", 16, 0);
  EXPECT_EQ(CreatedFrames(CreateType23, 0, bits), "00 0B 01 0F 08 00 00 10 02 80 80 8A 8A");
  for (uint16_t k = 0; k < 16; ++k) {
    EXPECT_EQ(bits[k].FramePosition & 0x7FFF, 1);
    EXPECT_EQ(bits[k].BitMask, 1u << k);
  }
  EXPECT_EQ(One(CreateType23, "GI0007", 1, 1), "00 08 01 02 00 00 00 10 8A 8A");
  EXPECT_EQ(One(CreateType23, "M00000", 1, 1), "00 08 01 01 0C 00 00 10 8A 8A");
  EXPECT_EQ(One(CreateType23, "A00005", 1, 1), "00 08 01 43 00 05 00 01 8A 8A");
  EXPECT_EQ(One(CreateType23, "A00005", 2, 0), "00 0B 01 47 00 05 00 02 02 80 80 8A 8A");
  EXPECT_EQ(One(CreateType23, "R00000", 110, 1).substr(0, 23), "00 08 01 03 00 00 00 6E");
  EXPECT_EQ(Log(), "");
  One(CreateType23, "R00000", 111, 1);
  EXPECT_NE(Log().find("(EL062)"), std::string::npos);
}

// Ranges at both ends, the address of every area, and the byte area's own frames.
TEST_F(Type22, KnownAnswers) {
  test::ExpectNames(session, CheckType22,
                    {{"I1777", "I01777"}, {"Q2000", nullptr},  {"M3777", "M03777"}, {"M4000", nullptr},
                     {"T377", "T00377"},  {"T400", nullptr},   {"R77777", "R77777"}, {"S1777", "S01777"},
                     {"S2000", nullptr},  {"SP0", "SP0000"},   {"GQ3777", "GQ3777"}, {"GQ4000", nullptr},
                     {"GX1", nullptr},    {"A0", "A00000"},    {"I8", nullptr},      {"I1234567", nullptr}});
  struct Case {
    const char* name;
    uint16_t count;
    uint8_t flags;
    const char* hex;
  } cases[] = {
      {"I00017", 1, 1, "00 09 21 01 40 01 E0 00 01 17 89"},
      {"Q00020", 1, 1, "00 09 21 01 40 01 E8 10 01 17 89"},
      {"S00000", 1, 1, "00 09 21 01 40 01 F8 00 01 17 89"},
      {"T00377", 1, 1, "00 09 21 01 40 01 FC F0 01 17 89"},
      {"C00001", 1, 1, "00 09 21 01 40 01 FD 00 01 17 89"},
      {"SP0017", 1, 1, "00 09 21 01 40 01 FE 00 01 17 89"},
      {"GQ0001", 1, 1, "00 09 21 01 40 01 D0 00 01 17 89"},
      {"A00010", 2, 0, "00 0C 21 01 51 01 10 00 02 00 80 80 17 89"},
      {"R00010", 1, 0, "00 0B 21 01 46 01 00 08 01 80 80 17 89"},
      {"M00007", 1, 0, "00 08 21 01 44 01 F0 07 17 89"},
  };
  for (const Case& c : cases) EXPECT_EQ(One(CreateType22, c.name, c.count, c.flags), c.hex) << c.name;
  std::vector<DeviceItem> top = Declaration("T00377", 1, 1);
  CreatedFrames(CreateType22, 0, top);
  EXPECT_STREQ(top[0].Name, "T00360");
  EXPECT_EQ(top[0].BitMask, 0x8000);
  const test::LimitCase limits[] = {{"A00000", 119, 1, nullptr}, {"A00000", 120, 1, "01~A00077"},
                                    {"M00000", 129, 1, "01~M00200"}};
  ExpectLimits(CreateType22, limits);
}

TEST_F(Type23, KnownAnswers) {
  struct Case {
    const char* name;
    uint16_t count;
    uint8_t flags;
    const char* st;
    const char* hex;
  } cases[] = {
      {"R00010", 2, 1, "01", "00 08 01 03 00 08 00 02 8A 8A"},
      {"GI0020", 1, 1, "01", "00 08 01 02 00 10 00 10 8A 8A"},
      {"M00000", 1, 1, "00", "00 08 00 01 0C 00 00 10 8A 8A"},
      {"Q00000", 1, 1, "90", "00 08 5A 01 08 00 00 10 8A 8A"},
      {"A00000", 3, 0, "01", "00 0C 01 47 00 00 00 03 03 80 80 80 8A 8A"},
      {"SP0000", 1, 1, "01", "00 08 01 02 0C 00 00 10 8A 8A"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(One(CreateType23, c.name, c.count, c.flags, c.st), c.hex) << c.name;
  const test::LimitCase limits[] = {{"R00000", 110, 0, nullptr},  {"R00000", 111, 0, "01~R00156"},
                                    {"A00000", 128, 1, nullptr},  {"A00000", 129, 1, "01~A00080"},
                                    {"M00000", 128, 0, nullptr},  {"M00000", 129, 0, "01~M00200"}};
  ExpectLimits(CreateType23, limits);
}

// Byte names bridge gaps of up to 118 into requests of up to 119 units; other names 59 and 60.
TEST_F(Type22, KnownAnswersOfTheBridgedGaps) {
  struct Case {
    std::initializer_list<const char*> names;
    const char* frames;
  } cases[] = {
      {{"A00000", "A00076"}, "00 0A 21 01 50 01 00 00 77 00 17 89"},
      {{"A00000", "A00077"}, "00 0A 21 01 50 01 00 00 01 00 17 89 00 0A 21 01 50 01 77 00 01 00 17 89"},
      {{"R00000", "R00073"}, "00 09 21 01 40 01 00 00 3C 17 89"},
      {{"R00000", "R00074"}, "00 09 21 01 40 01 00 00 01 17 89 00 09 21 01 40 01 00 3C 01 17 89"},
  };
  for (const Case& c : cases) {
    std::vector<DeviceItem> items = Cyclic(c.names);
    EXPECT_EQ(CreatedFrames(CreateType22, 0x80, items), c.frames) << *c.names.begin() << " " << items[1].Name;
  }
}

}  // namespace
}  // namespace kiltrum
