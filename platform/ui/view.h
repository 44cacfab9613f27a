#pragma once
// A scrolling view: a window whose picture is a Surface kept as its back buffer. The program
// draws into the back buffer (OnDraw for invalidated parts, or directly through a device context
// for rubber bands) and the view shows only the parts that changed. Mouse and key input arrive as
// calls with the client point, the button and modifier flags, the virtual-key number, the repeat
// count and the key flags; after each input the view paints what was invalidated and presents
// what changed.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/surface.h"
#include "platform/ui/window.h"

namespace plat {

class ChildFrame;

// Button and modifier flags of mouse input.
namespace mk {
inline constexpr uint32_t kLButton = 0x0001;
inline constexpr uint32_t kRButton = 0x0002;
inline constexpr uint32_t kShift = 0x0004;
inline constexpr uint32_t kControl = 0x0008;
inline constexpr uint32_t kMButton = 0x0010;
}  // namespace mk

// Key flags of key input: the key is an extended key (arrows, Insert, Delete, Home, End, Page
// Up and Down off the keypad, keypad Enter and divide, the right Ctrl and Alt); the key was down
// before this message (an auto-repeat); Alt is held; the key is being released.
namespace kf {
inline constexpr uint32_t kExtended = 0x0100;
inline constexpr uint32_t kAltDown = 0x2000;
inline constexpr uint32_t kPrevious = 0x4000;
inline constexpr uint32_t kUp = 0x8000;
}  // namespace kf

// Virtual-key numbers.
namespace vk {
inline constexpr int kBack = 0x08;
inline constexpr int kTab = 0x09;
inline constexpr int kReturn = 0x0D;
inline constexpr int kShift = 0x10;
inline constexpr int kControl = 0x11;
inline constexpr int kMenu = 0x12;  // Alt
inline constexpr int kPause = 0x13;
inline constexpr int kCapital = 0x14;
inline constexpr int kKana = 0x15;
inline constexpr int kEscape = 0x1B;
inline constexpr int kSpace = 0x20;
inline constexpr int kPrior = 0x21;
inline constexpr int kNext = 0x22;
inline constexpr int kEnd = 0x23;
inline constexpr int kHome = 0x24;
inline constexpr int kLeft = 0x25;
inline constexpr int kUp = 0x26;
inline constexpr int kRight = 0x27;
inline constexpr int kDown = 0x28;
inline constexpr int kSnapshot = 0x2C;
inline constexpr int kInsert = 0x2D;
inline constexpr int kDelete = 0x2E;
inline constexpr int kLWin = 0x5B;  // the left and right Windows (Super) keys
inline constexpr int kRWin = 0x5C;
inline constexpr int kNumpad0 = 0x60;  // to kNumpad0 + 9
inline constexpr int kMultiply = 0x6A;
inline constexpr int kAdd = 0x6B;
inline constexpr int kSeparator = 0x6C;
inline constexpr int kSubtract = 0x6D;
inline constexpr int kDecimal = 0x6E;
inline constexpr int kDivide = 0x6F;
inline constexpr int kF1 = 0x70;  // to kF1 + 23 (F24)
inline constexpr int kNumLock = 0x90;
inline constexpr int kScroll = 0x91;
}  // namespace vk

// Width of a vertical and height of a horizontal scroll bar, in both back ends.
inline constexpr int kScrollBarSize = 16;

enum class MouseMsg : uint8_t { LButtonDown, LButtonUp, LButtonDblClk, RButtonDown, RButtonUp, Move };
enum class ScrollCmd : uint8_t { LineUp, LineDown, PageUp, PageDown, Thumb, Top, Bottom };

class ScrollView : public Window {
 public:
  explicit ScrollView(Window* parent = nullptr) : Window(parent) {}
  ~ScrollView() override;

  // Creates the view filling the client area of a child frame, or standing alone with an outer
  // size (scroll bars included); false when the back end refused.
  bool Create(ChildFrame& frame);
  bool Create(Window* parent, Size outer);
  // Runs once the back end made the window; -1 takes it down again and Create fails.
  virtual int OnCreate() { return 0; }
  void DestroyWindow();

  // The space the view takes, scroll bars included (the holder sets it when it resizes), and
  // where its client origin lies on the desktop.
  void SetOuterSize(Size outer);
  Size outerSize() const { return outer_; }
  void SetScreenOrigin(Point p) { origin_ = p; }
  Point screenOrigin() const { return origin_; }

  // Scrolling in pixels. A page defaults to a tenth of the total and a line to a tenth of a page.
  // A bar shows along an axis whose total exceeds the client's extent.
  void SetScrollSizes(Size total, Size page = {}, Size line = {});
  Size totalSize() const { return total_; }
  Size pageSize() const { return page_; }
  Size lineSize() const { return line_; }
  Point scrollPosition() const { return pos_; }
  // Moves to a position (kept within the total); the picture moves and the uncovered strips are
  // painted.
  void ScrollToPosition(Point p);
  bool hasHScroll() const { return hbar_; }
  bool hasVScroll() const { return vbar_; }
  Size clientSize() const { return client_; }
  Rect clientRect() const { return Rect{0, 0, client_.cx, client_.cy}; }
  // The bars' rectangles in the outer area (empty when not shown).
  Rect hScrollRect() const;
  Rect vScrollRect() const;

  // Prepares a device context on the back buffer for the scroll position (logical = content).
  virtual void OnPrepareDC(Dc& dc);
  // Draws the content; the context is prepared and clipped to the part being painted.
  virtual void OnDraw(Dc& dc) {}

  // The back buffer: the client area's pixels as the program last drew them.
  Surface& backBuffer() { return back_; }
  const Surface& backBuffer() const { return back_; }
  void SetBackground(ColorRef c) { background_ = c; }
  ColorRef background() const { return background_; }
  // Marks the client area (or a client rectangle) to be painted, with or without erasing it to
  // the background first.
  void Invalidate(bool erase = true);
  void InvalidateRect(const Rect& r, bool erase = true);
  bool needsPaint() const { return !invalid_.empty(); }
  // Paints the invalid parts into the back buffer (OnDraw, clipped to each part).
  void UpdateWindow();
  // Records client pixels drawn directly into the back buffer, to be shown by Present.
  void MarkChanged(const Rect& r);
  // Shows what changed since the last presentation.
  void Present();
  // Both: what every input ends with.
  void Flush() {
    UpdateWindow();
    Present();
  }

  Point ClientToScreen(Point client) const;
  Point ScreenToClient(Point screen) const;

  // Input handlers; points are client pixels.
  virtual void OnLButtonDown(uint32_t flags, Point p) {}
  virtual void OnLButtonUp(uint32_t flags, Point p) {}
  virtual void OnLButtonDblClk(uint32_t flags, Point p) {}
  virtual void OnRButtonDown(uint32_t flags, Point p) {}
  virtual void OnRButtonUp(uint32_t flags, Point p) {}
  virtual void OnMouseMove(uint32_t flags, Point p) {}
  virtual void OnKeyPress(int virtualKey, int repeat, uint32_t keyFlags) {}
  virtual void OnKeyRelease(int virtualKey, int repeat, uint32_t keyFlags) {}
  virtual void OnChar(uint32_t ch, int repeat, uint32_t keyFlags) {}
  virtual void OnSetFocus() {}
  virtual void OnKillFocus() {}
  // After the scroll position changed.
  virtual void OnScrolled() {}
  bool hasFocus() const { return focus_; }

  // The user's actions, as the back ends feed them in; each ends with Flush.
  void UserMouse(MouseMsg m, Point client, uint32_t flags);
  void UserKey(bool down, int virtualKey, int repeat, uint32_t keyFlags);
  void UserChar(uint32_t ch, int repeat = 1, uint32_t keyFlags = 0);
  void UserFocus(bool gained);
  void UserScroll(bool vertical, ScrollCmd cmd, int thumb = 0);

 private:
  void Layout();
  void Changed();

  Size outer_;
  Point origin_;
  Size total_, page_{1, 1}, line_{1, 1};
  Point pos_;
  bool hbar_ = false;
  bool vbar_ = false;
  Size client_;
  Surface back_;
  ColorRef background_ = kWhite;
  std::vector<std::pair<Rect, bool>> invalid_;  // client rectangle, erase
  std::vector<Rect> changed_;
  bool focus_ = false;
};

}  // namespace plat
