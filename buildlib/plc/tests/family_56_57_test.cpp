/*
 * Checks PLC types 56 and 57, which share their device names but send different frames. Both
 * create routines run on the one fixture, so a test must call SetCode with F2 before type 56 and
 * F3 before type 57. Type 56 addresses a device by area bytes of its own, while type 57 maps the
 * areas onto function codes and base addresses. Bit reads are widened to a group of 16 in both,
 * and the run limits differ by type, area and direction.
 */
#include "buildlib/plc/family_56_57.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;

class Type56 : public FamilyTest {
 protected:
  Type56() : FamilyTest("F2") {}
};

TEST_F(Type56, Names) {
  // Both checkers must give the same answers. X, V, D and GY numbers are octal, so X1777 is
  // followed by X2000, which is out of range. A numbers are hexadecimal and take capital letters
  // only.
  for (CheckRoutine check : {CheckType56, CheckType57})
    test::ExpectNames(session, check,
                      {{"X1777", "X01777"}, {"X2000", nullptr}, {"V777", "V00777"},
                       {"V1000", nullptr},  {"D77777", "D77777"}, {"GY17", "GY0017"},
                       {"GZ10", nullptr},   {"SP1", nullptr},    {"I1", nullptr},
                       {"A0ffff", nullptr}, {"A0FFFF", "A0FFFF"}});
}

TEST_F(Type56, Frames) {
  // A single bit write in type 56 has no data places; octal 17 is sent as 0x0F.
  EXPECT_EQ(One(CreateType56, "GY0017", 1, 0), "00 08 21 01 44 01 D0 0F 17 89");
  std::vector<DeviceItem> s = Declaration("S00012", 1, 1);
  // Octal 12 is 10, so the read goes to the group at S00000 and the item gets bit 10, mask 0x0400.
  EXPECT_EQ(CreatedFrames(CreateType56, 0, s), "00 09 21 01 40 01 F8 00 01 17 89");
  EXPECT_STREQ(s[0].Name, "S00000");
  EXPECT_EQ(s[0].BitMask, 0x0400);
  EXPECT_EQ(One(CreateType56, "D00010", 1, 0), "00 0B 21 01 46 01 00 08 01 80 80 17 89");
  // The code must change before the type 57 calls. V00020 is octal for 16, which gives the address
  // 0x0C00 plus 0x10.
  SetCode("F3");
  EXPECT_EQ(One(CreateType57, "V00020", 1, 1), "00 08 01 02 0C 10 00 10 8A 8A");
  EXPECT_EQ(One(CreateType57, "Y00000", 1, 1), "00 08 01 01 08 00 00 10 8A 8A");
  EXPECT_EQ(One(CreateType57, "D00000", 1, 0), "00 0B 01 10 00 00 00 01 02 80 80 8A 8A");
}

TEST_F(Type56, DeclarationLimits) {
  std::vector<DeviceItem> write59 = Declaration("D00000", 59, 0);
  ASSERT_EQ(CreateType56(tables, 0, write59), 0);
  EXPECT_EQ(Log(), "");
  std::vector<DeviceItem> write60 = Declaration("D00000", 60, 0);
  ASSERT_EQ(CreateType56(tables, 0, write60), 0);
  EXPECT_NE(Log().find("(EL062)"), std::string::npos);
  // The log still holds the type 56 message, so the type 57 checks compare against this copy
  // instead of an empty text. Type 56 writes up to 59 D words, type 57 up to 110.
  std::string before = Log();
  SetCode("F3");
  std::vector<DeviceItem> write110 = Declaration("D00000", 110, 0);
  ASSERT_EQ(CreateType57(tables, 0, write110), 0);
  EXPECT_EQ(Log(), before);
  std::vector<DeviceItem> write111 = Declaration("D00000", 111, 0);
  ASSERT_EQ(CreateType57(tables, 0, write111), 0);
  EXPECT_NE(Log(), before);
}

TEST_F(Type56, MergeTestKeepsAreasApart) {
  DeviceItem gx = Item("GX0000", 1, 0x81), gy = Item("GY0020", 1, 0x81);
  // Points of different areas yield -1 however close their numbers are. Within GX the result is
  // the distance in groups: octal 40 is 32 bits, so 2.
  EXPECT_EQ(MergeTestType56(gx, gy), -1);
  DeviceItem gx2 = Item("GX0040", 1, 0x81);
  EXPECT_EQ(MergeTestType56(gx, gx2), 2);
}

// Ranges at both ends, addresses by area on both links, function codes of type 57.
TEST_F(Type56, KnownAnswers) {
  test::ExpectNames(session, CheckType56,
                    {{"X0", "X00000"},   {"Y1777", "Y01777"}, {"S2000", nullptr},  {"M3777", "M03777"},
                     {"M4000", nullptr}, {"T377", "T00377"},  {"C400", nullptr},   {"V777", "V00777"},
                     {"V8", nullptr},    {"GX3777", "GX3777"}, {"GX4000", nullptr}, {"A0", "A00000"},
                     {"R1", nullptr},    {"SP1", nullptr}});
  // Reads of V00020 and GX0017 show the widening: the first already starts a group, the second
  // goes back to GX0000. The type 56 read of A00001 sends address and count low byte first, and
  // the type 57 write of A00002 has a single data place.
  struct Case {
    CreateRoutine create;
    const char* name;
    uint16_t count;
    uint8_t flags;
    const char* hex;
  } cases[] = {
      {CreateType56, "V00020", 1, 1, "00 09 21 01 40 01 FE 10 01 17 89"},
      {CreateType56, "GX0017", 1, 1, "00 09 21 01 40 01 C0 00 01 17 89"},
      {CreateType56, "A00001", 1, 1, "00 0A 21 01 50 01 01 00 01 00 17 89"},
      {CreateType56, "D00010", 2, 0, "00 0D 21 01 46 01 00 08 02 80 80 80 80 17 89"},
      {CreateType56, "C00000", 1, 0, "00 08 21 01 44 01 FD 00 17 89"},
      {CreateType57, "D00010", 3, 1, "00 08 01 03 00 08 00 03 8A 8A"},
      {CreateType57, "X00020", 1, 1, "00 08 01 02 08 10 00 10 8A 8A"},
      {CreateType57, "Y00000", 1, 1, "00 08 01 01 08 00 00 10 8A 8A"},
      {CreateType57, "GY0000", 1, 1, "00 08 01 01 00 00 00 10 8A 8A"},
      {CreateType57, "GX0000", 1, 1, "00 08 01 02 00 00 00 10 8A 8A"},
      {CreateType57, "A00002", 1, 0, "00 0A 01 47 00 02 00 01 01 80 8A 8A"},
      {CreateType57, "S00000", 2, 0, "00 0A 01 0F 14 00 00 02 01 80 8A 8A"},
  };
  for (const Case& c : cases) {
    // The code has to match the routine of the row, since the rows switch between the types.
    SetCode(c.create == CreateType56 ? "F2" : "F3");
    EXPECT_EQ(One(c.create, c.name, c.count, c.flags), c.hex) << c.name;
  }
  SetCode("F2");
  // The device named is the first one past the limit, in the area's own number base: A00077 is
  // hexadecimal for 119, the 120th point, and V00200 is octal for 128, the 129th. Type 56 refuses
  // a written run of just two bits, which type 57 accepts up to 128.
  const test::LimitCase t56[] = {{"A00000", 119, 1, nullptr}, {"A00000", 120, 1, "01~A00077"},
                                 {"V00000", 2, 0, "01~V00001"}, {"V00000", 129, 1, "01~V00200"}};
  ExpectLimits(CreateType56, t56);
  SetCode("F3");
  const test::LimitCase t57[] = {{"V00000", 128, 0, nullptr}, {"V00000", 129, 0, "01~V00200"}};
  ExpectLimits(CreateType57, t57);
}

}  // namespace
}  // namespace kiltrum
