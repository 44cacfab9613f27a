#include "buildlib/download/transmission_file.h"

#include <gtest/gtest.h>

#include "buildlib/download/tests/download_fixture.h"

namespace kiltrum {
namespace {

using plat::Endian;

TEST(Yp5Head, TitleAndTitleCheck) {
  struct Case {
    std::string comment;
    Endian panel;
    std::string title40Hex;  // first bytes of the title that matter
    std::string checkHex;
  };
  const Case cases[] = {
      {"", Endian::Big, "00000000", "FFFFFFFF"},
      {"abcd", Endian::Big, "61626364", "9E9D9C9B"},
      {"abcd", Endian::Little, "61626364", "9B9C9D9E"},
  };
  for (const Case& c : cases) {
    plat::Bytes head = EncodeYp5Head(c.comment, {}, c.panel);
    ASSERT_EQ(head.size(), kYp5HeadSize);
    EXPECT_EQ(plat::Hex({head.data(), 4}), c.title40Hex) << c.comment;
    EXPECT_EQ(plat::Hex({head.data() + 40, 4}), c.checkHex) << c.comment;
    for (size_t i = c.comment.size(); i < 40; ++i) EXPECT_EQ(head[i], 0) << i;
  }
}

TEST(Yp5Head, LongCommentIsCutAtFortyBytesWithoutTerminator) {
  std::string comment(45, 'x');
  comment[39] = '\x82';  // a lead byte at the last place is cut with its character
  plat::Bytes head = EncodeYp5Head(comment, {}, Endian::Big);
  EXPECT_EQ(std::string(head.begin(), head.begin() + 40), comment.substr(0, 40));
}

TEST(Yp5Head, DirectoryEntriesFollowTheSections) {
  std::array<plat::Bytes, 4> sections = {plat::Bytes{0x00, 0x01}, plat::Bytes{}, plat::Bytes{1, 2, 3},
                                         plat::Bytes{}};
  plat::Bytes head = EncodeYp5Head("", sections, Endian::Big);
  // Section 1: the single word 0x0001 has sum 1 and check code 0xC0C1.
  EXPECT_EQ(plat::Hex({head.data() + 44, 16}), "0000006C000000020001C0C1FFFFFFFD");
  // An empty section keeps its entry at the running offset.
  EXPECT_EQ(plat::Hex({head.data() + 60, 16}), "0000006E00000000" "00000000FFFFFFFF");
  // Odd length: the last byte is the high byte of a word ending in 0 (0x0102 + 0x0300).
  EXPECT_EQ(plat::Hex({head.data() + 76, 16}), "0000006E000000030402A0C3FFFFFFFC");
  EXPECT_EQ(plat::Hex({head.data() + 92, 8}), "0000007100000000");
}

TEST(Yp5Head, LittleEndianPanelSwapsEveryNumber) {
  std::array<plat::Bytes, 4> sections = {plat::Bytes{0x01, 0x00}, {}, {}, {}};
  plat::Bytes head = EncodeYp5Head("", sections, Endian::Little);
  EXPECT_EQ(plat::Hex({head.data() + 44, 16}), "6C000000020000000100C1C0FDFFFFFF");
}

TEST(SectionSums, CheckCodeTakesEightStepsPerWord) {
  EXPECT_EQ(SectionCheckCode(plat::Bytes{0x00, 0x01}, Endian::Big), 0xC0C1);
  EXPECT_EQ(SectionCheckCode(plat::Bytes{0x01, 0x00}, Endian::Little), 0xC0C1);
  // Two words: the second is combined into the value that the first left.
  EXPECT_EQ(SectionCheckCode(plat::Bytes{0x00, 0x01, 0x00, 0x01}, Endian::Big), 0x50C0);
  EXPECT_EQ(SectionWordSum(plat::Bytes{0xFF, 0xFF, 0x00, 0x02}, Endian::Big), 1);
}

TEST(SectionSums, OddSectionInBothByteOrders) {
  // 12 34 56: big-endian words 0x1234 and 0x5600, little-endian 0x3412 and 0x0056.
  struct Case {
    Endian panel;
    uint16_t sum, check;
  };
  const plat::Bytes section{0x12, 0x34, 0x56};
  for (const Case& c : {Case{Endian::Big, 0x6834, 0xCDC0}, Case{Endian::Little, 0x3468, 0x498D}}) {
    EXPECT_EQ(SectionWordSum(section, c.panel), c.sum);
    EXPECT_EQ(SectionCheckCode(section, c.panel), c.check);
  }
}

// The panel's check taken one bit step at a time, to hold the fast form of the check to it.
uint16_t BitwiseCheckCode(const plat::Bytes& s, Endian panel) {
  uint16_t code = 0;
  for (size_t i = 0; i < s.size(); i += 2) {
    const uint8_t pair[2] = {s[i], i + 1 < s.size() ? s[i + 1] : uint8_t(0)};
    code ^= plat::LoadU16(pair, panel);
    for (int step = 0; step < 8; ++step) code = uint16_t(code & 1 ? (code >> 1) ^ 0xA001 : code >> 1);
  }
  return code;
}

TEST(SectionSums, CheckCodeMatchesTheBitStepsOnLongSections) {
  uint32_t seed = 12345;
  for (size_t length : {size_t(1), size_t(2), size_t(3), size_t(255), size_t(4096), size_t(4097)}) {
    plat::Bytes s(length);
    for (uint8_t& b : s) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    for (Endian panel : {Endian::Big, Endian::Little})
      EXPECT_EQ(SectionCheckCode(s, panel), BitwiseCheckCode(s, panel)) << length;
  }
}

TEST(Yp5File, DecodeRefusesSectionsOutsideTheFile) {
  std::array<plat::Bytes, 4> sections = {plat::Bytes(8, 1), {}, {}, {}};
  plat::Bytes file = EncodeYp5Head("T", sections, Endian::Big);
  EXPECT_FALSE(DecodeYp5(file, Endian::Big).ok());
  file.insert(file.end(), 8, 1);
  auto l = DecodeYp5(file, Endian::Big);
  ASSERT_TRUE(l.ok());
  EXPECT_EQ(l->directory[0].length, 8u);
  EXPECT_EQ(l->directory[3].offset, 116u);
  EXPECT_FALSE(DecodeYp5(plat::Bytes(107, 0), Endian::Big).ok());
}

TEST(Yp5File, NameAndByteOrderFollowTheModelCode) {
  struct Case {
    uint32_t model;
    const char* file;
    const char* checkHex;
  };
  for (const Case& c : {Case{650, "DEMO.YP6", "9B9C9D9E"}, Case{450, "DEMO.YP5", "9E9D9C9B"},
                        Case{750, "DEMO.YP5", "9E9D9C9B"}}) {
    test::DownloadProject p("yp5name" + std::to_string(c.model), c.model);
    p.proj.head.comment = "abcd";
    p.Bind();
    ASSERT_EQ(WriteYp5File(p.session, {plat::Bytes{1, 2}, {}, {}, plat::Bytes{3, 4, 5, 6}}), 0);
    std::string f = test::Slurp(p.Out(c.file));
    ASSERT_EQ(f.size(), 114u) << c.model;
    EXPECT_EQ(plat::Hex({reinterpret_cast<const uint8_t*>(f.data()) + 40, 4}), c.checkHex);
    EXPECT_EQ(f.substr(108), std::string("\x01\x02\x03\x04\x05\x06", 6));
  }
}

// The file written in pieces, and the file made from sections emptied as they go, hold the same
// bytes as the file made whole.
TEST(Yp5File, PiecesAndTakenSectionsGiveTheWholeFilesBytes) {
  test::DownloadProject p("yp5pieces", 450);
  p.proj.head.comment = "pieces";
  p.Bind();
  std::array<plat::Bytes, kYp5SectionCount> sections{plat::Bytes{1, 2, 3}, {}, plat::Bytes(70000, 0x5A),
                                                     plat::Bytes{9}};
  const plat::Bytes whole = EncodeYp5File(p.session, sections);
  ASSERT_EQ(whole.size(), kYp5HeadSize + 3 + 70000 + 1);
  plat::PendingFile file;
  std::string why;
  ASSERT_EQ(BeginYp5File(p.session, sections, file, &why), 0) << why;
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(test::Slurp(p.Out("DEMO.YP5")), std::string(whole.begin(), whole.end()));
  EXPECT_EQ(TakeYp5File(p.session, sections), whole);
  for (const plat::Bytes& s : sections) EXPECT_EQ(s.capacity(), 0u);
}

TEST(Yp5File, UnwritableFolderFails) {
  test::DownloadProject p("yp5fail");
  std::string missing = p.base + "/nowhere/";
  p.proj.head.outputFolder = missing.c_str();
  p.Bind();
  EXPECT_EQ(WriteYp5File(p.session, {}), -1);
}

}  // namespace
}  // namespace kiltrum
