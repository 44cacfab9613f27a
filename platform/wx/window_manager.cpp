// The window manager's word to this program: whether a window of ours is on the screen, and when
// the manager has done what the program asked of it. A window manager handles the requests of a
// program in the order they come; asked after them for the frame extents of a window of ours that
// it does not manage, it sets them on that window once it has handled the requests before.
#include <wx/app.h>
#include <wx/toplevel.h>

#include <deque>
#include <functional>
#include <utility>

#include "platform/wx/wx_internal.h"

// After the project's headers: Xlib's macros (None, Success, Bool) clash with their names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace plat {
namespace wxi {

namespace {

// The requests whose answers are awaited, oldest first, and the window they are asked for.
struct Answers {
  Display* display = nullptr;
  ::Window probe = 0;
  Atom extents = 0, request = 0;
  std::deque<std::function<void()>> waiting;
};

Answers& Awaited() {
  static Answers a;
  return a;
}

// Sees every event of the toolkit's connection before the toolkit does: the manager's answer on
// the probe window runs the oldest waiting step from the main loop. The toolkit goes on with the
// event either way (GDK_FILTER_CONTINUE).
int OnEvent(void* xevent, void*, void*) {
  const auto* e = static_cast<const XEvent*>(xevent);
  Answers& a = Awaited();
  if (e->type == PropertyNotify && a.probe && e->xproperty.window == a.probe && e->xproperty.atom == a.extents &&
      !a.waiting.empty()) {
    std::function<void()> then = std::move(a.waiting.front());
    a.waiting.pop_front();
    if (wxTheApp) wxTheApp->CallAfter(std::move(then));
  }
  return 0;
}

// Whether a window manager runs that answers requests for frame extents (it names them among
// the hints it supports).
bool ManagerAnswers(Display* d) {
  const ::Window root = DefaultRootWindow(d);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool runs = false;
  if (XGetWindowProperty(d, root, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      data && count == 1)
    runs = true;
  if (data) XFree(data);
  if (!runs) return false;
  data = nullptr;
  bool answers = false;
  const Atom wanted = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
  if (XGetWindowProperty(d, root, XInternAtom(d, "_NET_SUPPORTED", False), 0, 4096, False, XA_ATOM, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !answers; ++i) answers = atoms[i] == wanted;
  }
  if (data) XFree(data);
  return answers;
}

// The window the requests are asked for, made once on the toolkit's connection with the filter
// that sees the answers; false where there is none (no X display, or the toolkit's routines are
// not there).
bool Probe(Display* d) {
  Answers& a = Awaited();
  if (a.probe) return a.display == d;
  using AddFilter = void (*)(void*, int (*)(void*, void*, void*), void*);
  static const auto addFilter = reinterpret_cast<AddFilter>(dlsym(RTLD_DEFAULT, "gdk_window_add_filter"));
  if (!addFilter) return false;
  a.display = d;
  a.probe = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(d, a.probe, PropertyChangeMask);
  a.extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
  a.request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
  addFilter(nullptr, OnEvent, nullptr);
  return true;
}

}  // namespace

bool OnScreen(wxTopLevelWindow* top) {
  auto* d = static_cast<Display*>(X11Display());
  const unsigned long xid = XWindowOf(top);
  if (!d || !xid) return TopLevelMapped(top);
  XWindowAttributes attributes{};
  return XGetWindowAttributes(d, xid, &attributes) && attributes.map_state == IsViewable;
}

void AfterWindowManager(std::function<void()> then) {
  auto* d = static_cast<Display*>(X11Display());
  if (!d || !ManagerAnswers(d) || !Probe(d)) {
    if (wxTheApp) wxTheApp->CallAfter(std::move(then));
    return;
  }
  Answers& a = Awaited();
  a.waiting.push_back(std::move(then));
  XEvent ask{};
  ask.xclient.type = ClientMessage;
  ask.xclient.window = a.probe;
  ask.xclient.message_type = a.request;
  ask.xclient.format = 32;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureNotifyMask | SubstructureRedirectMask, &ask);
  XFlush(d);
}

}  // namespace wxi
}  // namespace plat
