#include "platform/wx/screen_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace plat {

namespace {

// The byte of one colour channel of a pixel, by the channel's mask.
uint8_t Channel(unsigned long px, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  unsigned long v = (px & mask) >> shift;
  unsigned long max = mask >> shift;
  return static_cast<uint8_t>(max == 255 ? v : v * 255 / max);
}

}  // namespace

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
