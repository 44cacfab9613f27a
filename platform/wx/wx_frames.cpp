// The wx back end's child windows, cursors, key state and main loop. The toolkit's own multiple-
// document windows are tabbed on this platform, so each child is a plain window in the frame's
// work space that draws its own caption and border and follows the model's layout.
#include <wx/cursor.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <X11/keysym.h>
#include <dlfcn.h>

#include <algorithm>
#include <memory>
#include <set>

#include "platform/base/codepage.h"
#include "platform/ui/child_frame.h"
#include "platform/ui/view.h"
#include "platform/wx/screen_capture.h"
#include "platform/wx/wx_internal.h"
#include "platform/wx/wx_ui.h"

namespace plat {

namespace wxi {

std::map<const FrameWindow*, wxWindow*>& WorkSpaces() {
  static std::map<const FrameWindow*, wxWindow*> spaces;
  return spaces;
}

void Disconnect(wxWindow* w) {
  if (!w) return;
  std::vector<wxWindow*> stack{w};
  while (!stack.empty()) {
    wxWindow* x = stack.back();
    stack.pop_back();
    x->SetEvtHandlerEnabled(false);
    if (auto* bound = dynamic_cast<ModelBound*>(x)) bound->Detach();
    for (wxWindow* c : x->GetChildren()) stack.push_back(c);
  }
}

void Retire(wxWindow* w) {
  if (!w) return;
  Disconnect(w);
  w->Hide();
  if (wxTheApp) wxTheApp->ScheduleForDestruction(w);
  else w->Destroy();
}

// A top-level window that has not been laid out yet holds the toolkit's placeholder size of 1 x 1.
// Under a window manager the toolkit makes such a window before it shows it (it waits for the
// manager's border sizes), and laying it out then gives it its minimum, a few dots, and its tool
// bars and status bar negative sizes with complaints on standard error; it gets its real size only
// when the manager maps it. A window that already holds a size is made at that size instead.
void PresizeBeforeShow(wxWindow* top) {
  struct Allocation {
    int x, y, width, height;
  };
  using GetAllocation = void (*)(void*, Allocation*);
  using SetAllocation = void (*)(void*, const Allocation*);
  using GetWindow = void* (*)(void*);
  static const auto get = reinterpret_cast<GetAllocation>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation"));
  static const auto set = reinterpret_cast<SetAllocation>(dlsym(RTLD_DEFAULT, "gtk_widget_set_allocation"));
  static const auto window = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  void* widget = top ? top->GetHandle() : nullptr;
  if (!get || !set || !window || !widget || window(widget)) return;  // made already
  Allocation a{};
  get(widget, &a);
  if (a.width != 1 || a.height != 1) return;
  const wxSize size = top->GetSize();
  a.width = std::max(size.x, 2);
  a.height = std::max(size.y, 2);
  set(widget, &a);
}

void FlushDisplay() {
  using Default = void* (*)();
  using Flush = void (*)(void*);
  static const auto display = reinterpret_cast<Default>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
  static const auto flush = reinterpret_cast<Flush>(dlsym(RTLD_DEFAULT, "gdk_display_flush"));
  if (!display || !flush) return;
  if (void* d = display()) flush(d);
}

void* X11Display() {
  const wxDisplayInfo info = wxGetDisplayInfo();
  return info.type == wxDisplayX11 ? info.dpy : nullptr;
}

bool TopLevelMapped(wxWindow* top) {
  using Mapped = int (*)(void*);
  static const auto mapped = reinterpret_cast<Mapped>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
  return !top || !mapped || mapped(top->GetHandle());
}

wxRect FrameRect(wxTopLevelWindow* top) {
  struct GdkRect {
    int x, y, width, height;
  };
  using WindowOf = void* (*)(void*);
  using Extents = void (*)(void*, GdkRect*);
  static const auto windowOf = reinterpret_cast<WindowOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  static const auto extents = reinterpret_cast<Extents>(dlsym(RTLD_DEFAULT, "gdk_window_get_frame_extents"));
  void* window = windowOf && extents && top->GetHandle() && TopLevelMapped(top) ? windowOf(top->GetHandle()) : nullptr;
  if (!window) return top->GetScreenRect();
  GdkRect r{};
  extents(window, &r);
  if (r.width <= 0 || r.height <= 0) return top->GetScreenRect();
  return wxRect(r.x, r.y, r.width, r.height);
}

void MoveFrame(wxTopLevelWindow* top, int x, int y) {
  using Move = void (*)(void*, int, int);
  using WindowOf = void* (*)(void*);
  static const auto move = reinterpret_cast<Move>(dlsym(RTLD_DEFAULT, "gtk_window_move"));
  static const auto windowOf = reinterpret_cast<WindowOf>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  static const auto moveNow = reinterpret_cast<Move>(dlsym(RTLD_DEFAULT, "gdk_window_move"));
  if (!move || !top->GetHandle() || !TopLevelMapped(top)) return top->Move(x, y);
  move(top->GetHandle(), x, y);
  // The toolkit sends the move to the display server only when it next lays its windows out, after
  // what the program asks meanwhile: a question to the window manager asked right after the move
  // (AfterWindowManager) was answered before the manager had seen the move. It goes now, to the
  // same place.
  if (windowOf && moveNow)
    if (void* window = windowOf(top->GetHandle())) moveNow(window, x, y);
}

wxImage SurfaceImage(const Surface& s, const wxRect& part) {
  wxRect r = part.Intersect(wxRect(0, 0, s.width(), s.height()));
  wxImage img(std::max(r.width, 1), std::max(r.height, 1), false);
  unsigned char* d = img.GetData();
  for (int y = 0; y < r.height; ++y) {
    const ColorRef* row = s.Row(r.y + y) + r.x;
    for (int x = 0; x < r.width; ++x) {
      ColorRef c = row[x];
      *d++ = static_cast<unsigned char>(c);
      *d++ = static_cast<unsigned char>(c >> 8);
      *d++ = static_cast<unsigned char>(c >> 16);
    }
  }
  return img;
}

}  // namespace wxi

namespace {

wxRect ToWx(const Rect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }

// Which edges of a normal child a press on its border drags.
enum Edge : int { kNone = 0, kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

class ChildHost : public wxWindow, public WindowPeer {
 public:
  ChildHost(wxWindow* workSpace, ChildFrame& model)
      : wxWindow(workSpace, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxCLIP_CHILDREN),
        model_(model) {
    model.SetPeer(this);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ChildHost::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ChildHost::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &ChildHost::OnLeftDouble, this);
    Bind(wxEVT_LEFT_UP, &ChildHost::OnLeftUp, this);
    Bind(wxEVT_MOTION, &ChildHost::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { drag_ = Drag::None; });
  }

  ~ChildHost() override;
  ChildFrame& model() const { return model_; }
  // The model's caption or place changed.
  void WindowChanged(Window&) override { Refresh(false); }
  void ControlChanged(Control&) override {}
  void FocusChanged(Window&, CtrlId) override {}
  // The model goes: nothing of it is reached from now on.
  void Detach() {
    if (model_.peer() == this) model_.SetPeer(nullptr);
    detached_ = true;
    wxi::Retire(this);
  }
  bool detached() const { return detached_; }

  void Sync() {
    Rect f = model_.frameRect();
    wxRect want = ToWx(f);
    if (GetRect() != want) SetSize(want);
    Show(model_.visible());
    Refresh(false);
  }

  // A press at a work-space point, as the mouse gives it.
  void Press(Point p, bool dbl) {
    wxMouseEvent e(dbl ? wxEVT_LEFT_DCLICK : wxEVT_LEFT_DOWN);
    Rect f = model_.frameRect();
    e.m_x = p.x - f.left;
    e.m_y = p.y - f.top;
    e.m_leftDown = true;
    e.SetEventObject(this);
    ProcessWindowEvent(e);
    if (!dbl && model_.mdi()) {
      wxMouseEvent up(wxEVT_LEFT_UP);
      up.m_x = e.m_x;
      up.m_y = e.m_y;
      up.SetEventObject(this);
      ProcessWindowEvent(up);
    }
  }

 private:
  enum class Drag { None, Move, Size, Button };

  // A model rectangle in this window's coordinates.
  Rect Local(const Rect& r) const {
    Rect f = model_.frameRect();
    return Rect{r.left - f.left, r.top - f.top, r.right - f.left, r.bottom - f.top};
  }
  Point WorkSpacePoint(const wxPoint& p) const {
    Rect f = model_.frameRect();
    return Point{p.x + f.left, p.y + f.top};
  }

  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    wxSize size = GetClientSize();
    wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    dc.SetBrush(wxBrush(face));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    if (!model_.IsZoomed()) {
      // A raised sizing border.
      dc.SetPen(wxPen(light));
      dc.DrawLine(0, 0, size.x - 1, 0);
      dc.DrawLine(0, 0, 0, size.y - 1);
      dc.SetPen(wxPen(dark));
      dc.DrawLine(size.x - 1, 0, size.x - 1, size.y);
      dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
      dc.SetPen(wxPen(shadow));
      dc.DrawLine(size.x - 2, 1, size.x - 2, size.y - 1);
      dc.DrawLine(1, size.y - 2, size.x - 1, size.y - 2);
    }
    bool active = model_.active();
    wxRect cap = ToWx(Local(model_.captionRect()));
    wxColour from = active ? wxColour(10, 36, 106) : wxColour(128, 128, 128);
    wxColour to = active ? wxColour(110, 150, 210) : wxColour(192, 192, 192);
    dc.GradientFillLinear(cap, from, to, wxEAST);
    int textLeft = cap.x + 4;
    const Surface& icon = model_.bigIcon();
    if (!icon.empty()) {
      wxImage img = wxi::SurfaceImage(icon, wxRect(0, 0, icon.width(), icon.height()));
      int s = kChildCaption - 4;
      img.Rescale(s, s, wxIMAGE_QUALITY_NEAREST);
      dc.DrawBitmap(wxBitmap(img), cap.x + 2, cap.y + 2);
      textLeft = cap.x + s + 6;
    }
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    dc.SetFont(font);
    dc.SetTextForeground(active ? *wxWHITE : wxColour(224, 224, 224));
    int room = (model_.IsIconic() ? Local(model_.closeBox()).left : Local(model_.minimizeBox()).left) - textLeft - 4;
    wxString title = wxString::FromUTF8(ShownUtf8(model_.caption()).c_str());
    while (!title.empty() && dc.GetTextExtent(title).x > room) title.RemoveLast();
    wxCoord th = dc.GetCharHeight();
    dc.DrawText(title, textLeft, cap.y + (cap.height - th) / 2);
    DrawButton(dc, Local(model_.minimizeBox()), 0);
    DrawButton(dc, Local(model_.maximizeBox()), model_.showState() == ChildShow::Normal ? 1 : 2);
    DrawButton(dc, Local(model_.closeBox()), 3);
    // The bars inside the client area, and the view's sunken edge.
    for (const ChildBar& b : model_.bars()) {
      Rect r = Local(model_.barRect(b.id));
      if (r.IsEmpty() || b.picture.empty()) continue;
      wxRect part(0, 0, std::min(r.Width(), b.picture.width()), std::min(r.Height(), b.picture.height()));
      dc.DrawBitmap(wxBitmap(wxi::SurfaceImage(b.picture, part)), r.left, r.top);
    }
    int e = model_.viewEdge();
    Rect v = Local(model_.viewRect());
    if (e > 0 && !model_.clientRect().IsEmpty()) {
      int l = v.left - e, t = v.top - e, r = v.right + e - 1, btm = v.bottom + e - 1;
      for (int i = 0; i < e; ++i) {
        dc.SetPen(wxPen(i == 0 ? shadow : dark));
        dc.DrawLine(l + i, t + i, r - i, t + i);
        dc.DrawLine(l + i, t + i, l + i, btm - i);
        dc.SetPen(wxPen(i == 0 ? light : face));
        dc.DrawLine(r - i, t + i, r - i, btm - i + 1);
        dc.DrawLine(l + i, btm - i, r - i + 1, btm - i);
      }
    }
  }

  // kind: 0 minimise, 1 maximise, 2 restore, 3 close.
  void DrawButton(wxDC& dc, const Rect& r, int kind) {
    wxRect b = ToWx(r);
    bool down = drag_ == Drag::Button && pressed_ == kind && hover_;
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(b);
    dc.SetPen(wxPen(down ? wxColour(64, 64, 64) : *wxWHITE));
    dc.DrawLine(b.x, b.y, b.GetRight(), b.y);
    dc.DrawLine(b.x, b.y, b.x, b.GetBottom());
    dc.SetPen(wxPen(down ? *wxWHITE : wxColour(64, 64, 64)));
    dc.DrawLine(b.GetRight(), b.y, b.GetRight(), b.GetBottom() + 1);
    dc.DrawLine(b.x, b.GetBottom(), b.GetRight() + 1, b.GetBottom());
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    int x = b.x + 4, y = b.y + 3, w = b.width - 8, h = b.height - 7;
    switch (kind) {
      case 0:
        dc.DrawRectangle(x, y + h - 1, w - 2, 2);
        break;
      case 1:
        dc.DrawRectangle(x, y, w, h + 1);
        dc.DrawLine(x, y + 1, x + w, y + 1);
        break;
      case 2:
        dc.DrawRectangle(x + 2, y, w - 2, h - 2);
        dc.DrawRectangle(x, y + 3, w - 2, h - 2);
        dc.DrawLine(x, y + 4, x + w - 2, y + 4);
        break;
      default:
        dc.DrawLine(x, y, x + w, y + h + 1);
        dc.DrawLine(x + 1, y, x + w + 1, y + h + 1);
        dc.DrawLine(x + w, y, x, y + h + 1);
        dc.DrawLine(x + w + 1, y, x + 1, y + h + 1);
        break;
    }
  }

  int ButtonAt(Point wp) const {
    if (model_.minimizeBox().Contains(wp.x, wp.y)) return 0;
    if (model_.maximizeBox().Contains(wp.x, wp.y)) return model_.showState() == ChildShow::Normal ? 1 : 2;
    if (model_.closeBox().Contains(wp.x, wp.y)) return 3;
    return -1;
  }

  int EdgesAt(Point wp) const {
    if (model_.showState() != ChildShow::Normal) return kNone;
    Rect f = model_.frameRect();
    int e = kNone;
    if (wp.x < f.left + kChildBorder) e |= kLeft;
    if (wp.x >= f.right - kChildBorder) e |= kRight;
    if (wp.y < f.top + kChildBorder) e |= kTop;
    if (wp.y >= f.bottom - kChildBorder) e |= kBottom;
    return e;
  }

  void OnLeftDown(wxMouseEvent& e) {
    Point wp = WorkSpacePoint(e.GetPosition());
    model_.UserActivate();
    int button = ButtonAt(wp);
    if (button >= 0) {
      drag_ = Drag::Button;
      pressed_ = button;
      hover_ = true;
    } else if (int edges = EdgesAt(wp); edges != kNone) {
      drag_ = Drag::Size;
      edges_ = edges;
    } else if (model_.captionRect().Contains(wp.x, wp.y) && model_.showState() == ChildShow::Normal) {
      drag_ = Drag::Move;
    } else {
      return;
    }
    start_ = wxGetMousePosition();
    startRect_ = model_.frameRect();
    if (!HasCapture()) CaptureMouse();
    Refresh(false);
  }

  void OnMotion(wxMouseEvent& e) {
    if (drag_ == Drag::None) {
      Point wp = WorkSpacePoint(e.GetPosition());
      int edges = EdgesAt(wp);
      wxStockCursor c = wxCURSOR_ARROW;
      if (edges == (kLeft | kTop) || edges == (kRight | kBottom)) c = wxCURSOR_SIZENWSE;
      else if (edges == (kRight | kTop) || edges == (kLeft | kBottom)) c = wxCURSOR_SIZENESW;
      else if (edges & (kLeft | kRight)) c = wxCURSOR_SIZEWE;
      else if (edges & (kTop | kBottom)) c = wxCURSOR_SIZENS;
      SetCursor(wxCursor(c));
      return;
    }
    wxPoint now = wxGetMousePosition();
    int dx = now.x - start_.x, dy = now.y - start_.y;
    if (drag_ == Drag::Button) {
      Point wp = WorkSpacePoint(e.GetPosition());
      bool over = ButtonAt(wp) == pressed_;
      if (over != hover_) {
        hover_ = over;
        Refresh(false);
      }
      return;
    }
    Rect r = startRect_;
    if (drag_ == Drag::Move) {
      r = Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    } else {
      if (edges_ & kLeft) r.left = std::min(r.left + dx, r.right - kChildMinWidth);
      if (edges_ & kRight) r.right += dx;
      if (edges_ & kTop) r.top = std::min(r.top + dy, r.bottom - kChildMinHeight);
      if (edges_ & kBottom) r.bottom += dy;
    }
    model_.UserMoveTo(r);
  }

  void OnLeftUp(wxMouseEvent& e) {
    if (HasCapture()) ReleaseMouse();
    Drag was = drag_;
    drag_ = Drag::None;
    if (was != Drag::Button) return;
    bool over = hover_;
    int button = pressed_;
    Refresh(false);
    if (!over) return;
    // The model may take this window down: nothing of it is used afterwards.
    switch (button) {
      case 0: model_.UserMinimize(); break;
      case 1: model_.UserMaximize(); break;
      case 2: model_.UserRestore(); break;
      default: model_.UserClose(); break;
    }
  }

  void OnLeftDouble(wxMouseEvent& e) {
    Point wp = WorkSpacePoint(e.GetPosition());
    if (ButtonAt(wp) >= 0 || !model_.captionRect().Contains(wp.x, wp.y)) return;
    if (model_.showState() == ChildShow::Normal) model_.UserMaximize();
    else model_.UserRestore();
  }

  ChildFrame& model_;
  bool detached_ = false;
  Drag drag_ = Drag::None;
  int pressed_ = -1;
  bool hover_ = false;
  int edges_ = kNone;
  wxPoint start_;
  Rect startRect_;
};

struct MdiHost {
  MdiClient* model = nullptr;
  wxWindow* space = nullptr;
  std::map<const ChildFrame*, ChildHost*> children;
  bool restackPending = false;
  const ChildFrame* focused = nullptr;  // the active child that last got the keyboard
};

std::map<const MdiClient*, std::unique_ptr<MdiHost>>& MdiHosts() {
  static std::map<const MdiClient*, std::unique_ptr<MdiHost>> hosts;
  return hosts;
}

ChildHost::~ChildHost() {
  if (detached_) return;  // the model may have gone; nothing lists this window any more
  if (model_.peer() == this) model_.SetPeer(nullptr);
  // Deleted with the frame's windows: the work space forgets it.
  for (auto& [mdi, host] : MdiHosts()) {
    for (auto it = host->children.begin(); it != host->children.end(); ++it) {
      if (it->second == this) {
        host->children.erase(it);
        break;
      }
    }
  }
}

// Whether the toolkit has made the native window of a window (its place on the screen is known
// only then; a frame under a window manager shows some time after it was asked to).
bool Realized(wxWindow* w) {
  using WidgetWindow = void* (*)(void*);
  static const auto widgetWindow = reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  return widgetWindow && w->GetHandle() && widgetWindow(w->GetHandle()) != nullptr;
}

void ReportArea(MdiHost& h) {
  wxSize size = h.space->GetClientSize();
  wxPoint origin = Realized(h.space) ? h.space->ClientToScreen(wxPoint(0, 0)) : wxPoint(0, 0);
  h.model->SetArea(Size{size.x, size.y}, Point{origin.x, origin.y});
}

// Cursors made from the registered pictures (each the first time it shows), and the view window
// the pointer was last in.
std::map<int, wxCursor>& Cursors() {
  static std::map<int, wxCursor> cursors;
  return cursors;
}

wxCursor MakeCursor(const CursorImage& c) {
  wxImage img(c.size.cx, c.size.cy, false);
  img.InitAlpha();
  // The screen's colours cannot be inverted by a cursor here: inverting pixels show black with a
  // white rim, which stays visible on any background.
  auto isInvert = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < c.size.cx && y < c.size.cy && c.At(x, y) == CursorPixel::Invert;
  };
  for (int y = 0; y < c.size.cy; ++y) {
    for (int x = 0; x < c.size.cx; ++x) {
      CursorPixel p = c.At(x, y);
      unsigned char v = 0, a = 255;
      if (p == CursorPixel::White) v = 255;
      if (p == CursorPixel::Clear) {
        bool rim = isInvert(x - 1, y) || isInvert(x + 1, y) || isInvert(x, y - 1) || isInvert(x, y + 1);
        v = 255;
        a = rim ? 255 : 0;
      }
      img.SetRGB(x, y, v, v, v);
      img.SetAlpha(x, y, a);
    }
  }
  img.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, c.hotSpot.x);
  img.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, c.hotSpot.y);
  return wxCursor(img);
}

wxCursor CursorFor(const UiBackend& ui, int id) {
  switch (id) {
    case cursor::kSizeNWSE: return wxCursor(wxCURSOR_SIZENWSE);
    case cursor::kSizeNESW: return wxCursor(wxCURSOR_SIZENESW);
    case cursor::kSizeWE: return wxCursor(wxCURSOR_SIZEWE);
    case cursor::kSizeNS: return wxCursor(wxCURSOR_SIZENS);
    case cursor::kCross: return wxCursor(wxCURSOR_CROSS);
    case cursor::kWait: return wxCursor(wxCURSOR_WAIT);
    default: break;
  }
  auto it = Cursors().find(id);
  if (it != Cursors().end()) return it->second;
  const CursorImage* picture = ui.FindCursor(id);
  if (!picture) return wxCursor(wxCURSOR_ARROW);
  return Cursors()[id] = MakeCursor(*picture);
}

// The toolkit draws sibling windows in the order of its list of children, later ones on top, and
// does not follow Raise for them: a child that must come up moves to the end of the list by
// leaving the work space for a moment.
void Restack(MdiHost& h) {
  std::vector<wxWindow*> want;  // bottom first
  for (auto c = h.model->zOrder().rbegin(); c != h.model->zOrder().rend(); ++c) want.push_back(h.children[*c]);
  std::vector<wxWindow*> have;
  for (wxWindow* w : h.space->GetChildren()) {
    if (std::find(want.begin(), want.end(), w) != want.end()) have.push_back(w);
  }
  if (have == want) return;
  wxWindow* focus = wxWindow::FindFocus();
  // The longest run of the wanted order already in place stays; the windows above it move.
  size_t keep = 0;
  for (wxWindow* w : have) {
    if (keep < want.size() && w == want[keep]) ++keep;
  }
  wxWindow* holder = new wxWindow(h.space->GetParent(), wxID_ANY, wxPoint(-100, -100), wxSize(1, 1));
  holder->Hide();
  for (size_t i = keep; i < want.size(); ++i) {
    wxRect r = want[i]->GetRect();
    want[i]->Reparent(holder);
    want[i]->Reparent(h.space);
    want[i]->SetSize(r);
    want[i]->Refresh();
  }
  holder->Destroy();
  // Leaving the work space took the focus from a window inside a moved child.
  if (focus && wxWindow::FindFocus() != focus) {
    for (wxWindow* w = focus; w; w = w->GetParent()) {
      if (w == h.space) {
        focus->SetFocus();
        break;
      }
    }
  }
}

// A child that has just become active takes the keyboard, as a child window does when it is
// activated: its view, or the control of its form that last had the focus.
void FocusActiveChild(MdiHost& h) {
  ChildFrame* active = h.model->active();
  if (active == h.focused) return;
  h.focused = active;
  if (!active) return;
  if (Dialog* form = active->form()) {
    if (form->focus() != 0) form->SetFocusTo(form->focus());
  } else if (ScrollView* view = active->view()) {
    wxi::FocusView(*view);
  }
}

}  // namespace

namespace wxi {

wxWindow* ChildWindowOf(const ChildFrame* c) {
  if (!c || !c->mdi()) return nullptr;
  auto it = MdiHosts().find(c->mdi());
  if (it == MdiHosts().end()) return nullptr;
  auto ch = it->second->children.find(c);
  return ch == it->second->children.end() ? nullptr : ch->second;
}

// Found through the toolkit's own functions, looked up at run time: the program links them
// through the toolkit already.
unsigned long XWindowOf(wxWindow* top) {
  using WidgetWindow = void* (*)(void*);
  using Xid = unsigned long (*)(void*);
  static const auto widgetWindow = reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  static const auto xid = reinterpret_cast<Xid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
  if (!top || !widgetWindow || !xid || !top->IsShown()) return 0;
  void* gdkWindow = widgetWindow(top->GetHandle());
  return gdkWindow ? xid(gdkWindow) : 0;
}

std::vector<ChildReport> ChildWindows() {
  std::vector<ChildReport> out;
  for (const auto& [model, host] : MdiHosts()) {
    for (const ChildFrame* c : model->zOrder()) {
      ChildReport r{c->caption(), c == model->active(), c->visible()};
      if (const ScrollView* v = c->view()) {
        if (wxWindow* canvas = ViewCanvas(*v); canvas && canvas->IsShownOnScreen()) {
          const wxRect at = canvas->GetScreenRect();
          r.viewX = at.x, r.viewY = at.y, r.viewW = at.width, r.viewH = at.height;
          r.scrollX = v->scrollPosition().x, r.scrollY = v->scrollPosition().y;
          r.focused = wxWindow::FindFocus() == canvas;
        }
      }
      out.push_back(r);
    }
  }
  return out;
}

bool FocusWorkSpace(wxWindow* space) {
  for (const auto& [model, host] : MdiHosts()) {
    if (host->space != space || !host->model->active()) continue;
    ChildFrame* active = host->model->active();
    host->focused = active;
    if (Dialog* form = active->form()) {
      if (form->focus() == 0) return false;
      form->SetFocusTo(form->focus());
      return true;
    }
    if (ScrollView* view = active->view()) {
      FocusView(*view);
      return true;
    }
  }
  return false;
}

// The view window the pointer was last in shows the cursor shape (set by wx_view.cpp).
wxWindow*& CursorWindow() {
  static wxWindow* w = nullptr;
  return w;
}

}  // namespace wxi

bool WxUi::CreateMdi(MdiClient& m) {
  auto it = wxi::WorkSpaces().find(&m.frame());
  if (it == wxi::WorkSpaces().end()) return false;
  auto host = std::make_unique<MdiHost>();
  host->model = &m;
  host->space = it->second;
  MdiHost* h = host.get();
  MdiHosts()[&m] = std::move(host);
  // The handlers find the host again by the model: it may have gone (the program took the work
  // space down) or the frame may go first, taking its native windows with it.
  MdiClient* model = &m;
  wxWindow* space = h->space;
  space->Bind(wxEVT_DESTROY, [model, space](wxWindowDestroyEvent& e) {
    e.Skip();
    auto it = MdiHosts().find(model);
    if (e.GetEventObject() == space && it != MdiHosts().end() && it->second->space == space) MdiHosts().erase(it);
  });
  space->Bind(wxEVT_SIZE, [model, space](wxSizeEvent& e) {
    e.Skip();
    auto it = MdiHosts().find(model);
    if (it != MdiHosts().end() && it->second->space == space) ReportArea(*it->second);
  });
  // Its place on the screen once the toolkit has made it.
  space->Bind(wxEVT_CREATE, [model, space](wxWindowCreateEvent& e) {
    e.Skip();
    auto it = MdiHosts().find(model);
    if (it != MdiHosts().end() && it->second->space == space) ReportArea(*it->second);
  });
  h->space->GetParent()->Layout();
  ReportArea(*h);
  return true;
}

void WxUi::DestroyMdi(MdiClient& m) {
  auto it = MdiHosts().find(&m);
  if (it == MdiHosts().end()) return;
  for (auto& [child, host] : it->second->children) host->Detach();
  MdiHosts().erase(it);
}

namespace {

void SyncChildHosts(MdiHost& h, MdiClient& m) {
  // Hosts of children that went away go; new children get one.
  for (auto c = h.children.begin(); c != h.children.end();) {
    if (std::find(m.zOrder().begin(), m.zOrder().end(), c->first) == m.zOrder().end()) {
      if (h.focused == c->first) h.focused = nullptr;
      c->second->Detach();
      c = h.children.erase(c);
    } else {
      ++c;
    }
  }
  for (ChildFrame* c : m.zOrder()) {
    if (!h.children.count(c)) h.children[c] = new ChildHost(h.space, *c);
    h.children[c]->Sync();
    if (c->view()) wxi::PlaceView(*c->view());
    if (c->form()) wxi::PlaceForm(*c);
  }
  // The order changes once the event that changed it is over (it may be a press inside the
  // child that comes up).
  if (!h.restackPending) {
    h.restackPending = true;
    MdiClient* model = &m;
    wxWindow* space = h.space;
    space->CallAfter([model, space] {
      auto it = MdiHosts().find(model);
      if (it == MdiHosts().end() || it->second->space != space) return;
      it->second->restackPending = false;
      Restack(*it->second);
      FocusActiveChild(*it->second);
    });
  }
}

}  // namespace

void WxUi::MdiChanged(MdiClient& m) {
  // Making a child's native window reports the work space's place again, which can change the
  // work space from inside this call. Such a nested call only asks for one more pass once this
  // one is over, so that no child gets two windows and no list changes while it is walked.
  static std::set<const MdiClient*> busy, again;
  if (busy.count(&m)) {
    again.insert(&m);
    return;
  }
  busy.insert(&m);
  do {
    again.erase(&m);
    auto it = MdiHosts().find(&m);
    if (it == MdiHosts().end()) break;
    SyncChildHosts(*it->second, m);
  } while (again.count(&m));
  busy.erase(&m);
  again.erase(&m);
}

bool WxUi::SendChildClick(const ChildFrame& c, Point p, bool dbl) {
  auto* host = dynamic_cast<ChildHost*>(wxi::ChildWindowOf(&c));
  if (!host) return false;
  host->Press(p, dbl);
  return true;
}

// ---- Cursors and keys ----------------------------------------------------------------------

void WxUi::RegisterCursor(const CursorImage& c) {
  UiBackend::RegisterCursor(c);
  Cursors().erase(c.id);
}

void WxUi::SetCursorShape(int id) {
  UiBackend::SetCursorShape(id);
  if (wxWindow* w = wxi::CursorWindow()) w->SetCursor(CursorFor(*this, id));
}

void WxUi::BeginWaitCursor() {
  UiBackend::BeginWaitCursor();
  wxBeginBusyCursor();
}

void WxUi::EndWaitCursor() {
  if (waitDepth() == 0) return;
  UiBackend::EndWaitCursor();
  wxEndBusyCursor();
}

bool WxUi::KeyToggled(int virtualKey) const {
  switch (virtualKey) {
    case vk::kCapital: return DisplayIndicatorOn(wxi::X11Display(), "Caps Lock");
    case vk::kNumLock: return DisplayIndicatorOn(wxi::X11Display(), "Num Lock");
    case vk::kScroll: return DisplayIndicatorOn(wxi::X11Display(), "Scroll Lock");
    default: return false;  // the display's keyboards have no Kana lock
  }
}

bool WxUi::KeyHeld(int virtualKey) const {
  // The toolkit has no state of the Windows keys (it reports a Super key as Alt): the display's
  // keyboard map is asked.
  if (virtualKey == vk::kLWin) return DisplayKeyHeld(wxi::X11Display(), XK_Super_L);
  if (virtualKey == vk::kRWin) return DisplayKeyHeld(wxi::X11Display(), XK_Super_R);
  int key = wxi::WxKeyOf(virtualKey);
  return key != WXK_NONE && wxGetKeyState(static_cast<wxKeyCode>(key));
}

// ---- The main loop -------------------------------------------------------------------------

int WxUi::RunMainLoop(FrameWindow& main) {
  if (!main.created()) return 0;
  wxGUIEventLoop loop;
  wxEventLoopActivator active(&loop);
  // Ends once the frame has gone; the frame's own idle handler updates its bars. Taking a frame
  // down wakes the idle time up.
  auto check = [&](wxIdleEvent& e) {
    e.Skip();
    if (!main.created()) loop.ScheduleExit(0);
  };
  wxTheApp->Bind(wxEVT_IDLE, check);
  int code = loop.Run();
  wxTheApp->Unbind(wxEVT_IDLE, check);
  return code;
}

}  // namespace plat
