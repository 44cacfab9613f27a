#include "platform/wx/tests/x_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xtest {

namespace {

// The shown top-level window with the title, or 0.
::Window Find(Display* d, const std::string& title) {
  ::Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &n)) return 0;
  ::Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    char* name = nullptr;
    if (XFetchName(d, children[i], &name) && name) {
      if (title == name) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

bool HasTopLevel(const std::string& title) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  bool found = Find(d, title) != 0;
  XCloseDisplay(d);
  return found;
}

bool CloseTopLevel(const std::string& title) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  ::Window w = Find(d, title);
  if (w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
  }
  XCloseDisplay(d);
  return w != 0;
}

}  // namespace xtest
