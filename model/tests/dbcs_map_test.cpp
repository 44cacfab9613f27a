#include "model/dbcs_map.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DbcsMap, LanguageFromIdentifier) {
  EXPECT_EQ(DbcsLanguageFromLangId(0x0412), DbcsLanguage::Korean);
  EXPECT_EQ(DbcsLanguageFromLangId(0x0804), DbcsLanguage::SimplifiedChinese);
  EXPECT_EQ(DbcsLanguageFromLangId(0x0404), DbcsLanguage::TraditionalChinese);
  EXPECT_EQ(DbcsLanguageFromLangId(0x0C04), DbcsLanguage::None);
  EXPECT_EQ(DbcsLanguageFromLangId(0x0411), DbcsLanguage::None);
  EXPECT_EQ(DbcsLanguageFromLangId(0x0409), DbcsLanguage::None);
}

TEST(DbcsMap, KnownCodes) {
  struct Case {
    uint16_t (*convert)(uint16_t);
    uint16_t in, out;
  } cases[] = {
      {PanelToKorean, 0xF040, 0xA4A1},  {PanelToKorean, 0xE09F, 0xA1A1},
      {PanelToKorean, 0xF09F, 0xB0A1},  {PanelToKorean, 0xF140, 0xB1A1},
      {PanelToKorean, 0xF180, 0xB1E0},  {PanelToKorean, 0xF19F, 0xB2A1},
      {PanelToKorean, 0x8140, 0x8140},  {KoreanToPanel, 0xA4A1, 0xF040},
      {KoreanToPanel, 0xA1A1, 0xE09F},  {KoreanToPanel, 0xB2A1, 0xF19F},
      {KoreanToPanel, 0xC900, 0xC900},  {PanelToSimplifiedChinese, 0x889F, 0xB0A1},
      {PanelToSimplifiedChinese, 0x8840, 0xA9A1}, {PanelToSimplifiedChinese, 0x8540, 0xA1A1},
      {PanelToSimplifiedChinese, 0xA000, 0xA1A1}, {PanelToSimplifiedChinese, 0x8140, 0xA1A1},
      {PanelToSimplifiedChinese, 0x7041, 0x7041}, {SimplifiedChineseToPanel, 0xB0A1, 0x889F},
      {SimplifiedChineseToPanel, 0xA9A1, 0x8840}, {SimplifiedChineseToPanel, 0xAAA1, 0x8140},
      {PanelToTraditionalChinese, 0x8140, 0xA160},
      {PanelToTraditionalChinese, 0x8100, 0xA140},
  };
  for (const Case& c : cases) EXPECT_EQ(c.convert(c.in), c.out) << std::hex << c.in;
}

TEST(DbcsMap, RoundTripsThroughEachLanguage) {
  // Codes that map both ways: every panel code of the ranges the converters cover.
  for (uint16_t code : {0xF040, 0xF072, 0xF09F, 0xF0FC, 0xF140, 0xF17E, 0xF180, 0xF19E, 0xE09F,
                        0xE0FC, 0xE140, 0xE780, 0xFC9F}) {
    EXPECT_EQ(KoreanToPanel(PanelToKorean(code)), code) << std::hex << code;
  }
  for (uint16_t code : {0x889F, 0x88FC, 0x8940, 0x9FFC, 0xE040, 0xEAA4, 0x8841}) {
    EXPECT_EQ(SimplifiedChineseToPanel(PanelToSimplifiedChinese(code)), code) << std::hex << code;
  }
  for (uint16_t code : {0x8140, 0x817E, 0x8180, 0x81FC, 0x8A40, 0x9F40, 0xE040, 0xF040, 0xFA40}) {
    EXPECT_EQ(TraditionalChineseToPanel(PanelToTraditionalChinese(code)), code)
        << std::hex << code;
  }
}

TEST(DbcsMap, WalkConvertsPairsInsideTheTextOnly) {
  std::string text = "A\xF0\x40" "B\xF0";
  text.push_back('\x40');  // behind the given length: must stay
  MapPanelToLocal(DbcsLanguage::Korean, text.data(), 5);
  EXPECT_EQ(text, std::string("A\xA4\xA1" "B\xF0\x40"));
  MapLocalToPanel(DbcsLanguage::Korean, text.data(), 4);
  EXPECT_EQ(text, std::string("A\xF0\x40" "B\xF0\x40"));
  std::string same = "\xF0\x40\x82\xA0";
  MapPanelToLocal(DbcsLanguage::None, same.data(), same.size());
  EXPECT_EQ(same, "\xF0\x40\x82\xA0");
}

// Codes worked out from the converters' rules alone: the branches the round trips above do not
// reach (bad trail bytes, the rows the Chinese tables leave out, the high Big5 rows).
TEST(DbcsMap, KnownAnswersOfTheRareBranches) {
  struct Case {
    uint16_t (*convert)(uint16_t);
    uint16_t in, out;
  } cases[] = {
      {PanelToKorean, 0x889F, 0x889F},  // below the Korean rows
      {PanelToKorean, 0xFEFD, 0xFEFD},  // above them
      {PanelToKorean, 0xF073, 0xF073},  // between the letters row and the first run
      {KoreanToPanel, 0xA1A0, 0xA1A0},
      {KoreanToPanel, 0xB1E0, 0xF180},
      {PanelToSimplifiedChinese, 0xE040, 0xDFA1},  // lead bytes from 0xE0 count 0x40 lower
      {PanelToSimplifiedChinese, 0x8180, 0xA1E0},  // trail 0x80-0x9E
      {PanelToSimplifiedChinese, 0x817F, 0xA1A1},  // no trail byte
      {PanelToSimplifiedChinese, 0x87FE, 0xA1A1},
      {SimplifiedChineseToPanel, 0xB0A0, 0x8140},  // trail byte up to 0xA0
      {SimplifiedChineseToPanel, 0xB0FF, 0x8140},
      {SimplifiedChineseToPanel, 0xF9A1, 0x8140},  // lead above 0xF8
      {SimplifiedChineseToPanel, 0xAFA1, 0x8140},  // lead 0xAA-0xAF
      {SimplifiedChineseToPanel, 0xA1A1, 0x8140},
      {SimplifiedChineseToPanel, 0xA1A0, 0xA1A0},  // below 0xA1A1: unchanged
      {SimplifiedChineseToPanel, 0xDFA1, 0xE040},
      {PanelToTraditionalChinese, 0x8120, 0xA140},
      {PanelToTraditionalChinese, 0x8180, 0xA1C1},  // trail from 0x80 counts one less
      {PanelToTraditionalChinese, 0x8240, 0xA2C1},
      {PanelToTraditionalChinese, 0x889F, 0xAA42},  // e above 912 and 407
      {PanelToTraditionalChinese, 0xE040, 0xCDC7},  // e above 5871
      {PanelToTraditionalChinese, 0xFC40, 0xF9EC},  // q above 80: the high byte wraps
      {PanelToTraditionalChinese, 0xA000, 0xA140},  // 0x9FFD-0xE01F
      {PanelToTraditionalChinese, 0x817F, 0xA140},  // trail outside both runs
      {TraditionalChineseToPanel, 0xA140, 0x8120},
      {TraditionalChineseToPanel, 0xA1C1, 0x8180},
      {TraditionalChineseToPanel, 0xAA42, 0x889F},
      {TraditionalChineseToPanel, 0xCDC7, 0xE040},
      {TraditionalChineseToPanel, 0xF9EC, 0xFC40},
      {TraditionalChineseToPanel, 0xC6A1, 0x8120},
      {TraditionalChineseToPanel, 0xA3C0, 0x8120},  // lead 0xA3 with a trail above 0xBF
      {TraditionalChineseToPanel, 0xA190, 0x8120},  // trail 0x80-0xA0
      {TraditionalChineseToPanel, 0xF240, 0x8120},  // lead 0xF2-0xF6
      {TraditionalChineseToPanel, 0xFA7F, 0xFA7F},  // above 0xFA7E: unchanged
  };
  for (const Case& c : cases) EXPECT_EQ(c.convert(c.in), c.out) << std::hex << c.in;
  // The panel walk takes every byte above 0x80 as a lead byte, also a half-width katakana: the
  // pair B1 F0 is no Korean code and stays, and 0x40 stands alone behind it.
  std::string kana = "\xB1\xF0\x40";
  MapPanelToLocal(DbcsLanguage::Korean, kana.data(), kana.size());
  EXPECT_EQ(kana, "\xB1\xF0\x40");
  std::string ascii = "\x80" "A\xF0\x40";  // 0x80 stands alone
  MapPanelToLocal(DbcsLanguage::Korean, ascii.data(), ascii.size());
  EXPECT_EQ(ascii, "\x80" "A\xA4\xA1");
}

}  // namespace
