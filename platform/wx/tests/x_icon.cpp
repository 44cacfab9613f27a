/*
 * Reads the window's icon property over a display connection of its own and gathers the distinct
 * widths of the pictures in it.
 */
#include "platform/wx/tests/x_icon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace xtest {

std::set<int> WindowManagerIconSizes(unsigned long xid) {
  std::set<int> sizes;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return sizes;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Pictures one after another: width, height, then width x height pixels.
  if (XGetWindowProperty(d, xid, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    // After a 16 x 16 picture at 0, i moves on by 2 + 256 to 258, where the next width stands.
    for (unsigned long i = 0; i + 1 < count; i += 2 + v[i] * v[i + 1]) sizes.insert(static_cast<int>(v[i]));
  }
  if (data) XFree(data);
  XCloseDisplay(d);
  return sizes;
}

}  // namespace xtest
