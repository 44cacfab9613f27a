/*
 * Models child windows inside a frame: their state, stacking, activation and geometry, with a back
 * end told to redraw after changes. A ChildFrame's user actions go to its MdiClient, which alters
 * the child's show state and the Z order and then runs Changed. Changed makes the children lay
 * themselves out through Relayout before the back end hears of it. Geometry is worked out on
 * request from the show state, the normal rectangle and the work space's size, in work-space
 * coordinates; Relayout adds the desktop origin. The work space holds plain pointers, so a child
 * has to leave it through DestroyWindow before it goes.
 */
#include "platform/ui/child_frame.h"

#include <algorithm>

#include "platform/ui/backend.h"
#include "platform/ui/view.h"

namespace plat {

// ---- ChildFrame ----------------------------------------------------------------------------

ChildFrame::~ChildFrame() {
  // The derived part is already gone here, so a derived OnDestroy runs only if DestroyWindow was
  // called earlier.
  if (mdi_) DestroyWindow();
}

bool ChildFrame::Create(MdiClient& mdi, std::string_view caption, const Rect& rect, bool visible) {
  if (mdi_) return false;
  SetParent(&mdi.frame());
  SetCaption(caption);
  // Set before Add, because Activate refuses a child whose mdi_ is another work space. For a
  // visible child, Add already activates and lays out, so OnActivate(true) comes before OnCreate.
  mdi_ = &mdi;
  visible_ = visible;
  show_ = ChildShow::Normal;
  normal_ = rect;
  // Only the right and bottom edges give way, so the requested corner stays. The least height is
  // 20 + 2 * 4 + 8 = 36 pixels.
  normal_.right = std::max(normal_.right, normal_.left + kChildMinWidth);
  normal_.bottom = std::max(normal_.bottom, normal_.top + kChildMinHeight);
  SetCreated(true);
  mdi.Add(*this);
  OnCreate();
  Relayout();
  mdi.Changed();
  return true;
}

void ChildFrame::DestroyWindow() {
  if (!mdi_) return;
  // Runs while the view, the form and the work space are still attached, so an override can use
  // them.
  OnDestroy();
  if (view_) view_->DestroyWindow();
  view_ = nullptr;
  if (Dialog* f = form_) {
    // Detached first, so a Relayout during the close no longer reaches the form; the back end is
    // told while the form is still open.
    form_ = nullptr;
    CurrentUi().ChildFormChanged(*this, f);
    f->Close();
  }
  MdiClient* m = mdi_;
  m->Remove(*this);
  mdi_ = nullptr;
  tile_ = -1;
  SetCreated(false);
  CurrentUi().WindowDestroyed(*this);
  m->Changed();
}

bool ChildFrame::active() const { return mdi_ && mdi_->active() == this; }

Rect ChildFrame::frameRect() const {
  if (!mdi_) return normal_;
  switch (show_) {
    case ChildShow::Maximized: return Rect{0, 0, mdi_->area().cx, mdi_->area().cy};
    case ChildShow::Minimized: return mdi_->TileRect(tile_);
    case ChildShow::Normal: break;
  }
  return normal_;
}

Rect ChildFrame::captionRect() const {
  Rect f = frameRect();
  int b = IsZoomed() ? 0 : kChildBorder;
  return Rect{f.left + b, f.top + b, f.right - b, f.top + b + kChildCaption};
}

// For a normal child at {10, 10, 210, 110} the caption is {14, 14, 206, 34}. The 16-pixel close
// box is then {188, 16, 204, 32}, the maximise box {170, 16, 186, 32} and the minimise box {154,
// 16, 170, 32}: a gap of 2 before the close box, none between the other two.
Rect ChildFrame::closeBox() const {
  Rect c = captionRect();
  int s = kChildCaption - 4;
  return Rect{c.right - 2 - s, c.top + 2, c.right - 2, c.top + 2 + s};
}

Rect ChildFrame::maximizeBox() const {
  Rect r = closeBox();
  int step = r.Width() + 2;
  return Rect{r.left - step, r.top, r.right - step, r.bottom};
}

Rect ChildFrame::minimizeBox() const {
  Rect r = maximizeBox();
  int step = r.Width();
  return Rect{r.left - step, r.top, r.right - step, r.bottom};
}

Rect ChildFrame::clientRect() const {
  if (!mdi_ || !visible_ || IsIconic()) return Rect{};
  Rect f = frameRect();
  Rect c = captionRect();
  int b = IsZoomed() ? 0 : kChildBorder;
  Rect r{f.left + b, c.bottom, f.right - b, f.bottom - b};
  // A frame smaller than its decoration would give inverted edges; this collapses them to an empty
  // rectangle at the client corner.
  if (r.IsEmpty()) return Rect{r.left, r.top, r.left, r.top};
  return r;
}

void ChildFrame::LayoutBars(std::vector<Rect>& out) const {
  Rect room = clientRect();
  // One entry per bar, hidden ones left empty, so callers can index the result like bars_.
  out.assign(bars_.size(), Rect{});
  for (size_t i = 0; i < bars_.size(); ++i) {
    const ChildBar& b = bars_[i];
    if (!b.visible || room.IsEmpty()) continue;
    if (b.side == DockSide::Left) {
      int w = std::min(b.thickness, room.Width());
      out[i] = Rect{room.left, room.top, room.left + w, room.bottom};
      room.left += w;
    } else {
      int h = std::min(b.thickness, room.Height());
      out[i] = Rect{room.left, room.top, room.right, room.top + h};
      room.top += h;
    }
  }
}

// With a client area of {14, 34, 206, 106}, a top bar of 10 and then a left bar of 12, the bars
// leave {26, 44, 206, 106}; an edge of 2 makes the view {28, 46, 204, 104}. An edge too wide for
// the room gives zero width or height, not a negative one.
Rect ChildFrame::viewRect() const {
  Rect c = clientRect();
  if (c.IsEmpty()) return c;
  std::vector<Rect> rects;
  LayoutBars(rects);
  for (size_t i = 0; i < bars_.size(); ++i) {
    if (rects[i].IsEmpty()) continue;
    if (bars_[i].side == DockSide::Left) c.left = rects[i].right;
    else c.top = rects[i].bottom;
  }
  Rect r{c.left + edge_, c.top + edge_, c.right - edge_, c.bottom - edge_};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

Rect ChildFrame::barRect(CtrlId id) const {
  std::vector<Rect> rects;
  LayoutBars(rects);
  for (size_t i = 0; i < bars_.size(); ++i)
    if (bars_[i].id == id) return rects[i];
  return Rect{};
}

// Any side but Left counts as Top. The reference points into bars_, so a later AddBar can
// invalidate it. Ids should be unique, since FindBar returns the first match.
ChildBar& ChildFrame::AddBar(CtrlId id, DockSide side, int thickness, bool visible) {
  ChildBar b;
  b.id = id;
  b.side = side == DockSide::Left ? DockSide::Left : DockSide::Top;
  b.thickness = std::max(thickness, 0);
  b.visible = visible;
  bars_.push_back(std::move(b));
  Relayout();
  if (mdi_) mdi_->Changed();
  return *FindBar(id);
}

ChildBar* ChildFrame::FindBar(CtrlId id) {
  for (ChildBar& b : bars_)
    if (b.id == id) return &b;
  return nullptr;
}

void ChildFrame::ShowBar(CtrlId id, bool show) {
  ChildBar* b = FindBar(id);
  if (!b || b->visible == show) return;
  b->visible = show;
  Relayout();
  if (mdi_) mdi_->Changed();
}

void ChildFrame::SetViewEdge(int pixels) {
  edge_ = std::max(pixels, 0);
  Relayout();
  if (mdi_) mdi_->Changed();
}

void ChildFrame::InvalidateBars() {
  PaintBars(false);
  if (mdi_) CurrentUi().MdiChanged(*mdi_);
}

void ChildFrame::PaintBars(bool onlyResized) {
  std::vector<Rect> rects;
  LayoutBars(rects);
  for (size_t i = 0; i < bars_.size(); ++i) {
    ChildBar& b = bars_[i];
    const Rect& r = rects[i];
    if (r.IsEmpty()) continue;
    bool resized = b.picture.width() != r.Width() || b.picture.height() != r.Height();
    if (!resized && onlyResized) continue;
    // A picture of the wrong size is replaced by a white one, so OnPaintBar has to draw the whole
    // bar again.
    if (resized) b.picture = Surface(r.Width(), r.Height(), kWhite);
    OnPaintBar(b);
  }
}

void ChildFrame::SetBigIcon(Surface icon) {
  icon_ = std::move(icon);
  if (mdi_) mdi_->Changed();
}

void ChildFrame::SetView(ScrollView* v) {
  view_ = v;
  if (v) Relayout();
  // Since this child is already the active one, SetActive redirects the commands without another
  // OnActivate.
  if (mdi_ && active()) mdi_->SetActive(this);  // the view takes the commands
}

void ChildFrame::SetForm(Dialog* form) {
  Dialog* old = form_;
  if (old == form) return;
  form_ = nullptr;
  if (old) {
    CurrentUi().ChildFormChanged(*this, old);
    old->Close();
  }
  form_ = form;
  if (!form) return;
  form->SetParent(this);
  if (!form->created()) form->Open(false);
  Rect c = clientRect();
  Point o = mdi_ ? mdi_->screenOrigin() : Point{0, 0};
  form->MoveWindow(Rect{o.x + c.left, o.y + c.top, o.x + c.right, o.y + c.bottom});
  // Passed on directly, because Relayout resizes a form only when the client size differs from
  // lastClient_, which a new form does not change.
  form->UserResize(Size{c.Width(), c.Height()});
  CurrentUi().ChildFormChanged(*this, nullptr);
}

void ChildFrame::Relayout() {
  if (!mdi_) return;
  Rect f = frameRect();
  Point o = mdi_->screenOrigin();
  Window::MoveWindow(Rect{o.x + f.left, o.y + f.top, o.x + f.right, o.y + f.bottom});
  Rect c = clientRect();
  Size size{c.Width(), c.Height()};
  if (view_) {
    Rect v = viewRect();
    view_->SetScreenOrigin(Point{o.x + v.left, o.y + v.top});
    view_->SetOuterSize(Size{v.Width(), v.Height()});
  }
  PaintBars(true);
  if (form_) form_->MoveWindow(Rect{o.x + c.left, o.y + c.top, o.x + c.right, o.y + c.bottom});
  if (!(size == lastClient_)) {
    // Stored before the calls below, so a Relayout they cause at the same size does not call
    // OnSize again.
    lastClient_ = size;
    if (form_) form_->UserResize(size);
    OnSize();
  }
}

void ChildFrame::UserActivate() {
  if (mdi_) mdi_->Activate(*this);
}
void ChildFrame::UserMaximize() {
  if (mdi_) mdi_->Maximize(*this);
}
void ChildFrame::UserRestore() {
  if (mdi_) mdi_->Restore(*this);
}
void ChildFrame::UserMinimize() {
  if (mdi_) mdi_->Minimize(*this);
}
void ChildFrame::UserMoveTo(const Rect& r) {
  if (mdi_ && show_ == ChildShow::Normal) mdi_->Move(*this, r);
}

// ---- MdiClient -----------------------------------------------------------------------------

MdiClient::MdiClient(FrameWindow& frame) : frame_(frame) {
  // The frame's whole window rectangle serves as the area until SetArea gives the real one.
  const Rect& r = frame.windowRect();
  area_ = Size{r.Width(), r.Height()};
  origin_ = Point{r.left, r.top};
  created_ = CurrentUi().CreateMdi(*this);
  frame.SetWorkSpace(this);
}

// Each DestroyWindow takes its child out of z_, which is what ends the loop.
MdiClient::~MdiClient() {
  while (!z_.empty()) z_.front()->DestroyWindow();
  if (created_) CurrentUi().DestroyMdi(*this);
  if (frame_.activeTarget() && !active_) frame_.SetActiveTarget(nullptr);
  if (frame_.workSpace() == this) frame_.SetWorkSpace(nullptr);
}

void MdiClient::SetArea(Size size, Point screenOrigin) {
  if (size == area_ && screenOrigin == origin_) return;
  area_ = size;
  origin_ = screenOrigin;
  Changed();
}

void MdiClient::Changed() {
  // The loop walks z_ itself, so an OnSize reached from Relayout must not add, remove or reorder
  // children.
  for (ChildFrame* c : z_) c->Relayout();
  if (created_) CurrentUi().MdiChanged(*this);
}

ChildFrame* MdiClient::ChildAt(Point p) const {
  for (ChildFrame* c : z_) {
    if (c->visible() && c->frameRect().Contains(p.x, p.y)) return c;
  }
  return nullptr;
}

void MdiClient::Add(ChildFrame& c) {
  z_.insert(z_.begin(), &c);
  if (c.visible()) Activate(c);
}

void MdiClient::Remove(ChildFrame& c) {
  bool wasActive = active_ == &c;
  bool zoomed = c.IsZoomed();
  z_.erase(std::remove(z_.begin(), z_.end(), &c), z_.end());
  if (!wasActive) return;
  // Cleared before SetActive, so the departing child gets no OnActivate(false). If it was
  // maximised, its successor takes that over, even from a minimised tile.
  active_ = nullptr;
  ChildFrame* next = TopShown(nullptr);
  if (next && zoomed) {
    next->tile_ = -1;
    next->show_ = ChildShow::Maximized;
  }
  SetActive(next);
}

// Prefers the topmost child that is not minimised and falls back on the topmost tile; nullptr when
// no other child is shown.
ChildFrame* MdiClient::TopShown(const ChildFrame* except) const {
  ChildFrame* iconic = nullptr;
  for (ChildFrame* c : z_) {
    if (c == except || !c->visible()) continue;
    if (!c->IsIconic()) return c;
    if (!iconic) iconic = c;
  }
  return iconic;
}

// Moves the child to the top and points the frame's commands at its view, or at the child itself
// without one. It does not lay out or redraw; callers follow with Changed where needed.
void MdiClient::SetActive(ChildFrame* c) {
  ChildFrame* old = active_;
  active_ = c;
  if (c) {
    z_.erase(std::remove(z_.begin(), z_.end(), c), z_.end());
    z_.insert(z_.begin(), c);
  }
  frame_.SetActiveTarget(c ? (c->view() ? static_cast<CommandTarget*>(c->view()) : c) : nullptr);
  if (old != c) {
    if (old) old->OnActivate(false);
    if (c) c->OnActivate(true);
  }
}

bool MdiClient::Activate(ChildFrame& c) {
  if (c.mdi_ != this || !c.visible()) return false;
  if (active_ && active_ != &c && active_->IsZoomed()) {
    // The work space stays maximised: the new active child takes the place of the old one.
    active_->show_ = ChildShow::Normal;
    c.tile_ = -1;
    c.show_ = ChildShow::Maximized;
  }
  SetActive(&c);
  Changed();
  return true;
}

// With Z order A, B, C and A active, A goes to the back and B is activated, giving B, C, A.
// ActivatePrevious then finds A at the back and restores A, B, C.
void MdiClient::ActivateNext() {
  if (!active_) return;
  ChildFrame* cur = active_;
  ChildFrame* next = nullptr;
  for (ChildFrame* c : z_) {
    if (c != cur && c->visible()) next = next ? next : c;
  }
  if (!next) return;
  // The current child goes to the back, as when cycling with the keyboard.
  z_.erase(std::remove(z_.begin(), z_.end(), cur), z_.end());
  z_.push_back(cur);
  Activate(*next);
}

void MdiClient::ActivatePrevious() {
  if (!active_) return;
  for (auto it = z_.rbegin(); it != z_.rend(); ++it) {
    if (*it == active_ || !(*it)->visible()) continue;
    Activate(**it);
    return;
  }
}

bool MdiClient::UserSwitchKey(int virtualKey, bool shift, bool ctrl, bool alt) {
  if (!ctrl || alt || (virtualKey != vk::kF1 + 5 && virtualKey != vk::kTab) || !active_) return false;
  if (shift) ActivatePrevious();
  else ActivateNext();
  return true;
}

void MdiClient::Maximize(ChildFrame& c) {
  if (c.mdi_ != this) return;
  c.tile_ = -1;
  c.show_ = ChildShow::Maximized;
  if (c.visible()) Activate(c);
  else Changed();
}

void MdiClient::Restore(ChildFrame& c) {
  if (c.mdi_ != this) return;
  c.tile_ = -1;
  c.show_ = ChildShow::Normal;
  // Activate would hand c the maximised state of another active child and so undo the restore.
  if (c.visible()) SetActive(&c);
  Changed();
}

void MdiClient::Minimize(ChildFrame& c) {
  if (c.mdi_ != this || c.IsIconic()) return;
  c.show_ = ChildShow::Minimized;
  c.tile_ = FreeTile();
  if (active_ == &c) {
    ChildFrame* next = TopShown(&c);
    // Another child takes over only if it is not a tile itself; otherwise the minimised child
    // stays active.
    SetActive(next && !next->IsIconic() ? next : &c);
  }
  Changed();
}

void MdiClient::Show(ChildFrame& c, bool show) {
  if (c.mdi_ != this || c.visible_ == show) return;
  c.visible_ = show;
  if (show) {
    Activate(c);
    return;
  }
  if (active_ == &c) {
    // With active_ cleared, SetActive cannot notify the hidden child, so it is told below, after
    // its successor's OnActivate(true).
    active_ = nullptr;
    ChildFrame* next = TopShown(&c);
    if (next && c.IsZoomed()) next->show_ = ChildShow::Maximized;
    SetActive(next);
    c.OnActivate(false);
  }
  Changed();
}

void MdiClient::Move(ChildFrame& c, const Rect& r) {
  if (c.mdi_ != this) return;
  Rect n = r;
  n.right = std::max(n.right, n.left + kChildMinWidth);
  n.bottom = std::max(n.bottom, n.top + kChildMinHeight);
  // Only the normal rectangle changes; a maximised or minimised child shows it once restored.
  c.normal_ = n;
  Changed();
}

// Finds the lowest slot no tile holds, so a gap left by a restored child is filled before the row
// grows.
int MdiClient::FreeTile() const {
  for (int slot = 0;; ++slot) {
    bool used = std::any_of(z_.begin(), z_.end(), [&](const ChildFrame* c) { return c->IsIconic() && c->tile_ == slot; });
    if (!used) return slot;
  }
}

// Slots fill from the bottom left, rows stacking upwards. In a 500 x 300 area three tiles fit a
// row, so slot 4 is second in the second row: x = 160, y = 300 - 28 * 2 = 244.
Rect MdiClient::TileRect(int slot) const {
  int h = kChildCaption + 2 * kChildBorder;
  int perRow = std::max(area_.cx / kChildTileWidth, 1);
  int x = (slot % perRow) * kChildTileWidth;
  int y = area_.cy - h * (1 + slot / perRow);
  return Rect{x, y, x + kChildTileWidth, y + h};
}

}  // namespace plat
