// List views of the windowed back end. Every change of the model reaches the native list row by
// row, so a list keeps its scroll position and selection while rows come and go, and filling a
// long list costs little: the report view reads its texts from the model when it paints them;
// the icon views insert and delete their native items one by one; owner-drawn rows keep the
// picture their handler drew until the row changes.
#include <dlfcn.h>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/headerctrl.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/vlbox.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/wx/wx_controls.h"

namespace plat {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(ShownUtf8(s).c_str()); }
std::string U(const wxString& s) { return std::string(s.utf8_str()); }

long ListMode(const Control& c) {
  uint32_t mode = c.style() & style::kListViewMask;
  return mode == style::kReport ? wxLC_REPORT : mode == style::kSmallIcon ? wxLC_SMALL_ICON : wxLC_ICON;
}

// The native list: a virtual report list that asks the model for its texts, or an icon list
// that holds its own items.
class NativeList : public wxListCtrl, public wxi::ModelBound {
 public:
  NativeList(wxWindow* parent, Control& c, long mode)
      : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                   mode | (mode == wxLC_REPORT ? wxLC_VIRTUAL : 0) | ((c.style() & style::kSingleSel) ? wxLC_SINGLE_SEL : 0) |
                       ((c.style() & style::kEditLabels) ? wxLC_EDIT_LABELS : 0) | wxBORDER_NONE),
        c_(c) {}
  bool isVirtual() const { return HasFlag(wxLC_VIRTUAL); }
  // The window that holds the rows (and gets their mouse events).
  wxWindow* rowsWindow() const {
    for (wxWindow* child : GetChildren()) {
      if (static_cast<void*>(child) != static_cast<void*>(m_headerWin)) return child;
    }
    return const_cast<NativeList*>(this);
  }

 protected:
  // The toolkit asks for rows also after the model's window has gone (the list paints or lays
  // itself out until it is deleted): it then gets empty rows.
  wxString OnGetItemText(long item, long column) const override {
    if (detached_) return wxString();
    return W(c_.RowText(static_cast<int>(item), static_cast<int>(column)));
  }
  int OnGetItemImage(long item) const override {
    if (detached_) return -1;
    const auto& rows = c_.rows();
    return item >= 0 && item < static_cast<long>(rows.size()) ? rows[static_cast<size_t>(item)].image : -1;
  }
  void Detach() override { detached_ = true; }

 private:
  Control& c_;
  bool detached_ = false;
};

class ListView : public wxPanel, public ModelControl {
 public:
  ListView(ControlSite& site, wxWindow* parent, Control& c, wxPoint at, wxSize size)
      : wxPanel(parent, c.id() == 0xFFFF || c.id() == 0 ? wxID_ANY : static_cast<int>(c.id()), at, size,
                wxBORDER_SUNKEN),
        site_(site),
        c_(c) {
    SetSizer(new wxBoxSizer(wxVERTICAL));
    Build();
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
      ReportScroll();
      e.Skip();
    });
  }
  ~ListView() override {
    if (list_) {
      list_->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
      list_->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    }
  }

  NativeList* list() const { return list_; }

  void Sync() override {
    if (ListMode(c_) != mode_) Build();
    Guard g(syncing_);
    SyncImages();
    SyncColumns();
    if (list_->isVirtual()) {
      if (list_->GetItemCount() != c_.rowCount()) list_->SetItemCount(c_.rowCount());
      SyncSelection(0, c_.rowCount());
      if (c_.rowCount() > 0) list_->RefreshItems(0, c_.rowCount() - 1);
    } else if (list_->GetItemCount() != c_.rowCount() || stale_) {
      Refill();
    } else {
      for (int r = 0; r < c_.rowCount(); ++r) ShowRow(r);
    }
  }

  void RowsChanged(RowChange what, int row) override {
    Guard g(syncing_);
    if (list_->isVirtual()) {
      switch (what) {
        case RowChange::Inserted:
        case RowChange::Deleted:
          list_->SetItemCount(c_.rowCount());
          // Selected rows after the change moved by one: the native marks follow them.
          if (c_.NextSelected(row - 1) >= 0 || NativeSelectedFrom(row)) SyncSelection(row, c_.rowCount());
          if (row < c_.rowCount()) list_->RefreshItems(row, c_.rowCount() - 1);
          break;
        case RowChange::Updated: list_->RefreshItem(row); break;
        case RowChange::Selection: SyncSelection(row, row + 1); break;
        case RowChange::Scroll: list_->EnsureVisible(row); break;
        case RowChange::All:
          list_->SetItemCount(c_.rowCount());
          SyncSelection(0, c_.rowCount());
          if (c_.rowCount() > 0) list_->RefreshItems(0, c_.rowCount() - 1);
          break;
      }
      return;
    }
    switch (what) {
      case RowChange::Inserted:
        if (stale_ || list_->GetItemCount() + 1 != c_.rowCount()) return Refill();
        list_->InsertItem(row, W(c_.RowText(row, 0)), c_.rows()[static_cast<size_t>(row)].image);
        ShowRow(row);
        break;
      case RowChange::Deleted:
        if (stale_ || list_->GetItemCount() != c_.rowCount() + 1) return Refill();
        list_->DeleteItem(row);
        break;
      case RowChange::Updated:
      case RowChange::Selection: ShowRow(row); break;
      case RowChange::Scroll: list_->EnsureVisible(row); break;
      case RowChange::All: Refill(); break;
    }
  }

  void Capture(bool on) override {
    wxWindow* w = list_->rowsWindow();
    if (on && !w->HasCapture()) w->CaptureMouse();
    if (!on && w->HasCapture()) w->ReleaseMouse();
  }

 private:
  struct Guard {
    explicit Guard(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Guard() { flag_ = was_; }
    bool& flag_;
    bool was_;
  };

  // (Re)creates the native list for the model's view style.
  void Build() {
    if (list_) {
      list_->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
      list_->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
      GetSizer()->Detach(list_);
      list_->Destroy();
    }
    mode_ = ListMode(c_);
    list_ = new NativeList(this, c_, mode_);
    GetSizer()->Add(list_, 1, wxEXPAND);
    Layout();
    shownColumns_.clear();
    shownImages_[0] = shownImages_[1] = nullptr;
    stale_ = true;
    CtrlId id = c_.id();
    list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this, id](wxListEvent& e) { Selected(id, static_cast<int>(e.GetIndex()), true); });
    list_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this, id](wxListEvent& e) { Selected(id, static_cast<int>(e.GetIndex()), false); });
    // Shift with a click or a key moves the focus and then marks the range from the anchor, and a
    // virtual list reports the rows of the range by no event of their own: once the toolkit has
    // marked them, the model takes them.
    list_->Bind(wxEVT_LIST_ITEM_FOCUSED, [this, id](wxListEvent& e) {
      e.Skip();
      if (syncing_ || list_->HasFlag(wxLC_SINGLE_SEL)) return;
      list_->CallAfter([this, id] {
        if (!syncing_) PassMarks(id);
      });
    });
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this, id](wxListEvent& e) {
      int row = static_cast<int>(e.GetIndex());
      site_.UserInput(id, [&] { site_.model().UserDoubleClick(id, row); });
    });
    list_->Bind(wxEVT_LIST_COL_CLICK, [this, id](wxListEvent& e) {
      int col = e.GetColumn();
      site_.UserInput(id, [&] { site_.model().UserColumnClick(id, col); });
    });
    list_->Bind(wxEVT_LIST_BEGIN_DRAG, [this, id](wxListEvent& e) {
      int row = static_cast<int>(e.GetIndex());
      wxPoint p = e.GetPoint();
      site_.UserInput(id, [&] { site_.model().UserBeginDrag(id, row, Point{p.x, p.y}); });
    });
    list_->Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, [this, id](wxListEvent& e) {
      bool begun = false;
      int row = static_cast<int>(e.GetIndex());
      site_.UserInput(id, [&] { begun = site_.model().UserBeginLabelEdit(id, row); });
      if (!begun) return e.Veto();
      // A list with a limit gives its in-place edit that many characters; the edit exists once
      // this event has been answered.
      if (const size_t limit = c_.limit(); limit > 0) {
        list_->CallAfter([list = list_, limit] {
          if (wxTextCtrl* edit = list->GetEditControl()) edit->SetMaxLength(static_cast<unsigned long>(limit));
        });
      }
    });
    list_->Bind(wxEVT_LIST_END_LABEL_EDIT, [this, id](wxListEvent& e) {
      std::optional<std::string> text;
      if (!e.IsEditCancelled()) text = U(e.GetLabel());
      bool accepted = false;
      site_.UserInput(id, [&] { accepted = site_.model().UserEndLabelEdit(text); });
      // The model set the label it accepted; the native one follows the model only.
      e.Veto();
      (void)accepted;
    });
    ForwardMouse(site_, list_->rowsWindow(), id);
    // F2 edits the name of the row that has the keyboard, as the desktop's lists do (the
    // toolkit's list starts an edit only on a second click).
    if (list_->HasFlag(wxLC_EDIT_LABELS)) {
      list_->rowsWindow()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_F2 && !e.HasAnyModifiers()) {
          long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
          if (row < 0) row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
          if (row >= 0) {
            list_->EditLabel(row);
            return;
          }
        }
        e.Skip();
      });
    }
  }

  void Selected(CtrlId id, int row, bool on) {
    if (syncing_) return;
    const ListRow* r = row >= 0 && row < c_.rowCount() ? &c_.rows()[static_cast<size_t>(row)] : nullptr;
    if (r && r->selected == on && list_->GetSelectedItemCount() == c_.SelectedCount()) return;
    // A click that leaves one row selected is a plain selection. Ctrl and Shift add or take away
    // rows; a virtual list reports a range as one event, or as one event naming no row.
    if (r && on && list_->GetSelectedItemCount() == 1) {
      site_.UserInput(id, [&] { site_.model().UserSelect(id, row); });
      return;
    }
    PassMarks(id);
  }

  // Every row whose native mark differs from the model's is passed on, the row that has the
  // keyboard last, so that the model's focus stays where the toolkit's is.
  void PassMarks(CtrlId id) {
    std::vector<int> differ;
    const long focused = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    for (int i = 0; i < c_.rowCount(); ++i) {
      bool marked = list_->GetItemState(i, wxLIST_STATE_SELECTED) != 0;
      if (marked != c_.rows()[static_cast<size_t>(i)].selected && i != focused) differ.push_back(i);
    }
    if (focused >= 0 && focused < c_.rowCount() &&
        (list_->GetItemState(focused, wxLIST_STATE_SELECTED) != 0) != c_.rows()[static_cast<size_t>(focused)].selected)
      differ.push_back(static_cast<int>(focused));
    if (differ.empty()) return;
    site_.UserInput(id, [&] {
      for (int i : differ) site_.model().UserToggleSelect(id, i);
    });
  }

  void SyncImages() {
    for (int which = 0; which < 2; ++which) {
      const ImageList* src = c_.imageList(which == 1);
      if (src == shownImages_[which]) continue;
      shownImages_[which] = src;
      std::unique_ptr<wxImageList> list;
      if (src && !src->images.empty()) {
        list = std::make_unique<wxImageList>(src->size.cx, src->size.cy, false);
        for (const auto& img : src->images) list->Add(wxBitmap(SurfaceToImage(img)));
      }
      list_->SetImageList(list.get(), which == 0 ? wxIMAGE_LIST_NORMAL : wxIMAGE_LIST_SMALL);
      images_[which] = std::move(list);
    }
  }

  void SyncColumns() {
    if (mode_ != wxLC_REPORT) return;
    const auto& cols = c_.columns();
    bool same = shownColumns_.size() == cols.size();
    for (size_t i = 0; same && i < cols.size(); ++i)
      same = shownColumns_[i].text == cols[i].text && shownColumns_[i].width == cols[i].width;
    if (same) return;
    bool sameNames = shownColumns_.size() == cols.size();
    for (size_t i = 0; sameNames && i < cols.size(); ++i) sameNames = shownColumns_[i].text == cols[i].text;
    if (sameNames) {
      for (size_t i = 0; i < cols.size(); ++i) list_->SetColumnWidth(static_cast<int>(i), cols[i].width);
    } else {
      list_->DeleteAllColumns();
      for (size_t i = 0; i < cols.size(); ++i)
        list_->InsertColumn(static_cast<long>(i), W(cols[i].text), wxLIST_FORMAT_LEFT, cols[i].width);
    }
    shownColumns_ = cols;
    // A heading row with nothing in it says nothing: a list whose headings are all empty (a plain
    // list of names to choose from) shows none.
    const bool noHeadings = !cols.empty() && std::all_of(cols.begin(), cols.end(), [](const ListColumn& c) {
      return c.text.empty();
    });
    if (list_->HasFlag(wxLC_NO_HEADER) != noHeadings)
      list_->SetWindowStyleFlag(list_->GetWindowStyleFlag() ^ wxLC_NO_HEADER);
  }

  bool NativeSelectedFrom(int row) const {
    long next = list_->GetNextItem(row - 1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return next >= 0;
  }

  void SyncSelection(int from, int to) {
    for (int r = from; r < to && r < c_.rowCount(); ++r) {
      const ListRow& row = c_.rows()[static_cast<size_t>(r)];
      long want = (row.selected ? wxLIST_STATE_SELECTED : 0) | (row.focused ? wxLIST_STATE_FOCUSED : 0);
      long have = list_->GetItemState(r, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
      if (want != have) list_->SetItemState(r, want, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
  }

  // Icon views: the native item of a row shows the model's row.
  void ShowRow(int r) {
    const ListRow& row = c_.rows()[static_cast<size_t>(r)];
    wxString label = W(row.texts.empty() ? std::string() : row.texts[0]);
    if (list_->GetItemText(r) != label) list_->SetItemText(r, label);
    wxListItem info;
    info.SetId(r);
    info.SetMask(wxLIST_MASK_IMAGE);
    if (list_->GetItem(info) && info.GetImage() != row.image) list_->SetItemImage(r, row.image);
    // Only rows the program placed are moved (asking a native icon list for a place lays the
    // whole list out again).
    if (row.position.x != 0 || row.position.y != 0) {
      wxPoint at;
      if (list_->GetItemPosition(r, at) && (at.x != row.position.x || at.y != row.position.y))
        list_->SetItemPosition(r, wxPoint(row.position.x, row.position.y));
    }
    SyncSelection(r, r + 1);
  }

  void Refill() {
    stale_ = false;
    list_->DeleteAllItems();
    for (int r = 0; r < c_.rowCount(); ++r) {
      list_->InsertItem(r, W(c_.RowText(r, 0)), c_.rows()[static_cast<size_t>(r)].image);
      ShowRow(r);
    }
  }

  // The model learns which rows the user scrolled into view.
  void ReportScroll() {
    if (!list_ || mode_ != wxLC_REPORT) return;  // the toolkit counts rows in report view only
    int top = static_cast<int>(list_->GetTopItem());
    int count = list_->GetCountPerPage();
    if (top >= 0) c_.SetScrollState(top, count);
  }

  ControlSite& site_;
  Control& c_;
  NativeList* list_ = nullptr;
  long mode_ = 0;
  bool syncing_ = false;
  bool stale_ = true;
  std::vector<ListColumn> shownColumns_;
  const ImageList* shownImages_[2] = {nullptr, nullptr};
  std::unique_ptr<wxImageList> images_[2];
};

// An owner-drawn list view: a column header (report view) over rows that the model's draw
// handler paints whole. Each row keeps its picture until the row, its state or the width changes.
class OwnerListView : public wxPanel, public ModelControl {
 public:
  class Rows : public wxVListBox {
   public:
    Rows(wxWindow* parent, OwnerListView& owner) : wxVListBox(parent, wxID_ANY), owner_(owner) {}
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override { owner_.DrawRow(dc, rect, n); }
    wxCoord OnMeasureItem(size_t) const override { return owner_.RowHeight(); }

   private:
    OwnerListView& owner_;
  };

  OwnerListView(ControlSite& site, wxWindow* parent, Control& c, wxPoint at, wxSize size)
      : wxPanel(parent, c.id() == 0xFFFF || c.id() == 0 ? wxID_ANY : static_cast<int>(c.id()), at, size,
                wxBORDER_SUNKEN),
        c_(c) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if ((c.style() & style::kListViewMask) == style::kReport) {
      header_ = new wxHeaderCtrlSimple(this);
      sizer->Add(header_, 0, wxEXPAND);
    }
    rows_ = new Rows(this, *this);
    sizer->Add(rows_, 1, wxEXPAND);
    SetSizer(sizer);
    CtrlId id = c.id();
    rows_->Bind(wxEVT_LISTBOX, [this, &site, id](wxCommandEvent&) {
      int sel = rows_->GetSelection();
      site.UserInput(id, [&] { site.model().UserSelect(id, sel); });
    });
    rows_->Bind(wxEVT_LISTBOX_DCLICK, [this, &site, id](wxCommandEvent&) {
      int sel = rows_->GetSelection();
      site.UserInput(id, [&] { site.model().UserDoubleClick(id, sel); });
    });
    if (header_) {
      header_->Bind(wxEVT_HEADER_CLICK, [&site, id](wxHeaderCtrlEvent& e) {
        int col = e.GetColumn();
        site.UserInput(id, [&] { site.model().UserColumnClick(id, col); });
      });
    }
  }

  void Sync() override {
    if (header_) {
      bool same = shown_.size() == c_.columns().size();
      for (size_t i = 0; same && i < shown_.size(); ++i)
        same = shown_[i].text == c_.columns()[i].text && shown_[i].width == c_.columns()[i].width;
      if (!same) {
        shown_ = c_.columns();
        header_->DeleteAllColumns();
        for (const auto& col : c_.columns()) header_->AppendColumn(wxHeaderColumnSimple(W(col.text), col.width));
      }
    }
    cache_.assign(static_cast<size_t>(c_.rowCount()), wxBitmap());
    rows_->SetItemCount(static_cast<size_t>(c_.rowCount()));
    int sel = c_.NextSelected();
    if (rows_->GetSelection() != sel) rows_->SetSelection(sel);
    Layout();
    rows_->Refresh();
  }

  void RowsChanged(RowChange what, int row) override {
    size_t r = static_cast<size_t>(row);
    switch (what) {
      case RowChange::Inserted:
        if (r <= cache_.size()) cache_.insert(cache_.begin() + static_cast<long>(r), wxBitmap());
        break;
      case RowChange::Deleted:
        if (r < cache_.size()) cache_.erase(cache_.begin() + static_cast<long>(r));
        break;
      case RowChange::Updated:
      case RowChange::Selection:
        if (r < cache_.size()) cache_[r] = wxBitmap();
        break;
      case RowChange::Scroll: rows_->ScrollToRow(r); return;
      case RowChange::All: cache_.assign(static_cast<size_t>(c_.rowCount()), wxBitmap()); break;
    }
    if (cache_.size() != static_cast<size_t>(c_.rowCount())) cache_.assign(static_cast<size_t>(c_.rowCount()), wxBitmap());
    if (rows_->GetItemCount() != static_cast<size_t>(c_.rowCount())) rows_->SetItemCount(static_cast<size_t>(c_.rowCount()));
    int sel = c_.NextSelected();
    if (rows_->GetSelection() != sel) rows_->SetSelection(sel);
    if (what == RowChange::Updated || what == RowChange::Selection) rows_->RefreshRow(r);
    else rows_->Refresh();
  }

  void DrawRow(wxDC& dc, const wxRect& rect, size_t n) const {
    if (detached_ || n >= cache_.size()) return;
    wxBitmap& pic = cache_[n];
    if (!pic.IsOk() || pic.GetWidth() != rect.width || pic.GetHeight() != rect.height) {
      Surface s = c_.Paint(static_cast<int>(n), rect.width, rect.height);
      if (s.empty()) {
        dc.DrawText(W(c_.RowText(static_cast<int>(n), 0)), rect.x + 2, rect.y);
        return;
      }
      pic = wxBitmap(SurfaceToImage(s));
    }
    dc.DrawBitmap(pic, rect.x, rect.y);
  }
  wxCoord RowHeight() const {
    if (!detached_) height_ = c_.itemHeight() > 0 ? c_.itemHeight() : 16;
    return height_;
  }
  void Detach() override { detached_ = true; }

 private:
  Control& c_;
  bool detached_ = false;
  mutable wxCoord height_ = 16;
  wxHeaderCtrlSimple* header_ = nullptr;
  std::vector<ListColumn> shown_;
  Rows* rows_ = nullptr;
  mutable std::vector<wxBitmap> cache_;
};

// Keeps a scrolled window's bars on the screen whenever its contents run past it. The toolkit's
// overlay bars show only while the pointer is over them or the view scrolls, and a view whose last
// column is cut then gives no sign that more is there. Its routine is looked up at run time and
// applied to the window's own scrolled frame only (nothing changes on another toolkit).
void KeepScrollBarsShown(wxWindow& w) {
  using TypeOf = unsigned long (*)();
  using IsA = int (*)(void*, unsigned long);
  using SetOverlay = void (*)(void*, int);
  static const auto scrolledType = reinterpret_cast<TypeOf>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_type"));
  static const auto isA = reinterpret_cast<IsA>(dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
  static const auto setOverlay = reinterpret_cast<SetOverlay>(dlsym(RTLD_DEFAULT, "gtk_scrolled_window_set_overlay_scrolling"));
  void* frame = w.GetHandle();
  if (!frame || !scrolledType || !isA || !setOverlay || !isA(frame, scrolledType())) return;
  setOverlay(frame, 0);
}

// An icon view whose program places its rows (a grid of icons in rows of a given length): each
// row shows its picture at its place with its label to the right, in a cell as wide as the
// picture and 48 pixels. The toolkit's own icon list arranges its items itself, top to bottom in
// columns, whatever places they are given.
class PlacedIconView : public wxScrolled<wxWindow>, public ModelControl {
 public:
  PlacedIconView(ControlSite& site, wxWindow* parent, Control& c, wxPoint at, wxSize size)
      : wxScrolled<wxWindow>(parent, c.id() == 0xFFFF || c.id() == 0 ? wxID_ANY : static_cast<int>(c.id()), at, size,
                             wxBORDER_SUNKEN | wxHSCROLL | wxVSCROLL | wxWANTS_CHARS),
        site_(site),
        c_(c) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetScrollRate(8, 8);
    KeepScrollBarsShown(*this);
    const CtrlId id = c.id();
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    Bind(wxEVT_LEFT_DOWN, [this, id](wxMouseEvent& e) {
      SetFocus();
      const int row = RowAt(CalcUnscrolledPosition(e.GetPosition()));
      if (row >= 0) site_.UserInput(id, [&] { site_.model().UserSelect(id, row); });
    });
    Bind(wxEVT_LEFT_DCLICK, [this, id](wxMouseEvent& e) {
      const int row = RowAt(CalcUnscrolledPosition(e.GetPosition()));
      if (row >= 0) site_.UserInput(id, [&] { site_.model().UserDoubleClick(id, row); });
    });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { Key(e); });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
      Refresh();
      e.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
      Refresh();
      e.Skip();
    });
    Sync();
  }

  // Whether a list is one: an icon view (not owner-drawn) whose program has placed a row.
  static bool Fits(const Control& c) {
    if ((c.style() & style::kOwnerDraw) || (c.style() & style::kListViewMask) == style::kReport) return false;
    return std::any_of(c.rows().begin(), c.rows().end(),
                       [](const ListRow& r) { return r.position.x != 0 || r.position.y != 0; });
  }

  void Sync() override {
    if (detached_) return;
    const ImageList* images = c_.imageList(false);
    if (images != shownImages_) {
      shownImages_ = images;
      pictures_.clear();
      if (images)
        for (const auto& img : images->images) pictures_.emplace_back(SurfaceToImage(img));
    }
    wxSize extent(0, 0);
    for (int r = 0; r < c_.rowCount(); ++r) {
      const wxRect cell = Cell(r);
      extent.x = std::max(extent.x, cell.GetRight() + 1);
      extent.y = std::max(extent.y, cell.GetBottom() + 1);
    }
    SetVirtualSize(extent);
    Refresh();
  }
  void RowsChanged(RowChange what, int row) override {
    if (what == RowChange::Scroll) return ShowRow(row);
    Sync();
  }
  void Detach() override { detached_ = true; }

 private:
  int PictureSize() const { return shownImages_ && shownImages_->size.cx > 0 ? shownImages_->size.cx : 16; }
  wxRect Cell(int r) const {
    const Point p = c_.rows()[static_cast<size_t>(r)].position;
    const int s = PictureSize();
    return wxRect(p.x, p.y, s + 48, s + 8);
  }
  int RowAt(wxPoint at) const {
    for (int r = 0; r < c_.rowCount(); ++r)
      if (Cell(r).Contains(at)) return r;
    return -1;
  }
  void ShowRow(int r) {
    if (r < 0 || r >= c_.rowCount()) return;
    const wxRect cell = Cell(r);
    int ux = 0, uy = 0;
    GetScrollPixelsPerUnit(&ux, &uy);
    const wxPoint top = CalcUnscrolledPosition(wxPoint(0, 0));
    const wxSize shown = GetClientSize();
    int x = top.x, y = top.y;
    if (cell.x < x) x = cell.x;
    else if (cell.GetRight() >= x + shown.x) x = cell.GetRight() + 1 - shown.x;
    if (cell.y < y) y = cell.y;
    else if (cell.GetBottom() >= y + shown.y) y = cell.GetBottom() + 1 - shown.y;
    if (x != top.x || y != top.y) Scroll(ux > 0 ? (x + ux - 1) / ux : x, uy > 0 ? (y + uy - 1) / uy : y);
  }
  // The arrows move the choice to the nearest row that way; Home and End to the first and last.
  void Key(wxKeyEvent& e) {
    const int code = e.GetKeyCode();
    const int count = c_.rowCount();
    int from = c_.NextSelected();
    int to = -1;
    if (count == 0 || e.HasAnyModifiers()) return e.Skip();
    if (code == WXK_HOME) to = 0;
    else if (code == WXK_END) to = count - 1;
    else if (code == WXK_LEFT || code == WXK_RIGHT || code == WXK_UP || code == WXK_DOWN) {
      if (from < 0) {
        to = 0;
      } else {
        const wxRect here = Cell(from);
        long best = -1;
        for (int r = 0; r < count; ++r) {
          const wxRect o = Cell(r);
          const int dx = o.x - here.x, dy = o.y - here.y;
          const bool way = code == WXK_LEFT ? (dx < 0 && dy == 0) : code == WXK_RIGHT ? (dx > 0 && dy == 0)
                           : code == WXK_UP ? (dy < 0 && dx == 0) : (dy > 0 && dx == 0);
          const long distance = std::labs(dx) + std::labs(dy);
          if (way && (best < 0 || distance < best)) {
            best = distance;
            to = r;
          }
        }
      }
    } else {
      return e.Skip();
    }
    if (to < 0 || to == from) return;
    const CtrlId id = c_.id();
    site_.UserInput(id, [&] { site_.model().UserSelect(id, to); });
    ShowRow(to);
  }
  void Paint() {
    wxAutoBufferedPaintDC dc(this);
    DoPrepareDC(dc);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX)));
    dc.Clear();
    if (detached_) return;
    dc.SetFont(GetFont());
    const int s = PictureSize();
    const bool focused = HasFocus();
    for (int r = 0; r < c_.rowCount(); ++r) {
      const ListRow& row = c_.rows()[static_cast<size_t>(r)];
      const wxRect cell = Cell(r);
      if (row.image >= 0 && static_cast<size_t>(row.image) < pictures_.size())
        dc.DrawBitmap(pictures_[static_cast<size_t>(row.image)], cell.x + 2, cell.y + 4, true);
      const wxString label = W(row.texts.empty() ? std::string() : row.texts[0]);
      const wxSize extent = dc.GetTextExtent(label);
      const wxRect text(cell.x + s + 5, cell.y + (cell.height - extent.y) / 2, extent.x + 4, extent.y);
      if (row.selected) {
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(focused ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_BTNFACE)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(text);
        dc.SetTextForeground(wxSystemSettings::GetColour(focused ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_LISTBOXTEXT));
      } else {
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
      }
      dc.DrawText(label, text.x + 2, text.y);
      if (focused && row.selected) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT), 1, wxPENSTYLE_DOT));
        dc.DrawRectangle(text);
      }
    }
  }

  ControlSite& site_;
  Control& c_;
  bool detached_ = false;
  const ImageList* shownImages_ = nullptr;
  std::vector<wxBitmap> pictures_;
};

}  // namespace

wxWindow* CreateListView(ControlSite& site, wxWindow* parent, Control& c, wxPoint at, wxSize size) {
  if (c.style() & style::kOwnerDraw) return new OwnerListView(site, parent, c, at, size);
  if (PlacedIconView::Fits(c)) return new PlacedIconView(site, parent, c, at, size);
  return new ListView(site, parent, c, at, size);
}

}  // namespace plat
