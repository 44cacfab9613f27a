/*
 * Holds the parts of the user interface that need no window system: a clipboard kept in memory,
 * default behaviour for backends, and the choice of the current backend. Clipboard data can be
 * touched only between Open and Close. CurrentUi returns the backend of the innermost
 * ScopedUiBackend, or a shared headless one when there is none.
 */
#include "platform/ui/backend.h"

#include "platform/ui/frame.h"
#include "platform/ui/headless.h"
#include "platform/ui/window.h"

namespace plat {

uint32_t Clipboard::RegisterFormat(std::string_view name) {
  auto it = formats_.find(std::string(name));
  if (it != formats_.end()) return it->second;
  // The first new name gets 0xC000, the third 0xC002. Numbers stay unique only while no name is
  // removed.
  uint32_t format = 0xC000 + static_cast<uint32_t>(formats_.size());
  formats_.emplace(std::string(name), format);
  return format;
}

std::string Clipboard::FormatName(uint32_t format) const {
  for (const auto& [name, f] : formats_) {
    if (f == format) return name;
  }
  return {};
}

std::vector<uint32_t> Clipboard::RegisteredFormats() const {
  std::vector<uint32_t> out;
  for (const auto& entry : formats_) out.push_back(entry.second);
  return out;
}

bool Clipboard::Open(Window*) {
  // Makes a single Open fail; the next one works normally again.
  if (failOpen_) {
    failOpen_ = false;
    return false;
  }
  if (open_) return false;
  open_ = true;
  return true;
}

bool Clipboard::Close() {
  if (!open_) return false;
  open_ = false;
  return true;
}

bool Clipboard::Empty() {
  if (!open_) return false;
  data_.clear();
  return true;
}

bool Clipboard::SetData(uint32_t format, Bytes data) {
  if (!open_) return false;
  data_[format] = std::move(data);
  return true;
}

std::optional<Bytes> Clipboard::GetData(uint32_t format) const {
  if (!open_) return std::nullopt;
  auto it = data_.find(format);
  if (it == data_.end()) return std::nullopt;
  return it->second;
}

bool Clipboard::SetText(std::string_view text) {
  if (!Open(nullptr)) return false;
  // Drops the other formats too, so none of the previous content stays beside the new text.
  Empty();
  SetData(kClipText, Bytes(text.begin(), text.end()));
  return Close();
}

std::optional<std::string> Clipboard::GetText() {
  if (!Open(nullptr)) return std::nullopt;
  std::optional<Bytes> data = GetData(kClipText);
  // Closed before the result is checked, so a missing text does not leave the clipboard open.
  Close();
  if (!data) return std::nullopt;
  std::string text(data->begin(), data->end());
  // A text block ends at its first zero byte.
  if (size_t z = text.find('\0'); z != std::string::npos) text.resize(z);
  return text;
}

std::vector<int> IconSizes(const IconBundle& icon) {
  std::vector<int> sizes;
  for (const IconImage& image : icon) sizes.push_back(image.size);
  return sizes;
}

bool UiBackend::CreateFrame(FrameWindow& f) {
  f.SetCreatedState(true);
  return true;
}

void UiBackend::WindowDestroyed(Window& w) {
  // Otherwise capture_ would keep pointing at a destroyed window.
  if (capture_ == &w) capture_ = nullptr;
}

const CursorImage* UiBackend::FindCursor(int id) const {
  auto it = cursors_.find(id);
  return it == cursors_.end() ? nullptr : &it->second;
}

int UiBackend::RunMainLoop(FrameWindow& main) {
  // Without a window system nothing arrives: the loop has no events to wait for.
  if (main.created()) main.UpdateToolBars();
  return 0;
}

void UiBackend::ClipCursor(const Rect* r) {
  if (r) cursorClip_ = *r;
  else cursorClip_.reset();
}

namespace {

UiBackend* g_ui = nullptr;

UiBackend& DefaultUi() {
  // Built at the first call that finds no backend set.
  static HeadlessUi ui;
  return ui;
}

}  // namespace

UiBackend& CurrentUi() { return g_ui ? *g_ui : DefaultUi(); }

ScopedUiBackend::ScopedUiBackend(UiBackend& b)
    : previous_(g_ui), previousKeys_(CurrentKeyStateSource()), boxes_(b.messageBoxes()) {
  // The old backend and key source were saved above, before this change. Scopes must end in
  // reverse order, or a destructor restores the wrong one.
  g_ui = &b;
  // The lambda keeps a reference, so b must outlive this scope.
  SetKeyStateSource([&b](int vk) { return b.KeyHeld(vk); });
}

ScopedUiBackend::~ScopedUiBackend() {
  g_ui = previous_;
  SetKeyStateSource(previousKeys_);
}

void MessageBeep(uint32_t type) { CurrentUi().Beep(type); }

}  // namespace plat
