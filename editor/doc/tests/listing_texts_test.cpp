// Listing texts of a document's tables.
#include "editor/doc/listing_texts.h"

#include <gtest/gtest.h>

#include "model/tests/fixtures/test_fixtures.h"

namespace {

// Builds small part, control and program tables and compares the listing text made from them,
// either whole or by its opening lines. The Make functions fill a caller's string and return
// whether they succeeded. The tests reuse one string from call to call, so the whole-text
// comparisons also show that earlier content is replaced, not added to.
TEST(ListingTexts, HeadingsCountsAndLines) {
  auto lib = fixtures::LibraryPart(40, 40);
  PartTable parts;
  AppendPart(parts, fixtures::Part("B001", Rect16{{5, 7}, {44, 46}}, *lib));
  std::string text;
  ASSERT_TRUE(MakePartListText(text, parts));
  // A search with rfind from position 0 can match only at the very start, so this tests the
  // beginning of the text without fixing the part line that follows.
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
  // The program was set without a line end, and the listing adds one after it.
  EXPECT_EQ(text, "+++++++++++ Program +++++++++++++++++++\r\nEND\r\n");
  // Every line of the program ends in CR LF, as the listing's other lines do, however the editor
  // held it; a double-byte comment (表示) stays as it is.
  program.SetText("CONF\nX% = 1 '\x95\x5c\x8e\xa6\r\nEND CONF\n");
  ASSERT_TRUE(MakeProgramListText(text, program));
  // The bare LF after CONF becomes CR LF while the line that already had CR LF gains nothing. The
  // program's own last line end is kept and the listing adds its own, which gives the empty line
  // at the end. The byte 5c is the second half of a double-byte character here, not a backslash,
  // and must pass through unchanged.
  EXPECT_EQ(text, "+++++++++++ Program +++++++++++++++++++\r\nCONF\r\nX% = 1 '\x95\x5c\x8e\xa6\r\nEND CONF\r\n\r\n");
}

// Every control with its operation parameters enabled is listed, in table order, whatever its
// kind; the details list every control.
TEST(ListingTexts, OperationParametersAndDetailsOfEveryControl) {
  ControlTable controls;
  RecordBytes sw = fixtures::Switch("RUN", Rect16{{16, 16}, {47, 31}});
  RecordBytes lamp = fixtures::Lamp("LAMP1", Rect16{{60, 10}, {80, 30}});
  // LAMP2 is the one control that gets no device below. It is missing from the operation
  // parameters but still counted and shown in the details.
  RecordBytes off = fixtures::Lamp("LAMP2", Rect16{{90, 10}, {110, 30}});
  RecordBytes num = fixtures::NumberIndicator("NUM1", {100, 100});
  fixtures::BindDevice(sw, "", "M100");
  fixtures::BindDevice(lamp, "", "Y20");
  fixtures::BindDevice(num, "", "D7");
  // AppendControl gives a negative result on failure, so the test stops here if a record is not
  // taken.
  for (const RecordBytes* r : {&sw, &lamp, &off, &num}) ASSERT_GE(AppendControl(controls, *r), 0);
  TemplateTable templates;
  std::string text;
  ASSERT_TRUE(MakeOperationParamText(text, templates, controls));
  EXPECT_EQ(text,
            "+++++++++++ Operation parameter +++++++\r\n"
            "> Operation parameter of switch RUN\r\n"
            "Station Device         [][M100]\r\n"
            "Synchronize and operate[No]\r\n"
            "Writing value when ON  [0]\r\n"
            "Writing value when OFF [0]\r\n"
            "> Operation parameter of lamp LAMP1\r\n"
            "Station Device      [][Y20]\r\n"
            "Data type           [BIN]\r\n"
            "> Operation parameter of number indicator NUM1\r\n"
            "Station Device      [][D7]\r\n"
            "Device type         [Word]\r\n"
            "Endian              [little]\r\n"
            "Data type           [BIN]\r\n"
            "Filter              []\r\n");

  ASSERT_TRUE(MakeControlDetailText(text, controls, 16));
  EXPECT_EQ(text.rfind("+++++++++++ Details of control ++++++++\r\n> exist 4 controls\r\n", 0), 0u);
  size_t at = 0;
  for (const char* head : {"-------------- Switch --------------\r\nName                [RUN     ]",
                           "--------------- Lamp ---------------\r\nName                [LAMP1   ]",
                           "--------------- Lamp ---------------\r\nName                [LAMP2   ]",
                           "------------ Number indicator ------------\r\nName                [NUM1    ]"}) {
    // Each search starts where the previous heading was found, so the headings must come in table
    // order. The two lamps share a heading line, and only the name, padded to 8 characters, tells
    // them apart.
    at = text.find(head, at);
    ASSERT_NE(at, std::string::npos) << head << "\n" << text;
  }
  EXPECT_NE(text.find("Station Device         [][M100]\r\n"), std::string::npos);
}

TEST(ListingTexts, PartDetailsByTicks) {
  auto lib = fixtures::LibraryPart(40, 40);
  lib->program.SetText("END");
  PartTable parts;
  AppendPart(parts, fixtures::Part("B001", Rect16{{5, 7}, {44, 46}}, *lib));
  // Each tick switches one section of the details on: 10 gives the program and 8 the control list.
  // With all others zero, the first text is the program section alone.
  int ticks[12] = {};
  std::string text;
  ticks[10] = 1;
  ASSERT_TRUE(MakePartDetailText(text, parts, 0, ticks, 16));
  EXPECT_EQ(text, "+++++++++++ Program +++++++++++++++++++\r\nEND\r\n");
  ticks[8] = 1;
  ASSERT_TRUE(MakePartDetailText(text, parts, 0, ticks, 16));
  // Tick 10 is still set, so the control list has to come before the program whatever the order of
  // ticking.
  EXPECT_EQ(text.rfind("+++++++++++ Control list", 0), 0u);
  // The table holds one part, so index 1 is just past its end and is refused.
  EXPECT_FALSE(MakePartDetailText(text, parts, 1, ticks, 16));
  // A damaged image is reported and gives no text.
  RecordBytes bad = parts.slots[0].record;
  // The change is made in a copy and reaches the table only through ReplacePartRecord.
  bad[40] = 'X';
  ReplacePartRecord(parts.slots[0], bad);
  fixtures::ReportLog log;
  EXPECT_FALSE(MakePartDetailText(text, parts, 0, ticks, 16));
  EXPECT_EQ(log.warnings, std::vector<uint32_t>{kMsgE203});
}

}  // namespace
