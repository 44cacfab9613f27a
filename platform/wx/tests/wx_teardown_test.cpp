// Windows whose model goes while the toolkit still has events for their controls: a list or a
// tree that closes its dialog with a double-click of the real mouse (the button's release comes
// after the dialog has ended and its model has gone), under the sanitizers.
#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>
#include <wx/vlbox.h>

#include <memory>
#include <string>

#include "platform/base/process.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_windows.h"
#include "platform/wx/wx_ui.h"


namespace plat {
namespace {

constexpr CtrlId kPick = 1100;

// One dialog per kind of list, each with the one control at the same place.
const ResourceSet& Res() {
  static const ResourceSet set = ParseResources(R"RES(
dialog 1 "Pick report"
  listview 1100 pos=7,7,160,90 report singlesel showselalways
  button 2 "Cancel" pos=117,102,50,14
end
dialog 2 "Pick icon"
  listview 1100 pos=7,7,160,90 singlesel
  button 2 "Cancel" pos=117,102,50,14
end
dialog 3 "Pick drawn"
  listview 1100 pos=7,7,160,90 report ownerdraw
  button 2 "Cancel" pos=117,102,50,14
end
dialog 4 "Pick list"
  listbox 1100 pos=7,7,160,90
  button 2 "Cancel" pos=117,102,50,14
end
dialog 5 "Pick drawn list"
  listbox 1100 pos=7,7,160,90 ownerdraw
  button 2 "Cancel" pos=117,102,50,14
end
dialog 6 "Pick tree"
  tree 1100 pos=7,7,160,90 lines
  button 2 "Cancel" pos=117,102,50,14
end
)RES");
  EXPECT_TRUE(set.errors.empty()) << (set.errors.empty() ? "" : set.errors.front());
  return set;
}

// The screen point of the first row or item, as the native control lays it out.
bool FirstRowOnScreen(wxWindow* native, wxPoint& at) {
  if (!native) return false;
  wxRect r;
  for (wxWindow* child : native->GetChildren()) {
    if (auto* list = dynamic_cast<wxListCtrl*>(child); list && list->GetItemRect(0, r, wxLIST_RECT_LABEL)) {
      at = list->ClientToScreen(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
      return true;
    }
    if (auto* rows = dynamic_cast<wxVListBox*>(child)) {
      at = rows->ClientToScreen(wxPoint(20, 6));
      return true;
    }
  }
  if (auto* tree = dynamic_cast<wxTreeCtrl*>(native)) {
    wxTreeItemIdValue cookie;
    wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
    if (!first.IsOk() || !tree->GetBoundingRect(first, r, true)) return false;
    at = tree->ClientToScreen(r.GetPosition() + wxPoint(r.width / 2, r.height / 2));
    return true;
  }
  at = native->ClientToScreen(wxPoint(20, 6));  // list boxes: the first row
  return true;
}

// A picker that ends with OK when a row is double-clicked (a tree: when an item is pressed). Once
// the window manager has placed it, xdotool double-clicks the first row with the real mouse (from
// elsewhere first, so that the pointer moves in); a second timer cancels it should the clicks go
// astray.
class Picker : public Dialog {
 public:
  Picker(uint32_t templateId, WxUi& ui) : Dialog(Res().dialogs.at(templateId)), ui_(ui) {}
  bool clicked = false;
  ProcessId tool;

  bool OnInitDialog() override {
    Control& c = Item(kPick);
    if (c.kind() == CtrlKind::TreeView) {
      for (const char* name : {"MAIN", "SETTING", "LEVEL"}) c.InsertItem(0, name);
      OnControlMouse(kPick, [this](MouseAction action, Point) {
        if (action == MouseAction::LeftDown) EndDialog(kIdOk);
      });
    } else if (c.kind() == CtrlKind::ListView) {
      c.InsertColumn(0, "Screen", 120);
      for (const char* name : {"MAIN", "SETTING", "LEVEL"}) c.InsertRow(c.rowCount(), name);
    } else {
      for (const char* name : {"MAIN", "SETTING", "LEVEL"}) c.AddString(name);
    }
    On(kPick, Notify::DoubleClicked, [this] { EndDialog(kIdOk); });
    Dialog::OnInitDialog();
    SetTimer(1, 1);
    SetTimer(2, 60000);
    return true;
  }
  void OnTimer(uint32_t id) override {
    KillTimer(id);
    if (id == 2) return EndDialog(kIdCancel);
    // The rows are where the screen shows them once the window manager has placed the dialog.
    int x = 0, y = 0, width = 0, height = 0;
    if (!xtest::PlacedWindow(caption(), x, y, width, height, WxTurn)) return;
    wxPoint at;
    if (!FirstRowOnScreen(static_cast<wxWindow*>(ui_.NativeControl(*this, kPick)), at)) return;
    // The pointer moves in from elsewhere; the clicks follow it through the server's input queue,
    // which the toolkit takes in order.
    std::vector<std::string> argv{"xdotool", "mousemove", "--sync", "1", "1", "mousemove", "--sync",
                                  std::to_string(at.x), std::to_string(at.y), "click", "--repeat", "2", "--delay", "80", "1"};
    clicked = SpawnProcess("/usr/bin/xdotool", argv, &tool);
  }

 private:
  WxUi& ui_;
};

TEST(WxTeardown, ListsAndTreesThatCloseTheirDialogOnADoubleClickOutliveTheirModel) {
  if (!HaveWx()) GTEST_SKIP() << "no display";
  WxUi ui;
  ScopedUiBackend use(ui);
  for (uint32_t kind = 1; kind <= 6; ++kind) {
    SCOPED_TRACE(Res().dialogs.at(kind).caption);
    auto picker = std::make_unique<Picker>(kind, ui);
    int result = picker->DoModal();
    if (picker->clicked) WaitProcess(picker->tool);
    EXPECT_TRUE(picker->clicked);
    EXPECT_EQ(result, kIdOk);
    // The model goes at once, as a caller's dialog on the stack does; what the toolkit still
    // holds for the native controls (the second release, paints, idle layouts) comes after.
    picker.reset();
    PumpWxEvents(10);
  }
}

}  // namespace
}  // namespace plat
