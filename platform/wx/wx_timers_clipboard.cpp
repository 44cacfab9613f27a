// The wx back end's timers and its clipboard, mirrored to the system clipboard.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "platform/wx/wx_peer.h"

namespace plat {

namespace wxi {

// The model's own open decides the result. If the system clipboard can't be opened, the call still
// succeeds and the model keeps the data it already held.
bool WxClipboard::Open(Window* owner) {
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
        // A registered format the system clipboard can't deliver now is dropped, so an earlier
        // copy isn't pasted as current.
        data_.erase(f);
      }
    }
    wxTheClipboard->Close();
  }
  // Close compares against this snapshot, so a session that only read leaves the system clipboard
  // untouched.
  opened_ = data_;
  return true;
}

bool WxClipboard::Close() {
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
    // The text ends at its first NUL: the bytes "ab\0cd" go out as "ab".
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
  // The clipboard takes ownership of the composite, which owns the objects added to it, so nothing
  // is deleted here.
  wxTheClipboard->SetData(all);
  wxTheClipboard->Close();
  return true;
}

}  // namespace wxi

void WxUi::Impl::Retire(std::unique_ptr<ModelTimer> t, bool windowGone) {
  t->Stop();
  if (windowGone) t->WindowGone();
  // With no tick running, the timer is freed at once. Stopped from inside a tick, it waits here
  // until a later FreeRetired finds the count at zero.
  retired.push_back(std::move(t));
  FreeRetired();
}

// A tick sees the carets and selections the user left in the window's edits.
void ModelTimer::Notify() {
  if (auto p = impl_.peers.find(&w_); p != impl_.peers.end()) p->second->PullSelections();
  Tick();
}

bool WxUi::StartTimer(Window& w, uint32_t id, uint32_t periodMs) {
  impl_->FreeRetired();
  // A second start under the same window and id is refused, and the running timer keeps its
  // period.
  if (id == 0 || periodMs == 0 || impl_->timers.count({&w, id})) return false;
  auto t = std::make_unique<ModelTimer>(*impl_, w, id);
  if (!t->Start(static_cast<int>(periodMs))) return false;
  impl_->timers[{&w, id}] = std::move(t);
  return true;
}

bool WxUi::StopTimer(Window& w, uint32_t id) {
  auto it = impl_->timers.find({&w, id});
  if (it == impl_->timers.end()) return false;
  // False because the window still stands: a tick that stops its own timer must still reach
  // AfterEvent.
  impl_->Retire(std::move(it->second), false);
  impl_->timers.erase(it);
  return true;
}

}  // namespace plat
