/*
 * Checks the text requests of a PLC link whose frames run from a percent sign and the station
 * number to a carriage return. Names are tested first by area, then whole declarations and cyclic
 * lists are turned into frames and compared byte for byte behind their two-byte length. Bit reads
 * are sent as reads of whole words, so the tests also follow each item's mask and position back
 * into the answer. Runs that are too long or leave their area are expected as log messages naming
 * the first bad element.
 */
#include "buildlib/plc/family_6.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

class Type6 : public FamilyTest {
 protected:
  Type6() : FamilyTest("70") {}
  // Fixes the create function for this class. The call has to be qualified because this One hides
  // the inherited one.
  std::string One(const char* name, uint16_t count, uint8_t flags) {
    return FamilyTest::One(CreateType6, name, count, flags);
  }
};

// A relay number ends in a hex bit digit behind a decimal word number, so X511F is valid and X512F
// is not. R has a hole: R8870 and R8990 are refused, R9000 is accepted again. Lower-case hex
// digits are refused, and the padded width depends on the area.
TEST_F(Type6, Names) {
  test::ExpectNames(session, CheckType6,
                    {{"X5", "X0005"},       {"X512F", nullptr},    {"X511F", "X511F"},
                     {"R8860", "R8860"},    {"R9100", "R9100"},    {"R8870", nullptr},
                     {"R9110", nullptr},    {"X001G", nullptr},    {"X001f", nullptr},
                     {"L6390", "L6390"},    {"L6400", nullptr},    {"DT1", "DT0001"},
                     {"FL32764", "FL32764"}, {"FL32765", nullptr}, {"EV999", "EV999"},
                     {"EV1000", nullptr},   {"LD5", "LD005"},      {"D1", nullptr},
                     {"F1", nullptr},       {"E1", nullptr},       {"X00005", nullptr},
                     {"DT", nullptr},       {"Q1", nullptr}});
}

TEST_F(Type6, RelayReadsShareTheirWord) {
  // The 32 bits fill words 0000 and 0001, which the request names as its first and last word.
  std::vector<DeviceItem> items = Declaration("X0000", 32, 1);
  EXPECT_EQ(CreatedFrames(CreateType6, 0, items),
            "00 13 " + HexText("%01#RCCX00000001\x83\x83\r"));
  for (uint16_t k = 0; k < 32; ++k) {
    EXPECT_EQ(items[k].BitMask, 1u << (k % 16)) << k;
    EXPECT_EQ(items[k].FramePosition, k < 16 ? 1 : 2) << k;
  }
  // Bit 17 is bit 1 of word 1, written X0011.
  EXPECT_STREQ(items[17].Name, "X0011");
}

TEST_F(Type6, Frames) {
  // A relay write repeats the name in front of every value: 8 characters of head, 3 times 6 for
  // the points and 3 for the tail give 29, or 1D hex.
  EXPECT_EQ(One("Y0000", 3, 0),
            "00 1D " + HexText("%01#WCP3Y0000\x80Y0001\x80Y0002\x80\x83\x83\r"));
  EXPECT_EQ(One("Y000F", 2, 0), "00 17 " + HexText("%01#WCP2Y000F\x80Y0010\x80\x83\x83\r"));
  // Word requests name the first and last element, not a count, so 3 words from 100 end at 102.
  // DT, FL and LD numbers are widened to five digits in the frame, EV numbers to four.
  EXPECT_EQ(One("DT0100", 3, 1), "00 14 " + HexText("%01#RDD0010000102\x83\x83\r"));
  EXPECT_EQ(One("FL00007", 1, 0),
            "00 18 " + HexText("%01#WDF0000700007\x80\x80\x80\x80\x83\x83\r"));
  EXPECT_EQ(One("LD010", 2, 1), "00 14 " + HexText("%01#RDL0001000011\x83\x83\r"));
  EXPECT_EQ(One("EV005", 2, 1), "00 11 " + HexText("%01#RK00050006\x83\x83\r"));
  EXPECT_EQ(One("EV005", 1, 0), "00 15 " + HexText("%01#WK00050005\x80\x80\x80\x80\x83\x83\r"));
  std::vector<DeviceItem> station = Declaration("DT0000", 1, 1, "63");
  EXPECT_EQ(CreatedFrames(CreateType6, 0, station), "00 14 " + HexText("%63#RDD0000000000\x83\x83\r"));
  // Only the length word changes its byte order; the text behind it stays as it was.
  LittleEndian();
  EXPECT_EQ(One("DT0100", 3, 1), "14 00 " + HexText("%01#RDD0010000102\x83\x83\r"));
}

// The limits differ by area and direction: DT allows 27 words for a read but 24 for a write, and
// EV 24 for a read. DT9999 with count 2 is short enough but runs out of the area, so the message
// names DT10000.
TEST_F(Type6, DeclarationLimits) {
  const test::LimitCase cases[] = {
      {"Y0000", 8, 0, nullptr},   {"Y0000", 9, 0, "01~Y0008"},  {"X0000", 128, 1, nullptr},
      {"X0000", 129, 1, "01~X0080"}, {"DT0000", 27, 1, nullptr}, {"DT0000", 28, 1, "01~DT0027"},
      {"DT0000", 25, 0, "01~DT0024"}, {"EV000", 25, 1, "01~EV024"}, {"DT9999", 2, 1, "01~DT10000"},
  };
  ExpectLimits(CreateType6, cases);
}

TEST_F(Type6, CyclicFrames) {
  std::vector<DeviceItem> ev;
  for (int n = 0; n <= 30; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "EV%03d", n);
    ev.push_back(Item(name, 1, 0x81));
  }
  // A request holds 24 EV words, so 31 of them split into 0 to 23 and 24 to 30.
  EXPECT_EQ(CreatedFrames(CreateType6, 0x80, ev),
            "00 11 " + HexText("%01#RK00000023\x83\x83\r") + " 00 11 " +
                HexText("%01#RK00240030\x83\x83\r"));
  // R0003 and R000A share word 0 and R0010 is in word 1, so they form one request. R0030 is in
  // word 3, and the unused word 2 is not bridged.
  std::vector<DeviceItem> relays = Cyclic({"R0003", "R000A", "R0010", "R0030"});
  EXPECT_EQ(CreatedFrames(CreateType6, 0x80, relays),
            "00 13 " + HexText("%01#RCCR00000001\x83\x83\r") + " 00 13 " +
                HexText("%01#RCCR00030003\x83\x83\r"));
  EXPECT_EQ(relays[1].FramePosition, 1);
  EXPECT_EQ(relays[1].BitMask, 0x0400);
  EXPECT_EQ(relays[2].FramePosition, 2);
}

// Range ends, a relay run that carries into a word outside the area, the word areas' frames.
TEST_F(Type6, KnownAnswers) {
  test::ExpectNames(session, CheckType6,
                    {{"L639F", "L639F"}, {"Y511F", "Y511F"}, {"Y5a", nullptr}, {"R9000", "R9000"},
                     {"R8990", nullptr}, {"DT9999", "DT9999"}, {"FL1", "FL00001"}, {"EV1", "EV001"},
                     {"LD1000", nullptr}, {"DT10000", nullptr}});
  EXPECT_EQ(One("FL00010", 2, 1), "00 14 " + HexText("%01#RDF0001000011\x83\x83\r"));
  EXPECT_EQ(One("DT0000", 2, 0),
            "00 1C " + HexText("%01#WDD0000000001" + std::string(8, '\x80') + "\x83\x83\r"));
  // Both bits lie in word 1, so the first and last word are the same.
  EXPECT_EQ(One("R0010", 2, 1), "00 13 " + HexText("%01#RCCR00010001\x83\x83\r"));
  // The length 3B (59) is 8 + 8 * 6 + 3, which covers the full frame although only its start is
  // compared.
  const std::string eight = "00 3B " + HexText("%01#WCP8");
  EXPECT_EQ(One("Y0000", 8, 0).substr(0, eight.size()), eight);
  // R9100 with 16 points ends exactly at R910F; the 17th would be R9110, outside the area.
  const test::LimitCase limits[] = {{"R9100", 16, 1, nullptr},  {"R9100", 17, 1, "01~R9110"},
                                    {"EV000", 24, 0, nullptr},  {"EV000", 25, 0, "01~EV024"},
                                    {"FL32760", 5, 1, nullptr}, {"FL32760", 6, 1, "01~FL32765"}};
  ExpectLimits(CreateType6, limits);
}

}  // namespace
}  // namespace kiltrum
