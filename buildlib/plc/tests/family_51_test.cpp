/*
 * Checks how PLC type 51 rewrites device names, builds event frames for declared runs and gathers
 * cyclic points into blocks. The letter of the normalised name selects the function code and the
 * base address, and the number is added to that base. Reads of bits are widened to groups of 16,
 * while writes of bits keep their exact start and count. For cyclic points the order of merging
 * matters as well as the distance, since a block also has a largest size. Results are checked in
 * the frame text and in the positions written back to the items.
 */
#include "buildlib/plc/family_51.h"

#include <gtest/gtest.h>

#include "buildlib/plc/tests/family_fixture.h"

namespace kiltrum {
namespace {

using test::FamilyTest;

class Type51 : public FamilyTest {
 protected:
  Type51() : FamilyTest("F0") {}
  // Builds one cyclic read item per C register, with both ends included, so Registers(0, 110)
  // yields 111 items.
  std::vector<DeviceItem> Registers(int from, int to) {
    std::vector<DeviceItem> out;
    for (int n = from; n <= to; ++n) {
      char name[8];
      std::snprintf(name, sizeof name, "C%04d", n);
      out.push_back(Item(name, 1, 0x81));
    }
    return out;
  }
};

TEST_F(Type51, Names) {
  // N and FP numbers are doubled on the way to H and Z: N5 becomes H0010 and FP1023 becomes Z2046.
  // FP1024 would give 2048, which is past the range.
  test::ExpectNames(session, CheckType51,
                    {{"N5", "H0010"}, {"FP1023", "Z2046"}, {"FP1024", nullptr}, {"C2047", "C2047"},
                     {"C2048", nullptr}, {"H1", "H0001"}, {"Z12", "Z0012"}, {"F4095", "F4095"},
                     {"O4096", nullptr}, {"I7", "I0007"}, {"C00001", nullptr}, {"D1", nullptr},
                     {"C", nullptr}, {"C1A", nullptr}, {"FP1", "Z0002"}, {"FP0001", "Z0002"}});
}

TEST_F(Type51, EventFrames) {
  std::vector<DeviceItem> read = Declaration("F0017", 1, 1, "17");
  // The station is decimal text, so 17 is sent as 0x11. F0017 is bit 1 of the group at F0016,
  // whose address is 0x1000 plus 16, and the count is the 16 bits of that group.
  EXPECT_EQ(CreatedFrames(CreateType51, 0, read), "00 08 11 01 10 10 00 10 8A 8A");
  EXPECT_STREQ(read[0].Name, "F0016");
  EXPECT_EQ(read[0].BitMask, 1u << 1);
  std::vector<DeviceItem> coils = Declaration("O0003", 3, 0);
  // Three coils fit one data byte; the run starts at coil 3 itself, so the mask counts from the
  // first coil written, not from a group border.
  EXPECT_EQ(CreatedFrames(CreateType51, 0, coils), "00 0A 01 0F 00 03 00 03 01 80 8A 8A");
  EXPECT_EQ(coils[2].BitMask, 1u << 2);
  EXPECT_EQ(coils[2].FramePosition & 0x7FFF, 1);
  std::vector<DeviceItem> regs = Declaration("Z0000", 2, 0);
  EXPECT_EQ(CreatedFrames(CreateType51, 0, regs), "00 0D 01 10 08 00 00 02 04 80 80 80 80 8A 8A");
  std::vector<DeviceItem> inputs = Declaration("I0000", 17, 1);
  // Seventeen inputs need two groups, hence a count of 0x20.
  EXPECT_EQ(CreatedFrames(CreateType51, 0, inputs), "00 08 01 02 00 00 00 20 8A 8A");
  EXPECT_EQ(Log(), "");
  // A bit write takes the 16-bit word of the frame that holds the bit as its position.
  std::vector<DeviceItem> coils17 = Declaration("O0000", 17, 0);
  EXPECT_EQ(CreatedFrames(CreateType51, 0, coils17), "00 0C 01 0F 00 00 00 11 03 80 80 80 8A 8A");
  EXPECT_EQ(coils17[16].FramePosition & 0x7FFF, 2);
  std::vector<DeviceItem> station90 = Declaration("C0000", 1, 1, "90");
  EXPECT_EQ(CreatedFrames(CreateType51, 0, station90), "00 08 5A 03 00 00 00 01 8A 8A");
  std::vector<DeviceItem> writeInput = Declaration("I0000", 1, 0);
  // Writing an input is refused with its own message, EC037, while the return value stays 0.
  ASSERT_EQ(CreateType51(tables, 0, writeInput), 0);
  EXPECT_EQ(Log(), "Screen[MAIN] Device[01~I0000]: This device is write-protected.(EC037)\n");
}

TEST_F(Type51, CyclicBlocks) {
  std::vector<DeviceItem> gap5 = Cyclic({"C0000", "C0005"});
  // The four unused registers in between are read too: the block spans six, and C0005 lands at
  // position 6.
  EXPECT_EQ(CreatedFrames(CreateType51, 0x80, gap5), "00 08 01 03 00 00 00 06 8A 8A");
  EXPECT_EQ(gap5[1].FramePosition, 6);
  EXPECT_EQ(gap5[1].DriverWordA, 0xFFFF);
  std::vector<DeviceItem> gap100 = Cyclic({"C0000", "C0100"});
  EXPECT_EQ(CreatedFrames(CreateType51, 0x80, gap100),
            "00 08 01 03 00 00 00 01 8A 8A 00 08 01 03 00 64 00 01 8A 8A");
  std::vector<DeviceItem> full = Registers(0, 110);
  // A block holds at most 110 registers (0x6E), so the 111th opens a new frame and its position
  // restarts at 1.
  EXPECT_EQ(CreatedFrames(CreateType51, 0x80, full),
            "00 08 01 03 00 00 00 6E 8A 8A 00 08 01 03 00 6E 00 01 8A 8A");
  EXPECT_EQ(full[109].FramePosition, 110);
  EXPECT_EQ(full[110].FramePosition, 1);
  // Narrow gaps are bridged first: 50 and 52 make one block, which then joins 0 (span 53).
  std::vector<DeviceItem> narrow = Cyclic({"C0000", "C0050", "C0052"});
  EXPECT_EQ(CreatedFrames(CreateType51, 0x80, narrow), "00 08 01 03 00 00 00 35 8A 8A");
  EXPECT_EQ(narrow[2].FramePosition, 53);
  // Blocks of 60 and 50 registers 41 apart would span 150: they stay apart.
  std::vector<DeviceItem> wide = Registers(0, 59);
  std::vector<DeviceItem> upper = Registers(100, 149);
  wide.insert(wide.end(), upper.begin(), upper.end());
  EXPECT_EQ(CreatedFrames(CreateType51, 0x80, wide),
            "00 08 01 03 00 00 00 3C 8A 8A 00 08 01 03 00 64 00 32 8A 8A");
  // Bits are counted in groups of 16.
  std::vector<DeviceItem> bits = Cyclic({"O0001", "O0040"});
  // O0001 lies in group 0 and O0040 in the group at 32, so three groups, 48 bits, are read. O0040
  // is bit 8 of the third.
  EXPECT_EQ(CreatedFrames(CreateType51, 0x80, bits), "00 08 01 01 00 00 00 30 8A 8A");
  EXPECT_EQ(bits[1].FramePosition, 3);
  EXPECT_EQ(bits[1].BitMask, 1u << 8);
}

}  // namespace
}  // namespace kiltrum
