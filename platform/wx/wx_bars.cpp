// Scroll bars and progress bars of the windowed back end, the shared pieces of the controls in
// files of their own, and the folder chooser.
#include <wx/dirdlg.h>
#include <wx/gauge.h>
#include <wx/scrolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/wx/wx_controls.h"
#include "platform/wx/wx_ui.h"

namespace plat {

wxWindow* CreateListView(ControlSite& site, wxWindow* parent, Control& c, wxPoint at, wxSize size);
wxWindow* CreateTreeView(ControlSite& site, wxWindow* parent, Control& c, wxPoint at, wxSize size);

namespace {

int NativeId(const Control& c) { return c.id() == 0xFFFF || c.id() == 0 ? wxID_ANY : static_cast<int>(c.id()); }

// The model's range [lower, upper] with a page: the toolkit counts positions from 0 and stops
// the thumb one page before the end, as the model does.
//
// The model's bar moves only where its program puts it, as the class library's bar does: the
// toolkit's own moves are told as the requests they stand for. A drag of the thumb (or a click on
// the track, which this toolkit answers by moving the thumb under the pointer) is told as thumb
// tracking while a button is held, and as the thumb released at its place when the button comes
// up; meanwhile the shown thumb stays under the pointer. A move of the thumb without a button
// held (keys on the bar) is a finished move: tracking, then released. The wheel over the bar is a
// line up or down per notch.
class ScrollBar : public wxScrollBar, public ModelControl {
 public:
  ScrollBar(ControlSite& site, wxWindow* parent, Control& c, wxPoint at, wxSize size)
      : wxScrollBar(parent, NativeId(c), at, size, (c.style() & style::kVertical) ? wxSB_VERTICAL : wxSB_HORIZONTAL),
        c_(c) {
    CtrlId id = c.id();
    auto tell = [this, &site, id](ScrollCode code, int thumb) {
      site.UserInput(id, [&] { site.model().UserScroll(id, code, thumb); });
    };
    auto on = [this, tell](const wxEventTypeTag<wxScrollEvent>& type, ScrollCode code) {
      Bind(type, [this, tell, code](wxScrollEvent& e) { tell(code, e.GetPosition() + Lower()); });
    };
    on(wxEVT_SCROLL_LINEUP, ScrollCode::LineUp);
    on(wxEVT_SCROLL_LINEDOWN, ScrollCode::LineDown);
    on(wxEVT_SCROLL_PAGEUP, ScrollCode::PageUp);
    on(wxEVT_SCROLL_PAGEDOWN, ScrollCode::PageDown);
    on(wxEVT_SCROLL_TOP, ScrollCode::Top);
    on(wxEVT_SCROLL_BOTTOM, ScrollCode::Bottom);
    on(wxEVT_SCROLL_CHANGED, ScrollCode::EndScroll);
    Bind(wxEVT_SCROLL_THUMBTRACK, [this, tell](wxScrollEvent& e) {
      const int thumb = e.GetPosition() + Lower();
      const wxMouseState mouse = wxGetMouseState();
      tracking_ = mouse.LeftIsDown() || mouse.MiddleIsDown() || mouse.RightIsDown();
      tell(ScrollCode::ThumbTrack, thumb);
      if (!tracking_) tell(ScrollCode::ThumbPosition, thumb);
    });
    Bind(wxEVT_SCROLL_THUMBRELEASE, [this, tell](wxScrollEvent& e) {
      tracking_ = false;
      tell(ScrollCode::ThumbPosition, e.GetPosition() + Lower());
    });
    Bind(wxEVT_MOUSEWHEEL, [this, tell](wxMouseEvent& e) {
      if (e.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || e.GetWheelDelta() <= 0) return e.Skip();
      wheel_ += e.GetWheelRotation();
      const int notches = wheel_ / e.GetWheelDelta();
      wheel_ -= notches * e.GetWheelDelta();
      for (int i = 0; i < std::abs(notches); ++i) tell(notches > 0 ? ScrollCode::LineUp : ScrollCode::LineDown, 0);
      if (notches != 0) tell(ScrollCode::EndScroll, 0);
    });
  }

  void Sync() override {
    int lo = Lower(), hi = std::max(c_.lower(), c_.upper());
    int thumb = std::max(c_.page(), 1);
    int range = hi - lo + 1;
    int page = std::max(c_.page(), 1);
    // While the thumb is dragged it stays under the pointer.
    int pos = tracking_ ? GetThumbPosition() : c_.position() - lo;
    if (GetRange() != range || GetThumbSize() != thumb || GetPageSize() != page || GetThumbPosition() != pos)
      SetScrollbar(pos, thumb, range, page);
  }

 private:
  int Lower() const { return std::min(c_.lower(), c_.upper()); }
  Control& c_;
  bool tracking_ = false;
  int wheel_ = 0;  // wheel rotation short of a notch
};

class ProgressBar : public wxGauge, public ModelControl {
 public:
  ProgressBar(wxWindow* parent, Control& c, wxPoint at, wxSize size)
      : wxGauge(parent, NativeId(c), 100, at, size,
                ((c.style() & style::kVertical) ? wxGA_VERTICAL : wxGA_HORIZONTAL) | wxGA_SMOOTH),
        c_(c) {}
  void Sync() override {
    int lo = std::min(c_.lower(), c_.upper()), hi = std::max(c_.lower(), c_.upper());
    int range = std::max(hi - lo, 1);
    if (GetRange() != range) SetRange(range);
    int value = std::clamp(c_.position() - lo, 0, range);
    if (GetValue() != value) SetValue(value);
  }

 private:
  Control& c_;
};

}  // namespace

wxImage SurfaceToImage(const Surface& s) {
  wxImage img(s.width(), s.height(), false);
  unsigned char* out = img.GetData();
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      ColorRef c = s.Get(x, y);
      *out++ = static_cast<unsigned char>(RedOf(c));
      *out++ = static_cast<unsigned char>(GreenOf(c));
      *out++ = static_cast<unsigned char>(BlueOf(c));
    }
  }
  return img;
}

wxWindow* CreateModelControl(ControlSite& site, wxWindow* parent, Control& c, wxPoint at, wxSize size) {
  switch (c.kind()) {
    case CtrlKind::ListView: return CreateListView(site, parent, c, at, size);
    case CtrlKind::TreeView: return CreateTreeView(site, parent, c, at, size);
    case CtrlKind::ScrollBar: return new ScrollBar(site, parent, c, at, size);
    case CtrlKind::Progress: return new ProgressBar(parent, c, at, size);
    default: return nullptr;
  }
}

void ForwardMouse(ControlSite& site, wxWindow* native, CtrlId id) {
  auto forward = [&site, native, id](wxMouseEvent& e, MouseAction action) {
    e.Skip();
    Window& w = site.model();
    CtrlId target = w.capturedControl() != 0 ? w.capturedControl() : id;
    if (!w.HasMouseHandler(target)) return;
    wxPoint screen = native->ClientToScreen(e.GetPosition());
    // The point in the client area of the control the event is meant for.
    wxPoint client = e.GetPosition();
    if (target != id) {
      wxWindow* top = wxGetTopLevelParent(native);
      wxWindow* other = top ? top->FindWindow(static_cast<int>(target)) : nullptr;
      if (!other) return;
      if (!dynamic_cast<ModelControl*>(other)) return;
      client = other->ScreenToClient(screen);
    }
    site.UserInput(target, [&] { w.UserControlMouse(target, action, Point{client.x, client.y}); });
  };
  native->Bind(wxEVT_MOTION, [forward](wxMouseEvent& e) { forward(e, MouseAction::Move); });
  native->Bind(wxEVT_LEFT_DOWN, [forward](wxMouseEvent& e) { forward(e, MouseAction::LeftDown); });
  native->Bind(wxEVT_LEFT_UP, [forward](wxMouseEvent& e) { forward(e, MouseAction::LeftUp); });
}

namespace wxi {

std::string StartFolder(const std::string& wanted) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!wanted.empty() && wanted[0] == '/') {
    for (fs::path at = fs::path(wanted).lexically_normal();; at = at.parent_path()) {
      if (fs::is_directory(at, ec)) return at.string();
      if (at == at.parent_path()) break;
    }
  }
  return std::string(wxGetHomeDir().utf8_str());
}

}  // namespace wxi

int WxUi::RunFolderDialog(FolderDialogSpec& spec) {
  wxDirDialog dlg(wxGetActiveWindow(), wxString::FromUTF8(spec.title.c_str()),
                  wxString::FromUTF8(wxi::StartFolder(spec.folder).c_str()), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  wxi::ShowProgramIcon(&dlg);
  if (dlg.ShowModal() != wxID_OK) return kIdCancel;
  spec.folder = std::string(dlg.GetPath().utf8_str());
  return kIdOk;
}

}  // namespace plat
