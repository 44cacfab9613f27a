// Tree views of the windowed back end: the toolkit's tree control over the model's items. An
// item's text, pictures and states follow the model; the native items are built again only
// when the tree's shape changed.
#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/wx/wx_controls.h"

namespace plat {

namespace {

// Keeps a toolkit tree control and a model tree in step. The user's selections, expansions, drags
// and label edits arrive as toolkit events, are turned into model handles through the ItemData on
// the native items, and go to the model inside the site's UserInput. In the other direction Sync
// reads the model and writes what differs, finding native items through natives_. It holds
// syncing_ meanwhile, so that selection and expansion events it causes itself are not taken for
// the user's.
wxString W(const std::string& s) { return wxString::FromUTF8(ShownUtf8(s).c_str()); }
std::string U(const wxString& s) { return std::string(s.utf8_str()); }

class ItemData : public wxTreeItemData {
 public:
  explicit ItemData(TreeItem h) : handle(h) {}
  TreeItem handle;
};

class TreeView : public wxTreeCtrl, public ModelControl {
 public:
  // Ids 0 and 0xFFFF become wxID_ANY, while the handlers keep the model's own id. The control
  // stays empty until the first Sync.
  TreeView(ControlSite& site, wxWindow* parent, Control& c, wxPoint at, wxSize size)
      : wxTreeCtrl(parent, c.id() == 0xFFFF || c.id() == 0 ? wxID_ANY : static_cast<int>(c.id()), at, size,
                   Style(c)),
        site_(site),
        c_(c) {
    CtrlId id = c.id();
    Bind(wxEVT_TREE_SEL_CHANGED, [this, id](wxTreeEvent& e) {
      if (syncing_) return;
      TreeItem h = Handle(e.GetItem());
      if (h != 0 && h != c_.selectedItem()) site_.UserInput(id, [&] { site_.model().UserSelectItem(id, h); });
    });
    auto expand = [this, id](wxTreeEvent& e, bool on) {
      if (syncing_) return;
      TreeItem h = Handle(e.GetItem());
      // Passes on real changes only: a collapse event for a node the model already holds collapsed
      // compares false with false and stops here.
      if (h != 0 && ((c_.NodeState(h, kTreeExpanded) != 0) != on))
        site_.UserInput(id, [&] { site_.model().UserExpand(id, h, on); });
    };
    Bind(wxEVT_TREE_ITEM_EXPANDED, [expand](wxTreeEvent& e) { expand(e, true); });
    Bind(wxEVT_TREE_ITEM_COLLAPSED, [expand](wxTreeEvent& e) { expand(e, false); });
    Bind(wxEVT_TREE_BEGIN_DRAG, [this, id](wxTreeEvent& e) {
      TreeItem h = Handle(e.GetItem());
      wxPoint p = e.GetPoint();
      // The event is not allowed, so the toolkit starts no drag of its own.
      if (h != 0) site_.UserInput(id, [&] { site_.model().UserBeginDrag(id, static_cast<int>(h), Point{p.x, p.y}); });
    });
    Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [this, id](wxTreeEvent& e) {
      TreeItem h = Handle(e.GetItem());
      bool begun = false;
      if (h != 0) site_.UserInput(id, [&] { begun = site_.model().UserBeginLabelEdit(id, static_cast<int>(h)); });
      if (!begun) e.Veto();
    });
    Bind(wxEVT_TREE_END_LABEL_EDIT, [this, id](wxTreeEvent& e) {
      // Stays without a value when the edit was cancelled, which differs from a label cleared to
      // an empty text.
      std::optional<std::string> text;
      if (!e.IsEditCancelled()) text = U(e.GetLabel());
      site_.UserInput(id, [&] { site_.model().UserEndLabelEdit(text); });
      e.Veto();  // the label shows what the model kept
      Sync();
    });
    ForwardMouse(site_, this, id);
  }
  // The control only borrows the image list, and images_ is destroyed before the base class, so
  // the control lets go of it first.
  ~TreeView() override { SetImageList(nullptr); }

  // Pictures come first because ShowItem checks indices against images_; the rebuild comes before
  // everything that looks up natives_.
  void Sync() override {
    syncing_ = true;
    SyncImages();
    if (GetIndent() != static_cast<unsigned>(c_.indent())) SetIndent(static_cast<unsigned>(c_.indent()));
    std::vector<std::pair<TreeItem, TreeItem>> shape;
    Shape(0, shape);
    // Items 1 and 3 at the top with 2 under 1 give {1,0}, {2,1}, {3,0}. Moving 3 under 1 changes
    // its pair to {3,1} and forces a rebuild; a new text does not.
    if (shape != shape_) Rebuild(shape);
    for (auto& [h, native] : natives_) ShowItem(h, native);
    if (c_.dropHilight() != shownDrop_) {
      if (auto it = natives_.find(shownDrop_); it != natives_.end()) SetItemDropHighlight(it->second, false);
      shownDrop_ = c_.dropHilight();
      if (auto it = natives_.find(shownDrop_); it != natives_.end()) SetItemDropHighlight(it->second, true);
    }
    TreeItem sel = c_.selectedItem();
    if (sel == 0) {
      if (GetSelection().IsOk()) Unselect();
    } else if (auto it = natives_.find(sel); it != natives_.end() && GetSelection() != it->second) {
      SelectItem(it->second);
    }
    syncing_ = false;
  }

  // Returns true even when no item is hit: item is then 0, and where is kTreeNowhere if none of
  // the mapped flags is set.
  bool HitTest(Point client, TreeItem& item, uint32_t& where) const override {
    int flags = 0;
    wxTreeItemId hit = const_cast<TreeView*>(this)->wxTreeCtrl::HitTest(wxPoint(client.x, client.y), flags);
    item = hit.IsOk() ? Handle(hit) : 0;
    where = 0;
    if (flags & wxTREE_HITTEST_ONITEMICON) where |= kTreeOnIcon;
    if (flags & wxTREE_HITTEST_ONITEMLABEL) where |= kTreeOnLabel;
    if (flags & wxTREE_HITTEST_ONITEMINDENT) where |= kTreeOnIndent;
    if (flags & wxTREE_HITTEST_ONITEMBUTTON) where |= kTreeOnButton;
    if (flags & wxTREE_HITTEST_ONITEMRIGHT) where |= kTreeOnRight;
    if (where == 0) where = kTreeNowhere;
    return true;
  }

  void Capture(bool on) override {
    if (on && !HasCapture()) CaptureMouse();
    if (!on && HasCapture()) ReleaseMouse();
  }

 private:
  // The model may have several top items but the toolkit's tree has one root, so that root is
  // hidden.
  static long Style(const Control& c) {
    long st = wxTR_SINGLE | wxTR_HIDE_ROOT | wxBORDER_SUNKEN;
    st |= (c.style() & style::kTreeLines) ? (wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT) : wxTR_NO_LINES;
    if (c.style() & style::kEditLabels) st |= wxTR_EDIT_LABELS;
    return st;
  }

  TreeItem Handle(const wxTreeItemId& id) const {
    auto* d = id.IsOk() ? dynamic_cast<ItemData*>(GetItemData(id)) : nullptr;
    return d ? d->handle : 0;
  }

  // Lists each parent before its children, which Rebuild needs to find the native parent with
  // at().
  void Shape(TreeItem parent, std::vector<std::pair<TreeItem, TreeItem>>& out) const {
    for (TreeItem h = c_.ChildItem(parent); h != 0; h = c_.NextSiblingItem(h)) {
      out.push_back({h, parent});
      Shape(h, out);
    }
  }

  void Rebuild(const std::vector<std::pair<TreeItem, TreeItem>>& shape) {
    Freeze();
    DeleteAllItems();
    natives_.clear();
    // The highlighted native item is gone, so Sync must set the highlight again on the new one.
    shownDrop_ = 0;
    wxTreeItemId root = AddRoot("");
    for (const auto& [h, parent] : shape) {
      wxTreeItemId under = parent == 0 ? root : natives_.at(parent);
      natives_[h] = AppendItem(under, W(c_.NodeText(h)), -1, -1, new ItemData(h));
    }
    shape_ = shape;
    Thaw();
  }

  void ShowItem(TreeItem h, const wxTreeItemId& native) {
    const TreeNode* n = c_.Node(h);
    if (!n) return;
    wxString text = W(n->text);
    if (GetItemText(native) != text) SetItemText(native, text);
    int images = images_ ? images_->GetImageCount() : 0;
    // With 4 pictures, index 4 becomes -1 (no picture); a selected index out of range falls back
    // to the normal picture.
    int image = n->image < images ? n->image : -1;
    int selImage = n->selectedImage < images ? n->selectedImage : image;
    if (GetItemImage(native, wxTreeItemIcon_Normal) != image) SetItemImage(native, image, wxTreeItemIcon_Normal);
    if (GetItemImage(native, wxTreeItemIcon_Selected) != selImage) SetItemImage(native, selImage, wxTreeItemIcon_Selected);
    // A node marked expanded but without children is shown collapsed.
    bool expanded = (n->state & kTreeExpanded) != 0 && !n->children.empty();
    if (expanded && !IsExpanded(native)) Expand(native);
    else if (!expanded && IsExpanded(native)) Collapse(native);
  }

  void SyncImages() {
    const ImageList* src = c_.imageList(false);
    if (src == shownImages_) return;
    shownImages_ = src;
    std::unique_ptr<wxImageList> list;
    if (src && !src->images.empty()) {
      list = std::make_unique<wxImageList>(src->size.cx, src->size.cy, false);
      for (const auto& img : src->images) list->Add(wxBitmap(SurfaceToImage(img)));
    }
    // The control takes the new list before the assignment below frees the old one.
    SetImageList(list.get());
    images_ = std::move(list);
  }

  ControlSite& site_;
  Control& c_;
  bool syncing_ = false;
  std::vector<std::pair<TreeItem, TreeItem>> shape_;
  std::map<TreeItem, wxTreeItemId> natives_;
  const ImageList* shownImages_ = nullptr;
  std::unique_ptr<wxImageList> images_;
  TreeItem shownDrop_ = 0;
};

}  // namespace

// The parent window owns the new control, as the toolkit does with child windows.
wxWindow* CreateTreeView(ControlSite& site, wxWindow* parent, Control& c, wxPoint at, wxSize size) {
  return new TreeView(site, parent, c, at, size);
}

}  // namespace plat
