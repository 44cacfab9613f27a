/*
 * Checks the text and byte layout of the two reports a download leaves behind: the memory report
 * and the list of used textures, texts and bitmaps. Formatting is compared as strings, while the
 * file test also covers the line ends and the need for a transmission file.
 */
#include "buildlib/download/report_files.h"

#include <gtest/gtest.h>

#include "buildlib/download/tests/download_fixture.h"

namespace kiltrum {
namespace {

TEST(MemoryReport, LinesFollowTheirFormat) {
  std::vector<MemoryReportRow> rows = {{"BASE", 1234, 56789}, {"LONGNAME9", 123456789, 7}};
  EXPECT_EQ(FormatMemoryReport("PROJ1", 123456, 300000, 0, rows),
            "[PROJECT]\n"
            "PROJ1   =  123456,   300000,        0\n"
            "\n"
            "[PAD]\n"
            "BASE    =    1234,    56789\n"
            "LONGNAME9=123456789,        7\n");
}

// The formatter ends lines with a bare line feed, but the file on disk has carriage returns too.
// The 321 in the project line is the byte count of DEMO.YP5.
TEST(MemoryReport, WrittenWithTheLengthOfTheTransmissionFile) {
  test::DownloadProject p("memreport");
  p.Bind();
  std::vector<MemoryReportRow> rows = {{"BASE", 1, 2}};
  EXPECT_EQ(WriteMemoryReport(p.session, rows, 3, 4), -1);  // no transmission file yet
  plat::Bytes yp5(321, 0);
  test::Save(p.Out("DEMO.YP5"), yp5);
  ASSERT_EQ(WriteMemoryReport(p.session, rows, 3, 4), 0);
  EXPECT_EQ(test::Slurp(p.Out("DEMO.MEM")),
            "[PROJECT]\r\nDEMO    =     321,        3,        4\r\n\r\n[PAD]\r\nBASE    =       1,        2\r\n");
}

TEST(UsedMemberList, BlocksInOrderWithZeroPaddedSlots) {
  UsedMemberLists l;
  l.textures = {{0, "FLOOR"}, {7, "WALL"}};
  l.bitmaps = {{0, "LOGO"}};
  EXPECT_EQ(FormatUsedMemberList(l), "[TEX]\n0000=FLOOR\n0007=WALL\n\n[STR]\n\n[BMP]\n0000=LOGO\n\n");
}

TEST(UsedMemberList, StoredListsRoundTripAndRefuseShortInput) {
  UsedMemberLists l;
  l.textures = {{3, "WALL"}};
  l.texts = {{1, "HELLO"}, {2, "LONGERNAME"}};
  plat::Bytes b = EncodeMemberLists(l);
  // Three lists give three 2-byte counts, and three entries take 12 bytes each (2 for the slot, 10
  // for the name): 6 + 36 = 42.
  EXPECT_EQ(b.size(), 6u + 3 * 12);
  EXPECT_EQ(plat::Hex({b.data(), 14}), "0100030057414C4C000000000000");
  auto back = DecodeMemberLists(b);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->texts[1].name, "LONGERNAM");  // nine bytes and the terminator
  EXPECT_EQ(back->textures[0].slot, 3);
  EXPECT_TRUE(back->bitmaps.empty());
  b.pop_back();
  // One byte short cuts the final count, and a count of 0xFFFF with no entries behind it must be
  // refused as well.
  EXPECT_FALSE(DecodeMemberLists(b).ok());
  EXPECT_FALSE(DecodeMemberLists(plat::Bytes{0xFF, 0xFF}).ok());
}

}  // namespace
}  // namespace kiltrum
