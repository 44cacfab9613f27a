/*
 * Each function asks the X server over a short-lived connection of its own, so it gets the answers
 * another client would; they share no state.
 */
#include "platform/wx/tests/x_pointer.h"

#include <X11/Xlib.h>

namespace xtest {

bool WarpAndQuery(int x, int y, int& outX, int& outY) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  ::Window root = DefaultRootWindow(d);
  // One negative coordinate is enough to skip the move and only read.
  if (x >= 0 && y >= 0) {
    XWarpPointer(d, None, root, 0, 0, 0, 0, x, y);
    XSync(d, False);
  }
  ::Window r = 0, child = 0;
  int wx = 0, wy = 0;
  unsigned mask = 0;
  // False when the pointer is on another screen than this root.
  bool ok = XQueryPointer(d, root, &r, &child, &outX, &outY, &wx, &wy, &mask);
  XCloseDisplay(d);
  return ok;
}

bool OtherClientCanGrab() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  // While another client holds the pointer, this returns AlreadyGrabbed.
  int r = XGrabPointer(d, DefaultRootWindow(d), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                       CurrentTime);
  if (r == GrabSuccess) XUngrabPointer(d, CurrentTime);
  XCloseDisplay(d);
  return r == GrabSuccess;
}

}  // namespace xtest

namespace xtest {

int ConfineWindowsAt(int left, int top, int width, int height) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 0;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  int found = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(d, children[i], &a)) continue;
      // These are children of the root, so a.x and a.y are already screen coordinates.
      if (a.c_class == InputOnly && a.map_state == IsViewable && a.x == left && a.y == top && a.width == width &&
          a.height == height)
        ++found;
    }
    if (children) XFree(children);
  }
  XCloseDisplay(d);
  return found;
}

}  // namespace xtest
