// The headless back end's views, keyboard and main loop.
#include <algorithm>
#include <cstring>

#include "platform/ui/frame.h"
#include "platform/ui/headless.h"
#include "platform/ui/view.h"

namespace plat {

namespace {

// Navigation keys share their codes with the keypad and are taken here as the separate ones;
// Divide and NumLock are keypad keys that carry the flag too.
bool IsExtendedKey(int key) {
  switch (key) {
    case vk::kPrior:
    case vk::kNext:
    case vk::kEnd:
    case vk::kHome:
    case vk::kLeft:
    case vk::kUp:
    case vk::kRight:
    case vk::kDown:
    case vk::kInsert:
    case vk::kDelete:
    case vk::kDivide:
    case vk::kNumLock: return true;
    default: return false;
  }
}

}  // namespace

const Surface* HeadlessUi::Shown(const ScrollView& v) const {
  auto it = shown_.find(&v);
  return it == shown_.end() ? nullptr : &it->second.picture;
}

const std::vector<Rect>& HeadlessUi::lastPresented(const ScrollView& v) const {
  // Static, so the reference returned for an unknown view stays valid.
  static const std::vector<Rect> none;
  auto it = shown_.find(&v);
  return it == shown_.end() ? none : it->second.last;
}

void HeadlessUi::DestroyView(ScrollView& v) { shown_.erase(&v); }

void HeadlessUi::ViewChanged(ScrollView& v) {
  ShownView& s = shown_[&v];
  Size c = v.clientSize();
  if (s.picture.width() != c.cx || s.picture.height() != c.cy) s.picture.Resize(c.cx, c.cy, kBlack);
}

void HeadlessUi::PresentView(ScrollView& v, const std::vector<Rect>& rects) {
  // Makes sure the entry exists and its picture has the client size before rows are copied into
  // it.
  ViewChanged(v);
  ShownView& s = shown_[&v];
  const Surface& back = v.backBuffer();
  for (const Rect& r0 : rects) {
    // Clipped to the buffer: a rectangle from 90 to 120 in a buffer 100 wide copies 10 pixels a
    // row. The list kept in last stays unclipped.
    Rect r = IntersectRects(r0, back.bounds());
    for (int y = r.top; y < r.bottom; ++y) {
      std::memcpy(s.picture.Row(y) + r.left, back.Row(y) + r.left, static_cast<size_t>(r.Width()) * sizeof(ColorRef));
    }
  }
  s.last = rects;
}

void HeadlessUi::KeyDown(ScrollView& v, int virtualKey) {
  uint32_t flags = IsExtendedKey(virtualKey) ? kf::kExtended : 0;
  // Tested before the key is inserted, so the first press has no repeat flag and a second press
  // without KeyUp has it.
  if (KeyHeld(virtualKey)) flags |= kf::kPrevious;
  if (KeyHeld(vk::kMenu)) flags |= kf::kAltDown;
  held_.insert(virtualKey);
  v.UserKey(true, virtualKey, 1, flags);
}

void HeadlessUi::KeyUp(ScrollView& v, int virtualKey) {
  uint32_t flags = IsExtendedKey(virtualKey) ? kf::kExtended : 0;
  // Released before the view is told, so a handler that asks KeyHeld already gets false.
  held_.erase(virtualKey);
  v.UserKey(false, virtualKey, 1, flags);
}

void HeadlessUi::SetKeyHeld(int virtualKey, bool held) {
  if (held) held_.insert(virtualKey);
  else held_.erase(virtualKey);
}

int HeadlessUi::RunMainLoop(FrameWindow& main) {
  ++loopDepth_;
  while (main.created() && !loopActions_.empty()) {
    // Removed before it runs, so an action may queue more or enter a nested loop, which carries on
    // with the remaining actions.
    auto action = std::move(loopActions_.front());
    loopActions_.pop_front();
    action();
    // The action may have destroyed the frame, so it is checked again before its bars are updated.
    if (main.created()) main.UpdateToolBars();
  }
  --loopDepth_;
  return main.created() ? -1 : 0;
}

}  // namespace plat
