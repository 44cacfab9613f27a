#include "buildlib/plc/merge_blocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/tests/project_fixture.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {
namespace {

// A small protocol for the engine: names are a letter and a decimal word number; a name "BAD"
// fails its preparation; requests are at most kLimit words; gaps up to 3 words are bridged.
uint16_t gLimit = 6;

int16_t Prepare(const DeviceTables&, DeviceItem& p) { return p.NameText() == "BAD" ? -1 : 0; }
int16_t Adjacent(const DeviceItem& a, const DeviceItem& b) {
  if (a.Name[0] != b.Name[0]) return -1;
  int d = std::atoi(b.Name + 1) - std::atoi(a.Name + 1);
  return d < 0 || d >= 256 ? -1 : int16_t(d);
}
int16_t Fits(uint16_t words, const DeviceItem&) { return words > gLimit ? 1 : 0; }
uint8_t Gap(const DeviceItem*) { return 3; }
plat::Bytes Frame(const DeviceTables&, const FrameRequest& r) {
  std::string text = std::string(r.name) + "*" + std::to_string(r.count) + ";";
  return plat::Bytes(text.begin(), text.end());
}
const MergeHooks kHooks = {Prepare, Adjacent, Fits, Gap, StationOfMergedPoint, Frame,
                           FinishMergedPoint};

class MergeBlocks : public testing::Test {
 protected:
  MergeBlocks() : project(QX_TEST_TMP "/merge"), tables(session) {
    session.SetBuildContext99(&project.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    session.screenName = "MAIN";
    gLimit = 6;
  }
  ~MergeBlocks() override { BufFree(session.log); }

  std::string Run(const std::vector<std::string>& names) {
    items.clear();
    for (const std::string& n : names) {
      DeviceItem it;
      it.GroupKind = kGroupFirst;
      it.Flags = 0x81;
      it.Station[0] = '0';
      it.Station[1] = '1';
      it.SetName(n);
      items.push_back(it);
    }
    std::vector<uint8_t> buffer(items.size() * 40);
    int32_t n = MergePlcDeviceBlocks(tables, kHooks, items, buffer.data(), uint32_t(buffer.size()));
    if (n < 0) return "overflow";
    return std::string(buffer.begin(), buffer.begin() + n);
  }

  std::vector<uint16_t> Positions() const {
    std::vector<uint16_t> out;
    for (const DeviceItem& it : items) out.push_back(it.FramePosition);
    return out;
  }

  test::ProjectFixture project;
  BuildSession session;
  DeviceTables tables;
  std::vector<DeviceItem> items;
};

TEST_F(MergeBlocks, BridgesGapsIntoOneBlock) {
  EXPECT_EQ(Run({"D10", "D11", "D12", "D15"}), "D10*6;");
  EXPECT_EQ(Positions(), (std::vector<uint16_t>{1, 2, 3, 6}));
  for (const DeviceItem& it : items) {
    EXPECT_EQ(it.DriverWordA, 0xFFFF) << "finish resets the work words";
    EXPECT_EQ(it.FrameOffset, 0);
  }
}

TEST_F(MergeBlocks, SameDeviceSharesAPosition) {
  EXPECT_EQ(Run({"D10", "D10", "D11"}), "D10*2;");
  EXPECT_EQ(Positions(), (std::vector<uint16_t>{1, 1, 2}));
}

TEST_F(MergeBlocks, BlockThatWouldNotFitStaysSeparate) {
  gLimit = 5;
  EXPECT_EQ(Run({"D10", "D11", "D12", "D15"}), "D10*3;D15*1;");
  EXPECT_EQ(Positions(), (std::vector<uint16_t>{1, 1 + 1, 3, 1}));
  EXPECT_EQ(items[3].FrameOffset, 6);
}

TEST_F(MergeBlocks, GapsWiderThanTheLimitAndOtherLettersSplit) {
  EXPECT_EQ(Run({"D10", "D14", "M14"}), "D10*1;D14*1;M14*1;");
}

TEST_F(MergeBlocks, FailedPointIsReportedAndLeftOut) {
  EXPECT_EQ(Run({"D10", "BAD", "D11"}), "D10*2;");
  EXPECT_EQ(items[1].FramePosition, 0);
  EXPECT_EQ(items[2].FramePosition, 2);
  EXPECT_EQ(session.deviceErrorFlag, -1);
  EXPECT_EQ(session.log.text(),
            "Screen [MAIN] : continuous figure of device[01~BAD] is out of range.(EL062)\n");
}

// Block forming counts the points of a block (repeats too) against the limit; gaps are bridged
// by size, the smallest first, each join measured in words.
TEST_F(MergeBlocks, KnownAnswers) {
  struct Case {
    std::vector<std::string> names;
    const char* frames;
    std::vector<uint16_t> positions;
  } cases[] = {
      // The seventh point would be the block's seventh: a new block, and a distance of 1 is no gap.
      {{"D10", "D10", "D10", "D11", "D12", "D13", "D14"}, "D10*4;D14*1;", {1, 1, 1, 2, 3, 4, 1}},
      // Two gaps of 2 join one after the other into one block of 5 words.
      {{"D10", "D12", "D14"}, "D10*5;", {1, 3, 5}},
      // The gap of 2 is bridged first; the gap of 3 would then make 7 words.
      {{"D10", "D13", "D14", "D16"}, "D10*1;D13*4;", {1, 1, 2, 4}},
      // A gap of exactly the bridge limit (3 words apart: distance 3) joins; 4 apart does not.
      {{"D10", "D13"}, "D10*4;", {1, 4}},
      {{"D10", "D14"}, "D10*1;D14*1;", {1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.names), c.frames) << c.names.size() << " " << c.frames;
    EXPECT_EQ(Positions(), c.positions) << c.frames;
  }
}

TEST(MergeHookRows, Exceeds110) {
  DeviceItem p;
  EXPECT_EQ(Exceeds110(110, p), 0);
  EXPECT_EQ(Exceeds110(111, p), 1);
}

}  // namespace
}  // namespace kiltrum
