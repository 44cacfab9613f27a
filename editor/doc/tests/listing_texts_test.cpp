// Listing texts of a document's tables.
#include "editor/doc/listing_texts.h"

#include <gtest/gtest.h>

#include "model/tests/fixtures/test_fixtures.h"

namespace {

TEST(ListingTexts, HeadingsCountsAndLines) {
  auto lib = fixtures::LibraryPart(40, 40);
  PartTable parts;
  AppendPart(parts, fixtures::Part("B001", Rect16{{5, 7}, {44, 46}}, *lib));
  std::string text;
  ASSERT_TRUE(MakePartListText(text, parts));
  EXPECT_EQ(text.rfind("+++++++++++ Arrangement parts list ++++\r\n> exist 1 parts\r\n", 0), 0u);
  EXPECT_NE(text.find("B001"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

  ControlTable controls;
  ASSERT_TRUE(MakeControlListText(text, controls, 16));
  EXPECT_EQ(text, "+++++++++++ Control list ++++++++++++++\r\n> exist 0 controls\r\n");

  TemplateTable templates;
  ASSERT_TRUE(MakeOperationParamText(text, templates, controls));
  EXPECT_EQ(text, "+++++++++++ Operation parameter +++++++\r\n");

  ProgramText program;
  program.SetText("END");
  ASSERT_TRUE(MakeProgramListText(text, program));
  EXPECT_EQ(text, "+++++++++++ Program +++++++++++++++++++\r\nEND\r\n");
}

TEST(ListingTexts, PartDetailsByTicks) {
  auto lib = fixtures::LibraryPart(40, 40);
  lib->program.SetText("END");
  PartTable parts;
  AppendPart(parts, fixtures::Part("B001", Rect16{{5, 7}, {44, 46}}, *lib));
  int ticks[12] = {};
  std::string text;
  ticks[10] = 1;
  ASSERT_TRUE(MakePartDetailText(text, parts, 0, ticks, 16));
  EXPECT_EQ(text, "+++++++++++ Program +++++++++++++++++++\r\nEND\r\n");
  ticks[8] = 1;
  ASSERT_TRUE(MakePartDetailText(text, parts, 0, ticks, 16));
  EXPECT_EQ(text.rfind("+++++++++++ Control list", 0), 0u);
  EXPECT_FALSE(MakePartDetailText(text, parts, 1, ticks, 16));
  // A damaged image is reported and gives no text.
  RecordBytes bad = parts.slots[0].record;
  bad[40] = 'X';
  ReplacePartRecord(parts.slots[0], bad);
  fixtures::ReportLog log;
  EXPECT_FALSE(MakePartDetailText(text, parts, 0, ticks, 16));
  EXPECT_EQ(log.warnings, std::vector<uint32_t>{kMsgE203});
}

}  // namespace
