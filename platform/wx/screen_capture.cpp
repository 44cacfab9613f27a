/*
 * Puts direct questions to the X server about pixels, keys, indicators and window titles. The
 * functions that take a display use the caller's connection and leave it open, while
 * FindShownWindow and CaptureScreen each open their own and close it before returning.
 * FindShownWindow walks down from the root through FindTitled, which compares titles read by
 * WindowTitle; CaptureScreen splits each pixel with Channel.
 */
#include "platform/wx/screen_capture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>

namespace plat {

namespace {

// The byte of one colour channel of a pixel, by the channel's mask.
uint8_t Channel(unsigned long px, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  unsigned long v = (px & mask) >> shift;
  unsigned long max = mask >> shift;
  // Scales narrower or wider channels to 0..255. With mask 0xF800 the shift is 11 and max is 31,
  // so a value of 16 gives 16 * 255 / 31 = 131.
  return static_cast<uint8_t>(max == 255 ? v : v * 255 / max);
}

// The first viewable window below w (w included) with the title.
::Window FindTitled(Display* d, ::Window w, const std::string& title, int depth) {
  XWindowAttributes a;
  if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && WindowTitle(d, w) == title) return w;
  // The root is depth 0, so windows down to depth 4 are compared; this reaches titled windows that
  // a window manager has put inside its own frames.
  if (depth > 3) return 0;
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  ::Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned i = n; i-- > 0 && !found;) found = FindTitled(d, children[i], title, depth + 1);  // topmost first
    if (children) XFree(children);
  }
  return found;
}

}  // namespace

std::string WindowTitle(void* display, unsigned long window) {
  Display* d = static_cast<Display*>(display);
  const ::Window w = window;
  std::string title;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  // The length counts 32-bit units, so at most 4096 bytes of the title are read.
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 8)
    title.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) title = name;
    if (name) XFree(name);
  }
  return title;
}

bool DisplayKeyHeld(void* x, unsigned long keysym) {
  Display* const display = static_cast<Display*>(x);
  if (!display) return false;
  const KeyCode code = XKeysymToKeycode(display, keysym);
  if (code == 0) return false;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  // The key map holds one bit for each keycode, lowest bit first: keycode 50 is bit 2 of byte 6.
  return (keys[code / 8] >> (code % 8)) & 1;
}

bool DisplayIndicatorOn(void* x, const char* name) {
  Display* const display = static_cast<Display*>(x);
  if (!display) return false;
  const Atom indicator = XInternAtom(display, name, False);
  Bool on = False;
  if (!XkbGetNamedIndicator(display, indicator, nullptr, &on, nullptr, nullptr)) return false;
  return on != False;
}

void SyncDisplay(void* display) { XSync(static_cast<Display*>(display), False); }

bool FindShownWindow(const std::string& title, int& x, int& y, int& width, int& height) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  // Windows come and go while the tree is read: a request about one that has just gone fails, which
  // only means it is no longer there; Xlib's own handler would end the program.
  XSync(display, False);
  const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const ::Window root = DefaultRootWindow(display);
  bool ok = false;
  if (::Window w = FindTitled(display, root, title, 0)) {
    XWindowAttributes a;
    ::Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the window's origin is translated to root coordinates instead.
    if (XGetWindowAttributes(display, w, &a) && XTranslateCoordinates(display, w, root, 0, 0, &x, &y, &child)) {
      width = a.width;
      height = a.height;
      ok = true;
    }
  }
  // Errors arrive late; this collects the remaining ones while the ignoring handler is still in
  // place. The handler is shared by the whole process, so the previous one must come back.
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return ok;
}

bool CaptureScreen(int x, int y, int width, int height, std::vector<uint8_t>& rgb) {
  if (width <= 0 || height <= 0 || x < 0 || y < 0) return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  ::Window root = DefaultRootWindow(display);
  XWindowAttributes attr;
  XGetWindowAttributes(display, root, &attr);
  bool ok = false;
  if (x + width <= attr.width && y + height <= attr.height) {
    if (XImage* img = XGetImage(display, root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                AllPlanes, ZPixmap)) {
      rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
      size_t i = 0;
      for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
          unsigned long px = XGetPixel(img, col, row);
          rgb[i++] = Channel(px, img->red_mask);
          rgb[i++] = Channel(px, img->green_mask);
          rgb[i++] = Channel(px, img->blue_mask);
        }
      }
      XDestroyImage(img);
      ok = true;
    }
  }
  XCloseDisplay(display);
  return ok;
}

}  // namespace plat
