/*
 * Checks PLC type 58 from the name check through to the finished frames. CheckType58 brings a name
 * into its normal form, NormaliseType58 turns an item into the device that is really requested,
 * and the event and cyclic builders write frames into a buffer supplied by the caller. The
 * builders also store mask, position and frame offset in the items, so these are read after the
 * build. A fixture of its own supplies the project, the session and the tables, because the byte
 * order of the length word depends on the project's panel model.
 */
#include "buildlib/plc/family_58.h"

#include <gtest/gtest.h>

#include <vector>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/tests/project_fixture.h"
#include "buildlib/plc/device_tables.h"

namespace kiltrum {
namespace {

using plat::Hex;

TEST(Type58, CheckRoutine) {
  struct Case {
    const char* in;
    const char* out;  // null: rejected
  } cases[] = {
      {"D1", "D00001"},     {"D3071", "D03071"},  {"D3072", nullptr},   {"R4167", "R04167"},
      {"R4168", nullptr},   {"R4999", nullptr},   {"R5000", "R05000"},  {"R8071", "R08071"},
      {"R8072", nullptr},   {"M2001", "M2001"},   {"M2002", nullptr},   {"X255", "X0255"},
      {"X256", nullptr},    {"Y0", "Y0000"},      {"T999", "T0999"},    {"T1000", nullptr},
      {"RT999", "RT0999"},  {"RC1000", nullptr},  {"A12", "A0012"},     {"D1234567", nullptr},
      {"M00001", nullptr},  {"D12A", nullptr},    {"1D", nullptr},      {"D", nullptr},
      {"d1", nullptr},      {"", nullptr},
  };
  // R has a gap between 4167 and 5000, so R4168 and R4999 are refused while R5000 passes. Too many
  // digits are refused even when the value is small, as with M00001.
  BuildSession s;
  for (const Case& c : cases) {
    // The checker rewrites the name in place. The array is zeroed and one longer than the copied
    // length, so the text stays terminated.
    char name[17] = {};
    std::strncpy(name, c.in, 16);
    int16_t r = CheckType58(s, name);
    if (c.out) {
      EXPECT_EQ(r, 0) << c.in;
      EXPECT_STREQ(name, c.out) << c.in;
      // A normalised name must pass a second check unchanged, so that checking twice does no harm.
      EXPECT_EQ(CheckType58(s, name), 0) << "normal form accepted again: " << c.out;
      EXPECT_STREQ(name, c.out);
    } else {
      EXPECT_EQ(r, -1) << c.in;
    }
  }
}

class Type58Builders : public testing::Test {
 protected:
  Type58Builders() : project(QX_TEST_TMP "/t58"), tables(session) {
    // The session receives the address of the project, so a test can still change the project
    // before it builds frames.
    session.SetBuildContext99(&project.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    session.screenName = "MAIN";
  }
  // Releases the log text that the tests have gathered in the session.
  ~Type58Builders() override { BufFree(session.log); }

  // Makes an item for station 01. Sequence counts from 1 within a declared run that starts at
  // name; flag bit 0 marks a read, and 0x81 is used for cyclic reads.
  static DeviceItem Item(const char* name, uint16_t sequence, uint8_t flags) {
    DeviceItem it;
    it.GroupKind = kGroupFirst;
    it.Flags = flags;
    it.Sequence = sequence;
    it.Station[0] = '0';
    it.Station[1] = '1';
    it.SetName(name);
    return it;
  }

  std::string Frames(std::vector<DeviceItem>& items, bool cyclic) {
    // Gives the builders 40 bytes per item to write into.
    std::vector<uint8_t> buffer(items.size() * 40);
    int32_t n = cyclic ? BuildCyclicFrames58(tables, items, buffer.data(), uint32_t(buffer.size()))
                       : BuildEventFrames58(tables, items, buffer.data(), uint32_t(buffer.size()));
    // A negative result must be caught before the cast to size_t, which would turn it into a huge
    // length.
    if (n < 0) return "overflow";
    return Hex({buffer.data(), size_t(n)}, true);
  }

  // Members are built in this order: tables takes the session in its constructor, and the session
  // is given the project's address, so both must come after what they refer to.
  test::ProjectFixture project;
  BuildSession session;
  DeviceTables tables;
};

TEST_F(Type58Builders, BitReadTurnsIntoItsWord) {
  DeviceItem read = Item("X0017", 1, 0x01);
  ASSERT_EQ(NormaliseType58(tables, read), 0);
  // 17 is bit 1 of the word that starts at X0016, hence mask 0x0002. A write leaves name and mask
  // at the single bit.
  EXPECT_STREQ(read.Name, "X0016");
  EXPECT_EQ(read.BitMask, 0x0002);
  DeviceItem write = Item("X0017", 1, 0x00);
  ASSERT_EQ(NormaliseType58(tables, write), 0);
  EXPECT_STREQ(write.Name, "X0017");
  EXPECT_EQ(write.BitMask, 0xFFFF);
  // The sequence is added less one: the third item of a run from D00100 is D00102.
  DeviceItem later = Item("D00100", 3, 0x01);
  ASSERT_EQ(NormaliseType58(tables, later), 0);
  EXPECT_STREQ(later.Name, "D00102");
}

TEST_F(Type58Builders, EventFrames) {
  // Behind the 02 come station, command, count and name as text. A bit area read by words gets a W
  // before its name, as in WX0016. A write has one 80 byte per bit and four per D word, so two
  // words take eight.
  struct Case {
    std::vector<DeviceItem> items;
    const char* hex;
  } cases[] = {
      {{Item("D00100", 1, 1)}, "00 10 02 30 31 34 36 30 31 44 30 30 31 30 30 82 82 03"},
      {{Item("X0017", 1, 1)}, "00 10 02 30 31 34 36 30 31 57 58 30 30 31 36 82 82 03"},
      {{Item("T0001", 1, 1)}, "00 0F 02 30 31 34 34 30 31 54 30 30 30 31 82 82 03"},
      {{Item("M0005", 1, 0)}, "00 10 02 30 31 34 35 30 31 4D 30 30 30 35 80 82 82 03"},
      {{Item("D00100", 1, 0), Item("D00100", 2, 0)},
       "00 18 02 30 31 34 37 30 32 44 30 30 31 30 30 80 80 80 80 80 80 80 80 82 82 03"},
  };
  for (Case& c : cases) EXPECT_EQ(Frames(c.items, false), c.hex) << c.items[0].Name;
}

TEST_F(Type58Builders, EventBitsOfOneWordShareAPlace) {
  std::vector<DeviceItem> items = {Item("M0014", 1, 1), Item("M0014", 2, 1), Item("M0014", 3, 1)};
  // The build must run before the items are checked, as it fills in position and mask.
  std::string hex = Frames(items, false);
  // M0014, M0015 lie in word M0000; M0016 in the next word.
  EXPECT_EQ(items[0].FramePosition, 1);
  EXPECT_EQ(items[1].FramePosition, 1);
  EXPECT_EQ(items[2].FramePosition, 2);
  EXPECT_EQ(items[2].BitMask, 0x0001);
  EXPECT_EQ(hex, "00 10 02 30 31 34 36 30 32 57 4D 30 30 30 30 82 82 03");
}

TEST_F(Type58Builders, EventPastTheDeclarationLimitIsDropped) {
  std::vector<DeviceItem> items;
  // Sixty-five points, one more than a D run may have; the last is D00164.
  for (uint16_t k = 1; k <= 65; ++k) items.push_back(Item("D00100", k, 1));
  std::vector<uint8_t> buffer(items.size() * 40);
  ASSERT_GE(BuildEventFrames58(tables, items, buffer.data(), uint32_t(buffer.size())), 0);
  EXPECT_EQ(session.log.text(),
            "Screen [MAIN] : continuous figure of device[01~D00164] is out of range.(EL062)\n");
  EXPECT_EQ(session.deviceErrorFlag, -1);
  // The whole run is dropped, including the 64 points that would have fitted.
  for (const DeviceItem& it : items) EXPECT_EQ(it.GroupKind, kGroupDropped);
}

TEST_F(Type58Builders, CyclicPointsMergeIntoRuns) {
  std::vector<DeviceItem> items = {Item("D00100", 1, 0x81), Item("D00101", 1, 0x81),
                                   Item("D00101", 1, 0x81), Item("D00103", 1, 0x81)};
  // The repeated D00101 adds nothing to the count of 2 and shares position 2. The gap at D00102
  // opens a second frame at offset 18, which is two length bytes plus 16.
  EXPECT_EQ(Frames(items, true),
            "00 10 02 30 31 34 36 30 32 44 30 30 31 30 30 82 82 03 "
            "00 10 02 30 31 34 36 30 31 44 30 30 31 30 33 82 82 03");
  EXPECT_EQ(items[0].FramePosition, 1);
  EXPECT_EQ(items[1].FramePosition, 2);
  EXPECT_EQ(items[2].FramePosition, 2);
  EXPECT_EQ(items[2].FrameOffset, 0);
  EXPECT_EQ(items[3].FramePosition, 1);
  EXPECT_EQ(items[3].FrameOffset, 18);
}

TEST_F(Type58Builders, CyclicFrameHoldsAtMost64Points) {
  std::vector<DeviceItem> items;
  for (int n = 0; n < 65; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "D%05d", n);
    items.push_back(Item(name, 1, 0x81));
  }
  Frames(items, true);
  // The 65th neighbour would still join by number, but the frame is full, so it begins a new one
  // at position 1.
  EXPECT_EQ(items[63].FramePosition, 64);
  EXPECT_EQ(items[64].FramePosition, 1);
  EXPECT_NE(items[64].FrameOffset, items[63].FrameOffset);
}

TEST_F(Type58Builders, LittleEndianModelsSwapTheLengthWord) {
  // Must be set before the build, which takes the byte order from it; 16 is then stored as 10 00.
  project.proj.ext.panelModel = 650;
  std::vector<DeviceItem> items = {Item("D00100", 1, 1)};
  EXPECT_EQ(Frames(items, false).substr(0, 5), "10 00");
}

TEST_F(Type58Builders, LengthOf256IsWrittenAsZero) {
  FrameRequest r;
  r.read = false;
  r.station = 1;
  r.name = "M0000";
  r.count = 241;  // 15 bytes of frame and one placeholder per point
  plat::Bytes frame = BuildFrameType58(tables, r);
  // The length byte wraps: 15 plus 241 is 256, which leaves 0. The vector also holds the two
  // length bytes, hence 258.
  ASSERT_EQ(frame.size(), 258u);
  EXPECT_EQ(frame[0], 0);
  EXPECT_EQ(frame[1], 0);
}

// Frames worked out from the type's frame table: the command by letter and access, the count as
// two hex characters, and the length word that holds 0 for a frame of 256 bytes.
TEST_F(Type58Builders, KnownAnswers) {
  // The two X rows sit on either side of the wrap: 240 points give 255, stored as FF, and 241 give
  // 256, stored as 0.
  struct Case {
    const char* name;
    uint16_t count;
    uint8_t flags;
    const char* hex;  // the whole frame, or its first 14 bytes for the long ones
  } cases[] = {
      {"S0005", 1, 1, "00 10 02 30 31 34 36 30 31 57 53 30 30 30 30 82 82 03"},
      {"C0005", 1, 1, "00 0F 02 30 31 34 34 30 31 43 30 30 30 35 82 82 03"},
      {"C0005", 1, 0, "00 10 02 30 31 34 35 30 31 43 30 30 30 35 80 82 82 03"},
      {"R05000", 2, 0,
       "00 18 02 30 31 34 37 30 32 52 30 35 30 30 30 80 80 80 80 80 80 80 80 82 82 03"},
      {"X0000", 241, 0, "00 00 02 30 31 34 35 46 31 58 30 30 30 30"},
      {"X0000", 240, 0, "00 FF 02 30 31 34 35 46 30 58 30 30 30 30"},
  };
  for (const Case& c : cases) {
    std::vector<DeviceItem> items;
    for (uint16_t k = 1; k <= c.count; ++k) items.push_back(Item(c.name, k, c.flags));
    std::string hex = Frames(items, false);
    std::string expected = c.hex;
    EXPECT_EQ(hex.substr(0, expected.size()), expected) << c.name << " x" << c.count;
    if (c.count > 200) {
      // Two length bytes, 12 up to the end of the name, one per point and three closing bytes.
      // Each takes two digits and a space, less the last space: 258 bytes give 773 characters.
      EXPECT_EQ(hex.size(), size_t(2 + 12 + c.count + 3) * 3 - 1) << c.name << " x" << c.count;
    } else {
      // With equal lengths, the prefix comparison above covers the whole frame.
      EXPECT_EQ(hex.size(), expected.size()) << c.name;
    }
  }
  EXPECT_EQ(session.log.length, 0u) << session.log.text();
}

}  // namespace
}  // namespace kiltrum
