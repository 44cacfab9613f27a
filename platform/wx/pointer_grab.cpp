/*
 * Holds an X pointer grab and, when a rectangle is given, the input-only window that bounds it.
 * Apply creates, moves or destroys that window before it grabs, since the grab names it as its
 * confinement. Release undoes both and also runs from the destructor, so the display connection
 * must still be open then.
 */
#include "platform/wx/pointer_grab.h"

#include <X11/Xlib.h>

namespace plat {

bool PointerGrab::Apply(void* display, unsigned long window, const Rect* clip) {
  auto* dpy = static_cast<Display*>(display);
  if (!dpy) return false;
  // The grab and the confining window belong to the connection that made them, so they are given
  // up there before another display is taken on.
  if (display_ && display_ != display) Release();
  display_ = display;
  ::Window root = DefaultRootWindow(dpy);
  ::Window confine = None;
  if (clip && !clip->IsEmpty()) {
    // The pointer can only be confined to a viewable window: an input-only window over the
    // rectangle, kept below every other window so it never takes an event itself.
    unsigned width = static_cast<unsigned>(clip->Width()), height = static_cast<unsigned>(clip->Height());
    if (confine_ == 0) {
      XSetWindowAttributes attr{};
      // Override-redirect keeps the window manager from intercepting the map request, which could
      // leave the window unviewable when the grab asks for it.
      attr.override_redirect = True;
      confine_ = XCreateWindow(dpy, root, clip->left, clip->top, width, height, 0, 0, InputOnly, CopyFromParent,
                               CWOverrideRedirect, &attr);
      XLowerWindow(dpy, confine_);
      XMapWindow(dpy, confine_);
    } else {
      XMoveResizeWindow(dpy, confine_, clip->left, clip->top, width, height);
    }
    confine = confine_;
  } else if (confine_ != 0) {
    XDestroyWindow(dpy, confine_);
    confine_ = 0;
  }
  XSync(dpy, False);
  unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  int r = XGrabPointer(dpy, window != 0 ? window : root, True, mask, GrabModeAsync, GrabModeAsync, confine, None,
                       CurrentTime);
  XSync(dpy, False);
  grabbed_ = r == GrabSuccess;
  return grabbed_;
}

void PointerGrab::Release() {
  auto* dpy = static_cast<Display*>(display_);
  if (!dpy) return;
  if (grabbed_) XUngrabPointer(dpy, CurrentTime);
  if (confine_ != 0) XDestroyWindow(dpy, confine_);
  XSync(dpy, False);
  grabbed_ = false;
  confine_ = 0;
}

void PointerGrab::Warp(void* display, Point p) {
  auto* dpy = static_cast<Display*>(display);
  if (!dpy) return;
  XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, p.x, p.y);
  XSync(dpy, False);
}

}  // namespace plat
