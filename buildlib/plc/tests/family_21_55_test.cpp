/*
 * Checks two unrelated families, 21 and 55, each with its own fixture. Type 21 names have a file,
 * an element, a sub-element and an optional bit, and its ranges depend on the code set by SetCode.
 * Type 55 reads bits through words at even byte numbers, where the mask depends on the panel's
 * byte order. In both, the Create functions rewrite the items in place and report refused points
 * in the log while still returning 0.
 */
#include <gtest/gtest.h>

#include "buildlib/plc/family_21.h"
#include "buildlib/plc/family_55.h"
#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;

class Type21 : public FamilyTest {
 protected:
  Type21() : FamilyTest("D0") {}
};

TEST_F(Type21, NamesByVariant) {
  // A bit number without an element is split by 16: B3/35 is 2 * 16 + 3, so element 2, bit 3. B
  // and S may leave out the file, which becomes 3 or 2. Mnemonics become numbers, ACC being
  // sub-element 2 and DN bit 13, and the status mnemonic EN is refused on sub-element 1.
  test::ExpectNames(
      session, CheckType21,
      {{"N7:5/3", "N007:005.0/03"}, {"B3/35", "B003:002.0/03"}, {"B/5", "B003:000.0/05"},
       {"B:5", "B003:005.0"}, {"T4:1.ACC", "T004:001.2"}, {"C5:0/DN", "C005:000.0/13"},
       {"T4:1/EN", "T004:001.0/15"}, {"T4:1.1/3", "T004:001.1/03"}, {"R6:0.POS", "R006:000.2"},
       {"n7:1", "N007:001.0"}, {"N9:1", "N009:001.0"}, {"N255:255", "N255:255.0"},
       {"S2:255", "S002:255.0"}, {"N0:1", nullptr}, {"N8:1", nullptr}, {"N256:1", nullptr},
       {"N7", nullptr}, {"N7:256", nullptr}, {"N7:1.1", nullptr}, {"T4:1.3", nullptr},
       {"T4:1.1/EN", nullptr}, {"N7:1/16", nullptr}, {"S3:1", nullptr}, {"N7::1", nullptr},
       {"N7:1/2/3", nullptr}, {"X7:1", nullptr}, {"N7:", nullptr}, {"B3/4095", "B003:255.0/15"},
       {"B3/4096", nullptr}, {"S:5", "S002:005.0"}, {"R6:2/FD", "R006:002.0/08"}});
  SetCode("D1");
  // With code D1 file B3 ends at element 31, so the flat form ends at bit 32 * 16 - 1 = 511 and
  // B3/512 is refused.
  test::ExpectNames(session, CheckType21,
                    {{"N7:104", "N007:104.0"}, {"N7:105", nullptr}, {"B3:31/15", "B003:031.0/15"},
                     {"B3/512", nullptr}, {"S2:32", "S002:032.0"}, {"T4:40", nullptr}});
  SetCode("D2");
  // With code D2 the S file has a gap: elements 36 and 43 pass, while 40 between them is refused.
  test::ExpectNames(session, CheckType21,
                    {{"S2:36", "S002:036.0"}, {"S2:40", nullptr}, {"S2:43", "S002:043.0"},
                     {"S2:66", nullptr}, {"N7:255", "N007:255.0"}});
}

TEST_F(Type21, FramesAndLinks) {
  std::vector<DeviceItem> read = Declaration("N007:005.0/03", 1, 1, "03");
  EXPECT_EQ(CreatedFrames(CreateType21, 0, read),
            "00 11 10 02 03 00 0F 00 00 00 A2 02 07 89 05 00 10 03 80");
  EXPECT_STREQ(read[0].Name, "N007:005.0");
  EXPECT_EQ(read[0].BitMask, 1u << 3);
  // The high byte is the file, 7, and the low three bits hold the station, here 3.
  EXPECT_EQ(read[0].DriverWordA, 0x07A3);
  EXPECT_EQ(read[0].DriverWordB, 5);
  // File and element 255 are escaped; 254 is not.
  std::vector<DeviceItem> wide = Declaration("N255:255.0", 1, 1);
  // A value of 255 is sent as FF FF 00, two bytes more than a plain one. File and element both
  // need it, so the length grows from 0x11 to 0x15.
  EXPECT_EQ(CreatedFrames(CreateType21, 0, wide),
            "00 15 10 02 01 00 0F 00 00 00 A2 02 FF FF 00 89 FF FF 00 00 10 03 80");
  std::vector<DeviceItem> narrow = Declaration("N254:254.0", 1, 1);
  EXPECT_EQ(CreatedFrames(CreateType21, 0, narrow),
            "00 11 10 02 01 00 0F 00 00 00 A2 02 FE 89 FE 00 10 03 80");
  std::vector<DeviceItem> bit = Declaration("B003:000.0/01", 1, 0);
  // A bit write sends a two-byte value for the whole word, and BitMask tells which bit of it is
  // meant.
  EXPECT_EQ(CreatedFrames(CreateType21, 0, bit),
            "00 13 10 02 01 00 0F 00 00 00 AA 02 03 85 00 00 80 80 10 03 80");
  EXPECT_EQ(bit[0].BitMask, 0x0002);
  SetCode("D1");
  std::vector<DeviceItem> timer = Declaration("T004:001.1", 3, 1);
  // Three words give the byte count 06. This code ends the frame with two bytes after 10 03 where
  // D0 has one, hence the length 0x12.
  EXPECT_EQ(CreatedFrames(CreateType21, 0, timer),
            "00 12 10 02 01 00 0F 00 00 00 A2 06 04 86 01 01 10 03 80 80");
  // A timer element has three words, so .1 and .2 are followed by sub-element 0 of element 2. The
  // linear number is 2 * 3 + 0 = 6.
  EXPECT_STREQ(timer[2].Name, "T004:002.0");
  EXPECT_EQ(timer[2].DriverWordB, 6);
  EXPECT_EQ(Log(), "");
}

TEST_F(Type21, BitRunsCarryAndWritesAreProtected) {
  // Here bit 15 is the highest mask, and the next point is bit 0 of the following word.
  std::vector<DeviceItem> bits = Declaration("N007:000.0/15", 2, 1);
  ASSERT_EQ(CreateType21(tables, 0, bits), 0);
  EXPECT_STREQ(bits[1].Name, "N007:001.0");
  EXPECT_EQ(bits[0].BitMask, 0x8000);
  EXPECT_EQ(bits[1].BitMask, 0x0001);
  EXPECT_EQ(bits[1].FramePosition, 2);
  // Bit 15 of the last sub-element carries into the next element, because .2 is the third and last
  // word of a timer.
  std::vector<DeviceItem> timerBits = Declaration("T004:000.2/15", 2, 1);
  ASSERT_EQ(CreateType21(tables, 0, timerBits), 0);
  EXPECT_STREQ(timerBits[1].Name, "T004:001.0");
  std::vector<DeviceItem> writes = {Item("T004:001.0", 1, 0), Item("N007:000.0/01", 1, 0),
                                    Item("T004:001.1", 1, 0), Item("T004:001.1", 2, 0)};
  ASSERT_EQ(CreateType21(tables, 0, writes), 0);
  EXPECT_EQ(Log(),
            "Screen[MAIN] Device[01~T004:001.0]: This device is write-protected.(EC037)\n"
            "Screen[MAIN] Device[01~N007:000.0/01]: This device is write-protected.(EC037)\n"
            "Screen[MAIN] Device[01~T004:001.1]: This device is write-protected.(EC037)\n");
  // The return value stays 0 when a write is refused, so this flag and the log are what show the
  // fault.
  EXPECT_EQ(session.deviceErrorFlag, -1);
}

TEST_F(Type21, ElementLimitsAndLinksByLetter) {
  // A word run ends at 41 elements. A bit run ends at 128 points, and 128 / 16 = 8 explains the
  // element in the last fault.
  const test::LimitCase cases[] = {
      {"N007:000.0", 41, 1, nullptr},
      {"N007:000.0", 42, 1, "01~N007:041.0"},
      {"N007:000.0/00", 128, 1, nullptr},
      {"N007:000.0/00", 129, 1, "01~N007:008.0/00"},
  };
  ExpectLimits(CreateType21, cases);
  std::vector<DeviceItem> timer = Declaration("T004:001.2", 1, 1);
  ASSERT_EQ(CreateType21(tables, 0, timer), 0);
  EXPECT_EQ(timer[0].DriverWordA, 0x0441);  // file 4, kind bits 0x40, station 1
  EXPECT_EQ(timer[0].DriverWordB, 5);       // element 1 x 3 + sub-element 2
}

TEST_F(Type21, CyclicWordsJoinAcrossSubElements) {
  // In linear order these words are 5, 6 and 8. The first two are neighbours and share a four-byte
  // read although their elements differ; the missing 7 starts a new frame.
  std::vector<DeviceItem> items = Cyclic({"T004:001.2", "T004:002.0", "T004:002.2"});
  EXPECT_EQ(CreatedFrames(CreateType21, 0x80, items),
            "00 11 10 02 01 00 0F 00 00 00 A2 04 04 86 01 02 10 03 80 "
            "00 11 10 02 01 00 0F 00 00 00 A2 02 04 86 02 02 10 03 80");
  EXPECT_EQ(items[1].FramePosition, 2);
}

class Type55 : public FamilyTest {
 protected:
  Type55() : FamilyTest("FF") {}
};

TEST_F(Type55, Names) {
  // Words start at even bytes, so MW3 and AIW3 are refused, and a word must fit in its area, so
  // IW14 is the last below I16. T255 and TW5 are different forms of a timer and keep different
  // names.
  test::ExpectNames(session, CheckType55,
                    {{"I5.3", "I05.3"}, {"Q15.7", "Q15.7"}, {"I16.0", nullptr}, {"I5.8", nullptr},
                     {"I5", nullptr}, {"I5.33", nullptr}, {"MW3", nullptr}, {"MW2", "MW02"},
                     {"MW32", nullptr}, {"IW14", "IW14"}, {"IW16", nullptr},
                     {"SM10.0", "SM010.0"}, {"SM549.7", "SM549.7"}, {"SM550.0", nullptr},
                     {"SMW30", "SMW030"}, {"SMW31", nullptr}, {"V10.7", "V00010.7"},
                     {"VW10238", "VW10238"}, {"VW10240", nullptr}, {"AIW0", "AIW00"},
                     {"AQW62", "AQW62"}, {"AIW64", nullptr}, {"AIW3", nullptr}, {"T255", "T255"},
                     {"T256", nullptr}, {"TW5", "TW005"}, {"C7", "C007"}, {"X1", nullptr},
                     {"M", nullptr}});
}

TEST_F(Type55, BitReadsBecomeTheirWords) {
  // Byte 5 is the second byte of IW04. On a big-endian panel that is the low half, so bit 3 stays
  // 0x0008; on a little-endian panel it is the high half, giving 1 << (8 + 3).
  DeviceItem read = Item("I05.3", 1, 1);
  ASSERT_EQ(NormaliseType55(tables, read), 0);
  EXPECT_STREQ(read.Name, "IW04");
  EXPECT_EQ(read.BitMask, 0x0008) << "bytes exchanged on a big-endian panel";
  LittleEndian();
  DeviceItem le = Item("I05.3", 1, 1);
  ASSERT_EQ(NormaliseType55(tables, le), 0);
  EXPECT_EQ(le.BitMask, 1u << 11);
  // The panel is still little-endian here, so the even byte 30 is the low half and bit 2 keeps its
  // place.
  DeviceItem even = Item("SM030.2", 1, 1);
  ASSERT_EQ(NormaliseType55(tables, even), 0);
  EXPECT_STREQ(even.Name, "SMW030");
  EXPECT_EQ(even.BitMask, 1u << 2);
}

TEST_F(Type55, ProtectedAccess) {
  // SM010.0 is refused but SM030.0 is not, so write access to SM depends on the byte number as
  // well as the letter.
  std::vector<DeviceItem> items = {Item("SM010.0", 1, 0), Item("SM030.0", 1, 0), Item("AQW00", 1, 1),
                                   Item("AIW00", 1, 0),   Item("T005", 1, 0),    Item("Q00.0", 1, 0)};
  ASSERT_EQ(CreateType55(tables, 0, items), 0);
  EXPECT_EQ(Log(),
            "Screen[MAIN] Device[01~SM010.0]: This device is write-protected.(EC037)\n"
            "Screen[MAIN] Device[01~AQW00]: This device is read-protected.(EC037)\n"
            "Screen[MAIN] Device[01~AIW00]: This device is write-protected.(EC037)\n"
            "Screen[MAIN] Device[01~T005]: This device is write-protected.(EC037)\n");
  // A bit write takes one point, so the second point of the run is reported as out of range.
  std::vector<DeviceItem> twoBits = Declaration("Q00.0", 2, 0);
  ASSERT_EQ(CreateType55(tables, 0, twoBits), 0);
  EXPECT_NE(Log().find("device[01~Q00.1] is out of range"), std::string::npos);
}

TEST_F(Type55, Frames) {
  // The common start of a read frame for station 02. The size 0x1B is given twice and leaves out
  // six bytes of the 0x21 in the prefix: the four of the opening group and the last two.
  const std::string head = "68 1B 1B 68 02 00 6C 32 01 03 00 A1 A1 00 0E 00 00 04 01 12 0A 10 ";
  std::vector<DeviceItem> word = Declaration("MW02", 1, 1, "02");
  // Addresses of byte areas count in bits: MW02 starts at 2 * 8 = 0x10. Timers and counters send
  // their plain number instead, as C007 does with 07.
  EXPECT_EQ(CreatedFrames(CreateType55, 0, word), "00 21 " + head + "02 00 02 00 00 83 00 00 10 8B 16");
  std::vector<DeviceItem> status = Declaration("C007", 1, 1, "02");
  EXPECT_EQ(CreatedFrames(CreateType55, 0, status), "00 21 " + head + "1E 00 01 00 00 1E 00 00 07 8C 16");
  std::vector<DeviceItem> v = Declaration("V00001.1", 1, 1, "02");
  EXPECT_EQ(CreatedFrames(CreateType55, 0, v), "00 21 " + head + "02 00 02 00 01 84 00 00 00 8B 16");
  std::vector<DeviceItem> timers = Declaration("TW005", 2, 0, "02");
  // Each timer value takes five bytes, three zeros and then two for the value. Two values make 10
  // bytes, sent as 0x50 bits, and the data length 0x0E adds the four bytes before them.
  EXPECT_EQ(CreatedFrames(CreateType55, 0, timers),
            "00 2F 68 29 29 68 02 00 6C 32 01 03 00 A1 A1 00 0E 00 0E 05 01 12 0A 10 1F 00 02 00 00 "
            "1F 00 00 05 00 04 00 50 00 00 00 80 80 00 00 00 80 80 8B 16");
  std::vector<DeviceItem> bit = Declaration("Q01.2", 1, 0, "02");
  // Q01.2 is bit 1 * 8 + 2 = 0x0A. A bit write keeps the bit address and sends one byte of value
  // with a size of 1.
  EXPECT_EQ(CreatedFrames(CreateType55, 0, bit),
            "00 26 68 20 20 68 02 00 6C 32 01 03 00 A1 A1 00 0E 00 05 05 01 12 0A 10 01 00 01 00 00 "
            "82 00 00 0A 00 03 00 01 80 8B 16");
  EXPECT_EQ(Log(), "");
}

TEST_F(Type55, MoreFrames) {
  const std::string head = "68 1B 1B 68 02 00 6C 32 01 03 00 A1 A1 00 0E 00 00 04 01 12 0A 10 ";
  // A counter value takes three bytes, one zero and two for the value, so two counters give 6
  // bytes or 0x30 bits. Two plain V words give 4 bytes or 0x20 bits.
  const test::FrameCase cases[] = {
      {"AIW00", 1, 1, "00 21 " + head + "04 00 01 00 00 06 00 00 00 8B 16"},
      // Two bits of a V byte read through two words (VW00000, VW00002): four bytes.
      {"V00001.7", 2, 1, "00 21 " + head + "02 00 04 00 01 84 00 00 00 8B 16"},
      {"CW005", 2, 0,
       "00 2B 68 25 25 68 02 00 6C 32 01 03 00 A1 A1 00 0E 00 0A 05 01 12 0A 10 1E 00 02 00 00 1E 00 00 05 "
       "00 04 00 30 00 80 80 00 80 80 8B 16"},
      {"VW00010", 2, 0,
       "00 29 68 23 23 68 02 00 6C 32 01 03 00 A1 A1 00 0E 00 08 05 01 12 0A 10 02 00 04 00 01 84 00 00 50 "
       "00 04 00 20 80 80 80 80 8B 16"},
  };
  ExpectFrames(CreateType55, cases, "02");
  EXPECT_EQ(Log(), "");
  // Timer statuses join their neighbours; a status and a value (word form) never do.
  std::vector<DeviceItem> timers = Cyclic({"T005", "T006", "TW007", "T008"});
  ASSERT_EQ(CreateType55(tables, 0x80, timers), 0);
  EXPECT_EQ(timers[1].FramePosition, 2);
  EXPECT_EQ(timers[2].FramePosition, 1);
}

TEST_F(Type55, SingleWritesFitTheirFrameRoom) {
  // These names cover the different value sizes: five bytes for a timer, three for a counter and
  // two for a plain word. The log is checked after the loop, so a message from any of them fails
  // the test.
  for (const char* name : {"TW005", "CW005", "MW02", "AQW00"}) {
    std::vector<DeviceItem> one = Declaration(name, 1, 0, "02");
    EXPECT_EQ(CreateType55(tables, 0, one), 0) << name;
  }
  EXPECT_EQ(Log(), "");
}

// Turning bits into words can break the order the caller gave, and joining needs neighbours side
// by side. The items are therefore moved within the vector, and an index taken before the call may
// point to another item afterwards.
TEST_F(Type55, CyclicReadsAreSortedAgainBeforeJoining) {
  std::vector<DeviceItem> items = Cyclic({"I05.3", "IW02", "VW00000", "VW00002", "VW00006"});
  ASSERT_EQ(CreateType55(tables, 0x80, items), 0);
  // IW04 (from the bit) now follows IW02 and joins its frame.
  EXPECT_STREQ(items[0].Name, "IW02");
  EXPECT_STREQ(items[1].Name, "IW04");
  EXPECT_EQ(items[1].FramePosition, 2);
  EXPECT_EQ(items[1].FrameOffset, items[0].FrameOffset);
  // VW00002 follows VW00000 directly and joins it, but VW00004 is absent, so VW00006 starts a
  // frame of its own.
  EXPECT_EQ(items[3].FramePosition, 2);
  EXPECT_EQ(items[4].FramePosition, 1);
  EXPECT_NE(items[4].FrameOffset, items[3].FrameOffset);
}

}  // namespace
}  // namespace kiltrum
