/*
 * Checks how a two-digit connection code selects a PLC type and variant, and how that type then
 * decides which station numbers are accepted. Code lookup reads the first project option through
 * the session and leaves its answer in the session's type, variant and log, so the tests change
 * the option between calls. Station checks take the type number directly and rewrite the text in
 * place. The digit routines are tested alone, on small caller-owned buffers.
 */
#include "buildlib/plc/plc_type.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/tests/project_fixture.h"
#include "buildlib/plc/plc_type_table.h"

namespace kiltrum {
namespace {

// Codes are two hex digits in either case: "cc" selects type 61, while "F" and "FEE" are refused
// for their length. A refused code gives -1 and variant 0.
TEST(PlcType, ConnectionCodes) {
  struct Case {
    const char* code;
    int16_t type;
    uint16_t variant;
  } cases[] = {{"1E", 14, 1}, {"62", 3, 2},  {"63", 11, 3}, {"FE", 58, 0}, {"10", 0, 0},
               {"cc", 61, 3}, {"C5", 20, 1}, {"93", 9, 3},  {"1F", -1, 0}, {"..", -1, 0},
               {"F", -1, 0},  {"FEE", -1, 0}};
  test::ProjectFixture p(QX_TEST_TMP "/codes");
  BuildSession s;
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (const Case& c : cases) {
    p.code = c.code;
    // Assigning the string may move its characters, so the option pointer has to be taken again
    // for each code.
    p.proj.head.options[0] = p.code.c_str();
    // The log is emptied before each call, so a refused code must leave exactly one message and an
    // accepted one none.
    BufFree(s.log);
    EXPECT_EQ(GetPlcType(s), c.type) << c.code;
    EXPECT_EQ(s.plcVariant, c.variant) << c.code;
    if (c.type < 0) {
      // A refused code must also clear the type kept in the session, or the type of the preceding
      // code would stay selected.
      EXPECT_EQ(s.plcType, kNoPlcType);
      EXPECT_EQ(s.log.text(),
                "Connection machine(PLC) error : this PLC model is not supported.(EL060)\n");
    } else {
      EXPECT_EQ(s.log.length, 0u);
    }
  }
  BufFree(s.log);
}

// Every type has a code, no code selects two types, and the 97 supported codes are all there.
TEST(PlcType, EveryTypeHasItsOwnCodes) {
  // One slot for each two-digit hex code, holding the type that claimed it, or -1 while it is
  // free. A code listed twice, even within one type, finds its slot taken and fails.
  int owner[256];
  std::fill(std::begin(owner), std::end(owner), -1);
  size_t codes = 0;
  for (int t = 0; t < kPlcTypeCount; ++t) {
    EXPECT_NE(kPlcTypes[t].codes.size(), 0u) << t;
    for (const PlcCode& c : kPlcTypes[t].codes) {
      EXPECT_EQ(owner[c.code], -1) << std::hex << int(c.code);
      owner[c.code] = t;
      ++codes;
    }
  }
  // Adding or removing a supported code means changing this count as well.
  EXPECT_EQ(codes, 97u);
}

// An accepted station comes back as two characters before the ~, and the result is 2, 3 or 0. Some
// types turn the decimal input into hex, as type 0 does with 31 to 1F; others only pad it, as type
// 7 does with 5 to 05. Type 14 accepts 12 but replaces it with 00 and returns 0. Type 59 takes
// zero in one to three digits and refuses 1.
TEST(PlcType, StationPrefixes) {
  struct Case {
    int16_t type;
    const char* in;
    int16_t result;
    const char* out;
  } cases[] = {
      {7, "5~D100", 2, "05~D100"},    {7, "9A~D100", -1, nullptr},  {0, "31~X10", 2, "1F~X10"},
      {0, "32~X10", -1, nullptr},     {0, "10~D100", 2, "0A~D100"}, {4, "08~X", -1, nullptr},
      {4, "00~X", -1, nullptr},       {4, "37~X", 2, "37~X"},       {58, "7~ABC", 3, "07~ABC"},
      {58, "254~D1", 3, "FE~D1"},     {58, "255~D1", -1, nullptr},  {58, "000~D1", -1, nullptr},
      {59, "0~M1", 3, "00~M1"},       {59, "00~M1", 3, "00~M1"},    {59, "000~M1", 3, "00~M1"},
      {59, "1~M1", -1, nullptr},      {41, "FF~D1", 0, "FF~D1"},    {41, "01~D1", -1, nullptr},
      {14, "12~D1", 0, "00~D1"},      {50, "59~D1", 2, "3B~D1"},    {50, "60~D1", -1, nullptr},
      {50, "94~D1", -1, nullptr},     {50, "95~D1", -1, nullptr},   {50, "0~D1", 2, "00~D1"},
      {8, "5~D1", 2, "05~D1"},        {19, "31~D1", 2, "1F~D1"},    {19, "32~D1", -1, nullptr},
      {5, "247~4001", 3, "F7~4001"},  {62, "01~D1", -1, nullptr},   {22, "01D1", -1, nullptr},
      // One- and two-digit stations of the three-digit types; the edges not tabled below.
      {5, "1~40001", 3, "01~40001"},  {5, "12~40001", 3, "0C~40001"}, {51, "00~C1", 2, "00~C1"},
      {51, "90~C1", 2, "90~C1"},      {51, "91~C1", -1, nullptr},   {48, "1~12W", 2, "01~12W"},
      {20, "37~D1", 2, "37~D1"},      {13, "32~D1", 2, "32~D1"},    {13, "33~D1", -1, nullptr},
      {8, "00~D1", 2, "00~D1"},       {19, "00~G1", 2, "00~G1"},    {43, "38~1", -1, nullptr},
  };
  for (const Case& c : cases) {
    // The check edits its argument, so each case works on a copy.
    std::string text = c.in;
    EXPECT_EQ(CheckStationNumber(c.type, text), c.result) << c.type << " " << c.in;
    // After a refusal only the result is compared; the state of the text is left open.
    if (c.out) {
      EXPECT_EQ(text, c.out) << c.type << " " << c.in;
    }
  }
}

TEST(PlcType, DigitRoutines) {
  char name[17] = "D1";
  // The arguments are the current length, the wanted length and the index of the first digit.
  // Going from 2 to 6 characters inserts four zeros at index 1, behind the letter.
  EXPECT_EQ(PadDeviceDigits(name, 2, 6, 1), 0);
  EXPECT_STREQ(name, "D00001");
  char bare[17] = "D";
  // A letter with no digit behind it is refused instead of being padded to zero.
  EXPECT_EQ(PadDeviceDigits(bare, 1, 6, 1), -1);
  char full[17] = "D123456";
  // A name already longer than the wanted length is accepted and left as it is, not cut.
  EXPECT_EQ(PadDeviceDigits(full, 7, 6, 1), 0);
  EXPECT_STREQ(full, "D123456");
  EXPECT_EQ(ParseHexDigits("1F", 2), 0x1Fu);
  EXPECT_EQ(ParseOctalDigits("17", 2), 15u);
  EXPECT_EQ(ParseDecimalDigits("0254", 4), 254u);
  char out[4] = {};
  FormatDecimal3(254, out);
  EXPECT_STREQ(out, "254");
  // Only the last two digits of 254 are kept. The comparison takes two characters because the
  // third may still be there from the call before.
  FormatDecimal2(254, out);
  EXPECT_EQ(std::string(out, 2), "54");
  FormatHexByte(0xAB, out);
  EXPECT_EQ(std::string(out, 2), "AB");
  uint8_t bcd = 0xEE;
  EXPECT_EQ(ToBcdByte(42, &bcd), 1);
  EXPECT_EQ(bcd, 0x42);
  // 100 does not fit in two decimal digits: the result is 0 and the output byte keeps its earlier
  // 0x42.
  EXPECT_EQ(ToBcdByte(100, &bcd), 0);
  EXPECT_EQ(bcd, 0x42);
}

// The station bounds of each digit kind at both ends, and codes the table above leaves out.
TEST(PlcType, KnownAnswersOfTheStationTable) {
  // The pairs sit on either side of a limit: type 1 takes 63 as 3F and refuses 64 and 00, and type
  // 55 takes 2 to 10 but refuses 1 and 11. Type 2 refuses the letter in 1A. Type 41 returns 00
  // unchanged and refuses 0F, while types 17 and 54 replace 31 and 01 with 00.
  struct Case {
    int16_t type;
    const char* in;
    int16_t result;
    const char* out;
  } cases[] = {
      {1, "00~D1", -1, nullptr},   {1, "63~D1", 2, "3F~D1"},    {1, "64~D1", -1, nullptr},
      {48, "01~D1", 2, "01~D1"},
      {49, "99~D1", 2, "63~D1"},   {53, "00~1", 2, "00~1"},     {6, "63~DT1", 2, "63~DT1"},
      {6, "64~DT1", -1, nullptr},  {6, "00~DT1", -1, nullptr},  {55, "01~D1", -1, nullptr},
      {55, "02~D1", 2, "02~D1"},   {55, "10~D1", 2, "10~D1"},   {55, "11~D1", -1, nullptr},
      {21, "00~D1", -1, nullptr},  {21, "31~D1", 2, "31~D1"},   {21, "32~D1", -1, nullptr},
      {8, "15~D1", 2, "15~D1"},    {8, "16~D1", -1, nullptr},   {9, "32~D1", 2, "32~D1"},
      {9, "33~D1", -1, nullptr},   {13, "00~D1", -1, nullptr},  {7, "99~D1", 2, "99~D1"},
      {22, "00~R1", -1, nullptr},  {23, "00~R1", 2, "00~R1"},   {60, "90~D1", 2, "90~D1"},
      {60, "91~D1", -1, nullptr},  {37, "00~D1", 2, "00~D1"},   {4, "1~X", 2, "01~X"},
      {20, "00~X", 2, "00~X"},     {20, "38~X", -1, nullptr},   {5, "248~4001", -1, nullptr},
      {5, "000~4001", -1, nullptr}, {24, "1~4001", 3, "01~4001"}, {41, "00~D1", 0, "00~D1"},
      {41, "0F~D1", -1, nullptr},  {17, "31~D1", 0, "00~D1"},   {54, "01~X0", 0, "00~X0"},
      {3, "31~D1", 2, "31~D1"},    {3, "32~D1", -1, nullptr},   {2, "1A~D1", -1, nullptr},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(CheckStationNumber(c.type, text), c.result) << c.type << " " << c.in;
    if (c.out) {
      EXPECT_EQ(text, c.out) << c.type << " " << c.in;
    }
  }
}

// A code with a variant leaves no variant behind for the next code; every failed call logs again.
TEST(PlcType, KnownAnswersOfTheCodeTable) {
  // The order of the rows matters: 12 follows 1E, which has the same type 14 but variant 1, so a
  // variant left over in the session would show up there.
  struct Case {
    const char* code;
    int16_t type;
    uint16_t variant;
  } cases[] = {{"1E", 14, 1}, {"12", 14, 0}, {"19", 14, 0}, {"18", 17, 1}, {"17", 17, 2},
               {"5F", 49, 0}, {"CB", 60, 3}, {"C9", 61, 1}, {"E9", 38, 3}, {"CF", 35, 1},
               {"BE", 50, 1}, {"FF", 55, 0}, {"00", -1, 0}, {"CD", -1, 0}};
  test::ProjectFixture p(QX_TEST_TMP "/codes2");
  BuildSession s;
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (const Case& c : cases) {
    p.code = c.code;
    p.proj.head.options[0] = p.code.c_str();
    EXPECT_EQ(GetPlcType(s), c.type) << c.code;
    EXPECT_EQ(s.plcVariant, c.variant) << c.code;
  }
  const std::string line = "Connection machine(PLC) error : this PLC model is not supported.(EL060)\n";
  // The log is not emptied between these codes, so the two refused ones, 00 and CD, leave two
  // equal lines and the accepted ones add nothing.
  EXPECT_EQ(s.log.text(), line + line);
  BufFree(s.log);
}

}  // namespace
}  // namespace kiltrum
