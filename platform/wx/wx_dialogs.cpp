// The wx back end's dialogs: modal and modeless dialogs and property sheets in native dialogs,
// child panes in their parent's native window, message boxes and the file dialog.
#include <wx/app.h>
#include <wx/combo.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/notebook.h>
#include <wx/panel.h>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/centring.h"
#include "platform/ui/modeless_activation.h"
#include "platform/wx/wx_peer.h"

namespace plat {

namespace wxi {

namespace {

// The window a modal window was opened from, to have the keyboard again as the modal one closes:
// its owner, else the window that was active. The window manager alone leaves the keyboard with
// no window at all now and then when a box closes over a dialog that closes at once (and the
// menus then answer no key until the user clicks a window).
wxTopLevelWindow* OpenedFrom(wxWindow* owner) {
  wxWindow* w = owner ? wxGetTopLevelParent(owner) : wxGetActiveWindow();
  return dynamic_cast<wxTopLevelWindow*>(w);
}

// While a modal window is up, the window it belongs to cannot have the keyboard: given it (as
// the window manager does when it takes in a main window that opened a moment before its box),
// it hands it on to the modal window, which comes back on top. The holder ends it.
class KeepInFront {
 public:
  KeepInFront(wxWindow* owner, wxTopLevelWindow* modal) : owner_(owner), modal_(modal) {
    if (owner_) owner_->Bind(wxEVT_ACTIVATE, &KeepInFront::OnActivate, this);
  }
  ~KeepInFront() {
    if (owner_) owner_->Unbind(wxEVT_ACTIVATE, &KeepInFront::OnActivate, this);
  }
  KeepInFront(const KeepInFront&) = delete;
  KeepInFront& operator=(const KeepInFront&) = delete;

 private:
  void OnActivate(wxActivateEvent& e) {
    e.Skip();
    if (!e.GetActive() || !modal_->IsShown()) return;
    wxTopLevelWindow* modal = modal_;
    modal->CallAfter([modal] {
      if (modal->IsShown() && !modal->IsActive()) modal->Raise();
    });
  }
  wxWindow* owner_;
  wxTopLevelWindow* modal_;
};

void GiveKeyboardBack(wxTopLevelWindow* to) {
  if (!to || !to->IsShown() || !to->IsEnabled() || to->IsBeingDeleted()) return;
  if (to->IsActive() && wxWindow::FindFocus()) return;
  to->Raise();  // asks the window manager to activate it
}

}  // namespace

bool HasLiveFocus(wxWindow* top) {
  wxWindow* f = wxWindow::FindFocus();
  if (!f || f == top || wxGetTopLevelParent(f) != top) return false;
  for (wxWindow* w = f; w && w != top; w = w->GetParent())
    if (!w->IsEnabled() || !w->IsShown()) return false;
  return true;
}

bool FocusFirstLiveControl(wxWindow* top) {
  for (wxWindow* child : top->GetChildren()) {
    if (!child->IsEnabled() || !child->IsShown() || child->IsTopLevel()) continue;
    if (child->CanAcceptFocus()) {
      child->SetFocus();
      return true;
    }
    if (FocusFirstLiveControl(child)) return true;
  }
  return false;
}

bool OpenOwnersMenu(wxWindow* dialog, int letter) {
  // The toolkit's own access key handling of the owner's window: it opens the menu bar's entry
  // as Alt and the letter typed there would.
  using MnemonicActivate = int (*)(void*, unsigned, unsigned);
  static const auto activate =
      reinterpret_cast<MnemonicActivate>(dlsym(RTLD_DEFAULT, "gtk_window_mnemonic_activate"));
  constexpr unsigned kAltMask = 1u << 3;  // GDK_MOD1_MASK
  auto* owner = dynamic_cast<wxFrame*>(dialog->GetParent() ? wxGetTopLevelParent(dialog->GetParent()) : nullptr);
  if (!activate || !owner || !owner->GetMenuBar() || !owner->IsShown() || !owner->IsEnabled()) return false;
  return activate(owner->GetHandle(), static_cast<unsigned>(std::tolower(letter)), kAltMask) != 0;
}

wxWindow* DefaultOwner() {
  // A window on its way out (destroyed, gone at the next idle time) would take its boxes with it.
  auto lives = [](wxWindow* w) {
    return w && w->IsShown() && !w->IsBeingDeleted() && !(wxTheApp && wxTheApp->IsScheduledForDestruction(w));
  };
  // So would a window without a caption, the opening picture shown as the program starts (the
  // user may have clicked it): it closes by itself a moment later. Its boxes belong to the window
  // it stands over.
  wxWindow* top = wxGetActiveWindow() ? wxGetTopLevelParent(wxGetActiveWindow()) : nullptr;
  while (top && !top->HasFlag(wxCAPTION) && top->GetParent()) top = wxGetTopLevelParent(top->GetParent());
  if (lives(wxGetActiveWindow()) && lives(top) && top->HasFlag(wxCAPTION)) return top;
  // Nothing is active yet while the main window opens (the window manager takes it in a little
  // later): a box asked for then belongs to the main window, or the manager would stack the main
  // window over it as it shows.
  for (wxWindow* top : wxTopLevelWindows)
    if (dynamic_cast<wxFrame*>(top) && lives(top)) return top;
  return nullptr;
}

int WxMessageBoxes::Show(const MessageBoxSpec& box) {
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
  if (!parent || !parent->IsShown()) parent = DefaultOwner();
  wxGenericMessageDialog dlg(parent, W(box.text), W(box.caption), style | wxCENTRE);
  wxi::ShowProgramIcon(&dlg);
  // The buttons show their access letters, and a letter answers the box with or without Alt, as
  // the desktop's own boxes take it (their focus rests on a button, never in a field).
  std::vector<std::pair<int, int>> letters;  // key, answer
  switch (box.buttons) {
    case BoxButtons::AbortRetryIgnore:
      dlg.SetYesNoCancelLabels("&Abort", "&Retry", "&Ignore");
      letters = {{'A', wxID_YES}, {'R', wxID_NO}, {'I', wxID_CANCEL}};
      break;
    case BoxButtons::RetryCancel:
      dlg.SetOKCancelLabels("&Retry", "Cancel");
      letters = {{'R', wxID_OK}};
      break;
    case BoxButtons::YesNo:
      dlg.SetYesNoLabels("&Yes", "&No");
      letters = {{'Y', wxID_YES}, {'N', wxID_NO}};
      // A question without Cancel still goes with Escape or its close box, as a desktop box
      // does: it answers No, which leaves things as they are.
      dlg.SetEscapeId(wxID_NO);
      break;
    case BoxButtons::YesNoCancel:
      dlg.SetYesNoCancelLabels("&Yes", "&No", "Cancel");
      letters = {{'Y', wxID_YES}, {'N', wxID_NO}};
      break;
    default: break;
  }
  dlg.Bind(wxEVT_CHAR_HOOK, [&dlg, &letters](wxKeyEvent& e) {
    const int code = e.GetKeyCode();
    if (!e.ControlDown() && code < 128) {
      for (auto [key, answer] : letters) {
        if (std::toupper(code) != key) continue;
        dlg.EndModal(answer);
        return;
      }
    }
    e.Skip();
  });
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
  wxTopLevelWindow* from = OpenedFrom(parent);
  int r = 0;
  {
    KeepInFront front(parent ? wxGetTopLevelParent(parent) : nullptr, &dlg);
    r = dlg.ShowModal();
  }
  if (parent) {
    parent->Unbind(wxEVT_SIZE, recentre);
    parent->Unbind(wxEVT_MOVE, recentre);
  }
  GiveKeyboardBack(from);
  bool ari = box.buttons == BoxButtons::AbortRetryIgnore;
  switch (r) {
    case wxID_OK: return box.buttons == BoxButtons::RetryCancel ? kIdRetry : kIdOk;
    case wxID_YES: return ari ? kIdAbort : kIdYes;
    case wxID_NO: return ari ? kIdRetry : kIdNo;
    case wxID_CANCEL: return ari ? kIdIgnore : kIdCancel;
    default: return DefaultAnswer(box);
  }
}

}  // namespace wxi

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

namespace {

// Whether the keyboard is in a drawn combo box (a colour list, say) or in its dropped-down list
// (a popup window whose parent is the combo box), and the list is open.
bool DropDownOpen() {
  for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent()) {
    if (auto* combo = dynamic_cast<wxComboCtrl*>(w)) return combo->IsPopupShown();
  }
  return false;
}

// Closes the open drop-down list that has the keyboard, if any.
void CloseDropDown() {
  for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent()) {
    if (auto* combo = dynamic_cast<wxComboCtrl*>(w)) {
      if (combo->IsPopupShown()) combo->Dismiss();
      return;
    }
  }
}

wxWindow* BuildPane(WxUi::Impl& impl, Dialog& d);

// The control of the window whose native window (or a part of it) has the keyboard; 0 when none.
CtrlId NativeFocusOf(WxUi::Impl& impl, const Window& w) {
  auto it = impl.peers.find(&w);
  if (it == impl.peers.end()) return 0;
  wxWindow* focused = wxWindow::FindFocus();
  for (const auto& c : w.controls()) {
    wxWindow* n = it->second->Native(c->id());
    for (wxWindow* f = focused; n && f; f = f->GetParent())
      if (f == n) return c->id();
  }
  return 0;
}

// The model's focus follows the keyboard before a key reaches a window: a click into another
// field moves the keyboard without a word to the model. True when one of the window's controls
// has the keyboard.
bool FollowNativeFocus(WxUi::Impl& impl, Window& w) {
  const CtrlId id = NativeFocusOf(impl, w);
  if (id == 0) return false;
  if (id != w.focus()) w.SetFocusTo(id);
  return true;
}

// Whether a control's text marks the letter as its access key ("&X"; "&&" is a plain "&").
bool CarriesMnemonic(const std::string& text, int letter) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return std::toupper(static_cast<unsigned char>(text[i + 1])) == letter;
  }
  return false;
}

bool TakesFocus(CtrlKind kind) {
  return kind != CtrlKind::Static && kind != CtrlKind::GroupBox && kind != CtrlKind::Picture &&
         kind != CtrlKind::Progress;
}

// Alt and a letter in a dialog or a sheet's page, as the system's dialogs take it: a button
// with that access key is pressed, a check box or radio button is clicked, and a label or group
// box hands the focus to the first control after it that takes the focus (the field it names).
// The toolkit would send a label's key to the page's tab instead and leave the focus where it was.
// False when no shown, enabled control carries the letter.
bool UseMnemonic(Window& w, int letter) {
  const auto& all = w.controls();
  for (size_t i = 0; i < all.size(); ++i) {
    Control& c = *all[i];
    if (!c.visible() || !c.enabled() || !CarriesMnemonic(c.text(), letter)) continue;
    switch (c.kind()) {
      case CtrlKind::PushButton: w.UserClick(c.id()); return true;
      case CtrlKind::CheckBox:
      case CtrlKind::RadioButton:
        w.SetFocusTo(c.id());
        w.UserClick(c.id());
        return true;
      case CtrlKind::Static:
      case CtrlKind::GroupBox:
        for (size_t j = i + 1; j < all.size(); ++j) {
          const Control& next = *all[j];
          if (!next.visible() || !next.enabled() || !TakesFocus(next.kind())) continue;
          w.SetFocusTo(next.id());
          return true;
        }
        return false;
      default: break;
    }
  }
  return false;
}

// The panes of a window that were made before its native window.
void BuildPendingPanes(WxUi::Impl& impl, const Window& parent) {
  std::vector<Dialog*> waiting;
  std::swap(waiting, impl.pendingPanes);
  for (Dialog* pane : waiting) {
    if (pane->parent() != &parent) impl.pendingPanes.push_back(pane);
    else if (pane->created()) BuildPane(impl, *pane);
  }
}

// The first moments of a dialog's window on the screen, while the window manager places it.
struct Placing {
  bool holding = false;  // the places the window reports are not taken: the dialog's own is asked for
  int asks = 0;          // requests for the dialog's own place made while the window was on the screen
  int rounds = 0;        // answers of the window manager that came before the window was on the screen
};

// Requests for its own place a dialog makes before it takes the place the window manager insists
// on, and answers it waits for its window to come to the screen.
constexpr int kMostAsks = 3, kMostRounds = 50;

// Puts a dialog's window at the dialog's own place: its frame's corner, once the toolkit shows
// it; before that with the toolkit's move, which skips a move to the place it believes the window
// already has.
void MoveToOwnPlace(Dialog& d, wxDialog* dlg) {
  const Rect target = d.windowRect();
  if (wxi::TopLevelMapped(dlg)) {
    wxi::MoveFrame(dlg, target.left, target.top);
  } else {
    dlg->Move(target.left + 1, target.top);
    dlg->Move(target.left, target.top);
  }
}

// The window manager has handled what the dialog asked of it so far. A window on the screen with
// its frame's corner at the dialog's own place has it, and what it reports from now on is the
// user's; one elsewhere, even by a few dots (a manager that centres a new dialog over its owner's
// frame puts it near the dialog's own place), was put there by the manager before it came to the
// dialog's request, and is asked back (a few times: then the manager's place is taken). A window not yet on the screen
// is looked at again after the manager's next answer.
void PlaceAnswered(Dialog& d, wxDialog* dlg, NativePeer* peer, std::weak_ptr<bool> alive,
                   std::shared_ptr<Placing> placing) {
  if (alive.expired() || !placing->holding) return;
  auto awaitAnswer = [&] {
    wxi::AfterWindowManager([&d, dlg, peer, alive, placing] { PlaceAnswered(d, dlg, peer, alive, placing); });
  };
  if (!wxi::OnScreen(dlg)) {
    if (++placing->rounds < kMostRounds) return awaitAnswer();
    placing->holding = false;
    return;
  }
  const wxRect sr = wxi::FrameRect(dlg);
  const Rect nr{sr.x, sr.y, sr.x + sr.width, sr.y + sr.height};
  const Rect& own = d.windowRect();
  const bool home = nr.left == own.left && nr.top == own.top;
  if (!home && placing->asks < kMostAsks) {
    ++placing->asks;
    MoveToOwnPlace(d, dlg);
    return awaitAnswer();
  }
  placing->holding = false;
  if (nr == own) return;
  peer->NoteWindowSize(Size{nr.Width(), nr.Height()});
  d.MoveWindow(nr);
}

// Builds the native dialog of a model dialog that has been opened.
wxDialog* BuildDialog(WxUi::Impl& impl, Dialog& d, NativePeer*& peerOut) {
  wxWindow* parent = nullptr;
  if (d.parent()) {
    auto it = impl.peers.find(d.parent());
    if (it != impl.peers.end()) parent = wxGetTopLevelParent(it->second->host());
  }
  if (!parent && d.modal() && (parent = wxi::DefaultOwner())) {
    // A dialog opened without an owner belongs to the window the user works in: centred over it
    // rather than on the screen, unless it has placed itself.
    const Rect at = d.windowRect();
    const Size screen = impl.ui->ScreenClientArea();
    const int w = at.Width(), h = at.Height();
    // A dialog of the model is the owner it would have been given: centred over it as over an
    // owner it was given.
    const Dialog* model = nullptr;
    for (const auto& [window, p] : impl.peers)
      if (auto* owner = dynamic_cast<const Dialog*>(window); owner && !owner->isChild() && p->host() == parent)
        model = owner;
    const bool unplaced = at.left == (screen.cx - w) / 2 && at.top == (screen.cy - h) / 2;
    if (unplaced && model) {
      const Point o = CentredOver(*model, Size{w, h});
      d.MoveWindow(Rect{o.x, o.y, o.x + w, o.y + h});
    } else if (unplaced) {
      // Over the owner's client area: the X server always knows where that is, while the
      // owner's outer rectangle depends on whether the toolkit has learnt the window manager's
      // border sizes yet, which put the same dialog about a caption's height lower from its
      // second opening on.
      const wxPoint origin = parent->ClientToScreen(wxPoint(0, 0));
      const wxSize inside = parent->GetClientSize();
      const wxRect o(origin, inside);
      const int x = std::clamp(o.x + (o.width - w) / 2, 0, std::max(screen.cx - w, 0));
      const int y = std::clamp(o.y + (o.height - h) / 2, 0, std::max(screen.cy - h, 0));
      d.MoveWindow(Rect{x, y, x + w, y + h});
    }
  }
  const Rect& r = d.windowRect();
  // A dialog asks for neither a minimise nor a maximise button, resizable or not.
  long style = d.tmpl().frameless ? (wxBORDER_NONE | wxFRAME_NO_TASKBAR)
               : d.tmpl().resizable ? (wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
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
  // A window that opens inactive takes its field's focus only when it is activated (below): given
  // now, the toolkit would count the keyboard as gone from the window the user works in.
  if (d.focus() != 0 && !OpensInactive(d)) peer->FocusChanged(d, d.focus());
  // The native dialog is destroyed at idle time, after the model and maybe the back end have
  // gone: its late events (a move from the window system, say) are dropped.
  std::weak_ptr<bool> alive = peer->Alive();
  dlg->Bind(wxEVT_CLOSE_WINDOW, [&impl, &d, peer, alive](wxCloseEvent& e) {
    if (alive.expired()) return e.Skip();
    if (e.CanVeto()) e.Veto();
    peer->User(0, [&] { d.SendNotify(kIdCancel, Notify::Clicked); });
    impl.AfterEvent(d);
  });
  dlg->Bind(wxEVT_CHAR_HOOK, [&impl, &d, dlg, peer, alive](wxKeyEvent& e) {
    int vk = alive.expired() ? 0 : VirtualKey(e.GetKeyCode());
    if (vk == 0 || ((vk == 0x0D || vk == 0x1B) && DropDownOpen())) {
      // The keys of an open drop-down list are the list's: Return takes the row, Escape closes
      // the list, and neither reaches the dialog's buttons.
      e.Skip();
      return;
    }
    // The page under a sheet gets the keys of its own controls.
    Window* target = &d;
    if (auto* sheet = dynamic_cast<PropertySheet*>(&d); sheet && sheet->activeIndex() >= 0)
      target = &sheet->page(sheet->activeIndex());
    bool used = false;
    const int code = e.GetKeyCode();
    // A sheet's page keys turn the page with a drop-down list open too; the list closes first.
    if (target != &d && e.ControlDown() && (vk == 0x09 || vk == 0x21 || vk == 0x22)) CloseDropDown();
    if (e.AltDown() && !e.ControlDown() && ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))) {
      // The shown page's controls first, then the sheet's own buttons.
      peer->User(0, [&] { used = UseMnemonic(*target, code) || (target != &d && UseMnemonic(d, code)); });
      impl.AfterEvent(d);
      // A letter of none of its controls in a modeless window (a tool's attribute panel) opens the
      // main window's menu, so that the menus stay at hand while the panel's field has the keys;
      // in a field, it would otherwise go in as a letter.
      if (!used && !alive.expired() && !d.modal() && code >= 'A' && code <= 'Z')
        used = wxi::OpenOwnersMenu(dlg, code);
      if (!used) e.Skip();
      return;
    }
    // The model's focus follows the keyboard before a key reaches it: a click into another field
    // moves the keyboard without a word to the model, and a key (Tab, Enter) reads the field.
    // A sheet's own buttons (OK, Cancel) take the keys they have, not the page behind them.
    if (!FollowNativeFocus(impl, *target) && target != &d && FollowNativeFocus(impl, d)) target = &d;
    peer->User(0, [&] { used = target->UserKeyDown(vk, e.ShiftDown(), e.ControlDown()); });
    impl.AfterEvent(d);
    if (!used) e.Skip();
  });
  // The user moved the keyboard inside the dialog (a click into a field, Tab): the control it
  // left is told (a folder field takes its folder then), once the toolkit has finished the move,
  // since what the control does may open a message box.
  dlg->Bind(wxEVT_CHILD_FOCUS, [&impl, &d, dlg, peer, alive](wxChildFocusEvent& e) {
    e.Skip();
    if (alive.expired() || peer->building_) return;
    dlg->CallAfter([&impl, &d, peer, alive] {
      if (alive.expired()) return;
      Window* target = &d;
      if (auto* sheet = dynamic_cast<PropertySheet*>(&d); sheet && sheet->activeIndex() >= 0)
        target = &sheet->page(sheet->activeIndex());
      CtrlId id = NativeFocusOf(impl, *target);
      if (id == 0 && target != &d) id = NativeFocusOf(impl, *(target = &d));
      const CtrlId left = target->focus();
      if (id == 0 || id == left) return;
      peer->User(0, [&] {
        target->SetFocusTo(id);
        if (left != 0 && target->Find(left)) target->SendNotify(left, Notify::KillFocus);
      });
      if (!alive.expired()) impl.AfterEvent(d);
    });
  });
  // A dialog that gets the keyboard back (a message box over it has closed) has its focus on a
  // live control: the control that had it may have been disabled or hidden meanwhile (OK while a
  // run goes on behind the box), and the toolkit then leaves the focus on none, where no key,
  // Escape included, reaches the dialog.
  dlg->Bind(wxEVT_ACTIVATE, [&impl, &d, dlg, alive](wxActivateEvent& e) {
    e.Skip();
    if (!e.GetActive() || alive.expired()) return;
    dlg->CallAfter([&impl, &d, dlg, alive] {
      if (alive.expired() || !dlg->IsActive()) return;
      if (wxi::HasLiveFocus(dlg)) return;
      Window* target = &d;
      if (auto* sheet = dynamic_cast<PropertySheet*>(&d); sheet && sheet->activeIndex() >= 0)
        target = &sheet->page(sheet->activeIndex());
      auto it = impl.peers.find(target);
      if (target->focus() != 0 && it != impl.peers.end()) it->second->FocusChanged(*target, target->focus());
      if (!wxi::HasLiveFocus(dlg)) wxi::FocusFirstLiveControl(dlg);
    });
  });
  // Some window systems place a window only once it is shown, and the toolkit skips a move to
  // the place it believes the window already has: move it there once it shows. A window manager
  // may also put a new window where it likes first (the middle of the screen or of its owner),
  // and the toolkit may report a place from before the window was placed at all (the screen's
  // corner): until the manager has answered the dialog's request for its own place, a place the
  // window reports is not taken into the dialog, however long the manager takes.
  auto placing = std::make_shared<Placing>();
  dlg->Bind(wxEVT_SHOW, [&impl, &d, dlg, peer, alive, placing](wxShowEvent& e) {
    placing->holding = e.IsShown() && !alive.expired();
    if (placing->holding) {
      placing->asks = placing->rounds = 0;
      // The place is read when the move runs: the dialog may have placed itself (or a pane of
      // it) since it showed.
      dlg->CallAfter([&d, dlg, peer, alive, placing] {
        if (alive.expired() || !placing->holding) return;
        MoveToOwnPlace(d, dlg);
        wxi::AfterWindowManager([&d, dlg, peer, alive, placing] { PlaceAnswered(d, dlg, peer, alive, placing); });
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
  dlg->Bind(wxEVT_MOVE, [&d, dlg, peer, alive, placing](wxMoveEvent&) {
    if (alive.expired() || placing->holding) return;
    const wxRect sr = wxi::FrameRect(dlg);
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
    if (vk == 0) return e.Skip();
    bool used = false;
    // The pane's focus follows the keyboard as a dialog's does: Return on its "Set" button presses it.
    FollowNativeFocus(impl, d);
    // A key the pane uses may end its owner (Escape cancels the "Operation parameter" dialog):
    // the owner's native window ends with it, as after a key of the owner's own.
    Window* owner = d.parent();
    std::weak_ptr<bool> ownerAlive;
    if (auto it = impl.peers.find(owner); owner && it != impl.peers.end()) ownerAlive = it->second->Alive();
    peer->User(0, [&] { used = d.UserKeyDown(vk, e.ShiftDown(), e.ControlDown()); });
    if (used && !ownerAlive.expired()) impl.AfterEvent(*owner);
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

// The native window has the size the dialog opened with (its template's); a size the dialog
// gave itself as it initialised (a pane without its button row, a preview that takes its
// caller's height) is applied from there. (A frameless window's is its client area.)
void ApplyOwnSize(WxUi& ui, Dialog& d, NativePeer& peer) {
  const Size inner = ui.DialogUnitsToPixels(d.tmpl().size);
  if (d.tmpl().frameless) peer.NoteWindowSize(inner);
  else peer.NoteWindowSize(Size{inner.cx + 2 * kDialogBorder, inner.cy + 2 * kDialogBorder + kDialogCaption});
  peer.WindowChanged(d);
}

}  // namespace

int WxUi::RunModal(Dialog& d) {
  d.Open(true);
  NativePeer* peer = nullptr;
  wxDialog* dlg = BuildDialog(*impl_, d, peer);
  ApplyOwnSize(*impl_->ui, d, *peer);
  int result = d.result();
  wxTopLevelWindow* from = nullptr;
  if (d.IsOpen()) {
    from = wxi::OpenedFrom(dlg->GetParent());
    impl_->modal.push_back(dlg);
    {
      wxi::KeepInFront front(dlg->GetParent() ? wxGetTopLevelParent(dlg->GetParent()) : nullptr, dlg);
      dlg->ShowModal();
    }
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
  wxi::GiveKeyboardBack(from);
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
  ApplyOwnSize(*impl_->ui, d, *peer);
  // A window that opens inactive leaves the keyboard where the user works: the window manager is
  // told not to give it the focus as it maps.
  if (OpensInactive(d)) dlg->ShowWithoutActivating();
  else dlg->Show();
  return true;
}

namespace wxi {

void ShowModelessWindow(WxUi::Impl& impl, Dialog& d, bool show) {
  auto it = impl.peers.find(&d);
  if (it == impl.peers.end()) return;
  wxWindow* host = it->second->host();
  auto* top = dynamic_cast<wxTopLevelWindow*>(host);
  if (!show) host->Hide();
  else if (top) top->ShowWithoutActivating();
  else host->Show();
}

}  // namespace wxi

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

// The model's controls go with it: no native control may paint from them or tell them anything
// afterwards (an owner-drawn list's paint may still be queued). A modeless dialog or a pane goes
// whole, as DestroyWindow would have taken it; a page leaves its sheet's window; the peers of
// frames, their bars and a running modal dialog stay with the code that holds them.
void WxUi::Impl::DropNativeOf(const Window& w) {
  auto it = peers.find(&w);
  if (it == peers.end()) return;
  NativePeer* peer = it->second;
  wxWindow* host = peer->host();
  if (peer->isPage()) {
    const std::vector<wxWindow*> controls = peer->natives();
    delete peer;
    for (wxWindow* c : controls) wxi::Retire(c);
  } else if (peer->paneOf()) {
    delete peer;
    wxi::Retire(host);
  } else if (auto* dlg = dynamic_cast<wxDialog*>(host);
             dlg && std::find(modal.begin(), modal.end(), host) == modal.end()) {
    delete peer;
    wxi::Disconnect(dlg);
    dlg->Hide();
    dlg->Destroy();
  }
}

void WxUi::ActivateModeless(Dialog& d) {
  auto it = impl_->peers.find(&d);
  if (it == impl_->peers.end()) return;
  auto* top = dynamic_cast<wxTopLevelWindow*>(it->second->host());
  if (!top || !top->IsShown()) return;
  if (!top->IsActive()) top->Raise();  // asks the window manager to activate it
  if (d.focus() != 0) it->second->FocusChanged(d, d.focus());
}

bool WxUi::PaneInsideParent(const Dialog& pane) const {
  auto it = impl_->peers.find(&pane);
  if (it == impl_->peers.end() || !pane.parent()) return false;
  auto parent = impl_->peers.find(pane.parent());
  if (parent == impl_->peers.end()) return false;
  wxWindow* panel = it->second->host();
  wxWindow* host = parent->second->host();
  if (panel->IsTopLevel() || panel->GetParent() != host) return false;
  if (!wxRect(wxPoint(0, 0), host->GetClientSize()).Contains(panel->GetRect())) return false;
  // Each shown control of the pane lies whole inside the pane's panel, and so inside the parent.
  const wxRect inside(wxPoint(0, 0), panel->GetSize());
  for (wxWindow* c : panel->GetChildren())
    if (c->IsShown() && !inside.Contains(c->GetRect())) return false;
  return true;
}

namespace {

// The file dialog's flags that change what it does, as the callers give them.
constexpr uint32_t kOfnOverwritePrompt = 0x0002, kOfnFileMustExist = 0x1000;

// A label's access key as the toolkit's own dialogs mark it: "&S" becomes "_S", "&&" a plain "&",
// and a plain "_" is doubled.
std::string UnderlineMnemonic(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) out += text[++i] == '&' ? "&" : std::string("_") + text[i];
    else if (text[i] == '_') out += "__";
    else out += text[i];
  }
  return out;
}

// Puts the text on the file dialog's accept button. The system's file dialog is the toolkit's
// native one, whose buttons the toolkit does not reach: they are found through the native
// dialog's own routines, looked up at run time (nothing changes where they are not there).
void SetAcceptText(wxFileDialog& dlg, const std::string& text) {
  using ButtonFor = void* (*)(void*, int);
  using SetLabel = void (*)(void*, const char*);
  static const auto buttonFor = reinterpret_cast<ButtonFor>(dlsym(RTLD_DEFAULT, "gtk_dialog_get_widget_for_response"));
  static const auto setLabel = reinterpret_cast<SetLabel>(dlsym(RTLD_DEFAULT, "gtk_button_set_label"));
  constexpr int kAccept = -3;  // GTK_RESPONSE_ACCEPT
  if (text.empty() || !buttonFor || !setLabel || !dlg.GetHandle()) return;
  if (void* button = buttonFor(dlg.GetHandle(), kAccept)) setLabel(button, UnderlineMnemonic(text).c_str());
}

}  // namespace

// The dialog opens in the folder of the initial name; a name that is a pattern ("*.PAD") names no
// file. An open dialog insists on an existing file only when the caller asks for it: a caller
// that takes only the folder of the chosen path lets the user type a name that is not there.
int WxUi::RunFileDialog(FileDialogSpec& spec) {
  std::string filter = spec.filter;
  while (!filter.empty() && filter.back() == '|') filter.pop_back();
  long style = spec.open ? wxFD_OPEN : wxFD_SAVE;
  if (spec.open && (spec.flags & kOfnFileMustExist)) style |= wxFD_FILE_MUST_EXIST;
  if (!spec.open && (spec.flags & kOfnOverwritePrompt)) style |= wxFD_OVERWRITE_PROMPT;
  const size_t slash = spec.fileName.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : spec.fileName.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? spec.fileName : spec.fileName.substr(slash + 1);
  if (name.find_first_of("*?") != std::string::npos) name.clear();
  wxFileDialog dlg(wxi::DefaultOwner(), W(spec.title), W(wxi::StartFolder(folder)), W(name),
                   filter.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : W(filter), style);
  wxi::ShowProgramIcon(&dlg);
  SetAcceptText(dlg, spec.okText);
  if (dlg.ShowModal() != wxID_OK) return kIdCancel;
  spec.fileName = U(dlg.GetPath());
  return kIdOk;
}

}  // namespace plat
