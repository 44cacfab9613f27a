/*
 * Checks the table of panel models and option categories read from ENTRY.INI. The Summary section
 * names the other sections: entry 000 leads to the models, the later entries each to one category
 * with its choices. From the models the table builds pairs that join the two orientations of one
 * panel, and the tests look both up by index and by code.
 */
#include "editor/projectdata/panel_model_table.h"

#include "editor/projectdata/list_file.h"
#include "editor/app/tests/app_fixture.h"

namespace {

using PanelTable = AppFixture;

// For 7 this gives "007=C7, Choice 7" and CRLF.
std::string FormatKey(int i) {
  char line[32];
  std::snprintf(line, sizeof line, "%03d=C%d, Choice %d\r\n", i, i, i);
  return line;
}

// A model line is code, name, width, height, an unexplained number, display type and color bits.
// 410 and 411 differ in the case of their text and still form a pair.
const std::string kEntry =
    "[Summary]\r\n000=Panel, Panel model\r\n001=PLC, Machine\r\n002=Port, Port\r\n\r\n"
    "[Panel]\r\n"
    "000=410, QX-10T, 480, 640, 20, TFT, 8\r\n"   // portrait side first in the file
    "001=210, QX-1, 320, 240, 16, LCD, 1\r\n"
    "002=411, qx-10t, 640, 480, 20, tft, 8\r\n"
    "003=620, QX-20W, 800, 600, 40, TFT, 16\r\n"
    "004=621, QX-V, 240, 320, 16, EL, 1\r\n"
    "[PLC]\r\n000=A1, Alpha PLC\r\n001=B2, Beta PLC\r\n"
    "[Port]\r\n000=.., None\r\n";

TEST_F(PanelTable, LoadsModelsCategoriesAndPairs) {
  Put("ENTRY.INI", kEntry);
  PanelModelTable t;
  ASSERT_EQ(t.Load(dir + "ENTRY.INI"), 1);
  EXPECT_EQ(t.GetModelCount(), 5);
  EXPECT_EQ(t.GetCategoryCount(), 2);
  std::string s;
  ASSERT_EQ(t.GetCategoryLabel(s, 0), 1);
  EXPECT_EQ(s, "Machine");
  EXPECT_EQ(t.GetCategoryLabel(s, 2), 0);
  EXPECT_EQ(t.GetChoiceCount(0), 2);
  EXPECT_EQ(t.FindChoice("b2", 0), 1);
  EXPECT_EQ(t.GetChoice(0, 1)->code, "..");
  EXPECT_EQ(t.GetChoice(1, 1), nullptr);

  // 410 and 411 are one panel in two orientations; the others stand alone.
  ASSERT_EQ(t.GetPairCount(), 4);
  EXPECT_EQ(t.GetPairModel(0, 0)->code, "411");
  EXPECT_EQ(t.GetPairModel(0, 1)->code, "410");
  EXPECT_EQ(t.GetPairModel(3, 0), nullptr);
  EXPECT_EQ(t.FindPair("411"), 0);
  EXPECT_EQ(t.FindPair("620"), 2);
  // An unknown code gives 0, the same as a hit on the first pair.
  EXPECT_EQ(t.FindPair("999"), 0);
  EXPECT_TRUE(t.IsPortraitModel("410"));
  EXPECT_FALSE(t.IsPortraitModel("411"));
  EXPECT_FALSE(t.IsPortraitModel("999"));

  // The larger side is printed first, whatever the orientation, and colors are 2 to the power of
  // the bits: 8 gives 256, 16 gives 65536.
  struct Case {
    int model;
    const char* text;
  } models[] = {
      {0, "QX-10T 640x480 TFT 256 colors Vertical"},
      {1, "QX-1 320x240 LCD 2 colors Normal"},
      {3, "QX-20W 800x600 TFT 65536 colors Normal"},
  };
  for (const auto& c : models) {
    ASSERT_EQ(t.FormatModel(s, c.model), 1);
    EXPECT_EQ(s, c.text);
  }
  EXPECT_EQ(t.FormatModel(s, 5), 0);
  ASSERT_EQ(t.FormatPair(s, 0), 1);
  EXPECT_EQ(s, "qx-10t 640x480 tft 256 colors ");
  ASSERT_EQ(t.FormatPair(s, 3), 1);
  EXPECT_EQ(s, "???");
  EXPECT_EQ(t.FormatPair(s, 4), 0);
  EXPECT_EQ(t.FindModel("620"), 3);
}

TEST_F(PanelTable, SectionsEndAtTheFirstMissingKey) {
  // Key 002 is missing, so 003 is not reached and two models remain. Of the 130 choices 128 are
  // kept.
  std::string big = "[Summary]\r\n000=M, Models\r\n001=C, Cat\r\n[M]\r\n000=200, A, 320, 240, 16, LCD, 1\r\n"
                    "001=201, B, 320, 240, 16, LCD, 1\r\n003=203, D, 320, 240, 16, LCD, 1\r\n[C]\r\n";
  for (int i = 0; i < 130; ++i) big += FormatKey(i);
  Put("ENTRY.INI", big);
  PanelModelTable t;
  ASSERT_EQ(t.Load(dir + "ENTRY.INI"), 1);
  EXPECT_EQ(t.GetModelCount(), 2);
  EXPECT_EQ(t.GetChoiceCount(0), 128);
}

TEST_F(PanelTable, LoadFailuresGiveTheDetail) {
  struct Case {
    const char* file;
    const char* detail;
  } cases[] = {
      {"", "Summary section invalid."},
      {"[Summary]\r\n000=M, Models\r\n[M]\r\n000=200, A, 320, 240, 16, LCD\r\n", "M section 000 entry invalid."},
      {"[Summary]\r\n000=M, Models\r\n001=C, Cat\r\n[M]\r\n[C]\r\n000=A1\r\n", "C section 000 entry invalid."},
  };
  for (const auto& c : cases) {
    Put("ENTRY.INI", c.file);
    PanelModelTable t;
    EXPECT_EQ(t.Load(dir + "ENTRY.INI"), 0);
    EXPECT_EQ(LoadErrorDetail, c.detail);
  }
  PanelModelTable t;
  EXPECT_EQ(t.Load(dir + "NONE.INI"), 0);
  EXPECT_EQ(LoadErrorDetail, "Summary section invalid.");
}

}  // namespace
