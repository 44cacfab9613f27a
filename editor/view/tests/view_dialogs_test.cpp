/*
 * Tests the scale, polygon and list browse dialogs on their own, without a frame or a view. Each
 * test opens a dialog on the headless back end, types and clicks as a user would, and reads the
 * outcome from the dialog's fields. A refused entry shows a message box and leaves the dialog
 * open, while an accepted one closes it. The list tests share the sample screen, marked beforehand
 * so that the dialog has a selection to start from.
 */
#include "editor/view/view_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "editor/common/dialogs/dialog_setup.h"
#include "editor/doc/qx_doc.h"
#include "editor/res/control_ids.h"
#include "editor/view/screen_view.h"
#include "model/part_record.h"
#include "model/slot_table.h"
#include "platform/ui/headless.h"

namespace {

namespace scale = ctl::PropertyScale;
namespace polygon = ctl::PropertyPolygon;
namespace browse = ctl::ListBrowse;

struct ViewDialogs : ::testing::Test {
  ViewDialogs() { InstallDialogCheckMessages(); }
  plat::HeadlessUi ui;
  // Refers to ui, so it has to be declared after it and is destroyed before it.
  plat::ScopedUiBackend use{ui};
};

// Tries both limits and the first value beyond each.
TEST_F(ViewDialogs, ScaleDivisionsFromOneTo640) {
  struct Case {
    const char* text;
    bool accepted;
  } cases[] = {{"0", false}, {"641", false}, {"640", true}, {"1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CDlgScaleProp dlg(1);
    // Keeps the dialog open without waiting for it to end, so the test can act on it step by step.
    plat::OpenDialog open(dlg);
    EXPECT_EQ(dlg.caption(), "line scale");
    EXPECT_TRUE(dlg.Item(scale::XAxis).enabled());
    EXPECT_EQ(dlg.focus(), scale::Divisions);
    EXPECT_EQ(dlg.Item(scale::Divisions).text(), "8");
    dlg.UserSetText(scale::Divisions, c.text);
    dlg.UserClick(scale::YAxis);
    dlg.UserClick(plat::kIdOk);
    EXPECT_EQ(dlg.IsOpen(), !c.accepted);
    if (c.accepted) {
      EXPECT_EQ(dlg.direction, 1);
      EXPECT_EQ(dlg.divisions, atoi(c.text));
    } else {
      EXPECT_EQ(ui.boxes.last().box.text, "E200: Invalid input value.\n\nDivision number is outside.");
      // The clicks had moved on from the field; a refusal brings the user back to the wrong entry.
      EXPECT_EQ(dlg.focus(), scale::Divisions);
    }
  }
}

// The same class serves both scales: 1 gives the line scale, 0 the circle scale with its direction
// controls disabled.
TEST_F(ViewDialogs, CircleScaleHasNoDirection) {
  CDlgScaleProp dlg(0);
  plat::OpenDialog open(dlg);
  EXPECT_EQ(dlg.caption(), "circle scale");
  for (plat::CtrlId id : {scale::DirectionGroup, scale::XAxis, scale::YAxis})
    EXPECT_FALSE(dlg.Item(id).enabled()) << id;
}

TEST_F(ViewDialogs, PolygonCornersFromThreeTo48) {
  struct Case {
    const char* text;
    bool accepted;
  } cases[] = {{"2", false}, {"49", false}, {"48", true}, {"3", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CDlgPolygonProp dlg;
    plat::OpenDialog open(dlg);
    EXPECT_EQ(dlg.focus(), polygon::Corners);
    dlg.UserSetText(polygon::Corners, c.text);
    dlg.UserClick(plat::kIdOk);
    EXPECT_EQ(dlg.IsOpen(), !c.accepted);
    if (c.accepted)
      EXPECT_EQ(dlg.corners, atoi(c.text));
    else
      EXPECT_EQ(ui.boxes.last().box.text, "E200: Invalid input value.\n\nAngle is outside.");
  }
}

// The sample's MAIN screen: 6 drawings and 2 parts, the first drawing and the second part selected.
std::unique_ptr<CQxDoc> SampleMain() {
  auto doc = std::make_unique<CQxDoc>();
  doc->kind = kDocScreen;
  // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
  // value.
  EXPECT_EQ(doc->ReadDocumentFile(QX_SOURCE_DIR "/samples/SAMPLE/MAIN.PAD"), 1);
  doc->content.drawings.slots[0].flags |= kSlotSelectedBox;
  doc->content.parts.slots[1].flags |= kSlotSelectedBox;
  return doc;
}

TEST_F(ViewDialogs, ListBrowseListsEveryElementAndReturnsThePickedRows) {
  auto doc = SampleMain();
  ScreenDisplayInfo info{};
  info.cellPitch = 20;
  CDlgListBrowse dlg(*doc, info);
  plat::OpenDialog open(dlg);
  const plat::Control& list = dlg.Item(browse::List);
  ASSERT_EQ(list.rowCount(), 8);
  // Finding the text at position 0 means the row starts with it. Parts follow the 6 drawings and
  // are numbered from 1, so row 6 is slot 0, No.0001.
  EXPECT_EQ(list.rows()[6].texts[0].rfind("No.0001 ", 0), 0u) << list.rows()[6].texts[0];
  EXPECT_EQ(list.rows()[7].texts[0].rfind("No.0002 ", 0), 0u);
  EXPECT_EQ(list.rows()[6].image, 8);
  EXPECT_TRUE(list.rows()[0].selected);
  EXPECT_TRUE(list.rows()[7].selected);
  EXPECT_EQ(dlg.Item(browse::Status).text(), "Exist 8 datas, 2 datas have been selected");
  EXPECT_TRUE(dlg.Item(browse::Attribute).enabled());
  EXPECT_TRUE(dlg.Item(browse::EditContents).enabled());
  EXPECT_TRUE(dlg.Item(browse::EditContents).visible());
  // Two rows with a part: one part only may be opened.
  dlg.UserClick(browse::EditContents);
  EXPECT_TRUE(dlg.IsOpen());
  EXPECT_EQ(ui.boxes.last().box.text, "W008: Select only one parts please.");
  dlg.UserClick(browse::Attribute);
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_EQ(dlg.action, 1);
  // The low half tells the kind, 0x100 for a drawing and 0x300 for a part, and the high half the
  // slot: drawing 0 gives 0x100, part 1 gives 0x10300.
  EXPECT_EQ(dlg.references, (std::vector<uint32_t>{0x100u, 0x300u | (1u << 16)}));
}

TEST_F(ViewDialogs, ListBrowseShowsAPartsCommentConvertedFromTheCodePage) {
  auto doc = SampleMain();
  auto& record = doc->content.parts.slots[0].record;
  // Room for three characters of two bytes each and the closing zero, which the copy includes so
  // that nothing of the old comment follows.
  ASSERT_GT(record.size(), size_t(kPartComment + 7));
  std::memcpy(record.data() + kPartComment, "\x83\x5E\x83\x93\x83\x4E", 7);  // タンク
  ScreenDisplayInfo info{};
  CDlgListBrowse dlg(*doc, info);
  plat::OpenDialog open(dlg);
  const std::string row = dlg.Item(browse::List).rows()[6].texts[0];
  // The same word in UTF-8, three bytes to a character.
  const std::string tank = "\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF";
  ASSERT_GE(row.size(), tank.size());
  EXPECT_EQ(row.substr(row.size() - tank.size()), tank) << row;
}

TEST_F(ViewDialogs, ListBrowseOfALibraryPartHidesThePartContents) {
  auto doc = SampleMain();
  doc->kind = kDocLibraryPart;
  ScreenDisplayInfo info{};
  CDlgListBrowse dlg(*doc, info);
  plat::OpenDialog open(dlg);
  // Only the drawings are listed, although the document still holds its two parts.
  EXPECT_EQ(dlg.Item(browse::List).rowCount(), 6);
  EXPECT_FALSE(dlg.Item(browse::EditContents).visible());
}

}  // namespace
