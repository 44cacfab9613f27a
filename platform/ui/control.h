#pragma once
// One control of a window, addressed by its numeric id: the state the program sets and reads
// (text, check, items, selection, range, ...) whatever its kind. Setters that a kind does not use
// keep the value without effect. Every change is passed to the window's peer, so a windowed back
// end shows it; the headless back end has no peer.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/ui/resources.h"
#include "platform/ui/ui_types.h"

namespace plat {

class Window;

// Owner-draw actions and item states (the values the drawing routines test).
inline constexpr uint32_t kDrawEntire = 0x1;
inline constexpr uint32_t kDrawSelect = 0x2;
inline constexpr uint32_t kDrawFocus = 0x4;
inline constexpr uint32_t kItemSelected = 0x1;
inline constexpr uint32_t kItemGrayed = 0x2;
inline constexpr uint32_t kItemDisabled = 0x4;
inline constexpr uint32_t kItemFocus = 0x10;

// A request to paint one owner-drawn item (or the whole control for item -1) onto a surface of
// the item's size.
struct DrawItem {
  CtrlId id = 0;
  int item = -1;
  uint32_t action = kDrawEntire;
  uint32_t state = 0;
  uintptr_t data = 0;  // the item's data
  Surface* surface = nullptr;
};

// Pictures for list views and buttons, all of one size.
struct ImageList {
  Size size;
  std::vector<Surface> images;
};

struct ListItem {
  std::string text;
  uintptr_t data = 0;
  bool selected = false;
};

// Tree-item state bits (the values the programs store with their trees).
inline constexpr uint32_t kTreeSelected = 0x0002;
inline constexpr uint32_t kTreeDropHilited = 0x0008;
inline constexpr uint32_t kTreeExpanded = 0x0020;
// Where a point lies on a tree item (hit-test answers).
inline constexpr uint32_t kTreeNowhere = 0x01;
inline constexpr uint32_t kTreeOnIcon = 0x02;
inline constexpr uint32_t kTreeOnLabel = 0x04;
inline constexpr uint32_t kTreeOnIndent = 0x08;
inline constexpr uint32_t kTreeOnButton = 0x10;
inline constexpr uint32_t kTreeOnRight = 0x20;
// Inserts an item after the last of its siblings.
inline constexpr TreeItem kTreeLast = 0xFFFFFFFFu;

struct TreeNode {
  TreeItem parent = 0;
  std::vector<TreeItem> children;
  std::string text;
  int image = -1;
  int selectedImage = -1;
  uintptr_t data = 0;
  uint32_t state = 0;
};

// What changed in a list view, for back ends that follow it row by row.
enum class RowChange : uint8_t {
  Inserted,   // the row is new
  Deleted,    // the row is gone (rows after it moved up)
  Updated,    // texts, data, image or position of the row
  Selection,  // selected or focus state of the row
  Scroll,     // the row is to be brought into view
  All,        // everything (sorting, clearing)
};

struct ListColumn {
  std::string text;
  int width = 0;
};

struct ListRow {
  std::vector<std::string> texts;  // column 0 is the item's label
  uintptr_t data = 0;
  int image = -1;
  bool selected = false;
  bool focused = false;
  Point position;  // icon views
};

class Control {
 public:
  Control(Window& owner, const ControlTemplate& t);

  CtrlId id() const { return id_; }
  CtrlKind kind() const { return kind_; }
  Window& owner() const { return owner_; }
  uint32_t style() const { return style_; }
  void ModifyStyle(uint32_t remove, uint32_t add);
  bool Is(CtrlKind k) const { return kind_ == k; }
  bool IsEditKind() const { return kind_ == CtrlKind::Edit || kind_ == CtrlKind::RichEdit; }
  // Position in dialog units inside its window, and alignment of a static text.
  const Rect& pos() const { return pos_; }
  void SetPos(const Rect& r);
  int align() const { return align_; }

  // Label of buttons and statics, content of edits, the text of a combo box's edit field.
  const std::string& text() const { return text_; }
  void SetText(std::string_view text);
  bool enabled() const { return enabled_; }
  void Enable(bool on);
  bool visible() const { return visible_; }
  void Show(bool on);

  // Edit: limit (0: no limit), selection [start, end) in bytes, modified flag, one undo step.
  size_t limit() const { return limit_; }
  void SetLimit(size_t n);
  int selStart() const { return selStart_; }
  int selEnd() const { return selEnd_; }
  void SetSel(int start, int end);  // -1 as end: to the end of the text
  std::string SelectedText() const;
  // Replaces the selection as the program does (no limit applied); caret after the new text.
  // An edit that cannot be undone empties the undo step instead of recording one.
  void ReplaceSel(std::string_view text, bool canUndo = true);
  bool modified() const { return modified_; }
  void SetModified(bool m) { modified_ = m; }
  bool CanUndo() const { return canUndo_; }
  void Undo();
  void ScrollCaret() {}

  // Buttons: 0 unchecked, 1 checked, 2 indeterminate.
  int check() const { return check_; }
  void SetCheck(int state);

  // List and combo boxes.
  int AddString(std::string_view text);  // sorted boxes insert in order; the index
  int InsertString(int index, std::string_view text);
  bool DeleteString(int index);
  void ResetContent();
  int count() const { return static_cast<int>(items_.size()); }
  const std::vector<ListItem>& items() const { return items_; }
  std::string ItemText(int index) const;
  int FindStringExact(std::string_view text) const;  // without regard to case; -1 when none
  bool SetItemData(int index, uintptr_t data);
  uintptr_t ItemData(int index) const;
  int curSel() const { return curSel_; }
  bool SetCurSel(int index);  // -1 clears; false for an index out of range
  int itemHeight() const { return itemHeight_; }
  void SetItemHeight(int h) { itemHeight_ = h; }

  // List views.
  int InsertColumn(int index, std::string_view text, int width);
  const std::vector<ListColumn>& columns() const { return columns_; }
  void SetColumnWidth(int col, int width);
  int InsertRow(int index, std::string_view text, int image = -1);
  bool DeleteRow(int index);
  void DeleteAllRows();
  int rowCount() const { return static_cast<int>(rows_.size()); }
  const std::vector<ListRow>& rows() const { return rows_; }
  ListRow* Row(int index);
  bool SetRowText(int row, int col, std::string_view text);
  std::string RowText(int row, int col) const;
  bool SetRowData(int row, uintptr_t data);
  bool SetRowSelected(int row, bool selected);
  bool SetRowImage(int row, int image);
  bool SetRowPosition(int row, Point p);
  int NextSelected(int after = -1) const;  // the first selected row after the index; -1 when none
  // Sorts the rows with a comparer of their data (negative: a before b); stable.
  void SortRows(const std::function<int(uintptr_t a, uintptr_t b)>& compare);
  void SetImageList(const ImageList* list, bool small);
  int SelectedCount() const;
  // Scrolling: the first row in view, and how many rows the control shows at once (the back end
  // keeps both up to date; without one they follow from the control's size and a 16-pixel row).
  int topIndex() const { return topIndex_; }
  int visibleRows() const;
  // Brings a row into view, scrolling as little as possible; false for a row out of range.
  bool EnsureVisible(int row);
  // For back ends: the view as the user scrolled it.
  void SetScrollState(int topIndex, int visibleRows);

  // Tree views (the normal images are the big image list). Handles stay valid until the item is
  // deleted. Selecting an item, by program or user, reports SelChange with the item.
  TreeItem InsertItem(TreeItem parent, std::string_view text, int image = -1, int selectedImage = -1,
                      uintptr_t data = 0, TreeItem after = kTreeLast);
  bool DeleteItem(TreeItem item);  // with its children
  void DeleteAllItems();
  const TreeNode* Node(TreeItem item) const;
  int itemCount() const { return static_cast<int>(nodes_.size()); }
  std::string NodeText(TreeItem item) const;
  bool SetNodeText(TreeItem item, std::string_view text);
  uintptr_t NodeData(TreeItem item) const;
  bool SetNodeData(TreeItem item, uintptr_t data);
  bool SetNodeImage(TreeItem item, int image, int selectedImage);
  uint32_t NodeState(TreeItem item, uint32_t mask = 0xFFFFFFFFu) const;
  bool SetNodeState(TreeItem item, uint32_t state, uint32_t mask);
  TreeItem ParentItem(TreeItem item) const;
  TreeItem ChildItem(TreeItem item) const;  // the first child; of 0: the first top-level item
  TreeItem NextSiblingItem(TreeItem item) const;
  TreeItem selectedItem() const { return caret_; }
  bool SelectItem(TreeItem item);  // 0 clears the selection
  bool Expand(TreeItem item, bool expand);
  // Expands the item's ancestors so that it shows.
  bool EnsureVisibleItem(TreeItem item);
  TreeItem dropHilight() const { return dropHilight_; }
  bool SelectDropTarget(TreeItem item);  // 0 removes the drop highlight
  int indent() const { return indent_; }
  void SetIndent(int pixels);
  // The items that show (their ancestors expanded), top to bottom.
  std::vector<TreeItem> VisibleItems() const;
  // The item at a point of the control's client area, and where on it the point lies.
  TreeItem HitTest(Point client, uint32_t* where = nullptr) const;

  // Scroll bars: the page (the thumb's size in positions).
  int page() const { return page_; }
  void SetPage(int page);
  const ImageList* imageList(bool small) const { return small ? smallImages_ : bigImages_; }

  // Spin and slider ranges and positions.
  int lower() const { return lower_; }
  int upper() const { return upper_; }
  void SetRange(int lower, int upper);
  int position() const { return position_; }
  void SetPosition(int p);
  // Sliders: a tick mark every so many positions (0: none).
  int tickFrequency() const { return tickFrequency_; }
  void SetTickFrequency(int positions);
  CtrlId buddy() const { return buddy_; }

  // Edits: the font the text is shown in (none: the window's font) and the tab stops, in pixels
  // from the text's left edge (none: the toolkit's own).
  const std::optional<Font>& font() const { return font_; }
  void SetFont(const Font& f);
  const std::vector<int>& tabStops() const { return tabStops_; }
  void SetTabStops(std::vector<int> pixels);

  // Tool tip of the control; the back end shows it while the mouse rests on the control.
  const std::string& tip() const { return tip_; }
  bool tipActive() const { return tipActive_; }
  int tipDelay() const { return tipDelay_; }
  void SetTip(std::string_view text, bool active);
  void SetTipDelay(int ms);

  // Buttons and pictures with a picture of their own.
  const Surface* bitmap() const { return bitmap_.get(); }
  void SetBitmap(std::shared_ptr<const Surface> s);

  // Owner-drawn list boxes, combo boxes, list views (one call per row, all columns), buttons and
  // pictures are painted by this handler.
  using DrawHandler = std::function<void(DrawItem&)>;
  void SetDrawHandler(DrawHandler h) { draw_ = std::move(h); }
  // Paints item (or the whole control for -1) through the handler onto a new surface; empty when
  // the control has no handler. A list-view row adds its own selected and focus states.
  Surface Paint(int item, int width, int height, uint32_t state = 0, uint32_t action = kDrawEntire) const;
  bool ownerDrawn() const { return static_cast<bool>(draw_); }

 private:
  void Changed();
  void RowChanged(RowChange what, int row);
  void TreeChanged();
  void EraseNode(TreeItem item);

  Window& owner_;
  CtrlId id_;
  CtrlKind kind_;
  uint32_t style_;
  Rect pos_;
  int align_;
  std::string text_;
  std::optional<Font> font_;
  std::vector<int> tabStops_;
  bool enabled_ = true;
  bool visible_ = true;
  size_t limit_ = 0;
  int selStart_ = 0;
  int selEnd_ = 0;
  bool modified_ = false;
  bool canUndo_ = false;
  std::string undoText_;
  int check_ = 0;
  std::vector<ListItem> items_;
  int curSel_ = -1;
  int itemHeight_ = 0;
  std::vector<ListColumn> columns_;
  std::vector<ListRow> rows_;
  const ImageList* smallImages_ = nullptr;
  const ImageList* bigImages_ = nullptr;
  int topIndex_ = 0;
  int visibleRows_ = 0;
  std::map<TreeItem, TreeNode> nodes_;
  std::vector<TreeItem> roots_;
  TreeItem nextItem_ = 1;
  TreeItem caret_ = 0;
  TreeItem dropHilight_ = 0;
  int indent_ = 19;
  int page_ = 0;
  int lower_ = 0;
  int upper_ = 100;
  int position_ = 0;
  int tickFrequency_ = 0;
  CtrlId buddy_ = 0;
  std::string tip_;
  bool tipActive_ = false;
  int tipDelay_ = 500;
  std::shared_ptr<const Surface> bitmap_;
  DrawHandler draw_;

  friend class Window;
};

}  // namespace plat
