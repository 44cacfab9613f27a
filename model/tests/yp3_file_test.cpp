// The first-generation transmission file: sums, head, and reading back.
#include "model/yp3_file.h"

#include <gtest/gtest.h>

#include "platform/base/bytes.h"

namespace {

using plat::Bytes;
using plat::Hex;

TEST(Yp3File, SectionSumKnownAnswers) {
  struct Case {
    Bytes section;
    uint16_t sum;
  } cases[] = {
      {{}, 0},
      {{0x12, 0x34, 0x56}, 0x6834},
      {{0xFF, 0xFF, 0x00, 0x02}, 0x0001},  // the carry is dropped
      {{0x00, 0x01}, 0x0001},
  };
  for (const Case& c : cases) EXPECT_EQ(Yp3SectionSum(c.section), c.sum) << Hex(c.section);
}

TEST(Yp3File, HeadKnownAnswer) {
  std::array<Bytes, 4> sections = {Bytes{0x12, 0x34, 0x56}, Bytes{}, Bytes{0xAB, 0xCD}, Bytes{0x01}};
  Bytes head = EncodeYp3Head("abcd", sections);
  ASSERT_EQ(head.size(), 100u);
  EXPECT_EQ(Hex({head.data(), 40}), "61626364" + std::string(72, '0'));
  EXPECT_EQ(Hex({head.data() + 40, 4}), "9E9D9C9B");
  // offset, length, sum, inverted length per section; the empty one shares the next offset.
  EXPECT_EQ(Hex({head.data() + 44, 56}),
            "00000064" "00000003" "6834" "FFFFFFFC"
            "00000067" "00000000" "0000" "FFFFFFFF"
            "00000067" "00000002" "ABCD" "FFFFFFFD"
            "00000069" "00000001" "0100" "FFFFFFFE");
}

TEST(Yp3File, TitleIsCutAtFortyBytesAndEmptyTitleChecksAllOnes) {
  std::array<Bytes, 4> none;
  Bytes empty = EncodeYp3Head("", none);
  EXPECT_EQ(Hex({empty.data(), 44}), std::string(80, '0') + "FFFFFFFF");
  const std::string long45 = "0123456789012345678901234567890123456789ABCDE";
  Bytes cut = EncodeYp3Head(long45, none);
  EXPECT_EQ(std::string(cut.begin(), cut.begin() + 40), long45.substr(0, 40));
  EXPECT_EQ(cut[40], uint8_t(~'0'));
}

TEST(Yp3File, DecodeRoundTripAndDamagedDirectory) {
  std::array<Bytes, 4> sections = {Bytes{1, 2}, Bytes{3}, Bytes{}, Bytes{4, 5, 6, 7}};
  Bytes image = EncodeYp3("T", sections);
  image.push_back(0xEE);  // an appended upload record does not disturb the reader
  auto layout = DecodeYp3(image);
  ASSERT_TRUE(layout);
  auto parts = Yp3Sections(image, *layout);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Bytes(parts[i].begin(), parts[i].end()), sections[i]);
    EXPECT_EQ(layout->directory[i].sum, Yp3SectionSum(sections[i]));
    EXPECT_EQ(layout->directory[i].notLength, ~uint32_t(sections[i].size()));
  }
  EXPECT_EQ(layout->title[0], 'T');

  Bytes damaged = EncodeYp3("T", sections);
  plat::StoreU32(damaged.data() + 86 + 4, 1000, plat::Endian::Big);  // section 4 too long
  EXPECT_FALSE(DecodeYp3(damaged));
  EXPECT_FALSE(DecodeYp3(Bytes(99, 0)));
}

TEST(Yp3File, HeadAloneIsReadWithoutTheSections) {
  std::array<Bytes, 4> sections = {Bytes(10, 1), Bytes(3, 2), Bytes{}, Bytes(7, 3)};
  const Bytes image = EncodeYp3("Line 1", sections);
  // Only the head of the file at hand: the whole-file reader refuses it, the head reader does not.
  const std::span<const uint8_t> head(image.data(), kYp3HeadSize);
  EXPECT_FALSE(DecodeYp3(head));
  auto layout = DecodeYp3Head(head);
  ASSERT_TRUE(layout);
  EXPECT_TRUE(layout->TitleCheckHolds());
  EXPECT_EQ(layout->ExpectedFileSize(), image.size());
  EXPECT_EQ(layout->directory[3].offset, 113u);
  EXPECT_FALSE(DecodeYp3Head({image.data(), kYp3HeadSize - 1}));

  Bytes damaged = image;
  damaged[42] ^= 0x01;  // the third title-check byte
  EXPECT_FALSE(DecodeYp3Head(damaged)->TitleCheckHolds());
}

}  // namespace
