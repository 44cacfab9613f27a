// The "Operation parameter" dialog driven as a user drives it: its list, one pane at a time over
// the dialog's copies, what OK writes into the document and what Cancel leaves, the checks that
// hold a pane, and the pane's place beside the list.
#include <gtest/gtest.h>

#include "editor/common/tests/ui_fixture.h"
#include "editor/properties/oper_dialog.h"
#include "editor/properties/oper_panes.h"
#include "editor/common/dialogs/keyboard.h"
#include "editor/properties/page_input.h"
#include "editor/res/control_ids.h"
#include "model/control_record.h"

namespace {

constexpr plat::CtrlId kStation = ctl::Station, kDevice = ctl::DeviceEdit;

// The place of the enable word and of the station and device texts depends on the type, so they
// are looked up, not fixed. A type without a pane gets neither text.
RecordBytes Control(uint16_t type, const std::string& name, bool enabled, int16_t count = 0) {
  RecordBytes r = MakeControlRecord(type, count);
  SetControlRecordName(r, name);
  if (enabled) SetRecU16(r, GetControlOperationOffset(type), 1);
  if (type == kCtrlBar) SetRecI16(r, 34, 10);  // bar width
  const PaneDef* def = FindParamPane(type);
  if (def) {
    SetRecText(r, def->stationAt, 4, "01");
    SetRecText(r, def->deviceAt, 16, "D100");
  }
  return r;
}

class OperDialogTest : public HeadlessTest {
 protected:
  OperDialogTest() {
    // The services are shared by all tests in the program. They are reset here and in the
    // destructor so that a reserve made to fail in one test can't affect the next.
    GetOperServices() = OperServices{};
    for (int i = 0; i < 256; ++i) info.palette[size_t(i)] = plat::Rgb(i, i, i);
    info.colorBits = 8;
    // The disabled lamp takes slot 1 but gets no list entry, so the two numberings drift apart:
    // the bar is entry 1 in the list and slot 2 in the table.
    Add(Control(kCtrlSwitch, "SWT001", true));
    Add(Control(kCtrlLamp, "LAM001", false));
    Add(Control(kCtrlBar, "BAR001", true, 3));
    Add(Control(kCtrlNumber, "NUM001", true));
    // Nine templates are one more than a group of eight, which gives a second entry, Template
    // 9-16, with a single template in it.
    for (int i = 0; i < 9; ++i) templates.Add("T" + std::to_string(i), "v" + std::to_string(i));
  }
  ~OperDialogTest() override {
    GetOperServices() = OperServices{};
    ClearControlTable(controls);
  }
  // A failed ASSERT returns only from the function it stands in, and that function must return
  // void, hence this small helper.
  void Add(const RecordBytes& r) { ASSERT_GT(AppendControl(controls, r), -1); }
  // Queues the user's actions for the dialog and runs it; true for OK.
  bool Run(std::function<void(CDlgOperationParam&)> script) {
    // The handler must be queued before the dialog is run, because the run doesn't return until
    // the dialog is closed.
    ui.OnModal(ctl::dlg::OperationParameterDialog, [this, script](plat::Dialog& d) {
      ui.Advance(1);  // the first entry's pane comes once the dialog is shown
      // The cast is unchecked and relies on the dialog id: a handler for this id has to receive a
      // CDlgOperationParam.
      script(static_cast<CDlgOperationParam&>(d));
    });
    return RunOperationParam(templates, controls, info);
  }
  // These are copies, so a snapshot taken before the dialog stays as it was while the document
  // changes.
  std::vector<RecordBytes> Records() const {
    std::vector<RecordBytes> out;
    for (int i = 0; i < controls.count; ++i) out.push_back(controls.slots[size_t(i)].record);
    return out;
  }
  std::vector<std::string> Values() const {
    std::vector<std::string> out;
    for (int i = 0; i < templates.GetCount(); ++i) {
      std::string n, v;
      templates.GetAt(i, n, v);
      out.push_back(v);
    }
    return out;
  }
  static std::vector<std::string> Lines(plat::Dialog& d) {
    std::vector<std::string> out;
    plat::Control& list = d.Item(ctl::OperationList);
    for (int i = 0; i < list.count(); ++i) out.push_back(list.ItemText(i));
    return out;
  }
  // The check for an empty list comes first, so that last is not asked for when no message has
  // been shown.
  std::string LastBox() const { return ui.boxes.shown().empty() ? "" : ui.boxes.last().box.text; }

  ScreenDisplayInfo info;
  TemplateTable templates;
  ControlTable controls;
};

TEST_F(OperDialogTest, ListsEnabledControlsInSlotOrderThenTemplateGroups) {
  std::vector<std::string> lines;
  plat::Dialog* firstPane = nullptr;
  std::string caption;
  Run([&](CDlgOperationParam& d) {
    lines = Lines(d);
    firstPane = d.host().pane();
    // The caption is copied while the pane exists. After the run the pointer is only compared with
    // null and must not be followed, since the dialog is gone.
    if (firstPane) caption = firstPane->caption();
    EXPECT_EQ(d.Item(ctl::OperationList).curSel(), 0);
  });
  EXPECT_EQ(lines, (std::vector<std::string>{"Switch SWT001", "Bar BAR001", "Number indicator NUM001",
                                             "Template 1-8", "Template 9-16"}));
  EXPECT_NE(firstPane, nullptr);
  EXPECT_EQ(caption, "Switch");
}

TEST_F(OperDialogTest, AnEmptyDocumentShowsNoPaneAndOkRewritesEveryRecordUnchanged) {
  // The fixture's controls and templates are cleared first; the two controls added next are both
  // disabled, so neither gives a list entry.
  ClearControlTable(controls);
  templates.RemoveAll();
  Add(Control(kCtrlLamp, "LAM001", false));
  Add(Control(kCtrlClock, "CLK001", false));
  auto before = Records();
  bool ok = Run([](CDlgOperationParam& d) {
    EXPECT_EQ(d.Item(ctl::OperationList).count(), 0);
    EXPECT_EQ(d.host().pane(), nullptr);
    d.UserClick(plat::kIdOk);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(Records(), before);
}

// The station is edited, left for a template group and read again, which shows that switching
// entries stores the pane's text in the dialog's copy. The document is checked only after OK.
TEST_F(OperDialogTest, EditsSurviveSwitchingEntriesAndOkWritesThemBack) {
  std::string shownAgain;
  bool ok = Run([&](CDlgOperationParam& d) {
    d.host().pane()->UserSetText(kStation, "7");
    d.UserSelect(ctl::OperationList, 3);  // Template 1-8
    EXPECT_EQ(d.host().paneType(), 0);
    d.host().pane()->UserSetText(ctl::TemplatePane::RowValue2, "changed");
    d.UserSelect(ctl::OperationList, 0);
    shownAgain = d.host().pane()->Item(kStation).text();
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(shownAgain, "7");
  EXPECT_EQ(RecText(controls.slots[0].record, 114, 4), "7");
  // The second row of the first group is template index 1, counted from 0.
  EXPECT_EQ(Values()[1], "changed");
  // Panes are modeless windows of their own, so this confirms that none outlives the dialog.
  EXPECT_EQ(ui.modeless().size(), 0u);
}

// A switch, a bar and a template are changed, and each is left for another entry before Cancel.
// Their edits have therefore already reached the dialog's copies, and it is those that must not
// get into the document.
TEST_F(OperDialogTest, CancelLeavesTheDocumentByteForByte) {
  auto records = Records();
  auto values = Values();
  bool ok = Run([&](CDlgOperationParam& d) {
    d.host().pane()->UserSetText(kDevice, "M5");
    d.UserSelect(ctl::OperationList, 1);
    d.host().pane()->UserSetText(ctl::BarPane::Bars, "9");
    d.UserSelect(ctl::OperationList, 4);
    d.host().pane()->UserSetText(ctl::TemplatePane::RowValue1, "other");
    d.UserSelect(ctl::OperationList, 3);
    d.UserClick(plat::kIdCancel);
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(Records(), records);
  EXPECT_EQ(Values(), values);
}

TEST_F(OperDialogTest, ABarPaneWithNoBarsHoldsSwitchingAndOk) {
  auto records = Records();
  bool ok = Run([&](CDlgOperationParam& d) {
    d.UserSelect(ctl::OperationList, 1);
    plat::Dialog* bar = d.host().pane();
    bar->UserSetText(ctl::BarPane::Bars, "0");
    d.UserSelect(ctl::OperationList, 2);
    // The refused switch leaves the two sides apart: the list already shows entry 2 while the
    // bar's pane stays up. Code that needs the entry being edited can't rely on the list's
    // selection here.
    EXPECT_EQ(d.host().pane(), bar);
    EXPECT_EQ(d.Item(ctl::OperationList).curSel(), 2);
    EXPECT_EQ(LastBox(), "E200: Invalid input value.\n\nThe number of bars is outside.");
    EXPECT_EQ(bar->focus(), ctl::BarPane::Bars);
    // OK runs the same check as switching, so the dialog must stay open until the number of bars
    // is valid.
    d.UserClick(plat::kIdOk);
    EXPECT_TRUE(d.IsOpen());
    bar->UserSetText(ctl::BarPane::Bars, "5");
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(RecI16(controls.slots[2].record, 32), 5);
  // The record's size follows the number of bars: five bars make 180 + 6 * 5 = 210 bytes, so OK
  // has to resize the record, not just change the count.
  EXPECT_EQ(controls.slots[2].record.size(), 180u + 6 * 5);
}

TEST_F(OperDialogTest, OkThatCannotWriteTheControlsLeavesTheTemplatesToo) {
  auto values = Values();
  auto records = Records();
  bool ok = Run([&](CDlgOperationParam& d) {
    d.UserSelect(ctl::OperationList, 3);
    d.host().pane()->UserSetText(ctl::TemplatePane::RowValue1, "new");
    // The failure is switched on only now, after the dialog has made its copies, so it hits the
    // write on OK and not the opening.
    GetOperServices().reserve = [](size_t) { return false; };
    d.UserClick(plat::kIdOk);
    EXPECT_TRUE(d.IsOpen());
    // The templates are compared while the dialog is still open: a failed write of the controls
    // must come to light before any template is changed, or OK would be half done.
    EXPECT_EQ(Values(), values);
    d.UserClick(plat::kIdCancel);
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(LastBox().rfind("E000", 0), 0u) << LastBox();
  EXPECT_EQ(Values(), values);
  EXPECT_EQ(Records(), records);
}

TEST_F(OperDialogTest, ControlsThatCannotBeCopiedAreReportedAndLeftAlone) {
  // Here the failure is set before the dialog opens, so the controls can't be copied in at all.
  // The list then begins with Template 1-8, which makes the first pane a template pane.
  GetOperServices().reserve = [](size_t) { return false; };
  auto records = Records();
  std::vector<std::string> lines;
  bool ok = Run([&](CDlgOperationParam& d) {
    lines = Lines(d);
    d.host().pane()->UserSetText(ctl::TemplatePane::RowValue1, "kept");
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(ok);
  EXPECT_EQ(lines, (std::vector<std::string>{"Template 1-8", "Template 9-16"}));
  // One message for the failed copying is all that may appear; the later OK must save the
  // templates without complaining again.
  EXPECT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_EQ(LastBox().rfind("E000", 0), 0u) << LastBox();
  EXPECT_EQ(Records(), records);
  EXPECT_EQ(Values()[0], "kept");
}

TEST_F(OperDialogTest, ThePaneStandsBesideTheListAndFollowsTheDialog) {
  Run([&](CDlgOperationParam& d) {
    plat::Rect list = ControlScreenRect(d.Item(ctl::OperationList));
    plat::Rect pane = d.host().pane()->windowRect();
    // Both rectangles are in screen coordinates, so the gap of 8 can be checked directly.
    EXPECT_EQ(pane.left, list.right + 8);
    EXPECT_EQ(pane.top, list.top);
    plat::Rect r = d.windowRect();
    // All four edges move by the same amounts, so the dialog keeps its size and the pane should
    // shift by exactly 30 and 20 with its width unchanged.
    d.MoveWindow(plat::Rect{r.left + 30, r.top + 20, r.right + 30, r.bottom + 20});
    plat::Rect moved = d.host().pane()->windowRect();
    EXPECT_EQ(moved.left, pane.left + 30);
    EXPECT_EQ(moved.top, pane.top + 20);
    EXPECT_EQ(moved.Width(), pane.Width());
  });
}

}  // namespace
