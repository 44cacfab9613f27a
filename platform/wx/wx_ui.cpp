// The wx back end's core: the real pointer, the back end's start and end, what it tells of the
// display, screenshots, and the toolkit's start-up.
#include "platform/wx/wx_ui.h"

#include <wx/app.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/iconbndl.h>
#include <wx/modalhook.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ui/modeless_activation.h"
#include "platform/wx/screen_capture.h"
#include "platform/wx/wx_peer.h"

namespace plat {

// ---- The real pointer ----------------------------------------------------------------------


wxWindow* WxUi::Impl::HostOf(const Window* w) const {
  for (; w; w = w->parent()) {
    auto it = peers.find(w);
    if (it != peers.end()) return wxGetTopLevelParent(it->second->host());
  }
  return nullptr;
}

void WxUi::Impl::ApplyPointer() {
  void* const display = wxi::X11Display();
  if (!display) return;
  Window* captured = ui->capture();
  const std::optional<Rect>& clip = ui->cursorClip();
  if ((!captured && !clip) || menusOpen > 0 || modalDepth > grabDepth) {
    grab.Release();
    return;
  }
  grab.Apply(display, captured ? wxi::XWindowOf(HostOf(captured)) : 0, clip ? &*clip : nullptr);
}

// Lets the program's menus and later modal windows have the pointer while the model holds it,
// and takes it back for the model afterwards. An active grab of the pointer makes the toolkit's
// own grab for a menu fail (the menu does not open), so a key that may open the menu bar lets
// the pointer go before the toolkit sees it.
class PointerHooks : public wxEventFilter, public wxModalDialogHook {
 public:
  explicit PointerHooks(WxUi::Impl& impl) : impl_(impl) {
    wxEvtHandler::AddFilter(this);
    Register();
  }
  ~PointerHooks() override {
    Unregister();
    wxEvtHandler::RemoveFilter(this);
  }
  int FilterEvent(wxEvent& e) override {
    const wxEventType type = e.GetEventType();
    if (type == wxEVT_CHAR_HOOK) {
      const auto& k = static_cast<const wxKeyEvent&>(e);
      if (impl_.grab.active() && (k.GetKeyCode() == WXK_F10 || (k.AltDown() && !k.ControlDown())))
        impl_.grab.Release();
    } else if (type == wxEVT_MENU_OPEN) {
      ++impl_.menusOpen;
      impl_.ApplyPointer();
    } else if (type == wxEVT_MENU_CLOSE) {
      if (impl_.menusOpen > 0) --impl_.menusOpen;
    } else if (type == wxEVT_IDLE) {
      if (!impl_.grab.active() && (impl_.ui->capture() || impl_.ui->cursorClip())) impl_.ApplyPointer();
    }
    return Event_Skip;
  }
  int Enter(wxDialog*) override {
    ++impl_.modalDepth;
    impl_.ApplyPointer();
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {
    if (impl_.modalDepth > 0) --impl_.modalDepth;
  }

 private:
  WxUi::Impl& impl_;
};

void WxUi::SetCapture(Window* w) {
  if (w && !capture() && !cursorClip()) impl_->grabDepth = impl_->modalDepth;
  UiBackend::SetCapture(w);
  impl_->ApplyPointer();
}

void WxUi::ClipCursor(const Rect* r) {
  if (r && !capture() && !cursorClip()) impl_->grabDepth = impl_->modalDepth;
  UiBackend::ClipCursor(r);
  impl_->ApplyPointer();
}

void WxUi::SetCursorPos(Point p) {
  UiBackend::SetCursorPos(p);
  if (void* display = wxi::X11Display()) PointerGrab::Warp(display, p);
}

bool WxUi::pointerGrabbed() const { return impl_->grab.active(); }

WxUi::WxUi() : impl_(std::make_unique<Impl>()) {
  impl_->ui = this;
  impl_->pointerHooks = std::make_unique<PointerHooks>(*impl_);
  // A message box belongs to the innermost modal dialog, else to the active window.
  impl_->boxes.owner = [impl = impl_.get()]() -> wxWindow* {
    return impl->modal.empty() ? nullptr : impl->modal.back();
  };
  SetModelessActivator([this](Dialog& d) { ActivateModeless(d); });
  SetModelessShower([impl = impl_.get()](Dialog& d, bool show) { wxi::ShowModelessWindow(*impl, d, show); });
}

WxUi::~WxUi() {
  SetModelessActivator({});
  SetModelessShower({});
  impl_->pointerHooks.reset();
  impl_->grab.Release();
  impl_->timers.clear();
  impl_->retired.clear();
}

void WxUi::WindowChanged(Window& w) {}

void WxUi::WindowDestroyed(Window& w) {
  auto& pending = impl_->pendingPanes;
  pending.erase(std::remove(pending.begin(), pending.end(), &w), pending.end());
  impl_->DropNativeOf(w);
  bool held = capture() == &w;
  UiBackend::WindowDestroyed(w);
  if (held) impl_->ApplyPointer();
  for (auto& t : impl_->retired)
    if (&t->window() == &w) t->WindowGone();
  for (auto it = impl_->timers.begin(); it != impl_->timers.end();) {
    if (it->first.first == &w) {
      impl_->Retire(std::move(it->second), true);
      it = impl_->timers.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {
wxIconBundle& ProgramIcons() {
  static wxIconBundle icons;
  return icons;
}
}  // namespace

void wxi::ShowProgramIcon(wxTopLevelWindow* top) {
  if (!ProgramIcons().IsEmpty()) top->SetIcons(ProgramIcons());
}

// The largest picture a window carries: window managers and task bars show a window's icon at most
// this large, and take larger ones from the installed icon theme. Every window sends its pictures
// to the display, and each is decoded at start-up, so the larger ones would only make the first
// window later.
constexpr int kLargestWindowIcon = 128;

void WxUi::SetProgramIcon(IconBundle icon) {
  wxIconBundle icons;
  for (const IconImage& picture : icon) {
    if (picture.size > kLargestWindowIcon) continue;
    wxMemoryInputStream in(picture.png.data(), picture.png.size());
    wxImage image(in, wxBITMAP_TYPE_PNG);
    if (!image.IsOk()) continue;
    wxIcon one;
    one.CopyFromBitmap(wxBitmap(image));
    icons.AddIcon(one);
  }
  ProgramIcons() = icons;
  UiBackend::SetProgramIcon(std::move(icon));
}

MessageBoxBackend& WxUi::messageBoxes() { return impl_->boxes; }
Clipboard& WxUi::clipboard() { return impl_->clip; }
void WxUi::Beep(uint32_t) { wxBell(); }

Size WxUi::ScreenClientArea() const {
  wxRect r = wxGetClientDisplayRect();
  return Size{r.width, r.height};
}

Size WxUi::DialogUnitsToPixels(Size dlu) const {
  if (impl_->dlu.cx == 0) {
    wxScreenDC dc;
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    wxCoord w = 0, h = 0;
    dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &w, &h);
    impl_->dlu = Size{static_cast<int>((w / 26 + 1) / 2), static_cast<int>(h)};
    if (impl_->dlu.cx <= 0 || impl_->dlu.cy <= 0) impl_->dlu = Size{6, 13};
  }
  return Size{dlu.cx * impl_->dlu.cx / 4, dlu.cy * impl_->dlu.cy / 8};
}

bool WxUi::SaveScreenshot(const Window& w, const std::string& path) {
  auto it = impl_->peers.find(&w);
  if (it == impl_->peers.end()) return false;
  wxWindow* host = wxGetTopLevelParent(it->second->host());
  if (!host || !host->IsShown()) return false;
  // A window the window manager has just mapped is drawn only once its exposure has come back
  // from the X server, which takes a while on a busy machine: the picture is taken once the
  // window is on the screen and three looks in a row show the same (at most about 3 s).
  wxRect r;
  std::vector<uint8_t> rgb, last;
  int same = 0;
  for (int look = 0; look < 100; ++look) {
    // Moves still waiting in the toolkit go out first, and the picture is taken where the X
    // server has the window, which can differ from where the toolkit last believed it to be.
    wxTheApp->ProcessPendingEvents();
    host->Update();
    SyncWxDisplay();
    r = host->GetScreenRect();
    bool shown = true;
    if (auto* tlw = dynamic_cast<wxTopLevelWindow*>(host)) {
      int x = 0, y = 0, width = 0, height = 0;
      shown = FindShownWindow(U(tlw->GetTitle()), x, y, width, height);
      if (shown) r = wxRect(x, y, width, height);
    }
    if (!CaptureScreen(r.x, r.y, r.width, r.height, rgb)) return false;
    same = shown && rgb == last ? same + 1 : 0;
    if (same == 2 || look == 99) break;
    last.swap(rgb);
    PumpWxEvents(1);
  }
  wxImage out(r.width, r.height, false);
  std::copy(rgb.begin(), rgb.end(), out.GetData());
  return out.SaveFile(W(path), wxBITMAP_TYPE_PNG);
}

// ---- Start-up ------------------------------------------------------------------------------

namespace {

class QxWxApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

bool g_started = false;

// GTK keeps its settings (those of the file chooser among them) in the desktop's settings store,
// which it reaches over the session bus. Without one it tries to launch a bus for every setting and
// writes a warning for each: then the settings are kept in memory for this run. A backend the user
// chose stays, and so does everything where a session bus is there (named, or at its usual place).
void KeepToolkitSettingsInMemoryWithoutASessionBus() {
  if (const char* chosen = std::getenv("GSETTINGS_BACKEND"); chosen && *chosen) return;
  if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS"); bus && *bus) return;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    struct stat st {};
    if (stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return;
  }
  setenv("GSETTINGS_BACKEND", "memory", 0);
}

}  // namespace

bool StartWx(int& argc, char** argv) {
  if (g_started) return true;
  KeepToolkitSettingsInMemoryWithoutASessionBus();
  wxApp::SetInstance(new QxWxApp);
  if (!wxEntryStart(argc, argv)) return false;
  if (!wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    return false;
  }
  wxInitAllImageHandlers();
  ShareFontconfigWithToolkit();
  g_started = true;
  return true;
}

void StopWx() {
  if (!g_started) return;
  ProgramIcons() = wxIconBundle();  // the toolkit's pictures go before the toolkit
  wxTheApp->OnExit();
  wxEntryCleanup();
  g_started = false;
}

void SyncWxDisplay() {
  if (void* display = wxi::X11Display()) SyncDisplay(display);
}

bool WxEventsPending() { return wxTheApp && (wxTheApp->HasPendingEvents() || wxTheApp->Pending()); }

void PumpWxEvents(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxMilliSleep(20);
  }
}

}  // namespace plat
