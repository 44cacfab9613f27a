/*
 * Checks how device names of one PLC family are validated, normalised and turned into request
 * frames. The frame tests build items with Declaration or Cyclic, hand them to CreateType40 and
 * compare the frame text, the fields left in the items and the log. A second argument of 0 goes
 * with declared runs and 0x80 with cyclic lists. A frame starts with a two-byte length that counts
 * the bytes after it, so a change of text needs a new length too.
 */
#include "buildlib/plc/family_40.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

class Type40 : public FamilyTest {
 protected:
  Type40() : FamilyTest("23") {}
};

TEST_F(Type40, Names) {
  // A nullptr marks a name that must be refused. The last two digits of a bit name are a decimal
  // bit number, so AR0512 passes and AR0516 does not.
  test::ExpectNames(session, CheckType40,
                    {{"EM100", "#.EM0100"}, {".EM7", "#.EM0007"}, {"1.EM5", "1.EM0005"},
                     {"#.EM9999", "#.EM9999"}, {"3.EM0001", nullptr}, {"2.EM12345", nullptr},
                     {"AR0512", "AR0512"}, {"AR5", "AR05"}, {"AR0516", nullptr},
                     {"DM1", "DM0001"}, {"5", "005"}, {"1.EMA", nullptr}, {"EM", nullptr}});
}

TEST_F(Type40, InternalForms) {
  // AR0512 splits into channel 5 and bit 12, hence the mask 1 << 12 = 0x1000.
  DeviceItem ar = Item("AR0512", 1, 1);
  ASSERT_EQ(NormaliseType40(tables, ar), 0);
  EXPECT_STREQ(ar.Name, "J0005");
  EXPECT_EQ(ar.BitMask, 0x1000);
  // The 3 makes this the third point of a run, so the name moves on to 5 + 3 - 1 = 7.
  DeviceItem em = Item("1.EM0005", 3, 1);
  ASSERT_EQ(NormaliseType40(tables, em), 0);
  EXPECT_STREQ(em.Name, "1.EM0007");
  EXPECT_EQ(em.BitMask, 0xFFFF);
}

TEST_F(Type40, ForcingFrameForWrittenBits) {
  // LR1214 and LR1215 are bits 14 and 15 of channel 12. The sixteen digits run from bit 15 down to
  // bit 0, so the two 0x80 bytes come first. The literal is split after them because a hex escape
  // would otherwise swallow the digits that follow.
  std::vector<DeviceItem> two = Declaration("LR1214", 2, 0);
  EXPECT_EQ(CreatedFrames(CreateType40, 0, two),
            "00 21 " + HexText("@01FKLR  0012\x80\x80" "00000000000000\x83\x83*\r"));
  EXPECT_EQ(two[0].BitMask, 0xFFFF);
  EXPECT_EQ(two[1].BitMask, 0xFFFF);
  EXPECT_EQ(Log(), "");
  // The third point is LR1300, in another channel, and a forcing frame names one channel. The
  // message gives the first point that falls outside.
  std::vector<DeviceItem> three = Declaration("LR1214", 3, 0);
  CreateType40(tables, 0, three);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~LR1300] is out of range.(EL062)\n");
  std::vector<DeviceItem> io = Declaration("00003", 1, 0);
  EXPECT_EQ(CreatedFrames(CreateType40, 0, io),
            "00 21 " + HexText("@01FKCIO 0000000000000000\x80" "000\x83\x83*\r"));
}

TEST_F(Type40, ReadAndWordWriteFrames) {
  std::vector<DeviceItem> em = Cyclic({"#.EM0010", "#.EM0011"});
  EXPECT_EQ(CreatedFrames(CreateType40, 0x80, em), "00 13 " + HexText("@01RE  00100002\x83\x83*\r"));
  std::vector<DeviceItem> bank = Declaration("1.EM0010", 1, 0);
  // Bank 1 is sent as "01" where the #. prefix gives two spaces. A write carries four data bytes
  // per word and no count.
  EXPECT_EQ(CreatedFrames(CreateType40, 0, bank),
            "00 13 " + HexText("@01WE010010\x80\x80\x80\x80\x83\x83*\r"));
  std::vector<DeviceItem> dm = Declaration("DM0100", 1, 1);
  EXPECT_EQ(CreatedFrames(CreateType40, 0, dm), "00 11 " + HexText("@01RD01000001\x83\x83*\r"));
  // Reads of bits of one channel share a unit; the next channel adds one.
  std::vector<DeviceItem> bits = Declaration("00014", 4, 1);
  // The four points are 00014, 00015, 00100 and 00101, so they need two channels.
  EXPECT_EQ(CreatedFrames(CreateType40, 0, bits), "00 11 " + HexText("@01RR00000002\x83\x83*\r"));
  EXPECT_EQ(bits[1].FramePosition, 1);
  EXPECT_EQ(bits[2].FramePosition, 2);
}

// The forcing frames of the HR and AR channels, banked EM frames and the point limits.
TEST_F(Type40, KnownAnswers) {
  std::vector<DeviceItem> hr = Declaration("HR0003", 1, 0);
  EXPECT_EQ(CreatedFrames(CreateType40, 0, hr),
            "00 21 " + HexText("@01FKHR  0000" "000000000000\x80" "000\x83\x83*\r"));
  std::vector<DeviceItem> ar = Declaration("AR0115", 1, 0);
  EXPECT_EQ(CreatedFrames(CreateType40, 0, ar),
            "00 21 " + HexText("@01FKAR  0001\x80" "000000000000000\x83\x83*\r"));
  std::vector<DeviceItem> em = Declaration("1.EM0005", 1, 1);
  EXPECT_EQ(CreatedFrames(CreateType40, 0, em), "00 13 " + HexText("@01RE0100050001\x83\x83*\r"));
  std::vector<DeviceItem> cur = Declaration("#.EM0000", 2, 0);
  EXPECT_EQ(CreatedFrames(CreateType40, 0, cur),
            "00 17 " + HexText("@01WE  0000" + std::string(8, '\x80') + "\x83\x83*\r"));
  std::vector<DeviceItem> dm = Declaration("DM0000", 28, 1);
  EXPECT_EQ(CreatedFrames(CreateType40, 0, dm), "00 11 " + HexText("@01RD00000028\x83\x83*\r"));
  // Numbering starts at 0, so with 28 words allowed the first point outside is 0028.
  const test::LimitCase limits[] = {{"#.EM0000", 28, 1, nullptr}, {"#.EM0000", 29, 1, "01~#.EM0028"},
                                    {"DM0000", 29, 0, "01~DM0028"}};
  ExpectLimits(CreateType40, limits);
}

}  // namespace
}  // namespace kiltrum
