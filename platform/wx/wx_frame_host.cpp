// The wx back end's frame windows: a model frame in a native frame with its menu bar, tool bars
// docked by side around a client area, and status bar; and pop-up menus.
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>

#include "platform/wx/wx_peer.h"

namespace plat {

namespace {

// A tool button's picture: its piece of the bar's image strip, or a plain key with the first
// letter of its tip when the bar has no images.
wxBitmap ToolBitmap(const ToolBar& bar, const ToolButton& b) {
  int w = bar.buttonSize.cx, h = bar.buttonSize.cy;
  if (!bar.images.empty() && b.image >= 0 && (b.image + 1) * w <= bar.images.width() && h <= bar.images.height()) {
    Surface piece(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) piece.Set(x, y, bar.images.Get(b.image * w + x, y));
    // The classic button face (light grey) of a tool-bar picture shows the bar's own colour, as
    // tool bars have always shown their pictures.
    wxImage img = ToImage(piece);
    img.SetMaskColour(192, 192, 192);
    return wxBitmap(img);
  }
  wxBitmap bmp(w, h);
  wxMemoryDC dc(bmp);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(1, 1, w - 2, h - 2);
  if (!b.tip.empty()) {
    wxFont f = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    f.SetPixelSize(wxSize(0, std::max(6, h - 5)));
    dc.SetFont(f);
    wxString letter = W(b.tip.substr(0, 1));
    wxSize ext = dc.GetTextExtent(letter);
    dc.DrawText(letter, (w - ext.x) / 2, (h - ext.y) / 2);
  }
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

// Only a checked entry is a check item: the toolkit draws an empty box beside an unchecked check
// item, where an unchecked entry shows no mark at all.
void AddFrameMenuItems(wxMenu& menu, const std::vector<MenuItem>& items, CommandIds& ids) {
  for (const auto& item : items) {
    if (item.separator) {
      menu.AppendSeparator();
    } else if (item.IsPopup()) {
      auto* sub = new wxMenu;
      AddFrameMenuItems(*sub, item.items, ids);
      menu.AppendSubMenu(sub, W(item.text));
    } else {
      wxMenuItem* mi = item.checked ? menu.AppendCheckItem(ids.Native(item.id), W(item.text))
                                    : menu.Append(ids.Native(item.id), W(item.text));
      if (item.checked) mi->Check(true);
      mi->Enable(!item.grayed);
    }
  }
}

// Shows an opened pop-up's states on its native menu; false when the native menu has another
// shape (or an entry's check mark came or went) and must be built again.
bool ApplyMenuStates(wxMenu& menu, const std::vector<MenuItem>& items, CommandIds& ids) {
  wxMenuItemList& natives = menu.GetMenuItems();
  if (natives.GetCount() != items.size()) return false;
  size_t i = 0;
  for (auto node = natives.GetFirst(); node; node = node->GetNext(), ++i) {
    wxMenuItem* mi = node->GetData();
    const MenuItem& item = items[i];
    if (item.separator != mi->IsSeparator() || item.IsPopup() != mi->IsSubMenu()) return false;
    if (item.separator) continue;
    if (item.IsPopup()) {
      if (!ApplyMenuStates(*mi->GetSubMenu(), item.items, ids)) return false;
      continue;
    }
    if (mi->GetId() != ids.Native(item.id)) return false;
    if (item.checked != mi->IsCheckable()) return false;
    if (U(mi->GetItemLabel()) != item.text) mi->SetItemLabel(W(item.text));
    mi->Enable(!item.grayed);
    if (item.checked) mi->Check(true);
  }
  return true;
}

}  // namespace

// The native frame of a model frame: menu bar, tool bars docked by side around a client area,
// and the status bar.
class FrameHost : public FramePeer {
 public:
  FrameHost(WxUi::Impl& impl, FrameWindow& model) : impl_(impl), model_(model) {
    const Rect& r = model.windowRect();
    frame_ = new wxFrame(nullptr, wxID_ANY, W(model.caption()), wxPoint(r.left, r.top),
                         wxSize(std::max(r.Width(), 200), std::max(r.Height(), 150)));
    wxi::ShowProgramIcon(frame_);
    peer_ = new NativePeer(impl, model, frame_, Point{0, 0});
    client_ = new wxPanel(frame_, wxID_ANY);
    client_->SetBackgroundColour(wxColour(160, 160, 160));  // the work space behind the child windows
    wxi::WorkSpaces()[&model] = client_;
    model.SetFramePeer(this);
    impl.frames[&model] = this;
    // The handlers may end the frame (and this host) through the model; they look at nothing of
    // the host afterwards, and do nothing once it has gone.
    std::weak_ptr<bool> alive = alive_;
    frame_->Bind(wxEVT_MENU, [this, alive](wxCommandEvent& e) {
      CtrlId command = alive.expired() ? 0 : ids_.Command(e.GetId());
      if (command != 0) model_.UserMenu(command);
      // A clicked button has toggled itself; the model's check marks decide what shows pressed.
      if (command != 0 && !alive.expired()) SyncStates();
    });
    frame_->Bind(wxEVT_MENU_OPEN, [this, alive](wxMenuEvent& e) {
      if (!alive.expired()) MenuOpening(e.GetMenu());
    });
    frame_->Bind(wxEVT_CHAR_HOOK, [this, alive](wxKeyEvent& e) {
      if (!alive.expired() && MoveBetweenPanes(e)) return;
      int vk = VirtualKey(e.GetKeyCode());
      bool used = !alive.expired() && vk != 0 && model_.UserFrameKey(vk, e.ShiftDown(), e.ControlDown(), e.AltDown());
      if (!used) e.Skip();
    });
    frame_->Bind(wxEVT_IDLE, [this, alive](wxIdleEvent& e) {
      if (!alive.expired()) model_.UpdateToolBars();
      e.Skip();
    });
    frame_->Bind(wxEVT_CLOSE_WINDOW, [this, alive](wxCloseEvent& e) {
      if (e.CanVeto()) e.Veto();
      if (!alive.expired()) model_.UserClose();
    });
    frame_->Bind(wxEVT_SIZE, [this, alive](wxSizeEvent& e) {
      e.Skip();
      if (alive.expired()) return;
      wxRect sr = frame_->GetScreenRect();
      Rect nr{sr.x, sr.y, sr.x + sr.width, sr.y + sr.height};
      if (!(nr == model_.windowRect())) model_.MoveWindow(nr);
      frame_->CallAfter([this, alive] {
        if (!alive.expired()) FitSideBars();
      });
    });
    // The frame shows before its menu, bars and panes are made: they are in place before the
    // main loop first draws it, and meanwhile the display (or the window manager) maps it.
    wxi::PresizeBeforeShow(frame_);
    frame_->Show();
    wxi::FlushDisplay();
    // A frame that waits for the window manager is mapped from the main loop, together with
    // every window it holds by then: with the hold on, its menu bar, tool bars, dialog bar and
    // status bar are made once it is on the screen, so that the user sees the window as early as
    // a bare one (the menu bar's pop-ups and their labels are much of a frame's making).
    if (impl.holdBarsUntilShown && !wxi::TopLevelMapped(frame_)) {
      barsHeld_ = true;
      frame_->Bind(wxEVT_SHOW, [this, alive](wxShowEvent& e) {
        e.Skip();
        if (!e.IsShown() || alive.expired() || !barsHeld_) return;
        frame_->CallAfter([this, alive] {
          if (!alive.expired()) ReleaseBars();
        });
      });
    }
    MenuChanged();
    BarsChanged();
  }
  ~FrameHost() override {
    wxi::WorkSpaces().erase(&model_);
    model_.SetFramePeer(nullptr);
    impl_.frames.erase(&model_);
    delete barPeer_;
    delete peer_;
  }
  wxFrame* frame() const { return frame_; }
  NativePeer* peer() const { return peer_; }
  int NativeId(CtrlId command) {
    ReleaseBars();
    return ids_.Native(command);
  }
  // A tool button as the toolkit shows it: 1 pressed, 0 raised, -1 no such button shown.
  int ToolState(CtrlId command) {
    ReleaseBars();
    const int id = ids_.Native(command);
    for (wxToolBar* t : bars_)
      if (t->FindById(id)) return t->GetToolState(id) ? 1 : 0;
    return -1;
  }

  // A menu entry's mark as the toolkit shows it once its pop-up has opened: 1 checked, 0 no
  // mark, 2 an empty check box, -1 no such entry.
  int MenuMark(CtrlId command) {
    wxMenuItem* mi = OpenedMenuEntry(command);
    if (!mi) return -1;
    return !mi->IsCheckable() ? 0 : mi->IsChecked() ? 1 : 2;
  }
  // A menu entry as the toolkit shows it once its pop-up has opened: 1 enabled, 0 greyed, -1 no
  // such entry.
  int MenuEnabled(CtrlId command) {
    wxMenuItem* mi = OpenedMenuEntry(command);
    return !mi ? -1 : mi->IsEnabled() ? 1 : 0;
  }

  void MenuChanged() override {
    if (barsHeld_) return;  // ReleaseBars makes it from the model as it is then
    if (opening_) {
      rebuildPending_ = true;
      return;
    }
    auto* bar = new wxMenuBar;
    for (const auto& top : model_.menu()) {
      if (!top.IsPopup()) continue;
      auto* menu = new wxMenu;
      AddFrameMenuItems(*menu, top.items, ids_);
      bar->Append(menu, W(top.text));
    }
    frame_->SetMenuBar(bar);  // the frame deletes the previous bar
  }

  // Makes the held menu bar and bars now (a caller that needs them before the frame has shown).
  void ReleaseBars() {
    if (!barsHeld_) return;
    barsHeld_ = false;
    MenuChanged();
    BarsChanged();
  }

  void BarsChanged() override {
    if (barsHeld_) return;  // ReleaseBars makes them from the model as it is then
    std::string shape = Shape();
    if (shape == shape_) {
      SyncStates();
      return;
    }
    shape_ = shape;
    for (wxToolBar* t : bars_) t->Destroy();
    bars_.clear();
    shown_.clear();
    frame_->SetSizer(nullptr);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxHORIZONTAL);
    auto* right = new wxBoxSizer(wxHORIZONTAL);
    auto* bottom = new wxBoxSizer(wxVERTICAL);
    // The bars across the frame first: what they leave of its height is the height of the bars
    // beside the work space.
    topHeight_ = 0;
    for (const ToolBar& b : model_.toolBars()) {
      if (!b.visible) continue;
      shown_.emplace_back();
      if (Vertical(b)) continue;
      wxToolBar* t = NewBar(b, false);
      for (const ToolButton& tb : b.buttons) {
        if (tb.hidden) continue;
        if (tb.separator())
          t->AddSeparator();
        else
          AddButton(t, b, tb);
      }
      t->Realize();
      shown_.back().push_back(t);
      if (b.side == DockSide::Bottom) {
        bottom->Add(t, 0, wxEXPAND);
      } else {
        outer->Add(t, 0, wxEXPAND);
        topHeight_ += t->GetBestSize().y;
      }
    }
    if (wxWindow* bar = DialogBar()) {
      bar->Show(model_.dialogBarVisible());
      if (model_.dialogBarVisible()) bottom->Add(bar, 0, wxEXPAND);
    }
    bottomHeight_ = bottom->CalcMin().y;
    builtHeight_ = SideHeight();
    fitsFrom_ = 0;
    fitsBelow_ = INT_MAX;
    size_t i = 0;
    for (const ToolBar& b : model_.toolBars()) {
      if (!b.visible) continue;
      std::vector<wxToolBar*>& made = shown_[i++];
      if (!Vertical(b)) continue;
      made = SideColumns(b, builtHeight_);
      for (wxToolBar* t : made) (b.side == DockSide::Left ? left : right)->Add(t, 0, wxEXPAND);
    }
    for (const auto& made : shown_) bars_.insert(bars_.end(), made.begin(), made.end());
    middle->Add(left, 0, wxEXPAND);
    middle->Add(client_, 1, wxEXPAND);
    middle->Add(right, 0, wxEXPAND);
    outer->Add(middle, 1, wxEXPAND);
    outer->Add(bottom, 0, wxEXPAND);
    frame_->SetSizer(outer);
    SyncStatusBar();
    SyncStates();
    frame_->Layout();
  }

  // Whether the bar holding a command's button is shown whole inside the frame's client area.
  bool ToolShownWhole(CtrlId command) {
    const int id = ids_.Native(command);
    const wxRect client(wxPoint(0, 0), frame_->GetClientSize());
    for (wxToolBar* t : bars_) {
      if (!t->FindById(id)) continue;
      t->InvalidateBestSize();
      const wxSize best = t->GetBestSize();
      const wxRect at = t->GetRect();
      return t->IsShown() && at.width >= best.x && at.height >= best.y && client.Contains(at);
    }
    return false;
  }

  // After the frame's size has changed: the bars beside the work space take the columns the new
  // height needs.
  void FitSideBars() {
    const int height = SideHeight();
    if (height == builtHeight_ || (height >= fitsFrom_ && height < fitsBelow_)) return;
    shape_ = "-";
    BarsChanged();
  }

  void PaneChanged(int index) override {
    wxStatusBar* sb = frame_->GetStatusBar();
    if (!sb || index >= sb->GetFieldsCount()) return;
    const StatusPane& p = model_.panes()[static_cast<size_t>(index)];
    sb->SetStatusText((p.style & kPaneDisabled) ? wxString() : W(p.text), index);
  }

 private:
  static bool Vertical(const ToolBar& b) { return b.side == DockSide::Left || b.side == DockSide::Right; }

  wxToolBar* NewBar(const ToolBar& b, bool vertical) {
    auto* t = new wxToolBar(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            (vertical ? wxTB_VERTICAL : wxTB_HORIZONTAL) | wxTB_FLAT | wxTB_NODIVIDER);
    t->SetToolBitmapSize(wxSize(b.buttonSize.cx, b.buttonSize.cy));
    t->SetName(W(b.title));
    return t;
  }

  // Every button can show pressed: its update handler checks it (a tool at work, a filter on).
  void AddButton(wxToolBar* t, const ToolBar& b, const ToolButton& tb) {
    t->AddTool(ids_.Native(tb.command), W(tb.tip), ToolBitmap(b, tb), W(tb.tip), wxITEM_CHECK);
  }

  static int BestHeight(wxToolBar* t) {
    t->Realize();
    t->InvalidateBestSize();
    return t->GetBestSize().y;
  }

  // The height the bars beside the work space have: the frame's client height less the bars
  // across it.
  int SideHeight() const { return frame_->GetClientSize().y - topHeight_ - bottomHeight_; }

  // A bar docked beside the work space, in columns side by side where its buttons one above the
  // other would run past the given height (a small frame): every button stays in reach. Notes the
  // heights for which these columns stay right.
  std::vector<wxToolBar*> SideColumns(const ToolBar& b, int height) {
    std::vector<wxToolBar*> columns{NewBar(b, true)};
    int buttons = 0;
    bool gap = false;
    for (const ToolButton& tb : b.buttons) {
      if (tb.hidden) continue;
      if (tb.separator()) {
        gap = buttons > 0;
        continue;
      }
      wxToolBar* t = columns.back();
      if (gap) t->AddSeparator();
      gap = false;
      AddButton(t, b, tb);
      ++buttons;
      const int tall = BestHeight(t);
      if (buttons == 1 || height <= 0 || tall <= height) continue;
      // The button starts the next column, and the gap before it goes.
      fitsBelow_ = std::min(fitsBelow_, tall);
      t->DeleteTool(ids_.Native(tb.command));
      if (t->GetToolsCount() > 0 && t->GetToolByPos(static_cast<int>(t->GetToolsCount()) - 1)->IsSeparator())
        t->DeleteToolByPos(t->GetToolsCount() - 1);
      fitsFrom_ = std::max(fitsFrom_, BestHeight(t));
      columns.push_back(NewBar(b, true));
      AddButton(columns.back(), b, tb);
      buttons = 1;
    }
    fitsFrom_ = std::max(fitsFrom_, BestHeight(columns.back()));
    return columns;
  }

  // The dialog bar's panel at the frame's bottom, made once; its size goes to the dialog, which
  // lays its controls out again.
  wxWindow* DialogBar() {
    Dialog* bar = model_.dialogBar();
    if (!bar) return nullptr;
    if (barPanel_ && barModel_ == bar) return barPanel_;
    if (barPanel_) {
      delete barPeer_;
      barPeer_ = nullptr;
      barPanel_->Destroy();
    }
    barModel_ = bar;
    Size size = impl_.ui->DialogUnitsToPixels(bar->tmpl().size);
    barPanel_ = new wxPanel(frame_, wxID_ANY, wxDefaultPosition, wxSize(-1, size.cy));  // bar ids lie beyond the toolkit's ids
    barPanel_->SetMinSize(wxSize(-1, size.cy));
    barPeer_ = new NativePeer(impl_, *bar, barPanel_, Point{0, 0});
    barPeer_->Build();
    std::weak_ptr<bool> alive = alive_;
    barPanel_->Bind(wxEVT_SIZE, [this, alive, bar](wxSizeEvent& e) {
      e.Skip();
      if (alive.expired() || !barPeer_) return;
      wxSize client = barPanel_->GetClientSize();
      Size now{client.x, client.y};
      if (now == bar->clientSize()) return;
      barPeer_->User(0, [&] { bar->UserResize(now); });
    });
    return barPanel_;
  }

  // The keyboard between the work space and the dialog bar, as between a desktop program's panes:
  // F6 goes from the screen windows to the bar's first field and back, Escape from the bar back
  // to the active screen window. True when the key was used so.
  bool MoveBetweenPanes(const wxKeyEvent& e) {
    const int code = e.GetKeyCode();
    const bool f6 = code == WXK_F6 && !e.ControlDown() && !e.AltDown() && !e.ShiftDown();
    const bool escape = code == WXK_ESCAPE && !e.HasAnyModifiers();
    if ((!f6 && !escape) || !barPanel_ || !barPanel_->IsShown()) return false;
    wxWindow* focus = wxWindow::FindFocus();
    const bool inBar = focus && (focus == barPanel_ || barPanel_->IsDescendant(focus));
    if (inBar) return wxi::FocusWorkSpace(client_);
    const bool inSpace = focus && (focus == client_ || client_->IsDescendant(focus));
    return f6 && inSpace && wxi::FocusFirstLiveControl(barPanel_);
  }

  // What decides the native bars' layout (states excluded).
  std::string Shape() const {
    std::string s;
    s += "bar" + std::to_string(model_.dialogBarId()) + (model_.dialogBarVisible() ? "v;" : "h;");
    for (const ToolBar& b : model_.toolBars()) {
      s += std::to_string(b.barId) + ":" + std::to_string(b.visible) + std::to_string(static_cast<int>(b.side)) + ":" +
           std::to_string(b.images.width()) + ":";
      for (const ToolButton& tb : b.buttons) s += std::to_string(tb.command) + (tb.hidden ? "h," : ",");
      s += ";";
    }
    s += "|";
    for (const StatusPane& p : model_.panes()) s += std::to_string(p.width) + "/" + std::to_string(p.style & ~kPaneDisabled) + ",";
    s += model_.statusBarVisible() ? "v" : "h";
    return s;
  }

  void SyncStates() {
    size_t i = 0;
    for (const ToolBar& b : model_.toolBars()) {
      if (!b.visible) continue;
      if (i >= shown_.size()) break;
      const std::vector<wxToolBar*>& made = shown_[i++];
      for (const ToolButton& tb : b.buttons) {
        if (tb.hidden || tb.separator()) continue;
        int id = ids_.Native(tb.command);
        for (wxToolBar* t : made) {
          if (!t->FindById(id)) continue;
          if (t->GetToolEnabled(id) != tb.enabled) t->EnableTool(id, tb.enabled);
          if (t->GetToolState(id) != (tb.checked != 0)) t->ToggleTool(id, tb.checked != 0);
        }
      }
    }
  }

  void SyncStatusBar() {
    const auto& panes = model_.panes();
    wxStatusBar* sb = frame_->GetStatusBar();
    if (panes.empty() || !model_.statusBarVisible()) {
      if (sb) {
        frame_->SetStatusBar(nullptr);
        sb->Destroy();
      }
      return;
    }
    if (!sb) sb = frame_->CreateStatusBar(static_cast<int>(panes.size()));
    std::vector<int> widths, styles;
    for (const StatusPane& p : panes) {
      widths.push_back((p.style & kPaneStretch) ? -1 : p.width);
      styles.push_back((p.style & kPaneNoBorders) ? wxSB_FLAT : wxSB_SUNKEN);
    }
    // The size grip takes the lower right corner of the last pane.
    if (widths.back() > 0) widths.back() += 16;
    sb->SetFieldsCount(static_cast<int>(panes.size()), widths.data());
    sb->SetStatusStyles(static_cast<int>(styles.size()), styles.data());
    for (size_t i = 0; i < panes.size(); ++i) PaneChanged(static_cast<int>(i));
  }

  // The native entry of a command once the top-level pop-up holding it has been opened (its
  // update handlers run as for the user); null when the menu bar has none.
  wxMenuItem* OpenedMenuEntry(CtrlId command) {
    ReleaseBars();
    wxMenuBar* bar = frame_->GetMenuBar();
    if (!bar) return nullptr;
    const int id = ids_.Native(command);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
      wxMenu* top = bar->GetMenu(i);
      if (!top->FindItem(id)) continue;
      MenuOpening(top);
      return bar->GetMenu(i)->FindItem(id);
    }
    return nullptr;
  }

  void MenuOpening(wxMenu* menu) {
    wxMenuBar* bar = frame_->GetMenuBar();
    if (!bar || !menu) return;
    int index = -1;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
      if (bar->GetMenu(i) == menu) index = static_cast<int>(i);
    }
    if (index < 0) return;
    opening_ = true;
    MenuItem shown = model_.OpenedPopup(index);
    opening_ = false;
    if (rebuildPending_ || !ApplyMenuStates(*menu, shown.items, ids_)) {
      // The handlers changed the menu: the opening pop-up gets its new items in place.
      rebuildPending_ = false;
      while (menu->GetMenuItemCount() > 0) menu->Destroy(menu->FindItemByPosition(0));
      AddFrameMenuItems(*menu, shown.items, ids_);
    }
  }

  WxUi::Impl& impl_;
  FrameWindow& model_;
  wxFrame* frame_ = nullptr;
  NativePeer* peer_ = nullptr;
  wxPanel* barPanel_ = nullptr;  // the dialog bar
  NativePeer* barPeer_ = nullptr;
  Dialog* barModel_ = nullptr;
  wxPanel* client_ = nullptr;
  std::vector<wxToolBar*> bars_;
  std::vector<std::vector<wxToolBar*>> shown_;  // the native bars of each shown model bar
  int topHeight_ = 0, bottomHeight_ = 0;        // the bars across the frame
  int builtHeight_ = 0;                         // the height beside the work space the bars were made for
  int fitsFrom_ = 0, fitsBelow_ = INT_MAX;      // the heights for which those columns stay right
  std::string shape_ = "-";
  CommandIds ids_;
  bool opening_ = false;
  bool rebuildPending_ = false;
  bool barsHeld_ = false;  // the menu bar and the bars wait for the frame's first show
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

bool WxUi::CreateFrame(FrameWindow& f) {
  f.SetCreatedState(true);
  new FrameHost(*impl_, f);
  return true;
}

void WxUi::DestroyFrame(FrameWindow& f) {
  auto it = impl_->frames.find(&f);
  if (it == impl_->frames.end()) return;
  FrameHost* host = it->second;
  wxFrame* frame = host->frame();
  frame->Hide();
  delete host;
  frame->Destroy();
}

bool WxUi::IsForegroundFrame(const FrameWindow& f) const {
  auto it = impl_->frames.find(&f);
  if (it == impl_->frames.end()) return false;
  if (it->second->frame()->IsActive()) return true;
  // A box or dialog the program opens over the frame takes the keyboard, and the frame stays the
  // window the user works in: the program is in the foreground while one of its own top-level
  // windows is active.
  for (wxWindow* top : wxTopLevelWindows)
    if (auto* t = dynamic_cast<wxTopLevelWindow*>(top); t && t->IsShown() && t->IsActive()) return true;
  return false;
}

bool WxUi::MaximizeFrame(FrameWindow& f) {
  auto it = impl_->frames.find(&f);
  if (it == impl_->frames.end()) return false;
  // The window manager sizes a maximised frame to its work area with the frame's borders and
  // caption outside of it; the model learns the result from the size events that follow.
  it->second->frame()->Maximize(true);
  return true;
}

std::optional<bool> WxUi::FrameMaximized(const FrameWindow& f) const {
  auto it = impl_->frames.find(&f);
  if (it == impl_->frames.end()) return std::nullopt;
  return it->second->frame()->IsMaximized();
}

void WxUi::HoldFrameBarsUntilShown(bool on) { impl_->holdBarsUntilShown = on; }

void WxUi::WhenShown(Window& w, std::function<void()> then) {
  wxWindow* top = impl_->HostOf(&w);
  // The toolkit's own window: mapped once the toolkit has asked the display to show it. A window
  // that waits for the window manager's border sizes is mapped later, and says so with its show
  // event.
  if (wxi::TopLevelMapped(top)) {
    then();
    return;
  }
  // The handler stays bound with the window and does nothing after its first show.
  auto pending = std::make_shared<std::function<void()>>(std::move(then));
  top->Bind(wxEVT_SHOW, [top, pending](wxShowEvent& e) {
    e.Skip();
    if (!e.IsShown() || !*pending) return;
    // Run from the main loop once the show has been handled.
    top->CallAfter([pending] {
      auto run = std::move(*pending);
      *pending = nullptr;
      if (run) run();
    });
  });
}

int WxUi::StatusTextWidth(std::string_view text) const {
  wxScreenDC dc;
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  // The text and the pane's inner margins and borders.
  return dc.GetTextExtent(W(std::string(text))).x + 16;
}

int WxUi::ToolState(const FrameWindow& f, CtrlId command) const {
  auto it = impl_->frames.find(&f);
  return it == impl_->frames.end() ? -1 : it->second->ToolState(command);
}

bool WxUi::ToolShownWhole(const FrameWindow& f, CtrlId command) const {
  auto it = impl_->frames.find(&f);
  return it != impl_->frames.end() && it->second->ToolShownWhole(command);
}

int WxUi::MenuMark(const FrameWindow& f, CtrlId command) {
  auto it = impl_->frames.find(&f);
  return it == impl_->frames.end() ? -1 : it->second->MenuMark(command);
}

int WxUi::MenuEnabled(const FrameWindow& f, CtrlId command) {
  auto it = impl_->frames.find(&f);
  return it == impl_->frames.end() ? -1 : it->second->MenuEnabled(command);
}

bool WxUi::SendMenu(const FrameWindow& f, CtrlId command) {
  auto it = impl_->frames.find(&f);
  if (it == impl_->frames.end()) return false;
  wxCommandEvent ev(wxEVT_MENU, it->second->NativeId(command));
  ev.SetEventObject(it->second->frame());
  return it->second->frame()->ProcessWindowEvent(ev);
}

namespace {

void AddMenuItems(wxMenu& menu, const std::vector<MenuItem>& items, CommandIds& ids) {
  for (const auto& item : items) {
    if (item.separator) {
      menu.AppendSeparator();
    } else if (item.IsPopup()) {
      auto* sub = new wxMenu;
      AddMenuItems(*sub, item.items, ids);
      menu.AppendSubMenu(sub, W(item.text));
    } else {
      wxMenuItem* mi = item.checked ? menu.AppendCheckItem(ids.Native(item.id), W(item.text))
                                    : menu.Append(ids.Native(item.id), W(item.text));
      if (item.checked) mi->Check(true);
      if (item.grayed) mi->Enable(false);
    }
  }
}

}  // namespace

CtrlId WxUi::TrackPopupMenu(const MenuItem& popup, Point screen, Window& owner) {
  wxMenu menu;
  CommandIds ids;
  AddMenuItems(menu, popup.items, ids);
  wxWindow* host = nullptr;
  for (Window* w = &owner; w && !host; w = w->parent()) {
    auto it = impl_->peers.find(w);
    if (it != impl_->peers.end()) host = it->second->host();
  }
  if (!host) host = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  if (!host) return 0;
  wxPoint at = host->ScreenToClient(wxPoint(screen.x, screen.y));
  int id = host->GetPopupMenuSelectionFromUser(menu, at);
  return id == wxID_NONE ? 0 : ids.Command(id);
}

}  // namespace plat
