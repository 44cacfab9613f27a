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

}  // namespace
