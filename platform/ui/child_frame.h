#pragma once
// Child windows inside a frame's work space, managed here rather than by the toolkit: each child
// has a caption bar, a sizing border and a client area holding one view; it can be maximised to
// fill the work space, minimised to a caption-sized tile along the bottom, restored, hidden and
// closed. The work space keeps the children in Z order (top first, hidden ones included) and knows
// the active one, whose view gets the frame's commands first. While the active child is maximised,
// activating, creating or closing children keeps the new active child maximised.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/ui/frame.h"
#include "platform/ui/window.h"

namespace plat {

class MdiClient;
class ScrollView;

// Sizes of a child window's decoration, the same in every back end.
inline constexpr int kChildCaption = 20;     // caption bar height
inline constexpr int kChildBorder = 4;       // sizing border on every side
inline constexpr int kChildTileWidth = 160;  // width of a minimised child
inline constexpr int kChildMinWidth = 120;   // the smallest size a user can drag a child to
inline constexpr int kChildMinHeight = kChildCaption + 2 * kChildBorder + 8;

enum class ChildShow : uint8_t { Normal, Minimized, Maximized };

// A bar inside a child's client area along its top or left edge (a ruler). Bars are laid out in
// the order they were added: a top bar spans the width the earlier bars leave, a left bar the
// height. The program paints the bar's picture (OnPaintBar); the back ends show it.
struct ChildBar {
  CtrlId id = 0;
  DockSide side = DockSide::Top;  // Top or Left
  int thickness = 0;              // pixels
  bool visible = true;
  Surface picture;                // the bar's size while shown
};

class ChildFrame : public Window {
 public:
  ChildFrame() = default;
  ~ChildFrame() override;

  // Creates the child in the work space at a rectangle of the work space's coordinates. A hidden
  // child exists (and keeps its Z place) but is neither shown nor activated until shown.
  bool Create(MdiClient& mdi, std::string_view caption, const Rect& rect, bool visible = true);
  // Takes the child (and its view) down; the next child in Z order becomes active.
  void DestroyWindow();
  virtual void OnCreate() {}
  virtual void OnDestroy() {}
  // The user closes the child (its close box); by default it goes.
  virtual void OnClose() { DestroyWindow(); }
  // After the child's client area changed size.
  using Window::OnSize;
  virtual void OnSize() {}
  virtual void OnActivate(bool active) {}

  MdiClient* mdi() const { return mdi_; }
  // Where the child shows now, in the work space's coordinates: its own rectangle when normal,
  // the whole work space when maximised, its tile when minimised.
  Rect frameRect() const;
  // The rectangle it returns to when restored.
  const Rect& restoreRect() const { return normal_; }
  // The client area in the work space's coordinates (empty when minimised or hidden).
  Rect clientRect() const;
  // The part of the client area the view takes: what the shown bars leave, less the view's edge
  // on every side.
  Rect viewRect() const;
  Size clientSize() const {
    Rect c = clientRect();
    return Size{c.Width(), c.Height()};
  }
  // The caption bar and the three buttons (minimise, maximise or restore, close), in the work
  // space's coordinates.
  Rect captionRect() const;
  Rect minimizeBox() const;
  Rect maximizeBox() const;
  Rect closeBox() const;
  ChildShow showState() const { return show_; }
  bool IsZoomed() const { return show_ == ChildShow::Maximized; }
  bool IsIconic() const { return show_ == ChildShow::Minimized; }
  bool visible() const { return visible_; }
  bool active() const;

  // The big icon shown in the caption and on the minimised tile.
  void SetBigIcon(Surface icon);
  const Surface& bigIcon() const { return icon_; }

  // The window filling the client area (a view); it follows the child's size.
  void SetView(ScrollView* v);
  ScrollView* view() const { return view_; }
  // Or the controls of a dialog filling the client area (a form, for children whose content is
  // made of controls): the child opens it, passes every new client size to its OnSize, and
  // closes it when the child goes.
  void SetForm(Dialog* form);
  Dialog* form() const { return form_; }

  // Bars inside the client area, and a sunken edge of some pixels around the view.
  ChildBar& AddBar(CtrlId id, DockSide side, int thickness, bool visible = true);
  ChildBar* FindBar(CtrlId id);
  const std::vector<ChildBar>& bars() const { return bars_; }
  void ShowBar(CtrlId id, bool show);
  // A bar's rectangle in the work space's coordinates; empty when it is hidden or missing.
  Rect barRect(CtrlId id) const;
  void SetViewEdge(int pixels);
  int viewEdge() const { return edge_; }
  // Paints a bar's picture (sized to the bar); called whenever a shown bar changed size and by
  // InvalidateBars.
  virtual void OnPaintBar(ChildBar& bar) {}
  void InvalidateBars();

  // The user's actions, as the back ends feed them in.
  void UserActivate();
  void UserMaximize();
  void UserRestore();
  void UserMinimize();
  void UserClose() { OnClose(); }
  // The user dragged the caption or a border: the new rectangle of a normal child.
  void UserMoveTo(const Rect& r);

 private:
  friend class MdiClient;
  void Relayout();

  MdiClient* mdi_ = nullptr;
  Rect normal_;
  ChildShow show_ = ChildShow::Normal;
  bool visible_ = true;
  int tile_ = -1;  // slot of the minimised tile
  Size lastClient_;
  Surface icon_;
  ScrollView* view_ = nullptr;
  std::vector<ChildBar> bars_;
  int edge_ = 0;
  void LayoutBars(std::vector<Rect>& out) const;
  void PaintBars(bool onlyResized);
  Dialog* form_ = nullptr;
};

// The work space of a frame: the area inside the frame's bars where the children live.
class MdiClient {
 public:
  explicit MdiClient(FrameWindow& frame);
  ~MdiClient();
  MdiClient(const MdiClient&) = delete;
  MdiClient& operator=(const MdiClient&) = delete;

  FrameWindow& frame() const { return frame_; }
  // The work space's size and its origin on the desktop (the back end sets them as the frame
  // is laid out; a headless run may set them itself).
  void SetArea(Size size, Point screenOrigin);
  Size area() const { return area_; }
  Point screenOrigin() const { return origin_; }

  ChildFrame* active() const { return active_; }
  // Every child, top first, hidden ones included.
  const std::vector<ChildFrame*>& zOrder() const { return z_; }
  // The child at a work-space point (the topmost shown one), or nullptr.
  ChildFrame* ChildAt(Point p) const;

  // Brings a shown child to the top and makes it active; false for a hidden or foreign child.
  bool Activate(ChildFrame& c);
  // The next shown child below the active one becomes active (the active one goes to the back).
  void ActivateNext();
  // The shown child at the back becomes active (the undoing of ActivateNext).
  void ActivatePrevious();
  // The desktop's keys for the windows inside a window: Ctrl+F6 and Ctrl+Tab activate the next
  // child, Ctrl+Shift+F6 and Ctrl+Shift+Tab the one before. True when the key was one of them
  // and a child is active.
  bool UserSwitchKey(int virtualKey, bool shift, bool ctrl, bool alt);
  void Maximize(ChildFrame& c);
  void Restore(ChildFrame& c);
  void Minimize(ChildFrame& c);
  void Show(ChildFrame& c, bool show);
  // Moves a child's normal rectangle (kept at least the smallest size).
  void Move(ChildFrame& c, const Rect& r);

  // For back ends: called after anything a picture of the work space depends on changed.
  void Changed();

 private:
  friend class ChildFrame;
  void Add(ChildFrame& c);
  void Remove(ChildFrame& c);
  void SetActive(ChildFrame* c);
  ChildFrame* TopShown(const ChildFrame* except) const;
  int FreeTile() const;
  Rect TileRect(int slot) const;

  FrameWindow& frame_;
  Size area_;
  Point origin_;
  std::vector<ChildFrame*> z_;
  ChildFrame* active_ = nullptr;
  bool created_ = false;
};

}  // namespace plat
