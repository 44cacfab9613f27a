/*
 * Runs a scrolling view that draws into a picture kept in memory, back_, and hands the finished
 * parts to the back end. InvalidateRect collects parts to draw in invalid_; UpdateWindow draws
 * them through OnPrepareDC and OnDraw and notes them in changed_; Present passes those on. Layout
 * derives the scroll bars, client size and a valid position from the outer and total sizes, while
 * ScrollToPosition shifts the existing pixels and invalidates what comes into view. The User
 * functions turn input into handler calls or scrolling, then call Flush if the window still
 * exists.
 */
#include "platform/ui/view.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/region.h"
#include "platform/ui/backend.h"
#include "platform/ui/child_frame.h"

namespace plat {

namespace {

// More pending rectangles than this are painted as their union.
constexpr size_t kMaxRects = 16;

// Equal rectangles count as inside each other, so adding the same one twice keeps a single entry.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Adds a rectangle to a list: dropped when a listed one holds it; it replaces those it holds.
template <typename T, typename GetRect>
void AddRect(std::vector<T>& list, const T& item, GetRect rectOf) {
  // This refers into item, so item must not be an element of list: the erase below could move or
  // destroy it.
  const Rect& r = rectOf(item);
  for (const T& other : list) {
    if (Inside(r, rectOf(other))) return;
  }
  list.erase(std::remove_if(list.begin(), list.end(), [&](const T& o) { return Inside(rectOf(o), r); }), list.end());
  list.push_back(item);
}

}  // namespace

Point UiBackend::ViewToScreen(const ScrollView& v, Point client) const {
  return Point{v.screenOrigin().x + client.x, v.screenOrigin().y + client.y};
}

ScrollView::~ScrollView() {
  if (created()) DestroyWindow();
}

bool ScrollView::Create(ChildFrame& frame) {
  SetParent(&frame);
  frame.SetView(this);  // gives the outer size and the screen origin
  if (!CurrentUi().CreateView(*this)) {
    frame.SetView(nullptr);
    return false;
  }
  // Must come before OnCreate's result is handled, because DestroyWindow does nothing for a view
  // that is not marked as created.
  SetCreated(true);
  if (OnCreate() == -1) {
    DestroyWindow();
    return false;
  }
  return true;
}

bool ScrollView::Create(Window* parent, Size outer) {
  SetParent(parent);
  // Layout runs here already, so the sizes are ready for CreateView. Changed stays quiet until the
  // view is marked as created.
  SetOuterSize(outer);
  if (!CurrentUi().CreateView(*this)) return false;
  SetCreated(true);
  if (OnCreate() == -1) {
    DestroyWindow();
    return false;
  }
  return true;
}

void ScrollView::DestroyWindow() {
  if (!created()) return;
  // The frame is cleared only if it still shows this view; it may have been given another.
  if (auto* frame = dynamic_cast<ChildFrame*>(parent()); frame && frame->view() == this) frame->SetView(nullptr);
  CurrentUi().DestroyView(*this);
  CurrentUi().WindowDestroyed(*this);
  SetCreated(false);
}

void ScrollView::SetOuterSize(Size outer) {
  outer_ = Size{std::max(outer.cx, 0), std::max(outer.cy, 0)};
  Layout();
}

void ScrollView::SetScrollSizes(Size total, Size page, Size line) {
  total_ = Size{std::max(total.cx, 0), std::max(total.cy, 0)};
  // A page of 0 or less becomes a tenth of the total, and a line a tenth of the page, both at
  // least 1. A total of 1000 gives 100 and 10; a total of 5 gives 1 and 1.
  page_ = Size{page.cx > 0 ? page.cx : std::max(total_.cx / 10, 1), page.cy > 0 ? page.cy : std::max(total_.cy / 10, 1)};
  line_ = Size{line.cx > 0 ? line.cx : std::max(page_.cx / 10, 1), line.cy > 0 ? line.cy : std::max(page_.cy / 10, 1)};
  Layout();
}

void ScrollView::Layout() {
  // A bar takes room from the other axis, which may then need its bar too.
  bool h = total_.cx > outer_.cx;
  bool v = total_.cy > outer_.cy;
  // If bars were 16 wide, an outer size of 100 x 100 and a total of 95 x 200 would first need just
  // the vertical bar. That leaves 84 across, less than 95, so the horizontal one appears too.
  if (h && !v) v = total_.cy > outer_.cy - kScrollBarSize;
  if (v && !h) h = total_.cx > outer_.cx - kScrollBarSize;
  hbar_ = h;
  vbar_ = v;
  Size client{std::max(outer_.cx - (v ? kScrollBarSize : 0), 0), std::max(outer_.cy - (h ? kScrollBarSize : 0), 0)};
  // A larger client lowers the furthest position: with a total of 200 and a client grown from 80
  // to 100, position 120 drops to 100.
  Point pos{std::clamp(pos_.x, 0, std::max(total_.cx - client.cx, 0)), std::clamp(pos_.y, 0, std::max(total_.cy - client.cy, 0))};
  bool resized = !(client == client_);
  bool moved = !(pos == pos_);
  client_ = client;
  pos_ = pos;
  if (resized) {
    back_.Resize(client_.cx, client_.cy, background_);  // a new size reuses the memory it can
    // Rectangles for the old size may lie outside the new one, and the full Invalidate below
    // covers everything anyway.
    invalid_.clear();
    changed_.clear();
  }
  if (resized || moved) Invalidate(true);
  Changed();
  if (moved) OnScrolled();
}

void ScrollView::Changed() {
  if (created()) CurrentUi().ViewChanged(*this);
}

Rect ScrollView::hScrollRect() const {
  if (!hbar_) return Rect{};
  // Ends at the client width, so the corner where both bars meet belongs to neither.
  return Rect{0, client_.cy, client_.cx, client_.cy + kScrollBarSize};
}

Rect ScrollView::vScrollRect() const {
  if (!vbar_) return Rect{};
  return Rect{client_.cx, 0, client_.cx + kScrollBarSize, client_.cy};
}

void ScrollView::ScrollToPosition(Point p) {
  Point to{std::clamp(p.x, 0, std::max(total_.cx - client_.cx, 0)), std::clamp(p.y, 0, std::max(total_.cy - client_.cy, 0))};
  int dx = pos_.x - to.x;  // how far the picture moves on the screen
  int dy = pos_.y - to.y;
  if (dx == 0 && dy == 0) return;
  pos_ = to;
  // Nothing of the old picture stays visible, so there are no pixels worth moving.
  if (std::abs(dx) >= client_.cx || std::abs(dy) >= client_.cy) {
    Invalidate(true);
  } else {
    // The picture that stays visible moves with the content; only the uncovered strips are drawn.
    int w = client_.cx - std::abs(dx);
    int srcX = dx > 0 ? 0 : -dx;
    int dstX = dx > 0 ? dx : 0;
    auto copyRow = [&](int y) {
      std::memmove(back_.Row(y + dy) + dstX, back_.Row(y) + srcX, static_cast<size_t>(w) * sizeof(ColorRef));
    };
    // Rows are copied in the order that reads each one before it is overwritten: from the bottom
    // when the picture moves down, from the top otherwise. Overlap within a row is left to
    // memmove.
    if (dy > 0) {
      for (int y = client_.cy - 1 - dy; y >= 0; --y) copyRow(y);
    } else {
      for (int y = -dy; y < client_.cy; ++y) copyRow(y);
    }
    // Pending paints move with the picture.
    for (auto& [r, erase] : invalid_) r = IntersectRects(Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, clientRect());
    if (dx > 0) InvalidateRect(Rect{0, 0, dx, client_.cy});
    if (dx < 0) InvalidateRect(Rect{client_.cx + dx, 0, client_.cx, client_.cy});
    if (dy > 0) InvalidateRect(Rect{0, 0, client_.cx, dy});
    if (dy < 0) InvalidateRect(Rect{0, client_.cy + dy, client_.cx, client_.cy});
    // The moved pixels differ on screen too, so the whole client is presented and not just the
    // newly drawn strips.
    MarkChanged(clientRect());
  }
  Changed();
  OnScrolled();
}

// Lets OnDraw use content coordinates: at scroll position 30, content row 30 lands on client row
// 0.
void ScrollView::OnPrepareDC(Dc& dc) { dc.SetViewportOrg(Point{-pos_.x, -pos_.y}); }

void ScrollView::Invalidate(bool erase) { InvalidateRect(clientRect(), erase); }

void ScrollView::InvalidateRect(const Rect& r, bool erase) {
  Rect c = IntersectRects(r, clientRect());
  if (c.IsEmpty()) return;
  // A part already pending keeps the stronger erase.
  for (auto& [pending, e] : invalid_) {
    if (Inside(c, pending)) {
      e = e || erase;
      return;
    }
  }
  // AddRect drops the pending parts that the new one holds, so their erase requests are carried
  // over first.
  for (auto& [pending, e] : invalid_) {
    if (Inside(pending, c)) erase = erase || e;
  }
  AddRect(invalid_, std::pair<Rect, bool>{c, erase}, [](const auto& p) -> const Rect& { return p.first; });
  if (invalid_.size() > kMaxRects) {
    Rect all = invalid_.front().first;
    bool anyErase = false;
    for (const auto& [pr, e] : invalid_) {
      all = UnionRects(all, pr);
      anyErase = anyErase || e;
    }
    invalid_.assign(1, {all, anyErase});
  }
}

void ScrollView::UpdateWindow() {
  // The list is taken out first, so an InvalidateRect from within OnDraw waits for the next update
  // instead of changing the list being walked.
  auto parts = std::move(invalid_);
  invalid_.clear();
  for (const auto& [r, erase] : parts) {
    // Scrolling can push a pending part out of the client and leave it empty.
    if (r.IsEmpty()) continue;
    Dc dc(&back_);
    dc.SelectClipRgn(Region::FromRect(r));
    // Clip and fill use client coordinates, so both must come before OnPrepareDC shifts the
    // origin.
    if (erase) dc.FillRect(r, Brush::MakeSolid(background_));
    OnPrepareDC(dc);
    OnDraw(dc);
    MarkChanged(r);
  }
}

void ScrollView::MarkChanged(const Rect& r) {
  Rect c = IntersectRects(r, clientRect());
  if (c.IsEmpty()) return;
  AddRect(changed_, c, [](const Rect& x) -> const Rect& { return x; });
  if (changed_.size() > kMaxRects * 4) {
    Rect all = changed_.front();
    for (const Rect& x : changed_) all = UnionRects(all, x);
    changed_.assign(1, all);
  }
}

void ScrollView::Present() {
  if (changed_.empty()) return;
  // Taken out before the call, so parts marked during PresentView are kept for the next time.
  // Without a created window the list is simply dropped.
  std::vector<Rect> rects = std::move(changed_);
  changed_.clear();
  if (created()) CurrentUi().PresentView(*this, rects);
}

Point ScrollView::ClientToScreen(Point client) const { return CurrentUi().ViewToScreen(*this, client); }

// Subtracts the screen position of the client's origin, which holds as long as ViewToScreen is a
// plain offset.
Point ScrollView::ScreenToClient(Point screen) const {
  Point o = ClientToScreen(Point{0, 0});
  return Point{screen.x - o.x, screen.y - o.y};
}

void ScrollView::UserMouse(MouseMsg m, Point p, uint32_t flags) {
  switch (m) {
    case MouseMsg::LButtonDown: OnLButtonDown(flags, p); break;
    case MouseMsg::LButtonUp: OnLButtonUp(flags, p); break;
    case MouseMsg::LButtonDblClk: OnLButtonDblClk(flags, p); break;
    case MouseMsg::RButtonDown: OnRButtonDown(flags, p); break;
    case MouseMsg::RButtonUp: OnRButtonUp(flags, p); break;
    case MouseMsg::Move: OnMouseMove(flags, p); break;
  }
  // The handler may have destroyed the window, hence the check after the call.
  if (created()) Flush();
}

void ScrollView::UserKey(bool down, int virtualKey, int repeat, uint32_t keyFlags) {
  // A release is reported as previously down and now going up, whatever flags the caller passed.
  if (down) OnKeyPress(virtualKey, repeat, keyFlags);
  else OnKeyRelease(virtualKey, repeat, keyFlags | kf::kPrevious | kf::kUp);
  if (created()) Flush();
}

void ScrollView::UserChar(uint32_t ch, int repeat, uint32_t keyFlags) {
  OnChar(ch, repeat, keyFlags);
  if (created()) Flush();
}

void ScrollView::UserFocus(bool gained) {
  // Repeated reports of the same state are ignored, so OnSetFocus and OnKillFocus take turns.
  if (gained == focus_) return;
  focus_ = gained;
  if (gained) OnSetFocus();
  else OnKillFocus();
  if (created()) Flush();
}

void ScrollView::UserScroll(bool vertical, ScrollCmd cmd, int thumb) {
  int cur = vertical ? pos_.y : pos_.x;
  int line = vertical ? line_.cy : line_.cx;
  int page = vertical ? page_.cy : page_.cx;
  int to = cur;
  switch (cmd) {
    case ScrollCmd::LineUp: to = cur - line; break;
    case ScrollCmd::LineDown: to = cur + line; break;
    case ScrollCmd::PageUp: to = cur - page; break;
    case ScrollCmd::PageDown: to = cur + page; break;
    case ScrollCmd::Thumb: to = thumb; break;
    case ScrollCmd::Top: to = 0; break;
    // Past the last valid position on purpose; ScrollToPosition clamps it to total minus client.
    // In the same way a LineUp of 10 from position 4 asks for -6 and ends at 0.
    case ScrollCmd::Bottom: to = vertical ? total_.cy : total_.cx; break;
  }
  ScrollToPosition(vertical ? Point{pos_.x, to} : Point{to, pos_.y});
  if (created()) Flush();
}

}  // namespace plat
