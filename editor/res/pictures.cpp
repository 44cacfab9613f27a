/*
 * Turns the compiled-in XPM arrays into surfaces, looked up by resource id or by button name. Read
 * decodes an array and fills its transparent dots with the colour the caller picks; an unknown id
 * or name gives an empty surface without decoding anything. The button strip and the list images
 * are decoded once, kept in function-local statics and cut into cells by Piece, while the lookups
 * by id decode anew on each call.
 */
#include "editor/res/pictures.h"

#include <array>
#include <stdexcept>
#include <string>

#include "platform/gdi/xpm.h"

// The pictures, drawn for this program by pictures/draw_pictures.py.
#include "editor/res/pictures/bitmap266.xpm"
#include "editor/res/pictures/bitmap267.xpm"
#include "editor/res/pictures/bitmap282.xpm"
#include "editor/res/pictures/buttons.xpm"
#include "editor/res/pictures/icon128_16.xpm"
#include "editor/res/pictures/icon128_32.xpm"
#include "editor/res/pictures/icon133_16.xpm"
#include "editor/res/pictures/icon133_32.xpm"
#include "editor/res/pictures/list16.xpm"
#include "editor/res/pictures/list32.xpm"
#include "editor/res/pictures/toolbar133.xpm"
#include "editor/res/pictures/toolbar135.xpm"
#include "editor/res/pictures/toolbar191.xpm"
#include "editor/res/pictures/toolbar192.xpm"

namespace qxres {

namespace {

template <size_t N>
plat::Surface Read(const char* const (&xpm)[N], plat::ColorRef transparent) {
  auto s = plat::ReadXpm(xpm, transparent);
  // The arrays are part of the program, so a failed read is a program error; an empty surface
  // would look like an unknown id to the caller.
  if (!s) throw std::logic_error("a compiled-in picture does not read");
  return *s;
}

// The button names of buttons.xpm, in their order there.
constexpr std::array<std::string_view, 14> kButtonNames = {"NEW",  "OPEN", "SAVE",    "CUT", "COPY",   "PASTE", "UNDO",
                                                           "DELETE", "FIND", "REPLACE", "TOP", "BOTTOM", "FNC",   "TENKEY"};

// Copies one cell from a strip of cells laid side by side: index 4 at width 16 takes columns 64 to
// 79. Callers keep index within the strip.
plat::Surface Piece(const plat::Surface& strip, int index, int w, int h) {
  plat::Surface out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.Set(x, y, strip.Get(index * w + x, y));
  return out;
}

}  // namespace

plat::Surface ToolBarPicture(uint32_t barId) {
  switch (barId) {
    case 133: return Read(toolbar133, kButtonFace);
    case 135: return Read(toolbar135, kButtonFace);
    case 191: return Read(toolbar191, kButtonFace);
    case 192: return Read(toolbar192, kButtonFace);
    default: return plat::Surface();
  }
}

plat::Surface IconPicture(uint32_t iconId, bool big) {
  switch (iconId) {
    case 128: return big ? Read(icon128_32, plat::kWhite) : Read(icon128_16, plat::kWhite);
    case 133: return big ? Read(icon133_32, plat::kWhite) : Read(icon133_16, plat::kWhite);
    default: return plat::Surface();
  }
}

plat::Surface BitmapPicture(uint32_t bitmapId) {
  switch (bitmapId) {
    case 266: return Read(bitmap266, kButtonFace);
    case 267: return Read(bitmap267, kButtonFace);
    case 282: return Read(bitmap282, kButtonFace);
    default: return plat::Surface();
  }
}

plat::Surface ButtonPicture(std::string_view name) {
  // A name needs at least one letter before its state letter; the test also keeps back() off an
  // empty view.
  if (name.size() < 2) return plat::Surface();
  char state = name.back();
  std::string_view base = name.substr(0, name.size() - 1);
  int index = -1;
  for (size_t i = 0; i < kButtonNames.size(); ++i) {
    if (kButtonNames[i] == base) index = static_cast<int>(i);
  }
  if (index < 0 || (state != 'U' && state != 'D' && state != 'F' && state != 'X')) return plat::Surface();
  static const plat::Surface strip = Read(buttons, kButtonFace);
  plat::Surface up = Piece(strip, index, 16, 15);
  if (state == 'U' || state == 'F') return up;
  // Starts as plain button face, so dots that no Set reaches, such as the top row and left column
  // of a pressed button, keep the background colour.
  plat::Surface out(16, 15, kButtonFace);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 16; ++x) {
      plat::ColorRef c = up.Get(x, y);
      if (state == 'D') {
        out.Set(x + 1, y + 1, c);  // pressed: the picture moves one dot down and right
      } else if (c != kButtonFace) {
        // Disabled: dark dots become grey with a white shadow, light ones vanish.
        unsigned lum = (plat::RedOf(c) * 3 + plat::GreenOf(c) * 6 + plat::BlueOf(c)) / 10;
        // Weighted brightness, 0 to 255: pure red gives 765 / 10 = 76 and is drawn, yellow gives
        // 2295 / 10 = 229 and vanishes.
        if (lum < 160) {
          // The shadow falls on a dot the loops reach later, so a dark dot there paints its grey
          // over the white.
          out.Set(x + 1, y + 1, plat::kWhite);
          out.Set(x, y, plat::Rgb(128, 128, 128));
        }
      }
    }
  }
  return out;
}

const plat::ImageList& ListImages(bool big) {
  static const std::array<plat::ImageList, 2> lists = [] {
    std::array<plat::ImageList, 2> out;
    for (int b = 0; b < 2; ++b) {
      int size = b ? 32 : 16;
      plat::Surface strip = b ? Read(list32, plat::kWhite) : Read(list16, plat::kWhite);
      out[static_cast<size_t>(b)].size = plat::Size{size, size};
      // The strip's width sets the number of images: 128 dots at size 16 give 8. It has to be a
      // whole multiple of size.
      for (int i = 0; i * size < strip.width(); ++i) out[static_cast<size_t>(b)].images.push_back(Piece(strip, i, size, size));
    }
    return out;
  }();
  return lists[big ? 1 : 0];
}

}  // namespace qxres
