/*
 * Checks type 20 frames in text and binary form, and type 30, which registers its cyclic points
 * once and then polls them with a short request. Code C0 gives the text form and C5 the binary
 * one, with different run limits. For type 30 the event pass builds the registration from the
 * cyclic list, so that list must be filled before the event pass runs. The last test takes a whole
 * screen through MakeScreenDevicesPob to fix the order of tables and frames.
 */
#include "buildlib/plc/family_20_30.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/declaration_fixture.h"
#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;
using test::HexText;

class Type20 : public FamilyTest {
 protected:
  Type20() : FamilyTest("C0") {}
};

TEST_F(Type20, Names) {
  // The device letter must be upper case, but the hex digits and the closing W may be lower case.
  // X bits end at 07FF, and since a word holds 16 of them, X words end at 007F.
  test::ExpectNames(session, CheckType20,
                    {{"x10w", nullptr}, {"X10w", "X0010W"}, {"P0010W", nullptr}, {"X0800", nullptr},
                     {"X7FF", "X07FF"}, {"X007FW", "X007FW"}, {"X0080W", nullptr}, {"D2fff", "D2FFF"},
                     {"D3000", nullptr}, {"D10W", nullptr}, {"TFFFW", "T0FFFW"}, {"K300", nullptr},
                     {"X12345", nullptr}, {"X", nullptr}, {"XW", nullptr}, {"Q1", nullptr},
                     {"X1G", nullptr}});
}

TEST_F(Type20, AsciiFrames) {
  // The last hex digit of a bit name is the bit: X0123 is bit 3 of word X0012, mask 0x0008. The
  // request names the first and last word, so a single word appears twice.
  std::vector<DeviceItem> read = Declaration("X0123", 1, 1, "37");
  EXPECT_EQ(CreatedFrames(CreateType20, 0, read), "00 15 " + HexText("::37?1RDRX00120012") + " 86 86 0D");
  EXPECT_STREQ(read[0].Name, "X0012");
  EXPECT_EQ(read[0].BitMask, 0x0008);
  // A write keeps the bit name and leaves one place for the value, whereas a word takes four
  // places.
  std::vector<DeviceItem> bit = Declaration("X0123", 1, 0);
  EXPECT_EQ(CreatedFrames(CreateType20, 0, bit), "00 12 " + HexText("::01?1SRRX0123") + " 80 86 86 0D");
  std::vector<DeviceItem> words = Declaration("D0010", 2, 0);
  EXPECT_EQ(CreatedFrames(CreateType20, 0, words), "00 1D " + HexText("::01?1WDRD00100011") +
                                                       " 80 80 80 80 80 80 80 80 86 86 0D");
  EXPECT_EQ(Log(), "");
}

TEST_F(Type20, RunLimitsByVariant) {
  // The text form stops at 58 words. The 59th is number 58, written in hex as D003A.
  std::vector<DeviceItem> d59 = Declaration("D0000", 59, 1);
  ASSERT_EQ(CreateType20(tables, 0, d59), 0);
  EXPECT_EQ(Log(), "Screen [MAIN] : continuous figure of device[01~D003A] is out of range.(EL062)\n");
  // A bit write takes one point, and each further point of the run is reported, not just the
  // first.
  std::vector<DeviceItem> bits = Declaration("X0000", 3, 0);
  ASSERT_EQ(CreateType20(tables, 0, bits), 0);
  EXPECT_NE(Log().find("device[01~X0001]"), std::string::npos);
  EXPECT_NE(Log().find("device[01~X0002]"), std::string::npos);
  SetCode("C5");
  // Without this the messages logged under code C0 would still be there when the log is checked
  // for C5.
  BufFree(session.log);
  std::vector<DeviceItem> d59v1 = Declaration("D0000", 59, 1);
  ASSERT_EQ(CreateType20(tables, 0, d59v1), 0);
  EXPECT_EQ(Log(), "");
}

TEST_F(Type20, CyclicBitsShareTheirWord) {
  // X0125 falls in word X0012, which is already in the frame, so it reuses position 1. X0130 is in
  // X0013 and takes position 2.
  std::vector<DeviceItem> items = Cyclic({"X0012W", "X0125", "X0130"});
  EXPECT_EQ(CreatedFrames(CreateType20, 0x80, items), "00 15 " + HexText("::01?1RDRX00120013") + " 86 86 0D");
  EXPECT_EQ(items[0].FramePosition, 1);
  EXPECT_EQ(items[1].FramePosition, 1);
  EXPECT_EQ(items[2].FramePosition, 2);
}

TEST_F(Type20, CyclicAsciiFramesHold58Words) {
  std::vector<DeviceItem> items;
  // Names are numbered in hex, so the first frame ends at D0039 (57) and the second holds D003A
  // alone.
  for (int n = 0; n < 59; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "D%04X", n);
    items.push_back(Item(name, 1, 0x81));
  }
  EXPECT_EQ(CreatedFrames(CreateType20, 0x80, items),
            "00 15 " + HexText("::01?1RDRD00000039") + " 86 86 0D 00 15 " + HexText("::01?1RDRD003A003A") +
                " 86 86 0D");
}

TEST_F(Type20, BinaryFrames) {
  SetCode("C5");
  std::vector<DeviceItem> read = Declaration("D0010", 2, 1);
  // Addresses and counts go low byte first: D0010 is sent as 10 10 for 0x1010, followed by the
  // count 02 00. The inner length 05 counts the bytes from 1C to the end.
  EXPECT_EQ(CreatedFrames(CreateType20, 0, read), "00 09 00 00 05 00 1C 10 10 02 00");
  std::vector<DeviceItem> bit = Declaration("X0123", 1, 0);
  EXPECT_EQ(CreatedFrames(CreateType20, 0, bit), "00 08 00 00 04 00 21 23 11 80");
  std::vector<DeviceItem> word = Declaration("N0001", 1, 0);
  EXPECT_EQ(CreatedFrames(CreateType20, 0, word), "00 09 00 00 05 00 1D 01 06 80 80");
  // Cyclic reads are random-read lists of one station; another station opens its own list.
  std::vector<DeviceItem> cyclic = Cyclic({"D0010", "D0020", "X0123"});
  cyclic.push_back(Item("D0030", 1, 0x81, "02"));
  // Each list ends with its number of points, 03 00 and 01 00. The outer prefix covers these two
  // bytes but the inner length does not: 07 is the command byte plus three two-byte addresses.
  EXPECT_EQ(CreatedFrames(CreateType20, 0x80, cyclic),
            "00 0D 00 00 07 00 22 10 10 20 10 12 01 03 00 00 09 00 00 03 00 22 30 10 01 00");
  EXPECT_EQ(cyclic[2].FramePosition, 3);
  EXPECT_EQ(cyclic[3].FramePosition, 1);
}

class Type30 : public FamilyTest {
 protected:
  Type30() : FamilyTest("C1") {}
};

TEST_F(Type30, ScatteredCyclicPointsAreRegistered) {
  // This fills the fixture's own list, not a local one, because the event pass below gets an empty
  // list and still has to find these points.
  cyclic = Cyclic({"D0010", "D0020", "X0123"});
  std::vector<DeviceItem> none;
  // The registration sends the number of points less one: three points give 02. The bit X0123 is
  // registered as its word X0012.
  EXPECT_EQ(CreatedFrames(CreateType30, 0, none),
            "00 1D " + HexText("::01?1RDA02D0010D0020X0012") + " 86 86 0D");
  EXPECT_EQ(CreatedFrames(CreateType30, 0x80, cyclic), "00 0C " + HexText("::01?1RDM") + " 86 86 0D");
  EXPECT_EQ(cyclic[2].FramePosition, 3);
  EXPECT_EQ(cyclic[2].BitMask, 0x0008);
  for (const DeviceItem& it : cyclic) EXPECT_EQ(it.GroupKind, kGroupFirst);
  EXPECT_EQ(Log(), "");
}

TEST_F(Type30, EveryFaultyPointIsReported) {
  // The second argument is the place within a run, so the entries with 2 stand for D3000 and
  // R0800, one past each range. The first fault must not stop the later one from being reported.
  std::vector<DeviceItem> items = {Item("D2FFF", 1, 1), Item("D2FFF", 2, 1), Item("R07FF", 1, 1),
                                   Item("R07FF", 2, 1)};
  ASSERT_EQ(CreateType30(tables, 0, items), 0);
  EXPECT_EQ(Log(),
            "Screen [MAIN] : continuous figure of device[01~D3000] is out of range.(EL062)\n"
            "Screen [MAIN] : continuous figure of device[01~R0800] is out of range.(EL062)\n");
}

TEST_F(Type30, WholeScreenPutsTheRegistrationFirst) {
  ScreenDeviceBuffers buffers;
  // One event point (0x01) and two cyclic points (0x81) make the output show both tables.
  buffers.declarations = test::EncodeDeclarations(
      {{0x1234, 0xFFFF, 0xFFFF,
        {{"01", "D10", 10, 1, 0x01, {}}, {"01", "D20", 20, 1, 0x81, {}}, {"01", "D30", 21, 1, 0x81, {}}}}});
  buffers.references = test::EncodeReferences({});
  std::vector<uint32_t> sections = {0, 0, 0, 0, 0, 0};
  ASSERT_EQ(MakeScreenDevicesPob(session, buffers, sections), 0) << Log();
  // The call replaces the declarations with its output. Each table opens with the byte sizes of
  // its records and its frames, low byte first: 0x28 is two records of 20 bytes, and 0x31 is (2 +
  // 0x18) + (2 + 0x15). The event point's frame offset is therefore 0x1A, just after the
  // registration.
  EXPECT_EQ(plat::Hex(buffers.declarations, true),
            "00 00 "
            // event table: the registration record and the event point, then their frames
            "28 00 00 00 31 00 00 00 "
            "12 34 FF FF FF FF C0 00 FF FF FF FF 00 00 10 00 FF FF AA AA "
            "12 34 FF FF FF FF C0 01 FF FF FF FF 00 1A 00 01 FF FF AA AA "
            "00 18 " + HexText("::01?1RDA01D0020D0030") + " 86 86 0D "
            "00 15 " + HexText("::01?1RDRD00100010") + " 86 86 0D "
            // cyclic table: both points read back through the monitor request
            "28 00 00 00 0E 00 00 00 "
            "12 34 FF FF FF FF C0 02 FF FF FF FF 00 00 00 01 FF FF AA AA "
            "12 34 FF FF FF FF C0 03 FF FF FF FF 00 00 00 02 FF FF AA AA "
            "00 0C " + HexText("::01?1RDM") + " 86 86 0D "
            "00 00 00 00 00 00 00 00");
}

}  // namespace
}  // namespace kiltrum
