/*
 * Keeps the state of one control and reports changes to the window that owns it. Most setters
 * follow one path: check or clamp the argument, store it, then call Changed for the control as a
 * whole or RowChanged with the row and the kind of change. The report comes after the store, so
 * the owner reads the new state when it is called. List boxes and combo boxes work on items_, list
 * views on rows_ and columns_, and edits on text_ with a byte selection and a saved copy for undo.
 * Paint runs the other way: it hands an owner-draw handler a fresh surface together with the
 * item's state and data.
 */
#include "platform/ui/control.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/window.h"

namespace plat {

namespace {

// The size test must come first, because std::equal reads as many characters from b as a has. The
// casts matter too: tolower is undefined for negative values, which a plain char above 127 can be.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Orders by the first differing character, then by length: "ab" against "ABC" agrees for two
// characters and gives -1 because it is shorter.
int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int x = std::tolower(static_cast<unsigned char>(a[i]));
    int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

// Edits start empty: a label in their template is dropped rather than shown as content.
Control::Control(Window& owner, const ControlTemplate& t)
    : owner_(owner),
      id_(t.id),
      kind_(t.kind),
      style_(t.style),
      pos_(t.pos),
      align_(t.align),
      text_(t.kind == CtrlKind::Edit || t.kind == CtrlKind::RichEdit ? std::string() : t.label),
      enabled_(!t.disabled),
      visible_(!t.hidden),
      buddy_(t.buddy) {}

void Control::Changed() { owner_.ControlChanged(*this); }

void Control::ModifyStyle(uint32_t remove, uint32_t add) {
  // Bits are removed before others are added, so a bit named in both arguments ends up set.
  style_ = (style_ & ~remove) | add;
  Changed();
}

void Control::SetPos(const Rect& r) {
  pos_ = r;
  Changed();
}

// Replacing the text drops the undo step but leaves modified_ alone; ReplaceSel and Undo are what
// set that flag here.
void Control::SetText(std::string_view text) {
  text_ = std::string(text);
  int end = static_cast<int>(text_.size());
  // Both ends are pulled back into the new text, since SelectedText and ReplaceSel use them as
  // string positions and std::string throws for a start past its end.
  selStart_ = std::min(selStart_, end);
  selEnd_ = std::min(selEnd_, end);
  canUndo_ = false;
  Changed();
}

void Control::Enable(bool on) {
  enabled_ = on;
  Changed();
}

void Control::Show(bool on) {
  visible_ = on;
  Changed();
}

void Control::SetFont(const Font& f) {
  font_ = f;
  Changed();
}

void Control::SetTabStops(std::vector<int> pixels) {
  tabStops_ = std::move(pixels);
  Changed();
}

void Control::SetLimit(size_t n) {
  limit_ = n;
  Changed();
}

// Out-of-range ends are clamped and reversed ones swapped, so selStart_ never exceeds selEnd_
// afterwards. With 10 bytes of text, (7, 3) selects 3 to 7 and (4, -1) selects 4 to 10.
void Control::SetSel(int start, int end) {
  int size = static_cast<int>(text_.size());
  if (start < 0) {  // Windows: a start of -1 removes the selection, keeping the caret
    selStart_ = selEnd_;
    Changed();
    return;
  }
  if (end < 0 || end > size) end = size;
  start = std::min(start, size);
  if (start > end) std::swap(start, end);
  selStart_ = start;
  selEnd_ = end;
  Changed();
}

std::string Control::SelectedText() const {
  return text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selEnd_ - selStart_));
}

void Control::ReplaceSel(std::string_view text, bool canUndo) {
  // The step holds the whole old text, not the replaced part, so Undo needs no positions.
  if (canUndo) undoText_ = text_;
  else undoText_.clear();
  text_.replace(static_cast<size_t>(selStart_), static_cast<size_t>(selEnd_ - selStart_), text);
  // The caret lands behind the new text: replacing bytes 1 to 3 of "hello" with "XYZ" gives
  // "hXYZlo" and a caret at 4.
  selStart_ = selEnd_ = selStart_ + static_cast<int>(text.size());
  canUndo_ = canUndo;
  modified_ = true;
  Changed();
}

void Control::Undo() {
  if (!canUndo_) return;
  // canUndo_ stays set after the swap, which is what lets the next call swap back.
  std::swap(text_, undoText_);  // a second undo redoes, as edit controls do
  selStart_ = selEnd_ = static_cast<int>(text_.size());
  modified_ = true;
  Changed();
}

void Control::SetCheck(int state) {
  check_ = state;
  Changed();
}

// Without the sort style, or when the box is owner-drawn, the string is appended. Otherwise a
// linear scan passes every item that is less or equal, so a duplicate goes behind its equals:
// "Banana" goes to index 1 between "Apple" and "pear".
int Control::AddString(std::string_view text) {
  int index = count();
  if (style_ & style::kSort && !(style_ & style::kOwnerDraw)) {
    index = 0;
    while (index < count() && CompareNoCase(items_[static_cast<size_t>(index)].text, text) <= 0) ++index;
  }
  return InsertString(index, text);
}

// An index out of range appends. The returned index is where the item really went.
int Control::InsertString(int index, std::string_view text) {
  if (index < 0 || index > count()) index = count();
  items_.insert(items_.begin() + index, ListItem{std::string(text), 0, false});
  // Keeps the same item selected as it moves down: selection 2 becomes 3 after an insert at 1. No
  // selection (-1) is below any index and stays.
  if (curSel_ >= index) ++curSel_;
  Changed();
  return index;
}

bool Control::DeleteString(int index) {
  if (index < 0 || index >= count()) return false;
  items_.erase(items_.begin() + index);
  // Deleting the selected item leaves nothing selected; deleting one above it moves the selection
  // up with its item.
  if (curSel_ == index) curSel_ = -1;
  else if (curSel_ > index) --curSel_;
  Changed();
  return true;
}

void Control::ResetContent() {
  items_.clear();
  curSel_ = -1;
  if (kind_ == CtrlKind::ComboBox) text_.clear();
  Changed();
}

std::string Control::ItemText(int index) const {
  if (index < 0 || index >= count()) return {};
  return items_[static_cast<size_t>(index)].text;
}

int Control::FindStringExact(std::string_view text) const {
  for (int i = 0; i < count(); ++i) {
    if (EqualNoCase(items_[static_cast<size_t>(i)].text, text)) return i;
  }
  return -1;
}

// Sends no change report, unlike SetRowData; Paint reads the data afresh for each item it draws.
bool Control::SetItemData(int index, uintptr_t data) {
  if (index < 0 || index >= count()) return false;
  items_[static_cast<size_t>(index)].data = data;
  return true;
}

uintptr_t Control::ItemData(int index) const {
  if (index < 0 || index >= count()) return 0;
  return items_[static_cast<size_t>(index)].data;
}

// An index out of range still clears the selection although the call returns false. That path
// leaves a combo box's text as it was, while a valid -1 empties it.
bool Control::SetCurSel(int index) {
  if (index < -1 || index >= count()) {
    curSel_ = -1;
    Changed();
    return false;
  }
  curSel_ = index;
  if (kind_ == CtrlKind::ComboBox) text_ = index >= 0 ? items_[static_cast<size_t>(index)].text : "";
  Changed();
  return true;
}

int Control::InsertColumn(int index, std::string_view text, int width) {
  int n = static_cast<int>(columns_.size());
  if (index < 0 || index > n) index = n;
  columns_.insert(columns_.begin() + index, ListColumn{std::string(text), width});
  Changed();
  return index;
}

void Control::SetColumnWidth(int col, int width) {
  if (col < 0 || col >= static_cast<int>(columns_.size())) return;
  columns_[static_cast<size_t>(col)].width = width;
  Changed();
}

// The new row has just the text of column 0; SetRowText adds further cells when they are first
// set.
int Control::InsertRow(int index, std::string_view text, int image) {
  if (index < 0 || index > rowCount()) index = rowCount();
  ListRow row;
  row.texts.push_back(std::string(text));
  row.image = image;
  rows_.insert(rows_.begin() + index, std::move(row));
  RowChanged(RowChange::Inserted, index);
  return index;
}

bool Control::DeleteRow(int index) {
  if (index < 0 || index >= rowCount()) return false;
  rows_.erase(rows_.begin() + index);
  // Keeps the first visible row inside the shortened list: with 5 rows and topIndex_ 4, one
  // deletion brings it to 3.
  if (topIndex_ > 0 && topIndex_ >= rowCount()) topIndex_ = std::max(rowCount() - 1, 0);
  RowChanged(RowChange::Deleted, index);
  return true;
}

void Control::DeleteAllRows() {
  rows_.clear();
  topIndex_ = 0;
  RowChanged(RowChange::All, -1);
}

// The pointer goes into rows_, so inserting or deleting rows can invalidate it and sorting can put
// another row behind it. Changes made through it are not reported.
ListRow* Control::Row(int index) {
  if (index < 0 || index >= rowCount()) return nullptr;
  return &rows_[static_cast<size_t>(index)];
}

bool Control::SetRowText(int row, int col, std::string_view text) {
  ListRow* r = Row(row);
  if (!r || col < 0) return false;
  // Cells grow on demand and the column is not checked against columns_: setting column 3 of a row
  // with one text makes four, the two between them empty.
  if (r->texts.size() <= static_cast<size_t>(col)) r->texts.resize(static_cast<size_t>(col) + 1);
  r->texts[static_cast<size_t>(col)] = std::string(text);
  RowChanged(RowChange::Updated, row);
  return true;
}

std::string Control::RowText(int row, int col) const {
  if (row < 0 || row >= rowCount() || col < 0) return {};
  const ListRow& r = rows_[static_cast<size_t>(row)];
  return static_cast<size_t>(col) < r.texts.size() ? r.texts[static_cast<size_t>(col)] : std::string();
}

bool Control::SetRowData(int row, uintptr_t data) {
  ListRow* r = Row(row);
  if (!r) return false;
  r->data = data;
  RowChanged(RowChange::Updated, row);
  return true;
}

bool Control::SetRowSelected(int row, bool selected) {
  ListRow* r = Row(row);
  if (!r) return false;
  // This runs before the test for an unchanged state, so selecting an already selected row still
  // clears the others. Each row cleared is reported by itself.
  if (selected && (style_ & style::kSingleSel)) {
    for (int i = 0; i < rowCount(); ++i) {
      if (i != row && rows_[static_cast<size_t>(i)].selected) {
        rows_[static_cast<size_t>(i)].selected = false;
        RowChanged(RowChange::Selection, i);
      }
    }
  }
  if (r->selected == selected) return true;
  r->selected = selected;
  RowChanged(RowChange::Selection, row);
  return true;
}

bool Control::SetRowImage(int row, int image) {
  ListRow* r = Row(row);
  if (!r) return false;
  r->image = image;
  RowChanged(RowChange::Updated, row);
  return true;
}

bool Control::SetRowPosition(int row, Point p) {
  ListRow* r = Row(row);
  if (!r) return false;
  r->position = p;
  RowChanged(RowChange::Updated, row);
  return true;
}

// Passing the last result back in walks the whole selection; -1 starts at row 0.
int Control::NextSelected(int after) const {
  for (int i = std::max(after + 1, 0); i < rowCount(); ++i) {
    if (rows_[static_cast<size_t>(i)].selected) return i;
  }
  return -1;
}

// The comparer sees the rows' data values, not their texts, and must give a consistent order as
// std::stable_sort requires. Selection and focus flags travel with their rows, while topIndex_
// stays put.
void Control::SortRows(const std::function<int(uintptr_t, uintptr_t)>& compare) {
  std::stable_sort(rows_.begin(), rows_.end(),
                   [&](const ListRow& a, const ListRow& b) { return compare(a.data, b.data) < 0; });
  RowChanged(RowChange::All, -1);
}

// The list is kept by pointer and not owned here, so it must live as long as the control may use
// it.
void Control::SetImageList(const ImageList* list, bool small) {
  (small ? smallImages_ : bigImages_) = list;
  Changed();
}

void Control::RowChanged(RowChange what, int row) { owner_.RowsChanged(*this, what, row); }

int Control::SelectedCount() const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const ListRow& r) { return r.selected; }));
}

int Control::visibleRows() const {
  if (visibleRows_ > 0) return visibleRows_;
  // Without a back end's count: the control's height in pixels of the dialog font, less a
  // heading in report view, in rows of 16 pixels.
  int h = pos_.Height() * 13 / 8;
  // For example, a height of 80 units gives 130 pixels; report view leaves 112, which is 7 rows,
  // and other views show 8.
  if ((style_ & style::kListViewMask) == style::kReport) h -= 18;
  return std::max(h / 16, 1);
}

// With 7 rows in view from row 0, asking for row 10 sets topIndex_ to 4, so rows 4 to 10 show. The
// scroll is reported even when topIndex_ did not move.
bool Control::EnsureVisible(int row) {
  if (row < 0 || row >= rowCount()) return false;
  int page = visibleRows();
  if (row < topIndex_) topIndex_ = row;
  else if (row >= topIndex_ + page) topIndex_ = row - page + 1;
  RowChanged(RowChange::Scroll, row);
  return true;
}

// Makes no report, as the values come from the back end itself. The inner max keeps the upper
// bound at 0 for an empty list, since std::clamp needs ordered bounds. A count of 0 brings back
// the estimate in visibleRows.
void Control::SetScrollState(int topIndex, int visibleRows) {
  topIndex_ = std::clamp(topIndex, 0, std::max(rowCount() - 1, 0));
  visibleRows_ = std::max(visibleRows, 0);
}

void Control::SetPage(int page) {
  page_ = std::max(page, 0);
  Changed();
}

// The bounds may be given in reverse and are stored that way; they are ordered just for the clamp.
// A range of 100 to 0 turns position 120 into 100.
void Control::SetRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
  int lo = std::min(lower, upper), hi = std::max(lower, upper);
  position_ = std::clamp(position_, lo, hi);
  Changed();
}

void Control::SetPosition(int p) {
  int lo = std::min(lower_, upper_), hi = std::max(lower_, upper_);
  position_ = std::clamp(p, lo, hi);
  Changed();
}

void Control::SetTickFrequency(int positions) {
  tickFrequency_ = std::max(positions, 0);
  Changed();
}

void Control::SetTip(std::string_view text, bool active) {
  tip_ = std::string(text);
  tipActive_ = active;
  Changed();
}

void Control::SetTipDelay(int ms) {
  tipDelay_ = ms;
  Changed();
}

void Control::SetBitmap(std::shared_ptr<const Surface> s) {
  bitmap_ = std::move(s);
  Changed();
}

// Item -1, or one out of range, fails both range checks and reaches the handler with data 0. The
// handler must not keep di.surface, which points to a local of this call.
Surface Control::Paint(int item, int width, int height, uint32_t state, uint32_t action) const {
  if (!draw_ || width <= 0 || height <= 0) return Surface();
  Surface s(width, height);
  DrawItem di;
  di.id = id_;
  di.item = item;
  di.action = action;
  // A disabled control marks each item it paints as disabled, on top of the states the caller
  // passed.
  di.state = state | (enabled_ ? 0 : kItemDisabled);
  di.surface = &s;
  if (kind_ == CtrlKind::ListView) {
    // A list-view row is drawn whole (every column) in the state the list holds for it.
    if (item >= 0 && item < rowCount()) {
      const ListRow& r = rows_[static_cast<size_t>(item)];
      di.data = r.data;
      if (r.selected) di.state |= kItemSelected;
      if (r.focused) di.state |= kItemFocus;
    }
  } else if (item >= 0 && item < count()) {
    di.data = items_[static_cast<size_t>(item)].data;
  }
  draw_(di);
  return s;
}

}  // namespace plat
