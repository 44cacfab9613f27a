#pragma once
// A device context over a Surface, with the drawing rules the editor's pictures rely on:
//  - a line leaves out its last pixel; pen styles apply only to one-pixel pens, wider pens are
//    solid with round ends; the style runs on across the segments of one figure;
//  - rectangles, ellipses, arcs and pies take exclusive right and bottom edges; arcs and pies run
//    counter-clockwise from the start direction to the end direction (direction points seen from
//    the box centre);
//  - polygons fill pixel centres with the left/top edges inside (alternate or winding rule) and
//    are outlined with the pen;
//  - binary raster operations (R2_*) on pens and shape fills, ternary ones on blits; brushes are
//    solid, hollow or 8x8 patterns aligned to device pixels;
//  - text mapping and anisotropic mapping with rounding to the nearest pixel;
//  - a clip region in device pixels.
// Logical coordinates are mapped to device pixels before anything is rasterised, so a figure at
// zoom 150 is the figure of its mapped corners, drawn with one-pixel pens and 8-pixel tiles.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

namespace plat {

// Binary raster operations (the value is the operation's usual number 1..16).
enum class Rop2 : uint8_t {
  Black = 1, NotMergePen, MaskNotPen, NotCopyPen, MaskPenNot, Not, XorPen, NotMaskPen,
  MaskPen, NotXorPen, Nop, MergeNotPen, CopyPen, MergePenNot, MergePen, White
};

// Ternary raster operations of the blits.
namespace rop {
constexpr uint32_t kSrcCopy = 0x00CC0020;
constexpr uint32_t kSrcPaint = 0x00EE0086;
constexpr uint32_t kSrcAnd = 0x008800C6;
constexpr uint32_t kSrcInvert = 0x00660046;
constexpr uint32_t kSrcErase = 0x00440328;
constexpr uint32_t kNotSrcCopy = 0x00330008;
constexpr uint32_t kNotSrcErase = 0x001100A6;
constexpr uint32_t kMergeCopy = 0x00C000CA;
constexpr uint32_t kMergePaint = 0x00BB0226;
constexpr uint32_t kPatCopy = 0x00F00021;
constexpr uint32_t kPatPaint = 0x00FB0A09;
constexpr uint32_t kPatInvert = 0x005A0049;
constexpr uint32_t kDstInvert = 0x00550009;
constexpr uint32_t kBlackness = 0x00000042;
constexpr uint32_t kWhiteness = 0x00FF0062;
}  // namespace rop

enum class BkMode : uint8_t { Transparent = 1, Opaque = 2 };
enum class MapMode : uint8_t { Text = 1, Anisotropic = 8 };
enum class StretchMode : uint8_t { AndScans = 1, OrScans = 2, DeleteScans = 3, Halftone = 4 };

// Device capabilities asked for by the editor.
enum class DeviceCap : uint8_t { BitsPixel, Planes, RasterCaps, HorzRes, VertRes, NumColors, SizePalette };
constexpr int kRcBitBlt = 1;
constexpr int kRcBitmap64 = 8;
constexpr int kRcDiBitmap = 0x80;
constexpr int kRcDibToDev = 0x200;
constexpr int kRcStretchBlt = 0x800;


class Dc {
 public:
  // A context drawing on the surface (a window, a paint target or a selected bitmap).
  explicit Dc(Surface* target = nullptr);
  // A memory context compatible with another: no surface until one is selected.
  static Dc CreateCompatible(const Dc&) { return Dc(nullptr); }

  Surface* surface() const { return surface_; }
  Surface* SelectBitmap(Surface* s);
  int GetDeviceCaps(DeviceCap cap) const;

  // State save and restore (a stack, as the drawing calls keep it). RestoreDc(-1) pops one level.
  int SaveDc();
  bool RestoreDc(int level);

  // Objects. Each select returns the object that was selected before.
  Pen SelectPen(const Pen& p);
  Brush SelectBrush(const Brush& b);
  Font SelectFont(const Font& f);
  PalettePtr SelectPalette(PalettePtr p, bool background = false);
  int RealizePalette();
  const Pen& pen() const { return st_.pen; }
  const Brush& brush() const { return st_.brush; }
  const Font& font() const { return st_.font; }
  const PalettePtr& palette() const { return st_.palette; }

  // Attributes.
  Rop2 SetRop2(Rop2 r);
  Rop2 GetRop2() const { return st_.rop2; }
  BkMode SetBkMode(BkMode m);
  ColorRef SetBkColor(ColorRef c);
  ColorRef SetTextColor(ColorRef c);
  ColorRef GetTextColor() const { return st_.textColor; }
  FillMode SetPolyFillMode(FillMode m);
  StretchMode SetStretchBltMode(StretchMode m);
  Point SetBrushOrg(Point p);
  // The code page of the bytes given to the text calls; 0 (the default) follows the configured
  // code page of the program.
  void SetCodePage(int codePage);
  // The RGB value a colour reference gives on this context (palette forms resolved).
  ColorRef ResolveColor(ColorRef c) const;

  // Mapping.
  MapMode SetMapMode(MapMode m);
  MapMode GetMapMode() const { return st_.mapMode; }
  Point SetWindowOrg(Point p);
  Point SetWindowExt(Point e);
  Point SetViewportOrg(Point p);
  Point SetViewportExt(Point e);
  Point LpToDp(Point p) const;
  Point DpToLp(Point p) const;
  Rect LpToDp(const Rect& r) const;
  // Device pixels for a logical length along x (for pen widths and font sizes).
  int ScaleX(int v) const;
  int ScaleY(int v) const;

  // Clipping (device pixels). A region of std::nullopt removes clipping.
  void SelectClipRgn(const std::optional<Region>& rgn);
  void IntersectClipRect(const Rect& logical);
  Rect GetClipBox() const;  // logical units
  const std::optional<Region>& clip() const { return st_.clip; }

  // Pixels.
  ColorRef SetPixel(int x, int y, ColorRef c);
  ColorRef GetPixel(int x, int y) const;

  // Lines and figures.
  Point MoveTo(int x, int y);
  Point CurrentPosition() const { return st_.cur; }
  bool LineTo(int x, int y);
  bool Polyline(std::span<const Point> pts);
  bool Polygon(std::span<const Point> pts);
  bool Rectangle(int l, int t, int r, int b);
  bool Ellipse(int l, int t, int r, int b);
  bool RoundRect(int l, int t, int r, int b, int w, int h);
  bool Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye);
  bool Pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye);
  // Fills outwards from (x, y) with the brush up to pixels of the border colour.
  bool FloodFill(int x, int y, ColorRef border);
  bool FillRect(const Rect& r, const Brush& b);
  bool FrameRect(const Rect& r, const Brush& b);
  bool InvertRect(const Rect& r);
  bool FillRgn(const Region& deviceRgn, const Brush& b);

  // Blits. Coordinates are logical in each context; the source context may be this one.
  bool PatBlt(int x, int y, int w, int h, uint32_t rop);
  bool BitBlt(int x, int y, int w, int h, const Dc* src, int xs, int ys, uint32_t rop);
  bool StretchBlt(int x, int y, int w, int h, const Dc* src, int xs, int ys, int ws, int hs, uint32_t rop);
  // Blit of a surface given in device pixels of its own (used by the DIB routines).
  bool StretchSurface(int x, int y, int w, int h, const Surface& src, int xs, int ys, int ws, int hs, uint32_t rop);

  // The drawn bounds: a rectangle of device pixels holding every pixel that the drawing calls
  // since the last reset may have changed (empty when nothing was drawn), so that a window can
  // show just that part of its picture. Kept by the context, not saved with its state.
  Rect DrawnBounds() const { return drawn_; }
  // Returns the drawn bounds and starts collecting anew.
  Rect ResetDrawnBounds() { return std::exchange(drawn_, Rect{}); }

  // Text: writes the bytes (code page of the context) in fixed cells starting at (x, y), the
  // top-left corner of the first cell before rotation by the font's escapement.
  bool TextOut(int x, int y, std::string_view bytes);
  // The extent of the text in logical units (cells, unrotated).
  Point GetTextExtent(std::string_view bytes) const;

 private:
  struct State {
    Pen pen;
    Brush brush;
    Font font;
    PalettePtr palette;
    Rop2 rop2 = Rop2::CopyPen;
    BkMode bkMode = BkMode::Opaque;
    ColorRef bkColor = kWhite;
    ColorRef textColor = kBlack;
    FillMode polyFill = FillMode::Alternate;
    StretchMode stretch = StretchMode::AndScans;
    MapMode mapMode = MapMode::Text;
    Point winOrg, winExt{1, 1}, vpOrg, vpExt{1, 1};
    Point cur;
    Point brushOrg;
    std::optional<Region> clip;
    int styleLen = 0;  // position in the pen's style pattern, carried across segments
    int codePage = 0;
  };

  friend class Raster;
  friend class PenPainter;
  Surface* surface_ = nullptr;
  State st_;
  mutable Rect drawn_;
  std::vector<State> saved_;
};

// A toolkit that shares fontconfig with the text drawing here (the wx back end) calls this once it
// has started: fontconfig is then left to the end of the process instead of being shut down when the
// font cache goes, which would pull it from under the toolkit's own fonts.
void ShareFontconfigWithToolkit();

}  // namespace plat
