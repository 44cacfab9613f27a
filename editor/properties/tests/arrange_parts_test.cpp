// "Property of arrangement parts" driven as a user drives it: the new record after OK, the record
// left alone by Cancel and by bad content, the alignment offset taken back, the checks, and the
// items locked for group parts.
#include <gtest/gtest.h>

#include "editor/common/tests/ui_fixture.h"
#include "editor/properties/arrange_parts.h"
#include "editor/properties/ctrl_sheet.h"
#include "editor/properties/oper_panes.h"
#include "editor/res/control_ids.h"
#include "model/part_content.h"
#include "model/part_record.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

namespace parts = ctl::PropertyArrangementParts;

constexpr plat::CtrlId kName = parts::Name, kMovable = parts::Movable, kTexture = parts::Texture;

// Holds one library part with a switch, a line and a template its program uses, plus a table whose
// slot 0 is a part named OTHER. The record under test is made separately and never enters that
// table, so its own name meets no duplicate there.
class ArrangeTest : public HeadlessTest {
 protected:
  ArrangeTest() {
    // The services are shared by the whole process. They are reset here and again in the
    // destructor, so a hook set by one test cannot reach the next.
    GetOperServices() = OperServices{};
    GetSheetServices() = SheetServices{};
    GetArrangeServices() = ArrangeServices{};
    info.colorBits = 4;
    info.cellPitch = 16;
    for (int i = 0; i < 256; ++i) info.palette[size_t(i)] = plat::Rgb(i, i, i);
    part = fixtures::LibraryPart(64, 48, 4, 16, "a comment");
    RecordBytes sw = fixtures::Switch("SWT001", Rect16{{16, 16}, {31, 31}});
    fixtures::BindDevice(sw, "01", "D100");
    AppendControl(part->controls, sw);
    AppendDrawing(part->drawings, fixtures::Line(Point16{1, 2}, Point16{30, 40}));
    part->templates.Add("SPEED", "10");
    part->program.SetText("[SPEED]");
    // Built last, because the record is made from the part's content as it stands at this call.
    other = fixtures::Part("OTHER", Rect16{{100, 100}, {163, 147}}, *part);
    AppendPart(parts, other);
  }
  ~ArrangeTest() override {
    GetOperServices() = OperServices{};
    GetSheetServices() = SheetServices{};
    GetArrangeServices() = ArrangeServices{};
    ClearControlTable(part->controls);
    ClearDrawingTable(part->drawings);
    ClearPartTable(parts);
  }
  // Makes the record, queues the user's actions and runs the dialog.
  int Run(RecordBytes& rec, std::function<void(CDlgArrangeProperty&)> script, uint32_t arrange = 0,
          uint32_t editContents = 1) {
    // The script has to be queued first, since DoModal returns only when the dialog has ended. A
    // script that leaves the dialog open gives Cancel as the result, which several tests rely on.
    ui.OnModal(ctl::dlg::PropertyArrangementParts, [this, script](plat::Dialog& d) {
      ui.Advance(1);
      script(static_cast<CDlgArrangeProperty&>(d));
    });
    CDlgArrangeProperty dlg(arrange, editContents, "", &parts, &rec, &info);
    int result = dlg.DoModal();
    // Copied out because the dialog is local to this call, while the tests look at the request
    // afterwards.
    request = dlg.editContentsRequest;
    return result;
  }
  // Takes the part's content at the time of the call, so a test that changes the part must do so
  // before it asks for the record.
  RecordBytes Record(uint16_t type = kPartSingle) { return fixtures::Part("PART1", Rect16{{0, 0}, {63, 47}}, *part, type); }
  std::string LastBox() const { return ui.boxes.shown().empty() ? "" : ui.boxes.last().box.text; }
  static std::string Invalid(const std::string& why) { return "E200: Invalid input value.\n\n" + why; }

  ScreenDisplayInfo info;
  std::unique_ptr<LibraryPartData> part;
  RecordBytes other;
  PartTable parts;
  uint32_t request = 0;
};

// The offset is the remainder of pitch minus grid position, and it keeps the sign of the
// difference: (16 - 5) % 16 is 11, while (16 - 20) % 16 is -4. Whole multiples of the pitch give
// 0. The largest 16-bit position gives -65519 % 16, which is -15, so the subtraction must be done
// in more than 16 bits.
TEST(AlignmentOffset, FollowsThePitch) {
  EXPECT_EQ(AlignmentOffset(16, 5, 20), (Point16{11, -4}));
  EXPECT_EQ(AlignmentOffset(16, 32, 16), (Point16{0, 0}));
  EXPECT_EQ(AlignmentOffset(16, 65535, 0), (Point16{int16_t((16 - 65535) % 16), 0}));
}

TEST_F(ArrangeTest, OkWritesANewRecordWithTheEditedValues) {
  RecordBytes rec = Record();
  int result = Run(rec, [](CDlgArrangeProperty& d) {
    EXPECT_EQ(d.Item(kName).text(), "PART1");
    EXPECT_EQ(d.Item(parts::Comment).text(), "a comment");
    d.UserSetText(kName, "PUMP");
    d.UserSetText(parts::Comment, "new comment");
    d.UserClick(parts::StateHalftone);
    d.UserSetText(kTexture, "BRICK");
    // A failed ASSERT leaves only this lambda. The dialog then stays open, Run returns Cancel and
    // the check of the result below stops the test.
    ASSERT_NE(d.host().pane(), nullptr);
    // The pane stores its fields when its window is destroyed, so this value reaches the record
    // only if OK tears the pane down before it saves the content.
    d.host().pane()->UserSetText(ctl::Station, "5");
    d.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(result, plat::kIdOk) << LastBox();
  EXPECT_EQ(RecText(rec, 8, 10), "PUMP");
  // Halftone is kept as 2 in the 16-bit state field at offset 28.
  EXPECT_EQ(RecU16(rec, 28), 2);
  LibraryPartData back;
  ASSERT_TRUE(LoadPartContent(rec, back));
  EXPECT_EQ(back.header.GetName(), "new comment");
  PartInfo pi;
  back.header.GetPartInfo(pi);
  EXPECT_EQ(pi.backTexture, "BRICK");
  EXPECT_EQ(RecText(back.controls.slots[0].record, 114, 4), "5");
  // The 32-bit length at offset 36 counts the content after the 40-byte head, so it has to follow
  // the new comment and texture.
  EXPECT_EQ(RecU32(rec, 36), rec.size() - 40);
  ClearControlTable(back.controls);
  ClearDrawingTable(back.drawings);
}

// A letter typed over the station's selected number changes nothing; a station left empty is taken
// as the switch's sheet takes it (a part set up with one can be placed), and the record keeps it.
TEST_F(ArrangeTest, AnEmptyStationIsTakenAsTheSheetTakesIt) {
  RecordBytes rec = Record();
  int result = Run(rec, [](CDlgArrangeProperty& d) {
    plat::Dialog& pane = *d.host().pane();
    // Selects the whole text, so an accepted key would replace "01". The refused letter must leave
    // both the text and the selection as they were.
    pane.Item(ctl::Station).SetSel(0, -1);
    pane.UserType(ctl::Station, "a");
    EXPECT_EQ(pane.Item(ctl::Station).text(), "01");
    EXPECT_EQ(pane.Item(ctl::Station).SelectedText(), "01");
    pane.UserSetText(ctl::Station, "");
    d.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(result, plat::kIdOk) << LastBox();
  EXPECT_EQ(LastBox(), "");
  LibraryPartData back;
  ASSERT_TRUE(LoadPartContent(rec, back));
  EXPECT_EQ(RecText(back.controls.slots[0].record, 114, 4), "");
  ClearControlTable(back.controls);
  ClearDrawingTable(back.drawings);
}

// One edit is made in the dialog and one in the pane, because they take different ways into the
// record: the pane writes to the dialog's working copy, and Cancel must drop that copy too.
TEST_F(ArrangeTest, CancelLeavesTheRecord) {
  RecordBytes rec = Record();
  RecordBytes before = rec;
  int result = Run(rec, [](CDlgArrangeProperty& d) {
    d.UserSetText(kName, "PUMP");
    d.host().pane()->UserSetText(ctl::Station, "5");
    d.UserClick(plat::kIdCancel);
  });
  EXPECT_EQ(result, plat::kIdCancel);
  EXPECT_EQ(rec, before);
}

// With pitch 16 and grid position (5, 20) the content is shifted by (11, -4) while the dialog is
// open, which puts the switch at (27, 12) instead of (16, 16). OK must take the same shift off
// again, so an unedited record comes back byte for byte.
TEST_F(ArrangeTest, AlignedContentComesBackUnmovedAfterOk) {
  PartInfo pi;
  part->header.GetPartInfo(pi);
  pi.aligned = 1;
  pi.gridX = 5;
  pi.gridY = 20;
  part->header.SetPartInfo(pi);
  // Made after SetPartInfo, or the record would lack the alignment.
  RecordBytes rec = Record();
  RecordBytes before = rec;
  Point16 offset{};
  Rect16 moved{};
  int result = Run(rec, [&](CDlgArrangeProperty& d) {
    offset = d.offset();
    // Read while the dialog is open, since the shift exists only in its working copy.
    GetControlBounds(d.content().controls.slots[0], moved);
    d.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(result, plat::kIdOk) << LastBox();
  EXPECT_EQ(offset, (Point16{11, -4}));
  EXPECT_EQ(moved.tl, (Point16{16 + 11, 16 - 4}));
  EXPECT_EQ(rec, before);
}

// Each case breaks one rule and expects OK to be refused: the dialog stays open, the message is
// shown and the focus lands on the field to correct. The table holds "OTHER" and the case types
// "other", so names are compared without regard to case.
TEST_F(ArrangeTest, NameAndStateChecks) {
  struct Case {
    const char* name;
    bool movable;
    plat::CtrlId state;
    std::string message;
    plat::CtrlId focus;
  };
  const Case cases[] = {
      {"", true, parts::StateNormal, Invalid("Name invalid."), kName},
      {"other", true, parts::StateNormal, Invalid("Name has already been used."), kName},
      {"PART1", false, parts::StateClose,
       Invalid("Change to removable when you want to change status of specified parts."), kMovable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    RecordBytes rec = Record();
    RecordBytes before = rec;
    int result = Run(rec, [&](CDlgArrangeProperty& d) {
      d.UserSetText(kName, c.name);
      // A click toggles the box, so it is sent only when the present state differs from the wanted
      // one.
      if ((d.Item(kMovable).check() == 1) != c.movable) d.UserClick(kMovable);
      d.UserClick(c.state);
      d.UserClick(plat::kIdOk);
      EXPECT_TRUE(d.IsOpen());
      EXPECT_EQ(LastBox(), c.message);
      EXPECT_EQ(d.focus(), c.focus);
    });
    // The script ends with the dialog still open, hence Cancel and an untouched record.
    EXPECT_EQ(result, plat::kIdCancel);
    EXPECT_EQ(rec, before);
  }
}

TEST_F(ArrangeTest, KeepingItsOwnNamePassesWhileTheCallerMarksItEdited) {
  RecordBytes rec = fixtures::Part("OTHER", Rect16{{0, 0}, {63, 47}}, *part);
  // The record has the same name as slot 0. The flag exempts that slot from the duplicate check;
  // without it OK would be refused, as in the "other" case above.
  parts.slots[0].flags |= kSlotBeingEdited;
  int result = Run(rec, [](CDlgArrangeProperty& d) { d.UserClick(plat::kIdOk); });
  EXPECT_EQ(result, plat::kIdOk) << LastBox();
}

// A group member has both state and movable locked. The group's head keeps its state buttons and
// loses movable alone.
TEST_F(ArrangeTest, GroupPartsLockStateAndMovable) {
  for (uint16_t type : {kPartGroupMember, kPartGroupHead}) {
    RecordBytes rec = Record(type);
    Run(rec, [type](CDlgArrangeProperty& d) {
      EXPECT_EQ(d.Item(parts::StateNormal).enabled(), type != kPartGroupMember);
      EXPECT_EQ(d.Item(parts::StateClose).enabled(), type != kPartGroupMember);
      EXPECT_FALSE(d.Item(kMovable).enabled());
    });
  }
}

// The same click is tried in both modes. When arranging it neither closes the dialog nor sets the
// request, even though editing contents is allowed; otherwise it ends the dialog with OK and hands
// request 1 to the caller.
TEST_F(ArrangeTest, ArrangeModeRenamesOkAndIgnoresEditContents) {
  RecordBytes rec = Record();
  int result = Run(
      rec,
      [](CDlgArrangeProperty& d) {
        EXPECT_EQ(d.Item(plat::kIdOk).text(), "Arrangement");
        d.UserClick(parts::EditContents);
        EXPECT_TRUE(d.IsOpen());
      },
      1, 1);
  EXPECT_EQ(result, plat::kIdCancel);
  EXPECT_EQ(request, 0u);
  result = Run(rec, [](CDlgArrangeProperty& d) { d.UserClick(parts::EditContents); });
  EXPECT_EQ(result, plat::kIdOk);
  EXPECT_EQ(request, 1u);
}

TEST_F(ArrangeTest, FirstGenerationPanelsLockTheBackground) {
  // Set before Run, so that the dialog finds the answer while it sets up its items.
  GetSheetServices().firstGeneration = [] { return true; };
  RecordBytes rec = Record();
  Run(rec, [](CDlgArrangeProperty& d) {
    EXPECT_FALSE(d.Item(kTexture).enabled());
    EXPECT_FALSE(d.Item(parts::TextureSelect).enabled());
    EXPECT_FALSE(d.Item(parts::Color).enabled());
  });
}

// The edited program names LEVEL beside the known SPEED. The new pair starts with an empty value,
// and SPEED keeps "10" although it moves from index 0 to index 1.
TEST_F(ArrangeTest, ProgramWithANewNameAddsItsTemplateGroup) {
  GetArrangeServices().editProgram = [](const std::string&) { return std::string("[LEVEL] [SPEED]"); };
  RecordBytes rec = Record();
  int result = Run(rec, [](CDlgArrangeProperty& d) {
    d.UserClick(parts::Program);
    // The templates follow the program as soon as it is edited, before OK.
    EXPECT_EQ(d.content().templates.GetCount(), 2);
    d.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(result, plat::kIdOk);
  LibraryPartData back;
  ASSERT_TRUE(LoadPartContent(rec, back));
  std::string n, v;
  back.templates.GetAt(0, n, v);
  EXPECT_EQ(n, "LEVEL");
  EXPECT_EQ(v, "");
  back.templates.GetAt(1, n, v);
  EXPECT_EQ(v, "10");
  EXPECT_EQ(back.program.Text(), "[LEVEL] [SPEED]");
  ClearControlTable(back.controls);
  ClearDrawingTable(back.drawings);
}

// Opening the sheet must not lose what was typed into the pane: the "7" has to be there again
// after the sheet is cancelled. The second list entry is the template group, which has no sheet,
// so the details button is disabled on it.
TEST_F(ArrangeTest, DetailsEditOpensTheSheetAndACancelBringsThePaneBack) {
  RecordBytes rec = Record();
  std::string station;
  // Starts as true so that the final check fails if the script stops before it reads the button.
  bool detailsOnTemplate = true;
  ui.OnModal(0, [](plat::Dialog& sheet) { sheet.UserClick(plat::kIdCancel); });
  int result = Run(rec, [&](CDlgArrangeProperty& d) {
    d.host().pane()->UserSetText(ctl::Station, "7");
    d.UserClick(parts::DetailsEdit);  // "Details edit(&D)..."
    ASSERT_NE(d.host().pane(), nullptr);
    station = d.host().pane()->Item(ctl::Station).text();
    d.UserSelect(ctl::OperationList, 1);
    detailsOnTemplate = d.Item(parts::DetailsEdit).enabled();
    d.UserClick(plat::kIdCancel);
  });
  EXPECT_EQ(result, plat::kIdCancel);
  ASSERT_EQ(ui.modalRuns().size(), 2u);
  EXPECT_EQ(ui.modalRuns()[0].caption, "Switch");  // the sheet ends first
  EXPECT_EQ(station, "7");
  EXPECT_FALSE(detailsOnTemplate);
}

TEST_F(ArrangeTest, DamagedContentIsReportedAndLeftAlone) {
  RecordBytes rec = Record();
  // Offset 40 is the first byte after the record's head, so the record itself still looks whole
  // and it is loading its content that fails.
  rec[40] ^= 0xFF;  // the header's signature
  RecordBytes before = rec;
  // The dialog must not appear at all, so a script that runs is itself the failure.
  EXPECT_EQ(Run(rec, [](CDlgArrangeProperty&) { ADD_FAILURE() << "shown"; }), plat::kIdCancel);
  EXPECT_EQ(rec, before);
  // A match at position 0 means the message begins with E203; the rest of its text is left open.
  EXPECT_EQ(LastBox().rfind("E203", 0), 0u) << LastBox();
}

}  // namespace
