/*
 * Checks three small records that do not depend on each other: the drawing defaults, the record
 * that follows an uploaded archive, and the memory report. The first two are tested purely in
 * memory, while the report goes through files in the fixture's folder. The archive record is built
 * from a checksum of the archive, then decoded again from the end of a larger file.
 */
#include <cstring>

#include "editor/app/drawing_defaults.h"
#include "editor/projectdata/memory_report.h"
#include "editor/app/tests/app_fixture.h"
#include "editor/projectdata/upload_archive_record.h"
#include "editor/common/number_string.h"
#include "platform/base/bytes.h"

namespace {

// The colour bits choose the starting colours: 1 bit gives colour 1, 4 bits give 11. Reset also
// empties the text and both names.
TEST(DrawingDefaults, ResetByColourBits) {
  DrawingDefaults d(1);
  EXPECT_EQ(d.lineColor, 1);
  EXPECT_EQ(d.fillColor, 1);
  EXPECT_EQ(d.textColor, 1);
  EXPECT_EQ(d.arrowLength, 8);
  EXPECT_EQ(d.splineResolution, 2);
  EXPECT_EQ(d.chamferAmount, 10);
  EXPECT_EQ(d.textureReamX, 1);
  EXPECT_EQ(d.textureTraceFrame, 1);
  std::strcpy(d.text, "Hello");
  std::strcpy(d.bitmapName, "LOGO");
  std::strcpy(d.textureName, "WOOD");
  d.windowLeft = 5;
  d.windowRight = 50;
  d.Reset(4);
  EXPECT_EQ(d.lineColor, 11);
  EXPECT_EQ(d.textColor, 11);
  EXPECT_STREQ(d.text, "");
  EXPECT_STREQ(d.bitmapName, "");
  EXPECT_STREQ(d.textureName, "");
  EXPECT_EQ(d.windowLeft, 5);  // the remembered place stays
  EXPECT_EQ(d.windowRight, 50);
}

TEST(UploadArchiveRecord, KnownLayoutsAndZeroSum) {
  const std::vector<uint8_t> archive = {1, 2, 3, 4, 5};  // odd: its last byte pairs with a zero
  struct Case {
    bool first, little;
    size_t size;
  } cases[] = {{false, true, 60}, {false, false, 60}, {true, false, 58}};
  for (const auto& c : cases) {
    UploadArchiveRecord rec{c.first, 0x1000, 5};
    // The record takes in the archive's checksum so that archive, padding and record together sum
    // to zero. Five bytes plus one of padding make six, which keeps the record's 16-bit words
    // aligned with the sum.
    auto bytes = EncodeUploadArchiveRecord(rec, Checksum16(archive, c.little), c.little);
    ASSERT_EQ(bytes.size(), c.size);
    std::vector<uint8_t> all = archive;
    all.push_back(0);  // the archive's padding to an even length
    all.insert(all.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(Checksum16(all, c.little), 0);
    // The fields' byte order follows the generation, not the checksum's order: the second case
    // sums big-endian but still has little-endian fields.
    plat::ByteReader r(bytes, c.first ? plat::Endian::Big : plat::Endian::Little);
    // Skips the ten bytes of the tag.
    r.seek(10);
    EXPECT_EQ(r.u32(), 0x1000u);
    EXPECT_EQ(r.u32(), 0u);
    // Ends are inclusive: 0x1000 - 1 = 0xFFF is the last byte before the archive, and 0x1000 + 5 -
    // 1 = 0x1004 is the archive's own last byte.
    EXPECT_EQ(r.u32(), 0xFFFu);
    EXPECT_EQ(r.u32(), 5u);
    EXPECT_EQ(r.u32(), 0x1000u);
    EXPECT_EQ(r.u32(), 0x1004u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(bytes[46 + i], static_cast<uint8_t>(~bytes[i]));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), c.first ? "DEVADA001" : "QXSYSID");

    std::vector<uint8_t> file(100, 0x55);
    file.insert(file.end(), bytes.begin(), bytes.end());
    auto back = DecodeUploadArchiveRecord(file);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->firstGeneration, c.first);
    EXPECT_EQ(back->archiveOffset, 0x1000u);
    EXPECT_EQ(back->archiveLength, 5u);
    // The tag is read without regard to case.
    for (size_t i = 100; i < 107; ++i)
      if (file[i] >= 'A' && file[i] <= 'Z') file[i] = static_cast<uint8_t>(file[i] - 'A' + 'a');
    // Seven bytes cover every letter of both tags. The inverted copy at offset 46 is left alone,
    // so decoding must not depend on it matching the lowered tag.
    auto lower = DecodeUploadArchiveRecord(file);
    ASSERT_TRUE(lower.ok());
    EXPECT_EQ(lower->firstGeneration, c.first);
    EXPECT_EQ(lower->archiveOffset, 0x1000u);
  }
  // Thirty bytes are too few for either layout; eighty are enough but carry no tag.
  EXPECT_FALSE(DecodeUploadArchiveRecord(std::vector<uint8_t>(30, 0)).ok());
  EXPECT_FALSE(DecodeUploadArchiveRecord(std::vector<uint8_t>(80, 0)).ok());
}

using MemoryReports = AppFixture;

TEST_F(MemoryReports, ReadsAndWritesBackUnchanged) {
  const std::string text = "[PROJECT]\r\nDEMO = 1234, 56, 78\r\n\r\n[PAD]\r\nMAIN = 100, 10\r\nSUB = 200, 20\r\n";
  Put("DEMO.MEM", "junk\r\n[project]\r\nDEMO=1234,56,78\r\n[pad]\r\nMAIN = 100, 10\r\nSUB = 200, 20\r\nSHORT\r\n");
  MemoryReport m;
  ASSERT_TRUE(m.Read(dir + "DEMO.MEM"));
  EXPECT_EQ(m.systemSize, "56");
  ASSERT_EQ(m.screenNames.size(), 3u);
  EXPECT_EQ(m.screenDataSizes[2], "");  // a short line takes only the fields it has
  // The three vectors run in parallel, so SHORT is dropped from each to keep the indexes aligned
  // for Write.
  m.screenNames.pop_back();
  m.screenDataSizes.pop_back();
  m.screenSystemSizes.pop_back();
  ASSERT_TRUE(m.Write(dir + "OUT.MEM"));
  EXPECT_EQ(Get("OUT.MEM"), text);
  m.dataSize = "9999";
  ASSERT_TRUE(m.Write(dir + "OUT.MEM"));
  MemoryReport again;
  ASSERT_TRUE(again.Read(dir + "OUT.MEM"));
  EXPECT_EQ(again.dataSize, "9999");
  EXPECT_EQ(again.screenNames, m.screenNames);
  EXPECT_EQ(again.screenSystemSizes, m.screenSystemSizes);

  Put("EMPTY.MEM", "[PROJECT]\r\nDEMO = 1, 2, 3\r\n\r\n[PAD]\r\n");
  ASSERT_TRUE(again.Read(dir + "EMPTY.MEM"));
  // Read replaces what the object held: MAIN and SUB from the previous read are gone.
  EXPECT_TRUE(again.screenNames.empty());
  EXPECT_FALSE(again.Read(dir + "NONE.MEM"));
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
