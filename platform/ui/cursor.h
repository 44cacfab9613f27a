#pragma once
// Mouse cursors: the system's own shapes by a small number, and pictures a program brings as
// resources (a text script of rows of pixels). A back end shows the cursor set last; the headless
// one only records it. The wait cursor covers long work and nests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_types.h"

namespace plat {

// Cursor ids below kFirstResourceCursor are the system's shapes; resource cursors keep the
// resource id they were registered with.
namespace cursor {
inline constexpr int kArrow = 0;
inline constexpr int kSizeNWSE = 1;
inline constexpr int kSizeNESW = 2;
inline constexpr int kSizeWE = 3;
inline constexpr int kSizeNS = 4;
inline constexpr int kCross = 5;
inline constexpr int kWait = 6;
}  // namespace cursor
inline constexpr int kFirstResourceCursor = 100;

// A cursor picture. Each pixel is one of the four kinds a cursor mask gives.
enum class CursorPixel : uint8_t { Clear, Black, White, Invert };

struct CursorImage {
  int id = 0;
  std::string name;
  Size size;
  Point hotSpot;
  std::vector<CursorPixel> pixels;  // size.cx * size.cy, top row first
  CursorPixel At(int x, int y) const { return pixels[static_cast<size_t>(y) * size.cx + x]; }
};

struct CursorSet {
  std::vector<CursorImage> cursors;
  std::vector<std::string> errors;  // "line N: what"
  const CursorImage* Find(int id) const;
};

// Reads a cursor script:
//   cursor 170 "cross-hair, gap 1" hot=15,15
//   ....XXXX....      one row per line, all rows as wide as the first:
//   end               '.' clear, 'X' black, 'o' white, '*' inverts the screen
// Lines starting with ';' are comments.
// Ids must be kFirstResourceCursor or above and unique; the hot spot must lie in the picture.
CursorSet ParseCursors(std::string_view script);

// Shows the wait cursor while it lives (nested ones keep it until the outermost ends).
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace plat
