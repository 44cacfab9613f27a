// The view's attribute commands over a fake view: the order in which "Change attribute" opens the
// dialogs of the selection and where Cancel ends it, the parts passed over, the undo entry of a
// part edit, and the toggling of the attribute panel.
#include <gtest/gtest.h>

#include "editor/doc/doc_kinds.h"
#include "editor/properties/oper_attribute_commands.h"
#include "editor/properties/tests/sheet_fixture.h"
#include "editor/res/control_ids.h"
#include "model/drawing_record.h"
#include "model/record_fields.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/codepage.h"

namespace {

// Calls are noted in public fields and answered from them, so a test can set an answer first and
// read the trace afterwards. The fixture's dialog handlers write into the same shown list, which
// puts parts, controls and drawings into one sequence.
class FakeView : public AttributeCommandView {
 public:
  explicit FakeView(const ScreenDisplayInfo& info) : info_(info) {}
  CQxDoc& Document() override { return doc; }
  const ScreenDisplayInfo& DisplayInfo() const override { return info_; }
  Placement& PreparedPlacement() override { return placement; }
  void RepaintArea(const Rect16& area) override { repainted.push_back(area); }
  void SetSnapSource() override {}
  void BeginPlacement() override {}
  void DrawPartCross(int index) override { crosses.push_back(index); }
  bool OpenPartEditor(int index) override {
    editorsOpened.push_back(index);
    return true;
  }
  bool RunDrawingAttributes(uint16_t type, const std::string& title, const ColorRef*, int,
                            DrawingDefaults&) override {
    // The title is logged before the answer is given, so a cancelled dialog would still count as
    // shown.
    shown.push_back("drawing " + title);
    return drawingAnswer;
  }
  uint16_t CurrentDrawingType() const override { return drawingType; }
  // The panel's type doubles as its open state: 0 means closed, so there is no separate flag to
  // keep in step.
  bool AttributePanelOpen() const override { return panelType != 0; }
  void ShowAttributePanel(uint16_t type, const ColorRef*, int) override { panelType = type; }
  void CloseAttributePanel() override { panelType = 0; }
  void FocusView() override { ++focused; }

  CQxDoc doc;
  Placement placement;
  std::vector<Rect16> repainted;
  std::vector<int> crosses, editorsOpened;
  std::vector<std::string> shown;
  bool drawingAnswer = true;
  uint16_t drawingType = 0;
  uint16_t panelType = 0;
  int focused = 0;

 private:
  // This is a reference, so the display info must outlive the view. The fixture passes its base
  // class's info, which is built before the view and destroyed after it.
  const ScreenDisplayInfo& info_;
};

class AttributeCommands : public SheetTest {
 protected:
  // The selection is PA in slot 0, PB in slot 1, one switch and one line; PC in slot 2 is left
  // unselected. The part content has to be made before AddPart, which dereferences it.
  AttributeCommands() : view(info) {
    view.doc.kind = kDocScreen;
    part = fixtures::LibraryPart(40, 40, 8, 20);
    AddPart("PA", 0, true);
    AddPart("PB", 60, true);
    AddPart("PC", 120, false);
    RecordBytes sw = MakeControlRecord(kCtrlSwitch);
    SetControlRecordName(sw, "SWT001");
    SetRecRect(sw, 18, Rect16{{200, 200}, {219, 219}});
    SetRecI16(sw, 26, 1);
    SetRecI16(sw, 30, 1);
    AppendControl(view.doc.content.controls, sw);
    view.doc.content.controls.slots[0].flags |= kSlotSelectedBox;
    AppendDrawing(view.doc.content.drawings, fixtures::Line(Point16{1, 1}, Point16{30, 30}));
    view.doc.content.drawings.slots[0].flags |= kSlotSelectedBox;
  }
  ~AttributeCommands() override {
    ClearPartTable(view.doc.content.parts);
    ClearControlTable(view.doc.content.controls);
    ClearDrawingTable(view.doc.content.drawings);
  }
  void AddPart(const std::string& name, int16_t x, bool selected) {
    // The far edge is included, so a part at x 60 covers 60 to 99. The cast is needed because x +
    // 39 is an int, which braces would not narrow.
    RecordBytes r = fixtures::Part(name, Rect16{{x, 0}, {int16_t(x + 39), 39}}, *part);
    SetRecU16(r, 30, 1);  // movable
    // The count before appending is the index the new part will get, and it is used below to mark
    // that slot as selected.
    int i = view.doc.content.parts.count;
    AppendPart(view.doc.content.parts, r);
    if (selected) view.doc.content.parts.slots[size_t(i)].flags |= kSlotSelectedBox;
  }
  // Records each dialog shown, in order, and answers it.
  void AnswerParts(std::vector<bool> ok) {
    // One handler is queued for each dialog expected. The answer is captured by value because the
    // loop has ended by the time a dialog appears.
    for (bool answer : ok)
      ui.OnModal(ctl::dlg::PropertyArrangementParts, [this, answer](plat::Dialog& d) {
        // The name is logged before it is changed, so the list shows PA even when the record ends
        // up as PAX.
        view.shown.push_back("part " + d.Item(ctl::PropertyArrangementParts::Name).text());
        // With a false answer nothing is pressed, and the dialog then ends as cancelled.
        if (answer) {
          d.UserSetText(ctl::PropertyArrangementParts::Name, d.Item(ctl::PropertyArrangementParts::Name).text() + "X");
          d.UserClick(plat::kIdOk);
        }
      });
  }
  void AnswerSheet(bool ok) {
    // The handler logs the caption before it answers, just as for parts, so a cancelled sheet
    // still leaves its entry.
    ui.OnModal(0, [this, ok](plat::Dialog& d) {
      view.shown.push_back("control " + d.caption());
      if (ok) d.UserClick(plat::kIdOk);
    });
  }

  std::unique_ptr<LibraryPartData> part;
  FakeView view;
};

TEST_F(AttributeCommands, ChangeAttributeShowsPartsThenControlsThenDrawings) {
  AnswerParts({true, true});
  AnswerSheet(true);
  OnChangeAttribute(view);
  ASSERT_EQ(view.shown.size(), 4u);
  EXPECT_EQ(view.shown[0], "part PA");
  EXPECT_EQ(view.shown[1], "part PB");
  // rfind with position 0 tests for a prefix only, so the test fixes the order of the kinds
  // without tying itself to the sheet's caption.
  EXPECT_EQ(view.shown[2].rfind("control ", 0), 0u);
  EXPECT_EQ(view.shown[3].rfind("drawing ", 0), 0u);
  EXPECT_NE(view.shown[3].find(" -Attribute"), std::string::npos) << view.shown[3];
}

// No answer is queued for the switch because the walk must stop at PB. The rename of PA stays, and
// so does the document's modified mark.
TEST_F(AttributeCommands, CancelEndsTheWalkAndKeepsEarlierChanges) {
  AnswerParts({true, false});
  OnChangeAttribute(view);
  EXPECT_EQ(view.shown, (std::vector<std::string>{"part PA", "part PB"}));
  EXPECT_EQ(GetPartName(view.doc.content.parts.slots[0]), "PAX");
  EXPECT_EQ(GetPartName(view.doc.content.parts.slots[1]), "PB");
  EXPECT_EQ(view.doc.modified, 1u);
}

TEST_F(AttributeCommands, PartsOpenInAnEditorArePassedOver) {
  view.doc.content.parts.slots[0].flags |= kSlotBeingEdited;
  // A single part answer is enough, since PA is skipped and PB is the first dialog to open. The
  // sheet is then cancelled, and only the first entry is checked.
  AnswerParts({true});
  AnswerSheet(false);
  OnChangeAttribute(view);
  ASSERT_GE(view.shown.size(), 1u);
  EXPECT_EQ(view.shown[0], "part PB");
}

TEST_F(AttributeCommands, APartEditRecordsOneUndoEntryWithTheOldRecord) {
  // The copy is taken before the edit, because the slot itself will hold the new name by the time
  // the undo entry is compared.
  RecordBytes old = view.doc.content.parts.slots[1].record;
  AnswerParts({true});
  ASSERT_EQ(EditPartProperties(view, 1, true, true), 1);
  ASSERT_FALSE(view.doc.IsUndoEmpty());
  const UndoEntry& e = view.doc.undo.At(0);
  EXPECT_EQ(e.kind, kUndoPartProperties);
  // The changed part is in p[1] with its slot index and old bytes, while p[0] lists an index for
  // each part of the document, here three.
  ASSERT_EQ(e.p[1]->parts.size(), 1u);
  EXPECT_EQ(e.p[1]->parts[0].slot.record, old);
  EXPECT_EQ(e.p[1]->parts[0].index, 1u);
  EXPECT_EQ(e.p[0]->partIndexes.size(), size_t(view.doc.content.parts.count));
  // The mark that a part is being edited must be gone after the dialog; if it stayed, Change
  // attribute would pass the part over from then on.
  EXPECT_FALSE(view.doc.content.parts.slots[1].flags & kSlotBeingEdited);
}

// A group's name is kept in the code page; a member's dialog names the group in its title as the
// user typed it.
TEST_F(AttributeCommands, AMembersTitleNamesItsGroupAsTyped) {
  PartSlot& head = view.doc.content.parts.slots[0];
  SetPartType(head, kPartGroupHead);
  SetPartName(head, *plat::FromUtf8("水位群"));
  // The member is tied to its head by the shared group number 1, not by its position in the table.
  SetPartGroupNumber(head, 1);
  PartSlot& member = view.doc.content.parts.slots[1];
  SetPartType(member, kPartGroupMember);
  SetPartGroupNumber(member, 1);
  std::string title;
  ui.OnModal(ctl::dlg::PropertyArrangementParts, [&title](plat::Dialog& d) { title = d.caption(); });
  EditPartProperties(view, 1, true, false);
  EXPECT_NE(title.find("Child parts of group 水位群"), std::string::npos) << title;
}

// A bitmap's member name, kept in the code page, reaches its attribute dialog's title as typed.
TEST_F(AttributeCommands, ABitmapsTitleNamesItsMemberAsTyped) {
  RecordBytes bitmap = MakeDrawingRecord(kDrawBitmap);
  SetRecText(bitmap, kBitmapName, kMemberNameSize, *plat::FromUtf8("水位"));
  AppendDrawing(view.doc.content.drawings, bitmap);
  // The fixture's line is already in slot 0, so the bitmap is reached through the last index. The
  // function is called directly, which is why exactly one dialog is logged.
  EditDrawingAttributes(view, view.doc.content.drawings.count - 1);
  ASSERT_EQ(view.shown.size(), 1u);
  // The opening bracket in the prefix pins the end of the name, so stray characters after it would
  // fail the test.
  EXPECT_EQ(view.shown[0].rfind("drawing Bitmap 水位 (", 0), 0u) << view.shown[0];
}

// Pressing Edit contents counts as accepting the dialog: the edit returns 1 and the editor opens
// for the same part, without a separate OK.
TEST_F(AttributeCommands, EditContentsOpensTheEditorAfterOk) {
  ui.OnModal(ctl::dlg::PropertyArrangementParts,
             [](plat::Dialog& d) { d.UserClick(ctl::PropertyArrangementParts::EditContents); });
  ASSERT_EQ(EditPartProperties(view, 0, true, true), 1);
  EXPECT_EQ(view.editorsOpened, (std::vector<int>{0}));
  EXPECT_EQ(view.crosses, (std::vector<int>{0}));
}

TEST_F(AttributeCommands, EditPartContentsTakesTheHighestSelectedPart) {
  OnEditPartContents(view);
  // PA and PB are both selected, so index 1 is right; 2 would mean that the unselected PC was
  // taken.
  EXPECT_EQ(view.editorsOpened, (std::vector<int>{1}));
}

TEST_F(AttributeCommands, SetTheAttributeTogglesThePanelOfTheTool) {
  // With drawing type 0 there is no tool to show attributes for, so the first call leaves the
  // panel closed. The next opens it for 0x110 and the third closes it again.
  OnSetAttribute(view);
  EXPECT_EQ(view.panelType, 0);
  view.drawingType = 0x110;
  OnSetAttribute(view);
  EXPECT_EQ(view.panelType, 0x110);
  EXPECT_EQ(view.focused, 1);
  OnSetAttribute(view);
  EXPECT_EQ(view.panelType, 0);
}

}  // namespace
