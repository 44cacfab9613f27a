// Whole screens through the device-table entry for one PLC type of each builder shape: listed
// cyclic points with registration blocks (32), merged read blocks (60), cyclic points added for
// written bits (46) and the plain builders (0).
#include <gtest/gtest.h>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/tests/project_fixture.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/tests/declaration_fixture.h"

namespace kiltrum {
namespace {

using plat::Hex;

// Each test gives one screen's declarations to the device-table entry and compares the finished
// bytes. The session keeps a pointer into the project, so project is declared ahead of it and is
// destroyed after it.
class ScreenTables : public testing::TestWithParam<const char*> {
 protected:
  // The entry writes its result back into buffers.declarations, so the returned hex shows the
  // finished tables, not the encoded input. Model 450 gives big-endian length words in front of
  // the frames. A nonzero result returns the log behind "failed: ", so a test can compare the
  // error text in the same way as a table.
  std::string Build(const char* code, const std::vector<test::Group>& groups) {
    project = std::make_unique<test::ProjectFixture>(QX_TEST_TMP "/tables", 450, code);
    session.SetBuildContext99(&project->proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    session.screenName = "MAIN";
    buffers.declarations = test::EncodeDeclarations(groups);
    buffers.references = test::EncodeReferences({});
    std::vector<uint32_t> sections = {0, 0, 0, 0, 0, 0};
    if (MakeScreenDevicesPob(session, buffers, sections) != 0) return "failed: " + Log();
    return Hex(buffers.declarations, true);
  }
  std::string Log() const { return std::string(session.log.text()); }
  ~ScreenTables() override { BufFree(session.log); }

  std::unique_ptr<test::ProjectFixture> project;
  BuildSession session;
  ScreenDeviceBuffers buffers;
};

// A table opens with two little-endian sizes, record bytes and frame bytes. Here 28 00 00 00 is
// two 20-byte records and 3C 00 00 00 is 60 bytes: frames of 30 and 26 bytes, each behind a
// two-byte length word. The event record holds 00 20 because its frame starts after the 32 bytes
// of the registration frame. The numbers C0 00 to C0 03 run on across both tables, and the
// registration record takes the first.
TEST_F(ScreenTables, Type32RegistersCyclicPointsInTheEventTable) {
  std::string out = Build("1D", {{0x1234, 0xFFFF, 0xFFFF,
                                  {{"01", "D100", 10, 1, 0x01, {}},
                                   {"01", "D0", 20, 1, 0x81, {}},
                                   {"01", "D5", 21, 1, 0x81, {}}}}});
  // The cyclic points get positions 1 and 2, their order in the registered list, although D0 and
  // D5 lie five words apart.
  EXPECT_EQ(out,
            "00 00 "
            // event table: the registration record, the event point; registration and read frames
            "28 00 00 00 3C 00 00 00 "
            "12 34 FF FF FF FF C0 00 FF FF FF FF 00 00 10 00 FF FF AA AA "
            "12 34 FF FF FF FF C0 01 FF FF FF FF 00 20 00 01 FF FF AA AA "
            "00 1E 10 02 16 00 F8 01 00 FF FF 03 00 00 01 08 00 00 02 00 00 00 00 A8 05 00 00 A8 "
            "10 03 82 82 "
            "00 1A 10 02 12 00 F8 01 00 FF FF 03 00 00 01 04 00 00 64 00 00 A8 01 00 10 03 82 82 "
            // cyclic table: both points read through the list's execution frame
            "28 00 00 00 16 00 00 00 "
            "12 34 FF FF FF FF C0 02 FF FF FF FF 00 00 00 01 FF FF AA AA "
            "12 34 FF FF FF FF C0 03 FF FF FF FF 00 00 00 02 FF FF AA AA "
            "00 14 10 02 0C 00 F8 01 00 FF FF 03 00 00 02 08 00 00 10 03 82 82 "
            "00 00 00 00 00 00 00 00");
}

// D0 and D3 share one read of 4 words, so their positions are 1 and 4; the gap words D1 and D2 are
// read but get no record. The event declaration has flag bit 0 clear, which makes it a write, and
// its positions appear as 80 01 and 80 02.
TEST_F(ScreenTables, Type60MergesCyclicReadsAcrossGaps) {
  std::string out = Build("C6", {{0x1234, 0xFFFF, 0xFFFF,
                                  {{"01", "D0", 10, 2, 0x00, {}},
                                   {"01", "D0", 20, 1, 0x81, {}},
                                   {"01", "D3", 21, 1, 0x81, {}}}}});
  EXPECT_EQ(out,
            "00 00 "
            "28 00 00 00 0F 00 00 00 "
            "12 34 FF FF FF FF C0 00 FF FF FF FF 00 00 80 01 FF FF AA AA "
            "12 34 FF FF FF FF C0 01 FF FF FF FF 00 00 80 02 FF FF AA AA "
            "00 0D 21 01 46 02 02 80 02 80 80 80 80 17 89 "
            "28 00 00 00 0B 00 00 00 "
            "12 34 FF FF FF FF C0 02 FF FF FF FF 00 00 00 01 FF FF AA AA "
            "12 34 FF FF FF FF C0 03 FF FF FF FF 00 00 00 04 FF FF AA AA "
            "00 09 21 01 40 01 02 80 04 17 89 "
            "00 00 00 00 00 00 00 00");
}

// Position follows the list order here too: DM5 is 2, where a merged block starting at DM0 would
// make it 6. Both cyclic records have frame offset 0 because one short frame reads the whole list.
TEST_F(ScreenTables, Type31ListsChannelsWithAreaWords) {
  std::string out = Build("22", {{0x1234, 0xFFFF, 0xFFFF,
                                  {{"01", "DM0", 20, 1, 0x81, {}}, {"01", "DM5", 21, 1, 0x81, {}}}}});
  EXPECT_EQ(out,
            "00 00 "
            // event table: no event points, the registration record and its frame
            "14 00 00 00 22 00 00 00 "
            "12 34 FF FF FF FF C0 00 FF FF FF FF 00 00 10 00 FF FF AA AA "
            "00 20 40 30 31 51 51 4D 52 44 4D 20 20 30 30 30 30 43 48 2C 44 4D 20 20 30 30 30 35 43 "
            "48 83 83 2A 0D "
            // cyclic table: area words of DM channels 0 and 5 at station 01
            "28 00 00 00 0D 00 00 00 "
            "12 34 FF FF FF FF C0 01 01 01 00 00 00 00 00 01 FF FF AA AA "
            "12 34 FF FF FF FF C0 02 01 01 00 05 00 00 00 02 FF FF AA AA "
            "00 0B 40 30 31 51 51 49 52 83 83 2A 0D "
            "00 00 00 00 00 00 00 00");
}

// Register 40001 is address 0 in the request, so 40010 becomes 00 09. The write names 2 registers
// and 04 data bytes, with 80 80 80 80 in the place of the values. The neighbours 40010 and 40011
// share one read of 2 registers.
TEST_F(ScreenTables, Type53StationFunctionFrames) {
  std::string out = Build("5E", {{0x1234, 0xFFFF, 0xFFFF,
                                  {{"01", "40001", 10, 2, 0x00, {}},
                                   {"01", "40010", 20, 1, 0x81, {}},
                                   {"01", "40011", 21, 1, 0x81, {}}}}});
  EXPECT_EQ(out,
            "00 00 "
            "28 00 00 00 0F 00 00 00 "
            "12 34 FF FF FF FF C0 00 FF FF FF FF 00 00 80 01 FF FF AA AA "
            "12 34 FF FF FF FF C0 01 FF FF FF FF 00 00 80 02 FF FF AA AA "
            "00 0D 01 10 00 00 00 02 04 80 80 80 80 8A 8A "
            "28 00 00 00 0A 00 00 00 "
            "12 34 FF FF FF FF C0 02 FF FF FF FF 00 00 00 01 FF FF AA AA "
            "12 34 FF FF FF FF C0 03 FF FF FF FF 00 00 00 02 FF FF AA AA "
            "00 08 01 03 00 09 00 02 8A 8A "
            "00 00 00 00 00 00 00 00");
}

// Only C201 is declared cyclic, yet the written bit C203 brings in the rest of its byte. C201
// belongs to that byte, so it adds no ninth record.
TEST_F(ScreenTables, Type46ReadsTheWholeByteOfAWrittenBit) {
  std::string out = Build("ED", {{0x1234, 0xFFFF, 0xFFFF,
                                  {{"01", "C203", 3, 1, 0x00, {}}, {"01", "C201", 7, 1, 0x81, {}}}}});
  // This must stop the test: a failed build returns text starting with "failed", and the reads
  // below would then use offsets into a buffer that holds no tables.
  ASSERT_EQ(out.substr(0, 6), "00 00 ") << out;
  // The cyclic table holds the eight bits of the byte, read with one request.
  plat::Bytes tables = buffers.declarations;
  // Skips the leading two bytes, the event table's two size words (8), its single 20-byte record
  // and its 24 frame bytes. A change in the length of the write frame moves this offset.
  size_t cyclicAt = 2 + 8 + 20 + 24;
  EXPECT_EQ(plat::LoadU32(tables.data() + cyclicAt, plat::Endian::Little), 8u * 20);
  EXPECT_EQ(plat::LoadU32(tables.data() + cyclicAt + 4, plat::Endian::Little), 24u);
  EXPECT_EQ(Log(), "");
}

// Five words from D1020 end at 1020 + 5 - 1 = 1024, and the message names that last device rather
// than the declared one.
TEST_F(ScreenTables, Type0OutOfRangeDiscardsTheScreen) {
  std::string out = Build("10", {{0x1234, 0xFFFF, 0xFFFF, {{"01", "D1020", 10, 5, 0x01, {}}}}});
  EXPECT_EQ(out, "failed: Screen [MAIN] : continuous figure of device[01~D1024] is out of range.(EL062)\n");
  EXPECT_TRUE(buffers.declarations.empty());
}

}  // namespace
}  // namespace kiltrum
