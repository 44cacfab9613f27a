#pragma once
// The real pointer on X11: the mouse capture of a window and the confinement of the pointer to a
// screen rectangle, done with an active pointer grab of the toolkit's own display connection.
// Events keep going to the program's windows as usual; outside them they go to the capturing
// window. This header includes no X11 header.
#include "platform/gdi/gdi_types.h"

namespace plat {

class PointerGrab {
 public:
  PointerGrab() = default;
  ~PointerGrab() { Release(); }
  PointerGrab(const PointerGrab&) = delete;
  PointerGrab& operator=(const PointerGrab&) = delete;

  // Grabs the pointer for the window (0: the screen's root window) and, with a rectangle,
  // confines it there (right and bottom exclusive); replaces an earlier grab of this object.
  // False when the server refuses (another program holds the pointer).
  bool Apply(void* display, unsigned long window, const Rect* clip);
  void Release();
  bool active() const { return grabbed_; }

  // Moves the pointer to a screen point (within the confinement, when one holds).
  static void Warp(void* display, Point p);

 private:
  void* display_ = nullptr;
  unsigned long confine_ = 0;  // the unmapped-for-input window that marks the rectangle
  bool grabbed_ = false;
};

}  // namespace plat
