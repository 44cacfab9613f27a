#pragma once
// Shared between the files of the wx back end that show model windows (not for programs): the back
// end's own state, the peer that shows one model window's controls in a native window, the
// native ids of commands, message boxes, the clipboard, timers, and the small conversions the
// files share.
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/string.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/wx/pointer_grab.h"
#include "platform/base/codepage.h"
#include "platform/wx/wx_controls.h"
#include "platform/wx/wx_internal.h"
#include "platform/wx/wx_ui.h"

namespace plat {

namespace wxi {

// A text the toolkit shows. The window model holds UTF-8 only (texts of the code page are converted
// where they are put into it); a malformed sequence shows as U+FFFD rather than emptying the text.
inline wxString W(const std::string& s) { return wxString::FromUTF8(ShownUtf8(s).c_str()); }
inline std::string U(const wxString& s) { return std::string(s.utf8_str()); }

inline wxImage ToImage(const Surface& s) {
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
inline int VirtualKey(int wxKey) { return wxi::MapKey(wxKey).virtualKey; }

// The model keeps an edit's selection as byte offsets into its UTF-8 text; the toolkit counts
// letters. These convert between the two for a text.
inline int ByteOffsetOf(const std::string& text, long letters) {
  size_t at = 0;
  for (long n = 0; n < letters && at < text.size(); ++n) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return static_cast<int>(at);
}
inline long LetterIndexOf(const std::string& text, int bytes) {
  long n = 0;
  const size_t end = std::min(text.size(), static_cast<size_t>(std::max(bytes, 0)));
  for (size_t i = 0; i < end; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
  return n;
}

// Message boxes drawn by the toolkit's own generic dialog: the native one of GTK 3 shows no icon
// and, without an owner, stands wherever the window system puts it. The box is centred on its
// owner (the window the user works in), or on the screen when there is none.
class WxMessageBoxes : public MessageBoxBackend {
 public:
  std::function<wxWindow*()> owner;

  int Show(const MessageBoxSpec& box) override;
};

// The clipboard model, with its text and its registered formats mirrored to the system
// clipboard (a registered format travels under its name, so other programs that register the
// same name exchange it).
class WxClipboard : public Clipboard {
 public:
  bool Open(Window* owner) override;
  bool Close() override;

 private:
  std::map<uint32_t, Bytes> opened_;
};

}  // namespace wxi

using wxi::ByteOffsetOf;
using wxi::LetterIndexOf;
using wxi::ToImage;
using wxi::U;
using wxi::VirtualKey;
using wxi::W;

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

class NativePeer;
class ModelTimer;

struct WxUi::Impl {
  WxUi* ui = nullptr;
  wxi::WxMessageBoxes boxes;
  wxi::WxClipboard clip;
  std::map<const Window*, NativePeer*> peers;
  std::map<std::pair<Window*, uint32_t>, std::unique_ptr<ModelTimer>> timers;
  // Timers stopped while a tick may still be running: the toolkit touches a timer after its
  // tick returns, so they are freed only when no tick is running.
  std::vector<std::unique_ptr<ModelTimer>> retired;
  int ticking = 0;
  std::vector<wxWindow*> modal;  // the native modal dialogs shown, innermost last
  Size dlu{0, 0};  // average character width and height of the dialog font
  PointerGrab grab;
  // The real grab gives way while a menu of the program is open (the toolkit's menus take the
  // pointer themselves) and while a modal window opened after the capture runs; it is taken
  // again at the next idle time.
  int menusOpen = 0;
  int modalDepth = 0;  // modal dialogs shown now
  int grabDepth = 0;   // the modal depth the capture or confinement was taken at
  std::unique_ptr<class PointerHooks> pointerHooks;
  std::map<const FrameWindow*, class FrameHost*> frames;
  bool holdBarsUntilShown = false;  // see WxUi::HoldFrameBarsUntilShown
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
  // A dialog, pane or sheet's page that goes (or closes) while its native window stands: the
  // window, or the page's controls, go with it.
  void DropNativeOf(const Window& w);
};

namespace wxi {
// Hides a modeless dialog's native window, or shows it again without taking the keyboard.
void ShowModelessWindow(WxUi::Impl& impl, Dialog& d, bool show);
}  // namespace wxi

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
    if (sheet_) sheet_->pages_.erase(&model_);
    for (auto& [page, peer] : pages_) {
      peer->sheet_ = nullptr;
      delete peer;
    }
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
  // A sheet's page: its peer belongs to the sheet's, its controls lie on a panel of the sheet's.
  bool isPage() const { return sheet_ != nullptr; }
  // The native controls made for the model's controls.
  std::vector<wxWindow*> natives() const {
    std::vector<wxWindow*> all;
    for (const auto& [id, native] : natives_) all.push_back(native);
    return all;
  }

  static constexpr CtrlId kSurfaceId = 0;  // the window's own surface, for mouse handlers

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
    // The pointer moving over the window's own surface, where no control lies (the toolkit gives
    // a control's moves to the control alone), reaches the mouse handler of control id 0 in the
    // model's client pixels.
    std::weak_ptr<bool> alive = alive_;
    host_->Bind(wxEVT_MOTION, [this, alive](wxMouseEvent& e) {
      e.Skip();
      if (alive.expired() || !model_.HasMouseHandler(kSurfaceId)) return;
      const wxPoint at = e.GetPosition();
      model_.UserControlMouse(kSurfaceId, MouseAction::Move, Point{at.x - origin_.x, at.y - origin_.y});
    });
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
      wxTextEntry* t = c->IsEditKind() ? dynamic_cast<wxTextCtrl*>(Native(id)) : nullptr;
      if (c->kind() == CtrlKind::ComboBox && !(c->style() & style::kOwnerDraw)) t = dynamic_cast<wxComboBox*>(Native(id));
      if (!t) {
        Sync(*c);
      } else if (U(t->GetValue()) != c->text()) {
        // Typing the model refused is taken back after the toolkit has finished its own change
        // (changing an edit or a combo box's field inside its change report confuses it, and
        // puts the caret at the start). Typing the model kept needs nothing, and the caret
        // stays where the user has it.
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
    // so that the next key replaced what was typed. One the toolkit only names, while the keys
    // go elsewhere, is given the keyboard.
    if (wxi::KeyboardIn(n)) return;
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
  bool Paste(CtrlId cid, wxTextEntry& entry);

  // The model reads the selections of the edits and combo box fields as the user left them.
  // A multi-line text without the focus is left out: the user cannot change its selection there,
  // and the display server takes the selection off it as soon as another field selects its own
  // text (the Find box's field as it opens) where the program still works on it. It is read as
  // it loses the focus instead.
  void PullSelections() {
    for (auto& [id, w] : natives_) {
      if (auto* multi = dynamic_cast<wxTextCtrl*>(w); multi && multi->IsMultiLine() && wxWindow::FindFocus() != multi)
        continue;
      PullSelection(id, w);
    }
  }
  void PullSelection(CtrlId id, wxWindow* w) {
    wxTextEntry* t = dynamic_cast<wxTextCtrl*>(w);
    if (!t) t = dynamic_cast<wxComboBox*>(w);
    Control* c = t ? model_.Find(id) : nullptr;
    if (!c) return;
    long from = 0, to = 0;
    t->GetSelection(&from, &to);
    const std::string shown = U(t->GetValue());
    pulling_ = true;
    c->SetSel(ByteOffsetOf(shown, from), ByteOffsetOf(shown, to));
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
  NativePeer* sheet_ = nullptr;  // the sheet's peer, for a page
  std::map<CtrlId, Rect> placed_;  // where each native control was put (dialog units)
  CtrlId captured_ = 0;
  Window* paneOf_ = nullptr;
  Size sized_{};
};

}  // namespace plat
