#include "platform/wx/wx_ui.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/fontenum.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/notebook.h>
#include <wx/odcombo.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/vlbox.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/utils.h>
#include <wx/dcbuffer.h>
#include <wx/frame.h>
#include <wx/headerctrl.h>
#include <wx/renderer.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "platform/wx/pointer_grab.h"
#include "platform/wx/wx_internal.h"
#include "platform/wx/wx_controls.h"
#include "platform/wx/screen_capture.h"

#include <algorithm>
#include <functional>
#include <set>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// An edit's own font and tab stops: the face when the system has it (else the system's fixed
// pitch face), the height in pixels; tab stops in pixels from the left edge.
void ApplyEditLook(wxTextCtrl& t, const std::optional<Font>& font, const std::vector<int>& tabs) {
  if (font) {
    wxFontInfo info(wxSize(0, font->height > 0 ? font->height : 13));
    info.Family(wxFONTFAMILY_TELETYPE);
    const wxString face = wxString::FromUTF8(font->face.c_str());
    if (!face.empty() && wxFontEnumerator::IsValidFacename(face)) info.FaceName(face);
    if (font->weight >= 700) info.Bold();
    t.SetFont(wxFont(info));
  }
  if (!tabs.empty() && t.IsMultiLine()) {
    wxArrayInt stops;
    for (int px : tabs) stops.Add(px * 254 / 96);  // tenths of a millimetre at 96 dots per inch
    wxTextAttr attr;
    attr.SetTabs(stops);
    t.SetDefaultStyle(attr);
    t.SetStyle(0, t.GetLastPosition(), attr);
  }
}
std::string U(const wxString& s) { return std::string(s.utf8_str()); }

wxImage ToImage(const Surface& s) {
  wxImage img(s.width(), s.height(), false);
  unsigned char* d = img.GetData();
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      ColorRef c = s.Get(x, y);
      *d++ = static_cast<unsigned char>(RedOf(c));
      *d++ = static_cast<unsigned char>(GreenOf(c));
      *d++ = static_cast<unsigned char>(BlueOf(c));
    }
  }
  return img;
}

// Virtual-key numbers of the keys the programs look at.
int VirtualKey(int wxKey) { return wxi::MapKey(wxKey).virtualKey; }

// Message boxes drawn by the toolkit's own generic dialog: the native one of GTK 3 shows no icon
// and, without an owner, stands wherever the window system puts it. The box is centred on its
// owner (the window the user works in), or on the screen when there is none.
class WxMessageBoxes : public MessageBoxBackend {
 public:
  std::function<wxWindow*()> owner;

  int Show(const MessageBoxSpec& box) override {
    long style = 0;
    switch (box.icon) {
      case BoxIcon::Stop: style |= wxICON_ERROR; break;
      case BoxIcon::Question: style |= wxICON_QUESTION; break;
      case BoxIcon::Exclamation: style |= wxICON_WARNING; break;
      case BoxIcon::Information: style |= wxICON_INFORMATION; break;
      case BoxIcon::None: break;
    }
    switch (box.buttons) {
      case BoxButtons::Ok: style |= wxOK; break;
      case BoxButtons::OkCancel:
      case BoxButtons::RetryCancel: style |= wxOK | wxCANCEL; break;
      case BoxButtons::YesNo: style |= wxYES_NO; break;
      case BoxButtons::YesNoCancel:
      case BoxButtons::AbortRetryIgnore: style |= wxYES_NO | wxCANCEL; break;
    }
    if (box.defaultButton == 1) style |= (box.buttons == BoxButtons::YesNo || box.buttons == BoxButtons::YesNoCancel)
                                             ? wxNO_DEFAULT
                                             : wxCANCEL_DEFAULT;
    wxWindow* parent = owner ? owner() : nullptr;
    if (!parent) parent = wxGetActiveWindow();
    if (parent && !parent->IsShown()) parent = nullptr;
    wxGenericMessageDialog dlg(parent, W(box.text), W(box.caption), style | wxCENTRE);
    wxi::ShowProgramIcon(&dlg);
    if (box.buttons == BoxButtons::AbortRetryIgnore) dlg.SetYesNoCancelLabels("&Abort", "&Retry", "&Ignore");
    if (box.buttons == BoxButtons::RetryCancel) dlg.SetOKCancelLabels("&Retry", "Cancel");
    // Under a window manager the owner and the box get their border sizes, and the owner its
    // final place, only once the manager has shown them: a box that comes up as its owner opens
    // would stand where the owner was first put. It is centred again while either settles.
    auto recentre = [&dlg](auto& e) {
      e.Skip();
      if (dlg.IsShown()) dlg.CallAfter([&dlg] { dlg.Centre(wxBOTH); });
    };
    dlg.Bind(wxEVT_SIZE, recentre);
    if (parent) {
      parent->Bind(wxEVT_SIZE, recentre);
      parent->Bind(wxEVT_MOVE, recentre);
    }
    int r = dlg.ShowModal();
    if (parent) {
      parent->Unbind(wxEVT_SIZE, recentre);
      parent->Unbind(wxEVT_MOVE, recentre);
    }
    bool ari = box.buttons == BoxButtons::AbortRetryIgnore;
    switch (r) {
      case wxID_OK: return box.buttons == BoxButtons::RetryCancel ? kIdRetry : kIdOk;
      case wxID_YES: return ari ? kIdAbort : kIdYes;
      case wxID_NO: return ari ? kIdRetry : kIdNo;
      case wxID_CANCEL: return ari ? kIdIgnore : kIdCancel;
      default: return DefaultAnswer(box);
    }
  }
};

// The clipboard model, with its text and its registered formats mirrored to the system
// clipboard (a registered format travels under its name, so other programs that register the
// same name exchange it).
class WxClipboard : public Clipboard {
 public:
  bool Open(Window* owner) override {
    if (!Clipboard::Open(owner)) return false;
    if (wxTheClipboard->Open()) {
      if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject text;
        if (wxTheClipboard->GetData(text)) {
          std::string t = U(text.GetText());
          data_[kClipText] = Bytes(t.begin(), t.end());
        }
      }
      for (uint32_t f : RegisteredFormats()) {
        wxDataFormat format(W(FormatName(f)));
        wxCustomDataObject custom(format);
        if (wxTheClipboard->IsSupported(format) && wxTheClipboard->GetData(custom)) {
          const auto* p = static_cast<const uint8_t*>(custom.GetData());
          data_[f] = Bytes(p, p + custom.GetSize());
        } else {
          data_.erase(f);
        }
      }
      wxTheClipboard->Close();
    }
    opened_ = data_;
    return true;
  }
  bool Close() override {
    if (!Clipboard::Close()) return false;
    if (data_ == opened_ || !wxTheClipboard->Open()) return true;
    if (data_.empty()) {
      wxTheClipboard->Clear();
      wxTheClipboard->Close();
      return true;
    }
    auto* all = new wxDataObjectComposite;
    if (auto it = data_.find(kClipText); it != data_.end()) {
      std::string t(it->second.begin(), it->second.end());
      if (size_t z = t.find('\0'); z != std::string::npos) t.resize(z);
      all->Add(new wxTextDataObject(W(t)), true);
    }
    for (uint32_t f : RegisteredFormats()) {
      auto it = data_.find(f);
      if (it == data_.end()) continue;
      auto* custom = new wxCustomDataObject(wxDataFormat(W(FormatName(f))));
      custom->SetData(it->second.size(), it->second.data());
      all->Add(custom);
    }
    wxTheClipboard->SetData(all);
    wxTheClipboard->Close();
    return true;
  }

 private:
  std::map<uint32_t, Bytes> opened_;
};

}  // namespace

// The toolkit takes menu and tool ids below 0x7FFF only, and the programs' command ids go above:
// each command gets a native id of its own.
class CommandIds {
 public:
  int Native(CtrlId command) {
    auto it = native_.find(command);
    if (it != native_.end()) return it->second;
    int id = wxID_HIGHEST + 1 + static_cast<int>(commands_.size());
    native_[command] = id;
    commands_.push_back(command);
    return id;
  }
  CtrlId Command(int native) const {
    int i = native - (wxID_HIGHEST + 1);
    return i >= 0 && i < static_cast<int>(commands_.size()) ? commands_[static_cast<size_t>(i)] : 0;
  }

 private:
  std::map<CtrlId, int> native_;
  std::vector<CtrlId> commands_;
};

// ---- Native windows of the model ----------------------------------------------------------

// The model keeps an edit's selection as byte offsets into its UTF-8 text; the toolkit counts
// letters. These convert between the two for a text.
static int ByteOffsetOf(const std::string& text, long letters) {
  size_t at = 0;
  for (long n = 0; n < letters && at < text.size(); ++n) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return static_cast<int>(at);
}
static long LetterIndexOf(const std::string& text, int bytes) {
  long n = 0;
  const size_t end = std::min(text.size(), static_cast<size_t>(std::max(bytes, 0)));
  for (size_t i = 0; i < end; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
  return n;
}

class NativePeer;
class ModelTimer;

struct WxUi::Impl {
  WxUi* ui = nullptr;
  WxMessageBoxes boxes;
  WxClipboard clip;
  std::map<const Window*, NativePeer*> peers;
  std::map<std::pair<Window*, uint32_t>, std::unique_ptr<ModelTimer>> timers;
  // Timers stopped while a tick may still be running: the toolkit touches a timer after its
  // tick returns, so they are freed only when no tick is running.
  std::vector<std::unique_ptr<ModelTimer>> retired;
  int ticking = 0;
  std::vector<wxWindow*> modal;  // the native modal dialogs shown, innermost last
  Size dlu{0, 0};  // average character width and height of the dialog font
  PointerGrab grab;
  std::map<const FrameWindow*, class FrameHost*> frames;
  std::map<const ChildFrame*, wxWindow*> forms;  // the panel of each child frame's form
  // Child panes made while their parent was still opening (in its set-up): they show once the
  // parent's native window is there.
  std::vector<Dialog*> pendingPanes;

  void AfterEvent(Window& w);
  void ApplyPointer();
  wxWindow* HostOf(const Window* w) const;
  // Stops a timer; it is freed now, or after the ticks running now have returned.
  void Retire(std::unique_ptr<ModelTimer> t, bool windowGone);
  void FreeRetired() {
    if (ticking == 0) retired.clear();
  }
};

// A model window's timer: each tick goes to the window, and a dialog that ended in it closes.
class ModelTimer : public wxTimer {
 public:
  ModelTimer(WxUi::Impl& impl, Window& w, uint32_t id) : impl_(impl), w_(w), id_(id) {}
  void Notify() override;
  void Tick() {
    WxUi::Impl& impl = impl_;
    impl.FreeRetired();
    ++impl.ticking;
    w_.OnTimer(id_);
    // The window may have stopped this timer or been destroyed in the tick; this object stays
    // alive until the tick has returned.
    if (!windowGone_) impl.AfterEvent(w_);
    --impl.ticking;
  }
  void WindowGone() { windowGone_ = true; }
  const Window& window() const { return w_; }

 private:
  WxUi::Impl& impl_;
  Window& w_;
  uint32_t id_;
  bool windowGone_ = false;
};

void WxUi::Impl::Retire(std::unique_ptr<ModelTimer> t, bool windowGone) {
  t->Stop();
  if (windowGone) t->WindowGone();
  retired.push_back(std::move(t));
  FreeRetired();
}

// The owner-drawn controls below paint from the model's control until the model's window goes;
// the toolkit may still paint them until they are deleted, and they then stay empty.
class OwnerCombo : public wxOwnerDrawnComboBox, public wxi::ModelBound {
 public:
  OwnerCombo(wxWindow* parent, int id, wxPoint p, wxSize s, Control* c)
      : wxOwnerDrawnComboBox(parent, id, "", p, s, 0, nullptr, wxCB_READONLY), c_(c) {}
  void Detach() override { c_ = nullptr; }
  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override {
    if (item == wxNOT_FOUND || !c_) return;
    Surface s = c_->Paint(item, rect.width, rect.height, (flags & wxODCB_PAINTING_SELECTED) ? kItemSelected : 0);
    if (s.empty()) {
      dc.DrawText(GetString(static_cast<unsigned>(item)), rect.x + 2, rect.y);
      return;
    }
    dc.DrawBitmap(wxBitmap(ToImage(s)), rect.x, rect.y);
  }
  wxCoord OnMeasureItem(size_t) const override { return c_ && c_->itemHeight() > 0 ? c_->itemHeight() : 16; }

 private:
  Control* c_;
};

class OwnerList : public wxVListBox, public wxi::ModelBound {
 public:
  OwnerList(wxWindow* parent, int id, wxPoint p, wxSize s, Control* c)
      : wxVListBox(parent, id, p, s, wxBORDER_SUNKEN), c_(c) {}
  void Detach() override { c_ = nullptr; }
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
    if (!c_) return;
    Surface s = c_->Paint(static_cast<int>(n), rect.width, rect.height, IsSelected(n) ? kItemSelected : 0);
    if (s.empty()) {
      dc.DrawText(W(c_->ItemText(static_cast<int>(n))), rect.x + 2, rect.y);
      return;
    }
    dc.DrawBitmap(wxBitmap(ToImage(s)), rect.x, rect.y);
  }
  wxCoord OnMeasureItem(size_t) const override { return c_ && c_->itemHeight() > 0 ? c_->itemHeight() : 16; }

 private:
  Control* c_;
};

// A picture painted from the model: the control's own picture, or its owner-draw handler.
class PicturePanel : public wxPanel, public wxi::ModelBound {
 public:
  PicturePanel(wxWindow* parent, int id, wxPoint p, wxSize s, Control* c) : wxPanel(parent, id, p, s), c_(c) {
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      wxSize size = GetClientSize();
      if (!c_) return;
      if (c_->ownerDrawn()) {
        Surface s = c_->Paint(-1, size.x, size.y);
        if (!s.empty()) dc.DrawBitmap(wxBitmap(ToImage(s)), 0, 0);
      } else if (const Surface* b = c_->bitmap()) {
        dc.DrawBitmap(wxBitmap(ToImage(*b)), 0, 0);
      }
    });
  }
  void Detach() override { c_ = nullptr; }

 private:
  Control* c_;
};

// A push button that shows only the model's picture, drawn here on a raised face (the toolkit's
// buttons keep a padding that leaves no room for a picture in a small tool button). The picture
// moves one dot down and right while the button is held; a release over it clicks.
class PictureButton : public wxControl, public wxi::ModelBound {
 public:
  PictureButton(wxWindow* parent, int id, wxPoint p, wxSize s, Control* c, std::function<void()> click)
      : wxControl(parent, id, p, s, wxBORDER_NONE), c_(c), click_(std::move(click)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Draw(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
      down_ = true;
      if (!HasCapture()) CaptureMouse();
      Refresh(false);
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      if (HasCapture()) ReleaseMouse();
      bool was = down_;
      down_ = false;
      Refresh(false);
      if (was && GetClientRect().Contains(e.GetPosition()) && click_) click_();
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { down_ = false; });
  }
  void Detach() override {
    c_ = nullptr;
    click_ = nullptr;
  }

 private:
  void Draw() {
    wxPaintDC dc(this);
    wxSize size = GetClientSize();
    dc.SetBrush(wxBrush(wxColour(192, 192, 192)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    wxColour light = down_ ? wxColour(64, 64, 64) : *wxWHITE, dark = down_ ? *wxWHITE : wxColour(64, 64, 64);
    dc.SetPen(wxPen(light));
    dc.DrawLine(0, 0, size.x - 1, 0);
    dc.DrawLine(0, 0, 0, size.y - 1);
    dc.SetPen(wxPen(dark));
    dc.DrawLine(size.x - 1, 0, size.x - 1, size.y);
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
    if (const Surface* b = c_ ? c_->bitmap() : nullptr) {
      int x = (size.x - b->width()) / 2 + (down_ ? 1 : 0), y = (size.y - b->height()) / 2 + (down_ ? 1 : 0);
      dc.DrawBitmap(wxBitmap(ToImage(*b)), x, y);
    }
  }

  Control* c_;
  std::function<void()> click_;
  bool down_ = false;
};

// An up-down control drawn here: two arrow buttons stacked. (The toolkit's own spin button needs
// far more room than the templates give it and draws nothing in less.) A press steps once, and
// holding the button repeats.
class SpinArrows : public wxControl, public wxi::ModelBound {
 public:
  SpinArrows(wxWindow* parent, int id, wxPoint p, wxSize s, std::function<void(int)> step)
      : wxControl(parent, id, p, s, wxBORDER_NONE), step_(std::move(step)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Draw(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { Press(e.GetY()); });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { Press(e.GetY()); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { Stop(); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { Stop(); });
    repeat_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (pressed_ == 0 || !step_) return;
      step_(pressed_);
      repeat_.StartOnce(60);
    });
  }
  ~SpinArrows() override {
    repeat_.Stop();
    if (HasCapture()) ReleaseMouse();
  }
  bool AcceptsFocus() const override { return false; }
  // The repeat timer is no window: it is stopped here, and steps go nowhere from now on.
  void Detach() override {
    repeat_.Stop();
    pressed_ = 0;
    step_ = nullptr;
  }
  // For tests: the arrow as a click gives it.
  void Click(int arrow) {
    if (!step_) return;
    pressed_ = arrow;
    step_(arrow);
    pressed_ = 0;
    Refresh();
  }

 protected:
  wxSize DoGetBestSize() const override { return FromDIP(wxSize(16, 22)); }

 private:
  void Press(int y) {
    if (!IsEnabled() || !step_) return;
    pressed_ = y < GetClientSize().y / 2 ? 1 : -1;
    if (!HasCapture()) CaptureMouse();
    Refresh();
    repeat_.StartOnce(400);
    step_(pressed_);
  }
  void Stop() {
    repeat_.Stop();
    pressed_ = 0;
    if (HasCapture()) ReleaseMouse();
    Refresh();
  }
  void Draw() {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    wxSize sz = GetClientSize();
    int half = sz.y / 2;
    wxRect up(0, 0, sz.x, half), down(0, half, sz.x, sz.y - half);
    wxRendererNative& r = wxRendererNative::Get();
    int flags = IsEnabled() ? 0 : static_cast<int>(wxCONTROL_DISABLED);
    r.DrawPushButton(this, dc, up, flags | (pressed_ > 0 ? static_cast<int>(wxCONTROL_PRESSED) : 0));
    r.DrawPushButton(this, dc, down, flags | (pressed_ < 0 ? static_cast<int>(wxCONTROL_PRESSED) : 0));
    wxColour c = wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT);
    dc.SetPen(wxPen(c));
    dc.SetBrush(wxBrush(c));
    Arrow(dc, up, true);
    Arrow(dc, down, false);
  }
  static void Arrow(wxDC& dc, const wxRect& r, bool upwards) {
    int w = std::max(3, std::min(r.width - 6, 7));
    if (w % 2 == 0) --w;
    int h = (w + 1) / 2;
    int cx = r.x + r.width / 2, top = r.y + (r.height - h) / 2;
    wxPoint pts[3];
    if (upwards) {
      pts[0] = wxPoint(cx - w / 2, top + h - 1);
      pts[1] = wxPoint(cx + w / 2, top + h - 1);
      pts[2] = wxPoint(cx, top);
    } else {
      pts[0] = wxPoint(cx - w / 2, top);
      pts[1] = wxPoint(cx + w / 2, top);
      pts[2] = wxPoint(cx, top + h - 1);
    }
    dc.DrawPolygon(3, pts);
  }

  std::function<void(int)> step_;
  wxTimer repeat_;
  int pressed_ = 0;
};

class NativePeer : public WindowPeer, public ControlSite {
 public:
  NativePeer(WxUi::Impl& ui, Window& model, wxWindow* host, Point origin)
      : ui_(ui), model_(model), host_(host), origin_(origin) {
    ui_.peers[&model] = this;
    model.SetPeer(this);
  }
  // The model's window is going: its native controls, which the toolkit may still hand events
  // (and paint) until they are deleted, reach it no more.
  ~NativePeer() override {
    model_.SetPeer(nullptr);
    ui_.peers.erase(&model_);
    for (auto& [page, peer] : pages_) delete peer;
    for (auto& [id, native] : natives_) wxi::Disconnect(native);
  }

  wxWindow* host() const { return host_; }
  // Expires with the peer: native events that come after it find nothing to tell.
  std::weak_ptr<bool> aliveToken() const { return alive_; }
  // Expires with this peer: the native window's late events no longer reach the model.
  std::weak_ptr<bool> Alive() const { return alive_; }
  // The model's window size the native window last matched; a size the model sets later is
  // applied to the native window as a change (its frame stays as the window manager drew it).
  void NoteWindowSize(Size s) { sized_ = s; }
  wxWindow* Native(CtrlId id) const {
    auto it = natives_.find(id);
    return it == natives_.end() ? nullptr : it->second;
  }
  void SetNotebook(wxNotebook* n) { notebook_ = n; }
  // A child pane: its panel lies in the native window of the model's parent.
  void SetPaneOf(Window* parent) { paneOf_ = parent; }
  Window* paneOf() const { return paneOf_; }

  wxPoint Px(int x, int y) const {
    Size s = ui_.ui->DialogUnitsToPixels(Size{x, y});
    return wxPoint(origin_.x + s.cx, origin_.y + s.cy);
  }
  wxSize PxSize(int w, int h) const {
    Size s = ui_.ui->DialogUnitsToPixels(Size{w, h});
    return wxSize(s.cx, s.cy);
  }

  void Build() {
    for (const auto& c : model_.controls()) Create(*c);
    for (const auto& c : model_.controls()) Sync(*c);
  }

  // User input for one control: the model is told, then the control shows what the model kept.
  template <typename F>
  void User(CtrlId id, F&& f) {
    PullSelections();
    input_ = id;
    // The action may take the window down (a modeless dialog that closes itself), and this peer
    // with it.
    std::weak_ptr<bool> alive = alive_;
    f();
    if (alive.expired()) return;
    input_ = 0;
    if (Control* c = model_.Find(id)) {
      auto* t = c->IsEditKind() ? dynamic_cast<wxTextCtrl*>(Native(id)) : nullptr;
      if (!t) {
        Sync(*c);
      } else if (U(t->GetValue()) != c->text()) {
        // Typing the model refused is taken back after the toolkit has finished its own change
        // (changing an edit inside its change report confuses it). Typing the model kept needs
        // nothing, and the caret stays where the user has it.
        std::weak_ptr<bool> alive = alive_;
        host_->CallAfter([this, alive, id] {
          if (alive.expired()) return;
          if (Control* m = model_.Find(id)) Sync(*m);
        });
      }
    }
    ui_.AfterEvent(model_);
  }

  void ControlChanged(Control& c) override {
    if (c.id() != input_ && !pulling_) Sync(c);
  }
  // Rows reach the native list one by one, also while the user's own input runs (the list then
  // shows the selection it already has, and keeps its scroll position).
  void RowsChanged(Control& c, RowChange what, int row) override {
    if (auto* m = dynamic_cast<ModelControl*>(Native(c.id()))) m->RowsChanged(what, row);
  }
  bool TreeHitTest(const Control& c, Point client, TreeItem& item, uint32_t& where) const override {
    auto* m = dynamic_cast<ModelControl*>(Native(c.id()));
    return m && m->HitTest(client, item, where);
  }
  void ControlCaptured(Window&, CtrlId id) override {
    if (captured_ != 0 && captured_ != id) {
      if (auto* m = dynamic_cast<ModelControl*>(Native(captured_))) m->Capture(false);
    }
    captured_ = id;
    if (auto* m = dynamic_cast<ModelControl*>(Native(id))) m->Capture(true);
  }
  // ControlSite
  void UserInput(CtrlId id, const std::function<void()>& action) override { User(id, action); }
  Window& model() override { return model_; }
  void WindowChanged(Window& w) override;
  void FocusChanged(Window&, CtrlId id) override {
    wxWindow* n = Native(id);
    if (!n) return;
    // A control that has the focus keeps it as it is: taking it again would make the toolkit
    // select the whole text of an edit field (a combo box's too) while the user types into it,
    // so that the next key replaced what was typed.
    for (wxWindow* f = wxWindow::FindFocus(); f; f = f->GetParent()) {
      if (f == n) return;
    }
    n->SetFocus();
    // The toolkit selects an edit's whole text when it takes the focus; the model's selection
    // (for instance a caret after an initial text) is put back once it has.
    if (dynamic_cast<wxTextCtrl*>(n)) {
      std::weak_ptr<bool> alive = alive_;
      host_->CallAfter([this, alive, id] {
        if (alive.expired()) return;
        auto* t = dynamic_cast<wxTextCtrl*>(Native(id));
        Control* c = model_.Find(id);
        if (t && c) t->SetSelection(LetterIndexOf(c->text(), c->selStart()), LetterIndexOf(c->text(), c->selEnd()));
      });
    }
  }

  // A paste into a field with a limit keeps the letters that fit, as typing them would (the
  // toolkit drops a paste that runs past the limit whole), and the field shows them at once,
  // caret and all: keys typed right after the paste must find the pasted letters. False when
  // the toolkit's own paste is to run.
  bool Paste(CtrlId cid, wxTextEntry& entry) {
    Control* m = model_.Find(cid);
    if (!m || m->limit() == 0 || (m->style() & style::kEditMultiLine)) return false;
    wxTextDataObject data;
    bool got = false;
    if (wxTheClipboard->Open()) {
      got = wxTheClipboard->GetData(data);
      wxTheClipboard->Close();
    }
    if (!got) return false;
    const std::string pasted = U(data.GetText());
    std::weak_ptr<bool> alive = alive_;
    User(cid, [&] {
      model_.UserType(cid, pasted);
      if (alive.expired()) return;
      if (Control* kept = model_.Find(cid)) {
        Sync(*kept);
        entry.SetSelection(LetterIndexOf(kept->text(), kept->selStart()), LetterIndexOf(kept->text(), kept->selEnd()));
      }
    });
    return true;
  }

  // The model reads the selections of the edits and combo box fields as the user left them.
  void PullSelections() {
    pulling_ = true;
    for (auto& [id, w] : natives_) {
      wxTextEntry* t = dynamic_cast<wxTextCtrl*>(w);
      if (!t) t = dynamic_cast<wxComboBox*>(w);
      if (t) {
        long from = 0, to = 0;
        t->GetSelection(&from, &to);
        const std::string shown = U(t->GetValue());
        if (Control* c = model_.Find(id)) c->SetSel(ByteOffsetOf(shown, from), ByteOffsetOf(shown, to));
      }
    }
    pulling_ = false;
  }

  bool building_ = false;

 private:
  void Create(Control& c);
  void Sync(Control& c);
  void SyncPages();

  WxUi::Impl& ui_;
  Window& model_;
  wxWindow* host_;
  Point origin_;
  std::map<CtrlId, wxWindow*> natives_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  CtrlId input_ = 0;
  bool pulling_ = false;
  // The font and tab stops each edit was last given, so they are applied only when they change.
  std::map<CtrlId, std::pair<std::optional<Font>, std::vector<int>>> looks_;
  CtrlKind lastKind_ = CtrlKind::Static;
  wxNotebook* notebook_ = nullptr;
  std::map<Window*, NativePeer*> pages_;
  std::map<CtrlId, Rect> placed_;  // where each native control was put (dialog units)
  CtrlId captured_ = 0;
  Window* paneOf_ = nullptr;
  Size sized_{};
};

void NativePeer::Create(Control& c) {
  const Rect& r = c.pos();
  wxPoint p = Px(r.left, r.top);
  wxSize s = PxSize(r.Width(), r.Height());
  int id = c.id() == 0xFFFF || c.id() == 0 ? wxID_ANY : static_cast<int>(c.id());
  CtrlId cid = c.id();
  placed_[cid] = r;
  if (wxWindow* m = CreateModelControl(*this, host_, c, p, s)) {
    lastKind_ = c.kind();
    natives_[cid] = m;
    return;
  }
  wxWindow* w = nullptr;
  switch (c.kind()) {
    case CtrlKind::Static: {
      long align = c.align() == 1 ? wxALIGN_CENTRE_HORIZONTAL : c.align() == 2 ? wxALIGN_RIGHT : wxALIGN_LEFT;
      w = new wxStaticText(host_, id, W(c.text()), p, s, align | wxST_NO_AUTORESIZE);
      break;
    }
    case CtrlKind::GroupBox: w = new wxStaticBox(host_, id, W(c.text()), p, s); break;
    case CtrlKind::PushButton: {
      if (c.style() & style::kOwnerDraw) {
        w = new PictureButton(host_, id, p, s, &c, [this, cid] { User(cid, [&] { model_.UserClick(cid); }); });
        break;
      }
      // Narrow keys keep their label with the toolkit's tightest padding.
      auto* b = new wxButton(host_, id, W(c.text()), p, s, r.Width() < 40 ? wxBU_EXACTFIT : 0);
      if (c.style() & style::kDefault) b->SetDefault();
      b->Bind(wxEVT_BUTTON, [this, cid](wxCommandEvent&) { User(cid, [&] { model_.UserClick(cid); }); });
      w = b;
      break;
    }
    case CtrlKind::CheckBox:
      if ((c.style() & style::kPushLike) && r.Width() < 40) {
        // The toolkit's toggle buttons drop the label when narrow; a plain button shows it (and
        // such keys show their state in the label).
        auto* b = new wxButton(host_, id, W(c.text()), p, s, wxBU_EXACTFIT);
        b->Bind(wxEVT_BUTTON, [this, cid](wxCommandEvent&) { User(cid, [&] { model_.UserClick(cid); }); });
        w = b;
      } else if (c.style() & style::kPushLike) {
        auto* t = new wxToggleButton(host_, id, W(c.text()), p, s);
        t->Bind(wxEVT_TOGGLEBUTTON, [this, cid](wxCommandEvent&) { User(cid, [&] { model_.UserClick(cid); }); });
        w = t;
      } else {
        auto* b = new wxCheckBox(host_, id, W(c.text()), p, s);
        b->Bind(wxEVT_CHECKBOX, [this, cid](wxCommandEvent&) { User(cid, [&] { model_.UserClick(cid); }); });
        w = b;
      }
      break;
    case CtrlKind::RadioButton: {
      // Native groups start where the model's do; the model decides which button is checked.
      bool starts = (c.style() & style::kGroup) || lastKind_ != CtrlKind::RadioButton;
      auto* b = new wxRadioButton(host_, id, W(c.text()), p, s, starts ? wxRB_GROUP : 0);
      b->Bind(wxEVT_RADIOBUTTON, [this, cid](wxCommandEvent&) { User(cid, [&] { model_.UserClick(cid); }); });
      w = b;
      break;
    }
    case CtrlKind::Edit:
    case CtrlKind::RichEdit: {
      long st = 0;
      if (c.kind() == CtrlKind::RichEdit || (c.style() & style::kEditMultiLine)) st |= wxTE_MULTILINE;
      if (c.style() & style::kEditReadOnly) st |= wxTE_READONLY;
      auto* t = new wxTextCtrl(host_, id, W(c.text()), p, s, st);
      t->Bind(wxEVT_TEXT, [this, cid, t](wxCommandEvent&) {
        std::string now = U(t->GetValue());
        Control* m = model_.Find(cid);
        if (!m || m->text() == now) return;
        User(cid, [&] { model_.UserSetText(cid, now); });
      });
      t->Bind(wxEVT_TEXT_PASTE, [this, cid, t](wxClipboardTextEvent& e) {
        if (!Paste(cid, *t)) e.Skip();  // the toolkit's own paste, then
      });
      t->Bind(wxEVT_CONTEXT_MENU, [this, cid, t](wxContextMenuEvent& e) {
        wxPoint at = e.GetPosition();
        // Asked for from the keyboard: the menu shows at the caret.
        if (at == wxDefaultPosition) {
          wxPoint caret = t->PositionToCoords(t->GetInsertionPoint());
          at = t->ClientToScreen(caret == wxDefaultPosition ? wxPoint(0, 0) : caret);
        }
        User(cid, [&] { model_.UserRightClick(cid, Point{at.x, at.y}); });
      });
      w = t;
      break;
    }
    case CtrlKind::ComboBox:
      if (c.style() & style::kOwnerDraw) {
        auto* o = new OwnerCombo(host_, id, p, wxSize(s.x, -1), &c);
        o->Bind(wxEVT_COMBOBOX, [this, cid, o](wxCommandEvent&) {
          int sel = o->GetSelection();
          User(cid, [&] { model_.UserSelect(cid, sel); });
        });
        w = o;
      } else if ((c.style() & style::kDropDownList) == style::kDropDownList) {
        auto* ch = new wxChoice(host_, id, p, wxSize(s.x, -1));
        ch->Bind(wxEVT_CHOICE, [this, cid, ch](wxCommandEvent&) {
          int sel = ch->GetSelection();
          User(cid, [&] { model_.UserSelect(cid, sel); });
        });
        w = ch;
      } else {
        auto* cb = new wxComboBox(host_, id, "", p, wxSize(s.x, -1));
        cb->Bind(wxEVT_COMBOBOX, [this, cid, cb](wxCommandEvent&) {
          int sel = cb->GetSelection();
          User(cid, [&] { model_.UserSelect(cid, sel); });
        });
        cb->Bind(wxEVT_TEXT_PASTE, [this, cid, cb](wxClipboardTextEvent& e) {
          if (!Paste(cid, *cb)) e.Skip();
        });
        // Text typed into the edit field goes to the model as the user's text.
        cb->Bind(wxEVT_TEXT, [this, cid, cb](wxCommandEvent&) {
          std::string now = U(cb->GetValue());
          Control* m = model_.Find(cid);
          if (!m || m->text() == now) return;
          User(cid, [&] { model_.UserSetText(cid, now); });
        });
        w = cb;
      }
      break;
    case CtrlKind::ListBox:
      if (c.style() & style::kOwnerDraw) {
        auto* l = new OwnerList(host_, id, p, s, &c);
        l->Bind(wxEVT_LISTBOX, [this, cid, l](wxCommandEvent&) {
          int sel = l->GetSelection();
          User(cid, [&] { model_.UserSelect(cid, sel); });
        });
        l->Bind(wxEVT_LISTBOX_DCLICK, [this, cid, l](wxCommandEvent&) {
          int sel = l->GetSelection();
          User(cid, [&] { model_.UserDoubleClick(cid, sel); });
        });
        w = l;
      } else {
        auto* l = new wxListBox(host_, id, p, s);
        l->Bind(wxEVT_LISTBOX, [this, cid, l](wxCommandEvent&) {
          int sel = l->GetSelection();
          User(cid, [&] { model_.UserSelect(cid, sel); });
        });
        l->Bind(wxEVT_LISTBOX_DCLICK, [this, cid, l](wxCommandEvent&) {
          int sel = l->GetSelection();
          User(cid, [&] { model_.UserDoubleClick(cid, sel); });
        });
        w = l;
      }
      break;
    case CtrlKind::ListView:
    case CtrlKind::TreeView:
    case CtrlKind::ScrollBar:
    case CtrlKind::Progress: break;  // made above
    case CtrlKind::Spin: {
      w = new SpinArrows(host_, id, p, s, [this, cid](int arrow) { User(cid, [&] { model_.UserSpinStep(cid, arrow); }); });
      break;
    }
    case CtrlKind::Slider: {
      auto* sl = new wxSlider(host_, id, 0, 0, 100, p, s,
                              (c.style() & style::kVertical) ? wxSL_VERTICAL : wxSL_HORIZONTAL);
      sl->Bind(wxEVT_SLIDER, [this, cid, sl](wxCommandEvent&) {
        int pos = sl->GetValue();
        User(cid, [&] { model_.UserSetPosition(cid, pos); });
      });
      w = sl;
      break;
    }
    case CtrlKind::Picture: {
      // Pictures report a click of the left button.
      w = new PicturePanel(host_, id, p, s, &c);
      w->Bind(wxEVT_LEFT_UP, [this, cid](wxMouseEvent& e) {
        e.Skip();
        User(cid, [&] { model_.UserClick(cid); });
      });
      break;
    }
  }
  lastKind_ = c.kind();
  if (!w) return;
  natives_[c.id()] = w;
  // The toolkit draws a check box or radio button no narrower than its mark and label need (it
  // complains when given less): one narrower in the template gets that width.
  if (c.kind() == CtrlKind::CheckBox || c.kind() == CtrlKind::RadioButton) {
    const int need = w->GetBestSize().x;
    if (need > s.x) w->SetSize(p.x, p.y, need, s.y);
  }
}

void NativePeer::Sync(Control& c) {
  auto it = natives_.find(c.id());
  if (it == natives_.end()) return;
  wxWindow* w = it->second;
  // A control disabled while it has the focus hands the focus on (the toolkit would leave it on
  // the disabled control, where keys such as Escape no longer reach the dialog).
  const bool passFocus = !c.enabled() && w->IsEnabled() && wxWindow::FindFocus() == w;
  w->Enable(c.enabled());
  if (passFocus) w->Navigate();
  w->Show(c.visible());
  if (c.tipActive()) {
    w->SetToolTip(W(c.tip()));
    wxToolTip::SetDelay(c.tipDelay());
  } else {
    w->UnsetToolTip();
  }
  // A control the program moved (a dialog laying itself out on a resize) moves with it.
  if (auto at = placed_.find(c.id()); at != placed_.end() && !(at->second == c.pos())) {
    at->second = c.pos();
    wxPoint p = Px(c.pos().left, c.pos().top);
    wxSize sz = PxSize(c.pos().Width(), c.pos().Height());
    if (c.kind() == CtrlKind::ComboBox) sz.y = w->GetSize().y;  // a combo keeps its own height
    if (c.kind() == CtrlKind::CheckBox || c.kind() == CtrlKind::RadioButton) sz.x = std::max(sz.x, w->GetBestSize().x);
    w->SetSize(p.x, p.y, sz.x, sz.y);
  }
  if (auto* m = dynamic_cast<ModelControl*>(w)) {
    m->Sync();
    return;
  }
  switch (c.kind()) {
    case CtrlKind::Static:
    case CtrlKind::GroupBox:
      if (U(w->GetLabel()) != c.text()) w->SetLabel(W(c.text()));
      break;
    case CtrlKind::PushButton: {
      auto* b = dynamic_cast<wxButton*>(w);
      if (!b) {
        w->Refresh(false);
        break;
      }
      if (U(b->GetLabel()) != c.text()) b->SetLabel(W(c.text()));
      if (c.bitmap()) b->SetBitmap(wxBitmap(ToImage(*c.bitmap())));
      break;
    }
    case CtrlKind::CheckBox:
      if (auto* t = dynamic_cast<wxToggleButton*>(w)) {
        t->SetValue(c.check() != 0);
        if (U(t->GetLabel()) != c.text()) t->SetLabel(W(c.text()));
      } else if (auto* b = dynamic_cast<wxCheckBox*>(w)) {
        b->SetValue(c.check() != 0);
        if (U(b->GetLabel()) != c.text()) b->SetLabel(W(c.text()));
      } else if (U(w->GetLabel()) != c.text()) {
        w->SetLabel(W(c.text()));
      }
      break;
    case CtrlKind::RadioButton: {
      auto* b = static_cast<wxRadioButton*>(w);
      if (c.check() != 0) b->SetValue(true);  // a native group always keeps one checked
      if (U(b->GetLabel()) != c.text()) b->SetLabel(W(c.text()));
      break;
    }
    case CtrlKind::Edit:
    case CtrlKind::RichEdit: {
      auto* t = static_cast<wxTextCtrl*>(w);
      const wxString shown = W(c.text());
      if (!(c.style() & style::kEditMultiLine) && c.kind() == CtrlKind::Edit) {
        // A limit only stops typing: a longer text the program put there stays whole, where the
        // toolkit would cut it (the model then refuses further typing by itself).
        unsigned long limit = static_cast<unsigned long>(c.limit());
        if (limit != 0 && shown.length() > limit) limit = 0;
        t->SetMaxLength(limit);
      }
      if (t->GetValue() != shown) t->ChangeValue(shown);
      auto& look = looks_[c.id()];
      if (look.first != c.font() || look.second != c.tabStops()) {
        look = {c.font(), c.tabStops()};
        ApplyEditLook(*t, c.font(), c.tabStops());
      }
      t->SetEditable(!(c.style() & style::kEditReadOnly));
      long from = 0, to = 0;
      t->GetSelection(&from, &to);
      const long start = LetterIndexOf(c.text(), c.selStart()), end = LetterIndexOf(c.text(), c.selEnd());
      if (!pulling_ && (from != start || to != end)) t->SetSelection(start, end);
      break;
    }
    case CtrlKind::ComboBox:
    case CtrlKind::ListBox: {
      if (auto* ol = dynamic_cast<OwnerList*>(w)) {
        ol->SetItemCount(static_cast<size_t>(c.count()));
        ol->SetSelection(c.curSel());
        ol->Refresh();
        break;
      }
      auto* ic = dynamic_cast<wxItemContainer*>(w);
      if (!ic) break;
      bool same = static_cast<int>(ic->GetCount()) == c.count();
      for (int i = 0; same && i < c.count(); ++i) same = U(ic->GetString(static_cast<unsigned>(i))) == c.ItemText(i);
      if (!same) {
        wxArrayString items;
        for (const auto& item : c.items()) items.Add(W(item.text));
        ic->Set(items);
      }
      if (auto* cb = dynamic_cast<wxComboBox*>(w); cb && !dynamic_cast<OwnerCombo*>(w)) {
        if (c.curSel() >= 0) cb->SetSelection(c.curSel());
        else if (U(cb->GetValue()) != c.text()) cb->ChangeValue(W(c.text()));
      } else if (auto* oc = dynamic_cast<OwnerCombo*>(w)) {
        oc->SetSelection(c.curSel());
      } else if (auto* ch = dynamic_cast<wxChoice*>(w)) {
        ch->SetSelection(c.curSel());
      } else if (auto* lb = dynamic_cast<wxListBox*>(w)) {
        if (c.curSel() >= 0) lb->SetSelection(c.curSel());
        else lb->SetSelection(wxNOT_FOUND);
      }
      break;
    }
    case CtrlKind::ListView:
    case CtrlKind::TreeView:
    case CtrlKind::ScrollBar:
    case CtrlKind::Progress: break;  // shown above
    case CtrlKind::Spin: w->Refresh(); break;
    case CtrlKind::Slider: {
      auto* sl = static_cast<wxSlider*>(w);
      sl->SetRange(std::min(c.lower(), c.upper()), std::max(c.lower(), c.upper()));
      sl->SetValue(c.position());
      break;
    }
    case CtrlKind::Picture: w->Refresh(); break;
  }
}

void NativePeer::WindowChanged(Window& w) {
  if (paneOf_) {
    // The model keeps the pane on the screen inside its parent's client area; the panel lies at
    // the same place of the parent's native client area.
    Point origin = ClientOrigin(*paneOf_);
    const Rect& r = w.windowRect();
    wxRect want(r.left - origin.x, r.top - origin.y, r.Width(), r.Height());
    if (host_->GetRect() != want) host_->SetSize(want);
    return;
  }
  if (auto* top = dynamic_cast<wxTopLevelWindow*>(host_)) {
    if (U(top->GetTitle()) != w.caption()) top->SetTitle(W(w.caption()));
    const Rect& r = w.windowRect();
    wxPoint at = top->GetPosition();
    if (!building_ && (at.x != r.left || at.y != r.top)) top->Move(r.left, r.top);
    // A window that sized itself after it was built (a pane that cuts its button row off)
    // gets the same change natively, or it would run on past the place the model keeps it in.
    const Size want{r.Width(), r.Height()};
    if (!building_ && sized_.cx > 0 && !(want == sized_)) {
      wxSize now = top->GetClientSize();
      top->SetClientSize(now.x + want.cx - sized_.cx, now.y + want.cy - sized_.cy);
      sized_ = want;
    }
  }
  SyncPages();
}

void NativePeer::SyncPages() {
  auto* sheet = dynamic_cast<PropertySheet*>(&model_);
  if (!sheet || !notebook_) return;
  int active = sheet->activeIndex();
  if (active < 0) return;
  PropertyPage& page = sheet->page(active);
  if (page.created() && !pages_.count(&page)) {
    auto* panel = static_cast<wxPanel*>(notebook_->GetPage(static_cast<size_t>(active)));
    auto* peer = new NativePeer(ui_, page, panel, Point{0, 0});
    peer->Build();
    pages_[&page] = peer;
  }
  if (notebook_->GetSelection() != active) notebook_->ChangeSelection(static_cast<size_t>(active));
}

void WxUi::Impl::AfterEvent(Window& w) {
  // The dialog the window belongs to: a page ends with its sheet.
  Window* top = &w;
  while (top->parent() && dynamic_cast<PropertyPage*>(top)) top = top->parent();
  auto* d = dynamic_cast<Dialog*>(top);
  if (!d || d->IsOpen() || !d->created()) return;
  auto it = peers.find(d);
  if (it == peers.end()) return;
  if (auto* dlg = dynamic_cast<wxDialog*>(it->second->host()); dlg && dlg->IsModal()) dlg->EndModal(d->result());
}

// ---- Back end ------------------------------------------------------------------------------

// A tick sees the carets and selections the user left in the window's edits.
void ModelTimer::Notify() {
  if (auto p = impl_.peers.find(&w_); p != impl_.peers.end()) p->second->PullSelections();
  Tick();
}

namespace {

wxWindow* BuildPane(WxUi::Impl& impl, Dialog& d);

// The panes of a window that were made before its native window.
void BuildPendingPanes(WxUi::Impl& impl, const Window& parent) {
  std::vector<Dialog*> waiting;
  std::swap(waiting, impl.pendingPanes);
  for (Dialog* pane : waiting) {
    if (pane->parent() != &parent) impl.pendingPanes.push_back(pane);
    else if (pane->created()) BuildPane(impl, *pane);
  }
}

// Builds the native dialog of a model dialog that has been opened.
wxDialog* BuildDialog(WxUi::Impl& impl, Dialog& d, NativePeer*& peerOut) {
  wxWindow* parent = nullptr;
  if (d.parent()) {
    auto it = impl.peers.find(d.parent());
    if (it != impl.peers.end()) parent = wxGetTopLevelParent(it->second->host());
  }
  const Rect& r = d.windowRect();
  long style = d.tmpl().frameless ? (wxBORDER_NONE | wxFRAME_NO_TASKBAR)
               : d.tmpl().resizable ? (wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX)
                                    : wxDEFAULT_DIALOG_STYLE;
  auto* dlg = new wxDialog(parent, wxID_ANY, W(d.caption()), wxPoint(r.left, r.top), wxDefaultSize, style);
  wxi::ShowProgramIcon(dlg);
  dlg->SetEscapeId(wxID_NONE);
  Size client = impl.ui->DialogUnitsToPixels(d.tmpl().size);
  dlg->SetClientSize(client.cx, client.cy);
  auto* peer = new NativePeer(impl, d, dlg, Point{0, 0});
  peer->building_ = true;
  if (auto* sheet = dynamic_cast<PropertySheet*>(&d)) {
    Size nb = impl.ui->DialogUnitsToPixels(Size{d.tmpl().size.cx - 14, d.tmpl().size.cy - 14 - 25});
    Size at = impl.ui->DialogUnitsToPixels(Size{7, 7});
    auto* notebook = new wxNotebook(dlg, wxID_ANY, wxPoint(at.cx, at.cy), wxSize(nb.cx, nb.cy));
    for (int i = 0; i < sheet->pageCount(); ++i)
      notebook->AddPage(new wxPanel(notebook), W(sheet->page(i).tmpl().caption));
    // The model changes the page once the toolkit has finished its own (vetoed) change: a page
    // that asks a question as it is left would otherwise see its answer's page change undone.
    notebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [&impl, sheet, peer, notebook](wxBookCtrlEvent& e) {
      e.Veto();
      int to = e.GetSelection();
      std::weak_ptr<bool> alive = peer->Alive();
      notebook->CallAfter([&impl, sheet, peer, to, alive] {
        if (alive.expired()) return;
        peer->User(0, [&] { sheet->SetActivePage(to); });
        peer->WindowChanged(*sheet);
        impl.AfterEvent(*sheet);
      });
    });
    peer->SetNotebook(notebook);
  }
  peer->Build();
  peer->building_ = false;
  BuildPendingPanes(impl, d);
  if (d.focus() != 0) peer->FocusChanged(d, d.focus());
  // The native dialog is destroyed at idle time, after the model and maybe the back end have
  // gone: its late events (a move from the window system, say) are dropped.
  std::weak_ptr<bool> alive = peer->Alive();
  dlg->Bind(wxEVT_CLOSE_WINDOW, [&impl, &d, peer, alive](wxCloseEvent& e) {
    if (alive.expired()) return e.Skip();
    if (e.CanVeto()) e.Veto();
    peer->User(0, [&] { d.SendNotify(kIdCancel, Notify::Clicked); });
    impl.AfterEvent(d);
  });
  dlg->Bind(wxEVT_CHAR_HOOK, [&impl, &d, peer, alive](wxKeyEvent& e) {
    int vk = alive.expired() ? 0 : VirtualKey(e.GetKeyCode());
    if (vk == 0) {
      e.Skip();
      return;
    }
    // The page under a sheet gets the keys of its own controls.
    Window* target = &d;
    if (auto* sheet = dynamic_cast<PropertySheet*>(&d); sheet && sheet->activeIndex() >= 0)
      target = &sheet->page(sheet->activeIndex());
    bool used = false;
    peer->User(0, [&] { used = target->UserKeyDown(vk, e.ShiftDown(), e.ControlDown()); });
    impl.AfterEvent(d);
    if (!used) e.Skip();
  });
  // Some window systems place a window only once it is shown, and the toolkit skips a move to
  // the place it believes the window already has: move it there once it shows.
  dlg->Bind(wxEVT_SHOW, [&impl, &d, dlg, alive](wxShowEvent& e) {
    if (e.IsShown() && !alive.expired()) {
      // The place is read when the move runs: the dialog may have placed itself (or a pane of
      // it) since it showed.
      dlg->CallAfter([&d, dlg, alive] {
        if (alive.expired()) return;
        const Rect target = d.windowRect();
        dlg->Move(target.left + 1, target.top);
        dlg->Move(target.left, target.top);
      });
      // A sheet shows with the focus on the first field of its page, not on its own buttons
      // (the toolkit gives a dialog's first button the focus as it shows).
      if (auto* sheet = dynamic_cast<PropertySheet*>(&d); sheet && sheet->activeIndex() >= 0) {
        dlg->CallAfter([&impl, sheet, alive] {
          if (alive.expired() || sheet->activeIndex() < 0) return;
          Window& page = sheet->page(sheet->activeIndex());
          auto it = impl.peers.find(&page);
          if (page.focus() != 0 && it != impl.peers.end()) it->second->FocusChanged(page, page.focus());
        });
      }
    }
    e.Skip();
  });
  if (d.tmpl().resizable) {
    dlg->Bind(wxEVT_SIZE, [alive = peer->aliveToken(), &impl, &d, dlg, peer](wxSizeEvent& e) {
      e.Skip();
      if (alive.expired() || peer->building_) return;
      wxSize client = dlg->GetClientSize();
      Size now{client.x, client.y};
      if (now == d.clientSize()) return;
      peer->User(0, [&] { d.UserResize(now); });
      impl.AfterEvent(d);
    });
  }
  // The native dialog goes at idle time, after the model's window: late events find no peer.
  dlg->Bind(wxEVT_MOVE, [&d, dlg, peer, alive](wxMoveEvent&) {
    if (alive.expired()) return;
    wxRect sr = dlg->GetScreenRect();
    Rect nr{sr.x, sr.y, sr.x + sr.width, sr.y + sr.height};
    if (nr == d.windowRect()) return;
    peer->NoteWindowSize(Size{nr.Width(), nr.Height()});
    d.MoveWindow(nr);
  });
  peer->WindowChanged(d);
  peerOut = peer;
  return dlg;
}

// Builds the panel of a child pane in its parent's native window; nullptr when the parent shows
// in none. The focus stays where the user has it.
wxWindow* BuildPane(WxUi::Impl& impl, Dialog& d) {
  auto it = impl.peers.find(d.parent());
  if (it == impl.peers.end()) return nullptr;
  auto* panel = new wxPanel(it->second->host(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTAB_TRAVERSAL | wxBORDER_NONE);
  panel->Hide();
  auto* peer = new NativePeer(impl, d, panel, Point{0, 0});
  peer->SetPaneOf(d.parent());
  peer->building_ = true;
  peer->Build();
  peer->building_ = false;
  peer->WindowChanged(d);
  // Keys of the pane's controls go to the pane first; those it leaves go on to its parent.
  std::weak_ptr<bool> alive = peer->Alive();
  panel->Bind(wxEVT_CHAR_HOOK, [&impl, &d, peer, alive](wxKeyEvent& e) {
    int vk = alive.expired() ? 0 : VirtualKey(e.GetKeyCode());
    bool used = false;
    if (vk != 0) peer->User(0, [&] { used = d.UserKeyDown(vk, e.ShiftDown(), e.ControlDown()); });
    if (!used) e.Skip();
  });
  panel->Show();
  return panel;
}

// The panes still open in a window that goes: the model forgot them, their panels go with the
// window's native one.
void DropPanes(WxUi::Impl& impl, const Window& parent) {
  std::vector<NativePeer*> panes;
  for (auto& [model, peer] : impl.peers)
    if (peer->paneOf() == &parent) panes.push_back(peer);
  for (NativePeer* peer : panes) delete peer;
}

}  // namespace

// ---- Frame windows -------------------------------------------------------------------------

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
    MenuChanged();
    BarsChanged();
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
    });
    wxi::PresizeBeforeShow(frame_);
    frame_->Show();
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
  int NativeId(CtrlId command) { return ids_.Native(command); }
  // A tool button as the toolkit shows it: 1 pressed, 0 raised, -1 no such button shown.
  int ToolState(CtrlId command) {
    const int id = ids_.Native(command);
    for (wxToolBar* t : bars_)
      if (t->FindById(id)) return t->GetToolState(id) ? 1 : 0;
    return -1;
  }

  // A menu entry's mark as the toolkit shows it once its pop-up has opened: 1 checked, 0 no
  // mark, 2 an empty check box, -1 no such entry.
  int MenuMark(CtrlId command) {
    wxMenuBar* bar = frame_->GetMenuBar();
    if (!bar) return -1;
    const int id = ids_.Native(command);
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
      wxMenu* top = bar->GetMenu(i);
      if (!top->FindItem(id)) continue;
      MenuOpening(top);
      wxMenuItem* mi = bar->GetMenu(i)->FindItem(id);
      if (!mi) return -1;
      return !mi->IsCheckable() ? 0 : mi->IsChecked() ? 1 : 2;
    }
    return -1;
  }

  void MenuChanged() override {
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

  void BarsChanged() override {
    std::string shape = Shape();
    if (shape == shape_) {
      SyncStates();
      return;
    }
    shape_ = shape;
    for (wxToolBar* t : bars_) t->Destroy();
    bars_.clear();
    frame_->SetSizer(nullptr);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxHORIZONTAL);
    auto* right = new wxBoxSizer(wxHORIZONTAL);
    auto* bottom = new wxBoxSizer(wxVERTICAL);
    for (const ToolBar& b : model_.toolBars()) {
      if (!b.visible) continue;
      bool vertical = b.side == DockSide::Left || b.side == DockSide::Right;
      auto* t = new wxToolBar(frame_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              (vertical ? wxTB_VERTICAL : wxTB_HORIZONTAL) | wxTB_FLAT | wxTB_NODIVIDER);
      t->SetToolBitmapSize(wxSize(b.buttonSize.cx, b.buttonSize.cy));
      t->SetName(W(b.title));
      for (const ToolButton& tb : b.buttons) {
        if (tb.hidden) continue;
        if (tb.separator()) {
          t->AddSeparator();
          continue;
        }
        // Every button can show pressed: its update handler checks it (a tool at work, a filter on).
        t->AddTool(ids_.Native(tb.command), W(tb.tip), ToolBitmap(b, tb), W(tb.tip), wxITEM_CHECK);
      }
      t->Realize();
      bars_.push_back(t);
      switch (b.side) {
        case DockSide::Top:
        case DockSide::Floating: outer->Add(t, 0, wxEXPAND); break;
        case DockSide::Left: left->Add(t, 0, wxEXPAND); break;
        case DockSide::Right: right->Add(t, 0, wxEXPAND); break;
        case DockSide::Bottom: bottom->Add(t, 0, wxEXPAND); break;
      }
    }
    middle->Add(left, 0, wxEXPAND);
    middle->Add(client_, 1, wxEXPAND);
    middle->Add(right, 0, wxEXPAND);
    outer->Add(middle, 1, wxEXPAND);
    if (wxWindow* bar = DialogBar()) {
      bar->Show(model_.dialogBarVisible());
      if (model_.dialogBarVisible()) bottom->Add(bar, 0, wxEXPAND);
    }
    outer->Add(bottom, 0, wxEXPAND);
    frame_->SetSizer(outer);
    SyncStatusBar();
    SyncStates();
    frame_->Layout();
  }

  void PaneChanged(int index) override {
    wxStatusBar* sb = frame_->GetStatusBar();
    if (!sb || index >= sb->GetFieldsCount()) return;
    const StatusPane& p = model_.panes()[static_cast<size_t>(index)];
    sb->SetStatusText((p.style & kPaneDisabled) ? wxString() : W(p.text), index);
  }

 private:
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
    for (const StatusPane& p : model_.panes()) s += std::to_string(p.width) + "/" + std::to_string(p.style) + ",";
    s += model_.statusBarVisible() ? "v" : "h";
    return s;
  }

  void SyncStates() {
    size_t i = 0;
    for (const ToolBar& b : model_.toolBars()) {
      if (!b.visible) continue;
      if (i >= bars_.size()) break;
      wxToolBar* t = bars_[i++];
      for (const ToolButton& tb : b.buttons) {
        if (tb.hidden || tb.separator()) continue;
        int id = ids_.Native(tb.command);
        if (t->GetToolEnabled(id) != tb.enabled) t->EnableTool(id, tb.enabled);
        if (t->GetToolState(id) != (tb.checked != 0)) t->ToggleTool(id, tb.checked != 0);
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
  std::string shape_ = "-";
  CommandIds ids_;
  bool opening_ = false;
  bool rebuildPending_ = false;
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
  return it != impl_->frames.end() && it->second->frame()->IsActive();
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

int WxUi::MenuMark(const FrameWindow& f, CtrlId command) {
  auto it = impl_->frames.find(&f);
  return it == impl_->frames.end() ? -1 : it->second->MenuMark(command);
}

bool WxUi::SendMenu(const FrameWindow& f, CtrlId command) {
  auto it = impl_->frames.find(&f);
  if (it == impl_->frames.end()) return false;
  wxCommandEvent ev(wxEVT_MENU, it->second->NativeId(command));
  ev.SetEventObject(it->second->frame());
  return it->second->frame()->ProcessWindowEvent(ev);
}

// ---- The real pointer ----------------------------------------------------------------------


wxWindow* WxUi::Impl::HostOf(const Window* w) const {
  for (; w; w = w->parent()) {
    auto it = peers.find(w);
    if (it != peers.end()) return wxGetTopLevelParent(it->second->host());
  }
  return nullptr;
}

void WxUi::Impl::ApplyPointer() {
  wxDisplayInfo info = wxGetDisplayInfo();
  if (info.type != wxDisplayX11 || !info.dpy) return;
  Window* captured = ui->capture();
  const std::optional<Rect>& clip = ui->cursorClip();
  if (!captured && !clip) {
    grab.Release();
    return;
  }
  grab.Apply(info.dpy, captured ? wxi::XWindowOf(HostOf(captured)) : 0, clip ? &*clip : nullptr);
}

void WxUi::SetCapture(Window* w) {
  UiBackend::SetCapture(w);
  impl_->ApplyPointer();
}

void WxUi::ClipCursor(const Rect* r) {
  UiBackend::ClipCursor(r);
  impl_->ApplyPointer();
}

void WxUi::SetCursorPos(Point p) {
  UiBackend::SetCursorPos(p);
  wxDisplayInfo info = wxGetDisplayInfo();
  if (info.type == wxDisplayX11 && info.dpy) PointerGrab::Warp(info.dpy, p);
}

bool WxUi::pointerGrabbed() const { return impl_->grab.active(); }

bool WxUi::SendSpin(const Window& w, CtrlId id, int arrow) {
  auto it = impl_->peers.find(&w);
  auto* spin = it == impl_->peers.end() ? nullptr : dynamic_cast<SpinArrows*>(it->second->Native(id));
  if (!spin) return false;
  spin->Click(arrow);
  return true;
}

WxUi::WxUi() : impl_(std::make_unique<Impl>()) {
  impl_->ui = this;
  // A message box belongs to the innermost modal dialog, else to the active window.
  impl_->boxes.owner = [impl = impl_.get()]() -> wxWindow* {
    return impl->modal.empty() ? nullptr : impl->modal.back();
  };
}

WxUi::~WxUi() {
  impl_->grab.Release();
  impl_->timers.clear();
  impl_->retired.clear();
}

int WxUi::RunModal(Dialog& d) {
  d.Open(true);
  NativePeer* peer = nullptr;
  wxDialog* dlg = BuildDialog(*impl_, d, peer);
  int result = d.result();
  if (d.IsOpen()) {
    impl_->modal.push_back(dlg);
    dlg->ShowModal();
    impl_->modal.pop_back();
    result = d.result();
  }
  if (result == kStillOpen) {
    d.EndDialog(kIdCancel);
    result = kIdCancel;
  }
  delete peer;
  d.Close();
  DropPanes(*impl_, d);
  // The window goes later; its handlers and those of its controls reach the model, so none may
  // run from now on (a move queued while it showed, or the release of the double-click that
  // closed it, would otherwise arrive after the model has gone).
  wxi::Disconnect(dlg);
  dlg->Destroy();
  return result;
}

bool WxUi::CreateModeless(Dialog& d) {
  d.Open(false);
  if (d.isChild()) {
    if (BuildPane(*impl_, d)) return true;
    // The parent is still opening: the pane shows with it.
    if (d.parent()->created() && dynamic_cast<Dialog*>(d.parent())) {
      impl_->pendingPanes.push_back(&d);
      return true;
    }
  }
  NativePeer* peer = nullptr;
  wxDialog* dlg = BuildDialog(*impl_, d, peer);
  // The native window has the size the dialog opened with (its template's); a size the dialog
  // gave itself as it initialised (a pane without its button row) is applied from there.
  Size inner = DialogUnitsToPixels(d.tmpl().size);
  peer->NoteWindowSize(Size{inner.cx + 6, inner.cy + 6 + 20});
  peer->WindowChanged(d);
  dlg->Show();
  return true;
}

void WxUi::DestroyModeless(Dialog& d) {
  auto& pending = impl_->pendingPanes;
  pending.erase(std::remove(pending.begin(), pending.end(), &d), pending.end());
  auto it = impl_->peers.find(&d);
  wxWindow* host = it != impl_->peers.end() ? it->second->host() : nullptr;
  if (host) host->Hide();
  if (it != impl_->peers.end()) delete it->second;
  d.Close();
  DropPanes(*impl_, d);
  if (!host) return;
  if (host->IsTopLevel()) {
    wxi::Disconnect(host);
    host->Destroy();
  } else {
    wxi::Retire(host);  // a pane, maybe taken down by a handler of its own
  }
}

void WxUi::WindowChanged(Window& w) {}

// ---- Forms of child frames -----------------------------------------------------------------

void WxUi::ChildFormChanged(ChildFrame& c, Dialog* gone) {
  auto it = impl_->forms.find(&c);
  if (gone) {
    if (it == impl_->forms.end()) return;
    wxWindow* panel = it->second;
    impl_->forms.erase(it);
    if (auto p = impl_->peers.find(gone); p != impl_->peers.end()) delete p->second;
    wxi::Retire(panel);
    return;
  }
  wxWindow* child = wxi::ChildWindowOf(&c);
  if (!c.form() || !child || it != impl_->forms.end()) return;
  auto* panel = new wxPanel(child, wxID_ANY);
  Dialog* form = c.form();
  auto* peer = new NativePeer(*impl_, *form, panel, Point{0, 0});
  peer->Build();
  impl_->forms[&c] = panel;
  // Keys of the form's controls go to the form first (a Tab typed into its text, say); the keys it
  // leaves go on to the frame's menu keys.
  std::weak_ptr<bool> alive = peer->Alive();
  panel->Bind(wxEVT_CHAR_HOOK, [form, peer, alive](wxKeyEvent& e) {
    int vk = alive.expired() ? 0 : VirtualKey(e.GetKeyCode());
    bool used = false;
    if (vk != 0) peer->User(0, [&] { used = form->UserKeyDown(vk, e.ShiftDown(), e.ControlDown()); });
    if (!used) e.Skip();
  });
  // The panel goes with the child's window when the toolkit takes that down first.
  const ChildFrame* key = &c;
  Impl* impl = impl_.get();
  panel->Bind(wxEVT_DESTROY, [impl, key, panel](wxWindowDestroyEvent& e) {
    e.Skip();
    auto f = impl->forms.find(key);
    if (e.GetEventObject() == panel && f != impl->forms.end() && f->second == panel) impl->forms.erase(f);
  });
  wxi::PlaceForm(c);
}

namespace wxi {

void PlaceForm(ChildFrame& c) {
  WxUi* ui = dynamic_cast<WxUi*>(&CurrentUi());
  if (!ui) return;
  auto* panel = static_cast<wxWindow*>(ui->FormPanelHandle(c));
  if (!panel) return;
  Rect f = c.frameRect();
  Rect r = c.clientRect();
  panel->SetSize(r.left - f.left, r.top - f.top, r.Width(), r.Height());
  panel->Show(!r.IsEmpty());
}

}  // namespace wxi

void* WxUi::FormPanelHandle(const ChildFrame& c) const {
  auto it = impl_->forms.find(&c);
  return it == impl_->forms.end() ? nullptr : it->second;
}

void WxUi::WindowDestroyed(Window& w) {
  auto& pending = impl_->pendingPanes;
  pending.erase(std::remove(pending.begin(), pending.end(), &w), pending.end());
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

int WxUi::RunFileDialog(FileDialogSpec& spec) {
  std::string filter = spec.filter;
  while (!filter.empty() && filter.back() == '|') filter.pop_back();
  long style = spec.open ? (wxFD_OPEN | wxFD_FILE_MUST_EXIST) : (wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  wxFileDialog dlg(wxGetActiveWindow(), W(spec.title), "", W(spec.fileName),
                   filter.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : W(filter), style);
  wxi::ShowProgramIcon(&dlg);
  if (dlg.ShowModal() != wxID_OK) return kIdCancel;
  spec.fileName = U(dlg.GetPath());
  return kIdOk;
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

void WxUi::SetProgramIcon(IconBundle icon) {
  wxIconBundle icons;
  for (const IconImage& picture : icon) {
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

bool WxUi::StartTimer(Window& w, uint32_t id, uint32_t periodMs) {
  impl_->FreeRetired();
  if (id == 0 || periodMs == 0 || impl_->timers.count({&w, id})) return false;
  auto t = std::make_unique<ModelTimer>(*impl_, w, id);
  if (!t->Start(static_cast<int>(periodMs))) return false;
  impl_->timers[{&w, id}] = std::move(t);
  return true;
}

bool WxUi::StopTimer(Window& w, uint32_t id) {
  auto it = impl_->timers.find({&w, id});
  if (it == impl_->timers.end()) return false;
  impl_->Retire(std::move(it->second), false);
  impl_->timers.erase(it);
  return true;
}

bool WxUi::SaveScreenshot(const Window& w, const std::string& path) {
  auto it = impl_->peers.find(&w);
  if (it == impl_->peers.end()) return false;
  wxWindow* host = wxGetTopLevelParent(it->second->host());
  if (!host || !host->IsShown()) return false;
  // Moves still waiting in the toolkit go out first, and the picture is taken where the X server
  // has the window, which can differ from where the toolkit last believed it to be.
  wxTheApp->ProcessPendingEvents();
  host->Update();
  wxDisplayInfo info = wxGetDisplayInfo();
  if (info.type == wxDisplayX11 && info.dpy) SyncDisplay(info.dpy);
  wxRect r = host->GetScreenRect();
  if (auto* tlw = dynamic_cast<wxTopLevelWindow*>(host)) {
    int x = 0, y = 0, w = 0, h = 0;
    if (FindShownWindow(U(tlw->GetTitle()), x, y, w, h)) r = wxRect(x, y, w, h);
  }
  std::vector<uint8_t> rgb;
  if (!CaptureScreen(r.x, r.y, r.width, r.height, rgb)) return false;
  wxImage out(r.width, r.height, false);
  std::copy(rgb.begin(), rgb.end(), out.GetData());
  return out.SaveFile(W(path), wxBITMAP_TYPE_PNG);
}

namespace {

wxWindow* FindNative(WxUi::Impl& impl, const Window& w, CtrlId id) {
  auto it = impl.peers.find(&w);
  return it == impl.peers.end() ? nullptr : it->second->Native(id);
}

}  // namespace

std::string WxUi::NativeText(const Window& w, CtrlId id) const {
  wxWindow* n = FindNative(*impl_, w, id);
  if (!n) return {};
  if (auto* t = dynamic_cast<wxTextEntry*>(n)) return U(t->GetValue());
  return U(n->GetLabel());
}

void* WxUi::NativeControl(const Window& w, CtrlId id) const { return FindNative(*impl_, w, id); }

bool WxUi::PaneInsideParent(const Dialog& pane) const {
  auto it = impl_->peers.find(&pane);
  if (it == impl_->peers.end() || !pane.parent()) return false;
  auto parent = impl_->peers.find(pane.parent());
  if (parent == impl_->peers.end()) return false;
  wxWindow* panel = it->second->host();
  wxWindow* host = parent->second->host();
  if (panel->IsTopLevel() || panel->GetParent() != host) return false;
  return wxRect(wxPoint(0, 0), host->GetClientSize()).Contains(panel->GetRect());
}

bool WxUi::SendClick(const Window& w, CtrlId id) {
  wxWindow* n = FindNative(*impl_, w, id);
  if (!n) return false;
  // A picture takes the release of the left button over it, as the mouse gives it.
  if (dynamic_cast<PicturePanel*>(n)) {
    wxMouseEvent ev(wxEVT_LEFT_UP);
    const wxSize size = n->GetClientSize();
    ev.SetPosition(wxPoint(size.x / 2, size.y / 2));
    ev.SetEventObject(n);
    n->ProcessWindowEvent(ev);
    return true;
  }
  wxEventType type = dynamic_cast<wxToggleButton*>(n)  ? wxEVT_TOGGLEBUTTON
                     : dynamic_cast<wxCheckBox*>(n)     ? wxEVT_CHECKBOX
                     : dynamic_cast<wxRadioButton*>(n)  ? wxEVT_RADIOBUTTON
                                                        : wxEVT_BUTTON;
  wxCommandEvent ev(type, n->GetId());
  ev.SetEventObject(n);
  return n->ProcessWindowEvent(ev);
}

bool WxUi::SendControlKey(const Window& w, CtrlId id, int virtualKey, bool shift, bool ctrl) {
  wxWindow* n = FindNative(*impl_, w, id);
  int key = wxi::WxKeyOf(virtualKey);
  if (!n || key == WXK_NONE) return false;
  wxKeyEvent e(wxEVT_CHAR_HOOK);
  e.m_keyCode = key;
  e.m_shiftDown = shift;
  e.m_controlDown = ctrl;
  e.SetEventObject(n);
  n->ProcessWindowEvent(e);
  return true;
}

bool WxUi::SendText(const Window& w, CtrlId id, const std::string& text) {
  // Edits and the edit field of a combo box.
  auto* t = dynamic_cast<wxTextEntry*>(FindNative(*impl_, w, id));
  if (!t) return false;
  t->SetValue(W(text));  // reports the change as typing does
  t->SetInsertionPointEnd();  // where a typist's caret ends
  return true;
}

bool WxUi::TypeKeys(const Window& w, CtrlId id, const std::string& text) {
  wxWindow* n = FindNative(*impl_, w, id);
  auto* t = dynamic_cast<wxTextEntry*>(n);
  if (!t) return false;
  n->SetFocus();
  PumpWxEvents(2);
  const wxString all = W(text);
  for (wxString::const_iterator it = all.begin(); it != all.end(); ++it) {
    t->WriteText(wxString(*it));  // replaces the selection, as a key does
    PumpWxEvents(2);
  }
  return true;
}

std::string WxUi::NativeFontFace(const Window& w, CtrlId id) const {
  wxWindow* n = FindNative(*impl_, w, id);
  return n ? U(n->GetFont().GetFaceName()) : std::string();
}

// ---- Start-up ------------------------------------------------------------------------------

namespace {

class QxWxApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

bool g_started = false;

}  // namespace

bool StartWx(int& argc, char** argv) {
  if (g_started) return true;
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

void PumpWxEvents(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxMilliSleep(20);
  }
}

}  // namespace plat
