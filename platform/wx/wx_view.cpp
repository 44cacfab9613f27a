// The wx back end's scrolling view: a canvas that shows the view's back buffer, two scroll bars
// at the model's rectangles, and the mouse, keys and focus fed into the model.
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/scrolbar.h>
#include <wx/utils.h>

#include <memory>
#include <set>

#include "platform/ui/child_frame.h"
#include "platform/ui/view.h"
#include "platform/wx/wx_internal.h"
#include "platform/wx/wx_ui.h"

namespace plat {

namespace {

// Shows a model's scrolling view in native windows and feeds the user's input back to it. A
// ViewHost holds a canvas and two scroll bars and registers itself in ViewHosts, where the WxUi
// methods and the wxi helpers find it by its model. Sizes and scroll positions flow from the model
// through PlaceView and Sync, pixels from its back buffer through OnPaint and Present, and mouse,
// keys, focus and scrolling go to the model's User calls. CreateView has to come first: without a
// host the other calls do nothing, return false or null, or fall back to the base class.
class ViewHost;

// Holds plain pointers and owns nothing: an entry is added by ViewHost's constructor and removed
// by DestroyView or the destructor, whichever comes first.
std::map<const ScrollView*, ViewHost*>& ViewHosts() {
  static std::map<const ScrollView*, ViewHost*> hosts;
  return hosts;
}

// The box holding the canvas and the bars; it sits in the child window's client area.
class ViewHost : public wxWindow {
 public:
  ViewHost(wxWindow* parent, ScrollView& model)
      : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxCLIP_CHILDREN), model_(model) {
    // wxWANTS_CHARS lets the canvas receive keys such as Tab and Enter that the toolkit would
    // otherwise use for moving between controls.
    canvas_ = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS);
    // The toolkit does not clear the background before a paint, which avoids flicker; OnPaint
    // covers the area from the back buffer.
    canvas_->SetBackgroundStyle(wxBG_STYLE_PAINT);
    hbar_ = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    vbar_ = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    canvas_->Bind(wxEVT_PAINT, &ViewHost::OnPaint, this);
    // Parts invalidated outside any input (a resize, a program's redraw) are painted when idle.
    canvas_->Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
      if (model_.needsPaint()) model_.Flush();
      e.Skip();
    });
    for (const auto& t : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION})
      canvas_->Bind(t, &ViewHost::OnMouse, this);
    canvas_->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& e) {
      wxi::CursorWindow() = canvas_;
      e.Skip();
    });
    canvas_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { OnKey(e, true); });
    canvas_->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) { OnKey(e, false); });
    // A letter with Alt held is a menu's access key, not a character for the view: left to the
    // toolkit, it opens the menu bar's entry.
    canvas_->Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
      if (!e.AltDown() && e.GetUnicodeKey() != WXK_NONE && e.GetUnicodeKey() >= 0x20)
        model_.UserChar(static_cast<uint32_t>(e.GetUnicodeKey()));
      else e.Skip();
    });
    canvas_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
      model_.UserFocus(true);
      e.Skip();
    });
    canvas_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
      // The release of a key still held goes to another window, so without this the next press of
      // that key would be reported as a repeat.
      down_.clear();
      model_.UserFocus(false);
      e.Skip();
    });
    for (wxScrollBar* bar : {hbar_, vbar_}) {
      bool vertical = bar == vbar_;
      auto on = [this, vertical](ScrollCmd cmd) {
        return [this, vertical, cmd](wxScrollEvent& e) {
          // Sync moves the bars itself, and a scroll event caused by that must not come back to
          // the model as the user's.
          if (!syncing_) model_.UserScroll(vertical, cmd, e.GetPosition());
        };
      };
      bar->Bind(wxEVT_SCROLL_LINEUP, on(ScrollCmd::LineUp));
      bar->Bind(wxEVT_SCROLL_LINEDOWN, on(ScrollCmd::LineDown));
      bar->Bind(wxEVT_SCROLL_PAGEUP, on(ScrollCmd::PageUp));
      bar->Bind(wxEVT_SCROLL_PAGEDOWN, on(ScrollCmd::PageDown));
      bar->Bind(wxEVT_SCROLL_TOP, on(ScrollCmd::Top));
      bar->Bind(wxEVT_SCROLL_BOTTOM, on(ScrollCmd::Bottom));
      bar->Bind(wxEVT_SCROLL_THUMBTRACK, on(ScrollCmd::Thumb));
      bar->Bind(wxEVT_SCROLL_THUMBRELEASE, on(ScrollCmd::Thumb));
    }
    // Registered before the caller goes on, since CreateView calls PlaceView next and that looks
    // the host up here.
    ViewHosts()[&model] = this;
    Sync();
  }
  ~ViewHost() override {
    auto it = ViewHosts().find(&model_);
    // DestroyView may have removed the entry already, or a newer host may have taken it for the
    // same model, so only an entry that still points here is erased.
    if (it != ViewHosts().end() && it->second == this) ViewHosts().erase(it);
    if (wxi::CursorWindow() == canvas_) wxi::CursorWindow() = nullptr;
  }

  wxWindow* canvas() const { return canvas_; }

  // Takes sizes and positions from the model, never from the native windows. The canvas gets the
  // model's client size, and a bar is placed only while the model has it.
  void Sync() {
    syncing_ = true;
    Size c = model_.clientSize();
    canvas_->SetSize(0, 0, c.cx, c.cy);
    Point pos = model_.scrollPosition();
    Size total = model_.totalSize();
    hbar_->Show(model_.hasHScroll());
    vbar_->Show(model_.hasVScroll());
    if (model_.hasHScroll()) {
      Rect r = model_.hScrollRect();
      hbar_->SetSize(r.left, r.top, r.Width(), r.Height());
      // The arguments are position, thumb, range and page. With a client width of 200 and a total
      // of 1000 the thumb is 200 and the position runs from 0 to 800. The page is kept at 1 or
      // more.
      hbar_->SetScrollbar(pos.x, c.cx, total.cx, std::max(model_.pageSize().cx, 1));
    }
    if (model_.hasVScroll()) {
      Rect r = model_.vScrollRect();
      vbar_->SetSize(r.left, r.top, r.Width(), r.Height());
      vbar_->SetScrollbar(pos.y, c.cy, total.cy, std::max(model_.pageSize().cy, 1));
    }
    syncing_ = false;
  }

  // Draws the changed parts straight onto the window: going through a repaint would have the
  // toolkit prepare a buffer as large as the bounds of all parts (for a band, the whole band).
  void Present(const std::vector<Rect>& rects) {
    // Nothing is lost by leaving here: the back buffer keeps the picture, and a paint event draws
    // it once the canvas shows.
    if (!canvas_->IsShownOnScreen()) return;
    wxClientDC dc(canvas_);
    const Surface& back = model_.backBuffer();
    for (const Rect& r : rects) {
      // Keeps the copy inside the buffer: a part from x 280 to 320 of a buffer 300 wide is cut to
      // 20 pixels, and one wholly outside is left out.
      wxRect part = wxRect(r.left, r.top, r.Width(), r.Height()).Intersect(wxRect(0, 0, back.width(), back.height()));
      if (!part.IsEmpty()) dc.DrawBitmap(wxBitmap(wxi::SurfaceImage(back, part)), part.x, part.y);
    }
  }

  // Runs the canvas's own handlers before it returns, so a sent event takes the same path as real
  // input.
  void Send(wxMouseEvent& e) {
    e.SetEventObject(canvas_);
    canvas_->ProcessWindowEvent(e);
  }
  void SendKey(wxKeyEvent& e) {
    e.SetEventObject(canvas_);
    canvas_->ProcessWindowEvent(e);
  }

 private:
  void OnPaint(wxPaintEvent&) {
    // The paint DC must be made even when nothing is drawn, or the toolkit would keep the area
    // marked as needing a paint.
    wxPaintDC dc(canvas_);
    const Surface& back = model_.backBuffer();
    for (wxRegionIterator it(canvas_->GetUpdateRegion()); it; ++it) {
      wxRect r = it.GetRect().Intersect(wxRect(0, 0, back.width(), back.height()));
      if (r.IsEmpty()) continue;
      dc.DrawBitmap(wxBitmap(wxi::SurfaceImage(back, r)), r.x, r.y);
    }
  }

  void OnMouse(wxMouseEvent& e) {
    wxi::CursorWindow() = canvas_;
    uint32_t flags = 0;
    wxEventType t = e.GetEventType();
    bool left = e.LeftIsDown(), right = e.RightIsDown();
    // The flags tell the buttons as they are after the message: down for a press, up for a release.
    if (t == wxEVT_LEFT_DOWN || t == wxEVT_LEFT_DCLICK) left = true;
    if (t == wxEVT_LEFT_UP) left = false;
    if (t == wxEVT_RIGHT_DOWN) right = true;
    if (t == wxEVT_RIGHT_UP) right = false;
    if (left) flags |= mk::kLButton;
    if (right) flags |= mk::kRButton;
    if (e.MiddleIsDown()) flags |= mk::kMButton;
    if (e.ShiftDown()) flags |= mk::kShift;
    if (e.ControlDown()) flags |= mk::kControl;
    // Motion, and whatever matches none of the tests below, is reported as a move.
    MouseMsg m = MouseMsg::Move;
    if (t == wxEVT_LEFT_DOWN) m = MouseMsg::LButtonDown;
    else if (t == wxEVT_LEFT_UP) m = MouseMsg::LButtonUp;
    else if (t == wxEVT_LEFT_DCLICK) m = MouseMsg::LButtonDblClk;
    else if (t == wxEVT_RIGHT_DOWN) m = MouseMsg::RButtonDown;
    else if (t == wxEVT_RIGHT_UP) m = MouseMsg::RButtonUp;
    // A press first activates the child frame and takes the keyboard, so the model gets the mouse
    // message with its window already in front.
    if (m == MouseMsg::LButtonDown || m == MouseMsg::RButtonDown || m == MouseMsg::LButtonDblClk) {
      if (auto* child = dynamic_cast<ChildFrame*>(model_.parent())) child->UserActivate();
      if (!canvas_->HasFocus()) canvas_->SetFocus();
    }
    model_.UserMouse(m, Point{e.GetX(), e.GetY()}, flags);
    // Single presses also go on to the toolkit's own handling; moves, releases and double clicks
    // end here.
    e.Skip(m == MouseMsg::LButtonDown || m == MouseMsg::RButtonDown);
  }

  void OnKey(wxKeyEvent& e, bool down) {
    wxi::KeyInfo k = wxi::MapKey(e.GetKeyCode());
    // A key without a virtual-key number is left to the toolkit and the model does not hear of it.
    if (k.virtualKey == 0) {
      e.Skip();
      return;
    }
    uint32_t flags = k.extended ? kf::kExtended : 0;
    if (e.AltDown()) flags |= kf::kAltDown;
    if (down) {
      // Holding a key sends several presses without a release: the first finds down_ without it
      // and carries no kPrevious, the later ones do. The release removes it.
      if (down_.count(k.virtualKey)) flags |= kf::kPrevious;
      down_.insert(k.virtualKey);
    } else {
      down_.erase(k.virtualKey);
    }
    model_.UserKey(down, k.virtualKey, 1, flags);
    // Lets the character of a key follow. The arrow keys and Tab have none, and left to the
    // toolkit they would move the keyboard to the next window in the frame (the reference bar):
    // the view keeps them.
    const bool arrow = k.virtualKey == vk::kLeft || k.virtualKey == vk::kUp || k.virtualKey == vk::kRight ||
                       k.virtualKey == vk::kDown;
    e.Skip(down && !arrow && k.virtualKey != vk::kTab);
  }

  ScrollView& model_;
  wxWindow* canvas_ = nullptr;
  wxScrollBar* hbar_ = nullptr;
  wxScrollBar* vbar_ = nullptr;
  // Virtual keys pressed and not yet released while the canvas has the keyboard.
  std::set<int> down_;
  bool syncing_ = false;
};

// Gives nullptr for a view without a host, which callers check.
ViewHost* HostOf(const ScrollView& v) {
  auto it = ViewHosts().find(&v);
  return it == ViewHosts().end() ? nullptr : it->second;
}

}  // namespace

namespace wxi {

// Turns the view's rectangle into a position inside the child's native window: a frame at left 100
// with its view at 104 puts the host at x 4. An empty rectangle hides the host.
void PlaceView(ScrollView& v) {
  ViewHost* h = HostOf(v);
  auto* child = dynamic_cast<ChildFrame*>(v.parent());
  if (!h || !child) return;
  Rect f = child->frameRect();
  Rect c = child->viewRect();
  h->SetSize(c.left - f.left, c.top - f.top, c.Width(), c.Height());
  h->Show(!c.IsEmpty());
  h->Sync();
}

void FocusView(ScrollView& v) {
  if (ViewHost* h = HostOf(v)) h->canvas()->SetFocus();
}

wxWindow* ViewCanvas(const ScrollView& v) {
  ViewHost* h = HostOf(v);
  return h ? h->canvas() : nullptr;
}

}  // namespace wxi

bool WxUi::CreateView(ScrollView& v) {
  wxWindow* parent = wxi::ChildWindowOf(dynamic_cast<ChildFrame*>(v.parent()));
  if (!parent) return false;
  // The pointer is not kept here: the constructor registers the host, and the parent window owns
  // it.
  new ViewHost(parent, v);
  wxi::PlaceView(v);
  return true;
}

void WxUi::DestroyView(ScrollView& v) {
  if (ViewHost* h = HostOf(v)) {
    // The entry goes before the window is retired, so later calls for this view no longer find the
    // host.
    ViewHosts().erase(&v);
    if (wxi::CursorWindow() == h->canvas()) wxi::CursorWindow() = nullptr;
    wxi::Retire(h);
  }
}

void WxUi::ViewChanged(ScrollView& v) {
  if (ViewHost* h = HostOf(v)) h->Sync();
}

void WxUi::PresentView(ScrollView& v, const std::vector<Rect>& rects) {
  if (ViewHost* h = HostOf(v)) h->Present(rects);
}

Point WxUi::ViewToScreen(const ScrollView& v, Point client) const {
  ViewHost* h = HostOf(v);
  if (!h) return UiBackend::ViewToScreen(v, client);
  wxPoint p = h->canvas()->ClientToScreen(wxPoint(client.x, client.y));
  return Point{p.x, p.y};
}

bool WxUi::SendMouse(const ScrollView& v, MouseMsg m, Point client, uint32_t flags) {
  ViewHost* h = HostOf(v);
  if (!h) return false;
  // Indexed by the number of m, so the order has to follow MouseMsg's.
  const wxEventType types[] = {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK,
                                      wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION};
  wxMouseEvent e(types[static_cast<int>(m)]);
  e.m_x = client.x;
  e.m_y = client.y;
  e.m_leftDown = (flags & mk::kLButton) != 0;
  e.m_rightDown = (flags & mk::kRButton) != 0;
  e.SetShiftDown((flags & mk::kShift) != 0);
  e.SetControlDown((flags & mk::kControl) != 0);
  h->Send(e);
  return true;
}

bool WxUi::SendKey(const ScrollView& v, int wxKeyCode, bool down) {
  ViewHost* h = HostOf(v);
  if (!h) return false;
  // Only the key event itself is sent. No character event follows it, so UserChar is not reached
  // this way.
  wxKeyEvent e(down ? wxEVT_KEY_DOWN : wxEVT_KEY_UP);
  e.m_keyCode = wxKeyCode;
  h->SendKey(e);
  return true;
}

}  // namespace plat
