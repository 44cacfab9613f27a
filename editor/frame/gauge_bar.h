#pragma once
// The rulers of a screen window, `CGaugeBar`: a bar along the top (horizontal) or the left edge
// (vertical) of the child frame that marks every touch cell of the screen at the view's zoom and
// the middle cell of its axis, as far as the screen reaches. The ticks start at fixed places of
// the bar and do not follow the view's scrolling.
#include <cstdint>

#include "platform/gdi/surface.h"

class CQxView;

class CGaugeBar {
 public:
  static constexpr uint32_t kHorizontal = 0;
  static constexpr uint32_t kVertical = 1;
  // Bar ids and thickness in pixels. The horizontal ruler's first tick lies at 13 pixels, which
  // is where the view's first pixel column lies after the vertical ruler and the view's edge.
  static constexpr uint32_t kVerticalId = 61216;
  static constexpr uint32_t kHorizontalId = 61217;
  static constexpr int kVerticalWidth = 11;
  static constexpr int kHorizontalHeight = 12;

  void SetOrientation(uint32_t orientation) { orientation_ = orientation; }
  uint32_t orientation() const { return orientation_; }

  // Paints the whole bar for the view (none: the bar's face only). `newLook` draws the grooves.
  void OnPaint(plat::Surface& bar, const CQxView* view, bool newLook = true) const;

 private:
  uint32_t orientation_ = kHorizontal;
};

// The 3D face colour of the bars.
inline constexpr plat::ColorRef kBarFaceColor = plat::Rgb(0xC0, 0xC0, 0xC0);
