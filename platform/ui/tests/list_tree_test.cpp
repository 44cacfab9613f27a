// List views row by row, tree views, scroll and progress bars, resizable dialogs and the folder
// chooser of the headless back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/ui/headless.h"
#include "platform/ui/window.h"

namespace plat {
namespace {

// The script is parsed once, at the first call, and the static set lives until the program ends.
// References such as Res().dialogs.at(286) therefore stay valid for every dialog built from them.
const ResourceSet& Res() {
  static const ResourceSet set = ParseResources(R"RES(
dialog 286 "Library maintenance" size=339,255 resizable
  tree 1031 pos=7,17,150,200 lines editlabels
  listview 1097 pos=170,17,160,200 report showselalways editlabels
  scrollbar 1200 pos=7,220,150,10
  progress 1001 pos=170,220,160,10
  button 1 "OK" default
end
dialog 300 "" size=100,60 frameless
  picture 1300 pos=0,0,100,60
end
)RES");
  // This check runs at each call and not just at the first, so every test that uses a script with
  // errors fails and prints the first one.
  EXPECT_TRUE(set.errors.empty()) << (set.errors.empty() ? "" : set.errors.front());
  return set;
}

// Counts what a windowed back end would be asked to show.
class CountingPeer : public WindowPeer {
 public:
  // A request to show a whole control again. The row test demands that this count stays 0, because
  // one such request per inserted row would make filling a long list slow.
  void ControlChanged(Control&) override { ++whole; }
  void WindowChanged(Window&) override {}
  void FocusChanged(Window&, CtrlId) override {}
  // Calls are kept in arrival order, so a test can check the sequence as well as the number of
  // reports.
  void RowsChanged(Control&, RowChange what, int row) override { rows.push_back({what, row}); }
  int whole = 0;
  std::vector<std::pair<RowChange, int>> rows;
};

// Gives each test a fresh headless back end as the current one. Member order matters: use is built
// after ui and destroyed before it, so the back end outlives the scope that refers to it.
class ListTree : public ::testing::Test {
 protected:
  HeadlessUi ui;
  ScopedUiBackend use{ui};
};

TEST_F(ListTree, TemplatesReadTheNewKindsAndDialogForms) {
  const DialogTemplate& d = Res().dialogs.at(286);
  EXPECT_TRUE(d.resizable);
  EXPECT_FALSE(d.frameless);
  EXPECT_TRUE(Res().dialogs.at(300).frameless);
  EXPECT_EQ(d.Find(1031)->kind, CtrlKind::TreeView);
  // Masking with both bits and comparing with both bits demands that the two flags are set
  // together; a plain test for nonzero would pass with one of them.
  EXPECT_EQ(d.Find(1031)->style & (style::kTreeLines | style::kEditLabels), style::kTreeLines | style::kEditLabels);
  EXPECT_EQ(d.Find(1200)->kind, CtrlKind::ScrollBar);
  EXPECT_EQ(d.Find(1001)->kind, CtrlKind::Progress);
  // The word is close to "resizable" but not the same, so it must be reported instead of being
  // silently dropped.
  ResourceSet bad = ParseResources("dialog 1 \"x\" sizeable\nend\n");
  EXPECT_EQ(bad.errors.size(), 1u);
}

TEST_F(ListTree, ListChangesReachTheBackEndRowByRow) {
  Dialog d(Res().dialogs.at(286));
  OpenDialog open(d);
  CountingPeer peer;
  // The peer is attached after the dialog has opened, so the records hold just the changes made
  // below.
  d.SetPeer(&peer);
  Control& list = d.Item(1097);
  for (int i = 0; i < 300; ++i) list.InsertRow(i, "M" + std::to_string(i));
  list.SetRowText(5, 1, "x");
  list.DeleteRow(7);
  EXPECT_EQ(peer.whole, 0);
  // 300 inserts, one text change and one deletion make 302 reports. Indexes 0 to 299 are the
  // inserts, which is why the last insert is looked up at 299.
  ASSERT_EQ(peer.rows.size(), 302u);
  EXPECT_EQ(peer.rows[299], std::make_pair(RowChange::Inserted, 299));
  EXPECT_EQ(peer.rows[300], std::make_pair(RowChange::Updated, 5));
  EXPECT_EQ(peer.rows[301], std::make_pair(RowChange::Deleted, 7));

  // A click on row 250 touches only the rows whose state changes and brings the row into view.
  peer.rows.clear();
  // Nothing is selected yet, so this click reports one selection change and one scroll. The next
  // click first reports row 250 losing its selection, then row 251 gaining it, then the scroll:
  // five reports in all.
  d.UserSelect(1097, 250);
  d.UserSelect(1097, 251);
  std::vector<std::pair<RowChange, int>> want = {{RowChange::Selection, 250}, {RowChange::Scroll, 250},
                                                 {RowChange::Selection, 250}, {RowChange::Selection, 251},
                                                 {RowChange::Scroll, 251}};
  EXPECT_EQ(peer.rows, want);
  // The rows in view run from topIndex() up to, but not including, topIndex() + visibleRows().
  // This line and the next place row 251 inside that span without fixing the page size.
  EXPECT_LE(list.topIndex(), 251);
  EXPECT_GT(list.topIndex() + list.visibleRows(), 251);
  // The peer is declared last and so destroyed first, while the dialog is still open. Detaching it
  // keeps the dialog from reporting to an object that is gone.
  d.SetPeer(nullptr);
}

TEST_F(ListTree, ListScrollsToARowAndKeepsItsPlaceAcrossChanges) {
  Dialog d(Res().dialogs.at(286));
  OpenDialog open(d);
  Control& list = d.Item(1097);
  for (int i = 0; i < 100; ++i) list.InsertRow(i, "M" + std::to_string(i));
  int page = list.visibleRows();
  // The cases need a page of several rows; with a single row, "last row in view" and "top row"
  // would be the same thing.
  ASSERT_GT(page, 1);
  // The cases run in order and each starts from the top row the one before left. With a page of
  // 10, row 90 lies below the view and becomes its last row, top 81; row 95 gives top 86; row 10
  // lies above and becomes the top itself; row 19 is already in view, so nothing moves; row 0
  // gives top 0.
  struct Case {
    int row, top;
  } cases[] = {{90, 90 - page + 1}, {95, 95 - page + 1}, {10, 10}, {10 + page - 1, 10}, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_TRUE(list.EnsureVisible(c.row));
    EXPECT_EQ(list.topIndex(), c.top) << c.row;
  }
  // With 100 rows the last index is 99, so row 100 does not exist and the call answers false.
  EXPECT_FALSE(list.EnsureVisible(100));
  list.EnsureVisible(50);
  int top = list.topIndex();
  // Index 100 equals the row count, so this appends. Neither a row added below the view nor a
  // changed text above it may move the top row.
  list.InsertRow(100, "new");
  list.SetRowText(3, 0, "changed");
  EXPECT_EQ(list.topIndex(), top);
  list.DeleteAllRows();
  // An emptied list has no row left to stand at the top, so the index must return to 0 and not
  // keep the old place.
  EXPECT_EQ(list.topIndex(), 0);
}

TEST_F(ListTree, MultiSelectColumnClickAndLabelEdit) {
  Dialog d(Res().dialogs.at(286));
  OpenDialog open(d);
  Control& list = d.Item(1097);
  list.InsertColumn(0, "Name", 80);
  list.InsertColumn(1, "File", 80);
  for (int i = 0; i < 5; ++i) list.InsertRow(i, "M" + std::to_string(i));
  std::vector<int> clicked;
  // The handler reads notifyInfo() while the notification is being delivered, which is where the
  // clicked column is found.
  d.On(1097, Notify::ColumnClick, [&] { clicked.push_back(d.notifyInfo().column); });
  d.UserColumnClick(1097, 1);
  d.UserColumnClick(1097, 2);  // no such column
  EXPECT_EQ(clicked, std::vector<int>{1});

  // The plain click selects row 1 alone. The toggles then add row 3, add row 4 and take row 4 out
  // again, which leaves rows 1 and 3.
  d.UserSelect(1097, 1);
  d.UserToggleSelect(1097, 3);
  d.UserToggleSelect(1097, 4);
  d.UserToggleSelect(1097, 4);
  EXPECT_EQ(list.SelectedCount(), 2);
  EXPECT_EQ(list.NextSelected(), 1);
  // The search starts after the row passed in, so feeding each result back walks through the
  // selection: 1, then 3.
  EXPECT_EQ(list.NextSelected(1), 3);

  // The window accepts names of two or more characters; an edit it refuses keeps the label.
  std::vector<std::string> began;
  // The two label notifications read the result in opposite senses: a nonzero result here forbids
  // the edit, while in EndLabelEdit below a nonzero result accepts the new text.
  d.On(1097, Notify::BeginLabelEdit, [&] {
    began.push_back(*d.notifyInfo().text);
    d.SetNotifyResult(d.notifyInfo().item == 0 ? 1 : 0);  // row 0 cannot be renamed
  });
  d.On(1097, Notify::EndLabelEdit, [&] {
    // The text is empty as an optional when the user cancelled the edit, so it must be tested
    // before its size is read.
    const auto& t = d.notifyInfo().text;
    d.SetNotifyResult(t && t->size() >= 2 ? 1 : 0);
  });
  // Row 0 is refused before any edit starts, so there is nothing to end. Its label still appears
  // in began, because the handler records the text before it answers.
  EXPECT_FALSE(d.UserBeginLabelEdit(1097, 0));
  EXPECT_TRUE(d.UserBeginLabelEdit(1097, 2));
  EXPECT_EQ(d.labelEditItem(), 2);
  EXPECT_TRUE(d.UserEndLabelEdit("Lamp"));
  EXPECT_TRUE(d.UserBeginLabelEdit(1097, 3));
  EXPECT_FALSE(d.UserEndLabelEdit("L"));
  EXPECT_TRUE(d.UserBeginLabelEdit(1097, 4));
  // A cancelled edit arrives as nullopt and leaves the label alone, like the refused one-letter
  // name before it.
  EXPECT_FALSE(d.UserEndLabelEdit(std::nullopt));
  // Control id 0 means that no label edit is open, whichever way the last one ended.
  EXPECT_EQ(d.labelEditControl(), 0u);
  EXPECT_EQ(began, (std::vector<std::string>{"M0", "M2", "M3", "M4"}));
  EXPECT_EQ(list.RowText(2, 0), "Lamp");
  EXPECT_EQ(list.RowText(3, 0), "M3");
  EXPECT_EQ(list.RowText(4, 0), "M4");
}

// A library maintenance dialog in small: classes in the tree (item data = class number), the
// members of the selected class in the list (row data = member index); members are dragged from
// the list onto a class in the tree.
class MaintenanceDialog : public Dialog {
 public:
  struct Member {
    std::string name;
    // Equals the item data of a tree node; this number is the sole link between a member and its
    // class.
    uint32_t klass;
  };
  std::vector<Member> members = {{"SW-A", 110}, {"SW-B", 110}, {"SW-C", 110}, {"LAMP", 200}};
  // Tree handles by class number, so that tests can name an item without searching the tree.
  std::map<uint32_t, TreeItem> items;
  // One class number for each completed drop, in order; a release over empty space adds nothing.
  std::vector<uint32_t> drops;
  // True from BeginDrag until the button is released. It blocks a second start and makes TreeMouse
  // ignore movements that belong to no drag.
  bool dragging = false;

  MaintenanceDialog() : Dialog(Res().dialogs.at(286)) {}
  // Builds the tree, connects the handlers and selects Switches last. The order matters: the list
  // gets its first rows through SelChange, so a selection made before On() would leave it empty.
  bool OnInitDialog() override {
    Control& tree = Item(1031);
    // Three levels: Parts > Switches > Round, Parts > Lamps.
    items[100] = tree.InsertItem(0, "Parts", -1, -1, 100);
    items[110] = tree.InsertItem(items[100], "Switches", -1, -1, 110);
    items[111] = tree.InsertItem(items[110], "Round", -1, -1, 111);
    items[200] = tree.InsertItem(items[100], "Lamps", -1, -1, 200);
    On(1031, Notify::SelChange, [this] { FillMembers(); });
    On(1097, Notify::BeginDrag, [this] {
      if (dragging) return;
      dragging = true;
      // The drag starts in the list, but the drop target is in the tree. Capturing the tree sends
      // the mouse events that follow to it.
      CaptureControl(1031);
    });
    OnControlMouse(1031, [this](MouseAction a, Point p) { TreeMouse(a, p); });
    tree.SelectItem(items[110]);
    return true;
  }
  // Rebuilds the list from members for the selected class. With Switches (110) selected, members
  // 0, 1 and 2 become rows 0, 1 and 2.
  void FillMembers() {
    Control& list = Item(1097);
    list.DeleteAllRows();
    uint32_t klass = static_cast<uint32_t>(Item(1031).NodeData(Item(1031).selectedItem()));
    for (size_t i = 0; i < members.size(); ++i) {
      if (members[i].klass != klass) continue;
      int row = list.InsertRow(list.rowCount(), members[i].name);
      // The row keeps the member's index and not its own position, so the link still holds after
      // other rows are deleted.
      list.SetRowData(row, i);
    }
  }
  // Follows a drag over the tree: a move shifts the drop highlight, and releasing the button ends
  // the drag and drops on the highlighted class.
  void TreeMouse(MouseAction a, Point p) {
    if (!dragging) return;
    Control& tree = Item(1031);
    uint32_t where = 0;
    TreeItem hit = tree.HitTest(p, &where);
    // A hit elsewhere in an item's row, such as on the indent, is not a target; the point must be
    // on the icon or the label.
    bool onItem = hit != 0 && (where & (kTreeOnIcon | kTreeOnLabel)) != 0;
    if (a == MouseAction::Move) {
      tree.SelectDropTarget(onItem ? hit : 0);
    } else if (a == MouseAction::LeftUp) {
      dragging = false;
      CaptureControl(0);
      // Drop takes its class from the highlight that the last move set, so the highlight may be
      // cleared only after this line.
      if (onItem) Drop(static_cast<uint32_t>(tree.NodeData(tree.dropHilight())));
      tree.SelectDropTarget(0);
    }
  }
  // Gives the selected members the class dropped on and removes their rows, since the list still
  // shows the old class.
  void Drop(uint32_t klass) {
    drops.push_back(klass);
    Control& list = Item(1097);
    // Counting down keeps the remaining indexes right, as DeleteRow moves up just the rows below
    // it. With rows 0 and 2 selected, row 2 goes first and row 0 is still row 0; counting up would
    // look for the second member one row too far.
    for (int row = list.rowCount() - 1; row >= 0; --row) {
      if (!list.rows()[static_cast<size_t>(row)].selected) continue;
      Member& m = members[list.rows()[static_cast<size_t>(row)].data];
      // Dropping members on the class they already have keeps their rows, because they still
      // belong in this list.
      if (m.klass == klass) continue;
      m.klass = klass;
      list.DeleteRow(row);
    }
  }
};

// The centre of a visible item's label in the model's layout (rows of 16 pixels).
Point LabelPoint(const Control& tree, TreeItem item) {
  // The item must be visible. For a hidden one the search ends at rows.end(), and the point would
  // lie just below the last row.
  std::vector<TreeItem> rows = tree.VisibleItems();
  int row = static_cast<int>(std::find(rows.begin(), rows.end(), item) - rows.begin());
  int level = 0;
  for (TreeItem p = tree.ParentItem(item); p != 0; p = tree.ParentItem(p)) ++level;
  // Lamps is the third visible row (index 2) and has one ancestor, so its point is x = 2 * indent
  // + 8 and y = 2 * 16 + 8 = 40, the middle of the row.
  return Point{(level + 1) * tree.indent() + 8, row * 16 + 8};
}

TEST_F(ListTree, MembersDraggedOntoAnotherClassOfAThreeLevelTree) {
  MaintenanceDialog d;
  OpenDialog open(d);
  Control& tree = d.Item(1031);
  Control& list = d.Item(1097);
  ASSERT_EQ(list.rowCount(), 3);
  // The three are Parts, Switches and Lamps. Round stays hidden, because selecting Switches opens
  // its parent but not Switches itself.
  EXPECT_EQ(tree.VisibleItems().size(), 3u) << "selecting Switches shows it: Parts opens";

  // Rows 0 and 2 are chosen with a gap between them, so a drop that loses track of the indexes
  // would move SW-B.
  d.UserSelect(1097, 0);
  d.UserToggleSelect(1097, 2);
  d.UserBeginDrag(1097, 2, Point{10, 40});
  EXPECT_EQ(d.capturedControl(), 1031u);
  // Over the label of Lamps: drop-highlighted; over empty space below: none.
  TreeItem lamps = d.items[200];
  // At 16 pixels a row, y = 200 would be row 12, far below the three visible ones, so the hit test
  // finds no item.
  d.UserControlMouse(1031, MouseAction::Move, Point{2, 200});
  EXPECT_EQ(tree.dropHilight(), 0u);
  d.UserControlMouse(1031, MouseAction::Move, LabelPoint(tree, lamps));
  EXPECT_EQ(tree.dropHilight(), lamps);
  EXPECT_EQ(tree.NodeState(lamps, kTreeDropHilited), kTreeDropHilited);
  d.UserControlMouse(1031, MouseAction::LeftUp, LabelPoint(tree, lamps));

  EXPECT_EQ(d.drops, std::vector<uint32_t>{200});
  EXPECT_EQ(d.capturedControl(), 0u);
  EXPECT_EQ(tree.dropHilight(), 0u);
  EXPECT_EQ(d.members[0].klass, 200u);
  EXPECT_EQ(d.members[1].klass, 110u);
  EXPECT_EQ(d.members[2].klass, 200u);
  // SW-A and SW-C have left; the tree selection has not changed, so the list was not refilled but
  // lost exactly the two moved rows.
  ASSERT_EQ(list.rowCount(), 1);
  EXPECT_EQ(list.RowText(0, 0), "SW-B");

  // Released over empty space: no drop.
  d.UserBeginDrag(1097, 0, Point{10, 10});
  // The release finds no item under the point, so the drag must end without calling Drop.
  d.UserControlMouse(1031, MouseAction::LeftUp, Point{2, 300});
  EXPECT_EQ(d.drops.size(), 1u);
  EXPECT_FALSE(d.dragging);

  // Selecting the third level from the tree shows its (no) members.
  d.UserSelect(1031, static_cast<int>(d.items[111]));
  EXPECT_EQ(tree.selectedItem(), d.items[111]);
  EXPECT_EQ(list.rowCount(), 0);
}

TEST_F(ListTree, TreeStructureStatesAndEdits) {
  MaintenanceDialog d;
  OpenDialog open(d);
  Control& tree = d.Item(1031);
  TreeItem parts = d.items[100], sw = d.items[110], round = d.items[111], lamps = d.items[200];
  EXPECT_EQ(tree.ChildItem(0), parts);
  EXPECT_EQ(tree.ChildItem(parts), sw);
  EXPECT_EQ(tree.NextSiblingItem(sw), lamps);
  EXPECT_EQ(tree.NextSiblingItem(lamps), 0u);
  EXPECT_EQ(tree.ParentItem(round), sw);
  // NodeState gives back just the bits asked for, so the comparison also proves that Switches is
  // not expanded.
  EXPECT_EQ(tree.NodeState(sw, kTreeSelected | kTreeExpanded), kTreeSelected);
  EXPECT_EQ(tree.NodeState(parts, kTreeSelected | kTreeExpanded), kTreeExpanded);

  // Saved states put back without reports; an insert in front of the first child.
  int reports = 0;
  d.On(1031, Notify::SelChange, [&] { ++reports; });
  // Setting the state bit moves the selection without a SelChange report, unlike SelectItem, on
  // which OnInitDialog relies to fill the list.
  tree.SetNodeState(round, kTreeSelected, kTreeSelected);
  EXPECT_EQ(tree.selectedItem(), round);
  EXPECT_EQ(reports, 0);
  // The last argument is the position among the parent's children; 0 puts Arrows in front of
  // Switches.
  TreeItem first = tree.InsertItem(parts, "Arrows", -1, -1, 90, 0);
  EXPECT_EQ(tree.ChildItem(parts), first);

  // In-place edit: the window refuses empty names.
  d.On(1031, Notify::EndLabelEdit, [&] { d.SetNotifyResult(d.notifyInfo().text && !d.notifyInfo().text->empty()); });
  EXPECT_TRUE(d.UserBeginLabelEdit(1031, static_cast<int>(lamps)));
  EXPECT_TRUE(d.UserEndLabelEdit("Pilot lamps"));
  EXPECT_TRUE(d.UserBeginLabelEdit(1031, static_cast<int>(sw)));
  EXPECT_FALSE(d.UserEndLabelEdit(""));
  EXPECT_EQ(tree.NodeText(lamps), "Pilot lamps");
  EXPECT_EQ(tree.NodeText(sw), "Switches");

  // Deleting a branch removes its children and the selection in it, and reports that.
  EXPECT_TRUE(tree.DeleteItem(sw));
  EXPECT_EQ(tree.Node(round), nullptr);
  EXPECT_EQ(tree.selectedItem(), 0u);
  EXPECT_EQ(reports, 1);
  // Parts, Switches, Round, Lamps and the new Arrows made five items; Switches and Round are gone.
  EXPECT_EQ(tree.itemCount(), 3);
  // A handle of a deleted item is refused as a parent and gives 0, and no label edit can start on
  // it either.
  EXPECT_EQ(tree.InsertItem(round, "orphan"), 0u);
  EXPECT_FALSE(d.UserBeginLabelEdit(1031, static_cast<int>(round)));
}

TEST_F(ListTree, ScrollBarMovesWithinItsRange) {
  Dialog d(Res().dialogs.at(286));
  OpenDialog open(d);
  Control& bar = d.Item(1200);
  bar.SetRange(0, 20);
  // The page limits the highest position: 20 - 6 + 1 = 15, so that positions 15 to 20 fill the
  // last page.
  bar.SetPage(6);
  std::vector<std::pair<ScrollCode, int>> seen;
  d.On(1200, Notify::Scroll, [&] { seen.push_back({d.notifyInfo().scroll, d.notifyInfo().position}); });
  // Each case starts where the one before ended. Three pages down give 7, 13 and then 19, which is
  // cut to 15. ThumbTrack reports place 3 but leaves the position at 14; only ThumbPosition moves
  // it to 3, and a page up from there stops at 0.
  struct Case {
    ScrollCode code;
    int thumb;
    int position;
  } cases[] = {
      {ScrollCode::LineDown, 0, 1},  {ScrollCode::PageDown, 0, 7},      {ScrollCode::PageDown, 0, 13},
      {ScrollCode::PageDown, 0, 15},  // the last position that shows a whole page
      {ScrollCode::LineUp, 0, 14},   {ScrollCode::ThumbTrack, 3, 14},   {ScrollCode::ThumbPosition, 3, 3},
      {ScrollCode::PageUp, 0, 0},    {ScrollCode::Bottom, 0, 15},       {ScrollCode::Top, 0, 0},
  };
  for (const Case& c : cases) {
    d.UserScroll(1200, c.code, c.thumb);
    EXPECT_EQ(bar.position(), c.position) << static_cast<int>(c.code);
  }
  // Each request gives exactly one report, including ThumbTrack, which does not move the bar.
  ASSERT_EQ(seen.size(), std::size(cases));
  EXPECT_EQ(seen[5], std::make_pair(ScrollCode::ThumbTrack, 3)) << "the thumb's place while it is dragged";

  Control& progress = d.Item(1001);
  progress.SetRange(0, 200);
  progress.SetPosition(100);
  EXPECT_EQ(progress.position(), 100);
  // A progress bar has no page here, so the value is cut to the end of the range itself.
  progress.SetPosition(500);
  EXPECT_EQ(progress.position(), 200);
}

// A dialog that keeps its list filling the client area when the user resizes it.
class SizingDialog : public Dialog {
 public:
  SizingDialog() : Dialog(Res().dialogs.at(286)) {}
  std::vector<Size> sizes;
  // Records the size and makes the list a third of the client area each way, keeping its top left
  // corner. A client of 900 by 600 gives a list of 300 by 200.
  void OnSize(Size client) override {
    sizes.push_back(client);
    Control& list = Item(1097);
    Rect r = list.pos();
    list.SetPos(Rect{r.left, r.top, r.left + client.cx / 3, r.top + client.cy / 3});
  }
};

TEST_F(ListTree, ResizedDialogLaysItsControlsOutAgain) {
  SizingDialog d;
  OpenDialog open(d);
  // The template's size is in dialog units, so it must be converted before it can be compared with
  // the client size in pixels.
  EXPECT_EQ(d.clientSize(), ui.DialogUnitsToPixels(Size{339, 255}));
  d.UserResize(Size{900, 600});
  // A single entry also shows that opening the dialog did not call OnSize; only the resize did.
  ASSERT_EQ(d.sizes.size(), 1u);
  EXPECT_EQ(d.clientSize(), (Size{900, 600}));
  EXPECT_EQ(d.Item(1097).pos().Width(), 300);
}

TEST_F(ListTree, FolderChooserAnswersInTurn) {
  ui.QueueFolderAnswer("/media/card");
  // A queued nullopt stands for a user who cancels.
  ui.QueueFolderAnswer(std::nullopt);
  FolderDialogSpec a{"Card", "/"};
  FolderDialogSpec b{"Card", "/"};
  FolderDialogSpec c{"Card", "/tmp"};
  // The chosen folder comes back in the spec itself, so each call gets its own spec.
  EXPECT_EQ(CurrentUi().RunFolderDialog(a), kIdOk);
  EXPECT_EQ(a.folder, "/media/card");
  EXPECT_EQ(CurrentUi().RunFolderDialog(b), kIdCancel);
  // The queue is empty by now; the chooser then answers Cancel and leaves the starting folder as
  // it was.
  EXPECT_EQ(CurrentUi().RunFolderDialog(c), kIdCancel);
  EXPECT_EQ(c.folder, "/tmp");
  // Cancelled choosers are recorded too, so the count covers all three calls.
  ASSERT_EQ(ui.folderDialogs().size(), 3u);
  EXPECT_EQ(ui.folderDialogs()[2].folder, "/tmp");
}

}  // namespace
}  // namespace plat
