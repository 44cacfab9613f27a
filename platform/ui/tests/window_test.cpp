#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include "platform/ui/headless.h"
#include "platform/ui/view.h"

namespace plat {
namespace {

const ResourceSet& Res() {
  static const ResourceSet set = ParseResources(R"RES(
dialog 100 "Switch"
  edit 1045 pos=7,7,60,12
  edit 1132 pos=7,22,30,12
  radio 1154 "A" pos=7,40,30,10 group
  radio 1155 "B" pos=40,40,30,10
  radio 1156 "C" pos=80,40,30,10
  radio 1157 "X" pos=7,55,30,10 group
  radio 1158 "Y" pos=40,55,30,10
  check 1160 "Keep" pos=7,70,60,10
  combo 1170 pos=7,85,60,40 dropdownlist
  combo 1171 pos=70,85,60,40
  button 1 "OK" default
  button 2 "Cancel"
end
dialog 101 "Page one"
  edit 1200 pos=7,7,60,12
end
dialog 102 "Page two"
  edit 1201 pos=7,7,60,12
end
dialog 103 "Page three"
  edit 1202 pos=7,7,60,12
  button 1293 "Set" pos=70,6,36,14
end
menu 166
  popup "Edit"
    item 10 "Undo(&U)"
    separator
    item 11 "Cut(&T)"
    item 12 "Copy(&C)"
  end
end
)RES");
  EXPECT_TRUE(set.errors.empty());
  return set;
}

class Ui : public ::testing::Test {
 protected:
  Ui() {
    SetInvalidInputReporter([this](uint32_t id) { reported.push_back(id); });
  }
  ~Ui() override { SetInvalidInputReporter(nullptr); }
  HeadlessUi ui;
  ScopedUiBackend use{ui};
  std::vector<uint32_t> reported;
};

// A dialog in the shape every dialog takes: members, exchange, ordered checks.
class SwitchDialog : public Dialog {
 public:
  SwitchDialog() : Dialog(Res().dialogs.at(100)) {}
  std::string name = "SWT001";
  int reamX = 2;
  int type = 1;
  int other = -1;
  bool keep = true;
  std::string choice = "x2";

  bool OnInitDialog() override {
    for (const char* s : {"x1", "x2", "x4"}) Item(1170).AddString(s);
    return Dialog::OnInitDialog();
  }
  bool DoDataExchange(Exchange& dx) override {
    dx.Text(1045, name).Int(1132, reamX, 19999).Radio(1154, type).Radio(1157, other).Check(1160, keep)
        .ComboText(1170, choice);
    if (!dx.Saving() || !dx.ok()) return dx.ok();
    if (name.empty()) return dx.Fail(19980, 1045);
    if (reamX < 1) return dx.Fail(19990, 1132);
    return true;
  }
};

TEST_F(Ui, ExchangeLoadsControlsOnOpen) {
  SwitchDialog d;
  OpenDialog open(d);
  EXPECT_EQ(d.Item(1045).text(), "SWT001");
  EXPECT_EQ(d.Item(1132).text(), "2");
  EXPECT_EQ(d.Item(1154).check(), 0);
  EXPECT_EQ(d.Item(1155).check(), 1);
  EXPECT_EQ(d.Item(1157).check(), 0);
  EXPECT_EQ(d.Item(1158).check(), 0);
  EXPECT_EQ(d.Item(1160).check(), 1);
  EXPECT_EQ(d.Item(1170).curSel(), 1);
  EXPECT_EQ(d.focus(), 1045u);
  EXPECT_EQ(d.caption(), "Switch");
}

TEST_F(Ui, FailedCheckShowsItsTextFocusesTheFieldAndStaysOpen) {
  SwitchDialog d;
  OpenDialog open(d);
  d.UserSetText(1132, "0");
  d.UserClick(kIdOk);
  EXPECT_EQ(reported, std::vector<uint32_t>{19990});
  EXPECT_EQ(d.focus(), 1132u);
  EXPECT_EQ(d.Item(1132).selStart(), 0);  // the field's text is selected for retyping
  EXPECT_EQ(d.Item(1132).selEnd(), 1);
  EXPECT_TRUE(d.IsOpen());
  // A text that is no number fails with its own text before the later checks.
  reported.clear();
  d.UserSetText(1045, "");
  d.UserSetText(1132, "");
  d.UserKeyDown(0x0D);  // Enter presses the default button
  EXPECT_EQ(reported, std::vector<uint32_t>{19999});
  EXPECT_EQ(d.focus(), 1132u);
  // The first failing check in order wins.
  reported.clear();
  d.UserSetText(1132, "3");
  d.UserClick(kIdOk);
  EXPECT_EQ(reported, std::vector<uint32_t>{19980});
  EXPECT_EQ(d.focus(), 1045u);
  d.UserSetText(1045, "SWT9");
  d.UserClick(1154);
  d.UserClick(1158);
  d.UserClick(1160);
  d.UserSelect(1170, 2);
  d.UserClick(kIdOk);
  EXPECT_FALSE(d.IsOpen());
  EXPECT_EQ(d.result(), kIdOk);
  EXPECT_EQ(d.name, "SWT9");
  EXPECT_EQ(d.reamX, 3);
  EXPECT_EQ(d.type, 0);
  EXPECT_EQ(d.other, 1);
  EXPECT_FALSE(d.keep);
  EXPECT_EQ(d.choice, "x4");
}

// Return presses the default button where the keyboard is, as a key and not a click: when the
// button leaves the dialog open (OK with nothing chosen), the keys stay with the field or list
// the user was in. A click on the button takes the keyboard, as on the desktop.
TEST_F(Ui, ReturnPressesTheDefaultButtonAndLeavesTheFocusWhereItWas) {
  struct Case {
    CtrlId focus;
    const char* what;
  } cases[] = {{1045, "an edit"}, {1170, "a drop-down list"}, {1160, "a check box"}};
  for (const auto& c : cases) {
    SwitchDialog d;
    OpenDialog open(d);
    int presses = 0;
    d.OnClicked(kIdOk, [&] { ++presses; });  // an OK that does nothing yet
    d.SetFocusTo(c.focus);
    EXPECT_TRUE(d.UserKeyDown(0x0D)) << c.what;
    EXPECT_EQ(presses, 1) << c.what;
    EXPECT_TRUE(d.IsOpen()) << c.what;
    EXPECT_EQ(d.focus(), c.focus) << c.what;
    d.UserClick(kIdOk);
    EXPECT_EQ(presses, 2) << c.what;
    EXPECT_EQ(d.focus(), kIdOk) << c.what;
  }
  // A disabled default button is not pressed; the key is still the dialog's.
  SwitchDialog d;
  OpenDialog open(d);
  int presses = 0;
  d.OnClicked(kIdOk, [&] { ++presses; });
  d.Item(kIdOk).Enable(false);
  d.SetFocusTo(1045);
  EXPECT_TRUE(d.UserKeyDown(0x0D));
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(d.focus(), 1045u);
}

TEST_F(Ui, NumberConversionsRefuseWhatDoesNotFit) {
  // doubleOk holds for Double and for NumberText, which keeps the text as typed.
  struct Case {
    const char* text;
    bool intOk, uintOk, doubleOk;
  } cases[] = {
      {"12", true, true, true},          {" 7 ", true, true, true},         {"-3", true, false, true},
      {"2147483648", false, true, true}, {"4294967296", false, false, true}, {"1.5", false, false, true},
      {"", false, false, false},         {"1e3", false, false, true},       {"x1", false, false, false},
      {"abc", false, false, false},      {"12abc", false, false, false},    {"+2.5", false, false, true},
      {"-.5", false, false, true},       {"inf", false, false, false},      {"nan", false, false, false},
      {"0x10", false, false, false},     {"1e999", false, false, false},    {"1.2.3", false, false, false},
      {"+-1", false, false, false},      {"-", false, false, false},        {"e5", false, false, false},
  };
  SwitchDialog d;
  OpenDialog open(d);
  for (const auto& c : cases) {
    d.Item(1132).SetText(c.text);
    int i = -99;
    uint32_t u = 99;
    double v = -99;
    std::string kept = "kept";
    Exchange a(d, true), b(d, true), e(d, true), n(d, true);
    a.Int(1132, i);
    b.UInt(1132, u);
    e.Double(1132, v);
    n.NumberText(1132, kept, 19999);
    EXPECT_EQ(a.ok(), c.intOk) << c.text;
    EXPECT_EQ(b.ok(), c.uintOk) << c.text;
    EXPECT_EQ(e.ok(), c.doubleOk) << c.text;
    EXPECT_EQ(n.ok(), c.doubleOk) << c.text;
    EXPECT_EQ(kept, c.doubleOk ? c.text : "kept") << c.text;
    if (!c.intOk) {
      EXPECT_EQ(i, -99) << c.text;  // a failed field leaves the member alone
    }
  }
  Exchange load(d, false);
  double half = 0.1;
  load.Double(1132, half);
  EXPECT_EQ(d.Item(1132).text(), "0.1");
}

TEST_F(Ui, RadioGroupsEndAtTheNextGroupStart) {
  SwitchDialog d;
  OpenDialog open(d);
  d.UserClick(1156);
  d.UserClick(1157);
  EXPECT_EQ(d.Item(1154).check() + d.Item(1155).check(), 0);
  EXPECT_EQ(d.Item(1156).check(), 1);  // the other group is untouched
  EXPECT_EQ(d.Item(1157).check(), 1);
}

TEST_F(Ui, TypingObeysLimitAndDigitsOnly) {
  SwitchDialog d;
  OpenDialog open(d);
  Control& e = d.Item(1132);
  e.SetLimit(3);
  e.ModifyStyle(0, style::kEditNumber);
  d.UserSetText(1132, "1a2b34");
  EXPECT_EQ(e.text(), "123");
  EXPECT_EQ(ui.beeps(), 3);  // a, b, and 4 at the limit
  // Typing over a selection replaces it within the limit.
  e.SetSel(1, 3);
  d.UserType(1132, "9");
  EXPECT_EQ(e.text(), "19");
  // Disabled controls ignore the user.
  e.Enable(false);
  d.UserType(1132, "5");
  EXPECT_EQ(e.text(), "19");
}

TEST_F(Ui, TypingGoesIntoAnEditableComboButNotADropDownList) {
  SwitchDialog d;
  OpenDialog open(d);
  Control& combo = d.Item(1171);
  combo.AddString("FIRST");
  combo.SetCurSel(0);
  combo.SetLimit(6);
  d.UserSetText(1171, "SECOND1");  // over the chosen item, within the limit
  EXPECT_EQ(combo.text(), "SECOND");
  EXPECT_EQ(combo.curSel(), -1);
  Control& list = d.Item(1170);
  std::string shown = list.text();
  d.UserSetText(1170, "X");
  EXPECT_EQ(list.text(), shown);
}

TEST_F(Ui, AReplacementThatCannotBeUndoneEmptiesTheUndoStep) {
  SwitchDialog d;
  OpenDialog open(d);
  Control& e = d.Item(1045);
  d.UserSetText(1045, "AB");
  EXPECT_TRUE(e.CanUndo());
  e.SetSel(0, 1);
  e.ReplaceSel("X", false);
  EXPECT_EQ(e.text(), "XB");
  EXPECT_FALSE(e.CanUndo());
  e.Undo();
  EXPECT_EQ(e.text(), "XB");
}

TEST_F(Ui, CancelAndEscapeLeaveTheMembers) {
  SwitchDialog d;
  OpenDialog open(d);
  d.UserSetText(1045, "OTHER");
  d.UserKeyDown(0x1B);
  EXPECT_EQ(d.result(), kIdCancel);
  EXPECT_EQ(d.name, "SWT001");
}

TEST_F(Ui, ModalDialogsRunTheirScriptOrEndWithCancel) {
  ui.OnModal(100, [](Dialog& d) {
    d.UserSetText(1045, "ABC");
    d.UserClick(kIdOk);
  });
  SwitchDialog a, b;
  EXPECT_EQ(a.DoModal(), kIdOk);
  EXPECT_EQ(a.name, "ABC");
  EXPECT_FALSE(a.created());
  EXPECT_EQ(b.DoModal(), kIdCancel);
  ASSERT_EQ(ui.modalRuns().size(), 2u);
  EXPECT_TRUE(ui.modalRuns()[0].scripted);
  EXPECT_FALSE(ui.modalRuns()[1].scripted);
  EXPECT_EQ(ui.modalRuns()[1].caption, "Switch");
}

class Page : public PropertyPage {
 public:
  Page(uint32_t templateId, CtrlId field) : PropertyPage(Res().dialogs.at(templateId)), field(field) {}
  CtrlId field;
  int value = 5;
  int exchanges = 0;
  int oks = 0;
  bool DoDataExchange(Exchange& dx) override {
    ++exchanges;
    dx.Int(field, value);
    if (dx.Saving() && dx.ok() && value < 1) return dx.Fail(20000 + field, field);
    return dx.ok();
  }
  void OnOK() override { ++oks; }
};

TEST_F(Ui, SheetPageNeverOpenedExchangesNothing) {
  Page one(101, 1200), two(102, 1201);
  PropertySheet sheet("Switch", nullptr, 0);
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  sheet.SetOkText("Arrangement");
  OpenDialog open(sheet);
  EXPECT_EQ(sheet.Item(kIdOk).text(), "Arrangement");
  EXPECT_TRUE(one.created());
  EXPECT_FALSE(two.created());
  one.UserSetText(1200, "7");
  sheet.UserClick(kIdOk);
  EXPECT_EQ(sheet.result(), kIdOk);
  EXPECT_EQ(one.value, 7);
  EXPECT_EQ(one.oks, 1);
  EXPECT_EQ(two.exchanges, 0);
  EXPECT_EQ(two.oks, 0);
}

TEST_F(Ui, EscapeInAPageCancelsItsSheet) {
  Page one(101, 1200), two(102, 1201);
  PropertySheet sheet("Switch");
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  OpenDialog open(sheet);
  ASSERT_TRUE(sheet.SetActivePage(1));
  two.UserType(1201, "5");
  EXPECT_TRUE(two.UserKeyDown(0x1B));  // the keys of a shown sheet reach its page
  EXPECT_FALSE(sheet.IsOpen());
  EXPECT_EQ(sheet.result(), kIdCancel);
  EXPECT_EQ(two.oks, 0);
}

// The page keys turn a sheet's pages round both ends, whichever control has the keyboard: the
// control's own key handler never sees them. The keyboard goes to the control it last had on the
// page shown; a page whose checks fail stays shown.
TEST_F(Ui, PageKeysTurnTheSheetsPagesAndNotTheControls) {
  Page one(101, 1200), two(102, 1201), three(103, 1202);
  PropertySheet sheet("Switch");
  for (Page* p : {&one, &two, &three}) sheet.AddPage(p);
  OpenDialog open(sheet);
  int seen = 0;
  one.OnControlKey(1200, [&seen](int, bool, bool) { return ++seen, true; });
  struct Turn {
    int key;
    bool shift;
    int shown;
  };
  const Turn turns[] = {{0x22, false, 1}, {0x22, false, 2}, {0x22, false, 0}, {0x21, false, 2},
                        {0x21, false, 1}, {0x09, false, 2}, {0x09, true, 1},  {0x09, true, 0},
                        {0x09, true, 2},  {0x09, false, 0}};
  for (const Turn& t : turns) {
    Window& from = sheet.page(sheet.activeIndex());
    EXPECT_TRUE(from.UserKeyDown(t.key, t.shift, /*ctrl=*/true));
    EXPECT_EQ(sheet.activeIndex(), t.shown) << "key " << t.key << (t.shift ? " shift" : "");
  }
  EXPECT_EQ(seen, 0);
  // The sheet's own buttons hold the keyboard: the keys still turn its pages.
  EXPECT_TRUE(sheet.UserKeyDown(0x22, false, true));
  EXPECT_EQ(sheet.activeIndex(), 1);
  // The keyboard comes back to "Set" on page three, where it was left.
  ASSERT_TRUE(sheet.SetActivePage(2));
  three.SetFocusTo(1293);
  EXPECT_TRUE(three.UserKeyDown(0x22, false, true));
  EXPECT_EQ(one.focus(), 1200u);
  EXPECT_TRUE(one.UserKeyDown(0x21, false, true));
  EXPECT_EQ(three.focus(), 1293u);
  // Without Ctrl the key is the control's.
  three.SetFocusTo(1202);
  EXPECT_FALSE(three.UserKeyDown(0x22, false, false));
  EXPECT_EQ(sheet.activeIndex(), 2);
  // A page that fails its checks is kept.
  three.UserSetText(1202, "0");
  EXPECT_TRUE(three.UserKeyDown(0x22, false, true));
  EXPECT_EQ(sheet.activeIndex(), 2);
  EXPECT_TRUE(sheet.IsOpen());
}

// A dialog without pages has no page to turn: Ctrl+PageDown and Ctrl+PageUp are taken and do
// nothing where the keyboard is in a list (no control's key handler sees them), and are the
// control's own elsewhere, as PageDown without Ctrl is.
TEST_F(Ui, PageKeysInADialogWithoutPagesLeaveItsListsAlone) {
  SwitchDialog d;
  OpenDialog open(d);
  int seen = 0;
  for (CtrlId id : {CtrlId{1170}, CtrlId{1045}})
    d.OnControlKey(id, [&seen](int, bool, bool) { return ++seen, true; });
  d.SetFocusTo(1170);
  for (int key : {0x22, 0x21}) EXPECT_TRUE(d.UserKeyDown(key, false, true));
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(d.focus(), 1170u);
  EXPECT_TRUE(d.IsOpen());
  EXPECT_TRUE(d.UserKeyDown(0x22, false, false));  // the list's own handler has it
  EXPECT_EQ(seen, 1);
  d.SetFocusTo(1045);
  EXPECT_TRUE(d.UserKeyDown(0x22, false, true));  // a field's own handler has it
  EXPECT_EQ(seen, 2);
}

TEST_F(Ui, ReturnAndSpaceOnAFocusedButtonPressThatButton) {
  Page page(103, 1202);
  PropertySheet sheet("Switch");
  sheet.AddPage(&page);
  OpenDialog open(sheet);
  int sets = 0;
  page.OnClicked(1293, [&] { ++sets; });
  page.SetFocusTo(1293);
  EXPECT_TRUE(page.UserKeyDown(0x0D));
  EXPECT_TRUE(page.UserKeyDown(0x20));
  EXPECT_EQ(sets, 2);
  EXPECT_TRUE(sheet.IsOpen());
  // In a field, Return still presses the sheet's default button; the space bar is the field's.
  page.SetFocusTo(1202);
  EXPECT_FALSE(page.UserKeyDown(0x20));
  EXPECT_TRUE(page.UserKeyDown(0x0D));
  EXPECT_EQ(sets, 2);
  EXPECT_EQ(sheet.result(), kIdOk);
}

TEST_F(Ui, SheetKeepsAnInvalidPageShown) {
  Page one(101, 1200), two(102, 1201);
  PropertySheet sheet("Switch");
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  OpenDialog open(sheet);
  one.UserSetText(1200, "0");
  EXPECT_FALSE(sheet.SetActivePage(1));  // leaving the page runs its checks
  EXPECT_EQ(sheet.activeIndex(), 0);
  EXPECT_EQ(reported, std::vector<uint32_t>{21200});
  one.UserSetText(1200, "4");
  EXPECT_TRUE(sheet.SetActivePage(1));
  two.UserSetText(1201, "0");
  sheet.UserClick(kIdOk);
  EXPECT_TRUE(sheet.IsOpen());
  EXPECT_EQ(two.focus(), 1201u);
  EXPECT_EQ(one.oks, 0);
  two.UserSetText(1201, "9");
  sheet.UserClick(kIdOk);
  EXPECT_EQ(sheet.result(), kIdOk);
  EXPECT_EQ(one.value, 4);
  EXPECT_EQ(two.value, 9);
  EXPECT_EQ(one.oks + two.oks, 2);
}

TEST_F(Ui, SheetApplyWritesCreatedPagesAndStaysOpen) {
  Page one(101, 1200), two(102, 1201);
  PropertySheet sheet("Switch");
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  sheet.SetApplyButton(true);
  OpenDialog open(sheet);
  Control& apply = sheet.Item(kIdApply);
  EXPECT_FALSE(apply.enabled());  // nothing changed yet
  one.UserSetText(1200, "0");
  one.SetModified();
  EXPECT_TRUE(apply.enabled());
  sheet.UserClick(kIdApply);  // the shown page's check fails: nothing written, still pending
  EXPECT_EQ(reported, std::vector<uint32_t>{21200});
  EXPECT_EQ(one.oks, 0);
  EXPECT_TRUE(apply.enabled());
  one.UserSetText(1200, "8");
  sheet.UserClick(kIdApply);
  EXPECT_TRUE(sheet.IsOpen());
  EXPECT_EQ(one.value, 8);
  EXPECT_EQ(one.oks, 1);
  EXPECT_EQ(two.exchanges, 0);  // never shown: exchanges nothing
  EXPECT_EQ(two.oks, 0);
  EXPECT_FALSE(apply.enabled());
  sheet.UserClick(kIdCancel);
  EXPECT_EQ(sheet.result(), kIdCancel);
  EXPECT_EQ(one.value, 8);  // what Apply wrote stays
}

TEST_F(Ui, SheetWithoutApplyHasOnlyOkAndCancel) {
  Page one(101, 1200);
  PropertySheet sheet("Switch");
  sheet.AddPage(&one);
  OpenDialog open(sheet);
  EXPECT_EQ(sheet.Find(kIdApply), nullptr);
  EXPECT_EQ(sheet.controls().size(), 2u);
}

class TimerWindow : public Window {
 public:
  std::vector<std::pair<uint32_t, int64_t>> fired;
  HeadlessUi* ui = nullptr;
  void OnTimer(uint32_t id) override { fired.push_back({id, ui->clock().NowMs()}); }
};

TEST_F(Ui, TimersFireInTimeOrderOnTheVirtualClock) {
  TimerWindow w;
  w.ui = &ui;
  EXPECT_TRUE(w.SetTimer(1, 100));
  EXPECT_TRUE(w.SetTimer(2, 250));
  EXPECT_FALSE(w.SetTimer(2, 50));  // the id is in use
  EXPECT_FALSE(w.SetTimer(0, 50));
  EXPECT_EQ(ui.Advance(300), 4);
  using F = std::vector<std::pair<uint32_t, int64_t>>;
  EXPECT_EQ(w.fired, (F{{1, 100}, {1, 200}, {2, 250}, {1, 300}}));
  EXPECT_TRUE(w.KillTimer(1));
  EXPECT_FALSE(w.KillTimer(1));
  w.fired.clear();
  ui.Advance(300);
  EXPECT_EQ(w.fired, (F{{2, 500}}));
  ui.SetTimerCapacity(1);
  EXPECT_FALSE(w.SetTimer(3, 100));  // the system has no timer left
}

TEST_F(Ui, DestroyedWindowsStopTheirTimersAndCapture) {
  {
    TimerWindow w;
    w.SetTimer(5, 10);
    ui.SetCapture(&w);
    EXPECT_EQ(ui.timerCount(), 1u);
  }
  EXPECT_EQ(ui.timerCount(), 0u);
  EXPECT_EQ(ui.capture(), nullptr);
}

TEST_F(Ui, PopupMenusFollowUpdateHandlersAndRouteTheCommand) {
  CommandTarget document;
  TimerWindow view;
  view.SetNextTarget(&document);
  int cuts = 0, copies = 0;
  document.OnCommand(11, [&] { ++cuts; });
  document.OnUpdate(11, [](CmdUI& u) { u.enabled = false; });
  view.OnCommand(12, [&] { ++copies; });
  const MenuItem& popup = Res().menus.at(166).items[0];

  ui.QueuePopupAnswer(12);
  EXPECT_EQ(TrackPopupMenu(popup, Point{5, 6}, view), 12u);
  EXPECT_EQ(copies, 1);
  const auto& shown = ui.popups().back();
  EXPECT_EQ(shown.at, (Point{5, 6}));
  EXPECT_FALSE(shown.popup.items[0].grayed);  // no handler anywhere: left as the menu has it
  EXPECT_TRUE(shown.popup.items[2].grayed);
  EXPECT_FALSE(shown.popup.items[3].grayed);

  ui.QueuePopupAnswer(11);  // a grayed item cannot be chosen
  EXPECT_EQ(TrackPopupMenu(popup, Point{}, view), 0u);
  EXPECT_EQ(cuts, 0);
  EXPECT_EQ(TrackPopupMenu(popup, Point{}, view), 0u);  // closed without choice
}

TEST_F(Ui, ClipboardHoldsBlocksPerFormat) {
  Clipboard& clip = ui.clipboard();
  uint32_t f = clip.RegisterFormat("QxDraw0400ClipFormat");
  EXPECT_EQ(clip.RegisterFormat("QxDraw0400ClipFormat"), f);
  EXPECT_GE(f, 0xC000u);
  EXPECT_FALSE(clip.SetData(f, Bytes{1, 2}));  // not open
  ASSERT_TRUE(clip.Open(nullptr));
  EXPECT_TRUE(clip.Empty());
  EXPECT_TRUE(clip.SetData(f, Bytes{1, 2}));
  EXPECT_TRUE(clip.Close());
  EXPECT_TRUE(clip.IsFormatAvailable(f));
  EXPECT_FALSE(clip.IsFormatAvailable(kClipText));
  ASSERT_TRUE(clip.Open(nullptr));
  EXPECT_EQ(clip.GetData(f), (Bytes{1, 2}));
  clip.Close();
  EXPECT_TRUE(clip.SetText("abc"));
  EXPECT_EQ(clip.GetText(), "abc");
  EXPECT_FALSE(clip.IsFormatAvailable(f));  // emptied by the text
  clip.FailNextOpen();
  EXPECT_FALSE(clip.Open(nullptr));
  EXPECT_TRUE(clip.Open(nullptr));
  clip.Close();
}

TEST_F(Ui, ListViewRowsSortBySelectionAndData) {
  SwitchDialog d;
  OpenDialog open(d);
  ControlTemplate t;
  t.id = 1300;
  t.kind = CtrlKind::ListView;
  t.style = style::kReport | style::kSingleSel;
  Control& lv = d.AddControl(t);
  lv.InsertColumn(0, "Name", 80);
  for (int i = 0; i < 3; ++i) {
    int row = lv.InsertRow(i, "R" + std::to_string(i));
    lv.SetRowData(row, static_cast<uintptr_t>(10 - i));
    lv.SetRowText(row, 1, std::to_string(i));
  }
  lv.SortRows([](uintptr_t a, uintptr_t b) { return static_cast<int>(a) - static_cast<int>(b); });
  EXPECT_EQ(lv.RowText(0, 0), "R2");
  EXPECT_EQ(lv.RowText(2, 1), "0");
  d.UserSelect(1300, 1);
  EXPECT_EQ(lv.NextSelected(), 1);
  lv.SetRowSelected(2, true);
  EXPECT_EQ(lv.NextSelected(), 2);  // single selection
  EXPECT_EQ(lv.NextSelected(2), -1);
}

TEST_F(Ui, OwnerDrawnItemsPaintThroughTheirHandler) {
  SwitchDialog d;
  OpenDialog open(d);
  Control& combo = d.Item(1170);
  EXPECT_TRUE(combo.Paint(0, 10, 4).empty());  // no handler: nothing drawn
  combo.SetItemData(1, 77);
  std::vector<DrawItem> calls;
  combo.SetDrawHandler([&](DrawItem& di) {
    calls.push_back(di);
    di.surface->Fill(di.state & kItemSelected ? kBlack : Rgb(255, 0, 0));
  });
  Surface s = combo.Paint(1, 10, 4, kItemSelected);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].id, 1170u);
  EXPECT_EQ(calls[0].item, 1);
  EXPECT_EQ(calls[0].data, 77u);
  EXPECT_EQ(calls[0].action, kDrawEntire);
  EXPECT_EQ(s.width(), 10);
  EXPECT_EQ(s.Get(9, 3), kBlack);
  combo.Enable(false);
  combo.Paint(0, 10, 4);
  EXPECT_EQ(calls[1].state, kItemDisabled);
}

TEST_F(Ui, DropDownListsKeepTheirOrderUnlessSorted) {
  static const ResourceSet set = ParseResources(R"RES(
dialog 1 "Combos"
  combo 10 pos=7,7,60,40 dropdownlist
  combo 11 pos=7,22,60,40 dropdownlist sort
  listbox 12 pos=7,37,60,40 sort
end
)RES");
  ASSERT_TRUE(set.errors.empty());
  Dialog d(set.dialogs.at(1));
  OpenDialog open(d);
  for (CtrlId id : {10u, 11u, 12u}) {
    for (const char* s : {"x4", "Half", "x1"}) d.Item(id).AddString(s);
  }
  using V = std::vector<std::string>;
  auto texts = [&](CtrlId id) {
    V v;
    for (const auto& item : d.Item(id).items()) v.push_back(item.text);
    return v;
  };
  EXPECT_EQ(texts(10), (V{"x4", "Half", "x1"}));
  EXPECT_EQ(texts(11), (V{"Half", "x1", "x4"}));
  EXPECT_EQ(texts(12), (V{"Half", "x1", "x4"}));
}

TEST_F(Ui, OwnerDrawnListViewRowsPaintWithTheirDataAndState) {
  SwitchDialog d;
  OpenDialog open(d);
  ControlTemplate t;
  t.id = 1301;
  t.kind = CtrlKind::ListView;
  t.style = style::kReport | style::kSingleSel | style::kOwnerDraw;
  Control& lv = d.AddControl(t);
  lv.InsertColumn(0, "Colour", 60);
  for (int i = 0; i < 3; ++i) lv.SetRowData(lv.InsertRow(i, "C" + std::to_string(i)), 100u + static_cast<uintptr_t>(i));
  std::vector<DrawItem> calls;
  lv.SetDrawHandler([&](DrawItem& di) {
    calls.push_back(di);
    di.surface->Fill(di.state & kItemSelected ? kBlack : kWhite);
  });
  d.UserSelect(1301, 2);
  Surface plain = lv.Paint(0, 20, 12);
  Surface chosen = lv.Paint(2, 20, 12);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].data, 100u);
  EXPECT_EQ(calls[0].state, 0u);
  EXPECT_EQ(calls[1].data, 102u);
  EXPECT_EQ(calls[1].state, kItemSelected | kItemFocus);
  EXPECT_EQ(plain.Get(19, 11), kWhite);
  EXPECT_EQ(chosen.Get(0, 0), kBlack);
}

TEST_F(Ui, SpinArrowsStepFromTheBuddyTextAndStopAtTheEnds) {
  static const ResourceSet set = ParseResources(R"RES(
dialog 1 "Spin"
  edit 20 pos=7,7,40,12
  spin 21 pos=47,7,10,12 buddy=20
end
)RES");
  ASSERT_TRUE(set.errors.empty());
  Dialog d(set.dialogs.at(1));
  OpenDialog open(d);
  Control& spin = d.Item(21);
  spin.SetRange(1, 5);
  struct Step {
    const char* buddy;  // typed first; nullptr: left as it is
    int arrow;
    const char* after;
  } steps[] = {
      {"3", +1, "4"}, {nullptr, +1, "5"}, {nullptr, +1, "5"},  // stops at the upper end
      {"9", -1, "5"},                                          // out of range: back inside
      {"x", -1, "4"},                                          // no number: from the position
      {"1", -1, "1"},
  };
  for (const auto& s : steps) {
    if (s.buddy) d.UserSetText(20, s.buddy);
    d.UserSpinStep(21, s.arrow);
    EXPECT_EQ(d.Item(20).text(), s.after) << s.buddy << " " << s.arrow;
  }
  spin.SetRange(10, 0);  // reversed: the up arrow goes towards 0
  d.UserSetText(20, "6");
  d.UserSpinStep(21, +1);
  EXPECT_EQ(spin.position(), 5);
  // The arrow keys in the buddy field step it as the arrows do; in another field they do not.
  spin.SetRange(1, 5);
  d.UserSetText(20, "2");
  d.SetFocusTo(20);
  EXPECT_TRUE(d.UserKeyDown(vk::kUp));
  EXPECT_EQ(d.Item(20).text(), "3");
  EXPECT_TRUE(d.UserKeyDown(vk::kDown));
  EXPECT_TRUE(d.UserKeyDown(vk::kDown));
  EXPECT_TRUE(d.UserKeyDown(vk::kDown));
  EXPECT_EQ(d.Item(20).text(), "1");
  EXPECT_EQ(d.focus(), CtrlId{20});
  spin.Enable(false);
  EXPECT_FALSE(d.UserKeyDown(vk::kUp));
  EXPECT_EQ(d.Item(20).text(), "1");
}

TEST_F(Ui, ModelessDialogsLiveUntilDestroyed) {
  struct Pane : SwitchDialog {
    int destroyed = 0;
    void OnDestroy() override {
      ++destroyed;
      UpdateData(true);  // a pane writes its fields when it closes
    }
  } pane;
  ASSERT_TRUE(pane.Create());
  EXPECT_FALSE(pane.modal());
  EXPECT_EQ(ui.modeless().size(), 1u);
  pane.UserSetText(1045, "LIVE");
  EXPECT_TRUE(pane.SetTimer(7, 100));
  pane.DestroyWindow();
  EXPECT_EQ(pane.destroyed, 1);
  EXPECT_EQ(pane.name, "LIVE");
  EXPECT_FALSE(pane.created());
  EXPECT_TRUE(ui.modeless().empty());
  EXPECT_EQ(ui.timerCount(), 0u);
}

}  // namespace
}  // namespace plat
