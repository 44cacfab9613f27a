// The common steps of every run: what each device of a run is declared with in each mode, the
// range test of the last device, and the counting of the run kinds that several run groups share.
#include "buildlib/compiler/tests/cyclic_fixture.h"

namespace kiltrum::compiler::testing {
namespace {

// Runs one number run against a fresh recording target and returns that target, so a test can read
// the declared devices, the tested names and the messages. PLC type and variant stay 0.
RecordingTarget Expand(uint16_t mode, uint16_t count, const NumberRunSpec& spec, const char* first = "01~D0100") {
  RecordingTarget t;
  CyclicRun run{t, first, count, mode, 0, 0};
  ExpandNumberRun(run, spec);
  return t;
}

// Attributes depend on the position in the run: in CYCLIC the first device differs from those
// after it, and in CYCLIC2 the first pair differs from the second only in its first word.
TEST(CyclicRuns, DeclarationOfEachDeviceByMode) {
  struct Case {
    uint16_t mode;
    uint16_t count;
    std::vector<uint16_t> attributes;
    uint16_t mask;
    std::vector<bool> fresh;
  };
  const Case cases[] = {
      {C, 3, {0x0081, 0x0091, 0x0091}, 495, {false, false, false}},
      {C2, 4, {0x01A1, 0x01D1, 0x01B1, 0x01D1}, 495, {false, false, false, false}},
      {P, 3, {0, 0, 0}, 15, {false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    RecordingTarget t = Expand(c.mode, c.count, {1, "%04d", NumberBase::Decimal, 9999});
    // Stops the test on a wrong count, because the loop below indexes the declared devices up to
    // count.
    ASSERT_EQ(t.declared.size(), c.count);
    for (size_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(t.declared[i].name, "01~D" + FormatNumbers("%04d", 100 + i));
      EXPECT_EQ(t.declared[i].attribute, c.attributes[i]);
      EXPECT_EQ(t.declared[i].mask, c.mask);
      EXPECT_EQ(t.declared[i].fresh, c.fresh[i]);
    }
    EXPECT_TRUE(t.messages.empty());
  }
}

TEST(CyclicRuns, OnlyTheLastDeviceIsTestedAndARunOutOfRangeIsStillDeclared) {
  RecordingTarget t = Expand(C, 3, {1, "%04d", NumberBase::Decimal, 9999}, "01~D9998");
  // 9998 + 2 = 10000 passes the maximum of 9999. The width in %04d is only a minimum, so the name
  // grows to five digits instead of being cut.
  EXPECT_EQ(t.tested, (std::vector<std::string>{"01~D10000"}));
  EXPECT_EQ(t.Summary(), "D9998 D9999 D10000 !40 01~D10000");

  // Inside the maximum but refused by the PLC.
  RecordingTarget refused;
  // Refused names are compared whole, station included.
  refused.refused = {"01~D0102"};
  CyclicRun run{refused, "01~D0100", 3, C, 0, 0};
  ExpandNumberRun(run, {1, "%04d", NumberBase::Decimal, 9999});
  EXPECT_EQ(refused.Summary(), "D0100 D0101 D0102 !40 01~D0102");

  EXPECT_TRUE(Expand(C, 0, {1, "%04d", NumberBase::Decimal, 9999}).declared.empty());
}

TEST(CyclicRuns, FiveHexDigitsCountWithoutTruncation) {
  // The number starts after the E, at offset 1 of the device part: 0FFFE + 2 = 10000 in
  // hexadecimal, which a 16-bit count would wrap to 0.
  EXPECT_EQ(Expand(C, 3, {1, "%05X", NumberBase::Hex, 0xFFFFF}, "01~E0FFFE").Summary(), "E0FFFE E0FFFF E10000");
}

TEST(CyclicRuns, WordAndBitCarriesIntoTheNextWord) {
  RecordingTarget t;
  CyclicRun run{t, "01~X01214", 4, C, 0, 0};
  // Word digits start at offset 1 and bit digits at offset 4: word 012 with bit 14, then 15, then
  // word 013 with bit 00.
  ExpandWordBitRun(run, 1, 4, "%03d", 999, false);
  EXPECT_EQ(t.Summary(), "X01214 X01215 X01300 X01301");

  RecordingTarget hex;
  CyclicRun run2{hex, "01~R999F", 2, C, 0, 0};
  // Here the bit is one hexadecimal digit, so R10000 reads as word 1000, bit 0, one past the
  // maximum word 999.
  ExpandWordBitRun(run2, 1, 4, "%03d", 999, true);
  EXPECT_EQ(hex.Summary(), "R999F R10000 !40 01~R10000");
}

// L comes before H within a number, so a run starting at H moves to the next number at once, while
// W advances the number with every device.
TEST(CyclicRuns, SuffixHalvesAlternateAndOtherSuffixesStay) {
  struct Case {
    const char* first;
    uint16_t count;
    const char* expected;
  } cases[] = {
      {"01~D0100H", 3, "D0100H D0101L D0101H"},
      {"01~D0100L", 2, "D0100L D0100H"},
      {"01~D0100W", 2, "D0100W D0101W"},
      {"01~DFFFFH", 2, "DFFFFH D10000L !40 01~D10000L"},
  };
  for (const Case& c : cases) {
    RecordingTarget t;
    CyclicRun run{t, c.first, c.count, C, 0, 0};
    const std::string part = run.Part();
    ExpandSuffixRun(run, 1, "%04X", NumberBase::Hex, 0xFFFF, part.back());
    EXPECT_EQ(t.Summary(), c.expected) << c.first;
  }
}

TEST(CyclicRuns, PrefixPatterns) {
  struct Case {
    const char* text;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"D0100", "", true},        {"D0100", "D", true},        {"D0100", "[XYD]", true},
      {"SP0100", "S[!P]", false}, {"S0100", "S[!P]", true},    {"W10.0100", "W??.", true},
      {"L1234", "L1????", false}, {"L12345", "L1????", true},  {"0123", "#???", true},
      {"A123", "#???", false},    {"#100", "[#]", true},       {"X", "X[!W]", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesPrefix(c.text, c.pattern), c.matches) << c.text << " " << c.pattern;
}

}  // namespace
}  // namespace kiltrum::compiler::testing
