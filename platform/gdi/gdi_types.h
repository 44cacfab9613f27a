#pragma once
// Plain value types of the drawing layer: colours, points, rectangles and the drawing objects
// (pens, brushes, fonts, palettes) that a device context selects.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// A colour as the editor stores it: 0x00BBGGRR. The high byte selects how it is resolved on a
// device context: 0 a plain RGB value, 1 an index into the selected palette (low word), 2 the
// nearest colour of the selected palette.
using ColorRef = uint32_t;

constexpr ColorRef Rgb(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr ColorRef PaletteIndex(unsigned i) { return 0x01000000u | (i & 0xFFFF); }
constexpr ColorRef PaletteRgb(unsigned r, unsigned g, unsigned b) { return 0x02000000u | Rgb(r, g, b); }
constexpr unsigned RedOf(ColorRef c) { return c & 0xFF; }
constexpr unsigned GreenOf(ColorRef c) { return (c >> 8) & 0xFF; }
constexpr unsigned BlueOf(ColorRef c) { return (c >> 16) & 0xFF; }

constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kWhite = Rgb(255, 255, 255);

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle with exclusive right and bottom edges, as the drawing calls take it.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

Rect IntersectRects(const Rect& a, const Rect& b);
Rect UnionRects(const Rect& a, const Rect& b);

enum class PenStyle : uint8_t { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Null = 5 };

struct Pen {
  PenStyle style = PenStyle::Solid;
  int width = 1;  // logical units; 0 and 1 draw one device pixel wide
  ColorRef color = kBlack;
  friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushKind : uint8_t { Solid, Hollow, Pattern };

struct Brush {
  BrushKind kind = BrushKind::Solid;
  ColorRef color = kWhite;
  // 8x8 tile for pattern brushes, row-major from the top row, each an RGB value (0x00BBGGRR).
  std::array<ColorRef, 64> tile{};
  static Brush MakeSolid(ColorRef c) { return Brush{BrushKind::Solid, c, {}}; }
  static Brush MakeHollow() { return Brush{BrushKind::Hollow, 0, {}}; }
  static Brush MakePattern(const std::array<ColorRef, 64>& t) { return Brush{BrushKind::Pattern, 0, t}; }
  friend bool operator==(const Brush&, const Brush&) = default;
};

// The stock objects the editor draws with.
inline Pen NullPen() { return Pen{PenStyle::Null, 1, 0}; }
inline Pen BlackPen() { return Pen{PenStyle::Solid, 1, kBlack}; }
inline Pen WhitePen() { return Pen{PenStyle::Solid, 1, kWhite}; }
inline Brush HollowBrush() { return Brush::MakeHollow(); }
inline Brush WhiteBrush() { return Brush::MakeSolid(kWhite); }
inline Brush BlackBrush() { return Brush::MakeSolid(kBlack); }
inline Brush GrayBrush() { return Brush::MakeSolid(Rgb(128, 128, 128)); }
inline Brush DarkGrayBrush() { return Brush::MakeSolid(Rgb(64, 64, 64)); }

// Character sets of a font request.
constexpr uint8_t kAnsiCharset = 0;
constexpr uint8_t kDefaultCharset = 1;
constexpr uint8_t kShiftJisCharset = 128;
constexpr uint8_t kModernFamily = 0x30;
constexpr uint8_t kFixedPitch = 1;

// A font request. Text is laid out in fixed cells: a single-byte character takes a cell of
// width x height, a double-byte character one of 2 * width x height.
struct Font {
  int height = 16;
  int width = 8;        // 0: half the height
  int escapement = 0;   // tenths of a degree, counter-clockwise; 0, 900, 1800, 2700 are drawn
  int weight = 400;
  uint8_t charSet = kDefaultCharset;
  uint8_t pitchAndFamily = kModernFamily | kFixedPitch;
  std::string face = "Fixedsys";
  friend bool operator==(const Font&, const Font&) = default;
};

// A logical palette: up to 256 colours (plain RGB values).
struct Palette {
  std::vector<ColorRef> entries;
};
using PalettePtr = std::shared_ptr<const Palette>;

// The palette a device context holds before any is selected.
PalettePtr DefaultPalette();

// Index of the palette entry nearest to an RGB value by squared red, green and blue distance
// (the first of equal distances wins); -1 for an empty palette.
int NearestPaletteIndex(const Palette& pal, ColorRef rgb, size_t count = 256);

}  // namespace plat
