// Tree views of the control model: items in a hierarchy under handles, their states, selection,
// drop highlight and the layout that hit tests use when no back end shows the tree.
#include <algorithm>

#include "platform/ui/control.h"
#include "platform/ui/window.h"

namespace plat {

namespace {

// Row height and label width of the model's own layout (what a headless run answers).
constexpr int kTreeRowHeight = 16;
// The width counts bytes, not characters, at 6 pixels each plus 4: "abc" gives 3 * 6 + 4 = 22.
// HitTest ends the label zone with it.
int LabelWidth(const std::string& text) { return static_cast<int>(text.size()) * 6 + 4; }

}  // namespace

void Control::TreeChanged() { Changed(); }

// Adds an item under parent, or at the root when parent is 0. It goes last for kTreeLast, first
// when after is 0, and otherwise right behind after, which must already be a child of the same
// parent. An unknown parent or after returns 0 and leaves the tree as it was.
TreeItem Control::InsertItem(TreeItem parent, std::string_view text, int image, int selectedImage, uintptr_t data,
                             TreeItem after) {
  if (parent != 0 && !nodes_.count(parent)) return 0;
  std::vector<TreeItem>& siblings = parent == 0 ? roots_ : nodes_[parent].children;
  auto at = siblings.end();
  if (after != kTreeLast) {
    if (after == 0) {
      at = siblings.begin();
    } else {
      auto it = std::find(siblings.begin(), siblings.end(), after);
      if (it == siblings.end()) return 0;
      at = it + 1;
    }
  }
  // The handle is taken once the checks have passed, so a refused insert uses none up.
  TreeItem h = nextItem_++;
  TreeNode n;
  n.parent = parent;
  n.text = std::string(text);
  n.image = image;
  n.selectedImage = selectedImage;
  n.data = data;
  siblings.insert(at, h);
  nodes_.emplace(h, std::move(n));
  TreeChanged();
  return h;
}

// Removes a node and everything below it, clearing caret_ and dropHilight_ when they name a
// removed item. The parent's child list is left alone, so DeleteItem unlinks the top item first.
void Control::EraseNode(TreeItem item) {
  auto it = nodes_.find(item);
  if (it == nodes_.end()) return;
  // A copy, because the recursive calls erase entries from nodes_ while the loop runs.
  std::vector<TreeItem> children = it->second.children;
  for (TreeItem c : children) EraseNode(c);
  if (caret_ == item) caret_ = 0;
  if (dropHilight_ == item) dropHilight_ = 0;
  nodes_.erase(item);
}

bool Control::DeleteItem(TreeItem item) {
  auto it = nodes_.find(item);
  if (it == nodes_.end()) return false;
  TreeItem parent = it->second.parent;
  std::vector<TreeItem>& siblings = parent == 0 ? roots_ : nodes_[parent].children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
  // Compared with caret_ after the erase, this shows whether the selection lay anywhere in the
  // removed subtree, not just on item itself.
  bool hadCaret = caret_ != 0;
  EraseNode(item);
  TreeChanged();
  // The selection went with the item: the window hears that none is selected now.
  if (hadCaret && caret_ == 0) owner_.SendNotify(id_, Notify::SelChange, NotifyInfo{});
  return true;
}

// Unlike DeleteItem, this sends no SelChange even if an item was selected. nextItem_ is not reset,
// so handles from before the clear do not come back for new items.
void Control::DeleteAllItems() {
  nodes_.clear();
  roots_.clear();
  caret_ = 0;
  dropHilight_ = 0;
  TreeChanged();
}

// The pointer leads into nodes_, so it must not be kept past the deletion of the item.
const TreeNode* Control::Node(TreeItem item) const {
  auto it = nodes_.find(item);
  return it == nodes_.end() ? nullptr : &it->second;
}

std::string Control::NodeText(TreeItem item) const {
  const TreeNode* n = Node(item);
  return n ? n->text : std::string();
}

bool Control::SetNodeText(TreeItem item, std::string_view text) {
  auto it = nodes_.find(item);
  if (it == nodes_.end()) return false;
  it->second.text = std::string(text);
  TreeChanged();
  return true;
}

uintptr_t Control::NodeData(TreeItem item) const {
  const TreeNode* n = Node(item);
  return n ? n->data : 0;
}

// Data plays no part in the layout or the states, so there is no TreeChanged here, unlike for text
// and images.
bool Control::SetNodeData(TreeItem item, uintptr_t data) {
  auto it = nodes_.find(item);
  if (it == nodes_.end()) return false;
  it->second.data = data;
  return true;
}

bool Control::SetNodeImage(TreeItem item, int image, int selectedImage) {
  auto it = nodes_.find(item);
  if (it == nodes_.end()) return false;
  it->second.image = image;
  it->second.selectedImage = selectedImage;
  TreeChanged();
  return true;
}

uint32_t Control::NodeState(TreeItem item, uint32_t mask) const {
  const TreeNode* n = Node(item);
  if (!n) return 0;
  // The selected and drop bits are worked out from caret_ and dropHilight_ rather than read from
  // the node, so at most one item can report each of them.
  uint32_t state = n->state & ~(kTreeSelected | kTreeDropHilited);
  if (item == caret_) state |= kTreeSelected;
  if (item == dropHilight_) state |= kTreeDropHilited;
  return state & mask;
}

bool Control::SetNodeState(TreeItem item, uint32_t state, uint32_t mask) {
  auto it = nodes_.find(item);
  if (it == nodes_.end()) return false;
  // Selection and drop highlight belong to one item at a time; setting them here moves them
  // without a report, as a program that restores saved states expects.
  if (mask & kTreeSelected) {
    // Clearing the bit on an item that is not the caret leaves the selection where it is.
    if (state & kTreeSelected) caret_ = item;
    else if (caret_ == item) caret_ = 0;
  }
  if (mask & kTreeDropHilited) {
    if (state & kTreeDropHilited) dropHilight_ = item;
    else if (dropHilight_ == item) dropHilight_ = 0;
  }
  // The remaining mask bits are stored in the node. With kTreeExpanded in mask and 0 in state, the
  // item collapses and its other stored bits stay.
  uint32_t keep = mask & ~(kTreeSelected | kTreeDropHilited);
  it->second.state = (it->second.state & ~keep) | (state & keep);
  TreeChanged();
  return true;
}

TreeItem Control::ParentItem(TreeItem item) const {
  const TreeNode* n = Node(item);
  return n ? n->parent : 0;
}

// Item 0 yields the first root, so a walk over the whole tree can start with ChildItem(0) and go
// on with NextSiblingItem.
TreeItem Control::ChildItem(TreeItem item) const {
  if (item == 0) return roots_.empty() ? 0 : roots_.front();
  const TreeNode* n = Node(item);
  return n && !n->children.empty() ? n->children.front() : 0;
}

// Searches the parent's list from the front at each call, so stepping through a long list of
// siblings takes quadratic time.
TreeItem Control::NextSiblingItem(TreeItem item) const {
  const TreeNode* n = Node(item);
  if (!n) return 0;
  const std::vector<TreeItem>& siblings = n->parent == 0 ? roots_ : nodes_.at(n->parent).children;
  auto it = std::find(siblings.begin(), siblings.end(), item);
  return it != siblings.end() && it + 1 != siblings.end() ? *(it + 1) : 0;
}

// Item 0 clears the selection. Selecting the current item again succeeds without a notification
// and without opening its parents.
bool Control::SelectItem(TreeItem item) {
  if (item != 0 && !nodes_.count(item)) return false;
  if (caret_ == item) return true;
  // Set before the notification, so a handler that asks for the selection gets the new one.
  caret_ = item;
  if (item != 0) EnsureVisibleItem(item);
  TreeChanged();
  NotifyInfo info;
  info.item = static_cast<int>(item);
  owner_.SendNotify(id_, Notify::SelChange, info);
  return true;
}

// The bit is kept even on an item without children and takes effect once some are added.
// Collapsing leaves caret_ alone, even when the selected item is hidden by it.
bool Control::Expand(TreeItem item, bool expand) {
  auto it = nodes_.find(item);
  if (it == nodes_.end()) return false;
  if (expand) it->second.state |= kTreeExpanded;
  else it->second.state &= ~kTreeExpanded;
  TreeChanged();
  return true;
}

// Opens the ancestors but not the item itself, and reports one change at most, however many levels
// were opened.
bool Control::EnsureVisibleItem(TreeItem item) {
  if (!nodes_.count(item)) return false;
  bool changed = false;
  for (TreeItem p = nodes_[item].parent; p != 0; p = nodes_[p].parent) {
    if (!(nodes_[p].state & kTreeExpanded)) {
      nodes_[p].state |= kTreeExpanded;
      changed = true;
    }
  }
  if (changed) TreeChanged();
  return true;
}

// Item 0 removes the highlight. The window gets no notification, in contrast to SelectItem.
bool Control::SelectDropTarget(TreeItem item) {
  if (item != 0 && !nodes_.count(item)) return false;
  if (dropHilight_ == item) return true;
  dropHilight_ = item;
  TreeChanged();
  return true;
}

void Control::SetIndent(int pixels) {
  indent_ = std::max(pixels, 0);
  TreeChanged();
}

// The position in the result is the row number HitTest uses. An expanded item under a collapsed
// one is left out, since its parent's children are not pushed.
std::vector<TreeItem> Control::VisibleItems() const {
  std::vector<TreeItem> out;
  // Depth first, children only under expanded items.
  std::vector<TreeItem> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    TreeItem h = stack.back();
    stack.pop_back();
    out.push_back(h);
    const TreeNode& n = nodes_.at(h);
    // Children go on in reverse so that the first is popped next. With roots A and D, and B and C
    // under an open A, the order is A, B, C, D.
    if (n.state & kTreeExpanded) stack.insert(stack.end(), n.children.rbegin(), n.children.rend());
  }
  return out;
}

TreeItem Control::HitTest(Point client, uint32_t* where) const {
  TreeItem item = 0;
  uint32_t flags = kTreeNowhere;
  if (owner_.peer() && owner_.peer()->TreeHitTest(*this, client, item, flags)) {
    if (where) *where = flags;
    return item;
  }
  // One row per visible item; each level indents by the indent, and a tree with lines keeps a
  // column for the expand buttons before the first level.
  std::vector<TreeItem> rows = VisibleItems();
  // Negative y needs its own case: -5 / 16 is 0 in integer division and would hit the first row.
  int row = client.y >= 0 ? client.y / kTreeRowHeight : -1;
  if (row >= 0 && row < static_cast<int>(rows.size()) && client.x >= 0) {
    item = rows[static_cast<size_t>(row)];
    int level = 0;
    for (TreeItem p = nodes_.at(item).parent; p != 0; p = nodes_.at(p).parent) ++level;
    // With lines, an indent of 20 and level 1, x is 40. The button takes 20 to 39 if the item has
    // children, and the rest of 0 to 39 is indent. Images 16 wide put the icon at 40 to 57, and
    // the label "abc" covers 58 to 79.
    int x = level * indent_ + ((style_ & style::kTreeLines) ? indent_ : 0);
    const ImageList* images = bigImages_;
    int icon = images && !images->images.empty() ? images->size.cx + 2 : 0;
    int label = LabelWidth(nodes_.at(item).text);
    if (client.x < x) {
      bool button = (style_ & style::kTreeLines) && !nodes_.at(item).children.empty() && client.x >= x - indent_;
      flags = button ? kTreeOnButton : kTreeOnIndent;
    } else if (client.x < x + icon) {
      flags = kTreeOnIcon;
    } else if (client.x < x + icon + label) {
      flags = kTreeOnLabel;
    } else {
      flags = kTreeOnRight;
    }
  }
  if (where) *where = flags;
  return item;
}

}  // namespace plat
