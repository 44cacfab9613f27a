// List views, trees, bars and resizable dialogs in real windows.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/scrolbar.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <optional>
#include <sstream>

#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/xdo.h"
#include "platform/wx/window_report.h"
#include "platform/wx/wx_ui.h"

namespace plat {
namespace {

const ResourceSet& Res() {
  static const ResourceSet set = ParseResources(R"RES(
dialog 20 "Lists" size=300,200 resizable
  listview 1097 pos=7,7,140,150 report showselalways editlabels
  tree 1031 pos=153,7,140,100 lines editlabels
  scrollbar 1200 pos=153,112,140,10
  progress 1001 pos=153,127,140,10
  listview 1098 pos=153,142,140,40 report ownerdraw
  button 1 "OK" pos=243,182,50,14 default
end
dialog 21 "Icons" size=252,166
  listview 1086 pos=7,7,238,128 showselalways singlesel
  button 1 "OK" pos=141,143,50,14 default
end
)RES");
  EXPECT_TRUE(set.errors.empty()) << (set.errors.empty() ? "" : set.errors.front());
  return set;
}

// The list keeps the client area's left column, the rest follows the new size.
class Lists : public Dialog {
 public:
  Lists() : Dialog(Res().dialogs.at(20)) {}
  int resizes = 0;
  void OnSize(Size client) override {
    ++resizes;
    // Dialog units of the new client size (the font's average cell).
    Size unit = CurrentUi().DialogUnitsToPixels(Size{4, 8});
    int w = client.cx * 4 / unit.cx, h = client.cy * 8 / unit.cy;
    // The list takes the room; the right-hand column keeps to the right edge, OK to the corner.
    Control& list = Item(1097);
    list.SetPos(Rect{7, 7, w - 153, h - 25});
    for (CtrlId id : {1031u, 1200u, 1001u, 1098u}) {
      Control& c = Item(id);
      Rect r = c.pos();
      c.SetPos(Rect{w - 147, r.top, w - 7, r.bottom});
    }
    Item(kIdOk).SetPos(Rect{w - 57, h - 18, w - 7, h - 4});
  }
};

// Each test opens the dialog on the wx back end and closes it at the end.
class GuiLists : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveWx()) GTEST_SKIP() << "no display";
    ui_.emplace();
    use_.emplace(*ui_);
    dialog_.emplace();
    ASSERT_TRUE(dialog_->Create());
  }
  void TearDown() override {
    if (dialog_) dialog_->DestroyWindow();
  }
  std::string Shot(const std::string& name) {
    std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
    return QX_BINARY_DIR "/screenshots/" + name + ".png";
  }
  std::optional<WxUi> ui_;
  std::optional<ScopedUiBackend> use_;
  std::optional<Lists> dialog_;
};

wxListCtrl* NativeList(WxUi& ui, const Window& w, CtrlId id) {
  auto* panel = static_cast<wxWindow*>(ui.NativeControl(w, id));
  for (wxWindow* child : panel->GetChildren()) {
    if (auto* l = dynamic_cast<wxListCtrl*>(child)) return l;
  }
  return nullptr;
}

// F2 on the selected row of the list 1097, then the text typed with the keyboard once the row's
// edit has opened (keys that came before would go to the list), and handled.
void TypeIntoLabelEdit(WxUi& ui, const Window& d, const std::string& text) {
  EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "F2"}), 0);
  wxListCtrl* native = NativeList(ui, d, 1097);
  ASSERT_NE(native, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return native->GetEditControl() != nullptr; })) << "no edit opened";
  EXPECT_EQ(Xdotool({"type", "--delay", "30", text}), 0);
  WxTurn();
  PumpWxEvents(2);
}

// The window report places a report list's rows below its header: a click in the middle of the
// first row it gives lands on that row.
TEST_F(GuiLists, TheWindowReportPlacesListRowsBelowTheHeader) {
  Lists& d = *dialog_;
  Control& list = d.Item(1097);
  list.InsertColumn(0, "Name", 80);
  for (int i = 0; i < 3; ++i) list.InsertRow(i, "Member " + std::to_string(i));
  PumpWxEvents(4);
  wxListCtrl* native = NativeList(*ui_, d, 1097);
  ASSERT_NE(native, nullptr);
  std::istringstream in(WindowReportText());
  std::string line, listId;
  int x = 0, y = 0, w = 0, h = 0;
  bool found = false;
  while (!found && std::getline(in, line)) {
    std::istringstream f(line);
    std::string what, a, b, kind;
    f >> what >> a >> b >> kind;
    if (what == "ctl" && kind == "list" && listId.empty()) listId = b;
    if (what == "row" && !listId.empty() && a == listId) found = static_cast<bool>(std::istringstream(line.substr(4 + a.size())) >> x >> y >> w >> h);
  }
  ASSERT_TRUE(found) << "no row of a list in the report";
  // The list's own place of its first row (below the header), on the screen.
  wxRect first;
  ASSERT_TRUE(native->GetItemRect(0, first));
  const wxPoint top = native->ClientToScreen(first.GetPosition());
  const int middle = y + h / 2;
  EXPECT_GE(middle, top.y) << "the report's first row lies at " << y << ", the list's at " << top.y;
  EXPECT_LT(middle, top.y + first.height) << "the report's first row lies at " << y << ", the list's at " << top.y;
}

// A report list whose one column has no heading (a plain list of names to choose from) shows no
// empty heading row above its rows; one with a heading shows it.
TEST_F(GuiLists, AListWithoutHeadingsHasNoHeadingRow) {
  Lists& d = *dialog_;
  Control& list = d.Item(1097);
  list.InsertColumn(0, "", 120);
  for (int i = 0; i < 3; ++i) list.InsertRow(i, "SCREEN" + std::to_string(i));
  PumpWxEvents(4);
  wxListCtrl* native = NativeList(*ui_, d, 1097);
  ASSERT_NE(native, nullptr);
  EXPECT_TRUE(native->HasFlag(wxLC_NO_HEADER));
  wxRect first;
  ASSERT_TRUE(native->GetItemRect(0, first));
  EXPECT_LE(first.y, 2) << "the first row is the list's top";
  EXPECT_TRUE(ui_->SaveScreenshot(d, Shot("list_without_headings")));

  list.InsertColumn(1, "Size", 60);  // a heading to show
  PumpWxEvents(4);
  EXPECT_FALSE(native->HasFlag(wxLC_NO_HEADER));
}

TEST_F(GuiLists, ListOnScreenKeepsItsPlaceAndSelectionRowByRow) {
  WxUi& ui = *ui_;
  Lists& d = *dialog_;
  Control& list = d.Item(1097);
  list.InsertColumn(0, "Name", 80);
  list.InsertColumn(1, "Date", 80);
  PumpWxEvents(2);
  for (int i = 0; i < 300; ++i) {
    int row = list.InsertRow(i, "Member " + std::to_string(i));
    list.SetRowText(row, 1, "2026/12/" + std::to_string(i % 28 + 1));
  }
  wxListCtrl* native = NativeList(ui, d, 1097);
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->GetItemCount(), 300);
  EXPECT_EQ(native->GetItemText(123, 1), "2026/12/12");

  // A click on row 250 (the toolkit's own selection event) selects it in the model, and the list
  // stays where it was scrolled.
  native->EnsureVisible(250);
  PumpWxEvents(2);
  long top = native->GetTopItem();
  ASSERT_GT(top, 200);
  native->SetItemState(250, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  PumpWxEvents(2);
  EXPECT_EQ(list.NextSelected(), 250);
  EXPECT_EQ(native->GetTopItem(), top);
  EXPECT_EQ(list.topIndex(), top);

  // Rows inserted and deleted above: the native selection follows the model's row.
  list.InsertRow(0, "First");
  list.DeleteRow(5);
  EXPECT_EQ(native->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 250);
  list.InsertRow(0, "Again");
  EXPECT_EQ(native->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 251);
  EXPECT_EQ(native->GetItemText(0), "Again");

  // The program scrolls to a row; switching to small icons keeps the rows.
  list.EnsureVisible(20);
  PumpWxEvents(2);
  EXPECT_LE(native->GetTopItem(), 20);
  EXPECT_GT(native->GetTopItem() + native->GetCountPerPage(), 20);
  list.ModifyStyle(style::kListViewMask, style::kSmallIcon);
  wxListCtrl* icons = NativeList(ui, d, 1097);
  ASSERT_NE(icons, nullptr);
  EXPECT_TRUE(icons->HasFlag(wxLC_SMALL_ICON));
  EXPECT_EQ(icons->GetItemCount(), 301);
  list.SetRowText(3, 0, "renamed");
  list.DeleteRow(0);
  EXPECT_EQ(icons->GetItemText(2), "renamed");
  EXPECT_EQ(icons->GetItemCount(), 300);
}

TEST_F(GuiLists, LabelEditsColumnClicksAndDragsReachTheModel) {
  WxUi& ui = *ui_;
  Lists& d = *dialog_;
  Control& list = d.Item(1097);
  list.InsertColumn(0, "Name", 80);
  for (int i = 0; i < 3; ++i) list.InsertRow(i, "M" + std::to_string(i));
  std::vector<int> columns, drags;
  d.On(1097, Notify::ColumnClick, [&] { columns.push_back(d.notifyInfo().column); });
  d.On(1097, Notify::BeginDrag, [&] { drags.push_back(d.notifyInfo().item); });
  d.On(1097, Notify::EndLabelEdit, [&] { d.SetNotifyResult(d.notifyInfo().text && d.notifyInfo().text->size() > 1); });
  wxListCtrl* native = NativeList(ui, d, 1097);
  auto send = [&](wxEventType type, long item, const wxString& label = "", bool cancelled = false) {
    wxListEvent e(type, native->GetId());
    e.SetEventObject(native);
    e.m_itemIndex = item;
    e.m_col = 0;
    e.m_item.SetText(label);
    e.SetEditCanceled(cancelled);
    native->GetEventHandler()->ProcessEvent(e);
    return e.IsAllowed();
  };
  send(wxEVT_LIST_COL_CLICK, -1);
  send(wxEVT_LIST_BEGIN_DRAG, 2);
  EXPECT_EQ(columns, std::vector<int>{0});
  EXPECT_EQ(drags, std::vector<int>{2});
  EXPECT_EQ(list.NextSelected(), 2) << "a dragged row is selected";

  EXPECT_TRUE(send(wxEVT_LIST_BEGIN_LABEL_EDIT, 1));
  send(wxEVT_LIST_END_LABEL_EDIT, 1, "Lamp");
  EXPECT_TRUE(send(wxEVT_LIST_BEGIN_LABEL_EDIT, 0));
  send(wxEVT_LIST_END_LABEL_EDIT, 0, "L");
  PumpWxEvents(1);
  EXPECT_EQ(list.RowText(1, 0), "Lamp");
  EXPECT_EQ(list.RowText(0, 0), "M0");
  EXPECT_EQ(native->GetItemText(1), "Lamp");
  EXPECT_EQ(native->GetItemText(0), "M0");
}

// F2 on a row of a list whose names are edited in place opens the edit, as the desktop's lists
// do; Return ends the edit, not the dialog. Real keys, as a user types them.
TEST_F(GuiLists, F2EditsTheNameOfTheRowThatHasTheKeyboard) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  Lists& d = *dialog_;
  Control& list = d.Item(1097);
  list.InsertColumn(0, "Name", 80);
  for (int i = 0; i < 3; ++i) list.InsertRow(i, "M" + std::to_string(i));
  d.On(1097, Notify::EndLabelEdit, [&] { d.SetNotifyResult(d.notifyInfo().text.has_value()); });
  PumpWxEvents(5);
  ASSERT_EQ(ActivateShownWindow("Lists"), 0);
  d.UserSelect(1097, 1);
  PumpWxEvents(5);
  TypeIntoLabelEdit(*ui_, d, "Lamp");
  EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "Return"}), 0);
  PumpUntil([&] { return list.RowText(1, 0) == "Lamp"; });
  EXPECT_EQ(list.RowText(1, 0), "Lamp");
  EXPECT_TRUE(d.IsOpen()) << "Return ended the dialog, not the edit";
}

// A range of rows chosen with Shift (a click, End, the arrow keys) is the model's selection,
// every row of it, as rows chosen one by one with Ctrl are. Real keys and clicks.
TEST_F(GuiLists, RowsChosenWithShiftAreAllSelectedInTheModel) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  Lists& d = *dialog_;
  Control& list = d.Item(1097);
  list.InsertColumn(0, "Device", 80);
  for (int i = 0; i < 6; ++i) list.InsertRow(i, "M0" + std::to_string(i));
  PumpWxEvents(5);
  ASSERT_EQ(ActivateShownWindow("Lists"), 0);
  wxListCtrl* native = NativeList(*ui_, d, 1097);
  ASSERT_NE(native, nullptr);
  auto selected = [&] {
    std::vector<int> rows;
    for (int r = list.NextSelected(); r >= 0; r = list.NextSelected(r)) rows.push_back(r);
    return rows;
  };
  auto marked = [&] {
    std::string rows = "the list marks";
    for (int r = 0; r < native->GetItemCount(); ++r)
      if (native->GetItemState(r, wxLIST_STATE_SELECTED)) rows += " " + std::to_string(r);
    return rows;
  };
  // A click on a row, with the modifier keys held when one is given.
  auto click = [&](int row, const char* modifier = nullptr) {
    wxRect rect;
    ASSERT_TRUE(native->GetItemRect(row, rect));
    const wxPoint at = native->ClientToScreen(wxPoint(rect.x + 20, rect.y + rect.height / 2));
    std::vector<std::string> args{"mousemove", "--sync", std::to_string(at.x), std::to_string(at.y)};
    if (modifier) args.insert(args.end(), {"keydown", modifier});
    args.insert(args.end(), {"click", "1"});
    if (modifier) args.insert(args.end(), {"keyup", modifier});
    EXPECT_EQ(Xdotool(args), 0);
    PumpWxEvents(5);
  };
  auto keys = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"key", "--delay", "40"});
    EXPECT_EQ(Xdotool(args), 0);
    PumpWxEvents(5);
  };
  click(1);
  EXPECT_EQ(selected(), (std::vector<int>{1})) << marked();
  keys({"shift+End"});
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4, 5})) << marked();
  // The range keeps its anchor: it shrinks towards it again.
  keys({"shift+Up"});
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4})) << marked();
  click(0);
  keys({"shift+Down", "shift+Down"});
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2})) << marked();
  click(4, "ctrl");
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 4})) << marked();
  click(3);
  click(5, "shift");
  EXPECT_EQ(selected(), (std::vector<int>{3, 4, 5})) << marked();
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(native->GetItemState(r, wxLIST_STATE_SELECTED) != 0, list.rows()[static_cast<size_t>(r)].selected) << r;
  }
}

// Twenty icons placed in rows of eight, as "Select icon" places them: each cell as wide as the
// picture and 48 pixels, as high as the picture and 8.
class PlacedIcons : public Dialog {
 public:
  explicit PlacedIcons(const ImageList& images) : Dialog(Res().dialogs.at(21)), images_(images) {}
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    Control& list = Item(1086);
    list.SetImageList(&images_, false);
    const int s = images_.size.cx;
    for (int i = 0; i < 20; ++i) {
      list.InsertRow(i, std::to_string(1000 + i), i);
      list.SetRowPosition(i, Point{(i % 8) * (s + 48), (i / 8) * (s + 8)});
    }
    return true;
  }

 private:
  const ImageList& images_;
};

// An icon list whose program places its rows shows each at its place: twenty big icons in rows of
// eight (80 by 40 pixels a cell) are clicked at their places and walked with the arrow keys, and
// the last column, wider than the list, is scrolled to rather than cut. The toolkit's own icon
// list laid them out top to bottom in columns.
TEST(GuiIcons, PlacedIconsShowAtTheirPlacesInRowsAndTakeClicksAndArrows) {
  if (!HaveWx()) GTEST_SKIP() << "no display";
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  WxUi ui;
  ScopedUiBackend use(ui);
  ImageList big;
  big.size = Size{32, 32};
  for (int i = 0; i < 20; ++i) big.images.emplace_back(32, 32, static_cast<ColorRef>(0x101010 * (i % 12)));
  PlacedIcons d(big);
  ASSERT_TRUE(d.Create());
  Control& list = d.Item(1086);
  PumpWxEvents(5);
  ASSERT_EQ(ActivateShownWindow("Icons"), 0);
  PumpWxEvents(5);
  auto* native = static_cast<wxWindow*>(ui.NativeControl(d, 1086));
  ASSERT_NE(native, nullptr);
  // The list's client area on the screen: a click in the middle of row 9's cell (second row,
  // second place) chooses row 9.
  const wxPoint origin = native->ClientToScreen(wxPoint(0, 0));
  EXPECT_EQ(Xdotool({"mousemove", "--sync", std::to_string(origin.x + 80 + 40), std::to_string(origin.y + 40 + 20),
                     "click", "1"}),
            0);
  PumpWxEvents(5);
  EXPECT_EQ(list.NextSelected(), 9);
  const struct {
    const char* key;
    int row;
  } walk[] = {{"Right", 10}, {"Down", 18}, {"Up", 10}, {"Left", 9}, {"End", 19}, {"Home", 0}, {"Up", 0}};
  for (const auto& step : walk) {
    EXPECT_EQ(Xdotool({"key", "--clearmodifiers", step.key}), 0);
    PumpWxEvents(5);
    EXPECT_EQ(list.NextSelected(), step.row) << "after " << step.key;
  }
  // The eighth place of the first row lies beyond the list's width (8 x 80 pixels): the program
  // scrolls it into view and a click there takes it.
  list.SetRowSelected(7, true);
  list.EnsureVisible(7);
  PumpWxEvents(5);
  wxPoint cell7(7 * 80 + 40, 20);
  if (auto* scrolled = dynamic_cast<wxScrolledCanvas*>(native)) cell7 = scrolled->CalcScrolledPosition(cell7);
  ASSERT_LT(cell7.x, native->GetClientSize().x) << "the last column cannot be shown";
  list.SetRowSelected(7, false);
  list.SetRowSelected(0, true);
  EXPECT_EQ(Xdotool({"mousemove", "--sync", std::to_string(origin.x + cell7.x), std::to_string(origin.y + cell7.y),
                     "click", "1"}),
            0);
  PumpWxEvents(5);
  EXPECT_EQ(list.NextSelected(), 7);
  d.DestroyWindow();
}

// Rows of eight small icons (64 by 24 pixels a cell) are wider than the list too: the scroll bar
// that reaches the last column is there from the start, before any key has scrolled, for small
// icons as for big ones, and when the program swaps one size for the other.
TEST(GuiIcons, RowsWiderThanTheListShowTheirScrollBarAtOnce) {
  if (!HaveWx()) GTEST_SKIP() << "no display";
  WxUi ui;
  ScopedUiBackend use(ui);
  ImageList small, big;
  small.size = Size{16, 16};
  big.size = Size{32, 32};
  for (int i = 0; i < 20; ++i) {
    small.images.emplace_back(16, 16, static_cast<ColorRef>(0x101010 * (i % 12)));
    big.images.emplace_back(32, 32, static_cast<ColorRef>(0x101010 * (i % 12)));
  }
  PlacedIcons d(small);
  ASSERT_TRUE(d.Create());
  PumpWxEvents(5);
  auto* native = static_cast<wxWindow*>(ui.NativeControl(d, 1086));
  ASSERT_NE(native, nullptr);
  ASSERT_LT(native->GetClientSize().x, 8 * 64) << "the list is wide enough for eight small icons";
  // The horizontal bar is there when its range is more than the part shown and it is no overlay
  // bar, which the toolkit shows only while the pointer is over it or the view scrolls.
  using GetOverlay = int (*)(void*);
  const auto overlay = reinterpret_cast<GetOverlay>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_overlay_scrolling"));
  auto scrolls = [native, overlay] {
    return native->GetScrollRange(wxHORIZONTAL) > native->GetScrollThumb(wxHORIZONTAL) &&
           !(overlay && overlay(native->GetHandle()));
  };
  EXPECT_TRUE(scrolls()) << "small icons";
  Control& list = d.Item(1086);
  list.SetImageList(&big, false);
  for (int i = 0; i < 20; ++i) list.SetRowPosition(i, Point{(i % 8) * 80, (i / 8) * 40});
  PumpWxEvents(5);
  EXPECT_TRUE(scrolls()) << "big icons";
  list.SetImageList(&small, false);
  for (int i = 0; i < 20; ++i) list.SetRowPosition(i, Point{(i % 8) * 64, (i / 8) * 24});
  PumpWxEvents(5);
  EXPECT_TRUE(scrolls()) << "small icons again";
  d.DestroyWindow();
}

// A list with a limit takes no more characters into its in-place edit: the fourth letter typed
// is refused while typing, as a limited edit refuses it.
TEST_F(GuiLists, ALimitedListRefusesLettersBeyondItsLimitInTheEdit) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  Lists& d = *dialog_;
  Control& list = d.Item(1097);
  list.InsertColumn(0, "Name", 80);
  for (int i = 0; i < 3; ++i) list.InsertRow(i, "M" + std::to_string(i));
  list.SetLimit(3);
  d.On(1097, Notify::EndLabelEdit, [&] { d.SetNotifyResult(d.notifyInfo().text.has_value()); });
  PumpWxEvents(5);
  ASSERT_EQ(ActivateShownWindow("Lists"), 0);
  d.UserSelect(1097, 1);
  PumpWxEvents(5);
  TypeIntoLabelEdit(*ui_, d, "Lamp");
  wxListCtrl* native = NativeList(*ui_, d, 1097);
  ASSERT_NE(native->GetEditControl(), nullptr);
  EXPECT_EQ(native->GetEditControl()->GetValue(), "Lam");
  EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "Return"}), 0);
  PumpUntil([&] { return list.RowText(1, 0) == "Lam"; });
  EXPECT_EQ(list.RowText(1, 0), "Lam");
}

TEST_F(GuiLists, TreeShowsTheModelAndAnswersHitTests) {
  WxUi& ui = *ui_;
  Lists& d = *dialog_;
  Control& tree = d.Item(1031);
  TreeItem parts = tree.InsertItem(0, "Parts", -1, -1, 100);
  TreeItem sw = tree.InsertItem(parts, "Switches", -1, -1, 110);
  TreeItem round = tree.InsertItem(sw, "Round", -1, -1, 111);
  TreeItem lamps = tree.InsertItem(parts, "Lamps", -1, -1, 200);
  std::vector<int> selected;
  d.On(1031, Notify::SelChange, [&] { selected.push_back(d.notifyInfo().item); });
  tree.SelectItem(round);
  PumpWxEvents(2);
  auto* native = static_cast<wxTreeCtrl*>(ui.NativeControl(d, 1031));
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(native->GetCount(), 4u);
  EXPECT_EQ(native->GetItemText(native->GetSelection()), "Round");
  EXPECT_TRUE(native->IsExpanded(native->GetItemParent(native->GetSelection())));
  EXPECT_EQ(selected, std::vector<int>{static_cast<int>(round)});

  // The model's hit test answers from the shown items.
  wxTreeItemId nativeLamps = native->GetNextSibling(native->GetItemParent(native->GetSelection()));
  ASSERT_TRUE(nativeLamps.IsOk());
  wxRect r;
  ASSERT_TRUE(native->GetBoundingRect(nativeLamps, r, true));
  uint32_t where = 0;
  EXPECT_EQ(tree.HitTest(Point{r.x + r.width / 2, r.y + r.height / 2}, &where), lamps);
  EXPECT_TRUE(where & kTreeOnLabel);

  // A selection by the user, a new item and a drop highlight.
  native->SelectItem(nativeLamps);
  PumpWxEvents(1);
  EXPECT_EQ(tree.selectedItem(), lamps);
  tree.InsertItem(parts, "Arrows");
  tree.SelectDropTarget(sw);
  PumpWxEvents(1);
  EXPECT_EQ(native->GetCount(), 5u);
  EXPECT_EQ(native->GetItemText(native->GetSelection()), "Lamps");
  EXPECT_TRUE(ui.SaveScreenshot(d, Shot("tree_view")));
}

TEST_F(GuiLists, BarsFollowTheModel) {
  WxUi& ui = *ui_;
  Lists& d = *dialog_;
  Control& bar = d.Item(1200);
  bar.SetRange(10, 30);
  bar.SetPage(5);
  bar.SetPosition(12);
  Control& progress = d.Item(1001);
  progress.SetRange(0, 400);
  progress.SetPosition(200);
  auto* sb = static_cast<wxScrollBar*>(ui.NativeControl(d, 1200));
  auto* gauge = static_cast<wxGauge*>(ui.NativeControl(d, 1001));
  EXPECT_EQ(sb->GetThumbPosition(), 2);
  EXPECT_EQ(sb->GetRange(), 21);
  EXPECT_EQ(gauge->GetRange(), 400);
  EXPECT_EQ(gauge->GetValue(), 200);

  std::vector<std::pair<ScrollCode, int>> seen;
  d.On(1200, Notify::Scroll, [&] { seen.push_back({d.notifyInfo().scroll, d.notifyInfo().position}); });
  wxScrollEvent down(wxEVT_SCROLL_PAGEDOWN, sb->GetId(), sb->GetThumbPosition(), wxHORIZONTAL);
  down.SetEventObject(sb);
  sb->GetEventHandler()->ProcessEvent(down);
  EXPECT_EQ(bar.position(), 17);
  EXPECT_EQ(sb->GetThumbPosition(), 7);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::make_pair(ScrollCode::PageDown, 17));
}

TEST_F(GuiLists, OwnerDrawnRowsAreDrawnOnceUntilTheyChange) {
  WxUi& ui = *ui_;
  Lists& d = *dialog_;
  Control& list = d.Item(1098);
  int handlerCalls = 0;
  list.SetDrawHandler([&](DrawItem& di) {
    ++handlerCalls;
    di.surface->Fill(di.item % 2 ? 0x00C0C0C0 : 0x00FFFFFF);
  });
  for (int i = 0; i < 3; ++i) list.InsertRow(i, "R");
  auto* panel = static_cast<wxWindow*>(ui.NativeControl(d, 1098));
  for (int round = 0; round < 3; ++round) {
    panel->Refresh();
    PumpWxEvents(1);
  }
  int afterShown = handlerCalls;
  EXPECT_GE(afterShown, 1);
  EXPECT_LE(afterShown, 3) << "each row is painted once however often the list repaints";
  list.SetRowData(1, 42);
  panel->Refresh();
  PumpWxEvents(1);
  EXPECT_EQ(handlerCalls, afterShown + 1);
}

TEST_F(GuiLists, ResizableDialogLaysItselfOutAgain) {
  WxUi& ui = *ui_;
  Lists& d = *dialog_;
  Control& list = d.Item(1097);
  list.InsertColumn(0, "Name", 120);
  for (int i = 0; i < 40; ++i) list.InsertRow(i, "Member " + std::to_string(i));
  d.Item(1001).SetPosition(50);
  PumpWxEvents(3);
  EXPECT_TRUE(ui.SaveScreenshot(d, Shot("resizable_before")));
  auto* dlg = wxGetTopLevelParent(static_cast<wxWindow*>(ui.NativeControl(d, 1097)));
  ASSERT_TRUE(dlg->HasFlag(wxRESIZE_BORDER));
  wxSize before = static_cast<wxWindow*>(ui.NativeControl(d, 1097))->GetSize();
  dlg->SetClientSize(dlg->GetClientSize() + wxSize(300, 200));
  PumpWxEvents(3);
  EXPECT_GE(d.resizes, 1);
  wxSize after = static_cast<wxWindow*>(ui.NativeControl(d, 1097))->GetSize();
  EXPECT_GT(after.x, before.x + 100);
  EXPECT_GT(after.y, before.y + 100);
  wxWindow* ok = static_cast<wxWindow*>(ui.NativeControl(d, kIdOk));
  EXPECT_GT(ok->GetPosition().y + ok->GetSize().y, dlg->GetClientSize().y - 40);
  EXPECT_TRUE(ui.SaveScreenshot(d, Shot("resizable_after")));
}

}  // namespace
}  // namespace plat
