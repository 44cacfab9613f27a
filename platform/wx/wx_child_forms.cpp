// The wx back end's forms of child frames: a child frame's form (a dialog shown in its client
// area) in a panel of the child's native window.
#include <wx/panel.h>

#include "platform/wx/wx_peer.h"

namespace plat {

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

}  // namespace plat
